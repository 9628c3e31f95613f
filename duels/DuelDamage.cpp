// The opponent side of the mirror and PVP duels.
#include "damage/DamageController.h"

namespace fw {

void DamageController::checkManaSelf() {
  // TODO(duels): the pre-cast step.
}

void DamageController::calculateTotalEDMGSelf() {
  // TODO(duels): the damage total.
}

void DamageController::heroDamageCalcSelf() {
  // TODO(duels): one hit on the hero.
}

void DamageController::checkPetOneManaSelf() {
  // TODO(duels): the pre-cast step.
}

void DamageController::calculatePetOneTotalHDMGSelf() {
  // TODO(duels): the damage total.
}

void DamageController::petOneDamageCalcSelf() {
  // TODO(duels): one hit on the hero.
}

void DamageController::checkPetTwoManaSelf() {
  // TODO(duels): the pre-cast step.
}

void DamageController::calculatePetTwoTotalHDMGSelf() {
  // TODO(duels): the damage total.
}

void DamageController::petTwoDamageCalcSelf() {
  // TODO(duels): one hit on the hero.
}

void DamageController::checkPetThreeManaSelf() {
  // TODO(duels): the pre-cast step.
}

void DamageController::calculatePetThreeTotalHDMGSelf() {
  // TODO(duels): the damage total.
}

void DamageController::petThreeDamageCalcSelf() {
  // TODO(duels): one hit on the hero.
}

void DamageController::checkPetFourManaSelf() {
  // TODO(duels): the pre-cast step.
}

void DamageController::calculatePetFourTotalHDMGSelf() {
  // TODO(duels): the damage total.
}

void DamageController::petFourDamageCalcSelf() {
  // TODO(duels): one hit on the hero.
}

void DamageController::checkManaPVP() {
  // TODO(duels): the pre-cast step.
}

void DamageController::calculateTotalEDMGPVP() {
  // TODO(duels): the damage total.
}

void DamageController::heroDamageCalcPVP() {
  // TODO(duels): one hit on the hero.
}

void DamageController::checkPetOneManaPVP() {
  // TODO(duels): the pre-cast step.
}

void DamageController::calculatePetOneTotalHDMGPVP() {
  // TODO(duels): the damage total.
}

void DamageController::petOneDamageCalcPVP() {
  // TODO(duels): one hit on the hero.
}

void DamageController::checkPetTwoManaPVP() {
  // TODO(duels): the pre-cast step.
}

void DamageController::calculatePetTwoTotalHDMGPVP() {
  // TODO(duels): the damage total.
}

void DamageController::petTwoDamageCalcPVP() {
  // TODO(duels): one hit on the hero.
}

void DamageController::checkPetThreeManaPVP() {
  // TODO(duels): the pre-cast step.
}

void DamageController::calculatePetThreeTotalHDMGPVP() {
  // TODO(duels): the damage total.
}

void DamageController::petThreeDamageCalcPVP() {
  // TODO(duels): one hit on the hero.
}

void DamageController::checkPetFourManaPVP() {
  // TODO(duels): the pre-cast step.
}

void DamageController::calculatePetFourTotalHDMGPVP() {
  // TODO(duels): the damage total.
}

void DamageController::petFourDamageCalcPVP() {
  // TODO(duels): one hit on the hero.
}

}  // namespace fw
