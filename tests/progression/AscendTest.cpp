// The Ascend from the quest panel's proceed button through the next battle,
// the awareness and its text, and the skill and slot reset.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "battle/BattleTestKit.h"
#include "duels/PVPController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/MapController.h"
#include "platform/core/Platform.h"
#include "platform/files/MemoryFileStore.h"
#include "platform/savefile/Nrbf.h"
#include "platform/screen/Screen.h"
#include "platform/services/Analytics.h"
#include "platform/services/Services.h"
#include "progression/AscendController.h"
#include "progression/DailyController.h"
#include "progression/QuestController.h"
#include "records/Rebirth.h"
#include "records/Resources.h"
#include "records/SaveData.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/PlayerSteps.h"
#include "shell/PopUp.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/ScriptedRandom.h"
#include "support/ShellScreen.h"
#include "support/TestGame.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

// The memory data folder, counting the replacements of each file.
struct CountingStore final : FileStore {
  MemoryFileStore inner;
  // Holds only the names written since the last clear, so comparing the whole map also shows that
  // no other file was touched.
  std::map<std::string, int> writes;
  FileValue<Bytes> readAll(std::string_view n) override { return inner.readAll(n); }
  FileValue<std::unique_ptr<ByteSource>> open(std::string_view n) override { return inner.open(n); }
  Presence exists(std::string_view n) override { return inner.exists(n); }
  FileValue<uint64_t> size(std::string_view n) override { return inner.size(n); }
  FileResult remove(std::string_view n) override { return inner.remove(n); }
  FileValue<std::vector<std::string>> list(std::string_view d) override { return inner.list(d); }
  FileValue<std::unique_ptr<AtomicWrite>> beginWrite(std::string_view n) override {
    // Counts under the normalized name, so two spellings of one file share a count. A write counts
    // when it begins, even if it is never completed, and a name that cannot be normalized is
    // passed on uncounted.
    FileValue<std::string> name = normalizeName(n);
    if (name) ++writes[*name];
    return inner.beginWrite(n);
  }
};

// Formats an expected number with the game's own convertValue, so a test of a text checks which
// value is shown and not how the format rounds it.
std::string cv(double v) { return convertValue(v, false); }

// One field after a step, read as a double whatever its type.
struct Check {
  // The value is copied when the row is built, so a table of rows has to be filled after the step
  // it checks.
  template <class T>
  Check(const char* w, T g, double x) : what(w), got(static_cast<double>(g)), want(x) {}
  const char* what;
  double got, want;
};

// A new account in slot 0 on the whole game screen, in its first battle.
// Its hero has no skill slotted and deals no damage, so no battle is
// skipped as too weak: every battle is fought.
class AscendRun : public ::testing::Test {
 protected:
  // The random source is scripted before the game exists, because building the scene and entering
  // the slot may already draw from it. The recorder goes in before the slot is entered, so the
  // first battle's routines are in the log. Half a second of frames then lets that battle begin,
  // and the boxes it opened with are closed.
  AscendRun() {
    Platform p = test::testPlatform();
    auto r = std::make_unique<ScriptedRandom>();
    r->thenSeeded(36);
    p.random = std::move(r);
    auto f = std::make_unique<CountingStore>();
    files = f.get();
    p.files = std::move(f);
    game = std::make_unique<Game>(std::move(p));
    buildGameScene(*game);
    game->scheduler().setRecorder(&routines);
    EXPECT_TRUE(enterSlot(*game, 0));
    game->advance(0.5, 1.0f / 60);
    closeBoxes();
  }
  // `routines` is declared after `game` and is therefore destroyed before it. Unhooking the
  // recorder here keeps the game's teardown from writing to a log that is gone.
  ~AscendRun() override { game->scheduler().setRecorder(nullptr); }

  UIController& ui() { return game->uiController(); }
  GameController& gc() { return game->gameController(); }
  BattleController& battle() { return game->battleController(); }
  Rebirth& run() { return *game->ascendController().rebirth; }
  Resources& res() { return *game->supplyController().resources; }
  // Runs one frame after the tap so that its effects are in place. The assertion returns only from
  // this helper: with a missing node the test is marked failed but carries on.
  void tap(const Ref<Node>& n) {
    ASSERT_TRUE(n);
    game->screen().tap(*n);
    game->step(1.0f / 60);
  }
  // The new battle's turns come so slowly that the seconds a test watches
  // see only its start; the waits already begun keep their lengths.
  void slowTurns() { battle().gameSpeed = 0.01f; }
  // Every open message box closed with its own control.
  void closeBoxes() {
    const Ref<Node>& boxes = ui().mainCanvas;
    // Goes from the last child to the first, so a box that leaves the canvas when closed does not
    // shift the ones still to be visited. Children without a DestroyThis are left alone.
    for (int32_t i = boxes->childCount() - 1; i >= 0; --i)
      if (DestroyThis* close = boxes->child(i)->getBehaviourInChildren<DestroyThis>(true))
        game->screen().tap(close->node());
    game->step(1.0f / 60);
  }
  // The player's way to the button: the quest tab, the ascend tab, proceed.
  void pressProceed() {
    // Each tap also runs a frame, so three frames pass before the caller looks. Opening the ascend
    // tab rewrites the awareness text as well.
    tap(ui().botButtons[4]);
    tap(ui().Panels[4]->findChild("TabAscend"));
    tap(ui().questAscendPanel->findChild("Proceed"));
  }
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const test::ShownText& t : test::floatingTexts(*game)) out.push_back(t.text);
    return out;
  }
  // Decodes the stored bytes into a new record, so the checks see what was saved and not the live
  // objects. Gives null when the file cannot be read.
  Ref<SaveData> file(const std::string& name) {
    FileValue<Bytes> b = files->inner.readAll(name);
    return b ? readRoot<SaveData>(*b).value : nullptr;
  }
  bool hasText(const std::string& s) {
    for (const std::string& t : shown())
      if (t == s) return true;
    return false;
  }

  // Not owned: the store was handed to the game's platform, so this pointer is good only while the
  // game lives.
  CountingStore* files;
  std::unique_ptr<Game> game;
  // `names` lists the routines in the order they started, so a test notes its size and counts from
  // there. `live` tells how many routines of a battle's group still run.
  test::RoutineLog routines;
};

