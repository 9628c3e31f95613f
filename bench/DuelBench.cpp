// One turn of a duel's opposing side late in a battle: the opposing hero and
// its four pets each run the pre-cast step, the damage total and three paid
// hits, with turn scaling, split payment, regeneration, charges of both
// sides, crits, every row effect with a mana-leech support and the hero's
// counter in play.
//
// Argument 0: 0 a mirror duel (the player's own live values), 1 a PVP duel
// (the opponent's record). Argument 1: 0 the combat log's page is closed,
// as it is for most battles; 1 it is open and every line is built.
//
// Counter: the heap allocations of three turns, one per row, with the
// routines of each turn running out before the next as in a battle.
#include <benchmark/benchmark.h>

#include <functional>

#include "HeapCount.h"

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "hero/TreeController.h"
#include "hero/TreeSlot.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "platform/core/Platform.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

using DC = DamageController;
using SC = SkillController;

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

// A burning, slowing and stunning skill list with a mana-leech support.
Array<Ref<Skill>> skillList() {
  Array<Ref<Skill>> list = Array<Ref<Skill>>::New(12);
  list[0] = skill(SkillElements::Fire, "Fire Hit");
  list[1] = skill(SkillElements::Normal, "Mana Leech");
  list[4] = skill(SkillElements::Frost, "Frost Hit");
  list[8] = skill(SkillElements::Lightning, "Lightning Hit");
  return list;
}

void takeNode(Game& game, int32_t node) {
  Ref<Node> object = Node::create("node");
  Ref<Node> view = Node::create("view");
  TreeSlot& slot = view->addBehaviour<TreeSlot>();
  slot.treeItemSlot = New<TreeItem>();
  slot.treeItemSlot->enabled = true;
  object->append(view);
  game.treeController().treebuttons[node] = object;
}

Array<float> rows(float a, float b, float c) { return Array<float>::Of({a, b, c}); }

