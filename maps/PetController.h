#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Node.h"
#include "records/PetItem.h"
#include "records/UnitStats.h"

namespace fw {

class Game;
class PetSlot;

class PetController {
 public:
  explicit PetController(Game& game);

  Game& game;

  // The summed bonuses of the active pets.
  Ref<PetItem> petAdditive = New<PetItem>();
  // The four active pet cells, in slot order (scene objects). A cell holds a
  // pet when it has a child; the PetSlot view under it carries the pet.
  Array<Ref<Node>> petSlotPicked;
  // The pick mode in which a pet is chosen for exploring.
  bool exploring = false;
  // The last random enemy picture drawn for the combat screen.
  int32_t petSlotSprite = 0;

  // The pet view in active cell `cell` (0 to 3), or null while the cell
  // holds no pet or the scene has no such cell. The one reader of the cells
  // for game state: rules ask here, not the screen tree.
  PetSlot* placedPet(int32_t cell) const;

  // Raises the pet of active cell `slot` to its new level's bonuses.
  void petLevelUp(int32_t slot);
  // Refreshes the information text of the picked pet.
  void updatePetInfo();

  // Per raid slot: the raid is won and its cooldown runs.
  Array<bool> raidComplete = Array<bool>::New(100);
  // Per raid slot: seconds left of the slot's cooldown, and the labels that
  // show them (scene objects).
  Array<float> raidTimes = Array<float>::New(100);
  Array<Ref<Node>> raidTimesText;
  // The full cooldown of each raid slot (scene data).
  Array<float> raidTimesBase = Array<float>::New(100);
  // The pet list's records and stat records, by pet number; the names of
  // the pets in the four active cells.
  Array<Ref<PetItem>> petScript = Array<Ref<PetItem>>::New(100);
  Array<Ref<UnitStats>> petStat = Array<Ref<UnitStats>>::New(100);
  Array<String> petActive = Array<String>::New(4);
  // Per exploring slot: seconds left, and the name of the pet sent.
  Array<float> exploringTimes = Array<float>::New(50);
  Array<String> petActiveExp = Array<String>::New(50);

  // ---- Exploring slots, as the offline credit reads them.
  // The exploring slot containers (scene; entries may be absent); a slot
  // holds a pet while it has a child.
  Array<Ref<Node>> petSlotPickedExp = Array<Ref<Node>>::New(50);
  // Each exploring slot's cycle length in seconds at game speed 1 (scene).
  Array<float> exploringTimesBase = Array<float>::New(50);
  // `roll` cycles' payouts of exploring slot `slot`, 0.05 s apart.
  Routine rollExplore(int32_t roll, int32_t slot);
  // ----
  // Binds the restored pet records to the pet list and seats the pets named
  // in petActive into the active cells.
  void setPetScript();
  // Starts the raid cooldown timer.
  void raidTimeStarter();
  // Adds one piece to pet `pet` of the pet list; the name plays no part.
  void petLootDropped(int32_t pet, const std::string& name);

  // ---- Start-up and loading, in the order the loading runs them.
  void updatePieces();
  void calculatePet();
  void setExploringPets();
  void setexploringTimeText();
  void sendExplorers();
  void checkTitan();
  // Rescales every pet's remaining exploring time to the current game speed:
  // multiplied by the speed it was last scaled for, divided by the current
  // one, so that repeated calls at one speed change nothing.
  void resetTimers();
};

}  // namespace fw