TEST_F(AscendRun, FromLevelFiftyTheRunIsBankedResetSavedAndTheNextBattleStartsOnce) {
  ASSERT_FALSE(battle().battleSequenceEnded);
  ASSERT_EQ(routines.count("HeroAttackSequence"), 1) << "the first battle is fought";
  // Kept to show later that this battle's routines were stopped and that the next battle runs
  // under a group of its own.
  const GroupId oldBattle = battle().battleGroup();

  // Level 49: refused, nothing changes.
  gc().currentEnemyLevel = 49;
  // Clears earlier notes so that hasText can only find one raised by the press that follows.
  test::clearFloatingTexts(*game);
  pressProceed();
  EXPECT_TRUE(hasText("Beat level 50!"));
  EXPECT_EQ(gc().ascendCount, 0);
  EXPECT_EQ(run().awarenesspre, 0);
  EXPECT_FALSE(battle().battleSequenceEnded);

  // The run to bank: W 50 and T 2 from the records, hero level 1, and
  // tallies whose terms are whole numbers.
  gc().currentEnemyLevel = 50;
  gc().currentTowerLevel = 2;
  game->statsController().heroStats->LVL = 1;
  Rebirth& r = run();
  r.questTotal = 31;    // x (32)^0.2 = 2, added
  r.killsTotal = 31;    // 2, added
  r.dungeonKills = 31;  // x 2
  r.timeTotal = 31;     // x 2
  r.exploreTotal = 31;  // x 2
  r.deathTotal = 15;    // / 16^0.25 = 2
  r.raidKills = 0, r.titanKills = 0, r.mapTotal = 0;
  r.awarenesspre = 250;
  // Each carried total starts from a different number, 1 to 12 in this order, so a tally banked
  // into the wrong field shows up in the sums. For example, worldLevelpre starts at 1 and must end
  // at 1 + 50, and exploreTotalpre starts at 12 and must end at 12 + 31.
  float Rebirth::*const pres[] = {&Rebirth::worldLevelpre,   &Rebirth::towerLevelpre, &Rebirth::raidKillspre,
                                  &Rebirth::dungeonKillspre, &Rebirth::titanKillspre, &Rebirth::timeTotalpre,
                                  &Rebirth::heroLevelpre,    &Rebirth::mapTotalpre,   &Rebirth::questTotalpre,
                                  &Rebirth::deathTotalpre,   &Rebirth::killsTotalpre, &Rebirth::exploreTotalpre};
  for (int i = 0; i < 12; ++i) r.*pres[i] = static_cast<float>(i + 1);
  // The world, tower, quest and kill terms are added and the rest multiplies them: (4.384 + 1.071
  // + 2 + 2) x 4.12 = 38.96. The tallies left at 0 (raids, titans, maps) give a factor of 1. With
  // the earlier 250 and the flat 100 that an Ascend adds, the bank ends near 388.96.
  const double awareness = (std::pow(1.03, 50) + std::pow(1.035, 2) + 2 + 2) * 1 * 2 * 1 * 1 * 2 * 1.03 * 2 / 2;

  // The Ascend frees the locked part: 5 + 7 = 12 to spend, and 0 locked.
  res().astatine = 5;
  res().astatinelocked = 7;
  // Pairs each stock with its lifetime total, because the Ascend sets the stock to that total.
  // Stocks start at 1 and totals at 100 + i, so a pair that was mixed up or skipped gives a wrong
  // number; HMarble, the last with i = 13, must end at 113.
  double Resources::*const stocks[][2] = {
      {&Resources::NStone, &Resources::NStonelifetime}, {&Resources::NMarble, &Resources::NMarblelifetime},
      {&Resources::FStone, &Resources::FStonelifetime}, {&Resources::FMarble, &Resources::FMarblelifetime},
      {&Resources::IStone, &Resources::IStonelifetime}, {&Resources::IMarble, &Resources::IMarblelifetime},
      {&Resources::LStone, &Resources::LStonelifetime}, {&Resources::LMarble, &Resources::LMarblelifetime},
      {&Resources::WStone, &Resources::WStonelifetime}, {&Resources::WMarble, &Resources::WMarblelifetime},
      {&Resources::CStone, &Resources::CStonelifetime}, {&Resources::CMarble, &Resources::CMarblelifetime},
      {&Resources::HStone, &Resources::HStonelifetime}, {&Resources::HMarble, &Resources::HMarblelifetime}};
  for (int i = 0; i < 14; ++i) {
    res().*stocks[i][0] = 1;
    res().*stocks[i][1] = 100 + i;
  }
  StatsController& stats = game->statsController();
  // Training has to fall back to 1 in both price and count, while the talent points and their goal
  // below must survive. PDMG is set far from its base to show that the hero's figures are put back
  // too.
  stats.statCost[3] = 5000;
  stats.statCount[3] = 40;
  stats.heroStats->talentPoints = 6;
  stats.heroStats->talentGoals = 60;
  stats.heroStats->PDMG = 900;

  // The Max values are records over all runs and stay; the current ones belong to the run and go
  // to 0.
  gc().MaxEnemyLevel = 80;
  gc().MaxTowerLevel = 9;
  gc().currentEnemyKill = 12;
  gc().currentTowerKill = 3;
  gc().currentPlayerDeath = 4;
  gc().currentPlayedTime = 2.5f;
  // The averages do not go to zero: avgBattleTime returns to 5 and avgDeathLvl to 10, their totals
  // to 0 and their counts to 1.
  gc().avgBattleTime = 7;
  gc().totalBattleTime = 70;
  gc().countBattleTime = 10;
  gc().avgDeathLvl = 30;
  gc().totalDeathLvl = 90;
  gc().countDeath = 3;
  battle().enemyKilledCount = 50;
  battle().towerKilledCount = 2;
  battle().titanLevel[0] = 4;
  battle().setOnceDOT = true;
  // The world record carries its own copies of the run's counters, so the Ascend has to clear them
  // here as well as in the controllers. Its Max values and the best and total boss kills are kept.
  World& w = *game->worldController().world[0];
  w.currentEnemyLevel = 50, w.currentEnemyKill = 12, w.currentTowerLevel = 2, w.currentTowerKill = 3;
  w.enemyKilledCount = 50, w.towerKilledCount = 2, w.currentBossKill = 3;
  w.MaxEnemyLevel = 80, w.MaxEnemyKill = 20, w.MaxTowerLevel = 9, w.maxBossKill = 5, w.totalBossKill = 7;
  DailyController& daily = game->dailyController();
  daily.newDayTrack = true;
  // Noted beforehand because the check is relative: the Ascend adds exactly one to this counter.
  const int32_t dailyEight = daily.dailyTracker[8];

  // Events, file writes, routines and notes are all cleared or marked here, just before the press,
  // so that what follows counts the press alone.
  game->services().recordedAnalytics->clear();
  files->writes.clear();
  const size_t routinesBefore = routines.names.size();
  test::clearFloatingTexts(*game);
  pressProceed();

  // The steps' effects.
  const std::vector<Check> checks = {
      {"awarenesspre", r.awarenesspre, 250 + awareness + 100},
      // Refreshed by the ascend page's text for the new run.
      {"awareness", r.awareness, 4.12},
      {"heroLevel", r.heroLevel, 1},
      {"worldLevelpre", r.worldLevelpre, 1 + 50},
      {"towerLevelpre", r.towerLevelpre, 2 + 2},
      {"dungeonKillspre", r.dungeonKillspre, 4 + 31},
      {"timeTotalpre", r.timeTotalpre, 6 + 31},
      {"heroLevelpre", r.heroLevelpre, 7 + 1},
      {"questTotalpre", r.questTotalpre, 9 + 31},
      {"deathTotalpre", r.deathTotalpre, 10 + 15},
      {"killsTotalpre", r.killsTotalpre, 11 + 31},
      {"exploreTotalpre", r.exploreTotalpre, 12 + 31},
      {"raidKillspre", r.raidKillspre, 3},
      {"astatine", res().astatine, 12},
      {"astatinelocked", res().astatinelocked, 0},
      {"statCost[3]", stats.statCost[3], 1.0},
      {"statCount[3]", stats.statCount[3], 1},
      {"statCost[31]", stats.statCost[31], 1.0},
      {"hero level", stats.heroStats->LVL, 1},
      {"talent points kept", stats.heroStats->talentPoints, 6},
      {"talent goal kept", stats.heroStats->talentGoals, 60},
      {"MaxEnemyLevel kept", gc().MaxEnemyLevel, 80},
      {"MaxTowerLevel kept", gc().MaxTowerLevel, 9},
      {"currentEnemyLevel", gc().currentEnemyLevel, 0},
      {"currentTowerLevel", gc().currentTowerLevel, 0},
      {"currentEnemyKill", gc().currentEnemyKill, 0},
      {"currentTowerKill", gc().currentTowerKill, 0},
      {"currentPlayerDeath", gc().currentPlayerDeath, 0},
      {"currentPlayedTime", gc().currentPlayedTime, 0},
      {"avgBattleTime", gc().avgBattleTime, 5},
      {"totalBattleTime", gc().totalBattleTime, 0},
      {"countBattleTime", gc().countBattleTime, 1},
      {"avgDeathLvl", gc().avgDeathLvl, 10},
      {"totalDeathLvl", gc().totalDeathLvl, 0},
      {"countDeath", gc().countDeath, 1},
      {"enemyKilledCount", battle().enemyKilledCount, 0},
      {"towerKilledCount", battle().towerKilledCount, 0},
      {"titanLevel[0]", battle().titanLevel[0], 0},
      {"world currentEnemyLevel", w.currentEnemyLevel, 0},
      {"world currentEnemyKill", w.currentEnemyKill, 0},
      {"world currentTowerLevel", w.currentTowerLevel, 0},
      {"world currentTowerKill", w.currentTowerKill, 0},
      {"world enemyKilledCount", w.enemyKilledCount, 0},
      {"world towerKilledCount", w.towerKilledCount, 0},
      {"world currentBossKill", w.currentBossKill, 0},
      {"world MaxEnemyLevel kept", w.MaxEnemyLevel, 80},
      {"world MaxEnemyKill kept", w.MaxEnemyKill, 20},
      {"world MaxTowerLevel kept", w.MaxTowerLevel, 9},
      {"world maxBossKill kept", w.maxBossKill, 5},
      {"world totalBossKill kept", w.totalBossKill, 7},
      {"ascendCount", gc().ascendCount, 1},
      {"daily task 8", daily.dailyTracker[8], dailyEight + 1.0},
  };
  // The row for awareness wants 4.12 and not 0: in a fresh run the four added terms are 1 each,
  // and hero level 1 multiplies them by 1.03. The tolerance leaves room for the fields that are
  // kept as floats.
  for (const Check& c : checks) EXPECT_NEAR(c.got, c.want, 1e-4) << c.what;
  EXPECT_EQ(stats.heroStats->PDMG, 2) << "the hero is back at its base";
  // heroLevel is not in this list: the refreshed text copies the new hero's level into it, which
  // is 1. The world and tower levels are copied the same way but are 0 in the new run.
  for (float Rebirth::*tally : {&Rebirth::worldLevel, &Rebirth::towerLevel, &Rebirth::raidKills, &Rebirth::dungeonKills,
                                &Rebirth::titanKills, &Rebirth::timeTotal, &Rebirth::mapTotal, &Rebirth::questTotal,
                                &Rebirth::deathTotal, &Rebirth::killsTotal, &Rebirth::exploreTotal})
    EXPECT_EQ(r.*tally, 0);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(res().*stocks[i][0], 100 + i) << i;
  for (int32_t i = 0; i < stats.statCount.Length(); ++i) EXPECT_EQ(stats.statCount[i], 1) << i;

  // Flags and reveals.
  EXPECT_FALSE(gc().ascending);
  EXPECT_FALSE(battle().setOnceDOT);
  // The Ascend hands out its free resets as flags that stay up until used; the last SlotReset test
  // spends slotResetbool.
  EXPECT_TRUE(game->treeController().treeReset);
  EXPECT_TRUE(game->pvpController().pvpReset);
  EXPECT_TRUE(game->questController().perkReset);
  EXPECT_TRUE(gc().slotResetbool);
  EXPECT_TRUE(ui().titanButtonObj->activeSelf());
  // A reveal is held twice, as a flag and as the node's active state, and the two have to change
  // together.
  for (int32_t k : {32, 33, 34, 135}) {
    EXPECT_TRUE(ui().hideSupplyBool[k]) << k;
    EXPECT_TRUE(ui().hideSupply[k]->activeSelf()) << k;
  }
  EXPECT_TRUE(ui().newAccountMapBool[4]);
  EXPECT_TRUE(ui().newAccountMap[4]->activeSelf());

  // What the player sees: the note, the two boxes, the quest panel's ascend
  // page with the fresh text.
  EXPECT_TRUE(hasText("Ascended! Prepare for a new run!"));
  const std::vector<std::string> boxes = test::popupTexts(*game);
  ASSERT_GE(boxes.size(), 2u);
  // The boxes are read from the end, since others may have been open before. The one about maps
  // comes with the first Ascend only, and "Ascended!" is added after it.
  EXPECT_EQ(boxes[boxes.size() - 2],
            "\n\nYou have chosen to Ascend!\n\nYou can now find and use Maps.\nMaps modify the enemies stats in "
            "exchange for increased drop quantity and drop quality.\nCheck the Research panel for new opportunities "
            "too!\n");
  EXPECT_EQ(boxes.back(), "Ascended!");
  EXPECT_TRUE(ui().questOpened);
  EXPECT_EQ(panelAlpha(ui().questAscendPanel), 1);
  EXPECT_EQ(panelAlpha(ui().AscendInfoPanel), 0);
  const std::string text = game->ascendController().awareText->text()->text();
  // Only the part before the first "World" is compared, which is the two summary lines. The
  // expected bonus is already the new run's: 4.12 from the formula plus the flat 100.
  EXPECT_EQ(text.substr(0, text.find("World")), "\nTotal Awareness gathered: " + cv(r.awarenesspre) +
                                                    "\nExpected Awareness bonus on this Ascend: " + cv(104.12) + "\n");

  // The events in order.
  const std::vector<AnalyticsEvent> events = {{AnalyticsEventKind::GameOver, "", std::nullopt},
                                              {AnalyticsEventKind::LevelComplete, "Ascend End", 0},
                                              {AnalyticsEventKind::GameStart, "", std::nullopt},
                                              {AnalyticsEventKind::LevelStart, "Ascend Start", 1}};
  // The old run is closed before the new one is opened, and the start event carries the new ascend
  // count, 1.
  EXPECT_EQ(game->services().recordedAnalytics->events(), events);

  // The files: each written once, after the reset.
  const std::map<std::string, int> once = {
      {"GameDataInfo.dat", 1}, {"GameDataInfoMain.dat", 1}, {"GameDataInfoOne.dat", 1}};
  EXPECT_EQ(files->writes, once);
  for (const auto& [name, n] : once) {
    if (name == "GameDataInfo.dat") continue;  // the account file holds the shell's records only
    SCOPED_TRACE(name);
    Ref<SaveData> saved = file(name);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->ascendCount, 1);
    EXPECT_EQ(saved->currentEnemyLevel, 0);
    EXPECT_EQ(saved->currentTowerLevel, 0);
    EXPECT_EQ(saved->enemyKilledCount, 0);
    EXPECT_EQ(saved->towerKilledCount, 0);
    EXPECT_EQ(saved->world[0]->currentEnemyLevel, 0);
    EXPECT_EQ(saved->world[0]->MaxEnemyLevel, 80);
    // Much tighter than the 1e-4 above: the total has to stay a double through the bank and the
    // file, as a float near 388.96 can be off by about 1e-5.
    EXPECT_NEAR(saved->rebirth->awarenesspre, 250 + awareness + 100, 1e-9);
    EXPECT_EQ(saved->rebirth->killsTotal, 0);
    EXPECT_EQ(saved->resources->astatine, 12);
    EXPECT_EQ(saved->resources->HMarble, 113);
    EXPECT_EQ(saved->statCount[3], 1);
    EXPECT_TRUE(saved->treeReset);
  }
  Ref<SaveData> account = file("GameDataInfo.dat");
  ASSERT_TRUE(account);
  EXPECT_EQ(account->ascendCount, 1);
  EXPECT_EQ(account->currentEnemyLevel, 0);

  // The battle: the old one's routines are gone, the next one started once,
  // with one attack routine per actor.
  const auto since = [&](const std::string& name) {
    // Counts the starts logged since the press, which leaves out the first battle's own routines.
    int n = 0;
    for (size_t i = routinesBefore; i < routines.names.size(); ++i) n += routines.names[i] == name;
    return n;
  };
  EXPECT_EQ(routines.live[oldBattle], 0);
  slowTurns();
  // Three seconds give the old battle's end time to lead into the next battle, and the slowed
  // turns keep that new battle from finishing meanwhile.
  game->advance(3.0, 1.0f / 60);
  ASSERT_FALSE(battle().battleSequenceEnded);
  EXPECT_FALSE(battle().nextBattle) << "the ended battle's end acted in the new battle";
  EXPECT_EQ(since("StartBattle"), 1);
  // This one end belongs to the old battle, since the new one is still being fought.
  EXPECT_EQ(since("EndBattle"), 1);
  EXPECT_EQ(since("HeroAttackSequence"), 1);
  EXPECT_EQ(since("EnemyAttackSequence"), 1);
  EXPECT_EQ(since("timeLeft"), 1);
  EXPECT_NE(battle().battleGroup(), oldBattle);

  // A second press: the run is at level 0.
  closeBoxes();
  test::clearFloatingTexts(*game);
  pressProceed();
  EXPECT_TRUE(hasText("Beat level 50!"));
  EXPECT_EQ(gc().ascendCount, 1);
  // The counts are still 1, so a refused press saves nothing.
  EXPECT_EQ(files->writes, once);

  // The advert panel's reset options know of the Ascend.
  for (int32_t option : {1, 3}) {
    ui().adConfirmOption(option);
    // rfind with position 0 can match only at the very start, so this tests the beginning of the
    // text and leaves the reward line open.
    EXPECT_EQ(ui().adText->text()->text().rfind("\n\n\nYou have Ascended!\n", 0), 0u) << option;
  }
}

