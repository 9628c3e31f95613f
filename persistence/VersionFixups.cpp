/*
 * Mends the state of a freshly loaded save in place, inside the game's controllers. The steps sit
 * in one table, each with a version bound, and runVersionFixups walks it from top to bottom,
 * running those whose bound lies above the stored version. Steps build on each other through
 * shared state: a hero reset derives talent points from the level records that a later step
 * clears, and some steps overwrite values that an earlier one computed. Helpers used by several
 * steps give the same result when run again on the same data.
 */
#include "persistence/VersionFixups.h"

#include <cmath>
#include <string>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "hero/TreeSlot.h"
#include "maps/PetController.h"
#include "persistence/GoogleController.h"
#include "persistence/LoadGates.h"
#include "persistence/SaveVersions.h"
#include "platform/core/IntMath.h"
#include "progression/AscendController.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

constexpr int32_t kTalentStep = 10;
constexpr int32_t kTrainingRows = 32;
constexpr int32_t kMapsFeature = 4;
constexpr int32_t kPerKillQuests = 14;
// A top level from here on leaves no next talent goal below the largest int:
// only a damaged file holds one.
constexpr int32_t kLevelDamaged = 2147483640;

UnitStats& hero(Game& game) { return *need(game.statsController().heroStats, "heroStats"); }
Resources& resources(Game& game) { return *need(game.supplyController().resources, "resources"); }

// A new array of at least `n` entries that keeps `a`'s; new entries are 0.
template <class T>
void lengthen(Array<T>& a, int32_t n) {
  if (a.lengthOrZero() >= n) return;
  Array<T> longer = Array<T>::New(n);
  for (int32_t i = 0; i < a.lengthOrZero(); ++i) longer[i] = a[i];
  a = longer;
}

// One talent point per full step of `level`, and the next goal above it.
void talentGoalsFor(UnitStats& h, int32_t level, int32_t& goal) {
  // Checked before the arithmetic because the goal would overflow: from goal 10, level 2147483639
  // leads to goal 2147483640, which fits, while level 2147483640 would lead to 2147483650.
  if (level >= kLevelDamaged) throw SaveLoadError("the saved top level " + std::to_string(level) + " is damaged");
  // With level 37 and goal 10, (37 - 10) / 10 + 1 gives 3 points and the goal moves to 40. Level
  // 10 gives 1 point, as reaching a goal counts; level 9 gives none.
  const int32_t reached = level >= goal ? (level - goal) / kTalentStep + 1 : 0;
  goal += reached * kTalentStep;
  h.talentPoints = wrapAdd(h.talentPoints, reached);
  h.talentPointsLifetime = wrapAdd(h.talentPointsLifetime, reached);
}

// Puts the hero back to level 1 and earns the talent points anew from the enemy and tower records,
// ignoring the stored point counts. A repeat with unchanged records therefore ends in the same
// state.
void heroReset(Game& game) {
  UnitStats& h = hero(game);
  h.bEXP = 5;
  h.cEXP = 0;
  h.LVL = 1;
  h.passivePoints = 1;
  h.STR = h.DEF = h.STA = h.INT = h.LUK = 0;
  h.talentPoints = 0;
  h.talentPointsLifetime = 0;
  // Both goals must be back at the first step before talentGoalsFor runs below, since it counts
  // points from the goal it is given.
  h.talentGoals = kTalentStep;
  h.talentGoalsTower = kTalentStep;
  h.talentGoalsLevel = 0;
  TreeController& tree = game.treeController();
  for (int32_t i = 0; i < tree.activePassives.lengthOrZero(); ++i) {
    tree.activePassives[i] = false;
    // A passive without a button still has its flag cleared above; only the marking of its slot is
    // skipped.
    if (!tree.treebuttons.inRange(i) || !tree.treebuttons[i]) continue;
    if (TreeSlot* slot = tree.treebuttons[i]->getBehaviourInChildren<TreeSlot>(true); slot && slot->treeItemSlot)
      slot->treeItemSlot->enabled = false;
  }
  tree.loadpassives();
  GameController& gc = game.gameController();
  // The two calls add to the same counts, which were zeroed above. Records of 37 and 12 give 3 + 1
  // = 4 points, with goals 40 and 20.
  talentGoalsFor(h, gc.MaxEnemyLevel, h.talentGoals);
  talentGoalsFor(h, gc.MaxTowerLevel, h.talentGoalsTower);
  tree.showTalentPoints(h.talentPoints);
}

