// The confirm panel's question text and accept controls, and the settings'
// save controls: cloud save, cloud load, hard reset, deleting the account
// file.
#pragma once

namespace fw {

class Game;

// After the overlays and the login screens are built.
void buildSaveDialogs(Game& game);

// Before a question is asked: the delete question is accepted by its own
// control, every other one by the accept that carries out the pending
// choice.
void acceptFor(Game& game, bool deleteQuestion);

}  // namespace fw
