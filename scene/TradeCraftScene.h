// The gear page's trade panel and the gear craft dialog, closed until
// their buttons open them.
//
// Layout (names under the gear page of the items tab, and the dialog's
// under the game screen's dialogs, "Overlays"):
//   "GearPage/TradeOpen", "GearPage/CraftOpen"      the buttons that open them
//   "GearPage/TradePanel/Input0" .. "Input2"        trade input slots
//   "GearPage/TradePanel/Result"                    the trade result holder
//   "GearPage/TradePanel/AutoFill", ".../Trade", ".../Close"
//   "GearPage/TradeInfoPanel/Text", ".../Close"     the trade result's text
//   "CraftPanel/TierSlider", ".../TierText"
//   "CraftPanel/Choices/Rarity/Rarity0" .. "Rarity4"      Common to Boss
//   "CraftPanel/Choices/Element/Element0" .. "Element6"   Normal to Holy
//   "CraftPanel/Choices/Slot/Slot0" .. "Slot5"            Head to Offhand
//   "CraftPanel/Ticket"                             pay with a tier ticket
//   "CraftPanel/CostText", ".../Crafted", ".../ItemText"
//   "CraftPanel/Craft", ".../Close"
#pragma once

namespace fw {

class Game;

// Builds the trade panel into the gear page (entry 0 of
// UIController::equipPanels) and the craft dialog into the game screen,
// whose dialogs take it in (UIController::stackOverlay), and wires their
// references; after the gear pages (buildGearPanels), whose information
// panel it reads.
void buildTradeCraftPanels(Game& game);

}  // namespace fw