// Two ends meet here: the battle's own, which is already waiting, and the one the Ascend brings
// about. Just one of them may lead to a new battle.
TEST_F(AscendRun, AnEndUnderWayWhenTheAscendComesStartsNoSecondBattle) {
  gc().currentEnemyLevel = 50;
  battle().endAtOnce();  // the battle is decided; its end waits
  ASSERT_TRUE(battle().battleSequenceEnded);
  const size_t before = routines.names.size();
  pressProceed();
  slowTurns();
  // Waits already begun keep their length despite the slowed turns, so a leftover end would have
  // time to act and show up as a second StartBattle or as nextBattle.
  game->advance(4.0, 1.0f / 60);
  int starts = 0;
  for (size_t i = before; i < routines.names.size(); ++i) starts += routines.names[i] == "StartBattle";
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(battle().battleSequenceEnded);
  EXPECT_FALSE(battle().nextBattle);
}

TEST_F(AscendRun, ALaterAscendRollsNoMapsAndKeepsEveryFreeReset) {
  gc().ascendCount = 1;
  // Marks the maps as already revealed, as the first Ascend leaves them, so this one must not
  // bring the maps box again.
  ui().newAccountMapBool[4] = true;
  gc().currentEnemyLevel = 50;
  // The automation bought for quests: its research stays as it was.
  ui().hideSupplyBool[35] = true;
  ui().hideSupply[32]->setActive(false);
  // Counted before the press, so the check below can tell that exactly one box was added whatever
  // was open already.
  const size_t boxes = test::popupTexts(*game).size();
  pressProceed();
  EXPECT_EQ(gc().ascendCount, 2);
  // With flag 35 up, entry 32 stays closed in both flag and node, while 33 still opens. In the
  // first Ascend test, where 35 was not set, both opened.
  EXPECT_FALSE(ui().hideSupplyBool[32]);
  EXPECT_FALSE(ui().hideSupply[32]->activeSelf());
  EXPECT_TRUE(ui().hideSupplyBool[33]);
  const std::vector<std::string> after = test::popupTexts(*game);
  ASSERT_EQ(after.size(), boxes + 1) << "only the Ascended! box";
  EXPECT_EQ(after.back(), "Ascended!");
  EXPECT_EQ(game->services().recordedAnalytics->events().back(),
            (AnalyticsEvent{AnalyticsEventKind::LevelStart, "Ascend Start", 2}));
}