std::unique_ptr<Game> lateDuel(bool pvp) {
  auto game = std::make_unique<Game>(test::testPlatform());
  StatsController& stats = game->statsController();
  BattleController& battle = game->battleController();
  DamageController& dc = game->damageController();
  SkillController& skills = game->skillController();
  (pvp ? battle.pvp : battle.mirror) = true;

  UnitStats& hero = *stats.heroStats;
  hero.sPArmor = 900, hero.sFArmor = 400, hero.sIArmor = 350, hero.sLArmor = 300;
  hero.sWArmor = 250, hero.sCArmor = 200, hero.sHArmor = 150;
  hero.mHP = 1e12, hero.mMP = 5e4, hero.cMP = 5e4, hero.bAS = 2.2f, hero.scaledBase = 500;
  hero.scaledCastEFF = rows(0.9f, 0.8f, 0.95f);
  for (Array<double> UnitStats::*r :
       {&UnitStats::scaledPDMG, &UnitStats::scaledFDMG, &UnitStats::scaledIDMG, &UnitStats::scaledLDMG,
        &UnitStats::scaledWDMG, &UnitStats::scaledCDMG, &UnitStats::scaledHDMG})
    hero.*r = Array<double>::Of({3.1e5, 2.7e5, 4.4e5});

  // The opposing hero, as the battle start makes it.
  Ref<UnitStats> opponent = New<UnitStats>();
  *opponent = hero;
  opponent->scaledMPEFF = rows(1.2f, 1.1f, 1.3f);
  opponent->mHP = opponent->sbHP = 5e9;
  opponent->mMP = opponent->sbMP = 4e4;
  stats.enemyStats = opponent;

  battle.enemyTurnCountTotal = 37;
  battle.heroTurnCountTotal = 41;
  battle.heroTurnCount = 1;
  battle.petTurnCount = Array<int32_t>::Of({2, 0, 1, 2});
  skills.skillManaLeachBase = Array<Ref<Skill>>::Of({skill(SkillElements::Normal, "Mana Leech")});
  skills.skillRowAMREFF = rows(1.3f, 1.5f, 1.2f);
  skills.skillERowAMREFF = rows(1.1f, 1.2f, 1.0f);

  TreeItem& tree = *game->treeController().treeAdditive;
  tree.hpregen = 1, tree.mpregen = 1.5f, tree.critChance = 20, tree.critMulti = 35, tree.counter = 12;
  tree.frenzycharge = 4, tree.powercharge = 3, tree.armorcharge = 2;
  game->petController().petAdditive->counter = 6;
  game->gameController().gVar->lifeLeech = 2;
  dc.heroTotalDMG->totalDMG = 2.5e5;

  const std::array<Array<float> SkillController::*, 4> mpEff{&SC::skillRowMPEFFPone, &SC::skillRowMPEFFPtwo,
                                                             &SC::skillRowMPEFFPthree, &SC::skillRowMPEFFPfour};
  if (pvp) {
    Ref<PvpStats> rec = New<PvpStats>();
    rec->tree328 = rec->tree323 = true;
    rec->hpregen = 1, rec->mpregen = 1.5f, rec->manaMulti = 0.8f, rec->castMulti = 0.85f;
    rec->chargeFrenzy = 4, rec->chargePower = 3, rec->chargeArmor = 2, rec->critChance = 20, rec->critMulti = 35;
    rec->gVar = New<globalVars>();
    rec->gVar->lifeLeech = 2;
    rec->skillRowManaCost = Array<int32_t>::Of({40, 55, 70});
    rec->skillRowDMGEFF = rows(1.4f, 1.2f, 1.6f);
    rec->skillRowAMRDEFF = rows(2, 2.5f, 1);
    rec->skillRowDMGDEFF = rows(1, 2, 1);
    rec->skillRowThorns = rows(0, 0.1f, 0);
    rec->skillRowCritChanceEFF = rows(12, 9, 15);
    rec->skillRowCritMultiEFF = rows(2.2f, 2, 2.5f);
    rec->dmgtype = Array<int32_t>::Of({0, 0, 0});
    rec->SkillActive = skillList();
    PvpStats& r = *rec;
    const std::array<bool PvpStats::*, 4> active{&PvpStats::petOneActive, &PvpStats::petTwoActive,
                                                 &PvpStats::petThreeActive, &PvpStats::petFourActive};
    const std::array<Ref<PetItem> PvpStats::*, 4> items{&PvpStats::petOneScript, &PvpStats::petTwoScript,
                                                        &PvpStats::petThreeScript, &PvpStats::petFourScript};
    const std::array<Array<float> PvpStats::*, 12> petRows{
        &PvpStats::skillRowMPEFFPone,   &PvpStats::skillRowCastEFFPone,   &PvpStats::skillRowDMGEFFPone,
        &PvpStats::skillRowMPEFFPtwo,   &PvpStats::skillRowCastEFFPtwo,   &PvpStats::skillRowDMGEFFPtwo,
        &PvpStats::skillRowMPEFFPthree, &PvpStats::skillRowCastEFFPthree, &PvpStats::skillRowDMGEFFPthree,
        &PvpStats::skillRowMPEFFPfour,  &PvpStats::skillRowCastEFFPfour,  &PvpStats::skillRowDMGEFFPfour};
    const std::array<Array<int32_t> PvpStats::*, 4> costs{
        &PvpStats::skillRowManaCostPone, &PvpStats::skillRowManaCostPtwo, &PvpStats::skillRowManaCostPthree,
        &PvpStats::skillRowManaCostPfour};
    const std::array<Array<Ref<Skill>> PvpStats::*, 4> lists{&PvpStats::SkillActivePetOne, &PvpStats::SkillActivePetTwo,
                                                             &PvpStats::SkillActivePetThree,
                                                             &PvpStats::SkillActivePetFour};
    for (size_t k = 0; k < 4; ++k) {
      r.*active[k] = true;
      r.*items[k] = New<PetItem>();
      (r.*items[k])->dmgBase = 0.3f;
      (r.*items[k])->bAS = 2.5f;
      for (size_t j = 0; j < 3; ++j) r.*petRows[3 * k + j] = rows(1, 0.9f, 1.1f);
      r.*costs[k] = Array<int32_t>::Of({10, 12, 14});
      r.*lists[k] = skillList();
    }
    stats.pvpStatsPVP = rec;
  } else {
    takeNode(*game, 328);
    takeNode(*game, 323);
    skills.skillRowManaCost = Array<int32_t>::Of({40, 55, 70});
    skills.skillRowDMGEFF = rows(1.4f, 1.2f, 1.6f);
    skills.skillRowAMRDEFF = rows(2, 2.5f, 1);
    skills.skillRowDMGDEFF = rows(1, 2, 1);
    skills.skillRowCritChanceEFF = rows(12, 9, 15);
    skills.skillRowCritMultiEFF = rows(2.2f, 2, 2.5f);
    skills.SkillActive = skillList();
    skills.skillslotlevel = Array<int32_t>::New(60);
    PetController& pets = game->petController();
    pets.petSlotPicked = Array<Ref<Node>>::New(4);
    const std::array<Array<Ref<Skill>> SkillController::*, 4> lists{&SC::SkillActivePetOne, &SC::SkillActivePetTwo,
                                                                    &SC::SkillActivePetThree, &SC::SkillActivePetFour};
    for (size_t k = 0; k < 4; ++k) {
      pets.petSlotPicked[static_cast<int32_t>(k)] = Node::create("cell");
      Ref<Node> view = Node::create("pet");
      PetSlot& pet = view->addBehaviour<PetSlot>();
      pet.petitem = New<PetItem>();
      pet.petitem->dmgBase = 0.3f;
      pet.petstats = New<UnitStats>();
      pet.petstats->bAS = 2.5f;
      pets.petSlotPicked[static_cast<int32_t>(k)]->append(view);
      skills.*mpEff[k] = rows(1, 0.9f, 1.1f);
      skills.*lists[k] = skillList();
    }
  }
  return game;
}

