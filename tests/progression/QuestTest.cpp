// One-time skill quests, progress gates, per-kill quests and the reward roll
// batches, on the game screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "platform/services/Analytics.h"
#include "platform/services/Services.h"
#include "progression/AscendController.h"
#include "progression/DailyController.h"
#include "progression/QuestController.h"
#include "progression/QuestGates.h"
#include "progression/QuestRows.h"
#include "records/MapItem.h"
#include "records/Perk.h"
#include "records/Rebirth.h"
#include "records/Resources.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/ShellScreen.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Checks how recorded progress becomes claims and open gates: tests write trackers, enemy levels
// or ascend counts, run the check method that reads them, then claim and compare resources, texts,
// covers and red dots. The constructor writes the perk table and both sets of quest texts, which
// also fills in the goals that checks and claims measure against. A claim acts only while its
// row's button is interactable, so a test either runs a check first or opens the button with
// setClaimable. Reward drops come from scheduled batches, so those tests step the game and count
// random draws. The gate table is also checked on its own, without a game.
class Quests : public ::testing::Test {
 protected:
  Quests() {
    quests.initPerks();
    quests.PopulateQuestText();
    quests.PopulatePerQuestText();
    test::clearFloatingTexts(game);
  }

  bool claimable(const Array<Ref<Node>>& buttons, int32_t k) const { return buttons[k]->button()->interactable; }
  bool shown(const Array<Ref<Node>>& nodes, int32_t k) const { return nodes[k]->activeSelf(); }
  std::string perText(int32_t k) const { return firstText(quests.questTextPer[k])->text(); }
  // Stands in for one finished battle: the check reads element and rarity from the stats
  // controller, so both must be set before it runs. It counts the battle and also opens the rows
  // that reach their goal.
  void battle(ElementType e, RarityType r) {
    game.statsController().elementType = e;
    game.statsController().rarityType = r;
    quests.CheckPerQuestMilestone();
  }
  // This flag shows rows 0 to 6 and lets battles count towards them by element.
  void rockId(bool done) { ui.hideSupplyBool[9] = done; }
  // One-time quests stay closed until this flag is set, whatever the enemy level.
  void skillsResearched() { ui.newAccountMapBool[13] = true; }
  // With the bonus fixed at 100, the level is the wanted percentage over 100. A total of 150 gives
  // level 1.5, a fraction the reward code has to truncate.
  void rewardPerk(double total) {
    quests.perk[24]->bonus = 100;
    quests.perk[24]->level = total / 100;
  }
  // Each reward drop draws one float in this range, so counting these draws counts drops of any
  // kind. The bounds are floats widened to double; plain 0.06 as a double would not compare equal.
  int32_t iconDraws() const {
    return static_cast<int32_t>(std::count_if(g.random->log().begin(), g.random->log().end(), [](const RandomDraw& d) {
      return d.kind == DrawKind::Float && d.a == static_cast<double>(-0.06f) && d.b == static_cast<double>(0.06f);
    }));
  }

  test::TestGame g{false, true};
  Game& game = *g.game;
  QuestController& quests = game.questController();
  UIController& ui = game.uiController();
  GameController& gc = game.gameController();
  Resources& res = *game.supplyController().resources;
};

// ---- Per-kill quests.

