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

// Runs for paid hits alone. The triggers and amounts are read at the striking row, and each is
// tested by itself, so one hit can burn, stun and slow together.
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
    // The slow is stored as a mark and a factor, not applied here.
    dc.*fx.slowedEnemy = true;
    dc.*fx.slowedEnemyMulti = valueAt(dc.*fx.slowMulti, row);
    showIcon(dc.status, kSlowedIcon);
    logLine(game, texts.slowed);
    // This ehit comes on top of the one strikeHero has already played for the hit.
    game.uiController().ehit();
  }
}

}  // namespace

// The negated test also turns not-a-number into 0, as it does zero and negative values. Infinity,
// as from squaring a huge damage value, becomes the largest double.
double finitePart(double v) {
  if (!(v > 0)) return 0;
  if (std::isinf(v)) return std::numeric_limits<double>::max();
  return v;
}

// The caller has already paid and chosen the amount; this applies it. The hero's record is used
// without a test, so callers check that it exists first.
void strikeHero(DamageController& dc, double amount, bool paid, const RowEffects& fx, int32_t row,
                const HitTexts& texts) {
  Game& game = dc.game;
  UIController& ui = game.uiController();
  UnitStats& hero = *game.statsController().heroStats;
  const auto logDealt = [&] {
    if (ui.logOpened) ui.LogText(texts.dealt + game.GetGameInstace().convertValue(amount) + " damage!", Color::white);
  };
  // A paid hit is logged before its effect plays, an unpaid one after it.
  if (paid) logDealt();
  ui.ehit();
  if (!paid) logDealt();
  // HP stops at 0: a hit of 45 takes 50 HP to 5 and 30 HP to 0.
  hero.cHP = hero.cHP <= amount ? 0 : hero.cHP - amount;
  dc.damageController(floating::kHitOnHero, amount);
  if (paid) startPaidEffects(dc, fx, row, texts);
}

}  // namespace fw::duels
