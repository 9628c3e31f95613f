// The enemy information text of the combat tab and the death log's blocks.
#include <string>

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "economy/SupplyController.h"
#include "platform/core/NumberText.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/TextLog.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

constexpr int32_t kAttackRows = 3;
constexpr int32_t kSlotsPerRow = 4;

// A member name, or the value's digits where it names no member (a damaged
// save's value).
template <class E>
std::string nameOf(E value) {
  const std::string_view name = enumName(value);
  return name.empty() ? intText(static_cast<int32_t>(value)) : std::string(name);
}

std::string rarityAndElement(const StatsController& stats) {
  return "Rarity: " + nameOf(stats.rarityType) + ". Element: " + nameOf(stats.elementType) + "\n";
}

// An index outside the array and an empty slot both come back as null, so callers need a single
// test.
const Skill* skillAt(const Array<Ref<Skill>>& slots, int32_t i) { return slots.inRange(i) ? slots[i].get() : nullptr; }

// The world level, or the tower level in a tower battle.
int32_t shownLevel(const BattleController& battle) {
  return battle.legendaryTower ? battle.towerKilledCount : battle.enemyKilledCount;
}

}  // namespace

// Does nothing while the combat tab is closed. Otherwise the whole text is rebuilt and handed over
// in one setText at the end.
void UIController::enemyStats() {
  if (!combatOpened) return;
  const StatsController& stats = game.statsController();
  const UnitStats& e = *stats.enemyStats;
  const SkillController& skills = game.skillController();
  const DamageController& damage = game.damageController();
  const GameController& gc = game.gameController();

  std::string text = "Level: " + intText(shownLevel(game.battleController())) + "\n";
  text += rarityAndElement(stats);
  text += "Enemy Max HP: " + gc.convertValue(e.sbHP) + "\n";
  text += "Enemy Max MP: " + gc.convertValue(e.sbMP) + "\n\n";
  text += "Bonus from hero death(s): +" + f0(e.pPArmor) + "% Armor \n\n";
  // The skill slots lie in one flat array, four to an attack: attack k starts at slot 4 * k with
  // its first skill, and the next three are joined to it with " + ". For k = 1 that is slot 4,
  // then slots 5 to 7.
  for (int32_t k = 0; k < kAttackRows; ++k) {
    text += "Attack " + intText(k + 1) + " \nSkills: ";
    if (const Skill* first = skillAt(skills.SkillActiveE, kSlotsPerRow * k)) text += first->name.str();
    for (int32_t i = 1; i < kSlotsPerRow; ++i)
      if (const Skill* support = skillAt(skills.SkillActiveE, kSlotsPerRow * k + i))
        text += " + " + support->name.str();
    text += "\nDamage: " + gc.convertValue(damage.eDamage.entryOrZero(k)) + "    ";
    // The row's cost is scaled by its factor: a factor of 1.5 and a cost of 20 show 30.
    const float mana =
        skills.skillERowMPEFF.entryOrZero(k) * static_cast<float>(skills.skillERowManaCost.entryOrZero(k));
    text += "Mana Cost: " + gc.convertValue(mana) + "    ";
    text += "Attack speed: " + f2(damage.eAS.entryOrZero(k));
    if (k < kAttackRows - 1) text += "\n\n";
  }
  setText(enemyText, std::move(text));
}

// Unlike enemyStats, this runs whether or not the combat tab is open. The order of the calls below
// is the order of the lines in the log.
void UIController::deathLogEntry(const std::string& cause) {
  const StatsController& stats = game.statsController();
  const UnitStats& e = *stats.enemyStats;
  const UnitStats& hero = *stats.heroStats;
  const BattleController& battle = game.battleController();
  const GameController& gc = game.gameController();
  const Resources& res = *game.supplyController().resources;
  // Sent to the death log itself: its lines are kept whichever tab is open.
  const auto line = [this](std::string text) {
    // Each call overwrites deathStrings, so after an entry it holds only the last line sent. It is
    // set even when there is no log control. No line break is added here: the texts bring their
    // own, and `cause` is passed on exactly as the caller wrote it.
    deathStrings = std::move(text);
    if (deathlogControl) deathlogControl->LogText(deathStrings, Color::white);
  };
  const auto fromTo = [&gc](double from, double to) {
    return gc.convertValue(from) + " -> " + gc.convertValue(to) + "\n";
  };

  line(std::string(129, '-') + "\n");
  line(cause);
  // Chosen by the same flag as shownLevel, so the level and its maximum are both tower levels or
  // both world levels.
  const int32_t top = battle.legendaryTower ? gc.MaxTowerLevel : gc.MaxEnemyLevel;
  line("Level: " + intText(shownLevel(battle)) + " (Max level: " + intText(top) + ")\n");
  line(rarityAndElement(stats));
  line("Enemy HP: " + fromTo(e.sbHP, e.cHP));
  line("Enemy MP: " + fromTo(e.sbMP, e.cMP));
  line("Hero HP: " + fromTo(hero.mHP, hero.cHP));
  line("Hero MP: " + fromTo(hero.mMP, hero.cMP));
  line("Hero HP Supply at end of battle: " + gc.convertValue(res.hpPool) + "s\n");
  line("Hero MP Supply at end of battle: " + gc.convertValue(res.mpPool) + "s\n");
  const Array<Ref<Skill>>& slots = game.skillController().SkillActiveE;
  // Numbered by flat slot from 0, not by attack: "Skill 4" is the first skill of the second
  // attack. Empty slots are skipped but keep their number, so the list can have gaps.
  for (int32_t i = 0; i < slots.lengthOrZero(); ++i)
    if (const Skill* skill = skillAt(slots, i)) line("Skill " + intText(i) + ": " + skill->name.str() + "\n");
}

}  // namespace fw
