// The welcome-back estimate of the time away and its credit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "battle/BattleController.h"
#include "economy/ConversionChains.h"
#include "economy/SupplyController.h"
#include "maps/InventoryController.h"
#include "maps/LootController.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "platform/core/Clock.h"
#include "platform/core/IntMath.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "progression/AscendController.h"
#include "progression/QuestController.h"
#include "records/Rebirth.h"
#include "records/Resources.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

// About 28.9 days. The cap limits the seconds used for battles, chains and timers, but not the
// time shown in the report.
constexpr int32_t kMaxSecondsOffline = 2500000;
// In seconds; a shorter absence produces no report.
constexpr int32_t kShortestAway = 60;
constexpr int32_t kRocksFound = 9;    // reveal flag: the research "Rock ID"
constexpr int32_t kGearFound = 24;    // guidance flag: the research "Gear"
constexpr int32_t kBoosterRow = 130;  // reveal flag: the booster's bag entry

// Entries of the loot table whose drop weights the estimate reads.
constexpr int32_t kLootMaps = 0, kLootGear = 1, kLootPets = 2, kLootRocks = 4;

// An index outside the array counts as a flag that is off.
bool flagOn(const Array<bool>& flags, int32_t index) { return flags.inRange(index) && flags[index]; }

// A missing entry weighs 0, which brings its drops to 0.
float dropWeight(const Array<Ref<Loot>>& loot, int32_t entry) {
  const Ref<Loot> l = loot.entryOrZero(entry);
  return l ? l->dropWeight : 0.0f;
}

// Drops found: trunc(quality x (battles x quantity) x weight / 100) div 5.
int32_t dropsFound(float quanl, int32_t battles, int32_t quantity, float weight) {
  // With quality 1, 360 battles, quantity 1 and weight 10, the product 3600 / 100 gives 36, and 36
  // / 5 leaves 7 drops.
  const float product = static_cast<float>(wrapMul(battles, quantity));
  return toIntSat(quanl * product * weight / 100.0f) / 5;
}

// A gain that the time cannot have made negative is set to 0 and reported.
void clampReported(UIController& ui, double& gain, const char* message) {
  // The test is written as "not >= 0" in effect, so a NaN gain is also set to 0 and reported.
  if (gain >= 0) return;
  gain = 0;
  ui.appendBugText(message);
}

// One middle good of the town for `t` seconds: a chain that adds to its
// stock produces, one that draws it down runs until the stock is gone. The
// stock's running total moves with it, as a conversion tick moves it.
// Returns the seconds its products are made for.
int32_t drainOrProduce(double rate, double& stock, int32_t workers, int32_t t, double& gain, double* total) {
  // Without workers the gain is left as it was, so the caller must have zeroed it; the full time
  // still counts for the products made from this stock.
  if (rate >= 0) {
    if (workers >= 1) gain = rate * t;
    return t;
  }
  // A stock of 50 at a rate of -2 lasts 25 s: over 100 s away the stock drops to 0 and 25 is
  // returned, so its products are made for 25 s only.
  const double lasts = stock / std::fabs(rate);
  double taken;
  int32_t passed = t;
  if (lasts > t) {
    taken = std::fabs(rate) * t;
    stock -= taken;
  } else {
    taken = stock;
    stock = 0;
    passed = toIntSat(lasts);
  }
  // The total falls by what was really taken, not by rate x time, and stops at 0. Knowledge and
  // herbs pass null here.
  if (total) *total = std::max(0.0, *total - taken);
  return passed;
}

// For end products: t is the time their input lasted, as drainOrProduce returned it. Like there,
// no workers means an untouched gain.
void produce(double grossRate, int32_t workers, int32_t t, double& gain) {
  if (workers >= 1) gain = grossRate * t;
}

// The report's number: its display text and "! \n".
void line(std::string& out, const char* label, double value, const GameController& gc) {
  out += label;
  out += gc.convertValue(value);
  out += "! \n";
}

