// A game with its whole screen, the authored pets in their cells, and
// helpers that place pets the way the pet panels do.
#pragma once

#include <string>
#include <vector>

#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "shell/Game.h"
#include "support/ShellScreen.h"
#include "support/TestGame.h"

namespace fw::test {

struct PetGame {
  TestGame t{false, true};
  Game& game = *t.game;
  PetController& pets = game.petController();

  PetGame() { t.random->thenSeeded(7); }

  PetSlot& pet(int32_t i) const { return *pets.petList[i]->getBehaviour<PetSlot>(); }
  PetItem& item(int32_t i) const { return *pet(i).petitem; }
  UnitStats& stats(int32_t i) const { return *pet(i).petstats; }
  int32_t poolIndex(int32_t i) const { return pets.petList[i]->siblingIndex(); }

  // Captured pet i picked into active slot `slot` (or exploring slot).
  void seat(int32_t i, int32_t slot) {
    item(i).enabled = true;
    pets.openPetInfo(slot);
    pets.pickPet(poolIndex(i));
  }
  void send(int32_t i, int32_t slot) {
    item(i).enabled = true;
    pets.openExplorer(slot);
    pets.pickPet(poolIndex(i));
  }

  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const ShownText& s : floatingTexts(game)) out.push_back(s.text);
    return out;
  }
  static std::string text(const Ref<Node>& n) { return n && n->text() ? n->text()->text() : std::string("<none>"); }
};

}  // namespace fw::test
