/*
 * Describes each equipment attribute as a row of data, so that a roll can write any rolled
 * attribute without a switch over the fields. A roll picks an index, takes the row at that index
 * and hands it to giveAttribute, which writes the item's field and raises two ratings by the same
 * value. That lookup works only if a row's position equals its enum value, which rowsInIndexOrder
 * proves during compilation. The element numbers 0 to 6 follow the element order of the craft
 * panel's tables, and rows without one keep kNoElement.
 */
#include "equipment/AttributeTable.h"

namespace fw {

namespace {

using A = EquipAttributes;
using G = RatingGroup;
using I = EquipItem;

}  // namespace

// Within each element the order is defence, percent defence, damage,
// percent damage, while the record groups its fields the other way round.
// clang-format off
constexpr std::array<AttributeRow, kAttributeCount> kRows{{
    {.attribute = A::castTimeMultiplier,  .floatField = &I::castTimeMultiplier},
    {.attribute = A::manaMultiplier,      .floatField = &I::manaMultiplier},
    {.attribute = A::hitpoints,           .doubleField = &I::hitpoints,           .group = G::Utility},
    {.attribute = A::damageEffectiveness, .doubleField = &I::damageEffectiveness, .group = G::Damage},
    {.attribute = A::critChance,          .floatField = &I::critChance},
    {.attribute = A::critMulti,           .doubleField = &I::critMulti},
    {.attribute = A::experience,          .floatField = &I::experience},
    {.attribute = A::moreMagic,           .floatField = &I::moreMagic},
    {.attribute = A::moreRare,            .floatField = &I::moreRare},
    {.attribute = A::moreUnique,          .floatField = &I::moreUnique},
    {.attribute = A::moreBoss,            .floatField = &I::moreBoss},
    {.attribute = A::moreArmor,           .doubleField = &I::armorEffectiveness,  .group = G::Defence},
    {.attribute = A::manapoints,          .doubleField = &I::manapoints,          .group = G::Utility},
    {.attribute = A::str,                 .doubleField = &I::str,                 .group = G::Damage},
    {.attribute = A::def,                 .doubleField = &I::def,                 .group = G::Defence},
    {.attribute = A::stamina,             .doubleField = &I::stamina,             .group = G::Utility},
    {.attribute = A::intelligence,        .doubleField = &I::intelligence,        .group = G::Utility},
    {.attribute = A::bhp,                 .doubleField = &I::bhp,                 .group = G::Utility},
    {.attribute = A::bmp,                 .doubleField = &I::bmp,                 .group = G::Utility},
    {.attribute = A::bas,                 .floatField = &I::bas},
    {.attribute = A::pdmg,  .doubleField = &I::pdmg,  .group = G::Damage,  .element = 0},
    {.attribute = A::ppdmg, .doubleField = &I::ppdmg, .group = G::Damage,  .element = 0},
    {.attribute = A::pdef,  .doubleField = &I::pdef,  .group = G::Defence, .element = 0},
    {.attribute = A::ppdef, .doubleField = &I::ppdef, .group = G::Defence, .element = 0},
    {.attribute = A::fdef,  .doubleField = &I::fdef,  .group = G::Defence, .element = 1},
    {.attribute = A::pfdef, .doubleField = &I::pfdef, .group = G::Defence, .element = 1},
    {.attribute = A::fdmg,  .doubleField = &I::fdmg,  .group = G::Damage,  .element = 1},
    {.attribute = A::pfdmg, .doubleField = &I::pfdmg, .group = G::Damage,  .element = 1},
    {.attribute = A::idef,  .doubleField = &I::idef,  .group = G::Defence, .element = 2},
    {.attribute = A::pidef, .doubleField = &I::pidef, .group = G::Defence, .element = 2},
    {.attribute = A::idmg,  .doubleField = &I::idmg,  .group = G::Damage,  .element = 2},
    {.attribute = A::pidmg, .doubleField = &I::pidmg, .group = G::Damage,  .element = 2},
    {.attribute = A::ldef,  .doubleField = &I::ldef,  .group = G::Defence, .element = 3},
    {.attribute = A::pldef, .doubleField = &I::pldef, .group = G::Defence, .element = 3},
    {.attribute = A::ldmg,  .doubleField = &I::ldmg,  .group = G::Damage,  .element = 3},
    {.attribute = A::pldmg, .doubleField = &I::pldmg, .group = G::Damage,  .element = 3},
    {.attribute = A::wdef,  .doubleField = &I::wdef,  .group = G::Defence, .element = 4},
    {.attribute = A::pwdef, .doubleField = &I::pwdef, .group = G::Defence, .element = 4},
    {.attribute = A::wdmg,  .doubleField = &I::wdmg,  .group = G::Damage,  .element = 4},
    {.attribute = A::pwdmg, .doubleField = &I::pwdmg, .group = G::Damage,  .element = 4},
    {.attribute = A::cdef,  .doubleField = &I::cdef,  .group = G::Defence, .element = 5},
    {.attribute = A::pcdef, .doubleField = &I::pcdef, .group = G::Defence, .element = 5},
    {.attribute = A::cdmg,  .doubleField = &I::cdmg,  .group = G::Damage,  .element = 5},
    {.attribute = A::pcdmg, .doubleField = &I::pcdmg, .group = G::Damage,  .element = 5},
    {.attribute = A::hdef,  .doubleField = &I::hdef,  .group = G::Defence, .element = 6},
    {.attribute = A::phdef, .doubleField = &I::phdef, .group = G::Defence, .element = 6},
    {.attribute = A::hdmg,  .doubleField = &I::hdmg,  .group = G::Damage,  .element = 6},
    {.attribute = A::phdmg, .doubleField = &I::phdmg, .group = G::Damage,  .element = 6},
}};
// clang-format on

constexpr bool rowsInIndexOrder() {
  // Runs at compile time over the full array length, so it also catches a forgotten row: the array
  // would fill its end with zeroed rows, whose attribute 0 doesn't match their index.
  for (int32_t i = 0; i < kAttributeCount; ++i) {
    const AttributeRow& r = kRows[static_cast<size_t>(i)];
    // Crafting, for one, indexes the table directly with an enum value. Two swapped rows would
    // make it fill the wrong field without any error at run time.
    if (static_cast<int32_t>(r.attribute) != i) return false;
    // The two tests are equal when both pointers are null or both are set, and either case is
    // rejected. A row with just one field gives true and false and passes.
    if ((r.doubleField == nullptr) == (r.floatField == nullptr)) return false;
    // Every roll writes a double.
    if (r.rolled() && r.doubleField == nullptr) return false;
  }
  return true;
}
// Adding, moving or retyping a row wrongly stops the build here. A new attribute needs its enum
// value, its row at the same position and a higher kAttributeCount together.
static_assert(rowsInIndexOrder(), "one row per EquipAttributes index, in order, with one field each");

// The header can only declare the table, while the check above needs a constexpr array in this
// file, hence the two names. The copy is made from a constant, so the table is already filled
// before any dynamic initialisation runs.
const std::array<AttributeRow, kAttributeCount> kAttributeTable = kRows;

// Returns a pointer to a member, not to a value: the caller applies it to an item of its own, as
// giveAttribute does. NeverRolled leaves the switch and yields null, which must not be applied to
// an item.
double EquipItem::*ratingGroupField(RatingGroup group) {
  switch (group) {
    case RatingGroup::Damage: return &EquipItem::dmgrating;
    case RatingGroup::Defence: return &EquipItem::defrating;
    case RatingGroup::Utility: return &EquipItem::utirating;
    case RatingGroup::NeverRolled: break;
  }
  return nullptr;
}

// The row must be a rolled one: for the others doubleField or the group's field is null, and using
// it is undefined. Checking rolled() is enough, since the compile-time check ties it to a set
// doubleField.
void giveAttribute(EquipItem& record, const AttributeRow& row, double v) {
  // The field is overwritten while the ratings are added to. Giving the same attribute twice with
  // 10 would leave 10 in the field but add 20 to the rating, which is why rollCraft marks each
  // index it has given and draws again on a repeat.
  record.*row.doubleField = v;
  record.rating = record.rating + v;
  // A reference into the item, so the sum on the next line lands in its group rating. A Damage row
  // with v = 10 raises both rating and dmgrating by 10.
  double& group = record.*ratingGroupField(row.group);
  group = group + v;
}

}  // namespace fw