// Pairs an element's stone with the marble made from it, so that the estimate, the report and the
// credit walk the same list. The stone rate may be negative, which draws the stock down; the
// marble rate goes to produce as a gross rate.
struct StoneChain {
  double Resources::*rate;
  double Resources::*stock;
  int32_t Resources::*workers;
  double Resources::*total;
  double GameController::*stoneGain;
  double Resources::*marbleRate;
  int32_t Resources::*marbleWorkers;
  double GameController::*marbleGain;
  double Resources::*marble;
  double Resources::*marbleTotal;
  const char* stoneLabel;
  const char* marbleLabel;
};

// The entries follow the field order of StoneChain. The name must be a string literal, because it
// is joined to the label text at compile time.
#define FW_STONES(X, s, m, name)                                                                                    \
  {                                                                                                                 \
    &Resources::X##StonePerSecAdjusted, &Resources::X##Stone, &Resources::X##StoneWorker,                           \
        &Resources::X##Stonelifetime, &GameController::s, &Resources::X##MarblePerSec, &Resources::X##MarbleWorker, \
        &GameController::m, &Resources::X##Marble, &Resources::X##Marblelifetime,                                   \
        name " Stones converted: ", name " Marbles converted: "                                                     \
  }
// clang-format off
const StoneChain kStoneChains[] = {
    FW_STONES(N, townns, townnm, "Normal"),    FW_STONES(F, townfs, townfm, "Fire"),
    FW_STONES(I, townis, townim, "Ice"),       FW_STONES(L, townls, townlm, "Lightning"),
    FW_STONES(W, townws, townwm, "Wind"),      FW_STONES(C, towncs, towncm, "Chaos"),
    FW_STONES(H, townhs, townhm, "Holy"),
};
// clang-format on
#undef FW_STONES

// Rock stocks in the order the top world level opens them.
constexpr double Resources::*kRocks[] = {&Resources::normalRock,    &Resources::fireRock, &Resources::IceRock,
                                         &Resources::LightningRock, &Resources::WindRock, &Resources::ChaosRock,
                                         &Resources::HolyRock};

// The thresholds fall, so the first match decides: level 250 passes 500, 400 and 300 and stops at
// 200, i = 3, for 4 elements. Below 50 there is one, from 500 on there are seven.
int32_t rockElements(int32_t maxEnemyLevel) {
  const int32_t from[] = {500, 400, 300, 200, 100, 50};
  for (int32_t i = 0; i < 6; ++i)
    if (maxEnemyLevel >= from[i]) return 7 - i;
  return 1;
}

void raiseTracker(const Array<int32_t>& trackers, int32_t entry, int32_t by) {
  if (trackers.inRange(entry)) trackers[entry] = wrapAdd(trackers[entry], by);
}

}  // namespace

