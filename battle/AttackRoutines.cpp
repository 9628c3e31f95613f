// The ten attack routines. Each turn: the pre-cast step and the damage total,
// the cast wait, the attacks of the current row (one roll each decides block,
// miss or hit; a hit waits 0.2 battle seconds first), the outcome check.
//
// The routines run in the battle's group: when the battle is decided they
// are stopped, also in the middle of a wait, so none wakes in the next one.
#include <algorithm>
#include <array>

#include "battle/BattleSteps.h"
#include "damage/DamageController.h"
#include "damage/FloatingSlots.h"
#include "economy/SupplyController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "platform/core/Random.h"
#include "shell/Game.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "stats/ElementMembers.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

using battle::at;
using battle::put;
using elements::orNeutral;

using DC = DamageController;
using SC = SkillController;
using Step = void (DamageController::*)();

// Talent nodes read by the blocks.
constexpr int32_t kManaFromHP = 302;
constexpr int32_t kHPOnBlock = 324;
constexpr int32_t kMPOnBlock = 325;
constexpr int32_t kBlockCounters = 326;
// The unique item that adds a point of dodge per copy.
constexpr int32_t kDodgeItem = 4;

// Status icons: [1] stunned, [2] countered, [3] blocked.
constexpr int32_t kStunnedIcon = 1;
constexpr int32_t kCounterIcon = 2;
constexpr int32_t kBlockIcon = 3;

void showIcon(const Array<Ref<Node>>& icons, int32_t i) {
  if (const Ref<Node> icon = at(icons, i)) icon->setActive(true);
}

// The hero's turn clears dc.status and every enemy slot's turn clears dc.statusE, so an icon stays
// up until the next such turn begins.
void hideIcons(const Array<Ref<Node>>& icons) {
  for (int32_t i = 0; i < icons.lengthOrZero(); ++i)
    if (icons[i]) icons[i]->setActive(false);
}

// Cycles the three rows: 0 gives 1, 1 gives 2, and 2 or more goes back to 0.
int32_t nextRow(int32_t row) { return row + 1 >= 3 ? 0 : row + 1; }

// The attacks of one turn of enemy slot `slot` (0 to 4) in a duel come from
// the opponent's own rows; outside the duels every slot takes slot 1's count
// at slot 1's row.
struct PetMembers {
  Step preCast;
  Step total;
  Step hit;
  // Attacks per row, indexed by the cell's current row. In a mirror duel enemy slots 1 to 4 read
  // it too, through cells 0 to 3.
  Array<int32_t> SkillController::*attackCount;
  // The opponent's counterpart, read in a PVP duel for the enemy slot one above the cell.
  Array<int32_t> PvpStats::*pvpAttackCount;
  const char* missText;
};

// clang-format off
constexpr std::array<PetMembers, 4> kPets{{
    {&DC::checkPetOneMana, &DC::calculatePetOneTotalHDMG, &DC::petOneDamageCalc, &SC::skillRowAttackCountPone,
     &PvpStats::skillRowAttackCountPone, "Pet 1 missed!"},
    {&DC::checkPetTwoMana, &DC::calculatePetTwoTotalHDMG, &DC::petTwoDamageCalc, &SC::skillRowAttackCountPtwo,
     &PvpStats::skillRowAttackCountPtwo, "Pet 2 missed!"},
    {&DC::checkPetThreeMana, &DC::calculatePetThreeTotalHDMG, &DC::petThreeDamageCalc,
     &SC::skillRowAttackCountPthree, &PvpStats::skillRowAttackCountPthree, "Pet 3 missed!"},
    {&DC::checkPetFourMana, &DC::calculatePetFourTotalHDMG, &DC::petFourDamageCalc, &SC::skillRowAttackCountPfour,
     &PvpStats::skillRowAttackCountPfour, "Pet 4 missed!"},
}};
// clang-format on

struct Steps {
  Step preCast;
  Step total;
  Step hit;
};

