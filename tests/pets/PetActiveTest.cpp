// Placing and removing pets, the sum of the active ones, and binding saved
// pet records after a load.
#include <gtest/gtest.h>

#include "pets/PetKit.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"

namespace fw {
namespace {

using test::PetGame;

// Seated and exploring pets are kept apart: only the four active slots feed petAdditive.
TEST(ActivePets, TheSumAddsTheActivePetsOnly) {
  PetGame g;
  g.pets.calculatePet();
  // With nobody seated, calculatePet leaves the slots empty and the sum at zero.
  for (const Ref<PetItem>& p : g.pets.petActived) EXPECT_FALSE(p);
  EXPECT_EQ(g.pets.petAdditive->quantity, 0);

  g.seat(0, 0);   // moreMagic 2, quantity 2
  g.seat(11, 3);  // hpregen 1, quality 5, quantity 5
  g.send(8, 0);   // hpsupply 3: exploring, adds nothing
  g.pets.openPetInfo(0);
  const PetItem& sum = *g.pets.petAdditive;
  // Pet 0 gives 2 and pet 11 gives 5; exploring pet 8 gives nothing, so its hpsupply of 3 is
  // missing from the sum below.
  EXPECT_FLOAT_EQ(sum.quantity, 7);
  EXPECT_FLOAT_EQ(sum.moreMagic, 2);
  EXPECT_FLOAT_EQ(sum.quality, 5);
  EXPECT_FLOAT_EQ(sum.dmgBase, g.item(0).dmgBase + g.item(11).dmgBase);
  EXPECT_EQ(sum.hpsupply, 0);
  // Only bonuses are added up; the sum has no pieces, no bAS and no name of its own.
  EXPECT_EQ(sum.pieces, 0);
  EXPECT_EQ(sum.bAS, 0);
  EXPECT_TRUE(sum.petname.isNull());
  // The slot refers to the cell's own record, not to a copy, so later changes to the pet are seen
  // through both.
  EXPECT_EQ(g.pets.petActived[0], g.pet(0).petitem);
  EXPECT_FALSE(g.pets.petActived[1]);
  EXPECT_EQ(g.pets.petActived[3], g.pet(11).petitem);
  EXPECT_EQ(g.pets.petActive[0], "Cinder Pup");
  EXPECT_EQ(g.pets.petActive[3], "Dawn Phoenix");
  EXPECT_EQ(g.pets.petActiveExp[0], "Tide Serpent");
}

// The second pick sends pet 0 back to the pool before pet 2 holds slot 1, so no pet is lost and
// none is seated twice.
TEST(ActivePets, PickingIntoAnOccupiedSlotSwaps) {
  PetGame g;
  g.seat(0, 1);
  g.seat(2, 1);
  EXPECT_EQ(g.pets.placedPet(1), &g.pet(2));
  // The first pet is back in the pool, last, and takes taps again.
  Node& pool = *g.pets.petPoolPanelContent;
  EXPECT_EQ(pool.child(pool.childCount() - 1), g.pets.petList[0]);
  EXPECT_TRUE(g.pets.petList[0]->canvasGroup()->blocksRaycasts);
  EXPECT_FALSE(g.pets.petList[2]->canvasGroup()->blocksRaycasts);
  // The sum is rebuilt after a swap: pet 0's moreMagic of 2 is gone and pet 2's powercharge of 2
  // has taken its place.
  EXPECT_FLOAT_EQ(g.pets.petAdditive->moreMagic, 0);
  EXPECT_FLOAT_EQ(g.pets.petAdditive->powercharge, 2);
  EXPECT_EQ(panelAlpha(g.pets.petPoolPanel), 0);
  EXPECT_EQ(panelAlpha(g.pets.PetPanel[0]), 1);
}

TEST(ActivePets, ATapOnAPoolCellPicksItAndAnExploringSlotGetsItsMarkerFirst) {
  PetGame g;
  // Only an enabled pet is listed in the pool, so cell 6 shows and cell 7 stays hidden.
  g.item(6).enabled = true;
  // The slot opened last is the one a pick fills, so this must come before the pool is shown.
  g.pets.openExplorer(4);
  g.pets.populatePet();
  EXPECT_EQ(panelAlpha(g.pets.petPoolPanel), 1);
  EXPECT_EQ(panelAlpha(g.pets.PetPanel[0]), 0);
  EXPECT_TRUE(g.pets.petList[6]->activeSelf());
  EXPECT_FALSE(g.pets.petList[7]->activeSelf());
  // The tap goes through the screen instead of calling the cell directly, so the group above the
  // panels must be visible and accept input first.
  CanvasGroup& screen = *g.pets.PetPanel[0]->parent()->canvasGroup();
  screen.setAlpha(1);
  screen.setInput(true);
  g.game.screen().tap(*g.pets.petList[6]);
  g.game.step(0.02f);
  EXPECT_EQ(g.pets.exploringPetAt(4), &g.pet(6));
  EXPECT_EQ(g.pets.petSlotPickedExpGO[4]->siblingIndex(), 0);
  EXPECT_TRUE(g.pets.exploringPet);
  EXPECT_TRUE(g.pets.exploringTimer);
}

TEST(ActivePets, RemovingReturnsTheCellAndEmptySlotsSayNoActivePet) {
  PetGame g;
  g.seat(1, 2);
  // removePet takes no slot: it works on the one opened last, here slot 2 by way of seat.
  g.pets.removePet();
  EXPECT_EQ(g.pets.placedPet(2), nullptr);
  EXPECT_TRUE(g.pets.petActive[2].isNull());
  EXPECT_EQ(g.pets.petAdditive->mpregen, 0);
  EXPECT_EQ(panelAlpha(g.pets.petInfoPanel), 0);
  EXPECT_EQ(g.pets.petList[1]->parent(), g.pets.petPoolPanelContent.get());

  // Messages from the setup are dropped so that the list below holds just the two refusals, one
  // for an active slot and one for an exploring slot.
  test::clearFloatingTexts(g.game);
  g.pets.removePet();
  g.pets.openExplorer(3);
  // Refusing to empty a vacant exploring slot must leave its remaining time alone.
  const float left = g.pets.exploringTimes[3];
  g.pets.removePet();
  EXPECT_EQ(g.messages(), (std::vector<std::string>{"No active pet", "No active pet"}));
  EXPECT_EQ(g.pets.exploringTimes[3], left);
}

// With no captured pet to offer, the pool panel stays closed and a message is shown instead.
TEST(ActivePets, AnEmptyPoolSaysNoPetsAvailable) {
  PetGame g;
  test::clearFloatingTexts(g.game);
  g.pets.populatePet();
  EXPECT_EQ(g.messages(), std::vector<std::string>{"No pets available"});
  EXPECT_EQ(panelAlpha(g.pets.petPoolPanel), 0);
}

// A load's records: fresh ones with a mark in each, as a save brings them.
struct Restored {
  Array<Ref<PetItem>> items = Array<Ref<PetItem>>::New(100);
  Array<Ref<UnitStats>> stats = Array<Ref<UnitStats>>::New(100);

