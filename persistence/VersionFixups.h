// Fix-ups for saves written by older versions of the game, in one ordered
// list. After a load, the loader runs every fix-up whose version is above
// the save's stored version, in list order; a save from that version on
// needs none of it. A step that brings old saves up to date goes here, at
// the end, so that the order in which fix-ups build on each other stays the
// order in which the game grew.
#pragma once

#include <span>

namespace fw {

class Game;

struct VersionFixup {
  // The fix-up runs for saves stored below this version.
  float below;
  // What it mends, for the reader and for failure messages.
  const char* name;
  void (*run)(Game& game);
};

// The fix-ups, in the order they run.
std::span<const VersionFixup> versionFixups();

// Runs the fix-ups that a save of `storedVersion` needs. The version is the
// loaded record's own for a cloud load and GameController's stored version
// for a local one. A version that is not a number needs none.
void runVersionFixups(Game& game, float storedVersion);

}  // namespace fw
