// A player for long tests and the benchmark: it looks at the game screen and
// presses what a person would, through the screen's input (taps on node
// centres, hit-tested as a finger's), never through the controllers. A
// control is pressed only where a tap on its centre reaches it, so a closed
// page or a covering panel keeps it from being pressed, as on a phone.
//
// Test code, not a game feature; it draws nothing from the game's random
// source, so a run is fixed by the game's own seed.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen/Node.h"

namespace fw {
class Game;
}

namespace fw::test {

class ScriptedPlayer {
 public:
  struct Options {
    // Each round opens the Items tab's map page and fills every empty
    // active slot with the first map the list offers.
    bool maps = true;
    // The player takes the rewards of the welcome-back panel a start-up
    // shows.
    bool welcomeBack = true;
  };

  explicit ScriptedPlayer(Game& game) : ScriptedPlayer(game, Options{}) {}
  ScriptedPlayer(Game& game, Options options) : game_(game), options_(options) {}

  // One visit of every page, taking what each offers; a frame of 1/60 s
  // runs after each tap, so a round costs a few seconds of game time.
  void playRound();

  // The steps of a round, each from the battle screen back to it.
  void closePopups();
  void welcomeBack();
  void train();
  void spendInTown();
  void equipBest();
  void allocatePoints();
  void buyAndSlotSkills();
  void tendPets();
  void claimQuests();
  void claimDailyTasks();
  void enterNextMode();
  void ascend();
  void useMaps();
  // The settings' cloud save, then its cloud load, each confirmed; the
  // online calls are completed before the next press.
  void cloudSaveAndLoad();

  int64_t taps() const { return taps_; }

 private:
  // Taps `n` and runs a frame when a tap on its centre reaches it.
  bool tap(const Ref<Node>& n);
  bool tap(std::string_view path);
  // Taps each reachable control named `name` below `under`, in tree order.
  int32_t tapEach(std::string_view under, std::string_view name);
  // The first control or cell (an item cell, a talent) below `under` whose
  // name starts `prefix` and that a tap on its centre reaches.
  Ref<Node> firstBelow(std::string_view under, std::string_view prefix) const;
  // Taps a control or a cell that takes taps of its own.
  bool tapCell(const Ref<Node>& n);
  bool tapFirst(std::string_view under, std::string_view prefix);
  bool reachable(const Node& n) const;
  void frame();

  Game& game_;
  Options options_;
  int64_t taps_ = 0;
  int32_t nextMode_ = 0;
};

}  // namespace fw::test
