// One hero turn as the attack routine drives it: the pre-cast step, the
// damage total and three landed hits, with Fire, Frost and Holy rows, every
// element against armour, the pets' rows in the crit and armour terms,
// charges and counters rolling, and enough MP to pay every hit.
//
// The combat log's page is closed, as it is for most battles, and the
// floating-number display is running.
//
// Counter: the heap allocations of three turns, one per row, with the
// routines of each turn running out before the next as in a battle: none,
// since routine frames come from the frame pool.
#include <benchmark/benchmark.h>

#include "HeapCount.h"

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/PetController.h"
#include "platform/core/Platform.h"
#include "shell/Game.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

std::unique_ptr<Game> heroTurn() {
  auto game = std::make_unique<Game>(test::testPlatform());
  UnitStats& hero = *game->statsController().heroStats;
  UnitStats& enemy = *game->statsController().enemyStats;
  for (Array<double> UnitStats::*rows :
       {&UnitStats::scaledPDMG, &UnitStats::scaledFDMG, &UnitStats::scaledIDMG, &UnitStats::scaledLDMG,
        &UnitStats::scaledWDMG, &UnitStats::scaledCDMG, &UnitStats::scaledHDMG})
    hero.*rows = Array<double>::Of({1200, 900, 600});
  hero.scaledMPEFF = Array<float>::Of({1.1f, 1.2f, 1.3f});
  hero.scaledCastEFF = Array<float>::Of({0.9f, 0.8f, 0.7f});
  hero.scaledBase = 150;
  hero.bAS = 2.5f;
  hero.cHP = hero.mHP = 5e5;
  hero.cMP = hero.mMP = 1e15;
  for (double UnitStats::*armour : {&UnitStats::sPArmor, &UnitStats::sFArmor, &UnitStats::sIArmor, &UnitStats::sLArmor,
                                    &UnitStats::sWArmor, &UnitStats::sCArmor, &UnitStats::sHArmor}) {
    hero.*armour = 300;
    enemy.*armour = 450;
  }
  enemy.cHP = 1e300;
  enemy.cMP = 5e4;
  BattleController& battle = game->battleController();
  for (int32_t k = 1; k < 5; ++k) battle.enemyIsDead[k] = true;

  SkillController& skills = game->skillController();
  skills.skillData();
  const SkillElements rows[3] = {SkillElements::Fire, SkillElements::Frost, SkillElements::Holy};
  for (int32_t r = 0; r < 3; ++r) {
    skills.SkillActive[4 * r] = New<Skill>();
    skills.SkillActive[4 * r]->SkillElements = rows[r];
    skills.SkillActive[4 * r]->dotMulti = 0.2f;
    skills.SkillActive[4 * r]->slowMulti = 0.3f;
    skills.SkillActive[4 * r]->regenMulti = 0.01f;
    skills.skillRowDMGEFF[r] = 1.4f;
    skills.skillRowAMRDEFF[r] = 1.2f;
    skills.skillRowDMGDEFF[r] = 1;
    skills.skillRowMPEFF[r] = 1.1f;
    skills.skillRowCastEFF[r] = 0.9f;
    skills.skillRowCritChanceEFF[r] = 8;
    skills.skillRowCritMultiEFF[r] = 1.5f;
    skills.skillRowManaCost[r] = 12;
  }
  skills.SkillActive[1] = skills.skillManaLeach[0];

  TreeItem& tree = *game->treeController().treeAdditive;
  tree.hpregen = 2, tree.critChance = 20, tree.critMulti = 10, tree.counter = 5;
  tree.frenzycharge = 3, tree.powercharge = 3, tree.armorcharge = 3;
  EquipItem& equip = *game->equipController().equipAdditive;
  equip.manaMultiplier = 10, equip.castTimeMultiplier = 5, equip.critChance = 15, equip.critMulti = 25;
  game->supplyController().resources->hpPool = 1e15;
  game->damageController().enemyTotalDMG->totalDMG = 800;
  // Through a battle the floating-number display keeps running.
  game->damageController().floatCoro = true;
  return game;
}

void turn(Game& game) {
  DamageController& dc = game.damageController();
  BattleController& battle = game.battleController();
  dc.checkMana();
  dc.calculateTotalHDMG();
  for (int32_t hit = 0; hit < 3; ++hit) dc.heroDamageCalc();
  battle.heroTurnCount = battle.heroTurnCount == 2 ? 0 : battle.heroTurnCount + 1;
  battle.heroTurnCountTotal += 1;
  // The hero keeps losing HP to regenerate; the enemy never dies.
  game.statsController().heroStats->cHP = 4e5;
}

void HeroTurn(benchmark::State& state) {
  std::unique_ptr<Game> game = heroTurn();
  for (auto _ : state) {
    turn(*game);
    benchmark::DoNotOptimize(game->statsController().enemyStats->cHP);
  }
  // Steady state: the routines of earlier turns run out between turns, as
  // they do in a battle, and their frames are used again.
  game->scheduler().advance(30, 1.0f);
  bench::HeapCount& heap = bench::heapCount();
  heap = bench::HeapCount{false, 0, 0, 0};
  for (int32_t row = 0; row < 3; ++row) {
    heap.on = true;
    turn(*game);
    heap.on = false;
    game->scheduler().advance(3, 1.0f);
  }
  state.counters["allocs_per_three_turns"] = static_cast<double>(heap.allocations);
}

BENCHMARK(HeroTurn)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace fw
