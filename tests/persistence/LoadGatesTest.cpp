// The loaders' version gates at their boundaries, in a local and a cloud
// load, their repairs, and a record that fails part way.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "persistence/GoogleController.h"
#include "persistence/RecordKit.h"
#include "persistence/SaveLoadController.h"
#include "progression/AscendController.h"
#include "progression/DailyController.h"
#include "progression/QuestController.h"
#include "shell/GameController.h"
#include "shell/WorldController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Equal to the highest gate in kRows, the one for perks, so a version stamped with it passes each
// row's check. The filler test expects fillRecord to write the same number, so the two have to
// move together.
constexpr float kNow = 0.446f;
// A NaN version makes each `>=` and `<=` comparison false. It therefore counts as below a gate,
// yet it also escapes the raise that low slot versions get.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A record of a new game's state whose arrays are its own, not the game's.
Ref<SaveData> foreignRecord() {
  // Filling from a second, short-lived game is what makes the identity checks meaningful: after a
  // load, a live array can be the record's own array only if the loader put it there. The record
  // outlives that game, which is destroyed on return.
  test::TestGame other(false, true);
  return test::fillRecord(*other.game);
}

using Loader = void (SaveLoadController::*)(SaveData&);
// Names the version that a group's gate is held against. Mode means the record's version in a
// cloud load and the controller's in a local one. Controller and Record use that one source in
// both modes. ModeLocalOnly is never restored from the cloud. ModeDoubleInCloud is Mode with the
// cloud comparison made in double precision.
enum class Compares { Mode, Controller, Record, ModeLocalOnly, ModeDoubleInCloud };

// One gated group: the loader that restores it, the lowest version that brings it back, and a
// probe for whether it did. The gates are written out here by hand, so changing one in a loader
// without changing its row makes the boundary cases fail.
struct GateRow {
  const char* group;
  Loader loader;
  float gate;
  Compares compares;
  // Whether the live game took the record's group.
  std::function<bool(Game&, const SaveData&)> restored;
};

// Tells whether live and saved are one object, not merely equal. Two new games hold equal
// contents, so comparing elements would report a restore that never happened.
template <class H>
bool same(const H& live, const H& saved) {
  // The choice is made at compile time: types that offer sameAs use it, and the rest, such as the
  // Ref members, fall back to `==`. The `if constexpr` keeps the unused branch from being compiled
  // for a type that lacks the operation.
  if constexpr (requires { live.sameAs(saved); }) return live.sameAs(saved);
  else return live == saved;
}

// Takes the field and the record member separately because their names can differ, as with
// smeltrarity and smeltraritymap in the map smelting row. The lambda captures nothing, so it can
// sit in a static table.
#define FW_SHARED(controller, field, member) \
  [](Game& g, const SaveData& d) { return same(g.controller().field, d.member); }

