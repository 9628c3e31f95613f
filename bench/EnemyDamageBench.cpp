// One turn of enemy slot 1 late in a normal-world battle: the pre-cast step,
// the damage total and three paid hits, with every factor of the total in
// play (charges of both sides, the hero's and the pets' armour rows, map
// and tree crit bonuses), a burning, slowing and stunning row with a mana
// leech support, the hero's counters and pending thorns.
//
// Argument 0: the combat log's page is closed, as it is for most battles;
// 1: it is open and every line is built. The floating-number display is
// running.
//
// Counter: the heap allocations of three turns, one per row, with the
// routines of each turn running out before the next as in a battle: none
// with the log closed (routine frames come from the frame pool); with the
// log open, the log lines.
#include <benchmark/benchmark.h>

#include "HeapCount.h"

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "hero/TreeController.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "platform/core/Platform.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

Ref<Skill> skill(SkillElements element, const char* name) {
  Ref<Skill> s = New<Skill>();
  s->name = name;
  s->SkillElements = element;
  s->dotMulti = 0.3f;
  s->slowMulti = 0.4f;
  s->stunChance = 25;
  s->regenMulti = 0.02f;
  return s;
}

std::unique_ptr<Game> lateBattle() {
  auto game = std::make_unique<Game>(test::testPlatform());
  StatsController& stats = game->statsController();
  BattleController& battle = game->battleController();
  DamageController& dc = game->damageController();
  SkillController& skills = game->skillController();

  UnitStats& hero = *stats.heroStats;
  hero.sPArmor = 900, hero.sFArmor = 400, hero.sIArmor = 350, hero.sLArmor = 300;
  hero.sWArmor = 250, hero.sCArmor = 200, hero.sHArmor = 150;
  UnitStats& enemy = *stats.enemyStats;
  enemy.mHP = enemy.sbHP = 5e9;
  enemy.mMP = enemy.sbMP = 4000;
  enemy.bAS = 2.4f;
  enemy.scaledMPEFF = Array<float>::Of({1.2f, 1.1f, 1.3f});
  enemy.scaledCastEFF = Array<float>::Of({0.9f, 0.8f, 0.95f});
  for (Array<double> UnitStats::*rows :
       {&UnitStats::scaledPDMG, &UnitStats::scaledFDMG, &UnitStats::scaledIDMG, &UnitStats::scaledLDMG,
        &UnitStats::scaledWDMG, &UnitStats::scaledCDMG, &UnitStats::scaledHDMG})
    enemy.*rows = Array<double>::Of({3.1e5, 2.7e5, 4.4e5});

  battle.enemyKilledCount = 4321;
  battle.enemyTurnCountTotal = 37;
  battle.heroTurnCountTotal = 41;
  battle.heroTurnCount = 1;
  battle.petTurnCount = Array<int32_t>::Of({2, 0, 1, 2});

  skills.skillRowAMREFF = Array<float>::Of({1.3f, 1.5f, 1.2f});
  skills.skillERowManaCost = Array<int32_t>::Of({40, 55, 70});
  skills.skillERowAMRDEFF = Array<float>::Of({2, 2.5f, 1});
  skills.skillERowDMGDEFF = Array<float>::Of({1, 2, 1});
  skills.skillERowCritChanceEFF = Array<float>::Of({12, 9, 15});
  skills.skillERowCritMultiEFF = Array<float>::Of({2.2f, 2, 2.5f});
  skills.SkillActiveE = Array<Ref<Skill>>::New(12);
  skills.SkillActiveE[0] = skill(SkillElements::Fire, "Fire Hit");
  skills.SkillActiveE[1] = skill(SkillElements::Normal, "Mana Leech");
  skills.SkillActiveE[4] = skill(SkillElements::Frost, "Frost Hit");
  skills.SkillActiveE[8] = skill(SkillElements::Lightning, "Lightning Hit");
  skills.skillManaLeachBase = Array<Ref<Skill>>::Of({skill(SkillElements::Normal, "Mana Leech")});

  TreeItem& tree = *game->treeController().treeAdditive;
  tree.mpregen = 1.5f, tree.critChance = 20, tree.critMulti = 35, tree.counter = 12;
  tree.frenzycharge = 4, tree.powercharge = 3, tree.armorcharge = 2;
  game->petController().petAdditive->counter = 6;
  MapItem& maps = *game->mapController().mapAdditive;
  maps.critChance = 15, maps.critMulti = 10, maps.castTimeMultiplier = 20;
  game->gameController().gVar->armorEff = 8;
  dc.heroTotalDMG->totalDMG = 2.5e5;
  return game;
}

void EnemyTurnSlotOne(benchmark::State& state) {
  std::unique_ptr<Game> game = lateBattle();
  game->uiController().logOpened = state.range(0) != 0;
  StatsController& stats = game->statsController();
  BattleController& battle = game->battleController();
  DamageController& dc = game->damageController();
  UnitStats& hero = *stats.heroStats;
  UnitStats& enemy = *stats.enemyStats;
  int32_t row = 0;
  auto turn = [&] {
    // Each turn starts from the same battle state, one row further on.
    hero.cHP = hero.mHP = 1e12;
    enemy.cHP = 4e9;
    enemy.cMP = 3000;
    battle.enemyIsDead[0] = false;
    battle.enemyTurnCount = row;
    row = row == 2 ? 0 : row + 1;
    dc.frenzychargeE = 14, dc.powerchargeE = 9, dc.armorchargeE = 5, dc.armorcharge = 11;
    dc.thorns = true, dc.thornsdmg = 0.15f;
    dc.dmgdeff = true, dc.dmgefff = 0.8f;
    dc.slowedEnemy = true, dc.slowedEnemyMulti = 0.7f;
    // In a battle the floating-number display runs all the time.
    dc.floatCoro = true;
    dc.checkEMana();
    dc.calculateTotalEDMG();
    for (int32_t attack = 0; attack < 3; ++attack) dc.enemyDamageCalc();
  };
  for (auto _ : state) {
    turn();
    benchmark::DoNotOptimize(hero.cHP);
  }
  // Steady state: the routines of earlier turns run out between turns, as
  // they do in a battle, and their frames are used again.
  game->scheduler().advance(30, 1.0f);
  state.counters["allocs_per_three_turns"] =
      static_cast<double>(bench::allocationsOver(3, turn, [&] { game->scheduler().advance(3, 1.0f); }));
}

BENCHMARK(EnemyTurnSlotOne)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace fw