TEST_F(Quests, BattlesCountByElementAndRarityOnceRockIdAndTheFirstAscendAllow) {
  struct Case {
    bool rocks;
    int32_t ascends;
    ElementType element;
    RarityType rarity;
    // Maps a quest index to its expected count; an index left out must stay at 0.
    std::map<int32_t, int32_t> counted;
  };
  using E = ElementType;
  using R = RarityType;
  // An element counts towards rows 0 to 6 only with the rock flag set. Rarity counts towards 7 to
  // 11, and 11 and 13 also need a first ascend. A Legendary battle counts for no rarity quest, 13
  // included.
  const Case cases[] = {
      {false, 0, E::Fire, R::Common, {{7, 1}}},
      {true, 0, E::Fire, R::Common, {{1, 1}, {7, 1}}},
      {true, 0, E::Holy, R::Magic, {{6, 1}, {8, 1}}},
      {false, 0, E::Normal, R::Boss, {}},
      {false, 0, E::Ice, R::Rare, {{9, 1}}},
      {true, 1, E::Normal, R::Boss, {{0, 1}, {11, 1}, {13, 1}}},
      {false, 1, E::Ice, R::Rare, {{9, 1}, {13, 1}}},
      {false, 1, E::Wind, R::Unique, {{10, 1}, {13, 1}}},
      {true, 1, E::Lightning, R::Common, {{3, 1}, {7, 1}}},
      {true, 1, E::Chaos, R::Legendary, {{5, 1}}},
      {false, 1, E::Holy, R::Legendary, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rocks " << c.rocks << " ascends " << c.ascends << " element "
                                    << static_cast<int>(c.element) << " rarity " << static_cast<int>(c.rarity));
    // Cleared for every case, so a count of 1 can only come from this case's battle.
    for (int32_t& t : quests.questTrackerPer) t = 0;
    rockId(c.rocks);
    gc.ascendCount = c.ascends;
    battle(c.element, c.rarity);
    for (int32_t k = 0; k < QuestController::kPerKillQuests; ++k) {
      const auto it = c.counted.find(k);
      EXPECT_EQ(quests.questTrackerPer[k], it == c.counted.end() ? 0 : it->second) << k;
    }
    // Visibility follows the same conditions as counting: rows 0 to 6 need the rock flag, 11 and
    // 13 need an ascend, and the rest show regardless.
    for (int32_t k = 0; k <= 6; ++k) EXPECT_EQ(shown(quests.questObjPer, k), c.rocks) << k;
    EXPECT_EQ(shown(quests.questObjPer, 11), c.ascends >= 1);
    EXPECT_EQ(shown(quests.questObjPer, 13), c.ascends >= 1);
    for (int32_t k : {7, 8, 9, 10, 12}) EXPECT_TRUE(shown(quests.questObjPer, k)) << k;
  }
}

TEST_F(Quests, AClaimPaysEveryWholeGoalAndKeepsTheRest) {
  rockId(true);
  rewardPerk(100);                                   // P 2
  game.mapController().mapAdditive->quantity = 250;  // Q 3
  // One short of 27 so that the battle itself is counted. With a goal of 10 that is two whole
  // claims and a remainder of 7.
  quests.questTrackerPer[0] = 26;
  // Legendary advances no rarity quest, so quest 0 is the only row this battle can open.
  battle(ElementType::Normal, RarityType::Legendary);
  ASSERT_EQ(quests.questTrackerPer[0], 27);
  ASSERT_TRUE(claimable(quests.questClaimButtonPer, 0));
  EXPECT_EQ(quests.questObjPer[0]->siblingIndex(), 0);
  EXPECT_EQ(firstText(quests.questClaimButtonPer[0])->color, Color::green);
  EXPECT_TRUE(shown(ui.redDotUI, 4));
  EXPECT_TRUE(shown(quests.firstTimeGuidance, 8));
  const double before = res.normalRock;
  const int32_t dailyBefore = game.dailyController().dailyTracker[6];
  game.dailyController().newDayTrack = true;

  quests.ClaimPerQuest(0);
  // 5 rocks * 2 claims * P 2 * Q 3 = 60.
  EXPECT_EQ(res.normalRock - before, 60);
  EXPECT_EQ(quests.questTrackerPer[0], 7);
  // Tallies go up once per press, not once per goal paid: two goals were paid here and both
  // counters rise by 1.
  EXPECT_EQ(game.ascendController().rebirth->questTotal, 1);
  EXPECT_EQ(game.dailyController().dailyTracker[6], dailyBefore + 1);
  EXPECT_FALSE(claimable(quests.questClaimButtonPer, 0));
  EXPECT_EQ(firstText(quests.questClaimButtonPer[0])->color, Color::white);
  // A claimable row moves to the top of the list, and claiming sends it to the bottom.
  EXPECT_EQ(quests.questObjPer[0]->siblingIndex(), quests.questObjPer[0]->parent()->childCount() - 1);
  EXPECT_FALSE(shown(ui.redDotUI, 4));
  EXPECT_FALSE(shown(quests.firstTimeGuidance, 8));

  // A second press finds the button closed.
  quests.ClaimPerQuest(0);
  EXPECT_EQ(res.normalRock - before, 60);
  EXPECT_EQ(game.ascendController().rebirth->questTotal, 1);
}

