// The progress gates' thresholds: the top enemy level that opens each cover.
#pragma once

#include <cstdint>
#include <span>

namespace fw {

struct QuestGateTable {
  // Map slots 0..11; hero skill slots 1..11 (entry i covers slot i + 1);
  // pet slots 0..3; the gear holders that start closed (entry i covers
  // holder firstClosedGearHolder + i); the skill blocks of pets 1..4.
  std::span<const int32_t> map, skill, pet, gear, petSkill;
  int32_t firstClosedGearHolder;
};

const QuestGateTable& questGates();

}  // namespace fw
