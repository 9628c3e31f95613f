// The skills tab of the whole game screen, pressed as the player does: the
// shop from its bar button, a slot of the hero's page, its information and
// the card picker, and the pet pages' slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy/Research.h"
#include "economy/SupplyController.h"
#include "platform/screen/Screen.h"
#include "progression/QuestController.h"
#include "scene/SceneKit.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"
#include "skills/SkillCard.h"
#include "skills/SkillController.h"
#include "support/Taps.h"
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
  // The town's research that opens the skill quests is done.
  reveal(ui.newAccountMap, ui.newAccountMapBool, kSkillsResearched);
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

// Until the town's research that opens them, no skill quest can be claimed
// at any level: the empty list names that research first, at the price the
// game holds, then the quests; once it is bought, the quests alone.
TEST_F(SkillTab, TheShopsEmptyListLeadsToTheSkillsResearchFirst) {
  // A new account's research prices, as its start announces them, and the
  // town as the researches before Skills leave it: the Skills row shows.
  SupplyController& supply = game.supplyController();
  supply.resourcecost();
  for (int32_t k : {kKnowledgeRow, kResearchTab, int32_t{kResearch[kSkillsResearch].hides}})
    reveal(ui.hideSupply, ui.hideSupplyBool, k);
  game.screen().noteStateChanged();
  tap(dock("Bar/Shop"));
  const Ref<Node> research = ui.sBuyPanel->findChild("ResearchNote");
  const Ref<Node> quests = ui.sBuyPanel->findChild("EmptyNote");
  ASSERT_TRUE(research);
  ASSERT_TRUE(quests);
  const auto note = [](const char* cost) {
    return std::string("First, in the town's Research:\n\"Learn to use skills with your hero\" (Cost: ") + cost +
           " Knowledge).\nThen claim skill quests on the Quests tab to buy skills here.";
  };
  EXPECT_EQ(research->text()->text(), note("1.0a"));
  EXPECT_EQ(panelAlpha(research), 1);
  EXPECT_EQ(panelAlpha(quests), 0);

  // A loaded game's prices are the ones in force; a load announces itself.
  supply.researchCost[kSkillsResearch] = 2500;
  game.screen().noteStateChanged();
  EXPECT_EQ(research->text()->text(), note("2.5a"));

  // Bought in the town, while the shop stays open on the skills tab.
  ui.ShowPanel(2);
  supply.resources->knowledge = 2500;
  supply.purchaseResearch(kSkillsResearch);
  ASSERT_EQ(supply.resources->knowledge, 0);
  ui.ShowPanel(1);
  game.step(kFrame);
  EXPECT_EQ(panelAlpha(research), 0);
  EXPECT_EQ(panelAlpha(quests), 1);
  EXPECT_EQ(quests->text()->text(), "Claim skill quests on the Quests tab to buy skills here.");
}

