// A headless game with the skill panel's 60 slot containers, and helpers
// that put cards into slots and find the skill table's arrays by kind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/GameController.h"
#include "shell/UIController.h"
#include "skills/SkillCard.h"
#include "skills/SkillController.h"
#include "support/TestGame.h"

namespace fw::test {

using SkillArray = Array<Ref<Skill>> SkillController::*;

// The kinds by kind number with their two arrays, written out here so that
// a mix-up of arrays in the code shows.
struct KindArrays {
  const char* name;
  SkillArray base;
  SkillArray current;
};

// clang-format off
inline const KindArrays kKindArrays[18] = {
    {"Normal Hit", &SkillController::skillNormalHitBase, &SkillController::skillNormalHit},
    {"Fire Hit", &SkillController::skillFireHitBase, &SkillController::skillFireHit},
    {"Frost Hit", &SkillController::skillIceHitBase, &SkillController::skillIceHit},
    {"Lightning Hit", &SkillController::skillLightningHitBase, &SkillController::skillLightningHit},
    {"Wind Hit", &SkillController::skillWingHitBase, &SkillController::skillWingHit},
    {"Chaos Hit", &SkillController::skillChaosHitBase, &SkillController::skillChaosHit},
    {"Holy Hit", &SkillController::skillHolyHitBase, &SkillController::skillHolyHit},
    {"More Damage", &SkillController::skillDoubleDMGBase, &SkillController::skillDoubleDMG},
    {"Faster Hit", &SkillController::skillFasterHitBase, &SkillController::skillFasterHit},
    {"Double Hit", &SkillController::skillDoubleHitBase, &SkillController::skillDoubleHit},
    {"More Crit Chance", &SkillController::skillCritChanceBase, &SkillController::skillCritChance},
    {"More Crit Multiplier", &SkillController::skillCritMultiBase, &SkillController::skillCritMulti},
    {"Mana Leech", &SkillController::skillManaLeachBase, &SkillController::skillManaLeach},
    {"Shield Bash", &SkillController::skillShieldBashBase, &SkillController::skillShieldBash},
    {"Less Enemy Armor", &SkillController::skillLessArmorBase, &SkillController::skillLessArmor},
    {"More Armor", &SkillController::skillMoreArmorBase, &SkillController::skillMoreArmor},
    {"Less Enemy Damage", &SkillController::skillLessDMGBase, &SkillController::skillLessDMG},
    {"Thorns", &SkillController::skillThornsBase, &SkillController::skillThorns},
};
// clang-format on

class SkillFixture : public ::testing::Test {
 protected:
  SkillFixture() : sc(g.game->skillController()), ui(g.game->uiController()) {
    ui.skillSlotUIPicked = Array<Ref<Node>>::New(60);
    for (int32_t s = 0; s < 60; ++s) ui.skillSlotUIPicked[s] = Node::create("slot" + std::to_string(s));
    ui.bugText = Node::create("bugText");
    ui.bugText->addText();
  }

  // Puts a card for `skill` into panel slot `slot`, as the panel leaves it.
  void slot(int32_t slot, const Ref<Skill>& skill) {
    Ref<Node> card = Node::create("card");
    card->addBehaviour<SkillCard>().skill = skill;
    ui.skillSlotUIPicked[slot]->append(card);
  }

  // The player's copy `copy` of the kind with that name, after the table ran.
  Ref<Skill> owned(const std::string& name, int copy = 0) {
    for (const KindArrays& k : kKindArrays)
      if (name == k.name) return (sc.*k.current)[copy];
    ADD_FAILURE() << "no kind named " << name;
    return nullptr;
  }
  Ref<Skill> base(const std::string& name, int copy) {
    for (const KindArrays& k : kKindArrays)
      if (name == k.name) return (sc.*k.base)[copy];
    ADD_FAILURE() << "no kind named " << name;
    return nullptr;
  }

  std::string bugText() const { return ui.bugText->text()->text(); }
  // The floating messages shown so far.
  std::vector<std::string> floatingTexts() const {
    std::vector<std::string> out;
    for (const auto& r : test::floatingTexts(*g.game)) out.push_back(r.text);
    return out;
  }

  TestGame g;
  SkillController& sc;
  UIController& ui;
};

// A record with every multiplier neutral, no chance, no cost, one attack.
inline Ref<Skill> neutralSkill(const char* name = "Test") {
  Ref<Skill> s = New<Skill>();
  s->name = name;
  s->manaMultiplier = s->castTimeMultiplier = s->damageEffectiveness = s->damageDEffectiveness = 1;
  s->armorEffectiveness = s->armorDEffectiveness = s->critMulti = 1;
  s->attackCount = 1;
  return s;
}

}  // namespace fw::test
