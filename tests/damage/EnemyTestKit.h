// A headless game set up for the enemy side's turns: five living enemy
// slots with neutral rows, a hero with neutral armour rows, the status and
// charge icons present and hidden, and a record of the routines started.
// The slot table names every field that differs between the five slots, so
// one test body runs for each of them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "hero/TreeController.h"
#include "hero/TreeSlot.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/TestGame.h"

namespace fw::test {

using DC = DamageController;
using SC = SkillController;
using BC = BattleController;

// The fields of one enemy slot, written out here from the slot tables.
struct EnemySlotFields {
  int32_t slot;  // 1 to 5
  Ref<UnitStats> StatsController::*stats;
  Ref<UnitStats> DC::*total;
  int32_t BC::*row;
  int32_t BC::*turns;
  Array<Ref<Skill>> SC::*skills;
  Array<int32_t> SC::*manaCost;
  Array<float> SC::*dmgEff;
  Array<float> SC::*amrDEff;
  Array<float> SC::*dmgDEff;
  Array<float> SC::*critChance;
  Array<float> SC::*critMulti;
  Array<double> DC::*recorded;
  Array<bool> DC::*burns;
  Array<double> DC::*burn;
  Array<bool> DC::*heals;
  Array<double> DC::*heal;
  Array<bool> DC::*manas;
  Array<double> DC::*mana;
  Array<bool> DC::*stuns;
  Array<bool> DC::*slows;
  Array<float> DC::*slow;
  bool DC::*slowed;
  float DC::*slowFactor;
  void (DC::*preCast)();
  void (DC::*totalStep)();
  void (DC::*hit)();
  int32_t counterSlot;
  int32_t thornsSlot;
  const char* fade;
  const char* dealt;
  const char* slowedText;
  const char* counterText;
};

inline const std::array<EnemySlotFields, 5> kSlotFields{{
    {1, &StatsController::enemyStats, &DC::enemyTotalDMG, &BC::enemyTurnCount, &BC::enemyTurnCountTotal,
     &SC::SkillActiveE, &SC::skillERowManaCost, &SC::skillERowDMGEFF, &SC::skillERowAMRDEFF,
     &SC::skillERowDMGDEFF, &SC::skillERowCritChanceEFF, &SC::skillERowCritMultiEFF, &DC::eDamage,
     &DC::eDOTTrigger, &DC::eDOTDamage, &DC::eRegenTrigger, &DC::eRegenDamage, &DC::eMPRegenTrigger,
     &DC::eMPRegenDamage, &DC::estunTrigger, &DC::eslowTrigger, &DC::eslowMulti, &DC::eslowedEnemy,
     &DC::eslowedEnemyMulti, &DC::checkEMana, &DC::calculateTotalEDMG, &DC::enemyDamageCalc, 0, 4, "Fadeout",
     "Enemy 1 dealt ", "Enemy 1 slowed the hero!", "Hero countered enemy 1!"},
    {2, &StatsController::enemyStatsTwo, &DC::enemyTotalDMGTwo, &BC::enemyTurnCountTwo,
     &BC::enemyTurnCountTotalTwo, &SC::SkillActiveETwo, &SC::skillERowManaCostTwo, &SC::skillERowDMGEFFTwo,
     &SC::skillERowAMRDEFFTwo, &SC::skillERowDMGDEFFTwo, &SC::skillERowCritChanceEFFTwo,
     &SC::skillERowCritMultiEFFTwo, &DC::eDamageTwo, &DC::eDOTTriggerTwo, &DC::eDOTDamageTwo,
     &DC::eRegenTriggerTwo, &DC::eRegenDamageTwo, &DC::eMPRegenTriggerTwo, &DC::eMPRegenDamageTwo,
     &DC::estunTriggerTwo, &DC::eslowTriggerTwo, &DC::eslowMultiTwo, &DC::eslowedEnemyTwo,
     &DC::eslowedEnemyMultiTwo, &DC::checkEManaTwo, &DC::calculateTotalEDMGTwo, &DC::enemyDamageCalcTwo, 1, 5,
     "FadeoutTwo", "Enemy 2 dealt ", "Enemy 2 slowed the hero!", "Hero countered enemy 2!"},
    {3, &StatsController::enemyStatsThree, &DC::enemyTotalDMGThree, &BC::enemyTurnCountThree,
     &BC::enemyTurnCountTotalThree, &SC::SkillActiveEThree, &SC::skillERowManaCostThree,
     &SC::skillERowDMGEFFThree, &SC::skillERowAMRDEFFThree, &SC::skillERowDMGDEFFThree,
     &SC::skillERowCritChanceEFFThree, &SC::skillERowCritMultiEFFThree, &DC::eDamageThree,
     &DC::eDOTTriggerThree, &DC::eDOTDamageThree, &DC::eRegenTriggerThree, &DC::eRegenDamageThree,
     &DC::eMPRegenTriggerThree, &DC::eMPRegenDamageThree, &DC::estunTriggerThree, &DC::eslowTriggerThree,
     &DC::eslowMultiThree, &DC::eslowedEnemyThree, &DC::eslowedEnemyMultiThree, &DC::checkEManaThree,
     &DC::calculateTotalEDMGThree, &DC::enemyDamageCalcThree, 2, 6, "FadeoutThree", "Enemy 3 dealt ",
     "Enemy 3 slowed the hero!", "Hero countered monster 3!"},
    {4, &StatsController::enemyStatsFour, &DC::enemyTotalDMGFour, &BC::enemyTurnCountFour,
     &BC::enemyTurnCountTotalFour, &SC::SkillActiveEFour, &SC::skillERowManaCostFour, &SC::skillERowDMGEFFFour,
     &SC::skillERowAMRDEFFFour, &SC::skillERowDMGDEFFFour, &SC::skillERowCritChanceEFFFour,
     &SC::skillERowCritMultiEFFFour, &DC::eDamageFour, &DC::eDOTTriggerFour, &DC::eDOTDamageFour,
     &DC::eRegenTriggerFour, &DC::eRegenDamageFour, &DC::eMPRegenTriggerFour, &DC::eMPRegenDamageFour,
     &DC::estunTriggerFour, &DC::eslowTriggerFour, &DC::eslowMultiFour, &DC::eslowedEnemyFour,
     &DC::eslowedEnemyMultiFour, &DC::checkEManaFour, &DC::calculateTotalEDMGFour, &DC::enemyDamageCalcFour, 15,
     17, "FadeoutFour", "Enemy 4 dealt ", "Enemy 4 slowed the hero!", "Hero countered monster 4!"},
    {5, &StatsController::enemyStatsFive, &DC::enemyTotalDMGFive, &BC::enemyTurnCountFive,
     &BC::enemyTurnCountTotalFive, &SC::SkillActiveEFive, &SC::skillERowManaCostFive, &SC::skillERowDMGEFFFive,
     &SC::skillERowAMRDEFFFive, &SC::skillERowDMGDEFFFive, &SC::skillERowCritChanceEFFFive,
     &SC::skillERowCritMultiEFFFive, &DC::eDamageFive, &DC::eDOTTriggerFive, &DC::eDOTDamageFive,
     &DC::eRegenTriggerFive, &DC::eRegenDamageFive, &DC::eMPRegenTriggerFive, &DC::eMPRegenDamageFive,
     &DC::estunTriggerFive, &DC::eslowTriggerFive, &DC::eslowMultiFive, &DC::eslowedEnemyFive,
     &DC::eslowedEnemyMultiFive, &DC::checkEManaFive, &DC::calculateTotalEDMGFive, &DC::enemyDamageCalcFive, 16,
     18, "FadeoutFive", "Enemy 5 dealt ", "Enemy 5 slowed the hero!", "Hero countered monster 5!"},
}};

// Names of the routines started, in order, but for the floating-number
// display, which every amount shown may start.
struct RoutineNames : Recorder {
  std::vector<std::string> names;
  void started(std::string_view name, const void*, GroupId) override {
    if (name != "floatingDamage") names.emplace_back(name);
  }
  bool has(const std::string& name) const { return std::count(names.begin(), names.end(), name) > 0; }
};

class EnemyFixture : public ::testing::Test {
 protected:
  EnemyFixture()
      : dc(g.game->damageController()),
        battle(g.game->battleController()),
        skills(g.game->skillController()),
        stats(g.game->statsController()),
        ui(g.game->uiController()),
        hero(*stats.heroStats),
        tree(*g.game->treeController().treeAdditive),
        maps(*g.game->mapController().mapAdditive),
        petSum(*g.game->petController().petAdditive) {
    g.game->scheduler().setRecorder(&started);
    hero.cHP = hero.mHP = 1000;
    hero.cMP = hero.mMP = 1000;
    // The hero's rows hold 0 until a battle start builds them.
    skills.skillRowAMREFF = Array<float>::Of({1, 1, 1});
    for (const EnemySlotFields& f : kSlotFields) {
      UnitStats& e = enemy(f);
      e.cHP = e.mHP = e.sbHP = 1e6;
      e.cMP = e.mMP = e.sbMP = 1000;
      e.bAS = 2;
      e.scaledMPEFF = Array<float>::Of({1, 1, 1});
      e.scaledCastEFF = Array<float>::Of({1, 1, 1});
      for (Array<double> UnitStats::*rows : kDamageRows) e.*rows = Array<double>::New(3);
    }
    dc.status = icons(3);
    dc.statusE = icons(4);
    dc.charges = icons(3);
    dc.chargesE = icons(3);
    ui.logOpened = true;
  }

