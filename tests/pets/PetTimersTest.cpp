// The exploring cycles and raid cooldowns on the virtual clock, in real
// seconds, and their payouts.
#include <gtest/gtest.h>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "maps/InventoryController.h"
#include "pets/PetKit.h"
#include "progression/AscendController.h"
#include "records/Resources.h"
#include "shell/GameController.h"
#include "shell/UIController.h"

namespace fw {
namespace {

using test::PetGame;

// Exact in binary, so one-second waits end on whole steps.
constexpr float kStep = 0.25f;

// Serves as a payout counter, since each exploringReward call adds one, even for a slot without a
// kind.
float explored(PetGame& g) { return g.game.ascendController().rebirth->exploreTotal; }

TEST(Exploring, ACycleEndPaysAdvanceLevelPlusOneAndRestartsAtBaseOverSpeed) {
  PetGame g;
  g.pets.exploringTimes[1] = 10;
  g.pets.exploringTimesBase[1] = 600;
  // Written straight to the field, so no rescale runs and the 10 set above remains ten real
  // seconds.
  g.game.battleController().gameSpeed = 2;
  g.send(0, 1);
  g.item(0).advanceLevel = 3;
  const int32_t gear = g.game.inventoryController().equipInv.countOrZero();
  // 9.75 s is 39 steps but only nine whole seconds, so 10 - 9 = 1 is left. The next quarter step
  // completes the tenth second and pays.
  g.game.advance(9.75, kStep);
  EXPECT_FLOAT_EQ(g.pets.exploringTimes[1], 1);
  EXPECT_EQ(PetGame::text(g.pets.exploringTimesText[1]), "00:00:01");
  EXPECT_EQ(explored(g), 0);
  g.game.advance(0.25, kStep);
  EXPECT_EQ(explored(g), 1);
  // Advance level 3 pays 3 + 1 = 4 pieces of gear, yet the cycle counts as one exploration.
  EXPECT_EQ(g.game.inventoryController().equipInv.countOrZero(), gear + 4);
  // The next cycle runs 600 / 2 real seconds, whatever the battles do.
  EXPECT_FLOAT_EQ(g.pets.exploringTimes[1], 300);
  g.game.advance(299, kStep);
  EXPECT_EQ(explored(g), 1);
  g.game.advance(1, kStep);
  EXPECT_EQ(explored(g), 2);
}

TEST(Exploring, EachSlotPaysItsOwnKind) {
  PetGame g;
  Resources& res = *g.game.supplyController().resources;
  InventoryController& inv = g.game.inventoryController();
  const int32_t gear = inv.equipInv.countOrZero();
  const int32_t jewels = inv.jewelInv.countOrZero();
  int32_t pieces = 0;
  for (int32_t i = 0; i < 12; ++i) pieces += g.item(i).pieces;
  // Empties the shown texts first, so messages() returns only what the payouts below put up.
  test::clearFloatingTexts(g.game);
  for (int32_t slot = 0; slot < 8; ++slot) g.pets.exploringReward(slot);
  EXPECT_EQ(inv.equipInv.countOrZero(), gear + 1);
  EXPECT_EQ(inv.jewelInv.countOrZero(), jewels + 1);
  EXPECT_EQ(g.pets.piecesDropped, 1);
  int32_t after = 0;
  // The sum allows for a piece that completes a capture, which spends pieceToCapture pieces. Going
  // from 11 of 12 leaves 0 with the pet enabled, and adding the 12 back keeps the total one higher
  // than before.
  for (int32_t i = 0; i < 12; ++i) after += g.item(i).pieces + (g.item(i).enabled ? g.item(i).pieceToCapture : 0);
  EXPECT_EQ(after, pieces + 1);
  EXPECT_EQ(res.tierTicket, 1);
  const std::vector<std::string> shown = g.messages();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Explore: Astatine Unique"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Explore: Ticket"), shown.end());
  // Slots without a kind pay nothing but still count an exploration.
  EXPECT_EQ(explored(g), 8);
}

