#include "damage/DamageController.h"

#include <array>

#include "battle/BattleController.h"
#include "damage/DamageSteps.h"
#include "damage/FloatingSlots.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

DamageController::DamageController(Game& g) : game(g) {}

void DamageController::damageController(int32_t slot, double dmg) {
  if (floatingDMG.inRange(slot)) floatingDMG[slot] += dmg;
  // The routine sets floatCoro in its first step, inside this call, so a
  // second one never starts beside it.
  if (!floatCoro) game.scheduler().start(this, floatingDamage(), 0, "floatingDamage");
}

namespace {

using damage::valueAt;

// Where and how a floating-number slot is shown.
struct Shown {
  int32_t slot;
  const char* sign;
  Color color;
  Vec3 place;
  bool wholeOnly;  // regenerations: amounts below 1 are dropped
  bool hitsHero;   // the hit-on-hero effect follows the number
};

// The places of the combat layer. Numbers on the enemies rise; the others
// sink.
constexpr Vec3 kOnEnemy[5] = {{0, -525, 0}, {300, -475, 0}, {-300, -475, 0}, {500, -450, 0}, {-500, -450, 0}};
constexpr Vec3 kEnemyHP{350, -150, 0};
constexpr Vec3 kEnemyMP{525, -150, 0};
constexpr Vec3 kHero{-600, -125, 0};
constexpr Vec3 kHeroHP{-400, -150, 0};
constexpr Vec3 kHeroMP{-200, -150, 0};
constexpr Vec3 kRising{0, 0.02f, 0};
constexpr Vec3 kSinking{0, -0.015f, 0};

namespace fs = floating;

// The three groups of one display cycle, 0.1 seconds apart.
// clang-format off
const Shown kFirstGroup[] = {
    {fs::kHitOnEnemy[0], "", Color::white, kOnEnemy[0], false, false},
    {fs::kHitOnEnemy[1], "", Color::white, kOnEnemy[1], false, false},
    {fs::kHitOnEnemy[2], "", Color::white, kOnEnemy[2], false, false},
    {fs::kHitOnEnemy[3], "", Color::white, kOnEnemy[3], false, false},
    {fs::kHitOnEnemy[4], "", Color::white, kOnEnemy[4], false, false},
    {fs::kEnemyHPGain, "+", Color::green, kEnemyHP, true, false},
    {fs::kEnemyMPGain, "+", Color::cyan, kEnemyMP, true, false},
    {fs::kHitOnHero, "-", Color::white, kHero, false, true},
    {fs::kHeroHPGain, "+", Color::green, kHeroHP, true, false},
    {fs::kHeroMPGain, "+", Color::cyan, kHeroMP, true, false},
};
// clang-format on
// clang-format off
const Shown kSecondGroup[] = {
    {fs::kBurnOnEnemy, "-", Color::red, kEnemyHP, false, false},
    {fs::kHeroCounterOnEnemy[0], "", Color::blue, kOnEnemy[0], false, false},
    {fs::kHeroCounterOnEnemy[1], "", Color::blue, kOnEnemy[1], false, false},
    {fs::kHeroCounterOnEnemy[2], "", Color::blue, kOnEnemy[2], false, false},
    {fs::kHeroCounterOnEnemy[3], "", Color::blue, kOnEnemy[3], false, false},
    {fs::kHeroCounterOnEnemy[4], "", Color::blue, kOnEnemy[4], false, false},
    {fs::kCounterOnHero, "-", Color::blue, kHero, false, true},
};
// clang-format on
// clang-format off
const Shown kThirdGroup[] = {
    {fs::kThornsOnEnemy[0], "", Color::yellow, kOnEnemy[0], false, false},
    {fs::kThornsOnEnemy[1], "", Color::yellow, kOnEnemy[1], false, false},
    {fs::kThornsOnEnemy[2], "", Color::yellow, kOnEnemy[2], false, false},
    {fs::kThornsOnEnemy[3], "", Color::yellow, kOnEnemy[3], false, false},
    {fs::kThornsOnEnemy[4], "", Color::yellow, kOnEnemy[4], false, false},
    {fs::kBurnOnHero, "", Color::red, kHero, false, false},
};
// clang-format on

bool onEnemy(const Vec3& place) {
  for (const Vec3& p : kOnEnemy)
    if (p == place) return true;
  return false;
}

template <size_t N>
void showGroup(Game& game, const Shown (&group)[N], const std::array<double, fs::kSlotCount>& values) {
  UIController& ui = game.uiController();
  const GameController& gc = game.GetGameInstace();
  for (const Shown& s : group) {
    const auto index = static_cast<size_t>(static_cast<uint32_t>(s.slot));
    if (index >= values.size()) continue;
    const double v = values[index];
    if (!(s.wholeOnly ? v >= 1 : v > 0)) continue;
    ui.CreateCombatText(s.sign + gc.convertValue(v), s.place, onEnemy(s.place) ? kRising : kSinking, 40, s.color,
                        FloatingKind::Combat);
    if (s.hitsHero) ui.ehit();
  }
}

// A tick of the timed effects acts only while the hero lives and the battle
// runs; one that does not act takes no time.
bool ticking(Game& game) {
  const UnitStats* hero = game.statsController().heroStats.get();
  return hero && hero->cHP > 0 && !game.battleController().battleSequenceEnded;
}

float tickInterval(Game& game) { return 1.0f / game.battleController().gameSpeed; }

// One drain tick: the hero gains up to its maximum and enemy slot 1 loses
// what the hero gained. A cut amount stays cut for the later ticks.
void drain(DamageController& dc, double UnitStats::*current, double UnitStats::*maximum, double& amount,
           int32_t shown) {
  Game& game = dc.game;
  UnitStats* hero = game.statsController().heroStats.get();
  if (!hero || !(hero->*current < hero->*maximum)) return;
  if (hero->*current + amount <= hero->*maximum) {
    hero->*current += amount;
  } else {
    amount = hero->*maximum - hero->*current;
    hero->*current = hero->*maximum;
  }
  if (UnitStats* enemy = game.statsController().enemyStats.get()) enemy->*current -= amount;
  dc.damageController(shown, amount);
}

void setIcon(const Array<Ref<Node>>& icons, int32_t i, bool on) {
  if (const Ref<Node> icon = valueAt(icons, i)) icon->setActive(on);
}

// The hero's decay of one charge kind: one charge every 8 battle seconds
// while any is left. A count that a reset took to 0 during a wait stays at
// 0: a count below 0 would eat the next charge gained.
Routine heroDecay(DamageController& dc, int32_t DamageController::*count, bool DamageController::*running,
                  int32_t icon) {
  dc.*running = true;
  setIcon(dc.charges, icon, true);
  while (dc.*count >= 1) {
    co_await waitSeconds(8.0f / dc.game.battleController().gameSpeed);
    if (dc.*count > 0) dc.*count -= 1;
  }
  dc.*running = false;
  setIcon(dc.charges, icon, false);
}

}  // namespace