TEST_F(Quests, ThePerkAndQuantityFactorsTruncate) {
  struct Case {
    double perkTotal;
    int32_t quantity;
    int32_t p, q;
  };
  // Each factor is 1 plus the percentage over 100, cut to a whole number: a perk total of 250
  // gives 3.5 and so 3, a quantity of 199 gives 2.99 and so 2.
  const Case cases[] = {{0, 0, 1, 1}, {150, 0, 2, 1}, {100, 99, 2, 1}, {0, 100, 1, 2}, {250, 199, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.perkTotal << " / " << c.quantity);
    rewardPerk(c.perkTotal);
    game.mapController().mapAdditive->quantity = c.quantity;
    // Refilled in each case because the claim uses it up: 20 kills at a goal of 10 make two
    // claims.
    quests.questTrackerPer[8] = 20;
    quests.updatePerQuestQty();
    // Magic enemies: reward 10 ores.
    EXPECT_EQ(perText(8), "Defeat 10 Magic enemies \nReward: " + std::to_string(10 * c.p * c.q) + " Ores  |  Claim: 2");
    // Gear rewards scale with the perk alone; map quantity does not enter.
    EXPECT_EQ(perText(11), "Defeat 5 Boss enemies \nReward: " + std::to_string(c.p) + " Gear Drop(s)  |  Claim: 0");
    // Opened by hand, since no battle has run here to open it.
    setClaimable(quests.questClaimButtonPer[8], true);
    const double before = res.coin;
    quests.ClaimPerQuest(8);
    EXPECT_EQ(res.coin - before, 10.0 * c.p * 2 * c.q);
  }
  // The login text shows the quantity but not the perk.
  rewardPerk(100);
  game.mapController().mapAdditive->quantity = 250;
  quests.PopulatePerQuestText();
  // Quantity 250 gives a factor of 3, so 5 rocks read as 15 and 100 souls as 300. The perk would
  // double both if this text counted it.
  EXPECT_EQ(perText(0), "Defeat 10 Normal enemies \nReward: 15 Normal Rocks (affected by Map quantity)");
  EXPECT_EQ(perText(12), "Die 5 times \nReward: 300 Souls (affected by Map quantity)");
  EXPECT_EQ(perText(13), "Defeat 50 non-common enemies \nReward: 1 Map(s)");
}

TEST_F(Quests, ALargePayoutIsRoundedToSinglePrecision) {
  rewardPerk(900);                                      // P 10
  game.mapController().mapAdditive->quantity = 999900;  // Q 10000
  quests.questTrackerPer[12] = 5 * 3;
  setClaimable(quests.questClaimButtonPer[12], true);
  const double before = res.soul;
  quests.ClaimPerQuest(12);
  // The product is 30,000,000, past 2^24, where a float no longer holds every whole number. The
  // expected value is therefore multiplied in float as well, and only then widened.
  EXPECT_EQ(res.soul - before, static_cast<double>(100.0f * 10.0f * 3.0f * 10000.0f));
}

