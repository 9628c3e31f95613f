#include "scene/LootRevealScene.h"

#include <string>
#include <utility>

#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

namespace {

Ref<Node> hint(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string s, int32_t font) {
  Ref<Node> n = addNode(parent, std::move(name), pos, size);
  addLabel(*n, std::move(s), font, kPanelInk, TextAlign::MiddleCenter);
  n->setTakesTouch(false);
  n->setActive(false);
  return n;
}

void put(const Array<Ref<Node>>& slots, int32_t index, const Ref<Node>& node) {
  if (slots.inRange(index)) slots[index] = node;
}

}  // namespace

void buildLootReveals(Game& game) {
  UIController& ui = game.uiController();
  if (!ui.Panels.inRange(2) || !ui.Panels[2] || !ui.Panels.inRange(0) || !ui.Panels[0]) return;
  Node& town = *ui.Panels[2];
  Node& combat = *ui.Panels[0];
  // The first death: where HP and MP supplies come from, side by side in
  // the town's strip between its tab buttons and its panels.
  put(ui.hideSupply, 11, hint(town, "SupplyPools", {-250, 124}, {480, 40}, "HP and MP supply pools", 26));
  put(ui.hideSupply, 128,
      hint(town, "SupplyHint", {250, 124}, {480, 40}, "Buy supplies to refill HP and MP", 26));
  put(ui.newAccountMap, 22,
      hint(combat, "DeathGuide", {0, -200}, {900, 50}, "Supplies refill you between battles", 26));
  put(ui.newAccountMap, 23, hint(combat, "TownGuide", {0, -250}, {900, 50}, "Open the Town tab below", 26));
  // Many deaths: the death log; the first ascension: what it brought.
  put(ui.newAccountMap, 8, hint(combat, "DeathLogGuide", {0, -150}, {900, 50}, "See the Deaths log", 26));
  put(ui.newAccountMap, 11, hint(combat, "AscendGuide", {0, -100}, {900, 50}, "Maps now drop from kills", 26));
}

}  // namespace fw
