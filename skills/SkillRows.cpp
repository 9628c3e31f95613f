// The hero's and the pets' skill rows, built from the cards in their panel
// slots at every battle start, and the mastery that slotted skills earn.
#include "platform/core/IntMath.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "skills/SkillCard.h"
#include "skills/SkillController.h"

namespace fw {

namespace {

constexpr int32_t kRows = 3;
constexpr int32_t kSlotsPerOwner = 12;
constexpr int32_t kPanelSlots = 60;

// The mastery level in effect scales a skill's figures and its mana cost.
float masteryFactor(const Skill& s) { return static_cast<float>(s.masteryLevel) / 10.0f + 1.0f; }

}  // namespace

Ref<Skill> SkillController::slottedSkill(int32_t slot) const {
  const Array<Ref<Node>>& slots = game.uiController().skillSlotUIPicked;
  if (!slots.inRange(slot)) return nullptr;
  const Ref<Node>& container = slots[slot];
  if (!container || container->isDestroyed() || container->childCount() == 0) return nullptr;
  const SkillCard* card = container->child(0)->getBehaviour<SkillCard>();
  return card ? card->skill : nullptr;
}

int32_t SkillController::panelSlotCount() const { return game.uiController().skillSlotUIPicked.lengthOrZero(); }

void SkillController::collectSlots(int owner, Array<Ref<Skill>>& slots, Array<String>& names) {
  slots = Array<Ref<Skill>>::New(kSlotsPerOwner);
  names = Array<String>::New(kSlotsPerOwner);
  for (int32_t j = 0; j < kSlotsPerOwner; ++j)
    if (Ref<Skill> s = slottedSkill(kSlotsPerOwner * owner + j)) {
      slots[j] = s;
      names[j] = s->name;
    }
}

void SkillController::buildPlayerRows(const PlayerRows& rows, const Array<Ref<Skill>>& slots, int32_t firstPanelSlot) {
  ensureLength(skillslotlevel, kPanelSlots, "skillslotlevel");
  for (int32_t r = 0; r < kRows; ++r)
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t j = 4 * r + k;
      const Ref<Skill> s = slots.inRange(j) ? slots[j] : nullptr;
      if (!s) continue;
      const float slotFactor = static_cast<float>(skillslotlevel[firstPanelSlot + j]) / 100.0f + 1.0f;
      const float mastery = masteryFactor(*s);
      auto f = [&](float x) { return x * slotFactor * mastery; };
      rows.dmg[r] *= f(s->damageEffectiveness);
      rows.dmgD[r] *= f(s->damageDEffectiveness);
      rows.amr[r] *= f(s->armorEffectiveness);
      rows.amrD[r] *= f(s->armorDEffectiveness);
      rows.mp[r] *= f(s->manaMultiplier);
      rows.cast[r] *= f(s->castTimeMultiplier);
      rows.critChance[r] += f(s->critChance);
      rows.critMulti[r] *= f(s->critMulti);
      rows.attackCount[r] = wrapMul(rows.attackCount[r], s->attackCount);
      rows.thorns[r] += f(s->thorns);
    }
  // Position 0 alone sets the row's mana cost, whatever its kind.
  for (int32_t r = 0; r < kRows; ++r) {
    const Ref<Skill> a = slots.inRange(4 * r) ? slots[4 * r] : nullptr;
    rows.manaCost[r] = a ? toIntSat(masteryFactor(*a) * static_cast<float>(a->manaCost)) : 0;
  }
}

void SkillController::PopulateSkillCardActive() {
  collectSlots(0, SkillActive, SkillCardActiveName);
  GetDMGEFF();
}

void SkillController::GetDMGEFF() {
  // The hero's rows are reset in place, so holders of the arrays see the
  // new figures.
  PlayerRows rows = heroRows();
  if (!rowsUsable(rows)) {
    reportRepair("Report Bug ID 20: Skill data skillRow arrays were missing or short!");
    makePlayerRows(rows, false);
  }
  resetPlayerRows(rows);
  buildPlayerRows(rows, SkillActive, 0);
  ensureLength(SkillActiveName, kRows, "SkillActiveName");
  for (int32_t r = 0; r < kRows; ++r) {
    const Ref<Skill> a = SkillActive.inRange(4 * r) ? SkillActive[4 * r] : nullptr;
    SkillActiveName[r] = a ? a->name : String();
  }
}

void SkillController::collectPet(int pet) {
  Array<Ref<Skill>>* slots = petSlots(pet);
  Array<String>* names = slots ? petCardNames(pet) : nullptr;
  if (!names) return;
  collectSlots(pet, *slots, *names);
  buildPetRows(pet);
}

void SkillController::buildPetRows(int pet) {
  // New arrays at every build: a holder of the previous ones keeps the
  // previous figures.
  const std::optional<PlayerRows> rows = petRows(pet);
  if (!rows) return;
  makePlayerRows(*rows, true);
  buildPlayerRows(*rows, *petSlots(pet), kSlotsPerOwner * pet);
}

void SkillController::getPetOneSkillDMG() { collectPet(1); }
void SkillController::getPetTwoSkillDMG() { collectPet(2); }
void SkillController::getPetThreeSkillDMG() { collectPet(3); }
void SkillController::getPetFourSkillDMG() { collectPet(4); }
void SkillController::GetDMGEFFPOne() { buildPetRows(1); }
void SkillController::GetDMGEFFPTwo() { buildPetRows(2); }
void SkillController::GetDMGEFFPThree() { buildPetRows(3); }
void SkillController::GetDMGEFFPFour() { buildPetRows(4); }

void SkillController::mastery() {
  // Every panel slot counts, the pets' too, whether or not a pet stands
  // there. The k-th mastery level takes k x 100 further wins.
  const int32_t slots = panelSlotCount();
  for (int32_t i = 0; i < slots; ++i) {
    const Ref<Skill> s = slottedSkill(i);
    if (!s) continue;
    s->masteryCount = wrapAdd(s->masteryCount, 1);
    if (s->masteryCount >= wrapMul(wrapAdd(s->masteryMax, 1), 100)) {
      s->masteryMax = wrapAdd(s->masteryMax, 1);
      s->masteryCount = 0;
    }
  }
}

void SkillController::changeMastery(int32_t step) {
  // The rows take the new level at the next battle start, not now.
  const Ref<Skill> s = slottedSkill(game.uiController().lastSlotPickedSkill);
  if (!s) return;
  const bool possible = step > 0 ? s->masteryLevel < s->masteryMax : s->masteryLevel > 0;
  if (!possible) {
    game.gameController().floatingMessage(step > 0 ? "Max level reached" : "Min level reached", Color::white);
    return;
  }
  s->masteryLevel = wrapAdd(s->masteryLevel, step);
  game.uiController().skillInfo();
}

void SkillController::plusMastery() { changeMastery(1); }
void SkillController::minusMastery() { changeMastery(-1); }

}  // namespace fw
