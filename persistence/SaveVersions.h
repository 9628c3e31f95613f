// The save versions at which the stored game gained something, named once.
// The loaders' gates and the version fix-ups (persistence/VersionFixups.h)
// compare the stored version with these, in single precision as stored.
#pragma once

namespace fw::saveVersion {

// Saves from this version on hold the five skill kinds Shield Bash, Less
// Enemy Armor, More Armor, Less Enemy Damage and Thorns.
inline constexpr float lateSkillKinds = 0.37f;

}  // namespace fw::saveVersion
