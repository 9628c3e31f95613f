/*
 * Builds one fault text and sends it both to the player's bug-report text and, behind
 * kRefusedPrefix, to the log as a failure.
 */
#include "shell/Refusal.h"

#include <string>

#include "platform/core/Log.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

void refuseNumber(Game& game, std::string_view what, int32_t number, std::string_view where) {
  const std::string fault = "no " + std::string(what) + " " + std::to_string(number) + " (" + std::string(where) + ")";
  // The text ends in "v" because appendBugText adds the game version right after it.
  game.uiController().appendBugText(" Report Bug: " + fault + "! v");
  game.log().failure(std::string(kRefusedPrefix) + fault);
}

}  // namespace fw