TEST_F(Quests, TheFirstClaimableQuestOpensItsPopupOnce) {
  ui.newAccountMapBool[12] = false;
  // One short of the goal of 10: the first battle opens the quest and the second finds it already
  // open, so a popup shown on every check would be counted twice.
  quests.questTrackerPer[7] = 9;
  battle(ElementType::Normal, RarityType::Common);
  battle(ElementType::Normal, RarityType::Common);
  const std::vector<std::string> popups = test::popupTexts(game);
  EXPECT_EQ(
      std::count(popups.begin(), popups.end(),
                 "\n\nYou have completed your first quest!\n\nOn-going quests will persist after you claim them."),
      1);
  EXPECT_TRUE(ui.newAccountMapBool[3]);
  EXPECT_TRUE(ui.newAccountMapBool[12]);
  // The matching tutorial event must be recorded once too, not once per battle.
  int32_t steps = 0;
  for (const AnalyticsEvent& e : game.services().recordedAnalytics->events())
    steps += e.kind == AnalyticsEventKind::TutorialStep && e.index == 3;
  EXPECT_EQ(steps, 1);
}

TEST_F(Quests, AutoClaimTakesClaimableQuestsWithoutTheDot) {
  // With this toggle on, a claimable quest shows neither the red dot nor the guidance, as the
  // automatic claim is going to take it.
  game.inventoryController().autoToggle[16] = true;
  quests.questTrackerPer[7] = 9;
  const double before = res.coin;
  battle(ElementType::Normal, RarityType::Common);
  EXPECT_FALSE(shown(ui.redDotUI, 4));
  EXPECT_FALSE(shown(quests.firstTimeGuidance, 8));
  quests.autoClaimPerQuest();
  EXPECT_EQ(res.coin - before, 5);
  EXPECT_EQ(quests.questTrackerPer[7], 0);
  // Nothing claimable: nothing claimed, nothing tallied.
  quests.autoClaimPerQuest();
  EXPECT_EQ(game.ascendController().rebirth->questTotal, 1);
}

// A stored tracker array longer than the rows, and goals never written.
TEST_F(Quests, LongerStoredArraysAndUnwrittenGoalsAreWrittenAround) {
  // Fresh arrays hold zeros, so the goals and rewards written by the constructor are gone and
  // every goal is 0.
  quests.questTrackerPer = Array<int32_t>::New(50);
  quests.questGoalPer = Array<int32_t>::New(50);
  quests.questRewardPer = Array<float>::New(50);
  for (int32_t& t : quests.questTrackerPer) t = 80;
  battle(ElementType::Normal, RarityType::Common);
  // A goal of 0 must not count as reached. Otherwise any tracker would pass it and the claim would
  // divide by zero.
  for (int32_t k = 0; k < QuestController::kPerKillQuests; ++k)
    EXPECT_FALSE(claimable(quests.questClaimButtonPer, k)) << k;
  // Forces the button open to reach the claim itself, which must also leave a zero goal alone: the
  // tracker keeps its 81, which is 80 plus the battle.
  setClaimable(quests.questClaimButtonPer[7], true);
  quests.ClaimPerQuest(7);
  EXPECT_EQ(quests.questTrackerPer[7], 81);
  EXPECT_EQ(quests.questTrackerPer[30], 80);
  quests.updatePerQuestQty();
  EXPECT_EQ(perText(7), "Defeat 0 Common enemies \nReward: 0 Ores  |  Claim: 0");

  // Written goals bring the rows back; the entries past them stay as loaded.
  quests.PopulatePerQuestText();
  // Quest 7 now has a goal of 10 again and a tracker well above it, so this check opens the row.
  battle(ElementType::Normal, RarityType::Common);
  EXPECT_TRUE(claimable(quests.questClaimButtonPer, 7));
  EXPECT_EQ(quests.questGoalPer[20], 0);
}