TEST_F(AscendRun, AnOldSavesShorterTrainingCountsAreResetAsFarAsTheyReach) {
  StatsController& stats = game->statsController();
  // Four counts against a longer list of prices: the reset has to stop at the end of the counts
  // and still reach every price. Price 20 lies beyond the last count, so a loop cut to the shorter
  // array would leave it at 900.
  stats.statCount = Array<int32_t>::Of({7, 7, 7, 7});
  stats.statCost[20] = 900;
  gc().currentEnemyLevel = 50;
  pressProceed();
  EXPECT_EQ(gc().ascendCount, 1);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(stats.statCount[i], 1) << i;
  for (int32_t i = 0; i < stats.statCost.Length(); ++i) EXPECT_EQ(stats.statCost[i], 1.0) << i;
}

// The line beside the proceed button says what a press does now: the run's
// level decides, as it does for the button, and an Ascend begins a run
// below it. It is rewritten with the awareness text: when the page opens
// and at each battle's end.
TEST_F(AscendRun, TheAscendLineFollowsTheRunsLevel) {
  reveal(ui().newAccountMap, ui().newAccountMapBool, 15);
  const Ref<Node> line = ui().questAscendPanel->findChild("AscendGuide");
  ASSERT_TRUE(line);
  const std::string ready = "You have defeated level 50: Ascend for permanent bonuses";
  struct Case {
    int32_t level;
    std::string line;
  };
  // Level 50 comes again at the end, so the line has to change back as well, and the loop leaves
  // the run at a level from which the press below succeeds.
  const Case cases[] = {
      {50, ready},
      // Fallen back half-way after a death, before any Ascend.
      {25, "Reach level 50 in this run to Ascend"},
      {49, "Reach level 50 in this run to Ascend"},
      {50, ready},
  };
  tap(ui().botButtons[4]);
  for (const Case& c : cases) {
    gc().currentEnemyLevel = c.level;
    // The tab is tapped after the level is set, because opening the page is what rewrites the
    // line.
    tap(ui().Panels[4]->findChild("TabAscend"));
    EXPECT_EQ(line->text()->text(), c.line) << c.level;
  }
  tap(ui().questAscendPanel->findChild("Proceed"));
  ASSERT_EQ(gc().ascendCount, 1);
  closeBoxes();
  // The level is below 50 again, as in the middle cases, but the ascend count is now 1, which
  // selects a different wording.
  EXPECT_EQ(line->text()->text(), "A new run: reach level 50 again to Ascend");
  // The new run reaches level 50 with the page open.
  gc().currentEnemyLevel = 50;
  battle().endAtOnce();
  game->advance(2.0, 1.0f / 60);
  // The battle's end may move the level itself, so this makes sure the run did not fall below 50
  // before the line is judged.
  ASSERT_GE(gc().currentEnemyLevel, 50);
  EXPECT_EQ(line->text()->text(), ready);
}

