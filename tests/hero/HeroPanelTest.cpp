// The hero panel on the game screen: its tab pages, the training rows and
// the attribute texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "economy/SupplyController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
#include "records/Resources.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Drives the hero panel through its buttons and reads back what the player would see: the training
// rows, the attribute texts and which tab page is shown. A purchase or an applied point changes
// the hero and the stocks, and the texts are expected to follow; the training rows do so while
// their panel is open, the attribute texts whatever panel is open. The fixture readies the perks
// and the price base first, because row gains and prices depend on them. The last test goes
// through taps on the scene's own buttons instead of calling the controllers.
class HeroPanel : public ::testing::Test {
 protected:
  HeroPanel() {
    quests.initPerks();
    stats.statBase = 1.12f;
  }

  test::TestGame g{false, true};
  Game& game = *g.game;
  UIController& ui = game.uiController();
  StatsController& stats = game.statsController();
  QuestController& quests = game.questController();
  InventoryController& inv = game.inventoryController();
  Resources& res = *game.supplyController().resources;
  UnitStats& hero = *stats.heroStats;

  // Reads the row's text node as it stands, without asking for a refresh, so a stale row stays
  // visible to the tests.
  std::string row(int32_t s) const { return firstText(ui.heroTrainText[s])->text(); }
  std::string attribute(int32_t i) const { return firstText(ui.heroPassivesText[i])->text(); }
  std::string cv(double v) const { return game.gameController().convertValue(v); }
  // A page counts as shown when it is both fully opaque and open to input; a page that is visible
  // but does not react fails.
  static bool shown(const Ref<Node>& page) { return panelAlpha(page) == 1.0f && page->canvasGroup()->interactable; }
};

TEST_F(HeroPanel, RowsShowGainLevelPriceAndStock) {
  res.NStone = 12345;
  res.soul = 7;
  res.essence = 0.5;
  ui.ShowPanel(5);
  ui.heroTrainButton();
  // The four rows checked cover both wordings: percent rows such as 0 and 30 end the gain in "%",
  // base rows such as 27 and 28 do not. Row 27 also shows that an empty stock is written as 0.
  EXPECT_EQ(row(0), "Physical Damage +1.00%  |  Level: 1\nCost: " + cv(1) + " Normal Stone  |  Bag: " + cv(12345));
  EXPECT_EQ(row(28), "HP Base +1.00  |  Level: 1\nCost: " + cv(1) + " Soul  |  Bag: " + cv(7));
  EXPECT_EQ(row(30), "HP +1.00%  |  Level: 1\nCost: " + cv(1) + " Essence  |  Bag: " + cv(0.5));
  EXPECT_EQ(row(27), "Holy Base Armor +1.00  |  Level: 1\nCost: " + cv(1) + " Holy Marble  |  Bag: " + cv(0));

  // The training perk's gain; a purchase refreshes the rows at once.
  quests.perk[12]->level = 25;
  // The perk's 25 levels raise the shown gain by a quarter, 1 x 1.25 = 1.25. The purchase costs 1
  // of the 7 souls, which leaves 6.
  inv.SpendCoins(28);
  EXPECT_EQ(row(28), "HP Base +1.25  |  Level: 2\nCost: " + cv(stats.statCost[28]) + " Soul  |  Bag: " + cv(6));
  // The hero's field holds the plain 1.0; the perk's quarter is in the row's text, not in the
  // stored base.
  EXPECT_EQ(hero.bHP, 1.0);
}

TEST_F(HeroPanel, RowsWaitWhileThePanelIsClosed) {
  ui.ShowPanel(5);
  ui.heroTrainButton();
  const std::string before = row(0);
  ui.ShowPanel(0);
  res.NStone = 5;
  // Flag 0 trains row 0, so the automatic training changes the count and the stock behind the
  // closed panel. The assertion below makes sure that a purchase really happened; otherwise an
  // unchanged text would prove nothing.
  inv.autoToggle[0] = true;
  inv.autoTrain();
  ASSERT_EQ(stats.statCount[0], 2);
  EXPECT_EQ(row(0), before);
  ui.ShowPanel(5);
  ui.heroTrainButton();
  // Opening the tab again writes the row from the current values: level 2, and 5 - 1 = 4 stones
  // left.
  EXPECT_EQ(row(0),
            "Physical Damage +1.00%  |  Level: 2\nCost: " + cv(stats.statCost[0]) + " Normal Stone  |  Bag: " + cv(4));
}

TEST_F(HeroPanel, TextsBeyondTheRowsEndEmpty) {
  Array<Ref<Node>> texts = Array<Ref<Node>>::New(34);
  // The 32 real row nodes keep their places and two extra nodes follow, so the update meets more
  // texts than there are rows.
  for (int32_t i = 0; i < 34; ++i) texts[i] = i < 32 ? ui.heroTrainText[i] : Node::create("Extra");
  texts[32]->addText().setText("old");
  texts[33]->addText().setText("old");
  ui.heroTrainText = texts;
  // The flag is set by hand in place of opening the panel, so that updateHeroTrainText writes to
  // the replaced array.
  ui.heroOpened = true;
  ui.updateHeroTrainText();
  EXPECT_EQ(texts[32]->text()->text(), "");
  EXPECT_EQ(texts[33]->text()->text(), "");
  // Row 31 is the last real row and must still be filled, which fixes the border between text and
  // blank at exactly 32.
  EXPECT_EQ(row(31), "MP +1.00%  |  Level: 1\nCost: " + cv(1) + " Essence  |  Bag: " + cv(0));
}

