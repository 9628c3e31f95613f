// Tabs, overlays, message boxes, the advert confirmation, the battle logs
// and the pages of the combat tab, on the game screen.
#include <gtest/gtest.h>

#include "hero/TreeController.h"
#include "platform/screen/Screen.h"
#include "shell/GameController.h"
#include "shell/TextLog.h"
#include "shell/UIController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Exercises the game screen's panels through the UI controller and checks which of them are
// visible, which take input and which flags go with them. Tests call the controller's methods
// directly or tap nodes on the screen, where a step follows the tap before the result is read. The
// battle log tests build on the same fixture but step one frame first, because the logs accept
// lines only after that. Lines also depend on the log's page having been chosen, so the order of
// opening calls matters there.
constexpr float kFrame = 1.0f / 60;

class Panels : public ::testing::Test {
 protected:
  // A closed panel stays in the tree with alpha 0, so visibility is read from its canvas group and
  // not from its presence.
  static float alpha(const Ref<Node>& n) { return n->canvasGroup()->alpha(); }
  static bool input(const Ref<Node>& n) { return n->canvasGroup()->interactable; }

  test::TestGame g{false, true};
  Game& game = *g.game;
  UIController& ui = game.uiController();
};

TEST_F(Panels, TheBottomButtonsSwitchTabsAndTheirFlags) {
  // Goes through the screen's input, so the tab changes during the following step; panel 2 is the
  // town.
  game.screen().tap(*ui.botButtons[2]);
  game.step(kFrame);
  EXPECT_TRUE(ui.townOpened);
  ui.combatLogOpen();
  // Opening the log overlay is not enough: logOpened becomes true once the combat page is chosen
  // as well.
  ui.combatLogPanel();
  ui.shopPanelOpen();
  EXPECT_TRUE(ui.logOpened);

  // The shop's backdrop keeps the bottom buttons from the player; the tab
  // switch itself still closes what is open.
  ui.ShowPanel(5);
  EXPECT_EQ(ui.currentPanel, 5);
  EXPECT_EQ(ui.previousPanel, 2);
  EXPECT_FALSE(ui.townOpened);
  EXPECT_TRUE(ui.heroOpened);
  EXPECT_FALSE(ui.combatOpened);
  const Ref<Node>& town = ui.Panels[2];
  const Ref<Node>& hero = ui.Panels[5];
  EXPECT_EQ(alpha(town), 0);
  EXPECT_FALSE(input(town));
  // A closed tab is moved to layer 9 and the open one to layer 5, in addition to the change of
  // alpha and input.
  EXPECT_EQ(town->canvasGroup()->renderLayer, 9);
  EXPECT_EQ(alpha(hero), 1);
  EXPECT_TRUE(input(hero));
  EXPECT_EQ(hero->canvasGroup()->renderLayer, 5);
  // The opened tab also becomes the last of its siblings.
  EXPECT_EQ(hero->siblingIndex(), hero->parent()->childCount() - 1);
  for (const Ref<Node>& o : {ui.logPanel, ui.shopPanel, ui.bugPanel}) EXPECT_EQ(alpha(o), 0) << o->name();
  EXPECT_FALSE(ui.logOpened);
  // The open tab's button is gold, the one left grey.
  EXPECT_EQ(ui.botButtonImg[5]->image()->color, Color::fromBytes(233, 197, 94));
  EXPECT_EQ(ui.botButtonImg[2]->image()->color, Color::grey);
}

TEST_F(Panels, ATabSwitchReturnsParkedGearButNotACraftedMap) {
  Ref<Node> gear = Node::create("Gear");
  ui.equipSlotCrafted = Node::create("CraftHolder");
  game.screen().root().append(ui.equipSlotCrafted);
  ui.equipSlotCrafted->append(gear);
  // Starts with raycasts off, so the check after the switch shows that they are turned on again;
  // otherwise the returned gear could not be picked up.
  gear->addCanvasGroup().blocksRaycasts = false;
  Ref<Node> map = Node::create("Map");
  ui.mapSlotTraded = Node::create("MapHolder");
  game.screen().root().append(ui.mapSlotTraded);
  ui.mapSlotTraded->append(map);
  Ref<Node> second = Node::create("Map2");
  ui.mapSlotTraded->append(second);  // two parked: none goes back
  ui.ShowPanel(3);
  // A single parked item goes back to the inventory's content node, while the holder with two
  // children is left as it was.
  EXPECT_EQ(gear->parent(), ui.equipSlotParentContent.get());
  EXPECT_TRUE(gear->canvasGroup()->blocksRaycasts);
  EXPECT_EQ(map->parent(), ui.mapSlotTraded.get());
  EXPECT_EQ(ui.equipInvCount->text()->text(), "0 / 100");
}

TEST_F(Panels, SkillPagesSwitchOneAtATime) {
  ui.skillPanelPick(3);
  // Page 3 is the one asked for; the other four must be at alpha 0.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(alpha(ui.skillpetPanels[i]), i == 3 ? 1 : 0) << i;
}

TEST_F(Panels, EveryMessageBoxIsItsOwnAndClosesAlone) {
  ui.newPopUP("\nFirst\n", {1000, 325});
  ui.newPopUP("\nSecond\n", {1000, 600});
  ASSERT_EQ(ui.mainCanvas->childCount(), 2);
  // The later box is the last child of the canvas. It is kept in a reference of its own because
  // closing takes it out of the canvas.
  const Ref<Node> front = ui.mainCanvas->child(1);
  const Ref<Node> frame = front->findChild("Frame");
  EXPECT_EQ(frame->size(), (Vec2{1000, 600}));
  EXPECT_EQ(frame->findChild("Message")->text()->text(), "\nSecond\n");
  EXPECT_EQ(frame->findChild("Message")->text()->align, TextAlign::UpperCenter);
  EXPECT_EQ(alpha(front), 1);
  game.step(kFrame);  // lays the box out
  game.screen().tap(*frame->findChild("Close"));
  game.step(kFrame);
  ASSERT_EQ(ui.mainCanvas->childCount(), 1);
  // The remaining box is the older one, so the tap closed its own box and not simply the first in
  // the list.
  EXPECT_EQ(ui.mainCanvas->child(0)->findChild("Frame")->findChild("Message")->text()->text(), "\nFirst\n");
}

