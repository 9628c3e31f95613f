// Refusing a number that names no slot, pet or row.
//
// Code that picks one of several owners by number (pet 1 to 4, enemy slot 1
// to 5) never maps an unknown number to a real owner: acting on the wrong
// pet or slot would change a fighter the caller never meant, and nothing
// would show it. Such a call is a fault in the caller; it is refused and
// does nothing, and the refusal is made visible: a line in the player's
// bug-report text and an error in the game's log. Tests fail on the log
// line (tests/support/TestGame.h) unless they provoke it on purpose.
#pragma once

#include <cstdint>
#include <string_view>

namespace fw {

class Game;

// The start of the log line of every refusal.
inline constexpr std::string_view kRefusedPrefix = "Refused: ";

// Reports that `number` names no `what` (for example "pet") for the use
// `where` (for example "skill rows").
void refuseNumber(Game& game, std::string_view what, int32_t number, std::string_view where);

}  // namespace fw
