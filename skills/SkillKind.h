// The 18 skill kinds. The number of a kind is stored: it indexes skillcost,
// skillpurchasedCount and skillunlocked in the save, so the order never
// changes and a new kind goes at the end.
//
// A kind is not a field of the Skill record (the save has none); a record is
// of a kind when its name is the name of that kind's base copy 0
// (SkillController::isKind), as saves and the damage rules have it.
#pragma once

#include <array>
#include <cstdint>

namespace fw {

enum class SkillKind : uint8_t {
  NormalHit,
  FireHit,
  FrostHit,
  LightningHit,
  WindHit,
  ChaosHit,
  HolyHit,
  MoreDamage,
  FasterHit,
  DoubleHit,
  MoreCritChance,
  MoreCritMultiplier,
  ManaLeech,
  ShieldBash,
  LessEnemyArmor,
  MoreArmor,
  LessEnemyDamage,
  Thorns,
};

inline constexpr int32_t kSkillKindCount = 18;

// The kind's number, as the shop arrays and the save index them.
constexpr int32_t kindNumber(SkillKind k) { return static_cast<int32_t>(k); }

// Every kind, in number order.
inline constexpr std::array<SkillKind, kSkillKindCount> kSkillKinds = [] {
  std::array<SkillKind, kSkillKindCount> all{};
  for (int32_t n = 0; n < kSkillKindCount; ++n) all[static_cast<size_t>(n)] = static_cast<SkillKind>(n);
  return all;
}();

}  // namespace fw
