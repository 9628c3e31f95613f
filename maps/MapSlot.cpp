#include "maps/MapSlot.h"

#include "platform/core/NumberText.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

struct RarityLook {
  const char* letter;
  Color colour;
};

// Indexed by MapRarity.
// clang-format off
constexpr RarityLook kLooks[] = {
    {"C", Color::white},   {"M", Color::blue},  {"R", Color::yellow},
    {"U", Color::magenta}, {"B", Color::black}, {"L", Color::red},
};
// clang-format on

const RarityLook& lookOf(MapRarity r) {
  const int32_t v = static_cast<int32_t>(r);
  return v >= 1 && v <= 5 ? kLooks[v] : kLooks[0];
}

}  // namespace

const char* mapRarityLetter(MapRarity rarity) { return lookOf(rarity).letter; }
Color mapRarityColour(MapRarity rarity) { return lookOf(rarity).colour; }

void MapSlot::drawSlot() {
  if (!mapItemSlot) return;
  const MapItem& m = *mapItemSlot;
  setText(ecount, intText(m.enemyCount));
  setText(tier, "T" + intText(m.tier));
  if (game_) {
    const GameController& gc = game_->gameController();
    setText(qualquant, "Qt: " + gc.convertValue(m.quantity) + "%\nQl: " + gc.convertValue(m.quality) + "%");
  }
  setText(rank, mapRarityLetter(m.MapRarity));
  if (border && border->image()) border->image()->color = mapRarityColour(m.MapRarity);
}

void MapSlot::UIcall() {
  if (!game_) return;
  const int32_t index = parent ? parent->siblingIndex() : node().siblingIndex();
  game_->uiController().PickMap(index, mapItemSlot, 0);
}

}  // namespace fw
