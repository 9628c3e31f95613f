#include "hero/TreeController.h"

#include <algorithm>

#include "hero/TreeBonusLines.h"
#include "hero/TreePrerequisites.h"
#include "hero/TreeSlot.h"
#include "platform/core/NumberText.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
#include "records/UnitStats.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

// The tree perk scales every bonus of the sum alike.
constexpr int32_t kTreePerk = 13;

TreeSlot* slotView(const Ref<Node>& node) { return node ? node->getBehaviourInChildren<TreeSlot>(true) : nullptr; }

void showChild(Node& node, int32_t i) {
  if (node.childCount() > i) node.child(i)->setActive(true);
}

void tintTaken(Node& node) {
  if (node.childCount() < 1) return;
  for (Image* image : node.child(0)->getBehavioursInChildren<Image>(true)) image->color = Color::green;
}

// A loaded node: its mark, then its images in pure green. The images come
// back also after a load: a reset or an earlier character may have hidden
// them.
void showLoaded(Node& node) {
  showChild(node, 2);
  showChild(node, 0);
  tintTaken(node);
}

// A node just taken: its images, then its mark, then the green tint.
void showAllocated(Node& node) {
  showChild(node, 0);
  showChild(node, 2);
  tintTaken(node);
}

// A save from before the tree had all its slots holds fewer entries; the
// missing ones are nodes never taken, and the node panel may take them.
void widenToAllSlots(Array<bool>& passives) {
  if (passives.lengthOrZero() >= tree::kSlots) return;
  Array<bool> all = Array<bool>::New(tree::kSlots);
  for (int32_t i = 0; i < passives.lengthOrZero(); ++i) all[i] = passives[i];
  passives = all;
}

void hideNotTaken(Node& node) {
  if (node.childCount() > 0) node.child(0)->setActive(false);
  if (node.childCount() > 2) node.child(2)->setActive(false);
}

}  // namespace

TreeController::TreeController(Game& g) : game(g) {}

bool TreeController::nodeTaken(int32_t n) const {
  if (!treebuttons.inRange(n) || !treebuttons[n]) return false;
  const TreeSlot* view = treebuttons[n]->getBehaviourInChildren<TreeSlot>(true);
  return view && view->treeItemSlot && view->treeItemSlot->enabled;
}

void TreeController::showTalentPoints(int32_t points) {
  if (Text* text = talentPointsText ? talentPointsText->text() : nullptr)
    text->setText("TREE POINTS: " + intText(points));
}

void TreeController::calculatePassiveBonus() {
  const float f = perkFactor(game.questController().perk, kTreePerk);
  Ref<TreeItem> sum = New<TreeItem>();
  for (const Ref<Node>& node : treebuttons) {
    const TreeSlot* view = slotView(node);
    if (!view || !view->treeItemSlot || !view->treeItemSlot->enabled) continue;
    const TreeItem& taken = *view->treeItemSlot;
    for (const tree::BonusLine& line : tree::bonusLines()) {
      const float scaled = f * (taken.*line.field);
      (*sum).*line.field = (*sum).*line.field + scaled;
    }
  }
  treeAdditive = sum;
}

void TreeController::loadpassives() {
  widenToAllSlots(activePassives);
  for (int32_t n = 0; n < treebuttons.Length(); ++n) {
    const Ref<Node>& node = treebuttons[n];
    if (!node) continue;
    const bool taken = activePassives.inRange(n) && activePassives[n];
    // Every node follows the array, so the nodes of an earlier account or
    // character never stay counted.
    if (TreeSlot* view = slotView(node); view && view->treeItemSlot) view->treeItemSlot->enabled = taken;
    if (taken) showLoaded(*node);
    else hideNotTaken(*node);
  }
  calculatePassiveBonus();
}

void TreeController::checkPassiveLogic() {
  passiveLogictrue = false;
  const int32_t n = passivePicked;
  if (n < 0 || n >= tree::kNodes) return;
  const std::span<const int16_t> needs = tree::prerequisites(n);
  const auto taken = [this](int16_t m) { return nodeTaken(m); };
  if (tree::isRoot(n)) passiveLogictrue = std::none_of(needs.begin(), needs.end(), taken);
  else passiveLogictrue = std::any_of(needs.begin(), needs.end(), taken);
}

void TreeController::confirmPassive() {
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
  UnitStats* hero = game.statsController().heroStats.get();
  const int32_t n = passivePicked;
  if (!hero || hero->talentPoints < 1) {
    gc.floatingMessage("No tree points available!", Color::white);
    return;
  }
  if (nodeTaken(n)) {
    ui.closepassiveConfirmPanel();
    gc.floatingMessage("Allocated already!", Color::white);
    return;
  }
  checkPassiveLogic();
  // A slot without its object cannot be taken: nothing would show it.
  TreeSlot* view = treebuttons.inRange(n) ? slotView(treebuttons[n]) : nullptr;
  if (!passiveLogictrue || !view || !view->treeItemSlot) {
    gc.floatingMessage("Prerequisite not met!", Color::white);
    return;
  }
  hero->talentPoints -= 1;
  showTalentPoints(hero->talentPoints);
  widenToAllSlots(activePassives);
  activePassives[n] = true;
  view->treeItemSlot->enabled = true;
  showAllocated(*treebuttons[n]);
  ui.closepassiveConfirmPanel();
  gc.floatingMessage("Allocation confirmed!", Color::white);
  passiveLogictrue = false;
  calculatePassiveBonus();
}

void TreeController::treeResetConfirm() {
  for (int32_t n = 0; n < activePassives.lengthOrZero(); ++n) {
    activePassives[n] = false;
    if (TreeSlot* view = treebuttons.inRange(n) ? slotView(treebuttons[n]) : nullptr; view && view->treeItemSlot)
      view->treeItemSlot->enabled = false;
  }
  loadpassives();
  UnitStats* hero = game.statsController().heroStats.get();
  if (!hero) return;
  hero->talentPoints = hero->talentPointsLifetime;
  showTalentPoints(hero->talentPoints);
}

}  // namespace fw
