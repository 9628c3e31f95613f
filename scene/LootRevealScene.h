// The town and combat elements that the kill and death loot reveal: the
// essence and rock stocks, the first-death supply hints and the guidance
// toward the town, the death log and ascension.
#pragma once

namespace fw {

class Game;

// Puts the elements, hidden, into their reveal slots; call once the tabs
// and the reveal arrays exist.
void buildLootReveals(Game& game);

}  // namespace fw
