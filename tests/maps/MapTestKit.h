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
#include "maps/MapPlaces.h"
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

  Ref<Node> listCell(int32_t n) const {
    int32_t seen = 0;
    for (const Ref<Node>& c : ui.mapSlotParentContent->children())
      if (c->activeSelf() && mapOf(c) && seen++ == n) return c;
    return nullptr;
  }
  int32_t listIndex(int32_t n) const { return listCell(n)->siblingIndex(); }

  void expectOnePlace(const std::string& step) const { expectMapsInOnePlace(game, step); }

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
