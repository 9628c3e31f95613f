#include "scene/LootRevealScene.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/screen/Screen.h"
#include "scene/GuidanceScene.h"
#include "scene/SceneKit.h"
#include "scene/TownScene.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

void buildLootReveals(Game& game) {
  UIController& ui = game.uiController();
  if (!ui.Panels.inRange(2) || !ui.Panels[2]) return;
  const Ref<Node> town = ui.Panels[2]->findChild("TownPage");
  if (!town) return;
  // The first death: where HP and MP supplies come from, side by side in
  // the town's strip between its tab buttons and its panels.
  const std::vector<Box> halves = Stack::row(townHintStrip()).split(2);
  guidanceLine(ui.hideSupply, 11, *town, "SupplyPools", halves[0], "HP and MP supply pools");
  guidanceLine(ui.hideSupply, 128, *town, "SupplyHint", halves[1], "Buy supplies to refill HP and MP");
  // The battle guides, one under another in the empty upper part of the
  // battle field, under the vitals and over the enemy, whichever tab is
  // open: the first death's two, then the death log's, then the first
  // Ascension's. All four may show at once, so each has a line of its own,
  // between the level plate at the field's left and the Surrender button
  // at its right, clear of both.
  Ref<Node> field = game.screen().find("GameScreen");
  if (!field) return;
  // The strip's height is placed by hand, in the canvas's units, between
  // the vitals and the enemy's figure, which the field places by hand too.
  float left = -500, right = 500;
  if (const Ref<Node> plate = field->findChild("Levels")) left = plate->position().x + plate->width() / 2 + kit::kGap;
  if (ui.surrenderButtonObj)
    right = ui.surrenderButtonObj->position().x - ui.surrenderButtonObj->width() / 2 - kit::kGap;
  Stack lines = Stack::column(Box::spanning(left, 254, right, 442), 4);
  const auto guide = [&](const Array<Ref<Node>>& slots, int32_t index, const char* name, const char* s) {
    const Box line = lines.next(44);
    guidanceLine(slots, index, *field, name, line, s, kit::kDenseBodyText);
  };
  guide(ui.newAccountMap, 22, "DeathGuide", "Supplies refill you between battles");
  guide(ui.newAccountMap, 23, "TownGuide", "Open the Town tab below");
  guide(ui.newAccountMap, 8, "DeathLogGuide", "See the Deaths log");
  guide(ui.newAccountMap, 11, "AscendGuide", "Maps now drop from kills");
}

}  // namespace fw
