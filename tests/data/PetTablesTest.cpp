// The authored pets and their timers: what the pet code and the save rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "maps/PetTables.h"

namespace fw {
namespace {

// Checks that each authored pet starts uncaptured at level 1 with no progress, and that the
// amounts needed to capture and advance it are above zero.
TEST(PetTables, TwelveUncapturedPetsReadyToLevelAndAdvance) {
  const std::vector<AuthoredPet> pets = authoredPets();
  ASSERT_EQ(pets.size(), static_cast<size_t>(kAuthoredPets));
  std::set<std::string> names;
  for (size_t i = 0; i < pets.size(); ++i) {
    SCOPED_TRACE(i);
    const PetItem& p = *pets[i].item;
    const UnitStats& s = *pets[i].stats;
    // The save seats pets by name.
    ASSERT_FALSE(p.petname.isNull());
    // insert reports false for a name already in the set, so a duplicate fails here.
    EXPECT_TRUE(names.insert(p.petname.str()).second) << p.petname.str();
    EXPECT_FALSE(p.enabled);
    EXPECT_EQ(p.pieces, 0);
    EXPECT_EQ(p.advanceLevel, 0);
    EXPECT_GT(p.pieceToCapture, 0);
    EXPECT_GT(p.pieceToAdvance, 0);
    EXPECT_GT(p.dmgBase, 0);
    // The caps step from 10; the first level needs 1.9 x 1000.
    EXPECT_EQ(s.LVL, 1);
    EXPECT_EQ(s.MaxLVL, 10);
    EXPECT_EQ(s.cEXP, 0);
    // Compared as floats, since 1.9 x 1000 need not come out as exactly 1900.
    EXPECT_FLOAT_EQ(static_cast<float>(s.bEXP), 1900);
    EXPECT_GT(s.bAS, 0);
    // The attack time is held in both records, and the two have to agree.
    EXPECT_EQ(p.bAS, s.bAS);
    int32_t bonuses = 0;
    for (float v :
         {p.moreMagic, p.moreRare, p.moreUnique, p.moreBoss, p.dodge, p.hpregen, p.mpregen, p.battleup, p.quality,
          p.quantity, p.hpsupply, p.mpsupply, p.block, p.counter, p.frenzycharge, p.powercharge, p.armorcharge}) {
      EXPECT_TRUE(std::isfinite(v) && v >= 0);
      bonuses += v > 0 ? 1 : 0;
    }
    // A pet may leave most bonuses at 0 but must carry at least one.
    EXPECT_GT(bonuses, 0);
  }
  // Each read gives records of its own.
  EXPECT_NE(authoredPets()[0].item, authoredPets()[0].item);
}

// Loot and pets are parallel lists: entry i has itemID i and the name of pet i, so reordering one
// means reordering the other.
TEST(PetTables, OnePieceWeightPerPetAndPositiveWholeSecondTimes) {
  const Array<Ref<Loot>> loot = authoredPetLoot();
  ASSERT_EQ(loot.Length(), kAuthoredPets);
  const std::vector<AuthoredPet> pets = authoredPets();
  for (int32_t i = 0; i < kAuthoredPets; ++i) {
    EXPECT_GT(loot[i]->dropWeight, 0) << i;
    EXPECT_EQ(loot[i]->itemID, i);
    EXPECT_EQ(loot[i]->itemName, pets[static_cast<size_t>(i)].item->petname);
  }
  const Array<float> exploring = authoredExploringTimes();
  ASSERT_EQ(exploring.Length(), kExploringSlots);
  // A time that is not a number fails too, because both comparisons are then false.
  for (float t : exploring) EXPECT_TRUE(t >= 1 && t == std::floor(t)) << t;
  const Array<float> raids = authoredRaidCooldowns();
  ASSERT_EQ(raids.Length(), kRaidCooldowns);
  // Raid cooldowns need only reach one second; fractions are accepted here.
  for (float t : raids) EXPECT_GE(t, 1);
}

}  // namespace
}  // namespace fw
