// Pets saved by one game and found in their places by the next login.
#include <gtest/gtest.h>

#include "battle/BattleController.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "persistence/SessionKit.h"
#include "shell/GameController.h"
#include "shell/PlayerSteps.h"
#include "shell/UIController.h"

namespace fw {
namespace {

using test::DataFolder;
using test::Session;

PetSlot& pet(Game& game, int32_t i) { return *game.petController().petList[i]->getBehaviour<PetSlot>(); }

TEST(PetLogin, ActiveAndExploringPetsComeBackWithTheirRecordsAndTitans) {
  DataFolder folder;
  {
    Session a(folder);
    a.play(0);
    PetController& pets = a.game->petController();
    pets.petLootDropped(4, "");
    pet(*a.game, 4).petitem->pieces = pet(*a.game, 4).petitem->pieceToCapture;
    pets.updatePieces();
    pet(*a.game, 9).petitem->enabled = true;
    pet(*a.game, 4).petstats->LVL = 6;
    pets.openPetInfo(2);
    pets.pickPet(pets.petList[4]->siblingIndex());
    pets.openExplorer(1);
    pets.pickPet(pets.petList[9]->siblingIndex());
    a.gc().saveGame();
    a.quit();
  }
  Session b(folder);
  b.gc().Start();
  ASSERT_TRUE(chooseSlot(*b.game, 0));
  PetController& pets = b.game->petController();
  EXPECT_EQ(pets.placedPet(2), &pet(*b.game, 4));
  EXPECT_EQ(pets.exploringPetAt(1), &pet(*b.game, 9));
  EXPECT_TRUE(pet(*b.game, 4).petitem->enabled);
  EXPECT_EQ(pet(*b.game, 4).petstats->LVL, 6);
  EXPECT_EQ(pets.petScript[4], pet(*b.game, 4).petitem);
  // The login's pet stage: the sum, the titan slots, the exploring timer.
  EXPECT_FLOAT_EQ(pets.petAdditive->moreUnique, pet(*b.game, 4).petitem->moreUnique);
  EXPECT_GT(pets.petAdditive->moreUnique, 0);
  EXPECT_TRUE(b.game->battleController().titanUnlocked[4]);
  EXPECT_TRUE(b.game->uiController().titanSlots[4]->activeSelf());
  EXPECT_FALSE(b.game->uiController().titanSlots[0]->activeSelf());
  EXPECT_TRUE(pets.exploringTimer);
}

}  // namespace
}  // namespace fw
