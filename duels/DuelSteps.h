// What the opposing side of the mirror and PVP duels shares: the two modes,
// the texts of a hit on the hero, the row-effect block and the landing of a
// hit. The opposing hero (enemy slot 1) is built in DuelHero.cpp, its pets
// (enemy slots 2 to 5) in DuelPets.cpp; each is one algorithm over a table
// whose columns are the two modes. Internal to duels/.
//
// A PVP opponent is a downloaded record and so outside input: every array
// of it may be missing or short (read as zero entries), every skill place
// and nested record may be null.
#pragma once

#include <array>
#include <cstdint>

#include "damage/DamageSteps.h"

namespace fw::duels {

using damage::EffectSources;
using damage::orNeutral;
using damage::RowEffects;
using damage::valueAt;

// Index of every per-mode column.
enum Mode : int32_t { kMirror = 0, kPvp = 1 };
inline constexpr int32_t kModes = 2;

// What a hit on the hero logs, per fighter and mode.
struct HitTexts {
  const char* dealt;
  const char* burned;
  const char* stunned;
  const char* slowed;
};

// One hit of an opposing fighter that struck the hero: the log line and the
// hit effect (the line first on a paid hit, the effect first on an unpaid
// one), the hero's HP (never below 0) and its floating number; a paid hit
// then starts the row's burn, regenerations, stun and slow.
void strikeHero(DamageController& dc, double amount, bool paid, const RowEffects& fx, int32_t row,
                const HitTexts& texts);

// The guard of an element part: below 0 or not a number is 0, overflow the
// largest amount.
double finitePart(double v);

}  // namespace fw::duels