TEST_F(Quests, TheBossQuestStartsOneGearBatch) {
  // Gear rolls make many draws that this test does not script, so they come from a fixed seed.
  g.random->thenSeeded(5);
  gc.ascendCount = 1;
  rewardPerk(100);
  game.mapController().mapAdditive->quantity = 500;
  // 15 kills at a goal of 5 are 3 claims, and P 2 makes 6 pieces. The quantity of 500 must not
  // raise that number.
  quests.questTrackerPer[11] = 15;  // 3 claims
  setClaimable(quests.questClaimButtonPer[11], true);
  const int32_t bag = game.inventoryController().equipInv.countOrZero();
  quests.ClaimPerQuest(11);
  // The drops arrive over several frames, so a second of game time lets the whole batch finish
  // before the bag is counted.
  for (int i = 0; i < 60; ++i) game.step(1.0f / 60);
  EXPECT_EQ(game.inventoryController().equipInv.countOrZero() - bag, 6);
  EXPECT_EQ(iconDraws(), 6);
}

// ---- One-time quests.

TEST_F(Quests, OneTimeQuestsWaitForTheSkillsResearch) {
  ui.newAccountMapBool[13] = false;
  // High enough for every one-time goal, so only the research flag can be holding the quests back.
  gc.MaxEnemyLevel = 5000;
  quests.CheckQuestMilestone();
  for (int32_t k = 0; k < QuestController::kOneTimeQuests; ++k)
    EXPECT_FALSE(claimable(quests.questClaimButtonOne, k)) << k;

  skillsResearched();
  // Reaches the goals of quest 0 (20) and quest 2 (25) and no other.
  gc.MaxEnemyLevel = 25;
  quests.CheckQuestMilestone();
  for (int32_t k = 0; k < QuestController::kOneTimeQuests; ++k)
    EXPECT_EQ(claimable(quests.questClaimButtonOne, k), k == 0 || k == 2) << k;
  // The highest qualifying quest ends up first.
  EXPECT_EQ(quests.questObj[2]->siblingIndex(), 0);
  EXPECT_EQ(quests.questObj[0]->siblingIndex(), 1);
  EXPECT_EQ(firstText(quests.questClaimButtonOne[2])->color, Color::green);
  EXPECT_EQ(firstText(quests.questTextOne[13])->text(), "Defeat level 50 enemy \nReward: Shield Bash Active Skill");
}

TEST_F(Quests, QuestZeroGivesTheSecondNormalHitOnce) {
  SkillController& skills = game.skillController();
  // The hero already owns the first copy, so the claim must fill copy 1 and raise the count from 1
  // to 2.
  skills.skillNormalHit[0]->unlocked = true;
  skills.skillpurchasedCount[0] = 1;
  skillsResearched();
  ui.newAccountMapBool[1] = false;
  gc.MaxEnemyLevel = 20;
  // Hidden beforehand so that the check after it shows whether opening quest 0 lights the dot; it
  // must not.
  setShown(ui.redDotUI, 4, false);
  quests.CheckQuestMilestone();
  ASSERT_TRUE(claimable(quests.questClaimButtonOne, 0));
  EXPECT_FALSE(shown(ui.redDotUI, 4));
  EXPECT_FALSE(shown(quests.firstTimeGuidance, 2));

  quests.ClaimQuest(0);
  EXPECT_TRUE(skills.skillNormalHit[1]->unlocked);
  EXPECT_TRUE(skills.skillNormalHit[1]->created);
  EXPECT_EQ(skills.skillpurchasedCount[0], 2);
  EXPECT_EQ(skills.skillunlocked[0], 1);
  EXPECT_TRUE(quests.questCompletedOne[0]);
  // Claiming moves the row under the completed list instead of only closing its button.
  EXPECT_EQ(quests.questObj[0]->parent(), quests.completedParentOne.get());
  EXPECT_TRUE(shown(ui.redDotUI, 1));
  EXPECT_TRUE(shown(quests.firstTimeGuidance, 0));
  EXPECT_TRUE(ui.newAccountMapBool[1]);
  std::vector<std::string> floats;
  for (const test::ShownText& t : test::floatingTexts(game)) floats.push_back(t.text);
  EXPECT_EQ(floats, std::vector<std::string>{"Claimed!"});

  // The button is closed now.
  quests.ClaimQuest(0);
  EXPECT_EQ(skills.skillpurchasedCount[0], 2);
  const std::vector<std::string> popups = test::popupTexts(game);
  EXPECT_EQ(std::count_if(popups.begin(), popups.end(),
                          [](const std::string& p) { return p.starts_with("\n\nYou have acquired an active skill!"); }),
            1);

  // The next login leaves the claimed quest out and writes the others anew.
  quests.questGoalOne[1] = 0;
  quests.PopulateQuestText();
  EXPECT_FALSE(shown(quests.questObj, 0));
  EXPECT_TRUE(shown(quests.questObj, 1));
  EXPECT_EQ(quests.questGoalOne[1], 100);
}