  // Every scripted draw was made.
  void TearDown() override { EXPECT_NO_THROW(g.random->expectDone()); }

  static constexpr std::array<Array<double> UnitStats::*, 7> kDamageRows{
      &UnitStats::scaledPDMG, &UnitStats::scaledFDMG, &UnitStats::scaledIDMG, &UnitStats::scaledLDMG,
      &UnitStats::scaledWDMG, &UnitStats::scaledCDMG, &UnitStats::scaledHDMG};

  UnitStats& enemy(const EnemySlotFields& f) { return *(stats.*f.stats); }
  UnitStats& total(const EnemySlotFields& f) { return *(dc.*f.total); }

  static Array<Ref<Node>> icons(int32_t n) {
    Array<Ref<Node>> a = Array<Ref<Node>>::New(n);
    for (int32_t i = 0; i < n; ++i) {
      a[i] = Node::create("icon" + std::to_string(i));
      a[i]->setActive(false);
    }
    return a;
  }
  static bool shown(const Array<Ref<Node>>& icons, int32_t i) { return icons[i]->activeSelf(); }

  // Talent node n becomes taken.
  void take(int32_t node) {
    Ref<Node> object = Node::create("node" + std::to_string(node));
    Ref<Node> view = Node::create("view");
    TreeSlot& slot = view->addBehaviour<TreeSlot>();
    slot.treeItemSlot = New<TreeItem>();
    slot.treeItemSlot->enabled = true;
    object->append(view);
    g.game->treeController().treebuttons[node] = object;
  }

  static Ref<Skill> skill(SkillElements element, const char* name = "Test Hit") {
    Ref<Skill> s = New<Skill>();
    s->name = name;
    s->SkillElements = element;
    return s;
  }

  // The log lines, each checked to be white.
  std::vector<std::string> logLines() const {
    std::vector<std::string> out;
    for (const auto& line : ui.logRequests) {
      EXPECT_EQ(line.color, Color::white) << line.text;
      out.push_back(line.text);
    }
    return out;
  }
  void clearLog() { ui.logRequests.clear(); }

  // Declared first: the game's scheduler reports to it until its end.
  RoutineNames started;
  TestGame g;
  DamageController& dc;
  BattleController& battle;
  SkillController& skills;
  StatsController& stats;
  UIController& ui;
  UnitStats& hero;
  TreeItem& tree;
  MapItem& maps;
  PetItem& petSum;
};

}  // namespace fw::test