// clang-format off
const GateRow kRows[] = {
    {"daily tasks", &SaveLoadController::loadGameController, 0.41f, Compares::Mode,
     FW_SHARED(dailyController, dailyTracker, dailyTracker)},
    {"pets", &SaveLoadController::loadGameController, 0.4431f, Compares::Mode,
     FW_SHARED(petController, petScript, petScript)},
    {"global bonuses", &SaveLoadController::loadGameController, 0.4441f, Compares::Mode,
     FW_SHARED(gameController, gVar, gVar)},
    {"ascension", &SaveLoadController::loadGameController, 0.44412f, Compares::Mode,
     FW_SHARED(ascendController, rebirth, rebirth)},
    {"duel tallies", &SaveLoadController::loadGameController, 0.4454f, Compares::Mode,
     FW_SHARED(statsController, pvpStatsSave, pvpStatsSave)},
    {"worlds", &SaveLoadController::loadGameController, 0.4457f, Compares::Mode,
     FW_SHARED(worldController, world, world)},
    {"top world", &SaveLoadController::loadGameController, 0.4457f, Compares::ModeLocalOnly,
     [](Game& g, const SaveData& d) { return g.worldController().maxWorld == d.maxWorld; }},
    {"raid levels", &SaveLoadController::loadBattleController, 0.4434f, Compares::Mode,
     FW_SHARED(battleController, raidLevel, raidLevel)},
    {"dungeon unlocks", &SaveLoadController::loadBattleController, 0.443522f, Compares::Mode,
     FW_SHARED(battleController, dungeonLevelUnlocked, dungeonLevelUnlocked)},
    {"titan levels", &SaveLoadController::loadBattleController, 0.444f, Compares::Mode,
     FW_SHARED(battleController, titanLevel, titanLevel)},
    {"dungeon tops", &SaveLoadController::loadBattleController, 0.444f, Compares::ModeLocalOnly,
     FW_SHARED(battleController, dungeonLevelMax, dungeonLevelMax)},
    {"auto-train toggles", &SaveLoadController::loadInvController, 0.4f, Compares::Mode,
     FW_SHARED(inventoryController, autoToggle, autoToggle)},
    {"gear bags", &SaveLoadController::loadInvController, 0.44416f, Compares::Mode,
     FW_SHARED(inventoryController, jewelInv, jewelInv)},
    {"map slot levels", &SaveLoadController::loadMapController, 0.29f, Compares::Controller,
     FW_SHARED(mapController, mapslotlevel, mapslotlevel)},
    {"map smelting", &SaveLoadController::loadMapController, 0.4f, Compares::Mode,
     FW_SHARED(mapController, smeltrarity, smeltraritymap)},
    {"late skill kinds", &SaveLoadController::loadSkillController, 0.37f, Compares::ModeDoubleInCloud,
     FW_SHARED(skillController, skillThorns, skillThorns)},
    {"support pool", &SaveLoadController::loadSkillController, 0.383f, Compares::Mode,
     FW_SHARED(skillController, skillPoolSprt, skillPoolSprt)},
    {"skill slot levels", &SaveLoadController::loadSkillController, 0.43f, Compares::Mode,
     FW_SHARED(skillController, skillslotlevel, skillslotlevel)},
    {"one-time quests done", &SaveLoadController::loadQuestController, 0.44415f, Compares::Mode,
     FW_SHARED(questController, questCompletedOne, questCompletedOne)},
    {"perks", &SaveLoadController::loadQuestController, 0.446f, Compares::Mode,
     FW_SHARED(questController, perk, perk)},
    {"jewels worn", &SaveLoadController::loadEquipController, 0.37f, Compares::Mode,
     FW_SHARED(equipController, equipActiveJewel, equipActiveJewel)},
    {"gear smelting", &SaveLoadController::loadEquipController, 0.4f, Compares::Mode,
     FW_SHARED(equipController, smeltrarity, smeltrarity)},
    {"gear slot levels", &SaveLoadController::loadEquipController, 0.43f, Compares::Record,
     FW_SHARED(equipController, equipslotlevel, equipslotlevel)},
    {"rings", &SaveLoadController::loadEquipController, 0.444f, Compares::Mode,
     FW_SHARED(equipController, equipRing, equipRing)},
    {"gear worn", &SaveLoadController::loadEquipController, 0.44416f, Compares::Mode,
     FW_SHARED(equipController, equipActive, equipActive)},
    {"talent nodes", &SaveLoadController::loadPassiceController, 0.38f, Compares::Mode,
     FW_SHARED(treeController, activePassives, activePassives)},
    {"exploring", &SaveLoadController::loadPassiceController, 0.4432f, Compares::Mode,
     FW_SHARED(petController, exploringTimes, exploringTimes)},
    {"raid timers", &SaveLoadController::loadPassiceController, 0.44413f, Compares::Controller,
     FW_SHARED(petController, raidTimes, raidTimes)},
};
// clang-format on
#undef FW_SHARED

// What the first loader makes of a slot version.
float raised(float slot) { return slot <= 0.44f ? 0.443521f : slot; }

