#pragma once

#include "platform/Ref.h"
#include "records/UnitStats.h"

namespace fw {

class Game;

class DamageController {
 public:
  explicit DamageController(Game& game);

  Game& game;

  // Damage totals of each side's current attack.
  Ref<UnitStats> heroTotalDMG = New<UnitStats>();
  Ref<UnitStats> enemyTotalDMG = New<UnitStats>();
  Ref<UnitStats> enemyTotalDMGTwo = New<UnitStats>();
  Ref<UnitStats> enemyTotalDMGThree = New<UnitStats>();
  Ref<UnitStats> enemyTotalDMGFour = New<UnitStats>();
  Ref<UnitStats> enemyTotalDMGFive = New<UnitStats>();
  Ref<UnitStats> petOneTotalDMG = New<UnitStats>();
  Ref<UnitStats> petTwoTotalDMG = New<UnitStats>();
  Ref<UnitStats> petThreeTotalDMG = New<UnitStats>();
  Ref<UnitStats> petFourTotalDMG = New<UnitStats>();
  Ref<UnitStats> enemyTotalDMGSelf = New<UnitStats>();
  Ref<UnitStats> enemyTotalDMGPVP = New<UnitStats>();
};

}  // namespace fw
