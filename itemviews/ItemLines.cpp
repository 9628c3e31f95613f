/*
 * Turns the numeric fields of a gear item into the lines its texts print. One constant table pairs
 * a label with a pointer to a double or float member and a mask of the texts that print it.
 * appendAttributeLines walks that table from top to bottom, so the table's order is the print
 * order in each text, and a field that is not above zero leaves no line. rowSet reads the same
 * masks without an item, so it reports what a text may print rather than what it does print for a
 * given piece.
 */
#include "itemviews/ItemLines.h"

#include <array>
#include <variant>

#include "shell/GameController.h"

namespace fw {

namespace {

// The enum's values are single bits, so they can be joined with | into a row's mask and tested
// with &. A new ItemText needs a bit of its own that still fits in uint8_t.
constexpr uint8_t bit(ItemText t) { return static_cast<uint8_t>(t); }
constexpr uint8_t kInfo = bit(ItemText::Info), kTrade = bit(ItemText::Trade), kAll = bit(ItemText::All),
                  kCrafted = bit(ItemText::Crafted), kTip = bit(ItemText::Tooltip);
// Comes to 31, the sum of 1, 2, 4, 8 and 16. kNoInfoNoAll below is 26, the same set less Info (1)
// and All (4).
constexpr uint8_t kEvery = kInfo | kTrade | kAll | kCrafted | kTip;
// Single-width rows the gear information and the combined texts leave out.
constexpr uint8_t kNoInfoNoAll = kTrade | kCrafted | kTip;

// One printable attribute. Label and suffix are appended as they stand, so the suffix carries both
// the unit and the line break; a row without the break would run into the next one.
struct Row {
  const char* label;
  // A member pointer has one exact type and the fields come in two widths, so the variant holds
  // either. The &E::name in the table decides which.
  std::variant<double EquipItem::*, float EquipItem::*> field;
  const char* suffix;
  uint8_t texts;
  // The tooltip's own label and suffix; null where it uses the row's.
  const char* tipLabel = nullptr;
  // Set independently of tipLabel: Stamina changes only its suffix for the tooltip, while Base
  // Attack Speed changes both and turns its minus into a plus.
  const char* tipSuffix = nullptr;
};

using E = EquipItem;

// clang-format off
const std::array<Row, 61> kRows = {{
    {"EXP: +", &E::experience, "%\n", kNoInfoNoAll},
    {"Damage: +", &E::damageEffectiveness, "%\n", kEvery},
    {"Armor: +", &E::armorEffectiveness, "%\n", kEvery},
    {"Crit chance: +", &E::critChance, "%\n", kNoInfoNoAll},
    {"Crit multiplier: +", &E::critMulti, "%\n", kEvery},
    {"HP: +", &E::hitpoints, "%\n", kEvery},
    {"MP: +", &E::manapoints, "%\n", kEvery},
    {"MP Multiplier: -", &E::manaMultiplier, "%\n", kNoInfoNoAll},
    {"Cast time multiplier: -", &E::castTimeMultiplier, "%\n", kNoInfoNoAll},
    {"Strength: +", &E::str, "\n", kEvery},
    {"Defence: +", &E::def, "\n", kEvery},
    {"Stamina: +", &E::stamina, "\n", kEvery, nullptr, "%\n"},
    {"Intelligence: +", &E::intelligence, "\n", kEvery, nullptr, "%\n"},
    {"Base HP: +", &E::bhp, "\n", kEvery},
    {"Base MP: +", &E::bmp, "\n", kEvery},
    {"Base Attack Speed: -", &E::bas, "\n", kTrade | kAll | kCrafted | kTip, "Base Attack Speed: +", "%\n"},
    {"Physical Base Damage: +", &E::pdmg, "\n", kEvery},
    {"Physical Base Defence: +", &E::pdef, "\n", kEvery},
    {"Physical Damage: +", &E::ppdmg, "%\n", kEvery},
    {"Physical Defence: +", &E::ppdef, "%\n", kEvery},
    {"Fire Base Damage: +", &E::fdmg, "\n", kEvery},
    {"Fire Base Defence: +", &E::fdef, "\n", kEvery},
    {"Fire Damage: +", &E::pfdmg, "%\n", kEvery},
    {"Fire Defence: +", &E::pfdef, "%\n", kEvery},
    {"Ice Base Damage: +", &E::idmg, "\n", kEvery},
    {"Ice Base Defence: +", &E::idef, "\n", kEvery},
    {"Ice Damage: +", &E::pidmg, "%\n", kEvery},
    {"Ice Defence: +", &E::pidef, "%\n", kEvery},
    {"Lightning Base Damage: +", &E::ldmg, "\n", kEvery},
    {"Lightning Base Defence: +", &E::ldef, "\n", kEvery},
    {"Lightning Damage: +", &E::pldmg, "%\n", kEvery},
    {"Lightning Defence: +", &E::pldef, "%\n", kEvery},
    {"Wind Base Damage: +", &E::wdmg, "\n", kEvery},
    {"Wind Base Defence: +", &E::wdef, "\n", kEvery},
    {"Wind Damage: +", &E::pwdmg, "%\n", kEvery},
    {"Wind Defence: +", &E::pwdef, "%\n", kEvery},
    {"Chaos Base Damage: +", &E::cdmg, "\n", kEvery},
    {"Chaos Base Defence: +", &E::cdef, "\n", kEvery},
    {"Chaos Damage: +", &E::pcdmg, "%\n", kEvery},
    {"Chaos Defence: +", &E::pcdef, "%\n", kEvery},
    {"Holy Base Damage: +", &E::hdmg, "\n", kEvery},
    {"Holy Base Defence: +", &E::hdef, "\n", kEvery},
    {"Holy Damage: +", &E::phdmg, "%\n", kEvery},
    {"Holy Defence: +", &E::phdef, "%\n", kEvery},
    {"Magic enemy chance: +", &E::moreMagic, "%\n", kNoInfoNoAll},
    {"Rare enemy chance: +", &E::moreRare, "%\n", kNoInfoNoAll},
    {"Unique enemy chance: +", &E::moreUnique, "%\n", kNoInfoNoAll},
    {"Boss enemy chance: +", &E::moreBoss, "%\n", kNoInfoNoAll},
    {"Dodge chance: +", &E::dodge, "%\n", kTip},
    {"HP Regen: +", &E::hpregen, "%\n", kTip},
    {"MP Regen: +", &E::mpregen, "%\n", kTip},
    {"Battle Time: +", &E::battleup, "%\n", kTip},
    {"Quality: +", &E::quality, "%\n", kTip},
    {"Quantity: +", &E::quantity, "%\n", kTip},
    {"HP Supply: +", &E::hpsupply, "%\n", kTip},
    {"MP Supply: +", &E::mpsupply, "%\n", kTip},
    {"Block chance: +", &E::block, "%\n", kTip},
    {"Counter chance: +", &E::counter, "%\n", kTip},
    {"Frenzy Charge chance: +", &E::frenzycharge, "%\n", kTip},
    {"Armor Charge chance: +", &E::armorcharge, "%\n", kTip},
    {"Power Charge chance: +", &E::powercharge, "%\n", kTip},
}};
// clang-format on

// The value widened to double, or nothing when it is not above 0 in the
// field's own width (NaN included).
bool positive(const Row& row, const EquipItem& item, double& value) {
  // get_if returns a pointer to the stored member pointer, hence two stars: item.**d reads as
  // item.*(*d).
  if (const auto* d = std::get_if<double EquipItem::*>(&row.field)) {
    value = item.**d;
    return item.**d > 0;
  }
  // With two alternatives, what is not double must be float, so std::get cannot throw. A third
  // field type would need its own branch before this line.
  const float f = item.*std::get<float EquipItem::*>(row.field);
  value = f;
  return f > 0;
}

}  // namespace

// Appends without clearing, so the caller's head lines must already be in out. The factor reaches
// the values for Info alone.
void appendAttributeLines(std::string& out, const EquipItem& item, ItemText text, double factor, bool shorthand) {
  const bool tip = text == ItemText::Tooltip;
  for (const Row& row : kRows) {
    if (!(row.texts & bit(text))) continue;
    double v = 0;
    if (!positive(row, item, v)) continue;
    // The test above ran on the stored value, so a factor scales a line but doesn't decide whether
    // it appears. A stored 20 with factor 1.5 goes to convertValue as 30.
    if (text == ItemText::Info) v = v * factor;
    out += tip && row.tipLabel ? row.tipLabel : row.label;
    out += convertValue(v, shorthand);
    out += tip && row.tipSuffix ? row.tipSuffix : row.suffix;
  }
}

// Numbers are joined by commas without spaces. For Info, rows 1, 4, 8 and 9 lack the bit, so the
// result starts "2,3,5,6,7,10".
std::string rowSet(ItemText text) {
  std::string out;
  for (size_t i = 0; i < kRows.size(); ++i)
    if (kRows[i].texts & bit(text)) out += (out.empty() ? "" : ",") + std::to_string(i + 1);
  return out;
}

std::string rarityName(EquipRarity r) { return std::string(enumName(r)); }
std::string slotName(EquipmentSlot s) { return std::string(enumName(s)); }

}  // namespace fw