// What differs between the enemy slots, indexed 0 to 4, so that one routine can serve them all. In
// the duels slot 0 runs the hero's steps and slots 1 to 4 run those of pets 1 to 4.
struct EnemyMembers {
  Ref<UnitStats> StatsController::*record;
  int32_t BattleController::*row;
  int32_t BattleController::*turns;
  Steps normal;
  Steps self;
  Steps pvp;
  // Started when a hero counter takes the slot below 0 HP.
  Routine (UIController::*fade)(float);
  const char* fadeName;
};

// clang-format off
constexpr std::array<EnemyMembers, 5> kEnemies{{
    {&StatsController::enemyStats, &BattleController::enemyTurnCount, &BattleController::enemyTurnCountTotal,
     {&DC::checkEMana, &DC::calculateTotalEDMG, &DC::enemyDamageCalc},
     {&DC::checkManaSelf, &DC::calculateTotalEDMGSelf, &DC::heroDamageCalcSelf},
     {&DC::checkManaPVP, &DC::calculateTotalEDMGPVP, &DC::heroDamageCalcPVP}, &UIController::Fadeout, "Fadeout"},
    {&StatsController::enemyStatsTwo, &BattleController::enemyTurnCountTwo, &BattleController::enemyTurnCountTotalTwo,
     {&DC::checkEManaTwo, &DC::calculateTotalEDMGTwo, &DC::enemyDamageCalcTwo},
     {&DC::checkPetOneManaSelf, &DC::calculatePetOneTotalHDMGSelf, &DC::petOneDamageCalcSelf},
     {&DC::checkPetOneManaPVP, &DC::calculatePetOneTotalHDMGPVP, &DC::petOneDamageCalcPVP},
     &UIController::FadeoutTwo, "FadeoutTwo"},
    {&StatsController::enemyStatsThree, &BattleController::enemyTurnCountThree,
     &BattleController::enemyTurnCountTotalThree,
     {&DC::checkEManaThree, &DC::calculateTotalEDMGThree, &DC::enemyDamageCalcThree},
     {&DC::checkPetTwoManaSelf, &DC::calculatePetTwoTotalHDMGSelf, &DC::petTwoDamageCalcSelf},
     {&DC::checkPetTwoManaPVP, &DC::calculatePetTwoTotalHDMGPVP, &DC::petTwoDamageCalcPVP},
     &UIController::FadeoutThree, "FadeoutThree"},
    {&StatsController::enemyStatsFour, &BattleController::enemyTurnCountFour,
     &BattleController::enemyTurnCountTotalFour,
     {&DC::checkEManaFour, &DC::calculateTotalEDMGFour, &DC::enemyDamageCalcFour},
     {&DC::checkPetThreeManaSelf, &DC::calculatePetThreeTotalHDMGSelf, &DC::petThreeDamageCalcSelf},
     {&DC::checkPetThreeManaPVP, &DC::calculatePetThreeTotalHDMGPVP, &DC::petThreeDamageCalcPVP},
     &UIController::FadeoutFour, "FadeoutFour"},
    {&StatsController::enemyStatsFive, &BattleController::enemyTurnCountFive,
     &BattleController::enemyTurnCountTotalFive,
     {&DC::checkEManaFive, &DC::calculateTotalEDMGFive, &DC::enemyDamageCalcFive},
     {&DC::checkPetFourManaSelf, &DC::calculatePetFourTotalHDMGSelf, &DC::petFourDamageCalcSelf},
     {&DC::checkPetFourManaPVP, &DC::calculatePetFourTotalHDMGPVP, &DC::petFourDamageCalcPVP},
     &UIController::FadeoutFive, "FadeoutFive"},
}};
// clang-format on

}  // namespace

// ---------------------------------------------------------------------------
// Shared steps

bool BattleController::turnsOver() const { return enemyIsDeadBool || battleSequenceEnded || heroIsDeadBool; }

// The damage a blocking enemy returns to the hero. The mirror flag is tested before the PVP flag,
// so mirror wins when both are set.
const UnitStats& BattleController::counterTotal() const {
  // The duels' own totals: enemyTotalDMG holds the last normal battle's.
  const DamageController& dc = game.damageController();
  const Ref<UnitStats>& total = mirror ? dc.enemyTotalDMGSelf : pvp ? dc.enemyTotalDMGPVP : dc.enemyTotalDMG;
  return orNeutral(total);
}