// Runs each row's loader alone, in both modes, and predicts the outcome from the Compares rule
// instead of a stored list of results. A group that comes back too early fails just like one that
// stays away.
TEST(LoadGates, EachGroupComesBackFromItsGateOnInTheVersionOfItsMode) {
  for (const GateRow& row : kRows) {
    for (bool cloud : {false, true}) {
      // The second version is the largest float below the gate, so an off-by-one-step comparison
      // such as `>` for `>=` shows up. NaN stands for a damaged version number.
      for (float version : {row.gate, std::nextafter(row.gate, 0.0f), kNaN}) {
        // std::to_string prints six decimals, so the gate and its lower neighbour can carry the
        // same label: both versions of the daily tasks row read 0.410000.
        SCOPED_TRACE(std::string(row.group) + (cloud ? " cloud " : " local ") + std::to_string(version));
        // A fresh game for each combination, since a group shared by an earlier load would still
        // look restored.
        test::TestGame g(false, true);
        Game& game = *g.game;
        GameController& gc = game.gameController();
        gc.selectedCharacter = 0;
        game.googleController().cloudloading = cloud;
        Ref<SaveData> d = foreignRecord();
        // The top world is a plain number, compared by value. A value unlike a new game's keeps
        // equal defaults from passing as a restore.
        d->maxWorld = 9;
        // The version under test is the mode's; the other one is current.
        const float slot = cloud ? kNow : version;
        // The version not under test is set to kNow, so a loader that reads the wrong source
        // passes its gate and is caught by the cases below it. In a local load this field is the
        // decoy; in a cloud load the slot version is.
        d->gameVersionStored = cloud ? version : kNow;
        d->gameVersionStoredCone = slot;
        float controller = slot;
        // loadGameController sets the controller's version from the slot and raises low ones, so
        // the expectation must use the raised value. One step below 0.41 becomes 0.443521 locally,
        // and the daily tasks still come back. The other loaders read what is already on the
        // controller, which is why it is set by hand for them.
        if (row.loader == &SaveLoadController::loadGameController) controller = raised(slot);
        else gc.gameVersionStored = slot;
        std::invoke(row.loader, game.saveLoadController(), *d);
        bool expected = false;
        // Some rows expect the same answer for all three versions. The map slot levels in a cloud
        // load are held against the controller, which has kNow there, so even a NaN in the record
        // does not stop them; the gear slot levels behave that way in a local load.
        switch (row.compares) {
          case Compares::Mode: expected = (cloud ? d->gameVersionStored : controller) >= row.gate; break;
          case Compares::ModeDoubleInCloud:
            // Widened to double, 0.37f is about 0.3700000048, slightly above 0.37, so the gate
            // value still passes and its lower neighbour does not.
            expected = cloud ? static_cast<double>(d->gameVersionStored) >= 0.37 : controller >= row.gate;
            break;
          case Compares::Controller: expected = controller >= row.gate; break;
          case Compares::Record: expected = d->gameVersionStored >= row.gate; break;
          case Compares::ModeLocalOnly: expected = !cloud && controller >= row.gate; break;
        }
        EXPECT_EQ(row.restored(game, *d), expected);
      }
    }
  }
}

// A new game in character slot 0 and a separate record with chosen versions. The controller's own
// version is not touched here: a test that runs a later loader alone and depends on a gate sets it
// itself.
struct Loaded {
  Loaded(float slotVersion, float recordVersion, bool cloud = false) : g(false, true), d(foreignRecord()) {
    g.game->gameController().selectedCharacter = 0;
    g.game->googleController().cloudloading = cloud;
    d->gameVersionStoredCone = slotVersion;
    d->gameVersionStored = recordVersion;
  }
  // Runs the whole sequence of loaders, where an early one sets the controller's version for the
  // later ones. The tests of a single loader bypass this.
  void loadAll() { test::loadRecord(*g.game, *d); }
  Game& game() { return *g.game; }
  test::TestGame g;
  Ref<SaveData> d;
};

TEST(LoadGates, ASlotVersionUpTo044IsRaisedJustBelowTheDungeonGate) {
  const struct {
    float slot, controller;
  } cases[] = {{0, 0.443521f}, {0.44f, 0.443521f}, {0.4401f, 0.4401f}, {0.446f, 0.446f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    Loaded l(c.slot, kNow);
    l.game().saveLoadController().loadGameController(*l.d);
    EXPECT_EQ(l.game().gameController().gameVersionStored, c.controller);
  }
  // NaN fails the `<=` test and is stored unchanged. It has its own check because NaN never equals
  // itself, so the comparison in the loop could not confirm it.
  Loaded l(kNaN, kNow);
  l.game().saveLoadController().loadGameController(*l.d);
  EXPECT_TRUE(std::isnan(l.game().gameController().gameVersionStored));
}

TEST(LoadGates, TheHeroAndTheCurrenciesAreRepairedAfterTheCopy) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Base health has a floor of 30: 12 is lifted to it, 30.5 is kept, and NaN and both infinities
  // fall back to it. Positive infinity matters here, because a plain lower bound would let it
  // through.
  const struct { double saved, bHP; } hp[] = {{12, 30}, {30, 30}, {30.5, 30.5}, {nan, 30}, {inf, 30}, {-inf, 30}};
  for (const auto& c : hp) {
    SCOPED_TRACE(c.saved);
    Loaded l(kNow, kNow);
    l.d->heroStats->bHP = c.saved;
    l.d->heroStats->bMP = 15;
    // Base experience has its own floor, so 4.9 becomes 5. The stats set below it have no such
    // minimum: a negative or infinite one becomes 0, while 0 and 2.5 pass unchanged.
    l.d->heroStats->bEXP = 4.9;
    l.d->heroStats->PDMG = -3;
    l.d->heroStats->PArmor = inf;
    l.d->heroStats->cEXP = 0;
    l.d->heroStats->HArmor = 2.5;
    l.game().saveLoadController().loadStatsController(*l.d);
    const UnitStats& h = *l.game().statsController().heroStats;
    EXPECT_EQ(h.bHP, c.bHP);
    EXPECT_EQ(h.bMP, 15);
    EXPECT_EQ(h.bEXP, 5);
    EXPECT_EQ(h.PDMG, 0);
    EXPECT_EQ(h.PArmor, 0);
    EXPECT_EQ(h.cEXP, 0);
    EXPECT_EQ(h.HArmor, 2.5);
  }
  Loaded l(kNow, kNow);
  // Refers to the record's own object, and the checks after the load read it again, so they show
  // that the repair is made in place on the record's resources.
  Resources& r = *l.d->resources;
  r.gold = nan;
  r.knowledge = -1;
  r.orb = 0;
  r.coin = 7;
  // The health pool is left out of this loader's repair: -4 survives although a negative knowledge
  // becomes 0.
  r.hpPool = -4;
  l.game().saveLoadController().loadSupplyController(*l.d);
  EXPECT_EQ(r.gold, 0);
  EXPECT_EQ(r.knowledge, 0);
  EXPECT_EQ(r.orb, 0);
  EXPECT_EQ(r.coin, 7);
  EXPECT_EQ(r.hpPool, -4);
}