Routine DamageController::floatingDamage() {
  floatCoro = true;
  std::array<double, floating::kSlotCount> values{};
  for (;;) {
    const BattleController& battle = game.battleController();
    if (battle.battleSequenceEnded || battle.enemyIsDeadBool) {
      for (double& v : floatingDMG) v = 0;
      floatCoro = false;
      co_return;
    }
    for (size_t i = 0; i < values.size(); ++i) {
      const auto slot = static_cast<int32_t>(i);
      values[i] = valueAt(floatingDMG, slot);
      damage::put(floatingDMG, slot, 0.0);
    }
    // Plain seconds: the cycle keeps its pace at every game speed.
    showGroup(game, kFirstGroup, values);
    co_await waitSeconds(0.1f);
    showGroup(game, kSecondGroup, values);
    co_await waitSeconds(0.1f);
    showGroup(game, kThirdGroup, values);
    co_await waitSeconds(0.1f);
  }
}

// The effect and charge routines are not part of a battle's group: they end
// by themselves, and a charge keeps decaying into the next battle.

Routine DamageController::DoT(double dotdamage, int32_t dotcount) {
  for (int32_t i = 0; i < dotcount; ++i) {
    if (!ticking(game)) continue;
    // No kill here: the next hit that reaches the enemy kills it.
    if (UnitStats* enemy = game.statsController().enemyStats.get()) enemy->cHP -= dotdamage;
    damageController(floating::kBurnOnEnemy, dotdamage);
    co_await waitSeconds(tickInterval(game));
  }
}

Routine DamageController::Regen(double regendamage, int32_t regencount) {
  for (int32_t i = 0; i < regencount; ++i) {
    if (!ticking(game)) continue;
    drain(*this, &UnitStats::cHP, &UnitStats::mHP, regendamage, floating::kHeroHPGain);
    co_await waitSeconds(tickInterval(game));
  }
}

Routine DamageController::RegenMP(double regendamage, int32_t regencount) {
  for (int32_t i = 0; i < regencount; ++i) {
    if (!ticking(game)) continue;
    drain(*this, &UnitStats::cMP, &UnitStats::mMP, regendamage, floating::kHeroMPGain);
    co_await waitSeconds(tickInterval(game));
  }
}

Routine DamageController::frenzyCharge() {
  return heroDecay(*this, &DamageController::frenzycharge, &DamageController::frenzychargebool, 0);
}

Routine DamageController::powerCharge() {
  return heroDecay(*this, &DamageController::powercharge, &DamageController::powerchargebool, 2);
}

Routine DamageController::armorCharge() {
  return heroDecay(*this, &DamageController::armorcharge, &DamageController::armorchargebool, 1);
}

}  // namespace fw
