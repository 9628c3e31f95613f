// What the shell shows, read back for tests: the floating texts on screen
// and the lines of the logs. A TestGame comes with a minimal shell screen
// (addShellScreen) unless it builds the whole game scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen/Node.h"
#include "shell/Vec3.h"

namespace fw {
class Game;
class TextLogControl;
}  // namespace fw

namespace fw::test {

// A combat layer with the two pools (battle text on) and a combat and a
// death log, both started, as the game scene would set them up.
void addShellScreen(Game& game);

struct ShownText {
  std::string text;
  Color color;
  int32_t size = 0;
  Vec3 position;  // where it was put; it drifts from there
  Vec3 direction;
};
// The floating texts on screen, in the layer's order: the order they were
// taken from a fresh pool or one emptied by clearFloatingTexts; with the
// game scene, the floating messages over the dialogs follow.
std::vector<ShownText> floatingTexts(const Game& game);
// The texts of the message boxes open now, oldest first.
std::vector<std::string> popupTexts(const Game& game);
// The names of the stacked dialogs open now (DialogStack::isOpen), in the
// order they lie in their container.
std::vector<std::string> openDialogs(const Game& game);
// Sends every floating text on screen back to its pool.
void clearFloatingTexts(Game& game);

struct LogLine {
  std::string text;
  Color color;
};
std::vector<LogLine> logLines(const TextLogControl* log);
std::vector<LogLine> combatLog(const Game& game);
std::vector<LogLine> deathLog(const Game& game);
void clearLog(TextLogControl* log);
void clearCombatLog(Game& game);

}  // namespace fw::test