TEST(Exploring, ARemovedPetLeavesItsSlotsTimeForTheNext) {
  PetGame g;
  g.pets.exploringTimes[5] = 125;
  g.send(2, 5);
  g.game.advance(5, kStep);
  // Acts on the slot opened last, which is still exploring slot 5 from the send above.
  g.pets.removePet();
  g.game.advance(50, kStep);
  // Five seconds were ticked off 125 while the pet was there; the following 50 without a pet take
  // nothing. The next pet therefore starts from 120, not from a full cycle.
  EXPECT_FLOAT_EQ(g.pets.exploringTimes[5], 120);
  // The routine keeps going with nothing to tick until the next sending.
  EXPECT_TRUE(g.pets.exploringTimer);
  g.send(3, 5);
  g.game.advance(119, kStep);
  EXPECT_EQ(explored(g), 0);
  g.game.advance(1, kStep);
  EXPECT_EQ(explored(g), 1);
  EXPECT_EQ(g.game.supplyController().resources->tierTicket, 1);
}

TEST(Exploring, OneRoutineHoweverOftenPetsAreSent) {
  PetGame g;
  g.pets.exploringTimes[2] = 10;
  g.send(0, 2);
  g.send(1, 3);
  g.send(4, 2);  // a swap
  g.game.advance(3, kStep);
  // One routine takes three seconds off 10. A second one running beside it would have left 4.
  EXPECT_FLOAT_EQ(g.pets.exploringTimes[2], 7);
  // Once no slot holds a pet the routine ends after its next tick.
  g.pets.openExplorer(2);
  g.pets.removePet();
  g.pets.openExplorer(3);
  g.pets.removePet();
  // Finds that no slot holds a pet and clears exploringPet. The routine sees this on its next
  // tick, so the timer is checked only after another second.
  g.pets.sendExplorers();
  EXPECT_FALSE(g.pets.exploringPet);
  g.game.advance(1, kStep);
  EXPECT_FALSE(g.pets.exploringTimer);
}

TEST(Exploring, ABatchPaysAtOnceThenEveryTwentiethAndEndsWithThePet) {
  PetGame g;
  g.send(0, 5);
  // Starting the routine runs it up to its first wait, so one ticket is there before any time
  // passes. Two steps of 0.05 s then bring the total to 3.
  g.game.scheduler().start(&g, g.pets.rollExplore(5, 5), 0, "rollExplore");
  EXPECT_EQ(g.game.supplyController().resources->tierTicket, 1);
  g.game.advance(0.1, 0.05f);
  EXPECT_EQ(g.game.supplyController().resources->tierTicket, 3);
  // Opens the slot again so that removePet has slot 5 as its target. The batch still has payouts
  // left, and the full second below must add none of them.
  g.pets.openExplorer(5);
  g.pets.removePet();
  g.game.advance(1, 0.05f);
  EXPECT_EQ(g.game.supplyController().resources->tierTicket, 3);

  g.send(1, 5);
  g.game.scheduler().start(&g, g.pets.rollExplore(0, 5), 0, "rollExplore");
  g.game.advance(1, 0.05f);
  EXPECT_EQ(g.game.supplyController().resources->tierTicket, 3);
}

TEST(Exploring, SpeedChangesRescaleInsteadOfCompounding) {
  PetGame g;
  BattleController& battle = g.game.battleController();
  g.pets.exploringTimes[0] = 1000;
  g.pets.exploringTimes[40] = 300;  // no pet there: rescaled all the same
  battle.gameSpeed = 1.5f;
  // Repeating the call at an unchanged speed must do nothing: 1000 / 1.5 = 666.67 stays. Dividing
  // on every call would reach about 296 after three.
  for (int32_t k = 0; k < 3; ++k) g.pets.resetTimers();
  EXPECT_NEAR(g.pets.exploringTimes[0], 666.67f, 0.01f);
  EXPECT_NEAR(g.pets.exploringTimes[40], 200, 0.01f);
  battle.gameSpeed = 3;
  // The factor is the old speed over the new one: 666.67 * 1.5 / 3 = 333.33. Going back to speed 1
  // afterwards restores the full 1000.
  g.pets.resetTimers();
  EXPECT_NEAR(g.pets.exploringTimes[0], 333.33f, 0.01f);
  battle.gameSpeed = 1;
  g.pets.resetTimers();
  EXPECT_NEAR(g.pets.exploringTimes[0], 1000, 0.01f);
  // The speed shell's own calls go through the same rescale.
  g.game.gameController().setGameSpeed(2);
  g.game.gameController().setGameSpeed(2);
  EXPECT_NEAR(g.pets.exploringTimes[0], 500, 0.01f);
}

