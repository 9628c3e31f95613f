// The six tabs lay their content out below the strip where the loot icons
// come to rest: no node of any tab (its page buttons, its pages, the panels
// that open on them, shown or not) reaches above the lowest icon a drop
// leaves there.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include "platform/screen/Screen.h"
#include "shell/FloatingObjects.h"
#include "shell/UIController.h"
#include "support/Taps.h"
#include "support/TestGame.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;

// Every node below `n`; a scroll list clips its rows, so the list stands
// for what it holds.
void eachLaidOut(const Node& n, const std::function<void(const Node&)>& visit) {
  for (const Ref<Node>& c : n.children()) {
    visit(*c);
    if (!c->scrollList()) eachLaidOut(*c, visit);
  }
}

TEST(TabLayout, NoTabReachesUpIntoTheStripWhereTheLootIconsRest) {
  test::TestGame g{false, true};
  Game& game = *g.game;
  UIController& ui = game.uiController();
  // Icons thrown as a drop throws them (from (0, -900) on the combat layer,
  // sideways by up to 0.06, down by 0.01), each flying the longest time
  // before it rests; then their tints.
  for (float sideways : {-0.06f, 0.0f, 0.06f}) {
    g.random->expectFloat(0.4f, 1.2f, 1.2f).expectFloat(0, 1, 1).expectFloat(0, 1, 1).expectFloat(0, 1, 1);
    ui.CreateLootIcon({0, -900, 0}, {sideways, -0.01f, 0}, 0);
  }
  game.advance(1.5, kFrame);
  float lowest = std::numeric_limits<float>::infinity();
  int32_t resting = 0;
  for (const Ref<Node>& n : ui.combatLayer->children())
    if (n->activeSelf() && n->getBehaviour<lootDropIcon>()) {
      lowest = std::min(lowest, n->worldRect().yMin);
      ++resting;
    }
  ASSERT_EQ(resting, 3);
  // The strip lies at the top of the tabs.
  ASSERT_LT(lowest, ui.Panels[0]->worldRect().yMax);

  for (int32_t tab = 0; tab < 6; ++tab) {
    SCOPED_TRACE(ui.Panels[tab]->name());
    int32_t nodes = 0;
    eachLaidOut(*ui.Panels[tab], [&](const Node& n) {
      ++nodes;
      EXPECT_LE(n.worldRect().yMax, lowest) << test::nodePath(n);
    });
    EXPECT_GT(nodes, 10);
  }
}

}  // namespace
}  // namespace fw
