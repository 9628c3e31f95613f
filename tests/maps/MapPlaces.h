// The check that every map has exactly one place: an active slot, or the
// bag with one cell in the list, a trade slot or a result slot.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "maps/InventoryController.h"
#include "maps/MapSlot.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw::test {

// Cells that show a map, by holder.
inline std::vector<Ref<Node>> shownCells(const Ref<Node>& holder) {
  std::vector<Ref<Node>> out;
  if (!holder) return out;
  for (const Ref<Node>& c : holder->children())
    if (c->activeSelf() && !c->isDestroyed() && mapOf(c)) out.push_back(c);
  return out;
}

// Each map in an active slot is out of the bag; every other owned map is
// in the bag once, with exactly one cell outside the active slots.
inline void expectMapsInOnePlace(Game& game, const std::string& step) {
  const UIController& ui = game.uiController();
  const InventoryController& inv = game.inventoryController();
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

}  // namespace fw::test
