// One gear piece, jewel or ring, or the additive sum of everything worn, and
// the equipment enumerations.
#pragma once

#include "platform/savefile/Schema.h"

namespace fw {

FW_ENUM(EquipmentSlot, Head, Chest, Pants, Foot, Mainhand, Offhand, Jewel, Ring);
// The attributes an item roll draws, by index. Member 11 is moreArmor while
// the record field it fills is armorEffectiveness.
FW_ENUM(EquipAttributes, castTimeMultiplier, manaMultiplier, hitpoints, damageEffectiveness, critChance, critMulti,
        experience, moreMagic, moreRare, moreUnique, moreBoss, moreArmor, manapoints, str, def, stamina, intelligence,
        bhp, bmp, bas, pdmg, ppdmg, pdef, ppdef, fdef, pfdef, fdmg, pfdmg, idef, pidef, idmg, pidmg, ldef, pldef, ldmg,
        pldmg, wdef, pwdef, wdmg, pwdmg, cdef, pcdef, cdmg, pcdmg, hdef, phdef, hdmg, phdmg);
// Same values and names as RarityType, but its own stored type.
FW_ENUM(EquipRarity, Common, Magic, Rare, Unique, Boss, Legendary);

// An item is one record held by reference from its bag or worn array and from
// the slot object that shows it; moving an item moves the reference. Member
// types are part of the stored form (critChance is a float while critMulti is
// a double). The member EquipAttributes is stored but set by no rule.
struct EquipItem {
  String equipname, equipcomment;
  bool enabled = false;
  int32_t tier = 0;
  double rating = 0;
  int32_t equipSlotID = 0, equipID = 0;
  bool checkedalready = false, locked = false;
  int32_t world = 0, level = 0;
  double exp = 0, dmgrating = 0, defrating = 0, utirating = 0;
  int32_t equipJewelSlot = 0;
  float dodge = 0, hpregen = 0, mpregen = 0, battleup = 0, quality = 0, quantity = 0, hpsupply = 0, mpsupply = 0,
        block = 0, counter = 0, frenzycharge = 0, powercharge = 0, armorcharge = 0, castTimeMultiplier = 0,
        manaMultiplier = 0;
  double hitpoints = 0, damageEffectiveness = 0, armorEffectiveness = 0;
  float critChance = 0;
  double critMulti = 0;
  float experience = 0, moreMagic = 0, moreRare = 0, moreUnique = 0, moreBoss = 0;
  double manapoints = 0, str = 0, def = 0, stamina = 0, intelligence = 0, bhp = 0, bmp = 0, pdmg = 0, fdmg = 0,
         idmg = 0, ldmg = 0, wdmg = 0, cdmg = 0, hdmg = 0, ppdmg = 0, pfdmg = 0, pidmg = 0, pldmg = 0, pwdmg = 0,
         pcdmg = 0, phdmg = 0, pdef = 0, fdef = 0, idef = 0, ldef = 0, wdef = 0, cdef = 0, hdef = 0, ppdef = 0,
         pfdef = 0, pidef = 0, pldef = 0, pwdef = 0, pcdef = 0, phdef = 0;
  float bas = 0;
  fw::EquipmentSlot EquipmentSlot = fw::EquipmentSlot::Head;
  fw::EquipAttributes EquipAttributes = fw::EquipAttributes::castTimeMultiplier;
  fw::EquipRarity EquipRarity = fw::EquipRarity::Common;

  static const ClassInfo& classInfo();
};

}  // namespace fw