void heroResetPastTalentCap(Game& game) {
  // A lifetime count of 499 is kept and 500 triggers the reset.
  if (hero(game).talentPointsLifetime > 499) heroReset(game);
}

void negativeRepair(Game& game) {
  Resources& r = resources(game);
  if (r.gold < 0) r.gold = 0;
  if (r.coin < 0) r.coin = 0;
  UnitStats& h = hero(game);
  if (h.cEXP < 0) h.cEXP = 0;
}

void mapsReveal(Game& game) {
  // A save that never ascended keeps its maps feature as it was loaded.
  if (game.gameController().ascendCount <= 0) return;
  UIController& ui = game.uiController();
  // Older arrays may end before the feature's index, so the array gets room for the flag first.
  // The flag is stored even when there is no object to show.
  lengthen(ui.newAccountMapBool, kMapsFeature + 1);
  ui.newAccountMapBool[kMapsFeature] = true;
  if (ui.newAccountMap.inRange(kMapsFeature)) setActive(ui.newAccountMap[kMapsFeature], true);
}

void workerScaling(Game& game) {
  Resources& r = resources(game);
  // Counted afresh from 1 instead of added to the stored value, so that two steps can both call
  // this. Three upgrades done give 4.
  r.workerScaling = 1;
  for (bool done : game.supplyController().workerupgrade)
    if (done) r.workerScaling += 1;
}

// A stock's owned count, counter, price and base price.
struct Stock {
  int32_t Resources::*owned;
  int32_t Resources::*counter;
  double Resources::*cost;
  int32_t Resources::*baseCost;
  // An owned count at or above the threshold is set to the cap. Where the two are equal, a count
  // exactly at the cap has its price rewritten too.
  int32_t threshold;
  int32_t cap;
  double factor;
};

// Pastes the name onto four suffixes, so a stock can have a row only if Resources has all four
// fields under that name.
#define FW_STOCK(name, threshold, cap, factor)                                                                         \
  Stock {                                                                                                              \
    &Resources::name##Owned, &Resources::name##Counter, &Resources::name##Cost, &Resources::name##BaseCost, threshold, \
        cap, factor                                                                                                    \
  }

constexpr double kStone = 3276246.6136118555;   // 1.5^37
constexpr double kMarble = 287626.58884932613;  // 1.5^31
// Each factor is the stock's price growth raised to its cap. An f in the notes marks a growth
// rounded to float first; raising the double 1.8 instead would change the later digits.
const Stock kCappedStocks[] = {
    FW_STOCK(healingHerb, 30, 29, 25287291.466622703),  // 1.8f^29
    FW_STOCK(hpPool, 41, 40, 11057332.320940012),       // 1.5^40
    FW_STOCK(mpPool, 40, 39, 7371554.880626675),        // 1.5^39
    FW_STOCK(knowledge, 28, 27, 33600603.55939424),     // 1.9f^27
    FW_STOCK(orb, 39, 38, 4914369.920417783),           // 1.5^38
    FW_STOCK(NStone, 37, 37, kStone),
    FW_STOCK(NMarble, 32, 31, kMarble),
    FW_STOCK(FStone, 37, 37, kStone),
    FW_STOCK(FMarble, 32, 31, kMarble),
    FW_STOCK(IStone, 37, 37, kStone),
    FW_STOCK(IMarble, 32, 31, kMarble),
    FW_STOCK(LStone, 37, 37, kStone),
    FW_STOCK(LMarble, 32, 31, kMarble),
    FW_STOCK(WStone, 37, 37, kStone),
    FW_STOCK(WMarble, 32, 31, kMarble),
    FW_STOCK(CStone, 37, 37, kStone),
    FW_STOCK(CMarble, 32, 31, kMarble),
    FW_STOCK(HStone, 37, 37, kStone),
    FW_STOCK(HMarble, 32, 31, kMarble),
};
#undef FW_STOCK

