// The skills tab of the whole game screen, pressed as the player does: the
// shop from its bar button, a slot of the hero's page, its information and
// the card picker, and the pet pages' slots.
#include <gtest/gtest.h>

#include <string>

#include "economy/SupplyController.h"
#include "platform/screen/Screen.h"
#include "progression/QuestController.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "skills/SkillCard.h"
#include "skills/SkillController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;

class SkillTab : public ::testing::Test {
 protected:
  SkillTab() {
    game.skillController().skillData();
    game.skillController().createSkill();
    ui.ShowPanel(1);
    game.step(kFrame);
  }
  void tap(const Node& n) {
    game.screen().tap(n);
    game.step(kFrame);
  }
  Node& dock(const std::string& path) {
    Ref<Node> n = ui.sInfoParent->parent()->find(path);
    EXPECT_TRUE(n) << path;
    return *n;
  }
  static bool open(const Ref<Node>& p) { return panelAlpha(p) == 1; }

  test::TestGame g{false, true};
  Game& game = *g.game;
  UIController& ui = game.uiController();
};

TEST_F(SkillTab, TheShopOpensFromTheBarAndBuysThroughItsButtons) {
  game.skillController().skillunlocked[1] = 1;
  ui.skillBuyButtonInitialize();
  game.supplyController().resources->orb = 10;
  tap(dock("Bar/Shop"));
  ASSERT_TRUE(open(ui.sBuyPanel));
  tap(*ui.skillBuyButtonObj[1]);
  ASSERT_TRUE(open(ui.sBuyInfo));
  EXPECT_EQ(firstText(ui.skillBuyTitle)->text(), "Fire Hit (Cost: 10.0 Orbs) | Bag: 10.0");
  tap(*ui.sBuyInfo->findChild("Purchase"));
  EXPECT_TRUE(game.skillController().skillFireHit[0]->unlocked);
  EXPECT_EQ(ui.sSlotParentContent->childCount(), 2);
}

// Before any skill quest is claimed the shop has no kind to show: its list
// says how to fill it, until the first claim shows a kind.
TEST_F(SkillTab, TheShopsEmptyListSaysHowToFillIt) {
  tap(dock("Bar/Shop"));
  ASSERT_TRUE(open(ui.sBuyPanel));
  const Ref<Node> note = ui.sBuyPanel->findChild("EmptyNote");
  ASSERT_TRUE(note);
  EXPECT_EQ(note->text()->text(), "Claim skill quests on the Quests tab to buy skills here.");
  EXPECT_EQ(panelAlpha(note), 1);
  SkillController& skills = game.skillController();
  skills.skillunlocked[4] = 1;
  ui.skillBuyButtonInitialize();
  game.step(kFrame);
  EXPECT_TRUE(ui.skillBuyButtonObj[4]->activeSelf());
  EXPECT_EQ(panelAlpha(note), 0);
  // Three of every kind, every quest claimed: nothing left to sell.
  const Ref<Node> allBought = ui.sBuyPanel->findChild("AllBoughtNote");
  ASSERT_TRUE(allBought);
  EXPECT_EQ(panelAlpha(allBought), 0);
  for (int32_t k = 0; k < 18; ++k) {
    skills.skillunlocked[k] = 1;
    skills.skillpurchasedCount[k] = 3;
  }
  ui.skillBuyButtonInitialize();
  game.step(kFrame);
  EXPECT_EQ(panelAlpha(note), 0);
  EXPECT_EQ(panelAlpha(allBought), 1);
}

TEST_F(SkillTab, AHeroSlotAndAPetSlotTakeCardsFromThePicker) {
  const Ref<Skill> normal = game.skillController().skillNormalHit[0];
  tap(*ui.skillSlotUIPicked[0]);
  ASSERT_EQ(ui.lastSlotPickedSkill, 0);
  ASSERT_TRUE(open(ui.sInfoParent));
  tap(*ui.sInfoParent->findChild("Choose"));
  ASSERT_TRUE(open(ui.sSlotParent));
  Node& card = *ui.sSlotParentContent->child(0);
  tap(card);
  EXPECT_EQ(card.parent(), ui.skillSlotUIPicked[0].get());
  EXPECT_TRUE(firstText(ui.skillTitle)->text().starts_with("Normal Hit"));

  // The multiplier's label follows its button, beside the upgrades.
  tap(dock("SlotInfo/Scaler"));
  EXPECT_EQ(ui.skillSlotScaler, 5);
  EXPECT_EQ(firstText(ui.skillSlotScalerText)->text(), "X5");

  // Pet 2's page: its top row's active slot, once its gate has opened.
  game.gameController().MaxEnemyLevel = 1000;
  game.questController().mapBlockCheck();
  ui.skillPanelPick(2);
  game.step(kFrame);
  tap(*ui.sInfoParent->findChild("Remove"));
  tap(*ui.skillSlotUIPicked[24]);
  ASSERT_EQ(ui.lastSlotPickedSkill, 24);
  tap(*ui.sInfoParent->findChild("Choose"));
  tap(*ui.sSlotParentContent->child(0));
  EXPECT_EQ(card.parent(), ui.skillSlotUIPicked[24].get());
}

TEST_F(SkillTab, TheRowSummaryOpensFromTheBar) {
  tap(dock("Bar/Rows"));
  EXPECT_TRUE(open(ui.skillRowInfoPanel));
  EXPECT_TRUE(firstText(ui.skillRowText)->text().starts_with("TOP ROW\nDamage: "));
  tap(*ui.skillRowInfoPanel->findChild("Close"));
  EXPECT_FALSE(open(ui.skillRowInfoPanel));
}

}  // namespace
}  // namespace fw