TEST_F(AscendRun, TheTwoTabsShowTheirPageAndTheFreshText) {
  QuestController& quests = game->questController();
  // Nine fresh nodes, active until something hides them, make the tab's effect on the guidance
  // visible: opening the info page hides 5 and 6 and leaves 4 showing.
  quests.firstTimeGuidance = Array<Ref<Node>>::New(9);
  for (Ref<Node>& n : quests.firstTimeGuidance) n = Node::create("guide");
  gc().currentEnemyLevel = 30;
  tap(ui().botButtons[4]);
  tap(ui().Panels[4]->findChild("TabAscendInfo"));
  EXPECT_EQ(panelAlpha(ui().AscendInfoPanel), 1);
  for (const Ref<Node>* p :
       {&ui().questAscendPanel, &ui().questOnePanel, &ui().questPerPanel, &ui().questUnlPanel, &ui().questPerkPanel})
    EXPECT_EQ(panelAlpha(*p), 0);
  EXPECT_FALSE(quests.firstTimeGuidance[5]->activeSelf());
  EXPECT_FALSE(quests.firstTimeGuidance[6]->activeSelf());
  EXPECT_TRUE(quests.firstTimeGuidance[4]->activeSelf());
  // Held by reference, so the last check reads the text as the second tap rewrote it. A copy would
  // still say 30.
  const std::string& text = game->ascendController().awareText->text()->text();
  EXPECT_NE(text.find("\nWorld Level (30): +" + cv(std::pow(1.03, 30)) + "\n"), std::string::npos) << text;

  // The level changes between the taps, so each tab has to rewrite the text itself and cannot pass
  // on what the other one left.
  gc().currentEnemyLevel = 31;
  tap(ui().Panels[4]->findChild("TabAscend"));
  EXPECT_EQ(panelAlpha(ui().questAscendPanel), 1);
  EXPECT_EQ(panelAlpha(ui().AscendInfoPanel), 0);
  EXPECT_NE(text.find("\nWorld Level (31): +"), std::string::npos) << text;
}