// Gold's price at its cap is fixed: 50 x 1.8f^30.
constexpr int32_t kGoldThreshold = 31;
constexpr int32_t kGoldCap = 30;
constexpr double kGoldCapPrice = 2275856171.7064424;
constexpr int32_t kWorkerThreshold = 30;
constexpr int32_t kWorkerCap = 29;
// One more than the largest 32-bit int, so it has to stay a double.
constexpr double kWorkerCapPrice = 2147483648.0;  // 4 x 2^29

void trainingTables(Game& game) {
  StatsController& stats = game.statsController();
  // A stored table shorter than the rows (or than the other table) would
  // stop every load of the character here, the backup's too.
  lengthen(stats.statCount, kTrainingRows);
  // The loop below runs over statCount and writes statCost at the same index, so the prices need
  // at least as many entries as the counts.
  lengthen(stats.statCost, std::max(kTrainingRows, stats.statCount.Length()));
  for (int32_t i = 0; i < stats.statCount.Length(); ++i) {
    int32_t& c = stats.statCount[i];
    if (c > 101) c = 100;
    // The price is 1.12, as a float, to the power of the count, plus the count plus 1. Count 0
    // costs 1 + 1 = 2; count 100 costs about 83,623.
    stats.statCost[i] = std::pow(1.1200000047683716, static_cast<double>(static_cast<float>(c))) + wrapAdd(c, 1);
  }
}

void economyRebase(Game& game) {
  Resources& r = resources(game);
  // A count of 29 keeps its stored price and assignments; 30 or more falls to 29.
  if (r.workerOwned >= kWorkerThreshold) {
    r.worker = kWorkerCap;
    r.workerCost = kWorkerCapPrice;
    r.workerOwned = kWorkerCap;
    // With every assignment cleared, the 29 in worker match the 29 owned. Any further field that
    // holds assigned workers would have to join this list.
    for (int32_t Resources::*assigned :
         {&Resources::goldWorker,        &Resources::knowledgeWorker, &Resources::orbWorker,
          &Resources::healingHerbWorker, &Resources::hpPoolWorker,    &Resources::mpPoolWorker,
          &Resources::NStoneWorker,      &Resources::NMarbleWorker,   &Resources::FStoneWorker,
          &Resources::FMarbleWorker,     &Resources::IStoneWorker,    &Resources::IMarbleWorker,
          &Resources::LStoneWorker,      &Resources::LMarbleWorker,   &Resources::WStoneWorker,
          &Resources::WMarbleWorker,     &Resources::CStoneWorker,    &Resources::CMarbleWorker,
          &Resources::HStoneWorker,      &Resources::HMarbleWorker})
      r.*assigned = 0;
  }
  // Outside the condition above, because the scaling follows from the upgrades and not from the
  // number of workers.
  workerScaling(game);
  if (r.goldOwned >= kGoldThreshold) {
    r.goldOwned = kGoldCap;
    r.goldCounter = kGoldCap;
    r.goldCost = kGoldCapPrice;
  }
  // The new price comes from the base price, not the stored one. With 50 orbs owned, which is at
  // least 39, the count and counter become 38 and the price the base times 1.5^38.
  for (const Stock& s : kCappedStocks)
    if (r.*s.owned >= s.threshold) {
      r.*s.owned = s.cap;
      r.*s.counter = s.cap;
      r.*s.cost = static_cast<double>(r.*s.baseCost) * s.factor;
    }
  UIController& ui = game.uiController();
  if (ui.battletext && ui.battletext->toggle()) ui.battletext->toggle()->setIsOn(true, true);
  trainingTables(game);
}