// An old save whose claims were lost holds the copy already: claiming it
// again must not count a copy more than owned.
TEST_F(Quests, ReclaimingAnOwnedCopyDoesNotRaiseTheCount) {
  SkillController& skills = game.skillController();
  skills.skillFireHit[0]->unlocked = true;
  // The count matches the one copy owned. The claim must still complete the quest, but a count of
  // 2 would stand for a copy the hero does not have.
  skills.skillpurchasedCount[1] = 1;
  skillsResearched();
  gc.MaxEnemyLevel = 100;
  quests.CheckQuestMilestone();
  EXPECT_TRUE(shown(ui.redDotUI, 4));
  EXPECT_TRUE(shown(quests.firstTimeGuidance, 2));
  quests.ClaimQuest(1);
  EXPECT_TRUE(quests.questCompletedOne[1]);
  EXPECT_EQ(skills.skillpurchasedCount[1], 1);
  // One claim puts the dot out, even though quests 0 and 2, opened by the same level, are still
  // unclaimed.
  EXPECT_FALSE(shown(ui.redDotUI, 4));
}

// ---- Progress gates.

TEST_F(Quests, MapGatesWaitForTheFirstAscend) {
  // Above every map threshold, so the missing ascend is the only thing keeping the map gates
  // closed.
  gc.MaxEnemyLevel = 1000;
  gc.ascendCount = 0;
  quests.mapBlockCheck();
  for (int32_t i = 0; i < quests.mapQuestTracker.Length(); ++i) {
    EXPECT_FALSE(quests.mapQuestCompleted[i]) << i;
    EXPECT_TRUE(shown(quests.mapBlockObj, i)) << i;
  }
  // The other four kinds depend on enemy level alone and open without an ascend.
  for (const Array<Ref<Node>>* covers :
       {&quests.skillBlockObj, &quests.petBlockObj, &quests.equipBlockObj, &quests.petskilllock})
    for (int32_t i = 0; i < covers->Length(); ++i) EXPECT_FALSE(shown(*covers, i)) << i;

  gc.ascendCount = 1;
  quests.mapBlockCheck();
  for (int32_t i = 0; i < quests.mapQuestTracker.Length(); ++i) {
    EXPECT_TRUE(quests.mapQuestCompleted[i]) << i;
    EXPECT_FALSE(shown(quests.mapBlockObj, i)) << i;
  }
}

