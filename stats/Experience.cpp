// EXP after a won normal-world or tower battle, level-ups, and the attribute
// buttons.
#include <cmath>

#include "battle/BattleController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "platform/services/Services.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "stats/ElementMembers.h"
#include "stats/StatsController.h"

#include "platform/services/Services.h"
#include "shell/Reveal.h"

namespace fw {

namespace {

using elements::orNeutral;
using elements::valueAt;

// Turns a won battle into EXP for the hero and the placed pets, and moves points between the
// hero's pool and the attributes. ExpAdd builds the gain from the bonus factors, adds it to the
// hero, runs levelUpHero until the EXP no longer covers the next step or the cap is reached, and
// then hands the same gain to gainPetExp. levelUpHero fills passivePoints, which
// passivePointsApply spends and passivePointsRemove refunds. The heroLeveled flag set on a
// level-up makes a later ScaledHeroStats refill HP and MP.
constexpr int32_t heroLevelCap = 100;

// Points into the record itself, so the button handlers can change the value through it. A slot
// outside 0 to 4 yields null, on which they return with nothing spent.
float* attribute(UnitStats& u, int32_t slot) {
  switch (slot) {
    case 0: return &u.STR;
    case 1: return &u.DEF;
    case 2: return &u.STA;
    case 3: return &u.INT;
    case 4: return &u.LUK;
    default: return nullptr;
  }
}

}  // namespace

void StatsController::ExpAdd() {
  if (!heroStats) return;
  UnitStats& h = *heroStats;
  GameController& shell = game.gameController();
  const BattleController& battle = game.battleController();

  if (h.LVL > heroLevelCap) h.LVL = heroLevelCap;
  // A zero bEXP must be replaced before the level loop: doubling zero leaves zero, so the loop
  // would carry the hero straight to the cap.
  if (h.bEXP == 0) {
    const float need = 5.0f * static_cast<float>(std::pow(2.0, static_cast<double>(h.LVL)));
    const float have = 5.0f * static_cast<float>(std::pow(2.0, static_cast<double>(wrapSub(h.LVL, 1))));
    h.bEXP = need;
    h.cEXP = have;
  }
  reAdEXPbonus = reAdEXPbool ? 2.0f : 1.0f;

  const MapItem& M = orNeutral(game.mapController().mapAdditive);
  const EquipItem& E = orNeutral(game.equipController().equipAdditive);
  const TreeItem& T = orNeutral(game.treeController().treeAdditive);
  const Ref<Inventory> expItem = valueAt(game.inventoryController().inventoryUnlocked, 9);
  const float uniqueExp = 1.0f + static_cast<float>(expItem ? expItem->itemCount : 0) / 100.0f;
  // Percentages from different sources multiply instead of adding up: 50 from the map and 20 from
  // equipment give 1.5 * 1.2 = 1.8.
  const float quant =
      (1.0f + M.experience / 100.0f) * uniqueExp * (1.0f + E.experience / 100.0f) * (1.0f + T.experience / 100.0f);
  expquant = quant;

  // The enemy level, not the number of enemies of the battle, drives the gain.
  const int32_t K = battle.legendaryTower ? battle.towerKilledCount : battle.enemyKilledCount;
  const float levelTerm = rarityFactor * static_cast<float>(K);
  const float boostTerm = reAdEXPbonus + shell.reAdEXP / 100.0f;
  // The added 1 lets a battle at level 0 still pay something. With neutral factors, level 10 and
  // rarityFactor 1, the gain is 10 + 1 = 11.
  const double gain = expquant * levelTerm * boostTerm + 1;

  // The negated comparison also catches a gain that is not a number, which would otherwise stay in
  // cEXP through every later addition.
  if (!(gain >= 0)) {
    shell.floatingMessage("Report Bug ID 1: EXP gain is negative!", Color::red);
    game.uiController().appendBugText(" Report Bug ID 1: EXP gain is negative! v");
    return;
  }

  // At the cap EXP still accumulates.
  h.cEXP += gain;
  while (h.cEXP >= h.bEXP && h.LVL < heroLevelCap) levelUpHero(h);
  gainPetExp(gain);
}

// Takes one level per call and relies on ExpAdd to repeat it. With bEXP 5 and cEXP 17, the first
// call leaves 12 against a step of 10 and the second leaves 2 against 20, so one battle gives two
// levels.
void StatsController::levelUpHero(UnitStats& h) {
  GameController& shell = game.gameController();
  UIController& ui = game.uiController();
  QuestController& quests = game.questController();

  heroLeveled = true;
  h.LVL += 1;
  // talentGoalsLevel survives ascensions, so only a level above the best of
  // every run grants a talent point.
  if (h.LVL > wrapAdd(h.talentGoalsLevel, 1)) {
    // With talentGoalsLevel at 9, levels 2 to 10 grant nothing; level 11 exceeds 9 + 1, grants a
    // point and moves the mark to 10.
    h.talentPoints = wrapAdd(h.talentPoints, 1);
    h.talentPointsLifetime = wrapAdd(h.talentPointsLifetime, 1);
    h.talentGoalsLevel = wrapAdd(h.talentGoalsLevel, 1);
  }
  game.treeController().showTalentPoints(h.talentPoints);
  // Reaching level n grants n attribute points.
  h.passivePoints = wrapAdd(h.passivePoints, h.LVL);
  // The finished step is paid before bEXP doubles; in the other order the hero would be charged
  // the price of the next level.
  h.cEXP -= h.bEXP;
  h.bEXP = 2 * h.bEXP;

  const std::string message = "Your hero has level up to " + intText(h.LVL) + "!";
  ui.LogText(message, Color::green);
  shell.floatingMessage(message, Color::green);
  ui.passiveAttributes();
  setShown(ui.redDotUI, 5, true);
  setShown(quests.firstTimeGuidance, 7, true);

  if (revealPending(ui.newAccountMapBool, 20)) {
    game.services().analytics->tutorialStep(1);
    setShown(ui.newAccountMap, 20, true);
    setFlag(ui.newAccountMapBool, 20);
    setFlag(ui.newAccountMapBool, 7);
    setShown(ui.newAccountMap, 7, true);
    ui.newPopUP("\n\nYour hero has level up to " + intText(h.LVL) +
                    "!\n\nApply hero attribute points under Hero panel.\n\nApply hero tree points under Hero panel.\n",
                Vec2{1000, 600});
  }
  if (revealPending(ui.newAccountMapBool, 2)) {
    setFlag(ui.newAccountMapBool, 2);
    setShown(ui.newAccountMap, 2, true);
  }
}

// A placed pet receives the full gain, not a share of it, and stops levelling at its own MaxLVL
// while EXP keeps accumulating.
void StatsController::gainPetExp(double gain) {
  PetController& pets = game.petController();
  UIController& ui = game.uiController();
  for (int32_t k = 0; k < 4; ++k) {
    const PetSlot* view = pets.placedPet(k);
    if (!view || !view->petstats) continue;
    UnitStats& p = *view->petstats;
    p.cEXP += gain;
    while (p.cEXP >= p.bEXP && p.LVL < p.MaxLVL) {
      p.LVL += 1;
      p.cEXP -= p.bEXP;
      // Uses the level just reached: level 2 gets 1000 * 1.9^2, about 3610. The old step must
      // already be subtracted by now.
      p.bEXP = 1000.0f * static_cast<float>(std::pow(static_cast<double>(1.9f), static_cast<double>(p.LVL)));
      ui.LogText("Your pet has leveled up to " + intText(p.LVL) + "!", Color::green);
      pets.petLevelUp(k);
    }
    pets.updatePetInfo();
  }
}

// Spends up to passiveSlotScaler points in one press: with a scaler of 5 and 3 points left, three
// are applied and the message appears twice.
void StatsController::passivePointsApply(int32_t slot) {
  if (!heroStats) return;
  UnitStats& h = *heroStats;
  float* points = attribute(h, slot);
  if (!points) return;
  UIController& ui = game.uiController();
  // Each repetition the points cannot pay for shows the message once.
  const int32_t times = ui.passiveSlotScaler;
  for (int32_t i = 0; i < times; ++i) {
    if (h.passivePoints < 1) {
      game.gameController().floatingMessage("No points available", Color::white);
      continue;
    }
    setShown(game.questController().firstTimeGuidance, 7, false);
    setShown(ui.redDotUI, 5, false);
    h.passivePoints -= 1;
    *points += 1;
    ui.passiveAttributes();
  }
}

// Refunds a single point per press, whatever passiveSlotScaler says, and does not take an
// attribute that is already at zero any lower.
void StatsController::passivePointsRemove(int32_t slot) {
  if (!heroStats) return;
  UnitStats& h = *heroStats;
  float* points = attribute(h, slot);
  if (!points) return;
  UIController& ui = game.uiController();
  setShown(game.questController().firstTimeGuidance, 7, false);
  setShown(ui.redDotUI, 5, false);
  if (*points > 0) {
    *points -= 1;
    h.passivePoints = wrapAdd(h.passivePoints, 1);
  } else {
    game.gameController().floatingMessage("No points available", Color::white);
  }
  ui.passiveAttributes();
}

}  // namespace fw
