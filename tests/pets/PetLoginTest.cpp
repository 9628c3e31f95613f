// Pets saved by one game and found in their places by the next login.
#include <gtest/gtest.h>

#include <vector>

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

// No lookup is checked here, so i must be a valid petList index whose node carries a PetSlot.
PetSlot& pet(Game& game, int32_t i) { return *game.petController().petList[i]->getBehaviour<PetSlot>(); }

TEST(PetLogin, ActiveAndExploringPetsComeBackWithTheirRecordsAndTitans) {
  // Declared outside the inner block, so the saved files outlive the first session and the second
  // one reads the same folder.
  DataFolder folder;
  {
    Session a(folder);
    a.play(0);
    PetController& pets = a.game->petController();
    pets.petLootDropped(4, "");
    // Raises the count to the capture threshold just before updatePieces runs. Pet 9 below gets
    // its captured flag directly instead.
    pet(*a.game, 4).petitem->pieces = pet(*a.game, 4).petitem->pieceToCapture;
    pets.updatePieces();
    pet(*a.game, 9).petitem->enabled = true;
    pet(*a.game, 4).petstats->LVL = 6;
    pets.openPetInfo(2);
    // pickPet takes a position among the node's siblings, not a petList index. The pick lands in
    // the slot named by the openPetInfo or openExplorer call before it.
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
  // Keeps the equality above from passing with zero on both sides.
  EXPECT_GT(pets.petAdditive->moreUnique, 0);
  EXPECT_TRUE(b.game->battleController().titanUnlocked[4]);
  EXPECT_TRUE(b.game->uiController().titanSlots[4]->activeSelf());
  // Pet 0 was never captured, so a login that simply showed every titan slot would fail here.
  EXPECT_FALSE(b.game->uiController().titanSlots[0]->activeSelf());
  EXPECT_TRUE(pets.exploringTimer);
}

TEST(PetLogin, ALoginAtTheSavedSpeedLeavesTheExploringTimesAsSaved) {
  DataFolder folder;
  std::vector<float> saved;
  DateTime left;
  {
    Session a(folder);
    a.play(0);
    PetController& pets = a.game->petController();
    pet(*a.game, 9).petitem->enabled = true;
    pets.openExplorer(1);
    pets.pickPet(pets.petList[9]->siblingIndex());
    a.gc().radBoost();
    ASSERT_FLOAT_EQ(a.game->battleController().gameSpeed, 2);
    // Copied after the boost, so these are times already scaled to speed 2.
    saved.assign(pets.exploringTimes.begin(), pets.exploringTimes.end());
    left = a.clock->Now();
    a.quit();
  }
  // Starts the second session at the moment the first one ended, so no time away enters the
  // comparison.
  Session b(folder, left);
  b.gc().Start();
  ASSERT_TRUE(chooseSlot(*b.game, 0));
  // The boost resumed: the speed the times were saved at.
  EXPECT_FLOAT_EQ(b.game->battleController().gameSpeed, 2);
  PetController& pets = b.game->petController();
  ASSERT_EQ(pets.exploringPetAt(1), &pet(*b.game, 9));
  ASSERT_EQ(pets.exploringTimes.Length(), static_cast<int32_t>(saved.size()));
  // The running cycle lost only the few seconds the loading took.
  EXPECT_LE(pets.exploringTimes[1], saved[1]);
  // With 300 saved, anything above 295 and up to 300 passes, while a second division by the speed
  // would leave 150 and fail.
  EXPECT_GT(pets.exploringTimes[1], saved[1] - 5);
  for (int32_t i = 0; i < pets.exploringTimes.Length(); ++i) {
    if (i == 1) continue;
    EXPECT_FLOAT_EQ(pets.exploringTimes[i], saved[static_cast<size_t>(i)]) << i;
  }
}

}  // namespace
}  // namespace fw
