#pragma once

#include <string>

namespace fw {

class Game;

class FireBaseController {
 public:
  explicit FireBaseController(Game& game);

  Game& game;

  // The last upload of the own PVP record was sent.
  bool fireBasePosted = false;
  // The Firebase sign-in's saved ids.
  bool firebaseFirstTime = false;
  std::string firebaseID, firebaseUID;
  // Uploads the own PVP record under the signed-in player's name.
  void postToDatabase();
};

}  // namespace fw
