// The two upgrades of the slot information panel: the skill in the picked
// slot (its level, price and figures) and the picked slot itself, each
// repeated as often as the shop's buy multiplier says.
#include <string>

#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "platform/core/IntMath.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "skillshop/SlotRules.h"

namespace fw {

namespace {

using namespace skillshop;

// An active skill follows the row's active rule, while a support skill looks only at the support
// flag and ignores its element: dotMulti steps on an active Fire skill but on no support skill,
// thorns the other way round.
bool takesStep(const Growth& g, const Skill& s, bool active) {
  if (!active) return g.support;
  switch (g.active) {
    case ActiveRule::All: return true;
    case ActiveRule::None: return false;
    case ActiveRule::Element: return s.SkillElements == g.element;
  }
  return false;
}

// The caller must already have checked that the orbs cover the price. The old price is charged
// before it is multiplied: a skill priced 100 takes 100 and then asks 500.
void payAndImprove(Resources& r, Skill& s, bool active) {
  r.orb -= s.experienceToLevel;
  s.level = wrapAdd(s.level, 1);
  s.experienceToLevel *= 5;
  // A skill that costs no mana stays free at every level.
  if (s.manaCost > 0) s.manaCost = wrapAdd(s.manaCost, 2);
  for (const Growth& g : kGrowth) {
    float& x = s.*g.figure;
    // Without the neutral test, an upgrade would give a skill effects it lacks: critChance 0 stays
    // 0, while 5 becomes 5.5, or 6 on an active Chaos skill.
    if (atNeutral(g, x) || !takesStep(g, s, active)) continue;
    const bool chaos = active && g.chaosAmount != 0 && s.SkillElements == SkillElements::Chaos;
    x = step(g.op, x, chaos ? g.chaosAmount : g.amount);
  }
}

bool knownElement(const Skill& s) {
  const auto e = static_cast<int32_t>(s.SkillElements);
  return e >= 0 && e <= 6;
}

}  // namespace

void UIController::skillsUpgradeButton() {
  const int32_t slot = lastSlotPickedSkill;
  if (!slotExists(slot)) return;
  SkillController& skills = game.skillController();
  if (!skills.slottedSkill(slot) || skillSlotScaler < 1) return;
  GameController& gc = game.gameController();
  Resources& r = *game.supplyController().resources;
  // Each pass pays the price the previous one left. With 700 orbs, a price of 100 and three
  // passes, 100 and 500 are paid and the third, at 2500, is refused.
  for (int32_t i = 0; i < skillSlotScaler; ++i) {
    const Ref<Skill> s = skills.slottedSkill(slot);
    if (!s) return;
    if (s->SkillSlots == SkillSlots::Active) {
      // An active skill with an element value outside 0 to 6 is neither charged nor changed;
      // support skills skip this test.
      if (!knownElement(*s)) continue;
      if (s->experienceToLevel > r.orb) {
        gc.floatingMessage("Insufficient funds...only have " + gc.convertValue(r.orb), Color::white);
        continue;
      }
      payAndImprove(r, *s, true);
      skillInfo();
    } else if (s->SkillSlots == SkillSlots::Support) {
      if (s->experienceToLevel > r.orb) {
        gc.floatingMessage("Insufficient funds... only have " + gc.convertValue(r.orb), Color::white);
        continue;
      }
      payAndImprove(r, *s, false);
      skillInfo();
    }
  }
}

void UIController::skillSlotUpgrade() {
  const int32_t s = lastSlotPickedSkill;
  SkillController& skills = game.skillController();
  if (!slotExists(s) || !skills.skillslotlevel.inRange(s) || !skills.skillslotcost.inRange(s)) return;
  GameController& gc = game.gameController();
  Resources& r = *game.supplyController().resources;
  for (int32_t i = 0; i < skillSlotScaler; ++i) {
    // Priced anew from the current level, so a second purchase in one press pays for the level the
    // first one reached.
    skills.skillslotcost[s] = slotPrice(skills.skillslotlevel[s]);
    if (r.orb >= skills.skillslotcost[s]) {
      r.orb -= skills.skillslotcost[s];
      skills.skillslotlevel[s] = wrapAdd(skills.skillslotlevel[s], 1);
    } else {
      gc.floatingMessage("Insufficient funds... only have " + gc.convertValue(r.orb), Color::white);
    }
  }
  skillInfo();
}

}  // namespace fw
