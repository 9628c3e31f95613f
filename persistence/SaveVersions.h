// The save versions at which the stored game gained something, named once.
// The loaders' gates and the version fix-ups (persistence/VersionFixups.h)
// compare the stored version with these, in single precision as stored.
#pragma once

namespace fw::saveVersion {

// Saves from this version on hold the five skill kinds Shield Bash, Less
// Enemy Armor, More Armor, Less Enemy Damage and Thorns.
inline constexpr float lateSkillKinds = 0.37f;
// ... and, from the versions below on:
inline constexpr float mapSlotLevels = 0.29f;
inline constexpr float jewelsWorn = 0.37f;
inline constexpr float talentNodes = 0.38f;
inline constexpr float supportPool = 0.383f;
// The auto-train toggles and the map and gear smelt settings.
inline constexpr float smelting = 0.4f;
inline constexpr float dailyTasks = 0.41f;
// The skill and gear slot levels and the pets' skill cards.
inline constexpr float slotLevels = 0.43f;
inline constexpr float pets = 0.4431f;
inline constexpr float exploring = 0.4432f;
inline constexpr float raidLevels = 0.4434f;
inline constexpr float dungeonUnlocks = 0.443522f;
// The titan and dungeon levels and the titan rings.
inline constexpr float titansAndRings = 0.444f;
inline constexpr float globalBonuses = 0.4441f;
inline constexpr float ascension = 0.44412f;
inline constexpr float raidTimers = 0.44413f;
inline constexpr float oneTimeQuestsDone = 0.44415f;
// A slot's stored version at or below this is a save from before slots had
// versions of their own; the load raises it (RecordFill.cpp).
inline constexpr float unversionedSlot = 0.44f;
// The worn gear and the gear and jewel bags.
inline constexpr float gearWorn = 0.44416f;
// The sign-in ids and the duel tallies.
inline constexpr float onlineIds = 0.4454f;
inline constexpr float worlds = 0.4457f;
inline constexpr float perks = 0.446f;

}  // namespace fw::saveVersion
