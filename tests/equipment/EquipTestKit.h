// A game with the whole game screen (cells need the gear pages' template and
// lists), the combat log open, and helpers that script the draws of one
// gear or jewel drop and fill the bags.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "maps/InventoryController.h"
#include "shell/TextLog.h"
#include "shell/UIController.h"
#include "support/ScriptedRandom.h"
#include "support/TestGame.h"

namespace fw::test {

class EquipTest : public ::testing::Test {
 protected:
  EquipTest() {
    ui.logOpened = true;
    ui.logControl->Start();
  }

  // The draws of one gear drop outside the legendary tower: the tier
  // between low and high, the rarity and socket draws, the slot type, then
  // the attribute indexes in order.
  void scriptGear(float low, float high, float tier, float rarityDraw, float socketDraw, int32_t slot,
                  std::initializer_list<int32_t> attributes) {
    random.expectFloat(low, high, tier).expectFloat(0, 100, rarityDraw);
    scriptAfterRarity(socketDraw, slot, attributes);
  }
  void scriptAfterRarity(float socketDraw, int32_t slot, std::initializer_list<int32_t> attributes) {
    random.expectFloat(0, 100, socketDraw).expectInt(0, 6, slot);
    for (int32_t a : attributes) random.expectInt(0, 48, a);
  }
  void scriptJewel(float low, float high, float tier, float rarityDraw, std::initializer_list<int32_t> attributes) {
    random.expectFloat(low, high, tier).expectFloat(0, 100, rarityDraw);
    for (int32_t a : attributes) random.expectInt(0, 48, a);
  }

  // An item as the rolls would have made it.
  static Ref<EquipItem> item(int32_t id, double rating, int32_t tier = 1, EquipRarity rarity = EquipRarity::Common,
                             EquipmentSlot kind = EquipmentSlot::Head) {
    Ref<EquipItem> it = New<EquipItem>();
    it->equipID = id;
    it->rating = rating;
    it->tier = tier;
    it->EquipRarity = rarity;
    it->EquipmentSlot = kind;
    it->equipSlotID = kind == EquipmentSlot::Jewel ? 0 : static_cast<int32_t>(kind);
    return it;
  }

  // The bag filled with `count` items rated 10, 20, 30, ... (ids from
  // `firstId`), listed in the reverse of rating order, with their cells.
  void fillBag(List<Ref<EquipItem>> bag, int32_t count, EquipmentSlot kind, int32_t firstId = 1000) {
    for (int32_t i = count - 1; i >= 0; --i) bag.Add(item(firstId + i, 10.0 * (i + 1), 1, EquipRarity::Common, kind));
    ec.populateEquipsOnBoot();
  }

  // The items shown by the cells of a list, in child order.
  static std::vector<Ref<EquipItem>> cellItems(const Ref<Node>& list) {
    std::vector<Ref<EquipItem>> out;
    for (const Ref<Node>& c : list->children())
      if (const EquipSlot* s = slotOf(*c)) out.push_back(s->equipItemSlot);
    return out;
  }

  std::vector<std::string> logTexts() const {
    std::vector<std::string> out;
    for (const LogLine& l : combatLog(game)) out.push_back(l.text);
    return out;
  }

  // b^t + t from the float base and tier factor, as the rolls compute it.
  static double attributeValue(float b, float t) {
    return std::pow(static_cast<double>(b), static_cast<double>(t)) + static_cast<double>(t);
  }

  TestGame g{false, true};
  Game& game = *g.game;
  ScriptedRandom& random = *g.random;
  UIController& ui = game.uiController();
  EquipController& ec = game.equipController();
  InventoryController& inv = game.inventoryController();
};

}  // namespace fw::test
