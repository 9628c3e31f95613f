// The PVP panel: the opponent refresh from the PVP board and the record
// store, the opponent slots, the duel start and the player's own card.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"

namespace fw {

class Game;
struct PvpStats;

class PVPController {
 public:
  FW_SCENE_FIELD_LIST;
  explicit PVPController(Game& game);

  Game& game;

  // The own card; the text of its second child is the card text.
  FW_SCENE_NODE(pvpMySlots);
  // The opponent slots; the text of each one's second child is its text,
  // and its control starts a duel against it.
  FW_SCENE_NODES(pvpSlots);
  // Per slot, the board row of the opponent it shows.
  Array<int32_t> pvpSlotsLeaderboardPos;
  // The opponent fought: its board row and its slot.
  int32_t currentFight = 0;
  int32_t currentSlot = 0;
  // Set by an ascension: the next renewal of the opponents costs no advert.
  bool pvpReset = false;
  // The fixed opponent names of the fixed-list fill.
  Array<std::string> pvpNames;

  // Reloads the PVP board and downloads a new set of opponents.
  void getPVPPlayerData();
  // Checks the board's rows one by one, 0.25 s apart, then fills the slots.
  Routine checkDatabase();
  void populateSlots();
  // The control of opponent slot `slot`.
  void startPVP(int32_t slot);
  // Rewrites the player's own PVP card.
  void updateScore();
  // The fixed-list fill.
  void getPvpPlayerData();
  Routine checkDatabaseNew();
  void populateSlotsNew();

  // totalDMG + totalAMR + mHP, in the game's number form.
  std::string powerText(const PvpStats& record) const;

 private:
  // Per slot, the player it shows: a duel goes only against that player.
  std::vector<std::string> slotNames_;
};

}  // namespace fw
