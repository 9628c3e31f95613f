// The floating-number slots: what each of DamageController::floatingDMG's
// entries gathers and so where its number is shown. Writers add to a slot
// through DamageController::damageController; the display routine shows and
// empties them. Enemy slots 1 to 5 are indexed 0 to 4 in the per-enemy
// tables.
#pragma once

#include <array>
#include <cstdint>

namespace fw::floating {

// The hero's counters on enemy 1 to 5 (on the duel opponent too).
inline constexpr std::array<int32_t, 5> kHeroCounterOnEnemy{0, 1, 2, 15, 16};
// Damage of a hit on the hero by an enemy or a duel opponent.
inline constexpr int32_t kHitOnHero = 3;
// Thorns of the hero and the pets on enemy 1 to 5.
inline constexpr std::array<int32_t, 5> kThornsOnEnemy{4, 5, 6, 17, 18};
// Counters of the enemies on the hero.
inline constexpr int32_t kCounterOnHero = 7;
// Hits of the hero and the pets on enemy 1 to 5.
inline constexpr std::array<int32_t, 5> kHitOnEnemy{8, 9, 10, 13, 14};
// HP and MP regained by the enemy side.
inline constexpr int32_t kEnemyHPGain = 11;
inline constexpr int32_t kEnemyMPGain = 12;
// Burn ticks on the hero and on enemy 1.
inline constexpr int32_t kBurnOnHero = 19;
inline constexpr int32_t kBurnOnEnemy = 20;
// HP and MP regained by the hero.
inline constexpr int32_t kHeroHPGain = 21;
inline constexpr int32_t kHeroMPGain = 22;

// Slots in use; the array may be longer (its length is scene data).
inline constexpr int32_t kSlotCount = 23;

}  // namespace fw::floating
