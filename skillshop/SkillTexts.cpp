// The two texts of the skills tab that explain skills in numbers: the picked
// slot's skill with every figure now and after one more upgrade, and the
// hero's three rows as the battle last computed them.
#include <algorithm>
#include <string>

#include "damage/DamageController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "records/World.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "skillshop/SlotRules.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

using namespace skillshop;

// How a figure is shown, now and after one upgrade step (x the figure, g
// the mastery factor, f the slot factor).
enum class Shown : uint8_t {
  // With 1.5, mastery level 2 (g = 1.2) and slot level 10 (f = 1.1) this gives 1.2 x 1.5 x 1.1 =
  // 1.98.
  Scaled,       // g x f
  // For figures stored as divisors: 1.1 with both factors at 1 shows as 1 / 1.1 = 0.91.
  Reciprocal,   // g / (x f)
  Share,        // x 100 f, in percent
  // The limit applies after the slot factor: 70 at f = 1.1 would be 77 and shows as 75. Mastery
  // plays no part.
  Capped,       // x f limited to 0..75, in percent
  // Unlike Share it counts mastery: 1 with g = 1.2 and f = 1.1 shows as 132%.
  ScaledShare,  // g x 100 f, in percent
};

// Holds the field as a pointer to member, so the same entry serves to read the figure and to look
// up how that field grows.
struct FigureLine {
  const char* label;
  float Skill::*figure;
  Shown shown;
  bool percent;
};

// clang-format off
constexpr FigureLine kBeforeMana[] = {
    {"Damage Multi: x",       &Skill::damageEffectiveness,  Shown::Scaled,     false},
    {"Enemy Damage Multi: x", &Skill::damageDEffectiveness, Shown::Reciprocal, false},
    {"Armor Multi: x",        &Skill::armorEffectiveness,   Shown::Scaled,     false},
    {"Enemy Armor Multi: x",  &Skill::armorDEffectiveness,  Shown::Reciprocal, false},
};
// Kept apart from the first table because the mana cost line goes between them, and that one is an
// integer with its own step.
constexpr FigureLine kAfterMana[] = {
    {"Mana Multi: x",         &Skill::manaMultiplier,       Shown::Scaled,     false},
    {"Cast Multi: x",         &Skill::castTimeMultiplier,   Shown::Scaled,     false},
    {"Crit Chance: ",         &Skill::critChance,           Shown::Scaled,     true},
    {"Crit Multi: x",         &Skill::critMulti,            Shown::Scaled,     false},
};
// clang-format on

constexpr float kStunCap = 75;

// Both columns of a line go through here, so the figure now and the figure after the upgrade are
// always formed by the same rule.
float shown(Shown how, float x, float g, float f) {
  switch (how) {
    case Shown::Scaled: return g * x * f;
    case Shown::Reciprocal: return g * 1.0f / (x * f);
    case Shown::Share: return x * 100.0f * f;
    case Shown::Capped: return std::clamp(x * f, 0.0f, kStunCap);
    case Shown::ScaledShare: return g * x * 100.0f * f;
  }
  // Reached only by a value outside the enumeration; the figure is then shown as stored.
  return x;
}

std::string figureLine(const std::string& label, float now, float after, bool percent) {
  const char* unit = percent ? "%" : "";
  return label + f2(now) + unit + " ----> " + f2(after) + unit + "\n";
}

// Neutrality is judged on the stored figure, before the factors. Otherwise a slot level above 0
// would turn a neutral 1 into something like 1.10 and bring up a line for a figure the skill does
// not change.
std::string figureLines(const FigureLine& l, const Skill& s, float g, float f) {
  const float x = s.*l.figure;
  if (atNeutral(growthOf(l.figure), x)) return "";
  // The upgrade step is applied to the stored figure first and the factors after it. g and f are
  // the same in both columns, so the difference comes from the upgrade alone.
  return figureLine(l.label, shown(l.shown, x, g, f), shown(l.shown, grown(l.figure, x), g, f), l.percent);
}

// No second column: the count is printed once, and left out at 0 or below.
std::string countLine(const char* label, int32_t count) { return count > 0 ? label + intText(count) + "\n" : ""; }

std::string elementName(SkillElements e) {
  const std::string_view name = enumName(e);
  return name.empty() ? intText(static_cast<int32_t>(e)) : std::string(name);
}

