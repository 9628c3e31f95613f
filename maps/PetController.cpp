#include "maps/PetController.h"

#include "maps/PetSlot.h"

namespace fw {

PetController::PetController(Game& g) : game(g) {}

PetSlot* PetController::placedPet(int32_t cell) const {
  if (!petSlotPicked.inRange(cell)) return nullptr;
  const Ref<Node>& node = petSlotPicked[cell];
  if (!node || node->childCount() == 0) return nullptr;
  return node->getBehaviourInChildren<PetSlot>(true);
}

void PetController::petLevelUp(int32_t slot) {
  // TODO(pets): the per-level bonus steps and the new pet sum.
  (void)slot;
}

void PetController::updatePetInfo() {
  // TODO(pets): the pet information text.
}

void PetController::raidTimeStarter() {
  // TODO(pets): the raid cooldown timer.
}

void PetController::petLootDropped(int32_t pet, const std::string& name) {
  // TODO(pets): one piece for the pet and the capture check.
  (void)pet;
  (void)name;
}

}  // namespace fw

namespace fw {

void PetController::updatePieces() {
  // TODO(pets): capture the pets whose pieces suffice.
}

void PetController::calculatePet() {
  // TODO(pets): the four active pets and their bonus sum.
}

void PetController::setExploringPets() {
  // TODO(pets): the stored exploring pets back in place.
}

void PetController::setexploringTimeText() {
  // TODO(pets): the exploring timers as hh:mm:ss.
}

void PetController::sendExplorers() {
  // TODO(pets): the exploring timer restarted.
}

void PetController::setPetScript() {
  // TODO(pets): the restored records onto the pet list's objects and the
  // pets of petActive seated in the active cells (the first 6 pets for saves
  // before the titan pets).
}

void PetController::checkTitan() {
  // TODO(pets): titans unlocked for captured pets.
}

void PetController::resetTimers() {
  // TODO(pets): each remaining exploring time times the speed it was last
  // scaled for, divided by the current game speed; remember that speed.
}

}  // namespace fw
