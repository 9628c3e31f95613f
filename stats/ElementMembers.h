// The per-element members of the stat record and of the bonus sums, indexed
// by ElementType value (P, F, I, L, W, C, H).
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Ref.h"
#include "records/EquipItem.h"
#include "records/TreeItem.h"
#include "records/UnitStats.h"

namespace fw::elements {

inline constexpr int32_t count = 7;

constexpr bool valid(int32_t e) { return e >= 0 && e < count; }

using UnitNumber = double UnitStats::*;
using UnitRows = Array<double> UnitStats::*;

inline constexpr std::array<UnitNumber, 7> flatDamage{&UnitStats::PDMG, &UnitStats::FDMG, &UnitStats::IDMG,
                                                      &UnitStats::LDMG, &UnitStats::WDMG, &UnitStats::CDMG,
                                                      &UnitStats::HDMG};
inline constexpr std::array<UnitNumber, 7> percentDamage{&UnitStats::pPDMG, &UnitStats::pFDMG, &UnitStats::pIDMG,
                                                         &UnitStats::pLDMG, &UnitStats::pWDMG, &UnitStats::pCDMG,
                                                         &UnitStats::pHDMG};
inline constexpr std::array<UnitNumber, 7> flatArmor{&UnitStats::PArmor, &UnitStats::FArmor, &UnitStats::IArmor,
                                                     &UnitStats::LArmor, &UnitStats::WArmor, &UnitStats::CArmor,
                                                     &UnitStats::HArmor};
inline constexpr std::array<UnitNumber, 7> percentArmor{&UnitStats::pPArmor, &UnitStats::pFArmor, &UnitStats::pIArmor,
                                                        &UnitStats::pLArmor, &UnitStats::pWArmor, &UnitStats::pCArmor,
                                                        &UnitStats::pHArmor};
inline constexpr std::array<UnitNumber, 7> scaledArmor{&UnitStats::sPArmor, &UnitStats::sFArmor, &UnitStats::sIArmor,
                                                       &UnitStats::sLArmor, &UnitStats::sWArmor, &UnitStats::sCArmor,
                                                       &UnitStats::sHArmor};
inline constexpr std::array<UnitRows, 7> scaledDamage{
    &UnitStats::scaledPDMG, &UnitStats::scaledFDMG, &UnitStats::scaledIDMG, &UnitStats::scaledLDMG,
    &UnitStats::scaledWDMG, &UnitStats::scaledCDMG, &UnitStats::scaledHDMG};

// The bonus sums name their per-element fields alike: flat damage, percent
// damage, flat armour and percent armour.
template <class Sum, class T>
struct SumMembers {
  std::array<T Sum::*, 7> flatDamage, percentDamage, flatArmor, percentArmor;
};

inline constexpr SumMembers<EquipItem, double> equip{
    {&EquipItem::pdmg, &EquipItem::fdmg, &EquipItem::idmg, &EquipItem::ldmg, &EquipItem::wdmg, &EquipItem::cdmg,
     &EquipItem::hdmg},
    {&EquipItem::ppdmg, &EquipItem::pfdmg, &EquipItem::pidmg, &EquipItem::pldmg, &EquipItem::pwdmg, &EquipItem::pcdmg,
     &EquipItem::phdmg},
    {&EquipItem::pdef, &EquipItem::fdef, &EquipItem::idef, &EquipItem::ldef, &EquipItem::wdef, &EquipItem::cdef,
     &EquipItem::hdef},
    {&EquipItem::ppdef, &EquipItem::pfdef, &EquipItem::pidef, &EquipItem::pldef, &EquipItem::pwdef, &EquipItem::pcdef,
     &EquipItem::phdef}};

inline constexpr SumMembers<TreeItem, float> tree{
    {&TreeItem::pdmg, &TreeItem::fdmg, &TreeItem::idmg, &TreeItem::ldmg, &TreeItem::wdmg, &TreeItem::cdmg,
     &TreeItem::hdmg},
    {&TreeItem::ppdmg, &TreeItem::pfdmg, &TreeItem::pidmg, &TreeItem::pldmg, &TreeItem::pwdmg, &TreeItem::pcdmg,
     &TreeItem::phdmg},
    {&TreeItem::pdef, &TreeItem::fdef, &TreeItem::idef, &TreeItem::ldef, &TreeItem::wdef, &TreeItem::cdef,
     &TreeItem::hdef},
    {&TreeItem::ppdef, &TreeItem::pfdef, &TreeItem::pidef, &TreeItem::pldef, &TreeItem::pwdef, &TreeItem::pcdef,
     &TreeItem::phdef}};

// Puts seven new zero-filled damage rows and the two row multipliers into a
// record. The scalings never write into old arrays, which a record built
// earlier (a PVP record) may still refer to.
inline void newRows(UnitStats& u) {
  for (UnitRows rows : scaledDamage) u.*rows = Array<double>::New(3);
  u.scaledMPEFF = Array<float>::New(3);
  u.scaledCastEFF = Array<float>::New(3);
}

// A read that treats a missing entry (a null or short array, as a damaged
// save can leave) as 0.
template <class T>
T valueAt(const Array<T>& a, int32_t i) {
  return a.entryOrZero(i);
}

// A sum record, or a neutral one where the owner holds none.
template <class T>
const T& orNeutral(const Ref<T>& r) {
  static const T neutral{};
  return r ? *r : neutral;
}

}  // namespace fw::elements