// Runs when an attack of the hero or of a pet is blocked. The gains come first and do not depend
// on the counter; after them the block either counters or only shows itself.
void BattleController::enemyBlocks() {
  DamageController& dc = game.damageController();
  TreeController& tree = game.treeController();
  const TreeItem& T = orNeutral(tree.treeAdditive);
  UIController& ui = game.uiController();
  StatsController& stats = game.statsController();
  // Always slot 1's record, whichever enemy is under attack, dead or not.
  if (UnitStats* e = stats.enemyStats.get()) {
    if (tree.nodeTaken(kHPOnBlock) && T.hpregen > 0 && e->cHP < e->mHP) {
      // The gain is a percentage of the maximum, capped at what is missing: with mHP 200 and
      // hpregen 10 it is 20, but only 10 when cHP is already 190.
      const double amount = std::min(e->mHP * T.hpregen / 100, e->mHP - e->cHP);
      e->cHP += amount;
      dc.damageController(floating::kEnemyHPGain, amount);
    }
    // Works like the HP gain, except that taking kManaFromHP switches it off.
    if (tree.nodeTaken(kMPOnBlock) && !tree.nodeTaken(kManaFromHP) && T.mpregen > 0 && e->cMP < e->mMP) {
      const double amount = std::min(e->mMP * T.mpregen / 100, e->mMP - e->cMP);
      e->cMP += amount;
      dc.damageController(floating::kEnemyMPGain, amount);
    }
  }
  if (tree.nodeTaken(kBlockCounters)) {
    UnitStats* e = stats.enemyStats.get();
    UnitStats* hero = stats.heroStats.get();
    // With the counter node taken, a block by a dead slot 1 or against a dead hero ends here, with
    // no icon and no log line.
    if (!e || !hero || !(e->cHP > 0)) return;
    const double amount = counterTotal().totalDMG;
    hero->cHP -= amount;
    // HP is held at 0 or above. The death itself is left to IsAnyoneDead() at the end of the
    // attacker's turn; until then the attack loops skip their remaining attacks on the cHP test.
    if (hero->cHP < 0) hero->cHP = 0;
    dc.damageController(floating::kCounterOnHero, amount);
    showIcon(dc.statusE, kCounterIcon);
    battle::log(game, "Enemy blocked & countered the attack!");
    ui.ehit();
    return;
  }
  showIcon(dc.statusE, kBlockIcon);
  battle::log(game, "Enemy blocked the attack!");
}

