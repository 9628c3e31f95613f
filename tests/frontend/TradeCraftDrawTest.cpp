// What the window draws of the gear page's trade panel and the gear craft
// dialog once their buttons open them: the holders, the choices, the
// slider, the texts; and the map crafting page's crafted cell.
#ifdef FW_WITH_WINDOW
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "frontend/DrawList.h"
#include "maps/MapController.h"
#include "platform/screen/Screen.h"
#include "shell/UIController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

class TradeCraftDraw : public ::testing::Test {
 protected:
  TradeCraftDraw() {
    g.random->thenSeeded(3);
    tap(game.screen().find("GameScreen/BottomBar/Items"));
  }
  void tap(const Ref<Node>& n) {
    ASSERT_TRUE(n);
    game.screen().tap(*n);
    game.step(1.0f / 60);
  }
  Ref<Node> gearPage(const std::string& path) const { return game.uiController().equipPanels[0]->find(path); }
  // The node of the gear page, or of the craft dialog ("CraftPanel/...").
  Ref<Node> at(const std::string& path) const {
    const std::string dialog = "CraftPanel/";
    if (path.starts_with(dialog)) return game.uiController().equipCraftPanel->find(path.substr(dialog.size()));
    return gearPage(path);
  }
  // Drawn where the player sees it: inside the clip of the lists round it.
  bool drawn(const std::vector<DrawCommand>& cmds, const std::string& path, DrawPart part) const {
    const Ref<Node> n = at(path);
    EXPECT_TRUE(n) << path;
    for (const DrawCommand& c : cmds)
      if (c.node == n.get() && c.part == part && !c.rect.intersect(c.clip).empty()) return true;
    return false;
  }
  // Once the opening animations have played.
  std::vector<DrawCommand> build() {
    drawer.build(game.screen(), Viewport::letterbox(540, 960), time);
    time += 5;
    return drawer.build(game.screen(), Viewport::letterbox(540, 960), time);
  }

  test::TestGame g{false, true};
  Game& game = *g.game;
  SceneDrawer drawer;
  double time = 0;
};

TEST_F(TradeCraftDraw, BothPanelsShowTheirControlsOnlyWhenOpened) {
  EXPECT_FALSE(drawn(build(), "TradePanel/Trade", DrawPart::Text));
  tap(gearPage("TradeOpen"));
  auto cmds = build();
  for (const char* path : {"TradePanel/Input0", "TradePanel/Input2", "TradePanel/Result"})
    EXPECT_TRUE(drawn(cmds, path, DrawPart::Image)) << path;
  for (const char* path : {"TradePanel/AutoFill/Label", "TradePanel/Trade/Label", "TradePanel/Close/Label"})
    EXPECT_TRUE(drawn(cmds, path, DrawPart::Text)) << path;
  tap(gearPage("TradePanel/Close"));

  tap(gearPage("CraftOpen"));
  cmds = build();
  EXPECT_TRUE(drawn(cmds, "CraftPanel/TierSlider", DrawPart::SliderHandle));
  for (const char* path : {"CraftPanel/Choices/Rarity/Rarity4", "CraftPanel/Ticket"})
    EXPECT_TRUE(drawn(cmds, path, DrawPart::ToggleBox)) << path;
  EXPECT_TRUE(drawn(cmds, "CraftPanel/Choices/Rarity/Rarity0", DrawPart::ToggleCheck));
  for (const char* path :
       {"CraftPanel/TierText", "CraftPanel/TicketLabel", "CraftPanel/Craft/Label", "CraftPanel/Choices/Rarity/Caption"})
    EXPECT_TRUE(drawn(cmds, path, DrawPart::Text)) << path;
  // Every choice in sight at once: the list holds no more than it shows.
  for (const char* path : {"CraftPanel/Choices/Slot/Slot5", "CraftPanel/Choices/Element/Element6"})
    EXPECT_TRUE(drawn(cmds, path, DrawPart::ToggleBox)) << path;
  EXPECT_FALSE(drawn(cmds, "CraftPanel/Choices", DrawPart::ScrollThumb));

  // The crafted piece's cell beside CRAFT: nothing, not an empty square,
  // before a craft; the piece once crafted; nothing again once the tab
  // switch has taken the piece back to the list.
  EXPECT_FALSE(drawn(cmds, "CraftPanel/Crafted", DrawPart::Image));
  game.supplyController().resources->tierTicket = 1;
  tap(at("CraftPanel/Ticket"));
  tap(at("CraftPanel/Craft"));
  ASSERT_EQ(game.uiController().equipSlotCrafted->childCount(), 1);
  cmds = build();
  EXPECT_TRUE(drawn(cmds, "CraftPanel/Crafted", DrawPart::Image));
  const Ref<Node> piece = game.uiController().equipSlotCrafted->child(0);
  bool pieceDrawn = false;
  for (const DrawCommand& c : cmds)
    pieceDrawn = pieceDrawn || (c.node && (c.node == piece.get() || c.node->isDescendantOf(*piece)));
  EXPECT_TRUE(pieceDrawn);
  game.uiController().ShowPanel(3);
  game.uiController().craftEquipButton();
  game.step(1.0f / 60);
  ASSERT_EQ(game.uiController().equipSlotCrafted->childCount(), 0);
  cmds = build();
  EXPECT_TRUE(drawn(cmds, "CraftPanel/Craft/Label", DrawPart::Text));
  EXPECT_FALSE(drawn(cmds, "CraftPanel/Crafted", DrawPart::Image));
}

// The map crafting page keeps the same rule: its crafted map's cell beside
// CRAFT shows only while it holds the map last crafted, not as an empty
// square before a craft or once a load has taken the map back to the list.
TEST_F(TradeCraftDraw, TheCraftedMapsCellShowsOnlyWhileItHoldsTheMap) {
  UIController& ui = game.uiController();
  tap(game.screen().find("GameScreen/Tabs/ItemsTab/MapsOpen"));
  tap(game.screen().find("GameScreen/Tabs/ItemsTab/MapPage/Craft"));
  const auto cell = [&](const std::vector<DrawCommand>& cmds) {
    for (const DrawCommand& c : cmds)
      if (c.node == ui.mapSlotCrafted.get() && c.part == DrawPart::Image && !c.rect.intersect(c.clip).empty())
        return true;
    return false;
  };
  auto cmds = build();
  bool craftDrawn = false;
  for (const DrawCommand& c : cmds)
    craftDrawn = craftDrawn || (c.node && c.node->isDescendantOf(*ui.mapCraftPanel->findChild("Craft")));
  ASSERT_TRUE(craftDrawn);
  EXPECT_FALSE(cell(cmds));

  game.supplyController().resources->tierTicket = 1;
  tap(ui.mapCraftPanel->findChild("Ticket"));
  tap(ui.mapCraftPanel->findChild("Craft"));
  ASSERT_EQ(ui.mapSlotCrafted->childCount(), 1);
  cmds = build();
  EXPECT_TRUE(cell(cmds));
  const Ref<Node> map = ui.mapSlotCrafted->child(0);
  bool mapDrawn = false;
  for (const DrawCommand& c : cmds)
    mapDrawn = mapDrawn || (c.node && (c.node == map.get() || c.node->isDescendantOf(*map)));
  EXPECT_TRUE(mapDrawn);

  game.mapController().populateMaps();
  game.step(1.0f / 60);
  ASSERT_EQ(ui.mapSlotCrafted->childCount(), 0);
  EXPECT_FALSE(cell(build()));
}

}  // namespace
}  // namespace fw
#endif