// Over the whole slot that holds the pet's seat, its number included.
TEST_F(Quests, EachPetGateLiesOverItsPetSlot) {
  // These cells sit inside the slots, so the node a cover has to match is the cell's parent, which
  // carries the button.
  const Array<Ref<Node>>& cells = game.petController().petSlotPicked;
  ASSERT_GT(quests.petBlockObj.lengthOrZero(), 0);
  for (int32_t i = 0; i < quests.petBlockObj.Length(); ++i) {
    ASSERT_TRUE(cells.inRange(i) && cells[i] && cells[i]->parent()) << i;
    const Node& slot = *cells[i]->parent();
    ASSERT_TRUE(slot.button()) << i;
    // Same parent and same rectangle: the cover is a sibling laid exactly over the slot, not a
    // child of it.
    EXPECT_EQ(quests.petBlockObj[i]->parent(), slot.parent()) << i;
    EXPECT_EQ(quests.petBlockObj[i]->worldRect(), slot.worldRect()) << i;
  }
}

TEST_F(Quests, GatesOpenAtTheirThresholds) {
  gc.MaxEnemyLevel = 50;
  // Needed for the map row of the table below, whose gates would otherwise stay shut at any level.
  gc.ascendCount = 1;
  quests.mapBlockCheck();
  const QuestGateTable& t = questGates();
  struct Kind {
    std::span<const int32_t> levels;
    const Array<Ref<Node>>& covers;
  };
  // A cover shows only while its threshold is above the level, so a gate at exactly 50 is open.
  for (const Kind& k :
       {Kind{t.map, quests.mapBlockObj}, Kind{t.skill, quests.skillBlockObj}, Kind{t.pet, quests.petBlockObj},
        Kind{t.gear, quests.equipBlockObj}, Kind{t.petSkill, quests.petskilllock}})
    for (size_t i = 0; i < k.levels.size(); ++i)
      EXPECT_EQ(shown(k.covers, static_cast<int32_t>(i)), k.levels[i] > 50) << i;
  // A covered hero slot takes no press: the cover does.
  EXPECT_EQ(quests.skillBlockObj[10]->parent(), ui.skillSlotUIPicked[11]->parent());
  EXPECT_EQ(quests.skillBlockObj[10]->worldRect(), ui.skillSlotUIPicked[11]->worldRect());
}

// Each one-time skill reward finds a free hero slot of its kind while the
// hero still has one, and each kind's thresholds rise.
TEST(QuestGateData, ThresholdsRiseAndEveryRewardFindsASlot) {
  const QuestGateTable& t = questGates();
  for (std::span<const int32_t> levels : {t.map, t.skill, t.pet, t.gear, t.petSkill}) {
    ASSERT_FALSE(levels.empty());
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
    // Sorted and without equal neighbours means strictly rising, so no two gates of one kind open
    // at the same level.
    EXPECT_EQ(std::adjacent_find(levels.begin(), levels.end()), levels.end());
  }
  EXPECT_EQ(t.map.size(), 12u);
  EXPECT_EQ(t.skill.size(), 11u);
  EXPECT_EQ(t.pet.size(), 4u);
  EXPECT_EQ(t.petSkill.size(), 4u);
  // Gear gates cover the holders from the first closed one to the end, so both parts must add up
  // to 30. A gate added without moving the start breaks this.
  EXPECT_EQ(t.firstClosedGearHolder + static_cast<int32_t>(t.gear.size()), 30);
  // Goals of the one-time rewards by kind (the new account's Normal Hit is an
  // active from the start).
  const std::vector<int32_t> actives = {20, 50, 100, 200, 300, 400, 500, 600};
  const std::vector<int32_t> supports = {25, 35, 45, 55, 65, 85, 150, 250, 350, 700};
  const auto openSlots = [&](int32_t level, bool active) {
    // Slot 0 is an active slot and open from the start.
    int32_t open = active ? 1 : 0;  // slot 0
    for (size_t i = 0; i < t.skill.size(); ++i) {
      const int32_t slot = static_cast<int32_t>(i) + 1;
      // Every fourth slot is active: 0, 4 and 8 of the twelve. The other nine take supports.
      if ((slot % 4 == 0) == active && t.skill[i] <= level) ++open;
    }
    return open;
  };
  // By reward n the hero holds n + 1 actives plus Normal Hit, so n + 2 slots must be open, up to
  // the 3 that exist. At level 20 that means two.
  for (size_t n = 0; n < actives.size(); ++n)
    EXPECT_GE(openSlots(actives[n], true), std::min<int32_t>(static_cast<int32_t>(n) + 2, 3)) << actives[n];
  // Supports start from nothing, so reward n needs n + 1 open slots, up to 9. At level 25 one is
  // enough.
  for (size_t n = 0; n < supports.size(); ++n)
    EXPECT_GE(openSlots(supports[n], false), std::min<int32_t>(static_cast<int32_t>(n) + 1, 9)) << supports[n];
}