// Runs when the hero's side blocks an attack of enemy slot `slot` (0 to 4), which is also the slot
// a counter strikes. The hero's gains are applied before the counter is considered, so they are
// kept even if no counter follows.
void BattleController::heroBlocks(int32_t slot) {
  DamageController& dc = game.damageController();
  TreeController& tree = game.treeController();
  const TreeItem& T = orNeutral(tree.treeAdditive);
  const PetItem& P = orNeutral(game.petController().petAdditive);
  StatsController& stats = game.statsController();
  UnitStats* hero = stats.heroStats.get();
  if (!hero) return;
  Resources* pools = game.supplyController().resources.get();
  // The hero takes what the pool holds, never more than it lacks.
  const auto restore = [&](double& current, double maximum, double Resources::*pool, float share, int32_t shown) {
    // With a maximum of 1000, a share of 0.25, 100 in the pool and 400 missing, 250 is wanted but
    // only 100 is gained, and the pool drops to 0. Without a resource record the gain is 0.
    const double wanted = maximum * share;
    const double held = pools ? pools->*pool : 0;
    const double gain = std::min(std::min(wanted, held), maximum - current);
    current += gain;
    if (pools) pools->*pool -= gain;
    dc.damageController(shown, gain);
  };
  // The tree's and the pets' percentages add up, but the pets' part counts only once the node is
  // taken. Testing cHP < mHP first keeps the missing amount above 0, so the gain cannot turn
  // negative through it.
  if (tree.nodeTaken(kHPOnBlock) && T.hpregen + P.hpregen > 0 && hero->cHP < hero->mHP)
    restore(hero->cHP, hero->mHP, &Resources::hpPool, T.hpregen / 100.0f + P.hpregen / 100.0f, floating::kHeroHPGain);
  if (tree.nodeTaken(kMPOnBlock) && !tree.nodeTaken(kManaFromHP) && T.mpregen + P.mpregen > 0 && hero->cMP < hero->mMP)
    restore(hero->cMP, hero->mMP, &Resources::mpPool, T.mpregen / 100.0f + P.mpregen / 100.0f, floating::kHeroMPGain);

  if (!tree.nodeTaken(kBlockCounters)) {
    showIcon(dc.status, kBlockIcon);
    battle::log(game, "Hero blocked the attack!");
    return;
  }
  const EnemyMembers& m = kEnemies[static_cast<size_t>(slot)];
  UnitStats* e = (stats.*m.record).get();
  // A counter needs both sides alive; otherwise the block passes without icon or log line.
  if (!e || !(hero->cHP > 0) || !(e->cHP > 0)) return;
  // Unlike counterTotal(), this reads the same record in every mode.
  const double amount = orNeutral(dc.heroTotalDMG).totalDMG;
  e->cHP -= amount;
  // A slot with 40 HP hit for 55 would stand at -15; it is set to 0 and marked dead, which makes
  // its own routine return at the top of its next turn.
  if (e->cHP < 0) {
    e->cHP = 0;
    put(enemyIsDead, slot, true);
    // Started in group 0 rather than group_, so stopping the battle's routines does not cut the
    // fade short. At gameSpeed 2 it is given 0.5 instead of 1.
    game.scheduler().start(&dc, (game.uiController().*m.fade)(1.0f / gameSpeed), 0, m.fadeName);
  }
  dc.damageController(floating::kHeroCounterOnEnemy[static_cast<size_t>(slot)], amount);
  game.uiController().hit(heroTurnCount);
  showIcon(dc.status, kCounterIcon);
  battle::log(game, "Hero blocked & countered the attack!");
}

// The loop in enemyAttack() asks again before each attack. Outside the duels slot 1 may move to
// its next row while another slot waits, and that slot's limit then changes in the middle of its
// turn.
int32_t BattleController::enemyAttacks(int32_t slot) const {
  const SkillController& skills = game.skillController();
  const PvpStats* opponent = game.statsController().pvpStatsPVP.get();
  const int32_t row = this->*kEnemies[static_cast<size_t>(slot)].row;
  // Slot 0 of a mirror duel does not match here and takes the shared count at the end, as does a
  // PVP duel without an opponent record.
  if (mirror && slot > 0) return at(skills.*kPets[static_cast<size_t>(slot - 1)].attackCount, row);
  if (!mirror && pvp && opponent) {
    if (slot == 0) return at(opponent->skillRowAttackCount, row);
    return at(opponent->*kPets[static_cast<size_t>(slot - 1)].pvpAttackCount, row);
  }
  // Every slot attacks as often as slot 1's current row allows.
  return at(skills.skillERowAttackCount, enemyTurnCount);
}

// ---------------------------------------------------------------------------
// The hero

