// Steps the battle cycle's files share. Internal to battle/.
#pragma once

#include <cstdint>
#include <string>

#include "battle/BattleController.h"
#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "records/World.h"

namespace fw {

class Game;
class PetSlot;

namespace battle {

// A line in the combat log, white unless said. The log drops lines while
// its page is closed, so callers build none then (logOpen).
void log(Game& game, const std::string& text, Color color = Color::white);
// The same for a fixed text, which is made into a string only when the log
// is open: the attack routines log on every turn.
void log(Game& game, const char* text);
bool logOpen(Game& game);

// Writes a label's text when the scene has the label.
void setText(const Ref<Node>& label, const std::string& text);
// The text label of a slot row (its child 1).
void setRowText(const Array<Ref<Node>>& rows, int32_t slot, const std::string& text);

// The record of world `index`, or null when the table has none.
World* worldRecord(Game& game, int32_t index);

// The pet view in active pet cell `cell` (0 to 3), or null when the cell
// holds no pet.
PetSlot* petInCell(Game& game, int32_t cell);

// Starts the fades of the five enemy slots with 1 / gameSpeed; each ends at
// once unless its slot is marked dead.
void fadeEnemies(Game& game);

// The hero's and the enemy side's three charge counts to 0; the running
// decay routines go on.
void clearHeroCharges(Game& game);
void clearEnemyCharges(Game& game);

// Entry i of an array, 0 where the array is short.
template <class T>
T at(const Array<T>& a, int32_t i) {
  return a.entryOrZero(i);
}
template <class T>
void put(const Array<T>& a, int32_t i, T v) {
  a.putIfHeld(i, v);
}

}  // namespace battle
}  // namespace fw