void DuelOpposingTurn(benchmark::State& state) {
  const bool pvp = state.range(0) != 0;
  std::unique_ptr<Game> game = lateDuel(pvp);
  game->uiController().logOpened = state.range(1) != 0;
  StatsController& stats = game->statsController();
  BattleController& battle = game->battleController();
  DamageController& dc = game->damageController();
  UnitStats& hero = *stats.heroStats;
  UnitStats& opponent = *stats.enemyStats;
  using Step = void (DamageController::*)();
  struct Fighter {
    Step preCast, total, hit;
    int32_t BattleController::*row;
  };
  const std::array<Fighter, 5> mirror{{
      {&DC::checkManaSelf, &DC::calculateTotalEDMGSelf, &DC::heroDamageCalcSelf, &BattleController::enemyTurnCount},
      {&DC::checkPetOneManaSelf, &DC::calculatePetOneTotalHDMGSelf, &DC::petOneDamageCalcSelf,
       &BattleController::enemyTurnCountTwo},
      {&DC::checkPetTwoManaSelf, &DC::calculatePetTwoTotalHDMGSelf, &DC::petTwoDamageCalcSelf,
       &BattleController::enemyTurnCountThree},
      {&DC::checkPetThreeManaSelf, &DC::calculatePetThreeTotalHDMGSelf, &DC::petThreeDamageCalcSelf,
       &BattleController::enemyTurnCountFour},
      {&DC::checkPetFourManaSelf, &DC::calculatePetFourTotalHDMGSelf, &DC::petFourDamageCalcSelf,
       &BattleController::enemyTurnCountFive},
  }};
  const std::array<Fighter, 5> duel{{
      {&DC::checkManaPVP, &DC::calculateTotalEDMGPVP, &DC::heroDamageCalcPVP, &BattleController::enemyTurnCount},
      {&DC::checkPetOneManaPVP, &DC::calculatePetOneTotalHDMGPVP, &DC::petOneDamageCalcPVP,
       &BattleController::enemyTurnCountTwo},
      {&DC::checkPetTwoManaPVP, &DC::calculatePetTwoTotalHDMGPVP, &DC::petTwoDamageCalcPVP,
       &BattleController::enemyTurnCountThree},
      {&DC::checkPetThreeManaPVP, &DC::calculatePetThreeTotalHDMGPVP, &DC::petThreeDamageCalcPVP,
       &BattleController::enemyTurnCountFour},
      {&DC::checkPetFourManaPVP, &DC::calculatePetFourTotalHDMGPVP, &DC::petFourDamageCalcPVP,
       &BattleController::enemyTurnCountFive},
  }};
  const std::array<Fighter, 5>& fighters = pvp ? duel : mirror;
  int32_t row = 0;
  auto turn = [&] {
    // Each turn starts from the same battle state, one row further on.
    hero.cHP = 1e12;
    opponent.cHP = 4e9;
    opponent.cMP = opponent.mMP - 100;
    battle.enemyIsDead[0] = false;
    dc.frenzychargeE = 14, dc.powerchargeE = 9, dc.armorchargeE = 5, dc.armorcharge = 11, dc.powercharge = 6;
    dc.slowedEnemy = true, dc.slowedEnemyMulti = 0.7f;
    dc.edmgdeff = true, dc.edmgefff = 0.8f;
    // In a battle the floating-number display runs all the time.
    dc.floatCoro = true;
    for (const Fighter& f : fighters) {
      battle.*f.row = row;
      std::invoke(f.preCast, dc);
      std::invoke(f.total, dc);
      for (int32_t attack = 0; attack < 3; ++attack) std::invoke(f.hit, dc);
    }
    row = row == 2 ? 0 : row + 1;
  };
  int32_t turns = 0;
  for (auto _ : state) {
    turn();
    benchmark::DoNotOptimize(hero.cHP);
    // The effect routines a turn starts run out within seconds in a
    // battle; left waiting on a clock that never moves, thousands would
    // pile up and the measure would be the scheduler's growth.
    if (++turns % 64 == 0) {
      state.PauseTiming();
      game->scheduler().advance(30, 1.0f);
      state.ResumeTiming();
    }
  }
  // Steady state: the routines of earlier turns run out between turns, as
  // they do in a battle, and their frames are used again.
  game->scheduler().advance(30, 1.0f);
  state.counters["allocs_per_three_turns"] =
      static_cast<double>(bench::allocationsOver(3, turn, [&] { game->scheduler().advance(3, 1.0f); }));
}

BENCHMARK(DuelOpposingTurn)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace fw