std::string figures(const Skill& s, float g, float f) {
  std::string out;
  for (const FigureLine& l : kBeforeMana) out += figureLines(l, s, g, f);
  // Support skills cost 0 and get no line. One upgrade adds 2, and the slot factor is left out: a
  // cost of 2 at g = 1.2 shows 2.40 ----> 4.80.
  if (s.manaCost > 0) {
    const auto cost = static_cast<float>(s.manaCost);
    out += figureLine("Mana cost: ", g * cost, g * (cost + 2.0f), false);
  }
  for (const FigureLine& l : kAfterMana) out += figureLines(l, s, g, f);
  out += figureLines({"Burn Multi: ", &Skill::dotMulti, Shown::Share, true}, s, g, f);
  out += countLine("Burn Count: x", s.dotCount);
  out += figureLines({"Regen Multi: ", &Skill::regenMulti, Shown::Share, true}, s, g, f);
  out += countLine("Regen Count: x", s.regenCount);
  out += figureLines({"Stun Chance: ", &Skill::stunChance, Shown::Capped, true}, s, g, f);
  out += figureLines({"Slow Multi: ", &Skill::slowMulti, Shown::Share, true}, s, g, f);
  out += figureLines({"Thorns Damage: ", &Skill::thorns, Shown::ScaledShare, true}, s, g, f);
  return out;
}

}  // namespace

// Both texts are emptied before the checks, so an invalid or empty slot shows nothing instead of
// the skill picked before.
void UIController::skillInfo() {
  setText(skillTitle, "");
  setText(skillCurrent, "");
  const int32_t slot = lastSlotPickedSkill;
  if (!slotExists(slot)) return;
  const SkillController& skills = game.skillController();
  const Ref<Skill> skill = skills.slottedSkill(slot);
  if (!skill) return;
  const Skill& s = *skill;
  const GameController& gc = game.gameController();
  // A slot without a stored level counts as level 0, which makes the slot factor exactly 1.
  const int32_t level = skills.skillslotlevel.entryOrZero(slot);
  // Each mastery level adds a tenth: level 3 gives 1.3, matching the +30% printed below. A slot
  // level adds a hundredth, so 25 gives 1.25.
  const float g = static_cast<float>(s.masteryLevel) / 10.0f + 1.0f;
  const float f = static_cast<float>(level) / 100.0f + 1.0f;

  setText(skillTitle, s.name.str() + "  |  Bag: " + gc.convertValue(game.supplyController().resources->orb) +
                          "\nSlot level: " + intText(level) + "  |  Slot Cost: " + gc.convertValue(slotPrice(level)) +
                          " Orbs");
  // 100 for the first mastery level, 300 at masteryMax 2. The wrapping helpers keep a huge stored
  // value from overflowing a signed integer, which is undefined in C++.
  const int32_t masteryGoal = wrapAdd(wrapMul(s.masteryMax, 100), 100);
  std::string text = "Skill upgrade cost: " + gc.convertValue(s.experienceToLevel) + " Orbs\n";
  text += "Slot bonus: +" + intText(level) + "%\n";
  text += "Mastery Level: " + intText(s.masteryLevel) + "/" + intText(s.masteryMax) + " = +" +
          general(static_cast<float>(s.masteryLevel) * 10.0f) + "% \n";
  text += "Mastery Progress: " + gc.convertValue(s.masteryCount) + "/" + gc.convertValue(masteryGoal) + "\n";
  text += "Element: " + elementName(s.SkillElements) + "\n";
  text += "Attack Count: x" + intText(s.attackCount) + "\n";
  // Widened before the 1 is added, so the largest 32-bit level still shows a correct next tier.
  text += "Tier: " + intText(s.level) + " ----> " + intText(static_cast<int64_t>(s.level) + 1) + "\n";
  text += figures(s, g, f);
  setText(skillCurrent, std::move(text));

  // The card in the slot shows the level it has now.
  const Ref<Node> holder = skillSlotUIPicked.entryOrZero(slot);
  if (holder && holder->childCount() > 0) setText(holder->child(0), intText(s.level));
}

void UIController::skillRowInfo() {
  showPanel(skillRowInfoPanel);
  skillRowInfoInfo();
}

