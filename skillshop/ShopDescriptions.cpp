// The shop's description of a skill kind before it is bought: the title with
// the price and the orbs held, and the kind's template one figure a line.
// Every test against a neutral value is exact: 1.001 is shown (as 1.00),
// only 1 itself is left out.
#include <string>

#include "economy/SupplyController.h"
#include "platform/core/NumberText.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "skillshop/SlotRules.h"

namespace fw {

namespace {

// An enumeration value by its member name; a stored value outside the
// members by its number.
template <class E>
std::string memberName(E v) {
  const std::string_view name = enumName(v);
  return name.empty() ? intText(static_cast<int32_t>(v)) : std::string(name);
}

std::string line(const std::string& label, const std::string& value) { return label + value + "\n"; }
std::string percentLine(const std::string& label, const std::string& value) { return label + value + "%\n"; }

// The kind's multiplier line after "Damage Multi: x", if any.
enum class Second : uint8_t { None, Armor, EnemyArmor, EnemyDamage };
// The kind's effect lines at the end, if any.
enum class Effects : uint8_t { None, Burn, Slow, Stun, HolyRegen, ManaRegen, Thorns };

struct KindLines {
  Second second;
  Effects effects;
};

// By kind number.
// clang-format off
constexpr KindLines kKindLines[skillshop::kKinds] = {
    {Second::None, Effects::None},             // Normal Hit
    {Second::None, Effects::Burn},             // Fire Hit
    {Second::None, Effects::Slow},             // Frost Hit
    {Second::None, Effects::Stun},             // Lightning Hit
    {Second::None, Effects::None},             // Wind Hit
    {Second::None, Effects::None},             // Chaos Hit
    {Second::None, Effects::HolyRegen},        // Holy Hit
    {Second::Armor, Effects::None},            // More Damage
    {Second::None, Effects::None},             // Faster Hit
    {Second::None, Effects::None},             // Double Hit
    {Second::None, Effects::None},             // More Crit Chance
    {Second::None, Effects::None},             // More Crit Multiplier
    {Second::None, Effects::ManaRegen},        // Mana Leech
    {Second::Armor, Effects::None},            // Shield Bash
    {Second::EnemyArmor, Effects::None},       // Less Enemy Armor
    {Second::Armor, Effects::None},            // More Armor
    {Second::EnemyDamage, Effects::None},      // Less Enemy Damage
    {Second::Armor, Effects::Thorns},          // Thorns
};
// clang-format on

constexpr int32_t kThorns = 17;

std::string secondLine(Second second, const Skill& t) {
  switch (second) {
    case Second::None: return "";
    case Second::Armor: return t.armorEffectiveness != 1 ? line("Armor Multi: x", f2(t.armorEffectiveness)) : "";
    case Second::EnemyArmor:
      return t.armorDEffectiveness != 1 ? line("Enemy Armor Multi: x", f2(1.0f / t.armorDEffectiveness)) : "";
    case Second::EnemyDamage:
      return t.damageDEffectiveness != 1 ? line("Enemy Damage Multi: x", f2(1.0f / t.damageDEffectiveness)) : "";
  }
  return "";
}

// A share stored as a fraction, shown in percent with two decimals.
std::string shareLine(const std::string& label, float share) {
  return share > 0 ? percentLine(label, f2(share * 100.0f)) : "";
}
std::string turnsLine(const std::string& label, int32_t turns) { return turns >= 1 ? line(label, intText(turns)) : ""; }

std::string effectLines(Effects effects, const Skill& t) {
  switch (effects) {
    case Effects::None: return "";
    case Effects::Burn: return shareLine("Burn Percent: ", t.dotMulti) + turnsLine("Burn Turns: ", t.dotCount);
    case Effects::Slow: return shareLine("Slow Multi: ", t.slowMulti);
    // The stun chance is stored in percent already.
    case Effects::Stun: return t.stunChance > 0 ? percentLine("Stun Chance: ", general(t.stunChance)) : "";
    case Effects::HolyRegen:
      return shareLine("HP / MP Regen Percent: ", t.regenMulti) + turnsLine("HP / MP Regen Turns: ", t.regenCount);
    case Effects::ManaRegen:
      return shareLine("Mana Regen Percent: ", t.regenMulti) + turnsLine("Mana Regen Turns: ", t.regenCount);
    case Effects::Thorns: return t.thorns > 0 ? percentLine("Thorns Damage: ", general(t.thorns * 100.0f)) : "";
  }
  return "";
}

std::string description(int32_t kind, const Skill& t) {
  std::string s = line("Level: ", intText(t.level));
  s += line("Slot: ", memberName(t.SkillSlots));
  s += line("Element: ", memberName(t.SkillElements));
  if (t.damageEffectiveness != 1 && kind != kThorns) s += line("Damage Multi: x", f2(t.damageEffectiveness));
  s += secondLine(kKindLines[kind].second, t);
  if (t.manaCost >= 1) s += line("Mana cost: ", fixed(t.manaCost, 2));
  if (t.manaMultiplier != 1) s += line("Mana Multi: x", f2(t.manaMultiplier));
  if (t.castTimeMultiplier != 1) s += line("Cast Multi: x", f2(t.castTimeMultiplier));
  if (t.critChance > 0) s += percentLine("Crit Chance: ", f2(t.critChance));
  if (t.critMulti != 1) s += line("Crit Multi: x", f2(t.critMulti));
  if (t.attackCount >= 1) s += line("Attack Count: x", intText(t.attackCount));
  s += effectLines(kKindLines[kind].effects, t);
  return s;
}

}  // namespace

void UIController::skillBuy(int32_t slot) {
  lastSlotPickedSkillBuy = slot;
  setText(skillBuyTitle, "");
  setText(skillBuyCurrent, "");
  if (slot >= 0 && slot < skillshop::kKinds) {
    const SkillController& skills = game.skillController();
    const Array<Ref<Skill>>& templates = skills.baseArray(kSkillKinds[static_cast<size_t>(slot)]);
    if (const Ref<Skill> t = templates.entryOrZero(0)) {
      const GameController& gc = game.gameController();
      setText(skillBuyTitle, t->name.str() + " (Cost: " + gc.convertValue(skills.skillcost.entryOrZero(slot)) +
                                 " Orbs) | Bag: " + gc.convertValue(game.supplyController().resources->orb));
      setText(skillBuyCurrent, description(slot, *t));
    }
  }
  skillBuyPicked = true;
  showPanel(sBuyInfo);
  closePanel(sBuyPanel);
}

}  // namespace fw
