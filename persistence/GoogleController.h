#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Ref.h"

namespace fw {

class Game;

class GoogleController {
 public:
  explicit GoogleController(Game& game);

  Game& game;

  // Per listed player: beaten in PVP.
  Array<bool> leaderboardFought;
  // Reports the duel score when signed in.
  void postToLeaderboardPVP(int32_t newScore);

  // The signed-in Play Games player's name: the player's PVP name.
  std::string googleIDcurrent;
  // The Play Games sign-in's saved ids.
  bool googleFirstTime = false;
  std::string googleID, googleUID;
  // Set while a cloud record is applied: the loaders and the migration then
  // compare the record's own version.
  bool cloudloading = false;
  // Starts the Play Games sign-in when signed out.
  void SignIn();
  // Opens the selected character's cloud saved game: with saving 1 the
  // current save is written into it, with 0 it is loaded. Returns at once;
  // `done` hears, later and once, whether the transfer finished.
  void OpenSave(int32_t saving, std::function<void(bool finished)> done = nullptr);
};

}  // namespace fw