TEST(LoadGates, OldQuestAndShopLayoutsAreReplacedAndNegativeCountsCleared) {
  {
    Loaded l(kNow, kNow);
    // The loader clears -2 to 0 and leaves 0 and 5 alone, without changing the length.
    l.d->questTrackerPer = Array<int32_t>::Of({-2, 0, 5});
    l.game().saveLoadController().loadQuestController(*l.d);
    const Array<int32_t>& t = l.game().questController().questTrackerPer;
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], 0);
    EXPECT_EQ(t[2], 5);
  }
  // One version on the gate for finished one-time quests and one below it. The 14-entry goal table
  // is replaced by one of 50 in both cases. The finished flags come from the record only at
  // 0.44415; below it the game has a 50-entry list of its own.
  for (float version : {0.44415f, 0.4441f}) {
    SCOPED_TRACE(version);
    Loaded l(version, kNow);
    l.game().gameController().gameVersionStored = version;
    l.d->questGoalOne = Array<int32_t>::New(14);
    l.game().saveLoadController().loadQuestController(*l.d);
    QuestController& q = l.game().questController();
    EXPECT_EQ(q.questGoalOne.Length(), 50);
    EXPECT_EQ(q.questCompletedOne.sameAs(l.d->questCompletedOne), version >= 0.44415f);
    if (version < 0.44415f) {
      EXPECT_EQ(q.questCompletedOne.Length(), 50);
    }
  }
  {
    Loaded l(kNow, kNow);
    SkillController& sc = l.game().skillController();
    // Here it is the live table that has the old length. The loader answers with new 50-entry
    // tables and does not take the record's prices, so the 99 stored below is expected to read 0
    // afterwards.
    sc.skillcost = Array<double>::New(14);
    l.d->skillcost[3] = 99;
    l.game().gameController().gameVersionStored = kNow;
    l.game().saveLoadController().loadSkillController(*l.d);
    for (const Array<double>* a : {&sc.skillcost}) EXPECT_EQ(a->Length(), 50);
    EXPECT_EQ(sc.skillcost[3], 0);
    EXPECT_EQ(sc.skillpurchasedCount.Length(), 50);
    EXPECT_EQ(sc.skillunlocked.Length(), 50);
  }
}

TEST(LoadGates, BelowTheSlotLevelGateOnlyTheHerosCardNamesComeBack) {
  Loaded l(kNow, kNow);
  SkillController& sc = l.game().skillController();
  // Set on the controller because loadSkillController runs alone, without the loader that would
  // derive it from the slot. 0.42 is under the 0.43 gate for skill slot levels.
  l.game().gameController().gameVersionStored = 0.42f;
  l.d->SkillCardActiveName[2] = String("Fire Hit");
  l.d->SkillCardActiveNamePetOne[2] = String("Ice Hit");
  // Holds the same array, not a copy of its contents, so the sameAs check at the end proves the
  // loader never swapped it.
  const Array<int32_t> levels = sc.skillslotlevel;
  l.game().saveLoadController().loadSkillController(*l.d);
  EXPECT_EQ(sc.SkillCardActiveName[2].str(), "Fire Hit");
  EXPECT_NE(sc.SkillCardActiveNamePetOne[2].str(), "Ice Hit");
  EXPECT_TRUE(sc.skillslotlevel.sameAs(levels));
}

