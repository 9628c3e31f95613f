// A headless game set up for one battle of the player's side: a hero with
// neutral rows and no cost, enemy slot 1 alive with the other four dead, the
// status icons present and hidden, and a record of the routines started.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "hero/TreeSlot.h"
#include "maps/InventoryController.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "progression/QuestController.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/TalentNodes.h"
#include "support/TestGame.h"

namespace fw::test {

// One element's fields, written out here in the element order of every
// field family.
struct Element {
  const char* name;
  Array<double> UnitStats::*damage;
  double UnitStats::*armour;
  double UnitStats::*result;
};

// clang-format off
inline const Element kElements[7] = {
    {"physical", &UnitStats::scaledPDMG, &UnitStats::sPArmor, &UnitStats::PDMG},
    {"fire", &UnitStats::scaledFDMG, &UnitStats::sFArmor, &UnitStats::FDMG},
    {"ice", &UnitStats::scaledIDMG, &UnitStats::sIArmor, &UnitStats::IDMG},
    {"lightning", &UnitStats::scaledLDMG, &UnitStats::sLArmor, &UnitStats::LDMG},
    {"wind", &UnitStats::scaledWDMG, &UnitStats::sWArmor, &UnitStats::WDMG},
    {"chaos", &UnitStats::scaledCDMG, &UnitStats::sCArmor, &UnitStats::CDMG},
    {"holy", &UnitStats::scaledHDMG, &UnitStats::sHArmor, &UnitStats::HDMG},
};
// clang-format on

// Names of the routines started, in order.
struct StartedRoutines : Recorder {
  std::vector<std::string> names;
  void started(std::string_view name, const void*, GroupId) override { names.emplace_back(name); }
};

class DamageFixture : public ::testing::Test {
 protected:
  DamageFixture()
      : dc(g.game->damageController()),
        battle(g.game->battleController()),
        skills(g.game->skillController()),
        stats(g.game->statsController()),
        ui(g.game->uiController()),
        hero(*stats.heroStats),
        enemy(*stats.enemyStats),
        tree(*g.game->treeController().treeAdditive),
        equip(*g.game->equipController().equipAdditive),
        petSum(*g.game->petController().petAdditive),
        global(*g.game->gameController().gVar),
        pools(*g.game->supplyController().resources) {
    g.game->scheduler().setRecorder(&started);
    for (Array<double> UnitStats::*rows :
         {&UnitStats::scaledPDMG, &UnitStats::scaledFDMG, &UnitStats::scaledIDMG, &UnitStats::scaledLDMG,
          &UnitStats::scaledWDMG, &UnitStats::scaledCDMG, &UnitStats::scaledHDMG})
      hero.*rows = Array<double>::New(3);
    hero.scaledMPEFF = Array<float>::Of({1, 1, 1});
    hero.scaledCastEFF = Array<float>::Of({1, 1, 1});
    hero.cHP = hero.mHP = 1000;
    hero.cMP = hero.mMP = 1000;
    hero.bAS = 2;
    enemy.cHP = 1e9;
    for (int32_t k = 1; k < 5; ++k) battle.enemyIsDead[k] = true;
    for (Array<float> SkillController::*row :
         {&SkillController::skillRowDMGEFF, &SkillController::skillRowAMREFF, &SkillController::skillRowDMGDEFF,
          &SkillController::skillRowAMRDEFF, &SkillController::skillRowMPEFF, &SkillController::skillRowCastEFF,
          &SkillController::skillRowCritMultiEFF})
      skills.*row = Array<float>::Of({1, 1, 1});
    skills.skillRowAttackCount = Array<int32_t>::Of({1, 1, 1});
    dc.status = icons(3);
    dc.statusE = icons(4);
    dc.charges = icons(3);
    ui.logOpened = true;
    // The floating-number display runs through a battle, so amounts gather
    // in their slots until its next cycle.
    dc.floatCoro = true;
  }

  // Every scripted draw was made.
  void TearDown() override { EXPECT_NO_THROW(g.random->expectDone()); }

  static Array<Ref<Node>> icons(int32_t n) {
    Array<Ref<Node>> a = Array<Ref<Node>>::New(n);
    for (int32_t i = 0; i < n; ++i) {
      a[i] = Node::create("icon" + std::to_string(i));
      a[i]->setActive(false);
    }
    return a;
  }

  // Talent node n becomes taken.
  void take(int32_t node) { takeTalentNode(*g.game, node); }

  // Places a pet into cell k (0 to 3) and returns its view.
  PetSlot& placePet(int32_t cell, float dmgBase, float bAS = 2) {
    Array<Ref<Node>>& cells = g.game->petController().petSlotPicked;
    if (cells.isNull()) {
      cells = Array<Ref<Node>>::New(4);
      for (Ref<Node>& c : cells) c = Node::create("cell");
    }
    Ref<Node> view = Node::create("pet");
    PetSlot& pet = view->addBehaviour<PetSlot>();
    pet.petitem = New<PetItem>();
    pet.petitem->dmgBase = dmgBase;
    pet.petstats = New<UnitStats>();
    pet.petstats->bAS = bAS;
    cells[cell]->append(view);
    return pet;
  }

  // A hit of the given element, damage type and effect values.
  static Ref<Skill> skill(SkillElements element, SkillDMGType type = SkillDMGType::ATK) {
    Ref<Skill> s = New<Skill>();
    s->name = "Test Hit";
    s->SkillElements = element;
    s->skillDMGType = type;
    return s;
  }

  // Perk 4 of a table of 25 at the given bonus and level.
  void setDamagePerk(double bonus, double level) {
    Array<Ref<Perk>>& perks = g.game->questController().perk;
    perks = Array<Ref<Perk>>::New(25);
    for (Ref<Perk>& p : perks) p = New<Perk>();
    perks[4]->bonus = bonus;
    perks[4]->level = level;
  }

  std::vector<std::string> logLines() const {
    std::vector<std::string> out;
    for (const auto& line : test::combatLog(*g.game)) {
      EXPECT_EQ(line.color, Color::white) << line.text;
      out.push_back(line.text);
    }
    return out;
  }
  static bool shown(const Array<Ref<Node>>& icons, int32_t i) { return icons[i]->activeSelf(); }

  // Declared first: the game's scheduler reports to it until its end.
  StartedRoutines started;
  TestGame g;
  DamageController& dc;
  BattleController& battle;
  SkillController& skills;
  StatsController& stats;
  UIController& ui;
  UnitStats& hero;
  UnitStats& enemy;
  TreeItem& tree;
  EquipItem& equip;
  PetItem& petSum;
  globalVars& global;
  Resources& pools;
};

}  // namespace fw::test
