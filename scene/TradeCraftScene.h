// The gear page's trade and craft panels, closed until their buttons open
// them.
//
// Layout (names under the gear page of the items tab):
//   "GearPage/TradeOpen", "GearPage/CraftOpen"      the buttons that open them
//   "GearPage/TradePanel/Input0" .. "Input2"        trade input slots
//   "GearPage/TradePanel/Result"                    the trade result holder
//   "GearPage/TradePanel/AutoFill", ".../Trade", ".../Close"
//   "GearPage/TradeInfoPanel/Text", ".../Close"     the trade result's text
//   "GearPage/CraftPanel/TierSlider", ".../TierText"
//   "GearPage/CraftPanel/Rarity0" .. "Rarity4"      Common to Boss
//   "GearPage/CraftPanel/Element0" .. "Element6"    Normal to Holy
//   "GearPage/CraftPanel/Slot0" .. "Slot5"          Head to Offhand
//   "GearPage/CraftPanel/Ticket"                    pay with a tier ticket
//   "GearPage/CraftPanel/CostText", ".../Crafted", ".../ItemText"
//   "GearPage/CraftPanel/Craft", ".../Close"
#pragma once

namespace fw {

class Game;

// Builds both panels into the gear page (entry 0 of
// UIController::equipPanels) and wires their references; after the gear
// pages (buildGearPanels), whose information panel it reads.
void buildTradeCraftPanels(Game& game);

}  // namespace fw
