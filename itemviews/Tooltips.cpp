// The long-press tooltips of the gear, jewel, ring and map cells: the held
// item alone, or below what the picked slot holds while a slot is filled.
#include <array>
#include <string>

#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "itemviews/ItemLines.h"
#include "maps/MapSlot.h"
#include "platform/core/NumberText.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/HoldButton.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// The taller size makes room for two blocks, one above the other; the two below it are for a
// single gear or map block.
constexpr Vec2 kCompareSize{700, 1000};
constexpr Vec2 kEquipSize{700, 600};
constexpr Vec2 kMapSize{700, 700};
const char* const kEquipSeparator = "----------------------------------------";
const char* const kMapSeparator = "------------------------------------";

// The map fields listed here are all floats, so one member pointer type is enough, without the
// variant the gear rows use. The order of the entries is the order of the lines.
struct MapLine {
  const char* label;
  float MapItem::*field;
};

// clang-format off
constexpr std::array<MapLine, 12> kMapLines = {{
    {"EXP: +", &MapItem::experience},
    {"Enemy damage: +", &MapItem::damageEffectiveness},
    {"Enemy armor: +", &MapItem::armorEffectiveness},
    {"Enemy crit chance: +", &MapItem::critChance},
    {"Enemy crit multiplier: +", &MapItem::critMulti},
    {"Enemy HP: +", &MapItem::hitpoints},
    {"Enemy MP: +", &MapItem::manaMultiplier},
    {"Cast time multiplier: -", &MapItem::castTimeMultiplier},
    {"Magic enemy chance: +", &MapItem::moreMagic},
    {"Rare enemy chance: +", &MapItem::moreRare},
    {"Unique enemy chance: +", &MapItem::moreUnique},
    {"Boss enemy chance: +", &MapItem::moreBoss},
}};
// clang-format on

// The stored values as they are: no slot level, world or perk applies.
void appendItemBlock(std::string& out, const EquipItem& item, bool shorthand) {
  // The tier is printed in full, while the rating goes through convertValue and follows the
  // shorthand setting.
  out += "Tier: " + intText(item.tier) + "  |  Rating: " + convertValue(item.rating, shorthand) + "\n";
  out += "Rarity: " + rarityName(item.EquipRarity) + "  |  Slot: " + slotName(item.EquipmentSlot) + "\n";
  appendAttributeLines(out, item, ItemText::Tooltip, 1, shorthand);
}

void appendMapBlock(std::string& out, const MapItem& map, bool shorthand) {
  out += "Tier: " + intText(map.tier) + "\n";
  out += "Rarity: " + std::string(enumName(map.MapRarity)) + "\n";
  out += "Runs: " + intText(map.enemyCount) + "\n";
  // Quantity and quality need at least 1, while the fields in the loop below need only be above 0,
  // so an experience of 0.5 still prints its line.
  if (map.quantity >= 1) out += "Quantity: " + convertValue(map.quantity, shorthand) + "%\n";
  if (map.quality >= 1) out += "Quality: " + convertValue(map.quality, shorthand) + "%\n";
  for (const MapLine& line : kMapLines)
    if (map.*line.field > 0) out += line.label + convertValue(map.*line.field, shorthand) + "%\n";
}

// The map a holder holds: its MapSlot's, when the holder has exactly one
// child.
const MapItem* heldMap(const Ref<Node>& holder) {
  // An empty holder and one with two or more children both read as no map. The pointer returned is
  // borrowed from the slot, so it should be used at once and not kept.
  if (!holder || holder->childCount() != 1) return nullptr;
  const MapSlot* s = mapSlotOf(*holder);
  return s ? s->mapItemSlot.get() : nullptr;
}

// Text and size are set before the panel is shown, so it does not appear with the contents of the
// previous tooltip.
void showTooltip(UIController& ui, std::string text, Vec2 size) {
  setText(ui.tooltipText, std::move(text));
  if (ui.tooltipPanelSize) ui.tooltipPanelSize->setSize(size);
  ui.showToolTipPanel();
}

}  // namespace

// Describes the gear, jewel or ring in the pressed cell. A cell without a slot record or an item
// shows no tooltip.
void HoldButtonEventHandler::showEquipToolTip() {
  const EquipSlot* held = slotOf(node());
  if (!held || !held->equipItemSlot) return;
  UIController& ui = game_.uiController();
  const bool shorthand = game_.gameController().shorthand;
  std::string text;
  Vec2 size = kEquipSize;
  // The flag is up while a slot's gear list is open and PickEquip takes it down, so the comparison
  // appears while a piece is being chosen.
  if (ui.equipChange) {
    // A picked index outside the holders gives no holder and ends in the branch for an empty slot.
    if (const Ref<EquipItem> worn = wornItem(ui.equipSlotUIPicked.entryOrZero(ui.lastSlotPickedEquip))) {
      text += "EQUIPED ITEM\n";
      appendItemBlock(text, *worn, shorthand);
    } else {
      text += "NO ITEM EQUIPED\n";
    }
    text += kEquipSeparator;
    text += "\nTHIS ITEM\n";
    // Applies with or without a worn piece; the map tooltip takes the larger size just when it has
    // an active map to show.
    size = kCompareSize;
  } else {
    text += "THIS ITEM\n";
  }
  // Both branches end with a heading for the held item, so its block is appended once here and
  // stands last.
  appendItemBlock(text, *held->equipItemSlot, shorthand);
  showTooltip(ui, std::move(text), size);
}

// The map counterpart of showEquipToolTip: mapChange plays the part of equipChange, and the active
// map is read through heldMap.
void HoldButtonEventHandler::showMapToolTip() {
  const MapSlot* held = mapSlotOf(node());
  if (!held || !held->mapItemSlot) return;
  UIController& ui = game_.uiController();
  const bool shorthand = game_.gameController().shorthand;
  std::string text;
  Vec2 size = kMapSize;
  if (ui.mapChange) {
    if (const MapItem* active = heldMap(ui.mapSlotUIPicked.entryOrZero(ui.lastSlotPickedMap))) {
      text += "EQUIPED MAP\n";
      appendMapBlock(text, *active, shorthand);
      // Set in this branch alone: without an active map there is one block to show, and kMapSize
      // stays.
      size = kCompareSize;
    } else {
      text += "NO ITEM EQUIPED\n";
    }
    text += kMapSeparator;
    text += "\nTHIS MAP\n";
  } else {
    text += "THIS MAP\n";
  }
  appendMapBlock(text, *held->mapItemSlot, shorthand);
  showTooltip(ui, std::move(text), size);
}

}  // namespace fw
