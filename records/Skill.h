// One copy of one skill kind, and the skill enumerations.
#pragma once

#include "platform/savefile/Schema.h"

namespace fw {

FW_ENUM(SkillSlots, Active, Support);
FW_ENUM(SkillTypes, Active, Add, Buff, Debuff, Enhance);
// The element of a hit. Its values match ElementType, but value 2 is Frost
// here and Ice there; the two are separate types, each stored and printed
// under its own names.
FW_ENUM(SkillElements, Normal, Fire, Frost, Lightning, Wind, Chaos, Holy);
FW_ENUM(SkillDMGType, ATK, DEF);

// Skill records are shared, never copied: the base and current tables, the
// enemy pools, the twelve-slot tables of every side and the skill cards refer
// to the same objects, and a change through one is seen through all. The
// name is the identity of a kind (a support counts as Mana Leech by name).
struct Skill {
  String name;
  int32_t elementID = 0, level = 0, masteryLevel = 0, masteryMax = 0, masteryCount = 0;
  float experienceToLevel = 0;
  int32_t manaCost = 0;
  float manaMultiplier = 0, castTimeMultiplier = 0, damageEffectiveness = 0, damageDEffectiveness = 0, critChance = 0,
        critMulti = 0;
  int32_t attackCount = 0;
  bool created = false, unlocked = false;
  float dotChance = 0, dotMulti = 0;
  int32_t dotCount = 0;
  float regenChance = 0, regenMulti = 0;
  int32_t regenCount = 0;
  float stunChance = 0, slowMulti = 0, debuff = 0, debuffcount = 0, armorDEffectiveness = 0, armorEffectiveness = 0,
        thorns = 0;
  fw::SkillSlots SkillSlots = fw::SkillSlots::Active;
  fw::SkillTypes SkillTypes = fw::SkillTypes::Active;
  fw::SkillElements SkillElements = fw::SkillElements::Normal;
  SkillDMGType skillDMGType = SkillDMGType::ATK;

  static const ClassInfo& classInfo();
};

}  // namespace fw