// The note names the next step that the town shows, read from the reveal
// flags, with what it takes at the game's own prices: the gold chain while
// nothing else is open, then the knowledge chain, then the research on the
// way to Skills whose button shows, then Skills; never a row the town
// hides.
TEST_F(SkillTab, TheShopsEmptyListNamesTheStepTheTownShows) {
  SupplyController& supply = game.supplyController();
  supply.resourcecost();
  const int32_t herbs = kResearch[0].hides, potions = kResearch[1].hides, rocks = kResearch[3].hides,
                train = kResearch[6].hides, skills = kResearch[kSkillsResearch].hides;
  const std::string gold =
      "First, in the town's Supply:\nput workers on the Ore to Gold row (it takes Ore)\nuntil the bag holds more "
      "than 24.0 Gold.\nThat opens the next step on the way to skills.";
  const std::string knowledge =
      "First, in the town's Supply:\nput workers on the Gold to Knowledge row (it takes Gold)\nuntil the bag holds "
      "more than 9.0 Knowledge.\nKnowledge pays for the research that leads to skills.";
  const auto research = [](const char* row, const char* cost) {
    return std::string("First, in the town's Research:\n\"") + row + "\" (Cost: " + cost +
           " Knowledge).\nEach research opens the next on the way to skills.";
  };
  struct Case {
    const char* state;
    std::vector<int32_t> shown;  // the town's reveal objects that show
    std::string note;
    int32_t named;  // the research button the note names, -1 for none
  };
  const Case cases[] = {
      {"a new account", {}, gold, -1},
      {"gold made: the knowledge chain shows", {kKnowledgeRow, kKnowledgeUpgrade}, knowledge, -1},
      {"knowledge made: the first research shows",
       {kKnowledgeRow, kResearchTab, herbs},
       research("Learn to gather Healing Herbs", "10.0"),
       herbs},
      {"herbs learnt",
       {kKnowledgeRow, kResearchTab, potions},
       research("Learn to convert Healing Herbs to Health Potions", "100.0"),
       potions},
      {"potions learnt", {kKnowledgeRow, kResearchTab, rocks}, research("Learn about Normal Elements", "500.0"), rocks},
      {"rocks learnt: Skills shows beside the training",
       {kKnowledgeRow, kResearchTab, train, skills},
       "First, in the town's Research:\n\"Learn to use skills with your hero\" (Cost: 1.0a Knowledge).\nThen claim "
       "skill quests on the Quests tab to buy skills here.",
       skills},
      // A save whose tab shows with no research on the way to Skills: the
      // chain that makes knowledge is what the town offers.
      {"the tab with no research on the way", {kKnowledgeRow, kResearchTab, train}, knowledge, -1},
  };
  const int32_t town[] = {kKnowledgeRow, kKnowledgeUpgrade, kResearchTab, herbs, potions, rocks, train, skills};
  tap(dock("Bar/Shop"));
  const Ref<Node> note = ui.sBuyPanel->findChild("ResearchNote");
  ASSERT_TRUE(note);
  for (const Case& c : cases) {
    for (int32_t k : town) {
      const bool on = std::find(c.shown.begin(), c.shown.end(), k) != c.shown.end();
      ui.hideSupplyBool[k] = on;
      ui.hideSupply[k]->setActive(on);
    }
    game.screen().noteStateChanged();
    game.step(kFrame);
    EXPECT_EQ(note->text()->text(), c.note) << c.state;
    EXPECT_EQ(panelAlpha(note), 1) << c.state;
    if (c.named >= 0) {
      EXPECT_TRUE(ui.hideSupply[c.named]->activeSelf()) << c.state;
    }
  }
  // The Skills research bought: the quests, in the other note.
  reveal(ui.newAccountMap, ui.newAccountMapBool, kSkillsResearched);
  game.step(kFrame);
  EXPECT_EQ(panelAlpha(note), 0);
  EXPECT_EQ(panelAlpha(ui.sBuyPanel->findChild("EmptyNote")), 1);
}