// Estimates the gains and shows them; most are paid out later by creditOffline. The members filled
// here must therefore stay unchanged until that credit, which is why an owed report is settled
// before they are overwritten.
void GameController::calcOffline() {
  UIController& ui = game.uiController();
  const DateTime now = game.clock().Now();
  const TimeSpan span = now - offline;
  const double total = span.TotalSeconds();
  // While a report still owes its credit, a pause too short to count must
  // not change the span that credit reads.
  const bool owed = offlineCreditOwed();
  if (!owed) {
    online = now;
    timeSpan = span;
  }
  // The clock reads earlier than the stored leaving time. Nothing is estimated, and a report still
  // owed stays owed.
  if (total < 0) {
    ui.newPopUP("\nHm... time manipulation? tsk tsk\n", {1000, 325});
    return;
  }
  // The cap is tested on the double, before the conversion to int.
  const int32_t seconds = total > kMaxSecondsOffline ? kMaxSecondsOffline : toIntSat(total);
  if (seconds < kShortestAway) {
    // creditOffline reads secondsOffline for the pet and raid timers, so an owed report keeps its
    // own value.
    if (!owed) secondsOffline = seconds;
    return;
  }
  // Its stocks were taken when it was shown: the report still up is
  // credited once before this one replaces it.
  if (owed) creditOffline(1);
  // Only now may the span be replaced, since the credit above reads timeSpan and secondsOffline.
  // It can also clear offlineInProgress, so that flag is set after it.
  online = now;
  timeSpan = span;
  secondsOffline = seconds;
  offlineInProgress = true;

  // Battles, deaths and the rarity split.
  if (avgBattleTime < 10) avgBattleTime = 10;
  // With the floor of 10 s per battle and the cap on seconds, this stays at or below 250000.
  const int32_t n = toIntSat(static_cast<float>(secondsOffline) / avgBattleTime);
  offlineInterationCount = n;
  if (avgDeathLvl < 10) avgDeathLvl = 10;
  // An average death level of 37 gives a bonus of 3.
  levelBonus = toIntSat(avgDeathLvl / 10.0f);
  if (levelBonus <= 1) levelBonus = 1;

  const StatsController& stats = game.statsController();
  const float w0 = stats.weight.entryOrZero(0), w1 = stats.weight.entryOrZero(1), w2 = stats.weight.entryOrZero(2),
              w3 = stats.weight.entryOrZero(3);
  const float d = ((w0 + w1) + w2) + w3;
  const float nf = static_cast<float>(n);
  // Each share is truncated on its own. They are kept in 64 bits so that adding four saturated
  // ints cannot overflow.
  const int64_t b = toIntSat(w0 * nf / d), u = toIntSat(w1 * nf / d), r = toIntSat(w2 * nf / d),
                m = toIntSat(w3 * nf / d);
  // If no case below applies, every battle counts as Boss; with no battles all five counts are 0.
  int64_t counts[5] = {n, 0, 0, 0, 0};  // Boss, Unique, Rare, Magic, Common
  // The four weights divide all the battles among themselves, so Common gets what truncation
  // leaves. With 99 battles and weights 1, 4, 15 and 80 the shares are 0, 3, 14 and 79, and 3
  // remain. The later cases give the remainder to the last rarity that still fits.
  if (n > b + u + r + m) {
    counts[0] = b, counts[1] = u, counts[2] = r, counts[3] = m, counts[4] = n - (b + u + r + m);
  } else if (n > b + u + r) {
    counts[0] = b, counts[1] = u, counts[2] = r, counts[3] = n - b - u - r;
  } else if (n > b + u) {
    counts[0] = b, counts[1] = u, counts[2] = n - b - u;
  } else if (n > b) {
    counts[0] = b, counts[1] = n - b;
  }
  for (int64_t& c : counts)
    if (c < 0) c = 0;
  bossCount = static_cast<double>(counts[0]);
  uniqueCount = static_cast<double>(counts[1]);
  rareCount = static_cast<double>(counts[2]);
  magicCount = static_cast<double>(counts[3]);
  normalCount = static_cast<double>(counts[4]);

  // Drops.
  const InventoryController& inv = game.inventoryController();
  const LootController& loot = game.lootController();
  const double quant = inv.quant, quanl = loot.quanl;
  // Counts of 0 Boss, 3 Unique, 14 Rare, 79 Magic and 3 Common weigh 261; with a level bonus of 3
  // and both quantities at 1 that makes 261 x 3 x 2 = 1566.
  coinOffline = (normalCount + 15 * bossCount + 10 * uniqueCount + 5 * rareCount + 2 * magicCount) * levelBonus *
                quant * inv.coinquant * 2;
  clampReported(ui, coinOffline, " Report Bug ID 6: Ore gain is negative! v");
  rockOffline = 0;
  if (flagOn(ui.hideSupplyBool, kRocksFound)) {
    // The same division by 100 and by 5 as in dropsFound, but in doubles, so fractions of a rock
    // are kept.
    rockOffline = (normalCount + 5 * bossCount + 4 * uniqueCount + 3 * rareCount + 2 * magicCount) * levelBonus *
                  quanl * quant * inv.rockquant * dropWeight(loot.loot, kLootRocks) / 100 / 5;
    clampReported(ui, rockOffline, " Report Bug ID 7: Rock gain is negative! v");
  }
  equipOffline = 0;
  if (flagOn(ui.newAccountMapBool, kGearFound))
    equipOffline = dropsFound(loot.quanl, n, inv.gearquant, dropWeight(loot.loot, kLootGear));
  mapOffline = 0;
  // Maps drop only after a first ascension; the pet pieces below have no such condition.
  if (ascendCount >= 1) mapOffline = dropsFound(loot.quanl, n, inv.mapquant, dropWeight(loot.loot, kLootMaps));
  petOffline = dropsFound(loot.quanl, n, inv.petquant, dropWeight(loot.loot, kLootPets));

  // Stays fractional; the level is at least 10 here, so the division is defined.
  deathCount = static_cast<double>(nf / avgDeathLvl);
  // The level cancels against the division above, so souls come to about battles x quantsoul.
  soulOffline = deathCount * avgDeathLvl * inv.quantsoul;
  essOffline = bossCount * avgDeathLvl * quant * inv.essquant;
  // A reAdEXP of 50 gives a factor of 1.5.
  const double expFactor = static_cast<double>(reAdEXP / 100.0f + 1.0f);
  expOffline =
      (3 * bossCount + 2 * uniqueCount + 1.5 * rareCount + static_cast<double>(1.2f) * magicCount + normalCount) / 5 *
      avgDeathLvl * stats.expquant * expFactor;
  clampReported(ui, expOffline, " Report Bug ID 8: EXP gain is negative! v");

  // Boosters count the whole time away, beyond the cap.
  const int64_t minutes = toLongSat(span.TotalMinutes());
  // One booster at 16 minutes and another for each further 15: 30 minutes give 1, 31 give 2.
  boosterOffline = minutes < 16 ? 0 : static_cast<int32_t>(std::min<int64_t>((minutes - 16) / 15 + 1, INT32_MAX));

  // Must run before the report, because the gold chain spends part of coinOffline and fills the
  // town gains that the report lists.
  offlineChains();
  offlineReport(total);
}

