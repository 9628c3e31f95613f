// Steps the opposing hero and its pets share in both duel modes.
#include <cmath>
#include <limits>

#include "battle/BattleController.h"
#include "duels/DuelSteps.h"
#include "platform/core/Random.h"
#include "shell/Game.h"
#include "shell/GameController.h"

namespace fw::duels {

using namespace damage;

namespace {

constexpr int32_t kBurnTicks = 2;
constexpr int32_t kRegenTicks = 1;

// Status icons of the hero: [0] slowed, [1] stunned.
constexpr int32_t kSlowedIcon = 0;
constexpr int32_t kStunnedIcon = 1;

void startPaidEffects(DamageController& dc, const RowEffects& fx, int32_t row, const HitTexts& texts) {
  Game& game = dc.game;
  Scheduler& scheduler = game.scheduler();
  if (valueAt(dc.*fx.DOTTrigger, row)) {
    logLine(game, texts.burned);
    scheduler.start(&dc, dc.eDoT(valueAt(dc.*fx.DOTDamage, row), kBurnTicks), 0, "eDoT");
  }
  if (valueAt(dc.*fx.RegenTrigger, row))
    scheduler.start(&dc, dc.eRegen(valueAt(dc.*fx.RegenDamage, row), kRegenTicks), 0, "eRegen");
  if (valueAt(dc.*fx.MPRegenTrigger, row))
    scheduler.start(&dc, dc.eRegenMP(valueAt(dc.*fx.MPRegenDamage, row), kRegenTicks), 0, "eRegenMP");
  if (valueAt(dc.*fx.stunTrigger, row)) {
    logLine(game, texts.stunned);
    game.battleController().StunnedHero = true;
    showIcon(dc.status, kStunnedIcon);
  }
  if (valueAt(dc.*fx.slowTrigger, row)) {
    dc.*fx.slowedEnemy = true;
    dc.*fx.slowedEnemyMulti = valueAt(dc.*fx.slowMulti, row);
    showIcon(dc.status, kSlowedIcon);
    logLine(game, texts.slowed);
    game.uiController().ehit();
  }
}

}  // namespace

double finitePart(double v) {
  if (!(v > 0)) return 0;
  if (std::isinf(v)) return std::numeric_limits<double>::max();
  return v;
}

void prepareEffects(DamageController& dc, const RowEffects& fx, const EffectSources& src) {
  Game& game = dc.game;
  const SkillController& skills = game.skillController();
  auto [burn, burns, heal, heals, mana, manas, stuns, slow, slows] = renewRowEffects(dc, fx);
  const Array<Ref<Skill>>& list = *src.skills;

  for (int32_t r = 0; r < kRows; ++r) {
    const Skill* s = skillAt(list, 4 * r);
    if (!s) continue;
    const float level = src.slotLevels ? static_cast<float>(valueAt(*src.slotLevels, 4 * r)) / 100.0f + 1.0f : 1.0f;
    switch (s->SkillElements) {
      case SkillElements::Fire:
        burn[r] = src.burnBase * s->dotMulti * level;
        burns[r] = true;
        break;
      case SkillElements::Frost:
        slow[r] = clampf(1.0f - s->slowMulti * level, 0.1f, 1.0f);
        slows[r] = true;
        break;
      case SkillElements::Lightning: {
        const int32_t roll = game.random().Range(0, 101);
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

  for (int32_t position = 1; position <= 3; ++position) {
    for (int32_t r = 0; r < kRows; ++r) {
      const Skill* s = skillAt(list, 4 * r + position);
      if (!s || !skills.isKind(*s, SkillKind::ManaLeech)) continue;
      mana[r] += src.leechBase * s->regenMulti;
      manas[r] = true;
    }
  }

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

void strikeHero(DamageController& dc, double amount, bool paid, const RowEffects& fx, int32_t row,
                const HitTexts& texts) {
  Game& game = dc.game;
  UIController& ui = game.uiController();
  UnitStats& hero = *game.statsController().heroStats;
  if (ui.logOpened) ui.LogText(texts.dealt + game.GetGameInstace().convertValue(amount) + " damage!", Color::white);
  ui.ehit();
  hero.cHP = hero.cHP <= amount ? 0 : hero.cHP - amount;
  dc.damageController(floating::kHitOnHero, amount);
  if (paid) startPaidEffects(dc, fx, row, texts);
}

}  // namespace fw::duels