// There is no rollback: what was copied before the throw stays in the live game. The markers are
// spread along the loading order, with the map before the failure, the card name just ahead of it
// and the quests after it.
TEST(LoadGates, ARecordFailingPartWayKeepsWhatWasCopiedAndReportsTheError) {
  Loaded l(kNow, kNow);
  l.d->mapID = 5;
  l.d->SkillCardActiveName[0] = String("Fire Hit");
  // A price table of 18 entries is what makes the skill loader throw, after it has copied the card
  // names.
  l.d->skillcost = Array<double>::New(18);
  l.d->questGoalOne = Array<int32_t>::New(30);
  EXPECT_THROW(l.loadAll(), SaveLoadError);
  // The loaders before it and the skill loader's first step took effect;
  // nothing after it did.
  EXPECT_EQ(l.game().mapController().mapID, 5);
  EXPECT_EQ(l.game().skillController().SkillCardActiveName[0].str(), "Fire Hit");
  EXPECT_FALSE(l.game().questController().questGoalOne.sameAs(l.d->questGoalOne));
}

// Each pass damages one thing: the hero, the resources, or a pet's card names cut to 11 entries.
// All must surface as SaveLoadError, the type a caller can catch, and not as a crash on a null or
// an index out of range.
TEST(LoadGates, AMissingRecordOrAShortCardNameArrayFailsTheLoad) {
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    Loaded l(kNow, kNow);
    if (which == 0) l.d->heroStats = nullptr;
    if (which == 1) l.d->resources = nullptr;
    if (which == 2) l.d->SkillCardActiveNamePetFour = Array<String>::New(11);
    EXPECT_THROW(l.loadAll(), SaveLoadError);
  }
}

TEST(Fillers, TheSlotVersionTheDailyGroupAndWhatIsCopiedOrShared) {
  // Slot 1 writes its version into the Ctwo field, while slot 5 leaves all three slot fields
  // checked here at 0. The record's general version is written in both cases.
  for (int32_t slot : {1, 5}) {
    SCOPED_TRACE(slot);
    test::TestGame g(false, true);
    g.game->gameController().selectedCharacter = slot;
    DailyController& daily = g.game->dailyController();
    // While not signed in, the live points and tracker must stay out of the record. Both are given
    // values other than 0 so that a leak would be visible.
    daily.signedIn = false;
    daily.points = 40;
    daily.dailyTracker[2] = 3;
    SkillController& sc = g.game->skillController();
    sc.SkillCardActiveName[0] = String("Fire Hit");
    Ref<SaveData> d = test::fillRecord(*g.game);
    EXPECT_EQ(d->gameVersionStored, kNow);
    EXPECT_EQ(d->gameVersionStoredCone, 0);
    EXPECT_EQ(d->gameVersionStoredCtwo, slot == 1 ? kNow : 0);
    EXPECT_EQ(d->gameVersionStoredCthree, 0);
    EXPECT_EQ(g.game->gameController().gameVersionStored, kNow);
    // Not signed in to the daily tasks: the daily members as constructed.
    EXPECT_EQ(d->points, 0);
    EXPECT_FALSE(d->dailyTracker.sameAs(daily.dailyTracker));
    EXPECT_EQ(d->dailyTracker[2], 0);
    // A card name changed after the fill stays out; a shared array's change
    // shows.
    sc.SkillCardActiveName[0] = String("Ice Hit");
    // Written through the game and read back through the record: the two hold one array, so a
    // record has to be used before play goes on if it is to stay a snapshot.
    sc.skillslotlevel[4] = 9;
    EXPECT_EQ(d->SkillCardActiveName[0].str(), "Fire Hit");
    EXPECT_EQ(d->skillslotlevel[4], 9);
  }
}

TEST(LoadGates, ASavedSpeedThatWouldStallTheGameKeepsTheCurrentOne) {
  // Zero, negative, infinite and NaN speeds are refused; 2.5 is the control showing that a usable
  // one is still taken.
  for (float speed : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), kNaN, 2.5f}) {
    SCOPED_TRACE(speed);
    Loaded l(kNow, kNow);
    // A known current speed, so that keeping it can be told apart from loading the saved one.
    l.game().battleController().gameSpeed = 1;
    l.d->gameSpeed = speed;
    l.game().saveLoadController().loadBattleController(*l.d);
    EXPECT_EQ(l.game().battleController().gameSpeed, speed == 2.5f ? 2.5f : 1.0f);
  }
}

}  // namespace
}  // namespace fw