// ---------------------------------------------------------------------------
// Awareness

class Awareness : public ::testing::Test {
 protected:
  Awareness() { g.random->thenSeeded(1); }
  // Has to stay the first member: the two references below are bound into its game during
  // construction.
  test::TestGame g;
  AscendController& ascend = g.game->ascendController();
  Rebirth& r = *ascend.rebirth;
  // Sets the three inputs that live outside Rebirth. calculateAwareness copies them into the
  // record's worldLevel, towerLevel and heroLevel.
  void levels(int32_t world, double tower, int32_t hero) {
    g.game->gameController().currentEnemyLevel = world;
    g.game->gameController().currentTowerLevel = tower;
    g.game->statsController().heroStats->LVL = hero;
  }
};

TEST_F(Awareness, TheFormulaAndItsGuard) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    int32_t world;
    double tower;
    float quests, deaths, minutes;
    double want;
  };
  // A fresh record gives (1 + 1 + 1 + 1) x 1.03 = 4.12, and world 50 gives (4.3839 + 3) x 1.03 =
  // 7.6054. With 31 quests and 15 deaths it is (4.3839 + 1 + 2 + 1) x 1.03 / 2 = 4.3177. The
  // remaining cases end in infinity or not-a-number, and the guard turns either into 0; -3 deaths,
  // for instance, ask for the fourth root of -2.
  const Case cases[] = {
      {"fresh record", 0, 0, 0, 0, 0, 4.12},
      {"world 50", 50, 0, 0, 0, 0, 7.6054},
      {"deaths divide the whole", 50, 0, 31, 15, 0, 4.3177},
      {"1.03^W overflows", 30000, 0, 0, 0, 0, 0},
      {"1.035^T overflows", 0, 25000, 0, 0, 0, 0},
      {"a tally not a number", 0, 0, 0, 0, nan, 0},
      {"a negative base", 0, 0, 0, -3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    levels(c.world, c.tower, 1);
    // All three tallies are written for every case, so nothing carries over from the one before,
    // such as the not-a-number minutes.
    r.questTotal = c.quests;
    r.deathTotal = c.deaths;
    r.timeTotal = c.minutes;
    ascend.calculateAwareness();
    EXPECT_NEAR(r.awareness, c.want, 5e-5);
    // The levels are copied into the record even when the guard has set the result to 0.
    EXPECT_EQ(r.worldLevel, static_cast<float>(c.world));
    EXPECT_EQ(r.towerLevel, static_cast<float>(c.tower));
    EXPECT_EQ(r.heroLevel, 1);
  }
}