TEST_F(Panels, AFreeResetIsUsedOnceThenTheAdvertIsAskedFor) {
  TreeController& tree = game.treeController();
  // A free reset is waiting, so confirming option 1 spends it and closes the panel without an
  // advert.
  tree.treeReset = true;
  ui.adOption = 1;
  ui.showAdConfirmPanel();
  ui.adConfirmedOption();
  EXPECT_FALSE(tree.treeReset);
  EXPECT_EQ(alpha(ui.adConfirmPanel), 0);
  ui.adOption = 9;
  ui.showAdConfirmPanel();
  ui.adConfirmedOption();
  // By now the free reset is spent, and confirming option 9 leaves the panel on show.
  EXPECT_EQ(alpha(ui.adConfirmPanel), 1);
}

TEST_F(Panels, ClosingTheWelcomeOfANewAccountStartsTheFirstBattle) {
  GameController& gc = game.gameController();
  gc.NewAccountStartBool = 1;
  ui.showPopUpPanel();
  ui.closePopupButton();
  EXPECT_EQ(gc.NewAccountStartBool, 0);
  // Closing the popup both clears the new-account flag and starts the game, so neither the flag
  // nor the start needs a separate call.
  EXPECT_TRUE(gc.gameStarted);
  EXPECT_EQ(alpha(ui.popupPanel), 0);
}

TEST_F(Panels, GuidanceHidesWhatIsNotYetRevealed) {
  Ref<Node> a = Node::create("A");
  Ref<Node> b = Node::create("B");
  // The two arrays are matched by index, and an empty place among the nodes has to be passed over
  // without trouble.
  ui.newAccountMap = Array<Ref<Node>>::Of({a, nullptr, b});
  ui.newAccountMapBool = Array<bool>::Of({true, false, false});
  ui.newAccountGuidance();
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
}

TEST_F(Panels, ExactlyOneCombatPageShows) {
  // Opened twice on purpose: a second call must leave the page showing and not toggle it away.
  for (int twice = 0; twice < 2; ++twice) ui.raidPanelOpen();
  for (const Ref<Node>& p : {ui.enemystatsPanel, ui.bossPanel, ui.pvpPanel, ui.combatMorePanel, ui.raidPanel,
                             ui.dungeonPanel, ui.TitanPanel})
    EXPECT_EQ(alpha(p), p == ui.raidPanel ? 1 : 0) << p->name();
}

// ---------------------------------------------------------------------------

class BattleLog : public Panels {
 protected:
  BattleLog() { game.step(kFrame); }  // the logs start with the first frame
};

TEST_F(BattleLog, KeepsTheLast80LinesInOrder) {
  ui.combatLogOpen();
  ui.combatLogPanel();
  for (int i = 1; i <= 100; ++i) ui.LogText("line " + std::to_string(i), Color::white);
  const auto lines = test::combatLog(game);
  ASSERT_EQ(lines.size(), 80u);
  // With 100 lines written and room for 80, the oldest 20 go, so the first one kept is 21.
  EXPECT_EQ(lines.front().text, "line 21");
  EXPECT_EQ(lines.back().text, "line 100");
  // One object per line in the scrolling list, and the template.
  EXPECT_EQ(ui.logControl->textTemplate->parent()->childCount(), 81);
}

TEST_F(BattleLog, LinesComeOnlyWhileTheCombatPageIsOpen) {
  ui.combatLogOpen();
  ui.LogText("panel open, page not chosen", Color::red);
  ui.combatLogPanel();
  // Switching to the death page leaves logOpened set, so the combat log goes on collecting while
  // it is out of sight.
  ui.deathLogPanel();
  ui.LogText("death page on show", Color::green);
  EXPECT_TRUE(ui.logOpened);
  // The tab switch closes the log, and reopening the overlay without choosing a page does not let
  // lines in again.
  ui.ShowPanel(1);
  ui.combatLogOpen();
  ui.LogText("after a tab switch", Color::white);
  const auto lines = test::combatLog(game);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "death page on show");
  EXPECT_EQ(lines[0].color, Color::green);
}

TEST_F(BattleLog, TheDeathLogKeepsItsOwnLines) {
  for (int i = 1; i <= 85; ++i) ui.deathlogControl->LogText("death " + std::to_string(i), Color::white);
  EXPECT_EQ(test::deathLog(game).size(), 80u);
  // 85 lines less the 80 kept drops the first 5. The combat log stays empty, so the two do not
  // share a list.
  EXPECT_EQ(test::deathLog(game).front().text, "death 6");
  EXPECT_TRUE(test::combatLog(game).empty());
}

// Builds its own game instead of using the BattleLog fixture, whose constructor has already
// stepped the first frame.
TEST(BattleLogStart, LinesBeforeTheLogStartedAreDropped) {
  test::TestGame g{false, true};
  UIController& ui = g.game->uiController();
  // Set by hand so that a closed page cannot be the reason for the dropped line; only the missing
  // first frame can.
  ui.logOpened = true;
  ui.LogText("too early", Color::white);
  g.game->step(kFrame);
  ui.LogText("in time", Color::white);
  const auto lines = test::combatLog(*g.game);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "in time");
}

}  // namespace
}  // namespace fw
