// A pet or enemy-slot number that names none is refused, never taken for
// pet 4, enemy slot 5 or enemy slot 1 as an open-ended switch would.
#include <gtest/gtest.h>

#include <string>

#include "skills/SkillController.h"
#include "skills/SkillTestKit.h"
#include "stats/StatsController.h"

namespace fw::test {
namespace {

class SlotRefusal : public SkillFixture {
 protected:
  // The call was refused with one bug-report line and one log error.
  void expectRefused(const std::string& fault) {
    ++g.refusalsExpected;
    EXPECT_NE(bugText().find(" Report Bug: " + fault + "! v"), std::string::npos) << bugText();
    EXPECT_TRUE(g.log->contains("Refused: " + fault, LogLevel::Error)) << fault;
  }
};

TEST_F(SlotRefusal, PetNumbersOutsideOneToFourGiveNoArrays) {
  for (int pet : {0, 5, -1}) {
    SCOPED_TRACE(pet);
    EXPECT_EQ(sc.petSlots(pet), nullptr);
    expectRefused("no pet " + std::to_string(pet) + " (skill slots)");
    EXPECT_EQ(sc.petCardNames(pet), nullptr);
    expectRefused("no pet " + std::to_string(pet) + " (card names)");
    EXPECT_FALSE(sc.petRows(pet).has_value());
    expectRefused("no pet " + std::to_string(pet) + " (skill rows)");
  }
}

TEST_F(SlotRefusal, EnemySlotNumbersOutsideOneToFiveGiveNoArrays) {
  for (int slot : {0, 6, -1}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(sc.enemySlots(slot), nullptr);
    expectRefused("no enemy slot " + std::to_string(slot) + " (skill slots)");
    EXPECT_FALSE(sc.enemyRows(slot).has_value());
    expectRefused("no enemy slot " + std::to_string(slot) + " (skill rows)");
    EXPECT_FALSE(g.game->statsController().enemySkills(slot).has_value());
    expectRefused("no enemy slot " + std::to_string(slot) + " (enemy skills)");
  }
}

// The last numbers were once the fallback of every other number: they still
// name their own arrays.
TEST_F(SlotRefusal, TheLastPetAndTheFirstAndLastEnemySlotNameTheirOwnArrays) {
  EXPECT_EQ(sc.petSlots(4), &sc.SkillActivePetFour);
  EXPECT_EQ(sc.petCardNames(4), &sc.SkillCardActiveNamePetFour);
  EXPECT_EQ(&sc.petRows(4)->dmg, &sc.skillRowDMGEFFPfour);
  EXPECT_EQ(sc.enemySlots(5), &sc.SkillActiveEFive);
  EXPECT_EQ(&sc.enemyRows(5)->attackCount, &sc.skillERowAttackCountFive);
  EXPECT_EQ(&g.game->statsController().enemySkills(1)->active, &sc.SkillActiveE);
  EXPECT_EQ(&g.game->statsController().enemySkills(5)->castEff, &sc.skillERowCastEFFFive);
  EXPECT_EQ(bugText(), "");
}

}  // namespace
}  // namespace fw::test