void skillPricesAndRingTiers(Game& game) {
  SkillController& skills = game.skillController();
  int32_t bought = 0;
  for (int32_t n : skills.skillpurchasedCount) bought = wrapAdd(bought, n);
  // Every skill costs 2 to the power of all purchases together: counts of 2, 0 and 3 make 5, so
  // each costs 32. A sum above 1023 gives infinity.
  const double price = std::ldexp(1.0, bought);
  for (double& cost : skills.skillcost) cost = price;
  // The ring objects hold the items of equipRing (the loading put them there,
  // or getObjScript took them from the objects).
  EquipController& equip = game.equipController();
  const auto tier = [&](int32_t position, float value) {
    if (equip.equipRing.inRange(position) && equip.equipRing[position])
      equip.equipRing[position]->tier = toIntSat(value);
  };
  // Testing the highest position covers 2 to 4 as well. The zeros passed for empty positions go
  // nowhere, as tier skips those itself.
  if (equip.equipRing.inRange(5)) {
    tier(2, equip.equipRing[2] ? equip.equipRing[2]->battleup : 0);
    // These bonuses are fractions of a tier scale, so 0.5 becomes tier 5, while position 2 uses
    // its value unscaled.
    tier(3, equip.equipRing[3] ? equip.equipRing[3]->moreBoss * 10.0f : 0);
    tier(4, equip.equipRing[4] ? equip.equipRing[4]->armorcharge * 10.0f : 0);
    tier(5, equip.equipRing[5] ? equip.equipRing[5]->powercharge * 10.0f : 0);
  }
  // Comes after the tiers are written, so that the re-read finds them on the items.
  equip.getObjScript();
}

// Awareness from the run tallies: the world, tower, raid, titan and hero
// level bases differ between the two formulas.
double awareness(const Rebirth& b, double world, double tower, double raid, double titan, double level) {
  // Adding 1 keeps a zero tally from wiping out the product or dividing by zero. The sum is made
  // in float, so from 16777216 on the 1 is lost.
  const auto plus1 = [](float x) { return static_cast<double>(x + 1.0f); };
  // With every tally at zero each power is 1, so the result is 4, from the four terms of the sum.
  return (std::pow(world, b.worldLevel) + std::pow(tower, b.towerLevel) + std::pow(plus1(b.questTotal), 0.2) +
          std::pow(plus1(b.killsTotal), 0.2)) *
         std::pow(raid, b.raidKills) * std::pow(plus1(b.dungeonKills), 0.2) * std::pow(plus1(b.mapTotal), 0.3) *
         std::pow(titan, b.titanKills) * std::pow(plus1(b.timeTotal), 0.2) * std::pow(level, b.heroLevel) *
         std::pow(plus1(b.exploreTotal), 0.2) / std::pow(plus1(b.deathTotal), 0.25);
}

Rebirth& rebirth(Game& game) { return *need(game.ascendController().rebirth, "rebirth"); }

