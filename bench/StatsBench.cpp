// The stat scalings of one battle start: the hero's scaled layer and enemy
// slot 1 of a late normal-world battle with a weighted rarity roll, every
// bonus sum filled, three skill rows on the hero's side and the enemy's
// skill choice with all twelve slots open.
//
// Counters: the heap allocations of one battle start, and how many of them
// go beyond the arrays the scalings put in anew (seven damage rows and two
// multiplier rows per record, the five rarity weights and the enemy's new
// skill-slot array; two allocations each: the shared handle and its
// elements).
#include <benchmark/benchmark.h>

#include "HeapCount.h"

#include "battle/BattleController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "platform/core/Platform.h"
#include "progression/AscendController.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/WorldController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

std::unique_ptr<Game> lateBattle() {
  auto game = std::make_unique<Game>(test::testPlatform());
  StatsController& stats = game->statsController();
  stats.BaseStats();
  stats.heroStats->LVL = 87;
  stats.heroStats->STR = 40, stats.heroStats->STA = 35, stats.heroStats->DEF = 20, stats.heroStats->INT = 12;
  game->ascendController().rebirth->awarenesspre = 250;

  QuestController& quests = game->questController();
  quests.perk = Array<Ref<Perk>>::New(25);
  for (Ref<Perk>& p : quests.perk) {
    p = New<Perk>();
    p->bonus = 2.5;
    p->level = 4;
  }
  InventoryController& inventory = game->inventoryController();
  inventory.inventoryUnlocked = Array<Ref<Inventory>>::New(11);
  for (Ref<Inventory>& i : inventory.inventoryUnlocked) {
    i = New<Inventory>();
    i->itemCount = 6;
  }

  EquipItem& e = *game->equipController().equipAdditive;
  e.str = 80, e.damageEffectiveness = 45, e.bhp = 900, e.stamina = 60, e.hitpoints = 30, e.def = 12;
  e.fdmg = 300, e.pfdmg = 75, e.fdef = 40, e.pfdef = 15, e.moreRare = 20, e.moreBoss = 5;
  TreeItem& t = *game->treeController().treeAdditive;
  t.str = 15, t.damageEffectiveness = 10, t.bhp = 120, t.stamina = 8, t.hitpoints = 12, t.bmp = 40;
  t.idmg = 25, t.pidmg = 18, t.idef = 9, t.pidef = 4, t.moreUnique = 10, t.armorEffectiveness = 6;
  MapItem& m = *game->mapController().mapAdditive;
  m.damageEffectiveness = 35, m.hitpoints = 25, m.manaMultiplier = 10, m.armorEffectiveness = 15;

  SkillController& skills = game->skillController();
  skills.skillData();
  const SkillElements rows[3] = {SkillElements::Fire, SkillElements::Frost, SkillElements::Holy};
  for (int32_t r = 0; r < 3; ++r) {
    skills.SkillActive[4 * r] = New<Skill>();
    skills.SkillActive[4 * r]->SkillElements = rows[r];
    skills.skillRowDMGEFF[r] = 1.4f;
    skills.skillRowMPEFF[r] = 1.1f;
    skills.skillRowCastEFF[r] = 0.9f;
  }

  game->gameController().MaxEnemyLevel = 4800;
  // The enemy skill choice opens all twelve slots at this world level.
  WorldController& worlds = game->worldController();
  worlds.world = Array<Ref<World>>::New(8);
  for (Ref<World>& w : worlds.world) w = New<World>();
  worlds.world[2]->MaxEnemyLevel = 4800;
  worlds.currentWorld = 2;
  game->battleController().enemyKilledCount = 4321;
  return game;
}

void BattleStartScaling(benchmark::State& state) {
  std::unique_ptr<Game> game = lateBattle();
  StatsController& stats = game->statsController();
  for (auto _ : state) {
    stats.ScaledHeroStats();
    stats.ScaledEnemyStats();
    benchmark::DoNotOptimize(stats.enemyStats->sbHP);
  }
  bench::HeapCount& heap = bench::heapCount();
  heap = bench::HeapCount{true, 0, 0, 0};
  stats.ScaledHeroStats();
  stats.ScaledEnemyStats();
  heap.on = false;
  const int64_t arrays = 9 + 9 + 1 + 1;
  state.counters["allocs_per_start"] = static_cast<double>(heap.allocations);
  state.counters["allocs_beyond_arrays"] = static_cast<double>(heap.allocations - 2 * arrays);
}

BENCHMARK(BattleStartScaling)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace fw