// The kinds on show, whichever the claims and the purchases leave, fill the
// shop's grid from its first cell in kind order: each where the full list
// puts the kind of its rank, a regular grid of four to a line from the top.
TEST_F(SkillTab, TheKindsOnShowFillTheGridFromTheTop) {
  SkillController& skills = game.skillController();
  const auto show = [&](const std::vector<int32_t>& kinds) {
    for (int32_t k = 0; k < 18; ++k) skills.skillunlocked[k] = 0;
    for (int32_t k : kinds) skills.skillunlocked[k] = 1;
    ui.skillBuyButtonInitialize();
    game.step(kFrame);
  };
  const auto at = [&](int32_t k) { return ui.skillBuyButtonObj[k]->worldPosition(); };
  std::vector<int32_t> all(18);
  for (int32_t k = 0; k < 18; ++k) all[static_cast<size_t>(k)] = k;
  show(all);
  tap(dock("Bar/Shop"));
  std::vector<Vec2> cells;
  for (int32_t k : all) cells.push_back(at(k));
  const Vec2 across = cells[1] - cells[0], down = cells[4] - cells[0];
  EXPECT_GT(across.x, 0);
  EXPECT_LT(down.y, 0);
  constexpr float kHalfUnit = 0.5f;
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_NEAR(cells[i].x, cells[0].x + across.x * static_cast<float>(i % 4), kHalfUnit) << i;
    EXPECT_NEAR(cells[i].y, cells[0].y + down.y * static_cast<float>(i / 4), kHalfUnit) << i;
  }

  const auto expectFilled = [&](const std::vector<int32_t>& kinds) {
    size_t rank = 0;
    for (int32_t k = 0; k < 18; ++k) {
      const bool shown = ui.skillBuyButtonObj[k]->activeSelf();
      const bool listed = std::find(kinds.begin(), kinds.end(), k) != kinds.end();
      EXPECT_EQ(shown, listed) << "kind " << k;
      if (!shown) continue;
      EXPECT_NEAR(at(k).x, cells[rank].x, kHalfUnit) << "kind " << k;
      EXPECT_NEAR(at(k).y, cells[rank].y, kHalfUnit) << "kind " << k;
      ++rank;
    }
  };
  struct Case {
    const char* when;
    std::vector<int32_t> kinds;
  };
  const Case cases[] = {
      {"the first three quests claimed", {0, 1, 8}},
      {"kinds far apart", {0, 9, 13, 17}},
      {"the last kind alone", {17}},
      {"all but the first", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    show(c.kinds);
    expectFilled(c.kinds);
  }

  // A purchase of the third copy of a first kind takes its button at once,
  // through the shop's own buttons: the others close up behind it.
  show(all);
  skills.skillpurchasedCount[1] = 2;
  skills.skillFireHit[0]->unlocked = true;
  skills.skillFireHit[1]->unlocked = true;
  game.supplyController().resources->orb = 1e6;
  tap(*ui.skillBuyButtonObj[1]);
  tap(*ui.sBuyInfo->findChild("Purchase"));
  ASSERT_EQ(skills.skillpurchasedCount[1], 3);
  tap(dock("Bar/Shop"));
  std::vector<int32_t> left = all;
  left.erase(left.begin() + 1);
  expectFilled(left);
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

// On an empty slot the skill upgrade, the mastery buttons and the remove
// can do nothing: they take no input and wear the greyed face (which the
// window draws at half alpha); beside a card they act and wear the face of
// the buttons that act, as the slot upgrade, the multiplier and the choice
// do on any slot. "Remove all" acts and looks it while any slot holds a
// card, however it came there.
TEST_F(SkillTab, ControlsActAndLookItOnlyWhereTheyCanDoSomething) {
  const char* const onCard[] = {"UpgradeSkill", "MasteryPlus", "MasteryMinus", "Remove"};
  const char* const anySlot[] = {"UpgradeSlot", "Scaler", "Choose"};
  const auto expectLooks = [](const Node& b, bool acts) {
    SCOPED_TRACE(b.name());
    EXPECT_EQ(b.button()->interactable, acts);
    EXPECT_EQ(b.image()->color, acts ? kit::kAccent : kit::kGreyedFace);
    EXPECT_EQ(firstText(b.findChild("Label"))->color, acts ? kit::kDarkInk : kit::kPanelInk);
  };
  const auto control = [&](const char* name) -> Node& { return *ui.sInfoParent->findChild(name); };
  const auto expectSlotControls = [&](bool card) {
    for (const char* name : onCard) expectLooks(control(name), card);
    for (const char* name : anySlot) expectLooks(control(name), true);
  };
  Node& removeAll = dock("Bar/RemoveAll");
  SkillController& skills = game.skillController();
  const Ref<Skill> normal = skills.skillNormalHit[0];
  ASSERT_TRUE(normal);
  expectLooks(removeAll, false);
  EXPECT_FALSE(test::reachable(game.screen(), removeAll));

  tap(*ui.skillSlotUIPicked[0]);
  ASSERT_EQ(ui.skillSlotUIPicked[0]->childCount(), 0);
  expectSlotControls(false);
  for (const char* name : onCard) EXPECT_FALSE(test::reachable(game.screen(), control(name))) << name;

  tap(control("Choose"));
  tap(*ui.sSlotParentContent->child(0));
  ASSERT_EQ(ui.skillSlotUIPicked[0]->childCount(), 1);
  expectSlotControls(true);
  expectLooks(removeAll, true);
  // Each takes its press.
  game.supplyController().resources->orb = 10;
  tap(control("UpgradeSkill"));
  EXPECT_EQ(normal->level, 2);
  normal->masteryMax = 1;
  tap(control("MasteryPlus"));
  EXPECT_EQ(normal->masteryLevel, 1);
  tap(control("MasteryMinus"));
  EXPECT_EQ(normal->masteryLevel, 0);
  // Taken out again: the panel closes, and the slot picked again is empty.
  tap(control("Remove"));
  EXPECT_FALSE(open(ui.sInfoParent));
  expectLooks(removeAll, false);
  tap(*ui.skillSlotUIPicked[0]);
  expectSlotControls(false);

  // A card dropped on a slot, from the picker its Choose opened, brings
  // "Remove all" back, and it takes its press: every card returns, and it
  // greys again.
  tap(control("Choose"));
  ASSERT_TRUE(open(ui.sSlotParent));
  game.screen().drag(ui.sSlotParentContent->child(0)->worldPosition(), ui.skillSlotUIPicked[0]->worldPosition());
  game.step(kFrame);
  ASSERT_EQ(ui.skillSlotUIPicked[0]->childCount(), 1);
  expectLooks(removeAll, true);
  ASSERT_TRUE(test::reachable(game.screen(), removeAll));
  tap(removeAll);
  EXPECT_EQ(ui.skillSlotUIPicked[0]->childCount(), 0);
  EXPECT_EQ(ui.sSlotParentContent->childCount(), 1);
  expectLooks(removeAll, false);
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
