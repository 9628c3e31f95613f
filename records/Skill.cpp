/*
 * Gives the Skill record its runtime description: the class name "Skill" and a table that lists
 * its 34 members in the order the struct declares them.
 */
#include "records/Skill.h"

namespace fw {

// The table is a function static, so it is built on the first call and each later call returns the
// same object. SkillSlots, SkillTypes and SkillElements name members here; inside the class they
// hide the enums of the same names.
const ClassInfo& Skill::classInfo() {
  using R = Skill;
  // Member tables are laid out by hand.
  // clang-format off
  static const ClassInfo c = ClassInfo::of<R>("Skill", {
      FW_FIELD(R, name), FW_FIELD(R, elementID), FW_FIELD(R, level), FW_FIELD(R, masteryLevel),
      FW_FIELD(R, masteryMax), FW_FIELD(R, masteryCount), FW_FIELD(R, experienceToLevel),
      FW_FIELD(R, manaCost), FW_FIELD(R, manaMultiplier), FW_FIELD(R, castTimeMultiplier),
      FW_FIELD(R, damageEffectiveness), FW_FIELD(R, damageDEffectiveness), FW_FIELD(R, critChance),
      FW_FIELD(R, critMulti), FW_FIELD(R, attackCount), FW_FIELD(R, created), FW_FIELD(R, unlocked),
      FW_FIELD(R, dotChance), FW_FIELD(R, dotMulti), FW_FIELD(R, dotCount), FW_FIELD(R, regenChance),
      FW_FIELD(R, regenMulti), FW_FIELD(R, regenCount), FW_FIELD(R, stunChance), FW_FIELD(R, slowMulti),
      FW_FIELD(R, debuff), FW_FIELD(R, debuffcount), FW_FIELD(R, armorDEffectiveness),
      FW_FIELD(R, armorEffectiveness), FW_FIELD(R, thorns), FW_FIELD(R, SkillSlots), FW_FIELD(R, SkillTypes),
      FW_FIELD(R, SkillElements), FW_FIELD(R, skillDMGType)
  });
  // clang-format on
  return c;
}

}  // namespace fw