// clang-format off
const VersionFixup kFixups[] = {
    {saveVersion::lateSkillKinds, "fresh records of the skill kinds older saves lack",
     [](Game& game) { game.skillController().renewLateKinds(); }},
    {0.442f, "a cloud save's hero past the talent cap reset",
     [](Game& game) {
       if (game.googleController().cloudloading) heroResetPastTalentCap(game);
     }},
    {0.443f, "a hero past the talent cap reset; negative per-kill quest counts",
     [](Game& game) {
       heroResetPastTalentCap(game);
       for (int32_t& count : game.questController().questTrackerPer)
         if (count <= 0) count = 0;
     }},
    {0.4431f, "negative gold; a hero past the talent or level cap reset",
     [](Game& game) {
       Resources& r = resources(game);
       if (r.gold < 0) r.gold = 0;
       const UnitStats& h = hero(game);
       // Level 99 is kept and 100 is reset.
       if (h.talentPointsLifetime > 499 || h.LVL > 99) heroReset(game);
     }},
    {0.4432f, "the maps an ascension revealed", mapsReveal},
    {0.4433f, "negative currencies and experience", negativeRepair},
    {0.4434f, "negative currencies and experience; the maps an ascension revealed",
     [](Game& game) {
       // A save stored at 0.4433 skips the two steps above, so both repairs are repeated for it
       // here.
       negativeRepair(game);
       mapsReveal(game);
     }},
    {0.44352f, "negative values; fresh per-kill quests",
     [](Game& game) {
       negativeRepair(game);
       Resources& r = resources(game);
       if (r.orblifetime < 0) r.orblifetime = 0;
       StatsController& stats = game.statsController();
       if (stats.expquant < 0) stats.expquant = 1;
       QuestController& q = game.questController();
       // Goals and counts are replaced together, at equal length and all 0, so any earlier
       // progress is dropped.
       q.questGoalPer = Array<int32_t>::New(kPerKillQuests);
       q.questTrackerPer = Array<int32_t>::New(kPerKillQuests);
     }},
    {0.443522f, "workers and supplies capped and re-priced; training prices", economyRebase},
    {0.444f, "training prices back to 1; worker scaling; the rings re-read",
     [](Game& game) {
       // Replaces the prices that trainingTables computed for saves below 0.443522; its count
       // limits and longer tables stay.
       for (double& cost : game.statsController().statCost) cost = 1;
       workerScaling(game);
       game.equipController().getObjScript();
     }},
    {0.4441f, "skill prices from the skills bought; titan ring tiers", skillPricesAndRingTiers},
    {0.44413f, "the raid timers restarted",
     [](Game& game) {
       PetController& pets = game.petController();
       // The clone keeps later changes to the running timers out of the base times.
       pets.raidTimes = pets.raidTimesBase.clone();
     }},
    {0.44416f, "the skill table rebuilt; hero level capped",
     [](Game& game) {
       game.skillController().skillData();
       UnitStats& h = hero(game);
       if (h.LVL > 100) h.LVL = 100;
     }},
    {0.445f, "kill counters cleared; awareness by the first formula",
     [](Game& game) {
       BattleController& battle = game.battleController();
       battle.enemyKilledCount = 0;
       battle.towerKilledCount = 0;
       Rebirth& b = rebirth(game);
       // Any save that runs this step also runs the next one, which computes the value again from
       // the same tallies.
       b.awarenesspre = awareness(b, 1.03, 1.04, 1.05, 1.05, 1.05);
     }},
    {0.4452f, "awareness by the second formula; impossible pools and awareness",
     [](Game& game) {
       Rebirth& b = rebirth(game);
       b.awarenesspre = awareness(b, 1.02, 1.025, 1.03, 1.03, 1.03);
       // Must follow the new awareness, whose powers can exceed a double: 1.03^25000 is already
       // infinite.
       game.gameController().checkInfinity();
     }},
    {0.4458f, "the records reset; the hero reset",
     [](Game& game) {
       GameController& gc = game.gameController();
       // The records are cleared before heroReset reads them. At 0 both lie below the first goal
       // of 10, so the hero ends with no talent points.
       gc.MaxEnemyLevel = 0;
       gc.currentEnemyLevel = 0;
       gc.MaxTowerLevel = 0;
       gc.currentTowerLevel = 0;
       BattleController& battle = game.battleController();
       battle.towerKilledCount = 0;
       battle.enemyKilledCount = 0;
       heroReset(game);
     }},
    {0.446f, "perks reset; the ascension banked",
     [](Game& game) {
       game.questController().initPerks();
       Resources& r = resources(game);
       // The current amount is added but not cleared, so a second run on the same save would count
       // it twice.
       r.ascendLifetime = r.ascendLifetime + r.ascend;
     }},
};
// clang-format on

}  // namespace

std::span<const VersionFixup> versionFixups() { return kFixups; }

void runVersionFixups(Game& game, float storedVersion) {
  // Each bound is tested without an early stop. A save at 0.4452 is not below that bound, so its
  // first step is the one for 0.4458. An exception ends the walk and leaves earlier changes in
  // place.
  for (const VersionFixup& f : kFixups)
    if (storedVersion < f.below) f.run(game);
}

}  // namespace fw