// Stocks that are drawn down change right here, while the products wait in the town members for
// creditOffline. Running it twice for one absence would drain the stocks twice.
void GameController::offlineChains() {
  UIController& ui = game.uiController();
  Resources& res = *game.supplyController().resources;
  towngold = townkn = townorb = townherb = townhp = townmp = 0;
  // The helpers leave a gain alone when a chain has no workers, so values from an earlier report
  // would otherwise be credited again.
  for (const StoneChain& c : kStoneChains) this->*c.stoneGain = this->*c.marbleGain = 0;

  const int32_t s = secondsOffline;
  int32_t t = s;
  const double rate = res.goldPerSecAdjusted;
  const int32_t workers = res.goldWorker;
  if (rate >= 0 && workers >= 1) {
    // One ore per worker and second: 5 workers over 100 s need 500.
    const int32_t need = wrapMul(workers, s);
    // The ores found pay first: of 800 found, 500 are used, 300 stay to be credited, and the stock
    // is not touched.
    if (coinOffline > need) {
      coinOffline -= need;
      towngold = rate * s;
    } else {
      // The found ores move into the stock at once, so coinOffline is zeroed in both cases below
      // to keep the credit from adding them again.
      res.coin += coinOffline;
      if (res.coin > need) {
        res.coin -= need;
        coinOffline = 0;
        towngold = rate * s;
      } else {
        // Too few ores for the whole time: 200 ores for 5 workers last 40 s, so gold is made for
        // 40 s.
        towngold = rate * res.coin / workers;
        coinOffline = 0;
        res.coin = 0;
      }
    }
  } else if (rate < 0) {
    // The town spends more gold than it makes. Once the gold is gone every other chain stops too,
    // so t shrinks to the seconds it lasted.
    const double lasts = res.gold / std::fabs(rate);
    if (lasts > s) {
      res.gold -= std::fabs(rate) * s;
    } else {
      res.gold = 0;
      t = toIntSat(lasts);
    }
  }
  clampReported(ui, towngold, " Report Bug ID 9: Gold gain is negative! v");
  clampReported(ui, res.gold, " Report Bug ID 10: Gold went negative! v");
  if (t < 0) ui.appendBugText(" Report Bug ID 11: Negative interations! v");
  // The other gains are already 0 at this point.
  if (t <= 0) return;

  // Knowledge comes before orbs because orbs consume it: they are made only while it lasts.
  const int32_t kt =
      drainOrProduce(res.knowledgePerSecAdjusted, res.knowledge, res.knowledgeWorker, t, townkn, nullptr);
  // Orbs stop adding to their running total past its cap, as a tick does.
  produce(res.orbPerSec, res.orbWorker, kt, townorb);
  // Both pools draw on herbs and so share the time the herbs last.
  const int32_t ht =
      drainOrProduce(res.healingHerbPerSecAdjusted, res.healingHerb, res.healingHerbWorker, t, townherb, nullptr);
  produce(res.hpPoolPerSec, res.hpPoolWorker, ht, townhp);
  produce(res.mpPoolPerSec, res.mpPoolWorker, ht, townmp);
  for (const StoneChain& c : kStoneChains) {
    // The stone step comes first, as its result limits the marbles of the same element.
    const int32_t st =
        drainOrProduce(res.*c.rate, res.*c.stock, res.*c.workers, t, this->*c.stoneGain, &(res.*c.total));
    produce(res.*c.marbleRate, res.*c.marbleWorkers, st, this->*c.marbleGain);
  }
}

