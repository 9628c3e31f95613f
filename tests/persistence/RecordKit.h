// Filling a record from a live game and loading one into it, as a
// character save and a slot load do, without the files.
#pragma once

#include "persistence/SaveLoadController.h"
#include "records/SaveData.h"
#include "shell/Game.h"

namespace fw::test {

inline Ref<SaveData> fillRecord(Game& game) {
  SaveLoadController& s = game.saveLoadController();
  Ref<SaveData> d = New<SaveData>();
  s.saveGameController(*d);
  s.saveBattleController(*d);
  s.saveStatsController(*d);
  s.saveInvController(*d);
  s.saveMapController(*d);
  s.saveSkillController(*d);
  s.saveQuestController(*d);
  s.saveSupplyController(*d);
  s.saveEquipController(*d);
  s.savePassiveController(*d);
  return d;
}

// The ten loaders in order; the migration is left to the caller.
inline void loadRecord(Game& game, SaveData& d) {
  SaveLoadController& s = game.saveLoadController();
  s.loadGameController(d);
  s.loadBattleController(d);
  s.loadStatsController(d);
  s.loadInvController(d);
  s.loadMapController(d);
  s.loadSkillController(d);
  s.loadQuestController(d);
  s.loadSupplyController(d);
  s.loadEquipController(d);
  s.loadPassiceController(d);
}

}  // namespace fw::test