TEST_F(Awareness, TheTextLineByLineOnlyWhileTheQuestPanelIsOpen) {
  // The text node is made by hand because this fixture does not build the game screen.
  ascend.awareText = Node::create("Awareness");
  ascend.awareText->addText();
  ascend.awareText->text()->setText("old");
  levels(50, 0, 1);
  r.questTotal = 31;
  r.killsTotal = 31;
  r.deathTotal = 15;
  r.timeTotal = 12.5f;
  // Large enough to need the short form: 1234.5 is shown as 1.2a, while the smaller numbers keep
  // one decimal.
  r.awarenesspre = 1234.5;

  // With the panel closed the update must leave the text alone, so the marker "old" is still
  // there.
  g.game->uiController().questOpened = false;
  ascend.updateAwarenessText();
  EXPECT_EQ(ascend.awareText->text()->text(), "old");

  g.game->uiController().questOpened = true;
  ascend.updateAwarenessText();
  // (1.03^50 + 1 + 2 + 2) x 13.5^0.2 x 1.03 / 2 = 8.133, plus 100.
  EXPECT_EQ(ascend.awareText->text()->text(),
            "\nTotal Awareness gathered: 1.2a\n"
            "Expected Awareness bonus on this Ascend: 108.1\n"
            "World Level (50): +4.4\n"
            "Tower Level (0): +1.0\n"
            "Quest Completions (31) +: 2.0\n"
            "Maps Completions (0): x1.0\n"
            "Total Monster Kills (31) +: 2.0\n"
            "Total Raid Kills (0): x1.0\n"
            "Total Dungeon Kills (0): x1.0\n"
            "Total Titan Kills (0): x1.0\n"
            "Total Time Minutes (12.5): x1.7\n"
            "Total Pet Explores (0): x1.0\n"
            "Hero Level (1): x1.0\n"
            "Total Deaths (15): /2.0\n");
}

