// What the skill shop's routines share about the skill slot grid: which
// slots take active cards, and the growth of a skill's figures by one
// upgrade, which the upgrade applies and the information text shows ahead.
// A slot level's price is the gear slots' (equipment/EquipController.h).
#pragma once

#include <cstdint>

#include "records/Skill.h"

namespace fw::skillshop {

inline constexpr int32_t kSlots = 60;
inline constexpr int32_t kKinds = 18;

inline bool slotExists(int32_t s) { return s >= 0 && s < kSlots; }

// Position 0 of every row of every owner: 0, 4, ..., 56.
inline bool activeSlot(int32_t s) { return s >= 0 && s % 4 == 0 && s <= 56; }

// One upgrade's step of one float figure. A figure at its neutral value
// (1 for a multiplier, 0 otherwise) never changes.
enum class Neutral : uint8_t { One, Zero };
enum class Op : uint8_t { Grow, Shrink, Add };
// Which active skills take the step: every one, none, or those of one
// element.
enum class ActiveRule : uint8_t { All, None, Element };

struct Growth {
  float Skill::*figure;
  Neutral neutral;
  Op op;
  float amount;  // Grow and Shrink: the share of the figure; Add: the amount
  ActiveRule active;
  SkillElements element;  // for ActiveRule::Element
  bool support;
  // An active Chaos skill's step instead of `amount`, when not 0.
  float chaosAmount = 0;
};

inline bool atNeutral(const Growth& g, float x) { return g.neutral == Neutral::One ? x == 1 : !(x > 0); }

inline float step(Op op, float x, float amount) {
  switch (op) {
    case Op::Grow: return x + x * amount;
    case Op::Shrink: return x - x * amount;
    case Op::Add: return x + amount;
  }
  return x;
}

// The growth of every float figure, in the upgrade's order.
// clang-format off
inline constexpr Growth kGrowth[] = {
    {&Skill::damageEffectiveness,  Neutral::One,  Op::Grow,   0.1f,   ActiveRule::All,     SkillElements::Normal,    true},
    {&Skill::damageDEffectiveness, Neutral::One,  Op::Grow,   0.025f, ActiveRule::None,    SkillElements::Normal,    true},
    {&Skill::armorEffectiveness,   Neutral::One,  Op::Grow,   0.1f,   ActiveRule::Element, SkillElements::Normal,    true},
    {&Skill::armorDEffectiveness,  Neutral::One,  Op::Grow,   0.025f, ActiveRule::None,    SkillElements::Normal,    true},
    {&Skill::manaMultiplier,       Neutral::One,  Op::Grow,   0.2f,   ActiveRule::All,     SkillElements::Normal,    true},
    {&Skill::castTimeMultiplier,   Neutral::One,  Op::Shrink, 0.05f,  ActiveRule::All,     SkillElements::Normal,    true},
    {&Skill::critChance,           Neutral::Zero, Op::Add,    0.5f,   ActiveRule::All,     SkillElements::Normal,    true, 1.0f},
    {&Skill::critMulti,            Neutral::One,  Op::Add,    0.5f,   ActiveRule::All,     SkillElements::Normal,    true},
    {&Skill::dotMulti,             Neutral::Zero, Op::Add,    0.05f,  ActiveRule::Element, SkillElements::Fire,      false},
    {&Skill::slowMulti,            Neutral::Zero, Op::Add,    0.05f,  ActiveRule::Element, SkillElements::Frost,     false},
    {&Skill::stunChance,           Neutral::Zero, Op::Add,    2.5f,   ActiveRule::Element, SkillElements::Lightning, false},
    {&Skill::regenMulti,           Neutral::Zero, Op::Add,    0.005f, ActiveRule::Element, SkillElements::Holy,      true},
    {&Skill::thorns,               Neutral::Zero, Op::Add,    1.0f,   ActiveRule::None,    SkillElements::Normal,    true},
};
// clang-format on

inline const Growth& growthOf(float Skill::*figure) {
  for (const Growth& g : kGrowth)
    if (g.figure == figure) return g;
  return kGrowth[0];
}

// The figure after one upgrade step, whatever the skill's slot kind and
// element, as the information text shows it.
inline float grown(float Skill::*figure, float x) {
  const Growth& g = growthOf(figure);
  return step(g.op, x, g.amount);
}

}  // namespace fw::skillshop