void GameController::offlineReport(double spanSeconds) {
  UIController& ui = game.uiController();
  // The shown time is the real span, without the cap, and hours are not split into days: 93784 s
  // reads 26H : 03M : 04S.
  const int64_t hours = toLongSat(spanSeconds / 3600);
  const int64_t minutesPart = toLongSat(std::fmod(spanSeconds, 3600.0)) / 60;
  const int64_t secondsPart = toLongSat(std::fmod(spanSeconds, 60.0));
  std::string out = "\nWelcome back!\n\n";
  out += "Offline: " + pad2(hours) + "H : " + pad2(minutesPart) + "M : " + pad2(secondsPart) + "S\n";
  // These three lines appear even at 0; the goods below are listed only when they are not 0.
  line(out, "Battles won: ", offlineInterationCount, *this);
  line(out, "Battles defeated: ", deathCount, *this);
  line(out, "Exp earned: ", expOffline, *this);
  const std::pair<const char*, double> found[] = {
      {"Equip found: ", equipOffline}, {"Maps found: ", mapOffline},    {"Pet pieces found: ", petOffline},
      {"Souls found: ", soulOffline},  {"Essense found: ", essOffline}, {"Ores found: ", coinOffline},
      {"Rocks found: ", rockOffline},  {"Gold converted: ", towngold},  {"Herbs converted: ", townherb},
      {"HP converted: ", townhp},      {"MP converted: ", townmp},      {"Knowledge converted: ", townkn},
      {"Orbs converted: ", townorb},
  };
  for (const auto& [label, value] : found)
    if (value != 0) line(out, label, value, *this);
  for (const StoneChain& c : kStoneChains) {
    if (this->*c.stoneGain != 0) line(out, c.stoneLabel, this->*c.stoneGain, *this);
    if (this->*c.marbleGain != 0) line(out, c.marbleLabel, this->*c.marbleGain, *this);
  }
  if (boosterOffline != 0) out += "(" + intText(boosterOffline) + ") speed boosters added to inventory!\n";

  if (Text* text = firstText(ui.rewardText)) {
    text->setText(out);
    text->align = TextAlign::UpperCenter;
  }
  if (ui.rewardPanelSize) ui.rewardPanelSize->setSize(1000, 1650);
  // The credit stays pending until creditOffline clears this, or calcOfflineAdd does when it finds
  // nothing owed.
  offlineCreditPending = true;
  offlineCreditLoad = loads_;
  ui.showRewardPanel();
}

void GameController::calcOfflineAdd() {
  // The bonus doubles one credit. It is used up even when nothing is owed, so it cannot carry over
  // to a later report.
  const int32_t a = rewardedBonus ? 2 : 1;
  rewardedBonus = false;
  // One credit per report: a second call (the rewards taken while an
  // advert loads, then the advert ending) only closes the panel.
  if (!offlineCreditOwed()) {
    offlineCreditPending = false;
    game.uiController().closeRewardButton();
    return;
  }
  creditOffline(a);
}

void GameController::takeOfflineRewards() {
  // Before the loading has seated the exploring pets and rebuilt the map
  // cells, a credit would lose exploring time and give rolled maps a second
  // cell.
  if (!loading()) calcOfflineAdd();
}