TEST_F(HeroPanel, AttributesInGeneralForm) {
  // The values cover a fraction, whole numbers and zero: no trailing zeros are written, and the
  // float 0.1 reads 0.1, not the longer digits it has once widened to double.
  hero.STR = 1.5f;
  hero.DEF = 12;
  hero.STA = 0;
  hero.INT = 0.1f;
  hero.LUK = 3;
  hero.LVL = 12;
  hero.passivePoints = 0;
  ui.passiveAttributes();
  EXPECT_EQ(attribute(0), "Strength: 1.5\nIncreases damage by 1% per point");
  EXPECT_EQ(attribute(1), "Defence: 12\nIncreases defence by 1% per point");
  EXPECT_EQ(attribute(2), "Stamina: 0\nIncreases HP by 1% per point");
  EXPECT_EQ(attribute(3), "Intelligence: 0.1\nIncreases MP by 1% per point");
  EXPECT_EQ(attribute(4), "Luck: 3\nIncreases drop quality by 1% per point");
  EXPECT_EQ(attribute(5), "Level: 12  |  Available Attribute Points: 0");
  // The attribute perk, and a point applied, whatever panel is open.
  quests.perk[11]->level = 5;
  // One of the two points goes into entry 0: Strength rises from 1.5 to 2.5 and one point is left.
  // Five perk levels turn 1% per point into 1 x 1.05 = 1.05%.
  hero.passivePoints = 2;
  stats.passivePointsApply(0);
  EXPECT_EQ(attribute(0), "Strength: 2.5\nIncreases damage by 1.05% per point");
  EXPECT_EQ(attribute(5), "Level: 12  |  Available Attribute Points: 1");
}

TEST_F(HeroPanel, TabsShowOnePageAndTheTreeOnlyWhenChosen) {
  struct Case {
    void (UIController::*press)();
    Ref<Node> UIController::*page;
  };
  // The tree tab comes first and again after two others, so its page is opened, closed and opened
  // once more.
  const Case cases[] = {{&UIController::heroTreeButton, &UIController::heroTreePanel},
                        {&UIController::heroTrainButton, &UIController::heroTrainPanel},
                        {&UIController::heroPassiveButton, &UIController::heroPassivePanel},
                        {&UIController::heroTreeButton, &UIController::heroTreePanel},
                        {&UIController::heroStatsButton, &UIController::heroStatPanel}};
  for (const Case& c : cases) {
    std::invoke(c.press, ui);
    for (Ref<Node> UIController::*page : {&UIController::heroTrainPanel, &UIController::heroPassivePanel,
                                          &UIController::heroStatPanel, &UIController::heroTreePanel})
      EXPECT_EQ(shown(ui.*page), page == c.page) << (ui.*page)->name();
    // The tree page is also switched off as a node while another tab is chosen, not merely made
    // transparent.
    EXPECT_EQ(ui.heroTreePanel->activeSelf(), c.page == &UIController::heroTreePanel);
  }
  EXPECT_EQ(ui.heroTreePanel->name(), "heroTreePanel");

  // The attribute tab hides the level-up guidance; the tree tab writes the
  // talent points.
  Ref<Node> guide = Node::create("Guide");
  // Entry 7 is the one the attribute tab hides, so the array needs at least eight entries; the
  // others stay null.
  quests.firstTimeGuidance = Array<Ref<Node>>::New(8);
  quests.firstTimeGuidance[7] = guide;
  ui.heroPassiveButton();
  EXPECT_FALSE(guide->activeSelf());
  Ref<Node> points = Node::create("Points");
  points->addText();
  game.treeController().talentPointsText = points;
  hero.talentPoints = 14;
  ui.heroTreeButton();
  EXPECT_EQ(points->text()->text(), "TREE POINTS: 14");
}

TEST_F(HeroPanel, TheSceneButtonsBuyAndStepTheMultiplier) {
  Screen& screen = game.screen();
  ui.ShowPanel(5);
  res.NStone = 100;
  Ref<Node> multiplier = ui.heroTrainPanel->findChild("Multiplier");
  screen.tap(*multiplier);
  // One frame runs after each tap before its effect is checked.
  game.step(1.0f / 60);
  EXPECT_EQ(ui.trainSlotScaler, 5);
  EXPECT_EQ(firstText(multiplier)->text(), "X5");
  screen.tap(*ui.heroTrainPanel->find("TrainList/Train0/Buy"));
  game.step(1.0f / 60);
  // One tap at X5 makes five purchases, from level 1 to 6, for 1 + 3.2544 + 4.40493 + 5.57352 +
  // 6.76234, about 21 of the 100 stones.
  EXPECT_EQ(stats.statCount[0], 6);
  EXPECT_EQ(row(0).substr(0, 36), "Physical Damage +1.00%  |  Level: 6\n");
  screen.tap(*ui.heroTrainPanel->find("TrainList/Train1/Auto"));
  game.step(1.0f / 60);
  EXPECT_TRUE(inv.autoToggle[1]);
  screen.tap(*ui.heroTrainPanel->findChild("BuyAllArmor"));
  game.step(1.0f / 60);
  // Row 1 draws on the same stones, and enough are left for five more levels. Level 6 is exactly
  // one round at X5, so switching its automatic flag on bought nothing by itself.
  EXPECT_EQ(stats.statCount[1], 6);
}

}  // namespace
}  // namespace fw
