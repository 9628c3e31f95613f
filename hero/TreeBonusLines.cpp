/*
 * Holds the one table that ties each talent bonus to its TreeItem member, its name and its
 * wording. Both the node panel's text and the summed tree bonus walk this table through
 * bonusLines(), so a member without a row is neither shown nor added up, and a member listed twice
 * would count twice. Row order sets the order of the panel's lines but not which values are
 * summed. The sign is part of the label: a stored manaMultiplier of 5 reads "MP Multiplier:
 * -5.0%", while the sum still adds plus 5.
 */
#include "hero/TreeBonusLines.h"

#include <iterator>

namespace fw::tree {

namespace {

// Builds the member pointer and the name string from the same token, so the two cannot drift
// apart; renaming a TreeItem member therefore also changes the name that must match the authored
// table.
#define L(member, label, decimals, ending) \
  BonusLine { &TreeItem::member, #member, label, decimals, ending }
// clang-format off
constexpr BonusLine kLines[] = {
    L(experience, "EXP: +", 1, "%\n"),
    L(damageEffectiveness, "Damage: +", 1, "%\n"),
    L(armorEffectiveness, "Armor: +", 1, "%\n"),
    L(critChance, "Crit chance: +", 1, "%\n"),
    L(critMulti, "Crit multiplier: +", 1, "%\n"),
    L(hitpoints, "HP: +", 1, "%\n"),
    L(manapoints, "MP: +", 1, "%\n"),
    L(manaMultiplier, "MP Multiplier: -", 1, "%\n"),
    L(castTimeMultiplier, "Cast time multiplier: -", 1, "%\n"),
    L(str, "Strength: +", 1, "\n"),
    L(def, "Defence: +", 1, "\n"),
    L(stamina, "Stamina: +", 1, "\n"),
    L(intelligence, "Intelligence: +", 1, "\n"),
    L(bhp, "Base HP: +", 1, "\n"),
    L(bmp, "Base MP: +", 1, "\n"),
    L(bas, "Base Attack Speed: -", 2, "\n"),
    L(pdmg, "Physical Base Damage: +", 1, "\n"),
    L(pdef, "Physical Base Defence: +", 1, "\n"),
    L(ppdmg, "Physical Damage: +", 1, "%\n"),
    L(ppdef, "Physical Defence: +", 1, "%\n"),
    L(fdmg, "Fire Base Damage: +", 1, "\n"),
    L(fdef, "Fire Base Defence: +", 1, "\n"),
    L(pfdmg, "Fire Damage: +", 1, "%\n"),
    L(pfdef, "Fire Defence: +", 1, "%\n"),
    L(idmg, "Ice Base Damage: +", 1, "\n"),
    L(idef, "Ice Base Defence: +", 1, "\n"),
    L(pidmg, "Ice Damage: +", 1, "%\n"),
    L(pidef, "Ice Defence: +", 1, "%\n"),
    L(ldmg, "Lightning Base Damage: +", 1, "\n"),
    L(ldef, "Lightning Base Defence: +", 1, "\n"),
    L(pldmg, "Lightning Damage: +", 1, "%\n"),
    L(pldef, "Lightning Defence: +", 1, "%\n"),
    L(wdmg, "Wind Base Damage: +", 1, "\n"),
    L(wdef, "Wind Base Defence: +", 1, "\n"),
    L(pwdmg, "Wind Damage: +", 1, "%\n"),
    L(pwdef, "Wind Defence: +", 1, "%\n"),
    L(cdmg, "Chaos Base Damage: +", 1, "\n"),
    L(cdef, "Chaos Base Defence: +", 1, "\n"),
    L(pcdmg, "Chaos Damage: +", 1, "%\n"),
    L(pcdef, "Chaos Defence: +", 1, "%\n"),
    L(hdmg, "Holy Base Damage: +", 1, "\n"),
    L(hdef, "Holy Base Defence: +", 1, "\n"),
    L(phdmg, "Holy Damage: +", 1, "%\n"),
    L(phdef, "Holy Defence: +", 1, "%\n"),
    L(moreMagic, "Magic enemy chance: +", 1, "%\n"),
    L(moreRare, "Rare enemy chance: +", 1, "%\n"),
    L(moreUnique, "Unique enemy chance: +", 1, "%\n"),
    L(moreBoss, "Boss enemy chance: +", 1, "%\n"),
    L(dodge, "Dodge chance: +", 1, "%\n"),
    L(hpregen, "HP Regen: +", 1, "%\n"),
    L(mpregen, "MP Regen: +", 1, "%\n"),
    L(battleup, "Battle Time Up: +", 1, "%\n"),
    L(quality, "Quality: +", 1, "%\n"),
    L(quantity, "Quantity: +", 1, "%\n"),
    L(hpsupply, "HP Supply: +", 1, "%\n"),
    L(mpsupply, "MP Supply: +", 1, "%\n"),
    L(block, "Block Chance: +", 1, "%\n"),
    L(counter, "Counter Attack Chance: +", 1, "%\n"),
    L(frenzycharge, "Frenzy Charge Chance: +", 1, "%\n"),
    L(powercharge, "Power Charge Chance: +", 1, "%\n"),
    L(armorcharge, "Armor Charge Chance: +", 1, "%\n"),
};
// clang-format on
#undef L
// Stops the build when a row is added or dropped without changing this count; it cannot notice one
// row replaced by a copy of another.
static_assert(std::size(kLines) == 61);

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run and callers may
// keep it.
std::span<const BonusLine> bonusLines() { return kLines; }

}  // namespace fw::tree