// Pays out the estimate times a, which is 1 or 2. Some of the estimates are scaled in place, so a
// second run on the same report would multiply them again.
void GameController::creditOffline(int32_t a) {
  offlineCreditPending = false;
  UIController& ui = game.uiController();
  Resources& res = *game.supplyController().resources;
  const double ad = a;
  auto refuse = [&](const std::string& what) {
    floatingMessage(what, Color::red);
    ui.appendBugText(" " + what + " v");
  };

  // A negative amount is refused and reported rather than taken from the stock.
  if (coinOffline * ad >= 0) res.coin += coinOffline * ad;
  else refuse("Report Bug ID 3: Ore gain is negative!");
  if (towngold * ad >= 0) res.gold += towngold * ad;
  else refuse("Report Bug ID 2: Gold gain is negative!");

  // These totals use timeSpan, which is not capped, and are multiplied by a like the goods.
  if (Rebirth* rebirth = game.ascendController().rebirth.get()) {
    if (timeSpan.TotalMinutes() > 0)
      rebirth->timeTotal += static_cast<float>(a) * static_cast<float>(timeSpan.TotalMinutes());
    if (offlineInterationCount >= 1) rebirth->killsTotal += static_cast<float>(wrapMul(a, offlineInterationCount));
    if (deathCount > 0) rebirth->deathTotal += static_cast<float>(ad * deathCount);
  }

  // Town goods; a stone, marble or orb credit moves its running total as a
  // conversion tick does, so that an ascension keeps it.
  auto add = [ad](double& stock, double gain, double* total) {
    // A negative gain is dropped without a message, unlike ore, gold and experience.
    if (gain * ad < 0) return;
    stock += gain * ad;
    if (total) *total += gain * ad;
  };
  add(res.healingHerb, townherb, nullptr);
  add(res.hpPool, townhp, nullptr);
  add(res.mpPool, townmp, nullptr);
  add(res.knowledge, townkn, nullptr);
  // The cap is tested before the credit, so one credit may carry the total past it; the orbs
  // themselves are added either way.
  add(res.orb, townorb, res.orblifetime <= kOrbTotalCap ? &res.orblifetime : nullptr);
  for (const StoneChain& c : kStoneChains) {
    add(res.*c.stock, this->*c.stoneGain, &(res.*c.total));
    add(res.*c.marble, this->*c.marbleGain, &(res.*c.marbleTotal));
  }

  QuestController& quests = game.questController();
  const Array<int32_t>& trackers = quests.questTrackerPer;
  if (flagOn(ui.hideSupplyBool, kRocksFound)) {
    rockOffline = rockOffline * ad;
    const int32_t c = wrapMul(offlineInterationCount, a);
    // At level 250, 1000 rocks split into 250 for each of the first 4 kinds. With 1001 battles
    // each of the trackers 0 to 3 rises by 250, and the odd battle is dropped by the int division.
    const int32_t k = rockElements(MaxEnemyLevel);
    for (int32_t i = 0; i < k; ++i) res.*kRocks[i] += rockOffline / k;
    for (int32_t i = 0; i < k; ++i) raiseTracker(trackers, i, c / k);
  }

  Scheduler& scheduler = game.scheduler();
  // The scaled counts are stored back because the end of this method tests the map and gear counts
  // again.
  equipOffline = wrapMul(equipOffline, a);
  if (equipOffline >= 1) scheduler.start(this, quests.rollequip(equipOffline), 0, "rollequip");
  mapOffline = wrapMul(mapOffline, a);
  if (mapOffline >= 1) scheduler.start(this, quests.rollmap(mapOffline), 0, "rollmap");
  petOffline = wrapMul(petOffline, a);
  if (petOffline >= 1) scheduler.start(this, quests.rollpet(petOffline), 0, "rollpet");

  res.soul += soulOffline * ad;
  res.essence += essOffline * ad;

  StatsController& stats = game.statsController();
  if (expOffline * ad >= 0) {
    if (stats.heroStats) stats.heroStats->cEXP += expOffline * ad;
  } else {
    refuse("Report Bug ID 4: EXP gain is negative!");
  }
  PetController& pets = game.petController();
  if (expOffline * ad > 0) {
    // Every placed pet receives the full amount, not a share of it.
    for (int32_t i = 0; i < pets.petSlotPicked.lengthOrZero(); ++i)
      if (PetSlot* pet = pets.placedPet(i); pet && pet->petstats) pet->petstats->cEXP += expOffline * ad;
  }

  const int32_t s = secondsOffline;
  const float sf = static_cast<float>(s);
  for (int32_t i = 0; i < pets.petSlotPickedExp.lengthOrZero(); ++i) {
    const Ref<Node>& cell = pets.petSlotPickedExp[i];
    if (!cell || cell->childCount() == 0) continue;
    const float base = pets.exploringTimesBase.entryOrZero(i);
    // A cycle under a second cannot be counted in whole seconds.
    if (!(base >= 1) || !pets.exploringTimes.inRange(i)) continue;
    const int32_t whole = toIntSat(base);
    int32_t rewards = 0;
    // A base of 600 s and 1500 s away give 2 rewards. If the base is longer than the absence, one
    // reward is given when the remaining time has run out.
    if (base <= sf) rewards = s / whole;
    else if (pets.exploringTimes[i] <= sf) rewards = 1;
    if (rewards == 0) {
      // Nothing finished, so the timer just counts down by the time away.
      pets.exploringTimes[i] -= sf;
      continue;
    }
    if (exploreOffline.inRange(i)) exploreOffline[i] = rewards;
    // The rest of the division has already run in the new cycle: 600 - 1500 % 600 leaves 300 s.
    pets.exploringTimes[i] = base - static_cast<float>(s % whole);
    scheduler.start(this, pets.rollExplore(rewards, i), 0, "rollExplore");
  }

  BattleController& battle = game.battleController();
  for (int32_t i = 0; i < pets.raidTimesText.lengthOrZero(); ++i) {
    if (!pets.raidTimesText[i] || !pets.raidComplete.inRange(i) || !pets.raidComplete[i] || !pets.raidTimes.inRange(i))
      continue;
    // Only raids marked complete count down. When the time away covers the wait, the level returns
    // to 0, the mark is cleared and the timer is set back to its base.
    if (pets.raidTimes[i] <= sf) {
      if (battle.raidLevel.inRange(i)) battle.raidLevel[i] = 0;
      pets.raidComplete[i] = false;
      pets.raidTimes[i] = pets.raidTimesBase.entryOrZero(i);
    } else {
      pets.raidTimes[i] -= sf;
    }
  }
  // Comes after the loop so that the text shows the new timers.
  ui.updateRaidText();

  raiseTracker(trackers, 7, wrapMul(a, toIntSat(normalCount)));
  raiseTracker(trackers, 8, wrapMul(a, toIntSat(magicCount)));
  raiseTracker(trackers, 9, wrapMul(a, toIntSat(rareCount)));
  raiseTracker(trackers, 10, wrapMul(a, toIntSat(uniqueCount)));
  // The fraction is cut before the factor: 3.7 deaths with a = 2 count as 6, not 7.
  raiseTracker(trackers, 12, wrapMul(a, toIntSat(deathCount)));
  if (ascendCount >= 1) {
    // Counts every battle above Common; this tracker and the Boss one move only after an
    // ascension.
    raiseTracker(trackers, 13, wrapMul(a, toIntSat(bossCount + uniqueCount + rareCount + magicCount)));
    raiseTracker(trackers, 11, wrapMul(a, toIntSat(bossCount)));
  }

  if (boosterOffline >= 1) {
    res.booster += static_cast<double>(boosterOffline) * ad;
    if (revealPending(ui.hideSupplyBool, kBoosterRow)) reveal(ui.hideSupply, ui.hideSupplyBool, kBoosterRow);
  }

  // With maps or gear being rolled the flag stays set here. Pet pieces do not hold it.
  if (mapOffline <= 0 && equipOffline <= 0) offlineInProgress = false;
  else game.log().info("maps and equip ongoing");
  ui.closeRewardButton();
}

}  // namespace fw
