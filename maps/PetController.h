#pragma once

#include <string>
#include <cstdint>

#include "platform/screen/Node.h"
#include "platform/core/Ref.h"
#include "records/PetItem.h"

namespace fw {

class Game;

class PetController {
 public:
  explicit PetController(Game& game);

  Game& game;

  // The summed bonuses of the active pets.
  Ref<PetItem> petAdditive = New<PetItem>();
  // The four active pet cells, in slot order (scene objects). A cell holds a
  // pet when it has a child; the PetSlot view under it carries the pet.
  Array<Ref<Node>> petSlotPicked;

  // Raises the pet of active cell `slot` to its new level's bonuses.
  void petLevelUp(int32_t slot);
  // Refreshes the information text of the picked pet.
  void updatePetInfo();

  // Per raid slot: the raid is won and its cooldown runs.
  Array<bool> raidComplete = Array<bool>::New(100);
  // Starts the raid cooldown timer.
  void raidTimeStarter();
  // Adds one piece to pet `pet` of the pet list; the name plays no part.
  void petLootDropped(int32_t pet, const std::string& name);
};

}  // namespace fw