// ---------------------------------------------------------------------------
// The skill and slot reset

class SlotReset : public ::testing::Test {
 protected:
  // A slot is entered so that the skill list holds cards; the first test takes one of them from
  // the panel.
  SlotReset() {
    g.random->thenSeeded(3);
    EXPECT_TRUE(enterSlot(*g.game, 0));
  }
  test::TestGame g{false, true};
  Game& game = *g.game;
  SkillController& skills = game.skillController();
};

TEST_F(SlotReset, LevelsPricesOrbsAndTheListedCards) {
  Resources& res = *game.supplyController().resources;
  MapController& maps = game.mapController();
  EquipController& equip = game.equipController();
  for (int32_t i = 0; i < 12; ++i) maps.mapslotlevel[i] = 3, maps.mapslotcost[i] = 40;
  for (int32_t i = 0; i < equip.equipslotlevel.Length(); ++i) equip.equipslotlevel[i] = 2, equip.equipslotcost[i] = 9;
  for (int32_t i = 0; i < skills.skillslotlevel.Length(); ++i)
    skills.skillslotlevel[i] = 5, skills.skillslotcost[i] = 7;
  const Ref<Skill> hit = skills.skillNormalHit[0];
  // Both values are moved off their base so that the reset to level 1 and 10 experience can be
  // seen. The purchase count and price set next must come through unchanged.
  hit->level = 6;
  hit->experienceToLevel = 500;
  skills.skillpurchasedCount[0] = 2;
  skills.skillcost[0] = 80;
  // A card in the list and a card in a slot, both showing a stale level.
  ASSERT_GT(skills.sPickPanel->childCount(), 0);
  // This card's text is written by hand to disagree with the skill. The reset has to rewrite it to
  // "1", while the card put into a slot below keeps its "6".
  Ref<Node> listed = skills.sPickPanel->child(0);
  firstText(listed)->setText("6");
  Ref<Node> slotted = Node::create("slotted");
  slotted->addText().setText("6");
  game.uiController().skillSlotUIPicked[4]->append(slotted);

  struct Orbs {
    double held, lifetime, want;
  };
  // The orbs held become the lifetime total, whether that is less (50 to 20) or more (3 to 20),
  // and a negative total gives 0. The lifetime total itself does not change. Each round runs the
  // whole reset again, so the checks after the loop also show that repeating it does no further
  // harm to purchases or prices.
  for (const Orbs& o : {Orbs{50, 20, 20}, Orbs{3, 20, 20}, Orbs{50, -5, 0}}) {
    res.orb = o.held;
    res.orblifetime = o.lifetime;
    game.gameController().slotReset();
    EXPECT_EQ(res.orb, o.want) << o.held << " " << o.lifetime;
    EXPECT_EQ(res.orblifetime, o.lifetime);
  }
  EXPECT_FALSE(game.gameController().ascending);
  for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(maps.mapslotlevel[i] + maps.mapslotcost[i], 0) << i;
  for (int32_t i = 0; i < equip.equipslotlevel.Length(); ++i)
    EXPECT_EQ(equip.equipslotlevel[i] + equip.equipslotcost[i], 0) << i;
  for (int32_t i = 0; i < skills.skillslotlevel.Length(); ++i)
    EXPECT_EQ(skills.skillslotlevel[i] + skills.skillslotcost[i], 0) << i;
  EXPECT_EQ(hit->level, 1);
  EXPECT_EQ(hit->experienceToLevel, 10);
  EXPECT_EQ(skills.skillpurchasedCount[0], 2) << "purchases stay";
  EXPECT_EQ(skills.skillcost[0], 80);
  EXPECT_EQ(firstText(listed)->text(), "1");
  EXPECT_EQ(slotted->text()->text(), "6") << "a card in a slot is not rewritten";
}

TEST_F(SlotReset, TheFreeResetIsUsedOnceThenAnAdvertIsAsked) {
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
  gc.slotResetbool = true;
  skills.skillNormalHit[0]->level = 4;
  // Choosing an option only prepares the panel and its text; the reset happens in
  // adConfirmedOption.
  ui.adConfirmOption(3);
  EXPECT_EQ(ui.adText->text()->text(),
            "\n\n\nYou have Ascended!\nReward: Reset all skills and slots (map and gear included)\n");
  ui.adConfirmedOption();
  // The reset has run without an advert being played, and using it takes the flag down, so the
  // same option now has to ask for an Ascend or an advert.
  EXPECT_FALSE(gc.slotResetbool);
  EXPECT_EQ(skills.skillNormalHit[0]->level, 1);
  ui.adConfirmOption(3);
  EXPECT_EQ(ui.adText->text()->text(),
            "\n\nYou have not Ascended since the last skill & slot reset.\nAction: Ascend OR Play (1) Ad (15-30 "
            "seconds)\nReward: Reset all skills and slots (map and gear included)\n");
}

}  // namespace
}  // namespace fw