Routine BattleController::HeroAttackSequence() {
  DamageController& dc = game.damageController();
  StatsController& stats = game.statsController();
  const SkillController& skills = game.skillController();
  TreeController& tree = game.treeController();
  UIController& ui = game.uiController();
  Random& random = game.random();

  dc.slowedEnemy = false;
  // Only the row restarts here; the running total heroTurnCountTotal is left alone.
  heroTurnCount = 0;
  for (;;) {
    if (turnsOver()) co_return;
    hideIcons(dc.status);
    dc.checkMana();
    dc.calculateTotalHDMG();
    // Read after the two steps above, so the cast uses whatever they left in the record. A cAS of
    // 1.5 at gameSpeed 3 casts for 0.5 seconds, and the bar gets the same figure as the wait.
    const float cast = orNeutral(stats.heroStats).cAS / gameSpeed;
    ui.castingBar(cast);
    co_await waitSeconds(cast);

    // The stun is looked at after the cast, so a stunned turn still takes its full time, advances
    // the row and counts as a turn; only its attacks are lost.
    if (StunnedHero) {
      // A stun that meets the battle's end stays for the next battle.
      if (!turnsOver()) {
        showIcon(dc.status, kStunnedIcon);
        battle::log(game, "Enemy shocked the hero! You are stunned!");
        StunnedHero = false;
      }
    } else if (!turnsOver()) {
      for (int32_t j = 0; j < at(skills.skillRowAttackCount, heroTurnCount); ++j) {
        // Tested for every attack because a counter can kill the hero, or the battle can end,
        // partway through the row. The remaining passes then do nothing.
        if (!(orNeutral(stats.heroStats).cHP > 0) || battleSequenceEnded) continue;
        // One roll serves both tests, so dodge only matters above block: with block 10 and dodge
        // 25, a roll up to 10 is blocked, 11 to 25 misses and 26 or more hits. Dodge at or below
        // block never causes a miss.
        const float b = static_cast<float>(random.Range(1, 101));
        const TreeItem& T = orNeutral(tree.treeAdditive);
        if (T.block >= b) {
          enemyBlocks();
        } else if (T.dodge >= b) {
          battle::log(game, "Hero missed!");
        } else {
          // If the battle is decided during this wait, its group is stopped and the hit never
          // lands.
          co_await waitSeconds(0.2f / gameSpeed);
          dc.heroDamageCalc();
        }
      }
    }
    heroTurnCount = nextRow(heroTurnCount);
    heroTurnCountTotal += 1;
    // This may stop the group this routine belongs to. The current step still runs on, so the
    // turnsOver() test at the top of the loop has to come before any further work.
    IsAnyoneDead();
  }
}

// ---------------------------------------------------------------------------
// The pets

Routine BattleController::PetOneAttackSequence() { return petAttack(0); }
Routine BattleController::PetTwoAttackSequence() { return petAttack(1); }
Routine BattleController::PetThreeAttackSequence() { return petAttack(2); }
Routine BattleController::PetFourAttackSequence() { return petAttack(3); }

// Serves all four pets; `cell` is 0 to 3. It has no casting bar, leaves clearing the icons to the
// hero's routine and keeps no total of turns.
Routine BattleController::petAttack(int32_t cell) {
  DamageController& dc = game.damageController();
  StatsController& stats = game.statsController();
  const SkillController& skills = game.skillController();
  TreeController& tree = game.treeController();
  Random& random = game.random();
  const PetMembers& m = kPets[static_cast<size_t>(cell)];

  dc.slowedEnemy = false;
  put(petTurnCount, cell, 0);
  for (;;) {
    // The pet is looked up again every turn: another pet put into the cell
    // carries on with its own figures.
    if (turnsOver() || !battle::petInCell(game, cell)) co_return;
    (dc.*m.preCast)();
    (dc.*m.total)();
    // Looked up once more after the steps. A cell found empty now casts for 0 seconds, and the
    // next turn's test ends the routine.
    const PetSlot* pet = battle::petInCell(game, cell);
    const float cast = pet ? orNeutral(pet->petstats).cAS : 0.0f;
    co_await waitSeconds(cast / gameSpeed);

    if (StunnedHero) {
      // The hero's routine consumes the stun; the pets only lose their turns.
      if (!turnsOver()) showIcon(dc.status, kStunnedIcon);
    } else if (!turnsOver()) {
      for (int32_t j = 0; j < at(skills.*m.attackCount, at(petTurnCount, cell)); ++j) {
        if (!(orNeutral(stats.heroStats).cHP > 0) || battleSequenceEnded) continue;
        const float b = static_cast<float>(random.Range(1, 101));
        const TreeItem& T = orNeutral(tree.treeAdditive);
        if (T.block >= b) {
          // The counter to a pet's attack strikes the hero, not the pet.
          enemyBlocks();
        } else if (T.dodge >= b) {
          battle::log(game, m.missText);
        } else {
          // gameSpeed is read at each wait, so a change of speed takes effect from the next wait
          // on.
          co_await waitSeconds(0.2f / gameSpeed);
          (dc.*m.hit)();
        }
      }
    }
    // The row advances after a stunned turn as well.
    put(petTurnCount, cell, nextRow(at(petTurnCount, cell)));
    IsAnyoneDead();
  }
}

