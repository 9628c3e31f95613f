// Saving and loading the character slots and the account file. Every
// loader ends by running the version fix-ups of the loaded save
// (persistence/VersionFixups.h).
#pragma once

namespace fw {

class Game;

class SaveLoadController {
 public:
  explicit SaveLoadController(Game& game);

  Game& game;
};

}  // namespace fw