// ---- Reward roll batches.

TEST_F(Quests, ABatchRollsItsFirstDropAtOnceAndThenEveryFiftiethOfASecond) {
  // Both ends of the icon offset range and its middle, one for each of the three maps.
  const float xs[] = {-0.06f, 0.0f, 0.06f};
  // The three colour draws happen only with the battle text toggle on, so the script has to follow
  // the setting or every later draw would be out of step.
  const bool colours = ui.battletext && ui.battletext->toggle() && ui.battletext->toggle()->isOn();
  for (float x : xs) {
    // The map: tier 1 at kill count 0, its element, a Common rarity and one
    // attribute with its quantity-or-quality draw.
    g.random->expectInt(1, 2, 1).expectInt(0, 7, 0).expectFloat(0, 100, 100);
    g.random->expectInt(0, 12, 0).expectInt(0, 2, 0);
    g.random->expectFloat(-0.06f, 0.06f, x);
    if (colours)
      for (int c = 0; c < 3; ++c) g.random->expectFloat(0, 1, 0.5f);
  }
  gc.offlineInProgress = true;
  game.scheduler().start(&quests, quests.rollmap(3));
  // No frame has been stepped yet: starting the batch rolls the first map at once.
  EXPECT_EQ(iconDraws(), 1);
  std::vector<float> at;
  float clock = 0;
  int32_t seen = 1;
  float endedAt = -1;
  for (int i = 0; i < 40; ++i) {
    game.step(0.01f);
    clock += 0.01f;
    if (iconDraws() > seen) {
      seen = iconDraws();
      at.push_back(clock);
    }
    if (endedAt < 0 && !gc.offlineInProgress) endedAt = clock;
  }
  // Each wait ends on the first frame at or after its time.
  ASSERT_EQ(at.size(), 2u);
  // Drops are 0.05 s apart. With 0.01 s frames a wait may end one frame late, and the next starts
  // from there, so the upper bound grows by 0.06 each time: 0.06, 0.12, 0.18. The extra thousandth
  // absorbs float error.
  EXPECT_GE(at[0], 0.049f);
  EXPECT_LE(at[0], 0.061f);
  EXPECT_GE(at[1], 0.099f);
  EXPECT_LE(at[1], 0.121f);
  // The flag clears one more wait after the third and last drop, not together with it.
  EXPECT_GE(endedAt, 0.149f);
  EXPECT_LE(endedAt, 0.181f);
  g.random->expectDone();

  // None asked: the flag still clears, at once.
  gc.offlineInProgress = true;
  game.scheduler().start(&quests, quests.rollequip(0));
  EXPECT_FALSE(gc.offlineInProgress);
}

TEST_F(Quests, APetBatchLeavesTheOfflineFlag) {
  g.random->thenSeeded(3);
  gc.offlineInProgress = true;
  game.scheduler().start(&quests, quests.rollpet(4));
  // Half a second of frames, enough for all four drops, so the flag is read after the batch has
  // ended. Unlike the map and gear batches, a pet batch must not clear it.
  for (int i = 0; i < 30; ++i) game.step(1.0f / 60);
  EXPECT_EQ(iconDraws(), 4);
  EXPECT_TRUE(gc.offlineInProgress);
}

}  // namespace
}  // namespace fw