// ---------------------------------------------------------------------------
// The enemy slots

Routine BattleController::EnemyAttackSequence() { return enemyAttack(0); }
Routine BattleController::EnemyAttackSequenceTwo() { return enemyAttack(1); }
Routine BattleController::EnemyAttackSequenceThree() { return enemyAttack(2); }
Routine BattleController::EnemyAttackSequenceFour() { return enemyAttack(3); }
Routine BattleController::EnemyAttackSequenceFive() { return enemyAttack(4); }

// Serves all five enemy slots; `slot` is one less than the number in the routine's name, so
// EnemyAttackSequenceTwo passes 1.
Routine BattleController::enemyAttack(int32_t slot) {
  DamageController& dc = game.damageController();
  StatsController& stats = game.statsController();
  TreeController& tree = game.treeController();
  UIController& ui = game.uiController();
  Random& random = game.random();
  const EnemyMembers& m = kEnemies[static_cast<size_t>(slot)];
  // The steps of the mode, chosen anew at each use: mirror, else PVP, else
  // the normal ones.
  const auto steps = [&]() -> const Steps& { return mirror ? m.self : pvp ? m.pvp : m.normal; };

  this->*m.row = 0;
  dc.slowedEnemy = false;
  for (;;) {
    // A dead slot's routine ends on its own while the other slots fight on.
    if (turnsOver() || at(enemyIsDead, slot)) co_return;
    hideIcons(dc.statusE);
    (dc.*steps().preCast)();
    (dc.*steps().total)();
    const float cast = orNeutral(stats.*m.record).cAS / gameSpeed;
    // Only slot 0 drives the enemy casting bar; the others cast unseen.
    if (slot == 0) ui.EcastingBar(cast);
    co_await waitSeconds(cast);

    if (turnsOver() || at(enemyIsDead, slot)) {
      // A pending stun waits for a slot that can take it.
    } else if (StunnedEnemy) {
      showIcon(dc.statusE, kStunnedIcon);
      battle::log(game, "Hero shocked the enemy! Enemy is stunned!");
      // One flag is shared by the five slots, so the first living slot to finish its cast uses up
      // the stun and the others attack as usual.
      StunnedEnemy = false;
    } else {
      for (int32_t j = 0; j < enemyAttacks(slot); ++j) {
        const float b = static_cast<float>(random.Range(1, 101));
        // Both records are fetched anew for each attack, so a change made during a wait counts
        // from the next roll.
        const TreeItem& T = orNeutral(tree.treeAdditive);
        const PetItem& P = orNeutral(game.petController().petAdditive);
        const Ref<Inventory> item = at(game.inventoryController().inventoryUnlocked, kDodgeItem);
        const float items = static_cast<float>(item ? item->itemCount : 0);
        // With block 5 + 3 and dodge 4 + 2 copies + 6, a roll up to 8 is blocked, 9 to 12 misses
        // and 13 or more hits.
        if (T.block + P.block >= b) {
          heroBlocks(slot);
        } else if (T.dodge + items + P.dodge >= b) {
          // Slot 0's miss appears only in the log; the other slots also get a floating text.
          if (slot > 0)
            ui.CreateCombatText("MISS!", Vec3{-450, -750, 0}, Vec3{0, 0.01f, 0}, 30, Color::green,
                                FloatingKind::Combat);
          battle::log(game, "Enemy missed!");
        } else {
          // The hit step is chosen after this wait, from the mode flags as they stand then.
          co_await waitSeconds(0.2f / gameSpeed);
          (dc.*steps().hit)();
        }
      }
    }
    // For slot 0 this is enemyTurnCount, the row that sets the attack count of every slot outside
    // the duels.
    this->*m.row = nextRow(this->*m.row);
    this->*m.turns += 1;
    IsAnyoneDead();
  }
}

}  // namespace fw
