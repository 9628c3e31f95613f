#include "progression/QuestGates.h"

namespace fw {

namespace {

// The hero's skill slots open in slot order: supports from level 5, the
// second active row by 20 (the second Normal Hit copy) and the third by 50
// (Shield Bash), every support slot by 85, so each one-time skill reward
// finds a free slot of its kind while the hero still has one.
// clang-format off
constexpr int32_t kMap[] = {50, 75, 100, 150, 200, 250, 300, 400, 500, 600, 800, 1000};
constexpr int32_t kSkill[] = {5, 10, 15, 20, 25, 35, 45, 50, 55, 65, 85};
constexpr int32_t kPet[] = {30, 90, 200, 400};
constexpr int32_t kPetSkill[] = {40, 120, 250, 500};
// The first row of six gear holders is open from the start; the next four
// rows open a holder at a time.
constexpr int32_t kGear[] = {
     30,  40,  50,  60,  70,  80,
    100, 120, 140, 160, 180, 200,
    240, 280, 320, 360, 400, 450,
    500, 550, 600, 650, 700, 800,
};
// clang-format on

constexpr QuestGateTable kTable{kMap, kSkill, kPet, kGear, kPetSkill, 6};

}  // namespace

const QuestGateTable& questGates() { return kTable; }

}  // namespace fw