  // Fills at most the first twelve entries; a length below twelve gives arrays that end before the
  // last pets.
  explicit Restored(PetGame& g, int32_t length = 100) {
    items = Array<Ref<PetItem>>::New(length);
    stats = Array<Ref<UnitStats>>::New(length);
    for (int32_t i = 0; i < length && i < 12; ++i) {
      // A new record with the cell's values, so comparing references tells whether the saved one
      // was bound. The pieces mark it too: entry 3 holds 103.
      items[i] = New<PetItem>(g.item(i));
      items[i]->pieces = 100 + i;
      stats[i] = New<UnitStats>(g.stats(i));
      // Pet 1 gets a negative EXP to give the repair during binding something to mend.
      stats[i]->cEXP = i == 1 ? -5 : 7;
    }
  }
};

// The version, both record arrays and the active names must be in place before setPetScript, which
// reads them all.
TEST(PetBinding, TheStoredVersionDecidesWhichPetsAreBound) {
  struct Case {
    float version;
    int32_t boundPets;
    bool seventhSeated;
  };
  // The limit is strict: 0.444 still binds six pets, and only a version above it binds all twelve.
  const Case cases[] = {{0.4431f, 6, false}, {0.444f, 6, false}, {0.4441f, 12, true}, {0.45f, 12, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    PetGame g;
    Restored saved(g);
    g.game.gameController().gameVersionStored = c.version;
    g.pets.petScript = saved.items;
    g.pets.petStat = saved.stats;
    // A null name is an empty slot, and a name that matches no pet leaves its slot empty too.
    g.pets.petActive = Array<String>::Of({"Frost Wisp", nullptr, "Ember Drake", "Nobody"});
    g.pets.setPetScript();
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(g.pet(i).petitem == saved.items[i], i < c.boundPets) << i;
    EXPECT_EQ(g.stats(1).cEXP, 0);  // a negative EXP is repaired when bound
    EXPECT_EQ(g.pets.placedPet(0), &g.pet(1));
    EXPECT_TRUE(g.pets.petList[1]->activeSelf());
    EXPECT_EQ(g.pets.placedPet(1), nullptr);
    // Ember Drake is pool cell 6 once Frost Wisp has left the pool: only
    // newer saves look that far.
    EXPECT_EQ(g.pets.placedPet(2) == &g.pet(7), c.seventhSeated);
    EXPECT_EQ(g.pets.placedPet(3), nullptr);
  }
}

TEST(PetBinding, EntriesAShortOrHoledStoredArrayLacksKeepTheCellsOwn) {
  PetGame g;
  const Ref<PetItem> own9 = g.pet(9).petitem;
  const Ref<PetItem> own3 = g.pet(3).petitem;
  // Nine entries cover pets 0 to 8, so pet 9 lies past the end, while pet 3 falls on a hole inside
  // the array.
  Restored saved(g, 9);
  saved.items[3] = nullptr;
  g.game.gameController().gameVersionStored = 0.45f;
  g.pets.petScript = saved.items;
  g.pets.petStat = saved.stats;
  g.pets.setPetScript();
  EXPECT_EQ(g.pet(0).petitem, saved.items[0]);
  EXPECT_EQ(g.pet(3).petitem, own3);
  // Items and stats are bound separately: the missing item does not keep the saved stats of pet 3
  // from being used.
  EXPECT_EQ(g.pet(3).petstats, saved.stats[3]);
  EXPECT_EQ(g.pet(9).petitem, own9);
}

}  // namespace
}  // namespace fw
