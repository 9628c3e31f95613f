#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"
#include "records/PetItem.h"
#include "records/UnitStats.h"

namespace fw {

class Game;
class PetSlot;

// The pets: their cells in the pool, the four active slots and the
// exploring slots; captures, levels and advances; the exploring and raid
// timers; the pet panels. Pet i is cell i of petList, entry i of petScript,
// petStat and the pet-piece loot table, raid i and titan i.
class PetController {
 public:
  FW_SCENE_FIELD_LIST;
  explicit PetController(Game& game);

  Game& game;

  // The record and stat record of pet i; the same objects as its cell's.
  Array<Ref<PetItem>> petScript = Array<Ref<PetItem>>::New(100);
  Array<Ref<UnitStats>> petStat = Array<Ref<UnitStats>>::New(100);
  // The names of the pets in the active and the exploring slots, null for an
  // empty slot: the save remembers by name which pet sits where.
  Array<String> petActive = Array<String>::New(4);
  Array<String> petActiveExp = Array<String>::New(50);
  // Scene: the cell of pet i wherever it is placed, and its entry in the
  // collection list (child 3, child 1 is the capture progress image).
  FW_SCENE_NODES_OF(100, petList);
  FW_SCENE_NODES_OF(100, petListList);
  // Scene: the four active slots, each holding its cell as its only child;
  // slot i is pet i + 1 of the battle.
  FW_SCENE_NODES(petSlotPicked);
  // Scene: the exploring slots (entries may be absent), and per slot the
  // marker that moves first among its siblings when a pet is sent there.
  FW_SCENE_NODES_OF(50, petSlotPickedExp);
  FW_SCENE_NODES_OF(50, petSlotPickedExpGO);
  // Scene: the two pet tabs (0 the active pets), the info panel, the pool
  // panel and the container of the cells in the pool.
  FW_SCENE_NODES_OF(2, PetPanel);
  FW_SCENE_NODE(petInfoPanel, petPoolPanel, petPoolPanelContent);
  // The last random enemy picture drawn for the combat screen.
  int32_t petSlotSprite = 0;
  // The summed bonuses of the active pets; a new record at each rebuild.
  Ref<PetItem> petAdditive = New<PetItem>();
  // The records of the pets in the four active slots, null for an empty one.
  Array<Ref<PetItem>> petActived = Array<Ref<PetItem>>::New(4);
  // Per exploring slot: seconds left of the cycle, and (scene) the cycle at
  // game speed 1.
  Array<float> exploringTimes = Array<float>::New(50);
  Array<float> exploringTimesBase = Array<float>::New(50);
  // Per raid: seconds left of the cooldown, and (scene) the full cooldown.
  Array<float> raidTimes = Array<float>::New(100);
  Array<float> raidTimesBase = Array<float>::New(100);
  // Scene: the timer texts of the exploring slots and of the raids.
  FW_SCENE_NODES_OF(50, exploringTimesText);
  FW_SCENE_NODES(raidTimesText);
  // Scene: the info panel's body and title, and the pet popup's text.
  FW_SCENE_NODE(petInfo, petInfoTitle, petInfoPopup);
  // The slot opened last, and whether it is an exploring slot.
  int32_t lastSlotPickedPet = 0;
  int32_t lastSlotPickedPetExp = 0;
  bool exploring = false;
  // The two timer routines run; they should keep running.
  bool exploringTimer = false;
  bool raidTimer = false;
  bool exploringPet = false;
  bool raidTimerContinue = false;
  // Per raid: its cooldown runs.
  Array<bool> raidComplete = Array<bool>::New(100);

  // The game speed the exploring times were last scaled for; times read
  // from a save stand unscaled (speed 1).
  float exploringTimesSpeed = 1;
  // Pieces dropped since the game started, for the run's summary.
  int64_t piecesDropped = 0;

  // The pet view in active slot `cell` (0 to 3), or null while the slot
  // holds no pet or the scene has no such slot. The one reader of the slots
  // for game state: rules ask here, not the screen tree.
  PetSlot* placedPet(int32_t cell) const;
  // The same for exploring slot `slot`.
  PetSlot* exploringPetAt(int32_t slot) const;

  // ---- Active pets (PetActive.cpp)
  void calculatePet();
  // Places the pool cell at position `index` into the slot opened last.
  void pickPet(int32_t index);
  void removePet();
  void populatePet();
  void getPetScript();
  // Binds the restored pet records to the cells and seats the pets named in
  // petActive into the active slots (the first six pets for saves before
  // the titan pets).
  void setPetScript();

  // ---- Pieces, levels and titans (PetGrowth.cpp)
  // Adds one piece to pet `slot`; the name plays no part.
  void petLootDropped(int32_t slot, const std::string& petName);
  void updatePieces();
  void checkTitan();
  // One level's bonus steps for the pet in active slot `slot`.
  void petLevelUp(int32_t slot);
  void petAdvance();

  // ---- Exploring and raids (PetTimers.cpp)
  void sendExplorers();
  Routine exploringTime();
  void exploringTimerDown();
  void exploringReward(int32_t slot);
  // `roll` payouts of exploring slot `slot`, 0.05 s apart; ends early once
  // the slot holds no pet.
  Routine rollExplore(int32_t roll, int32_t slot);
  void setexploringTimeText();
  // Rescales every remaining exploring time to the current game speed:
  // multiplied by the speed it was last scaled for, divided by the current
  // one, so that repeated calls at one speed change nothing.
  void resetTimers();
  void setExploringPets();
  void raidTimeStarter();
  Routine raidTime();
  void raidTimerDown();
  void resetRaid(int32_t slot);

  // ---- Panels (PetPanels.cpp)
  void openPetPanel(int32_t slot);
  void openPetInfo(int32_t slotID);
  void openExplorer(int32_t slot);
  // Rebuilds the info panel for the slot opened last and the slot name
  // lists; for active slots also the sum.
  void updatePetInfo();

 private:
  // Sets `running`, then runs `tick` once a real second while `keepGoing`
  // holds; one instance per flag.
  Routine everySecond(bool PetController::*running, bool PetController::*keepGoing, void (PetController::*tick)());
  // Shows the info panel with the open slot's pet, or emptied.
  void openInfo(bool holdsPet);
};

}  // namespace fw
