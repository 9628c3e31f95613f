// The value fields of an item that the equipped sum scales by slot, growth
// and perk and that a tier upgrade multiplies; HP stands apart (its growth
// base counts the world twice).
#pragma once

#include <array>

#include "records/EquipItem.h"

namespace fw {

inline constexpr std::array<double EquipItem::*, 38> kScaledDoubles = {&EquipItem::damageEffectiveness,
                                                                       &EquipItem::armorEffectiveness,
                                                                       &EquipItem::critMulti,
                                                                       &EquipItem::manapoints,
                                                                       &EquipItem::str,
                                                                       &EquipItem::def,
                                                                       &EquipItem::stamina,
                                                                       &EquipItem::intelligence,
                                                                       &EquipItem::bhp,
                                                                       &EquipItem::bmp,
                                                                       &EquipItem::pdmg,
                                                                       &EquipItem::fdmg,
                                                                       &EquipItem::idmg,
                                                                       &EquipItem::ldmg,
                                                                       &EquipItem::wdmg,
                                                                       &EquipItem::cdmg,
                                                                       &EquipItem::hdmg,
                                                                       &EquipItem::ppdmg,
                                                                       &EquipItem::pfdmg,
                                                                       &EquipItem::pidmg,
                                                                       &EquipItem::pldmg,
                                                                       &EquipItem::pwdmg,
                                                                       &EquipItem::pcdmg,
                                                                       &EquipItem::phdmg,
                                                                       &EquipItem::pdef,
                                                                       &EquipItem::fdef,
                                                                       &EquipItem::idef,
                                                                       &EquipItem::ldef,
                                                                       &EquipItem::wdef,
                                                                       &EquipItem::cdef,
                                                                       &EquipItem::hdef,
                                                                       &EquipItem::ppdef,
                                                                       &EquipItem::pfdef,
                                                                       &EquipItem::pidef,
                                                                       &EquipItem::pldef,
                                                                       &EquipItem::pwdef,
                                                                       &EquipItem::pcdef,
                                                                       &EquipItem::phdef};

}  // namespace fw