// Builds the text for all three rows and sets it once at the end. It only reads: the row sums come
// from the skill controller, and damage and turn scaling from the damage controller.
void UIController::skillRowInfoInfo() {
  if (!skillOpened) return;
  const SkillController& skills = game.skillController();
  const DamageController& damage = game.damageController();
  const GameController& gc = game.gameController();
  // Default items stand in when the gear or tree totals do not exist, so the formulas need no null
  // checks. They are locals of this function because the references below may refer to them.
  const EquipItem gearNone;
  const TreeItem treeNone;
  const EquipItem& gear = game.equipController().equipAdditive ? *game.equipController().equipAdditive : gearNone;
  const TreeItem& tree = game.treeController().treeAdditive ? *game.treeController().treeAdditive : treeNone;
  const Ref<UnitStats>& hero = game.statsController().heroStats;
  const Ref<Inventory> castItem = game.inventoryController().inventoryUnlocked.entryOrZero(3);
  const auto u = static_cast<float>(castItem ? castItem->itemCount : 0);
  const float frenzyEff = gc.gVar ? gc.gVar->frenzyEff : 0.0f;
  const bool payWithHP = game.treeController().nodeTaken(302);
  // Each row's crit figures are spread over five arrays, which are added up by row index further
  // down; a missing entry adds 0.
  const Array<float>* critChances[] = {&skills.skillRowCritChanceEFF, &skills.skillRowCritChanceEFFPone,
                                       &skills.skillRowCritChanceEFFPtwo, &skills.skillRowCritChanceEFFPthree,
                                       &skills.skillRowCritChanceEFFPfour};
  const Array<float>* critMultis[] = {&skills.skillRowCritMultiEFF, &skills.skillRowCritMultiEFFPone,
                                      &skills.skillRowCritMultiEFFPtwo, &skills.skillRowCritMultiEFFPthree,
                                      &skills.skillRowCritMultiEFFPfour};
  const char* headers[] = {"TOP ROW\n", "\nMID ROW\n", "\nBOT ROW\n"};

  std::string text;
  for (int32_t r = 0; r < 3; ++r) {
    text += headers[r];
    text += "Damage: " + gc.convertValue(damage.heroDamage.entryOrZero(r)) + "\n";
    // The gear and tree figures are percentages taken off one after the other. Row multiplier 1.2,
    // cost 2 and 10% from gear give 1.2 x 2 x 0.9 = 2.16, before the turn scaling.
    const float a = skills.skillRowMPEFF.entryOrZero(r) * static_cast<float>(skills.skillRowManaCost.entryOrZero(r)) *
                    ((100.0f - gear.manaMultiplier) / 100.0f) * ((100.0f - tree.manaMultiplier) / 100.0f);
    // With node 302 taken the row is paid in HP at five times the mana figure: 2.16 becomes 10.8.
    if (payWithHP) text += "HP Cost: " + gc.convertValue(a * 5.0f * damage.turnscalerMP) + "\n";
    else text += "Mana Cost: " + gc.convertValue(a * damage.turnscalerMP) + "\n";

    const float base = (hero ? hero->bAS : 0.0f) - gear.bas - tree.bas;
    const float castEff = hero ? hero->scaledCastEFF.entryOrZero(r) : 0.0f;
    // The reductions multiply, while the turn scaling and the two frenzy terms are added up as the
    // divisor: 1 + 20 / 100 + 5 / 100 = 1.25. A larger divisor makes the result smaller.
    const float cast = base * castEff * ((100.0f - u) / 100.0f) * ((100.0f - gear.castTimeMultiplier) / 100.0f) *
                       ((100.0f - tree.castTimeMultiplier) / 100.0f) /
                       (damage.turnscalerHero + static_cast<float>(damage.frenzycharge) / 100.0f + frenzyEff / 100.0f);
    text += "Attack speed: " + f2(std::clamp(cast, 0.1f, 10.0f)) + "\n";

    float chance = 0;
    double multi = 0;
    for (const Array<float>* row : critChances) chance += row->entryOrZero(r);
    for (const Array<float>* row : critMultis) multi += static_cast<double>(row->entryOrZero(r));
    // Gear and tree raise the summed chance in turn: 20 with 10% and 5% gives 20 x 1.1 x 1.05 =
    // 23.1. The limit of 75 applies afterwards, to the text.
    chance = chance * (gear.critChance / 100.0f + 1.0f) * (tree.critChance / 100.0f + 1.0f);
    text += "Crit Chance: " + f2(std::clamp(chance, 0.0f, 75.0f)) + "%\n";
    // Built the same way but in double and without a cap: a sum of 1.5 with 20% from gear and 10%
    // from the tree gives 1.98.
    const double critMulti =
        (gear.critMulti / 100.0 + 1.0) * multi * (static_cast<double>(tree.critMulti) / 100.0 + 1.0);
    text += (r == 0 ? "Crit Multiplier: x" : "Crit Multi: x") + gc.convertValue(critMulti) + "\n";
  }
  setText(skillRowText, std::move(text));
}

}  // namespace fw
