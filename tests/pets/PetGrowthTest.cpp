// Captures by pieces, the titans they unlock, level and advance steps.
#include <gtest/gtest.h>

#include "battle/BattleController.h"
#include "pets/PetKit.h"
#include "shell/UIController.h"

namespace fw {
namespace {

using test::PetGame;

// Reads the fill of a pet's progress bar, which is found by its position among the cell's
// children, so reordering them breaks this lookup.
float progressFill(PetGame& g, int32_t i) { return g.pets.petListList[i]->child(3)->child(1)->image()->fillAmount(); }

TEST(PetCapture, PiecesAgainstTheCaptureCost) {
  struct Case {
    int32_t pieces, cost;
    bool captured;
    int32_t left;
    // Pieces over cost until the capture, 3 / 12 = 0.25; a captured pet shows a full bar even with
    // no pieces left.
    float fill;
  };
  const Case cases[] = {
      {25, 10, true, 15, 1},  // once only; the rest counts toward advancing
      {10, 10, true, 0, 1},
      {3, 12, false, 3, 0.25f},
      {0, 0, true, 0, 1},  // a free pet, and no division by zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pieces);
    PetGame g;
    g.item(4).pieces = c.pieces;
    g.item(4).pieceToCapture = c.cost;
    g.pets.updatePieces();
    EXPECT_EQ(g.item(4).enabled, c.captured);
    EXPECT_EQ(g.item(4).pieces, c.left);
    EXPECT_FLOAT_EQ(progressFill(g, 4), c.fill);
    EXPECT_EQ(g.game.battleController().titanUnlocked[4], c.captured);
    // The unlock flag is already set by updatePieces; the titan's slot in the UI is checked after
    // this call.
    g.pets.checkTitan();
    EXPECT_EQ(g.game.uiController().titanSlots[4]->activeSelf(), c.captured);
    // The saved arrays hold the cell's own records.
    EXPECT_EQ(g.pets.petScript[4], g.pet(4).petitem);
  }
}

TEST(PetCapture, APieceDropCapturesAtTheCostAndOpensThatTitanOnly) {
  PetGame g;
  g.item(2).pieceToCapture = 2;
  // The text passed along has no effect here: both drops count one piece, and the bar goes to 1 /
  // 2 before the second drop captures the pet.
  g.pets.petLootDropped(2, "ignored");
  EXPECT_FALSE(g.item(2).enabled);
  EXPECT_FLOAT_EQ(progressFill(g, 2), 0.5f);
  g.pets.petLootDropped(2, "");
  EXPECT_TRUE(g.item(2).enabled);
  EXPECT_EQ(g.pets.piecesDropped, 2);
  const Array<bool>& titans = g.game.battleController().titanUnlocked;
  for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(titans[i], i == 2) << i;
  // A captured pet past the titan slots still opens its entry.
  g.pets.petList[11]->getBehaviour<PetSlot>()->petitem->enabled = true;
  // A missing titan slot must not stop checkTitan from setting the flag.
  g.game.uiController().titanSlots[11] = nullptr;
  g.pets.checkTitan();
  EXPECT_TRUE(titans[11]);
}

TEST(PetLevels, EachLevelStepsOnlyTheBonusesThePetHas) {
  PetGame g;
  g.seat(0, 1);
  PetItem& p = g.item(0);
  // Overwrites the record in place, so the cell and the active slot still share it, and clears
  // each bonus that is not set below.
  p = PetItem{};
  p.petname = "Test";
  p.dmgBase = 0.25f;
  p.moreRare = 2;
  p.dodge = 1;
  p.hpregen = 0.5f;
  p.battleup = 3;
  p.block = 1;
  p.frenzycharge = 2;
  g.stats(0).bAS = 2;
  g.pets.petLevelUp(1);
  // The bAS step is a share of the current value: 2 - 2 * 0.005 = 1.99.
  EXPECT_FLOAT_EQ(g.stats(0).bAS, 2 + 2 * -0.005f);
  EXPECT_FLOAT_EQ(p.dmgBase, 0.26f);
  EXPECT_FLOAT_EQ(p.moreRare, 3);
  EXPECT_FLOAT_EQ(p.dodge, 1.5f);
  EXPECT_FLOAT_EQ(p.hpregen, 0.6f);
  EXPECT_FLOAT_EQ(p.battleup, 4);
  EXPECT_FLOAT_EQ(p.block, 1.5f);
  EXPECT_FLOAT_EQ(p.frenzycharge, 3);
  // A bonus at zero stays at zero, so levelling never gives a pet a bonus it lacked.
  for (float PetItem::*zero : {&PetItem::moreMagic, &PetItem::moreUnique, &PetItem::moreBoss, &PetItem::mpregen,
                               &PetItem::quality, &PetItem::quantity, &PetItem::hpsupply, &PetItem::mpsupply,
                               &PetItem::counter, &PetItem::powercharge, &PetItem::armorcharge})
    EXPECT_EQ(p.*zero, 0);
  // The sum follows the levelled pet.
  EXPECT_FLOAT_EQ(g.pets.petAdditive->moreRare, 3);
  // A share of zero is zero, so bAS cannot drop below it here.
  g.stats(0).bAS = 0;
  g.pets.petLevelUp(1);
  EXPECT_EQ(g.stats(0).bAS, 0);
}

TEST(PetAdvance, TheCapMovesOnAndTheCostDoubles) {
  struct Case {
    int32_t cap, nextCap;
  };
  // The cap climbs 10, 25, 50, 75, 100 and stops there. A cap outside these steps, such as 30, is
  // kept, yet the advance still goes through and is paid for.
  const Case cases[] = {{10, 25}, {25, 50}, {50, 75}, {75, 100}, {100, 100}, {30, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    PetGame g;
    g.seat(3, 0);
    PetItem& p = g.item(3);
    UnitStats& s = g.stats(3);
    // An advance needs the level to have reached its cap.
    s.LVL = c.cap;
    s.MaxLVL = c.cap;
    s.bAS = 1;
    p.pieces = 35;
    p.pieceToAdvance = 10;
    p.moreRare = 0;
    p.dodge = 1;
    g.pets.petAdvance();
    EXPECT_EQ(s.MaxLVL, c.nextCap);
    EXPECT_EQ(s.LVL, c.cap);
    EXPECT_EQ(p.advanceLevel, 1);
    // The old cost is paid first, 35 - 10 = 25, and only then doubled to 20 for the next advance.
    EXPECT_EQ(p.pieces, 25);
    EXPECT_EQ(p.pieceToAdvance, 20);
    EXPECT_FLOAT_EQ(s.bAS, 0.95f);
    // An advance adds a whole point of dodge where a level adds half, and moreRare at zero again
    // stays there.
    EXPECT_FLOAT_EQ(p.dodge, 2);
    EXPECT_EQ(p.moreRare, 0);
    // The open info panel shows the new advance level.
    EXPECT_EQ(PetGame::text(g.pets.petInfo).rfind("Advance Level: 1\n", 0), 0u);
  }
}

TEST(PetAdvance, TwoAdvancesSpendTenThenTwenty) {
  PetGame g;
  g.seat(0, 0);
  // At 100 the cap no longer moves, so the pet still meets it after the first advance and can
  // advance again at once.
  g.stats(0).LVL = g.stats(0).MaxLVL = 100;
  g.item(0).pieces = 30;
  g.item(0).pieceToAdvance = 10;
  g.pets.petAdvance();
  g.pets.petAdvance();
  // 30 - 10 - 20 = 0: the second advance takes exactly what is left, and the cost goes from 10
  // through 20 to 40.
  EXPECT_EQ(g.item(0).pieces, 0);
  EXPECT_EQ(g.item(0).pieceToAdvance, 40);
  EXPECT_EQ(g.item(0).advanceLevel, 2);
}

TEST(PetAdvance, RefusalsChangeNothing) {
  PetGame g;
  // Slot 2 is opened while empty, so there is a chosen slot but no pet to advance.
  g.pets.openPetInfo(2);
  test::clearFloatingTexts(g.game);
  g.pets.petAdvance();
  EXPECT_EQ(g.messages(), std::vector<std::string>{"No active pet!"});

  g.seat(1, 2);
  // One level short of the cap is enough to refuse, and neither pieces, cost nor cap may change.
  g.stats(1).LVL = 9;
  g.stats(1).MaxLVL = 10;
  g.item(1).pieces = 100;
  const int32_t cost = g.item(1).pieceToAdvance;
  test::clearFloatingTexts(g.game);
  g.pets.petAdvance();
  EXPECT_EQ(g.messages(), std::vector<std::string>{"Requirements not met!"});
  EXPECT_EQ(g.item(1).pieces, 100);
  EXPECT_EQ(g.item(1).pieceToAdvance, cost);
  EXPECT_EQ(g.stats(1).MaxLVL, 10);
}

TEST(PetAdvance, AnExploringPetAtItsCapAdvancesToo) {
  PetGame g;
  g.send(5, 2);
  g.stats(5).LVL = g.stats(5).MaxLVL = 10;
  // Holding exactly the cost is sufficient. The pet is reached through the exploring slot that
  // send filled, not through an active one.
  g.item(5).pieces = g.item(5).pieceToAdvance;
  g.pets.petAdvance();
  EXPECT_EQ(g.item(5).advanceLevel, 1);
  EXPECT_EQ(g.stats(5).MaxLVL, 25);
}

}  // namespace
}  // namespace fw
