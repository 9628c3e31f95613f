#include "damage/DamageController.h"

#include "shell/Game.h"

namespace fw {

DamageController::DamageController(Game& g) : game(g) {}

void DamageController::damageController(int32_t slot, double dmg) {
  if (floatingDMG.inRange(slot)) floatingDMG[slot] += dmg;
  // The routine sets floatCoro in its first step, inside this call, so a
  // second one never starts beside it.
  if (!floatCoro) game.scheduler().start(this, floatingDamage(), 0, "floatingDamage");
}

Routine DamageController::floatingDamage() {
  // TODO(battle): show every slot's sum each cycle and empty it; set
  // floatCoro while running.
  co_return;
}

// The effect and charge routines are not part of a battle's group: they end
// by themselves, and a charge keeps decaying into the next battle.

Routine DamageController::DoT(double dotdamage, int32_t dotcount) {
  // TODO(battle): dotcount burn ticks on enemy slot 1, floating slot 20.
  (void)dotdamage;
  (void)dotcount;
  co_return;
}

Routine DamageController::Regen(double regendamage, int32_t regencount) {
  // TODO(battle): HP ticks from enemy slot 1 to the hero, floating slot 21.
  (void)regendamage;
  (void)regencount;
  co_return;
}

Routine DamageController::RegenMP(double regendamage, int32_t regencount) {
  // TODO(battle): MP ticks from enemy slot 1 to the hero, floating slot 22.
  (void)regendamage;
  (void)regencount;
  co_return;
}

Routine DamageController::frenzyCharge() {
  // TODO(battle): set frenzychargebool, show charges[0], remove one charge
  // per interval.
  co_return;
}

Routine DamageController::powerCharge() {
  // TODO(battle): set powerchargebool, show charges[2], remove one charge
  // per interval.
  co_return;
}

Routine DamageController::armorCharge() {
  // TODO(battle): set armorchargebool, show charges[1], remove one charge
  // per interval.
  co_return;
}

}  // namespace fw
