// The whole game screen with its map page, and the check that every map
// has exactly one place.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "maps/MapSlot.h"
#include "progression/QuestController.h"
#include "records/Resources.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "support/TestGame.h"

namespace fw::test {

class MapTest : public ::testing::Test {
 protected:
  MapTest() {
    ui.logOpened = true;
    gc.gameStarted = true;
    for (int32_t i = 0; i < 12; ++i) quests.mapQuestCompleted[i] = true;
  }

  // The draws of one drop with no active map and no legendary tower: the
  // tier in [1, top + 1), the element, the rarity and the attribute draws
  // (each k with its quantity-or-quality coin, but none for k = 1 or a k
  // drawn before).
  void scriptDrop(int32_t top, int32_t tier, float rarity, std::initializer_list<int32_t> draws) {
    random.expectInt(1, top + 1, tier);
    random.expectInt(0, 7, 0);
    random.expectFloat(0, 100, rarity);
    attributes(draws);
  }
  void attributes(std::initializer_list<int32_t> draws) {
    std::vector<int32_t> seen;
    for (int32_t k : draws) {
      random.expectInt(0, 12, k);
      bool again = k == 1;
      for (int32_t s : seen) again = again || s == k;
      if (!again) random.expectInt(0, 2, 1);
      seen.push_back(k);
    }
  }
  // A Common tier-1 map kept by the default filter.
  void dropCommon() { scriptDrop(1, 1, 100, {0}); }

  // Cells that show a map, by holder.
  static std::vector<Ref<Node>> shownCells(const Ref<Node>& holder) {
    std::vector<Ref<Node>> out;
    if (!holder) return out;
    for (const Ref<Node>& c : holder->children())
      if (c->activeSelf() && !c->isDestroyed() && mapOf(c)) out.push_back(c);
    return out;
  }
  Ref<Node> listCell(int32_t n) const {
    int32_t seen = 0;
    for (const Ref<Node>& c : ui.mapSlotParentContent->children())
      if (c->activeSelf() && mapOf(c) && seen++ == n) return c;
    return nullptr;
  }
  int32_t listIndex(int32_t n) const { return listCell(n)->siblingIndex(); }

  // Each map in an active slot is out of the bag; every other owned map is
  // in the bag once, with exactly one cell outside the active slots.
  void expectOnePlace(const std::string& step) const {
    SCOPED_TRACE(step);
    std::map<const MapItem*, int32_t> cells;
    std::vector<Ref<Node>> holders = {ui.mapSlotParentContent, ui.mapSlotTraded, ui.mapSlotCrafted};
    for (const Ref<Node>& h : ui.mapSlotTradePicked) holders.push_back(h);
    for (const Ref<Node>& h : holders)
      for (const Ref<Node>& c : shownCells(h)) ++cells[mapOf(c).get()];
    const List<Ref<MapItem>>& bag = inv.mapInv;
    for (const Ref<Node>& slot : ui.mapSlotUIPicked) {
      ASSERT_LE(slot->childCount(), 1);
      if (slot->childCount() == 1) {
        EXPECT_FALSE(bag.Contains(mapOf(slot->child(0))));
      }
    }
    std::map<const MapItem*, int32_t> inBag;
    for (const Ref<MapItem>& m : bag) ++inBag[m.get()];
    for (auto [m, n] : inBag) {
      EXPECT_EQ(n, 1) << "map " << m->mapID << " in the bag twice";
      EXPECT_EQ(cells[m], 1) << "map " << m->mapID << " cells";
    }
    for (auto [m, n] : cells) EXPECT_EQ(inBag.count(m), 1u) << "a cell shows map " << m->mapID << " out of the bag";
  }

  TestGame g{false, true};
  Game& game = *g.game;
  ScriptedRandom& random = *g.random;
  UIController& ui = game.uiController();
  GameController& gc = game.gameController();
  MapController& maps = game.mapController();
  InventoryController& inv = game.inventoryController();
  QuestController& quests = game.questController();
  BattleController& battle = game.battleController();
  Resources& res = *game.supplyController().resources;
};

}  // namespace fw::test
