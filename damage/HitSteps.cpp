/*
 * Holds the steps that hero and pet hits share. The callers pass tables of member pointers, such
 * as RowEffects and Marks, which tell each step whose fields to use. prepareEffects fills one
 * amount and one trigger per row when a total is computed; landHit later wounds the target, shows
 * the number and, if the row was paid, starts what the triggers of that row ask for. Slows are
 * flags that the next cast on the other side takes and clears.
 */
#include "damage/DamageSteps.h"

#include "battle/BattleController.h"
#include "platform/core/Random.h"
#include "shell/Game.h"
#include "shell/GameController.h"

namespace fw::damage {

namespace {

// Has to run before the number is shown, since it sets the colour and size. Clearing the flag
// keeps the following hit from looking critical.
void styleHitText(DamageController& dc) {
  if (dc.critAttackH) {
    dc.critAttackH = false;
    dc.textColor = Color::red;
    dc.textSize = 60;
  } else {
    dc.textColor = Color::white;
    dc.textSize = 50;
  }
}

// Slots count from 1 and the tables from 0, so a slot of 0 must not get here; the callers return
// early when firstLivingTarget gives 0.
void strike(DamageController& dc, int32_t slot, double amount) {
  woundEnemy(dc, slot, amount);
  dc.damageController(kEnemies[static_cast<size_t>(slot - 1)].floatingSlot, amount);
}

// Burn and drains act on enemy slot 1 whichever enemy the hit struck.
void applyPaidEffects(DamageController& dc, const RowEffects& fx, int32_t row, const char* slowedText) {
  Game& game = dc.game;
  Scheduler& scheduler = game.scheduler();
  if (valueAt(dc.*fx.DOTTrigger, row)) scheduler.start(&dc, dc.DoT(valueAt(dc.*fx.DOTDamage, row), 2), 0, "DoT");
  if (valueAt(dc.*fx.RegenTrigger, row))
    scheduler.start(&dc, dc.Regen(valueAt(dc.*fx.RegenDamage, row), 1), 0, "Regen");
  if (valueAt(dc.*fx.MPRegenTrigger, row))
    scheduler.start(&dc, dc.RegenMP(valueAt(dc.*fx.MPRegenDamage, row), 1), 0, "RegenMP");
  if (valueAt(dc.*fx.stunTrigger, row)) {
    game.battleController().StunnedEnemy = true;
    showIcon(dc.statusE, 1);
  }
  if (valueAt(dc.*fx.slowTrigger, row)) {
    dc.*fx.slowedEnemy = true;
    // Kept as a divisor for takePlayerSlows; a new slow replaces an earlier one from the same
    // source that has not been taken yet.
    dc.*fx.slowedEnemyMulti = valueAt(dc.*fx.slowMulti, row);
    showIcon(dc.statusE, 0);
    logLine(game, slowedText);
  }
}

}  // namespace

// The slot's record must exist, as it is dereferenced without a test. Damage equal to the HP left
// kills, and HP never goes below 0 this way. The death mark is what makes firstLivingTarget pass
// over the slot from then on.
void woundEnemy(DamageController& dc, int32_t slot, double amount) {
  Game& game = dc.game;
  BattleController& battle = game.battleController();
  const EnemySlot& e = kEnemies[static_cast<size_t>(slot - 1)];
  UnitStats& target = *(game.statsController().*e.stats);
  if (target.cHP <= amount) {
    target.cHP = 0;
    put(battle.enemyIsDead, slot - 1, true);
    // The fade shortens with the game speed: at speed 2 it is given 0.5.
    game.scheduler().start(&dc, (game.uiController().*e.fade)(1.0f / battle.gameSpeed), 0, e.fadeName);
  } else {
    target.cHP -= amount;
  }
}

void logLine(Game& game, const char* text) {
  UIController& ui = game.uiController();
  if (ui.logOpened) ui.LogText(text, Color::white);
}

void showIcon(const Array<Ref<Node>>& icons, int32_t i) {
  const Ref<Node> icon = valueAt(icons, i);
  if (icon) icon->setActive(true);
}

// Slows stack by division: a cast of 2 under factors 0.5 and 0.8 becomes 4 and then 5. Clearing
// each flag limits a slow to one cast. The hero and the pets share these flags, so whoever casts
// first takes the slow.
void takeEnemySlows(DamageController& dc, float& cast) {
  for (const EnemySlot& e : kEnemies) {
    if (!(dc.*e.slowed)) continue;
    cast = cast / (dc.*e.slowFactor);
    dc.*e.slowed = false;
  }
}

void takePlayerSlows(DamageController& dc, float& cast) {
  const auto take = [&](const RowEffects& fx) {
    if (!(dc.*fx.slowedEnemy)) return;
    cast = cast / (dc.*fx.slowedEnemyMulti);
    dc.*fx.slowedEnemy = false;
  };
  take(kHeroEffects);
  for (const PetMembers& p : kPets) take(p.effects);
}

// Returns a slot from 1 to 5, or 0 if none is left; a duel looks at slot 1 alone. It goes by the
// death mark, not by HP.
int32_t firstLivingTarget(Game& game) {
  const BattleController& battle = game.battleController();
  const StatsController& stats = game.statsController();
  const int32_t last = battle.duel() ? 1 : 5;
  for (int32_t slot = 1; slot <= last; ++slot) {
    const EnemySlot& e = kEnemies[static_cast<size_t>(slot - 1)];
    // A slot without its death mark or its record is no target.
    if (battle.enemyIsDead.inRange(slot - 1) && !battle.enemyIsDead[slot - 1] && stats.*e.stats) return slot;
  }
  return 0;
}

// Takes the row's damage efficiency back out of the total: 500 at efficiency 2.5 becomes 200. An
// efficiency of 1 or less gives no discount, so 80 at 0.8 stays 80.
double unpaidAmount(double total, const Array<float>& dmgEff, int32_t row) {
  float eff = valueAt(dmgEff, row);
  if (!(eff > 1)) {
    eff = 1;
    // The entry itself is raised to 1, so later reads of this row's efficiency see the new value
    // although the array came in as const.
    put(dmgEff, row, eff);
  }
  return total / static_cast<double>(eff);
}

// The target must be a slot from 1 to 5. Text style is set first because strike shows the number.
void landHit(DamageController& dc, int32_t target, double amount, bool paid, const RowEffects& fx, int32_t row,
             const char* dealtText, const char* slowedText) {
  Game& game = dc.game;
  UIController& ui = game.uiController();
  styleHitText(dc);
  if (ui.logOpened) ui.LogText(dealtText + game.GetGameInstace().convertValue(amount) + " damage!", Color::white);
  ui.hit(game.battleController().heroTurnCount);
  strike(dc, target, amount);
  if (paid) applyPaidEffects(dc, fx, row, slowedText);
}

// Arms marks for later use and never clears them. The reduction is stored as its reciprocal, so
// 0.8 becomes a factor of 1.25; 1 means no mark, and 0 sets the flag but keeps the old factor to
// avoid dividing by zero.
void armMarks(DamageController& dc, const Marks& marks, float thornsShare, float reduction) {
  if (thornsShare > 0) {
    dc.*marks.thorns = true;
    dc.*marks.thornsdmg = thornsShare;
  }
  if (reduction != 1) {
    dc.*marks.dmgdeff = true;
    if (reduction != 0) dc.*marks.dmgefff = 1.0f / reduction;
  }
}

FreshEffects renewRowEffects(DamageController& dc, const RowEffects& fx) {
  const FreshEffects f{dc.*fx.DOTDamage,    dc.*fx.DOTTrigger,    dc.*fx.RegenDamage,
                       dc.*fx.RegenTrigger, dc.*fx.MPRegenDamage, dc.*fx.MPRegenTrigger,
                       dc.*fx.stunTrigger,  dc.*fx.slowMulti,     dc.*fx.slowTrigger};
  renew(f.DOTDamage, kRows);
  renew(f.DOTTrigger, kRows);
  renew(f.RegenDamage, kRows);
  renew(f.RegenTrigger, kRows);
  renew(f.MPRegenDamage, kRows);
  renew(f.MPRegenTrigger, kRows);
  renew(f.stunTrigger, kRows);
  renew(f.slowMulti, kRows);
  renew(f.slowTrigger, kRows);
  return f;
}

// Starts from renewed arrays, so nothing is left from the previous skills. Main skills set their
// row's effect by element, then supports and global leeches add to the drains.
void prepareEffects(DamageController& dc, const RowEffects& fx, const EffectSources& src) {
  Game& game = dc.game;
  const SkillController& skills = game.skillController();
  auto [burn, burns, heal, heals, mana, manas, stuns, slow, slows] = renewRowEffects(dc, fx);
  const Array<Ref<Skill>>& list = *src.skills;

  for (int32_t r = 0; r < kRows; ++r) {
    const Skill* s = skillAt(list, 4 * r);
    if (!s) continue;
    // Slot levels work as percentages: level 25 gives 1.25. Sources without levels use 1.
    const float level =
        src.slotLevels ? static_cast<float>(valueAt(*src.slotLevels, src.firstSlot + 4 * r)) / 100.0f + 1.0f : 1.0f;
    switch (s->SkillElements) {
      case SkillElements::Fire:
        burn[r] = src.burnBase * s->dotMulti * level;
        burns[r] = true;
        break;
      case SkillElements::Frost:
        // A slowMulti of 0.3 at level factor 1.2 gives 0.64, which later divides the cast time: 2
        // becomes 3.125. The floor of 0.1 limits a slow to ten times the cast time and prevents a
        // division by zero.
        slow[r] = clampf(1.0f - s->slowMulti * level, 0.1f, 1.0f);
        slows[r] = true;
        break;
      case SkillElements::Lightning: {
        const int32_t roll = game.random().Range(0, 101);
        // With the cap, a chance of 40 at level factor 2 stops at 75; without it the slot level is
        // ignored.
        const float chance = src.stunCap ? clampf(s->stunChance * level, 0.0f, 75.0f) : s->stunChance;
        if (chance >= static_cast<float>(roll)) stuns[r] = true;
        break;
      }
      case SkillElements::Holy:
        heal[r] += src.holyHP[static_cast<size_t>(r)] * s->regenMulti;
        heals[r] = true;
        mana[r] += src.holyMP[static_cast<size_t>(r)] * s->regenMulti;
        manas[r] = true;
        break;
      default:
        burns[r] = heals[r] = manas[r] = stuns[r] = slows[r] = false;
        slow[r] = 1;
        break;
    }
  }

  if (src.leechSupports) {
    for (int32_t position = 1; position <= 3; ++position) {
      for (int32_t r = 0; r < kRows; ++r) {
        const Skill* s = skillAt(list, 4 * r + position);
        if (!s || !skills.isKind(*s, SkillKind::ManaLeech)) continue;
        mana[r] += src.leechBase * s->regenMulti;
        manas[r] = true;
      }
    }
  }

  // Sources without global leeches end here.
  if (!src.global) return;
  if (src.global->lifeLeech > 0) {
    for (int32_t r = 0; r < kRows; ++r) {
      heal[r] += src.lifeBase * static_cast<double>(src.global->lifeLeech / 100.0f);
      heals[r] = true;
    }
  }
  if (src.global->manaLeech > 0) {
    for (int32_t r = 0; r < kRows; ++r) {
      mana[r] += src.manaBase * static_cast<double>(src.global->manaLeech / 100.0f);
      manas[r] = true;
    }
  }
}

// Entry for the hero and the pets: drains are based on enemy slot 1's current HP and MP. Supports
// and global leeches are switched off here; the hero adds his own in addHeroDrains.
void prepareRowEffects(DamageController& dc, const RowEffects& fx, const Array<Ref<Skill>>& slots,
                       int32_t firstPanelSlot, double burnBase) {
  const UnitStats& enemy = orNeutral(dc.game.statsController().enemyStats);
  prepareEffects(dc, fx,
                 {.skills = &slots,
                  .slotLevels = &dc.game.skillController().skillslotlevel,
                  .firstSlot = firstPanelSlot,
                  .stunCap = true,
                  .burnBase = burnBase,
                  .holyHP = {enemy.cHP, enemy.cHP, enemy.cHP},
                  .holyMP = {enemy.cMP, enemy.cMP, enemy.cMP},
                  .leechSupports = false,
                  .leechBase = 0,
                  .global = nullptr,
                  .lifeBase = 0,
                  .manaBase = 0});
}

}  // namespace fw::damage
