// The attribute table every item roll shares: for each EquipAttributes
// index, the record field it fills, that field's width, the rating group the
// value also counts towards, and the element whose number gates it.
//
// Ten indexes name fields that no roll fills (crit, EXP, enemy rarity
// chances, cast time, MP cost, attack speed): a draw of one gives nothing.
// Only rings and the equipped sum carry values there.
#pragma once

#include <array>
#include <cstdint>

#include "records/EquipItem.h"

namespace fw {

enum class RatingGroup : uint8_t { NeverRolled, Damage, Defence, Utility };

// The element number of an attribute that no element gates.
inline constexpr int32_t kNoElement = -1;

struct AttributeRow {
  EquipAttributes attribute;
  // Exactly one of the two is set: the field's width is the one that is.
  double EquipItem::*doubleField = nullptr;
  float EquipItem::*floatField = nullptr;
  RatingGroup group = RatingGroup::NeverRolled;
  int32_t element = kNoElement;

  constexpr bool rolled() const { return group != RatingGroup::NeverRolled; }
};

inline constexpr int32_t kAttributeCount = 48;

extern const std::array<AttributeRow, kAttributeCount> kAttributeTable;

// The rating group field of an item (dmgrating, defrating or utirating);
// null for NeverRolled.
double EquipItem::*ratingGroupField(RatingGroup group);

// Writes v into a rolled row's field and adds it to the rating and to the
// row's rating group.
void giveAttribute(EquipItem& record, const AttributeRow& row, double v);

}  // namespace fw