TEST(Exploring, TheSavedExplorersAreSeatedByName) {
  PetGame g;
  g.pets.petActiveExp[1] = "Gale Hawk";
  // A name that no pet bears leaves its slot empty, and the entries after it are still handled.
  g.pets.petActiveExp[2] = "Nobody";
  g.pets.petActiveExp[30] = "Cinder Pup";  // no such slot
  g.pets.setExploringPets();
  EXPECT_EQ(g.pets.exploringPetAt(1), &g.pet(3));
  EXPECT_EQ(g.pets.exploringPetAt(2), nullptr);
  EXPECT_EQ(g.pets.petList[0]->parent(), g.pets.petPoolPanelContent.get());
  // 3725 = 3600 + 2 * 60 + 5, shown as 01:02:05.
  g.pets.exploringTimes[4] = 3725;
  g.pets.setexploringTimeText();
  EXPECT_EQ(PetGame::text(g.pets.exploringTimesText[4]), "01:02:05");
}

TEST(RaidCooldown, ItCountsDownAndEndsByResettingTheRaid) {
  PetGame g;
  BattleController& battle = g.game.battleController();
  // Differs from the running 3600, so the value left at the end shows that the cooldown was
  // refilled from its base.
  g.pets.raidTimesBase[3] = 5000;
  g.pets.raidTimes[3] = 3600;
  battle.raidLevel[3] = 7;
  g.pets.raidComplete[3] = true;
  g.pets.raidTimeStarter();
  g.pets.raidTimeStarter();  // one routine only
  g.game.advance(1, kStep);
  // Two routines would have taken two seconds here and left 3598.
  EXPECT_FLOAT_EQ(g.pets.raidTimes[3], 3599);
  EXPECT_EQ(PetGame::text(g.pets.raidTimesText[3]), "00:59:59");
  // Whole-second steps cover the remaining hour with a quarter of the steps that kStep would need.
  g.game.advance(3599, 1);
  EXPECT_EQ(battle.raidLevel[3], 0);
  EXPECT_FALSE(g.pets.raidComplete[3]);
  EXPECT_FLOAT_EQ(g.pets.raidTimes[3], 5000);
  // The raid button ran for raid 3: with no mode requested it engages it.
  EXPECT_TRUE(battle.raidSet);
  EXPECT_EQ(battle.raidSlot, 3);
  // The routine idles until a starter finds no cooldown and clears it.
  EXPECT_TRUE(g.pets.raidTimer);
  g.pets.raidTimeStarter();
  g.game.advance(1, kStep);
  EXPECT_FALSE(g.pets.raidTimer);
}

TEST(RaidCooldown, AMissingTextStillCountsDown) {
  PetGame g;
  // The time has to be counted down apart from its display, so a slot without a text node still
  // goes from 10 to 6 in four seconds.
  g.pets.raidTimesText[0] = nullptr;
  g.pets.raidTimes[0] = 10;
  g.pets.raidComplete[0] = true;
  g.pets.raidTimeStarter();
  g.game.advance(4, kStep);
  EXPECT_FLOAT_EQ(g.pets.raidTimes[0], 6);
}

TEST(TimerText, HoursMinutesSeconds) {
  // Fractions are cut, not rounded: 59.9 stays at 59 seconds and 0.5 shows zero. Hours may outgrow
  // two digits, as 360000 / 3600 = 100 does.
  const std::pair<float, const char*> cases[] = {
      {3725, "01:02:05"}, {360000, "100:00:00"}, {0.5f, "00:00:00"}, {59.9f, "00:00:59"}, {3599, "00:59:59"}};
  for (auto [t, text] : cases) EXPECT_EQ(countdownClock(t), text) << t;
}

}  // namespace
}  // namespace fw
