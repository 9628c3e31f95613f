// The 32 hero training rows: the hero field each purchase raises, the stock
// that pays for it, and the words of its row on the training tab. Rows 4e to
// 4e + 3 belong to element e (Normal, Fire, Ice, Lightning, Wind, Chaos,
// Holy) as percent damage, percent armour, flat damage and flat armour; the
// percent rows take the element's stones, the flat rows its marbles. Rows 28
// to 31 are base HP and MP (souls) and percent HP and MP (essences).
#pragma once

#include <array>
#include <cstdint>

#include "records/Resources.h"
#include "records/UnitStats.h"

namespace fw {

struct TrainingSlot {
  double UnitStats::*field;
  double Resources::*stock;
  // The row text: label, gain, unit, level, "\nCost: ", price, currency,
  // stock.
  const char* label;
  const char* currency;
  bool percent;
};

inline constexpr int32_t kTrainingSlotCount = 32;
// Flags 0 to 15 of InventoryController::autoToggle each train two rows.
inline constexpr int32_t kTrainingFlags = 16;

// clang-format off
inline constexpr std::array<TrainingSlot, kTrainingSlotCount> kTrainingSlots{{
    {&UnitStats::pPDMG,  &Resources::NStone,  "Physical Damage +",      " Normal Stone  |  Bag: ",     true},
    {&UnitStats::pPArmor,&Resources::NStone,  "Physical Armor +",       " Normal Stone  |  Bag: ",     true},
    {&UnitStats::PDMG,   &Resources::NMarble, "Physical Base Damage +", " Normal Marble  |  Bag: ",    false},
    {&UnitStats::PArmor, &Resources::NMarble, "Physical Base Armor +",  " Normal Marble  |  Bag: ",    false},
    {&UnitStats::pFDMG,  &Resources::FStone,  "Fire Damage +",          " Fire Stone  |  Bag: ",       true},
    {&UnitStats::pFArmor,&Resources::FStone,  "Fire Armor +",           " Fire Stone  |  Bag: ",       true},
    {&UnitStats::FDMG,   &Resources::FMarble, "Fire Base Damage +",     " Fire Marble  |  Bag: ",      false},
    {&UnitStats::FArmor, &Resources::FMarble, "Fire Base Armor +",      " Fire Marble  |  Bag: ",      false},
    {&UnitStats::pIDMG,  &Resources::IStone,  "Ice Damage +",           " Ice Stone  |  Bag: ",        true},
    {&UnitStats::pIArmor,&Resources::IStone,  "Ice Armor +",            " Ice Stone  |  Bag: ",        true},
    {&UnitStats::IDMG,   &Resources::IMarble, "Ice Base Damage +",      " Ice Marble  |  Bag: ",       false},
    {&UnitStats::IArmor, &Resources::IMarble, "Ice Base Armor +",       " Ice Marble  |  Bag: ",       false},
    {&UnitStats::pLDMG,  &Resources::LStone,  "Lightning Damage +",     " Lightning Stone  |  Bag: ",  true},
    {&UnitStats::pLArmor,&Resources::LStone,  "Lightning Armor +",      " Lightning Stone  |  Bag: ",  true},
    {&UnitStats::LDMG,   &Resources::LMarble, "Lightning Base Damage +"," Lightning Marble  |  Bag: ", false},
    {&UnitStats::LArmor, &Resources::LMarble, "Lightning Base Armor +", " Lightning Marble  |  Bag: ", false},
    {&UnitStats::pWDMG,  &Resources::WStone,  "Wind Damage +",          " Wind Stone  |  Bag: ",       true},
    {&UnitStats::pWArmor,&Resources::WStone,  "Wind Armor +",           " Wind Stone  |  Bag: ",       true},
    {&UnitStats::WDMG,   &Resources::WMarble, "Wind Base Damage +",     " Wind Marble  |  Bag: ",      false},
    {&UnitStats::WArmor, &Resources::WMarble, "Wind Base Armor +",      " Wind Marble  |  Bag: ",      false},
    {&UnitStats::pCDMG,  &Resources::CStone,  "Chaos Damage +",         " Chaos Stone  |  Bag: ",      true},
    {&UnitStats::pCArmor,&Resources::CStone,  "Chaos Armor +",          " Chaos Stone  |  Bag: ",      true},
    {&UnitStats::CDMG,   &Resources::CMarble, "Chaos Base Damage +",    " Chaos Marble  |  Bag: ",     false},
    {&UnitStats::CArmor, &Resources::CMarble, "Chaos Base Armor +",     " Chaos Marble  |  Bag: ",     false},
    {&UnitStats::pHDMG,  &Resources::HStone,  "Holy Damage +",          " Holy Stone  |  Bag: ",       true},
    {&UnitStats::pHArmor,&Resources::HStone,  "Holy Armor +",           " Holy Stone  |  Bag: ",       true},
    {&UnitStats::HDMG,   &Resources::HMarble, "Holy Base Damage +",     " Holy Marble  |  Bag: ",      false},
    {&UnitStats::HArmor, &Resources::HMarble, "Holy Base Armor +",      " Holy Marble  |  Bag: ",      false},
    {&UnitStats::bHP,    &Resources::soul,    "HP Base +",              " Soul  |  Bag: ",             false},
    {&UnitStats::bMP,    &Resources::soul,    "MP Base +",              " Soul  |  Bag: ",             false},
    {&UnitStats::pbHP,   &Resources::essence, "HP +",                   " Essence  |  Bag: ",          true},
    {&UnitStats::pbMP,   &Resources::essence, "MP +",                   " Essence  |  Bag: ",          true},
}};
// clang-format on

constexpr bool validTrainingSlot(int32_t slot) { return slot >= 0 && slot < kTrainingSlotCount; }

// The two rows of automation flag k (0 to 15), in the order they are served:
// damage flags take percent then flat damage, armour flags percent then flat
// armour, and the HP and MP flags the soul row before the essence row.
constexpr std::array<int32_t, 2> trainingFlagSlots(int32_t k) {
  if (k == 14) return {28, 30};
  if (k == 15) return {29, 31};
  const int32_t first = 4 * (k / 2) + k % 2;
  return {first, first + 2};
}

}  // namespace fw
