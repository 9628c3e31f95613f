// The skill and gear buttons under the pet seats: hidden until the seat's
// gate opens, then each takes the player from the pet screen to that pet's
// skills or to the hero's gear page (a pet wears none), as its label says.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/core/NumberText.h"
#include "progression/QuestController.h"
#include "scene/SceneKit.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/PlayerSteps.h"
#include "shell/UIController.h"
#include "support/Taps.h"
#include "support/TestGame.h"

namespace fw {
namespace {

constexpr int32_t kSeats = 4;

// Starts a new account under a fixed seed and finds buttons by their path on screen. A tap counts
// only if the button can be reached, so hidden or covered buttons fail as they would for a player.
class PetSeatButtons : public ::testing::Test {
 protected:
  PetSeatButtons() {
    t.random->thenSeeded(11);
    startNewAccount(game, 1);
    game.step(1.0f / 60);
  }

  Ref<Node> at(const std::string& path) const { return test::findOnScreen(game.screen(), path); }
  bool tap(const std::string& path) { return test::tapReachable(game, at(path)); }
  // Walks in from the bottom bar each time, so it works from whichever page the last tap opened.
  // It stops at the first button that cannot be tapped and returns false.
  bool openActiveSeats() {
    for (const char* path :
         {"BottomBar/Fight", "Tabs/CombatTab/PageMore", "Tabs/CombatTab/More/Pets", "PetScreen/ActiveTab"})
      if (!tap(path)) return false;
    return true;
  }
  // For example, seat("Skills", 1) gives "PetScreen/PetTab0/Skills1".
  std::string seat(const char* button, int32_t i) const { return "PetScreen/PetTab0/" + (button + intText(i)); }

  // Must stay the first member: game, quests and ui are references bound from it, in declaration
  // order.
  test::TestGame t{false, true};
  Game& game = *t.game;
  QuestController& quests = game.questController();
  UIController& ui = game.uiController();
};

TEST_F(PetSeatButtons, ShowOnlyUnderTheSeatsWhoseGateOpened) {
  ASSERT_EQ(quests.petskillbuttons.lengthOrZero(), kSeats);
  ASSERT_EQ(quests.petgearbuttons.lengthOrZero(), kSeats);
  for (int32_t i = 0; i < kSeats; ++i) {
    EXPECT_FALSE(quests.petskillbuttons[i]->activeSelf()) << i;
    EXPECT_FALSE(quests.petgearbuttons[i]->activeSelf()) << i;
  }
  // The second seat's gate: the first two seats' buttons show.
  game.gameController().MaxEnemyLevel = quests.petQuestTracker[1];
  // Applies the gates for the level just set, so it has to come after the assignment. The level
  // equals the gate's value, which shows that reaching it is enough.
  quests.mapBlockCheck();
  for (int32_t i = 0; i < kSeats; ++i) {
    EXPECT_EQ(quests.petskillbuttons[i]->activeSelf(), i < 2) << i;
    EXPECT_EQ(quests.petgearbuttons[i]->activeSelf(), i < 2) << i;
  }
  ASSERT_TRUE(openActiveSeats());
  EXPECT_TRUE(test::reachable(game.screen(), *at(seat("Skills", 1))));
  // The hidden button is still found by its path; what it lacks is being reachable.
  EXPECT_FALSE(test::reachable(game.screen(), *at(seat("Skills", 2))));
}

TEST_F(PetSeatButtons, SkillsOpensThePetsSkillPageAndHerosGearTheHerosGearPage) {
  game.gameController().MaxEnemyLevel = quests.petQuestTracker[kSeats - 1];
  quests.mapBlockCheck();
  const Ref<Node> petScreen = at("PetScreen");
  for (int32_t i = 0; i < kSeats; ++i) {
    // The previous tap left the pet screen, so each seat needs the whole walk again.
    ASSERT_TRUE(openActiveSeats());
    ASSERT_TRUE(tap(seat("Skills", i))) << i;
    EXPECT_EQ(panelAlpha(petScreen), 0) << i;
    EXPECT_TRUE(pageOpen(ui.Panels[1])) << i;
    // Seat 0 opens page 1 and seat 3 opens page 4, so page 0 belongs to no pet seat and must stay
    // closed.
    for (int32_t page = 0; page < ui.skillpetPanels.Length(); ++page)
      EXPECT_EQ(pageOpen(ui.skillpetPanels[page]), page == i + 1) << i << " page " << page;
  }
  ASSERT_TRUE(openActiveSeats());
  EXPECT_EQ(firstText(at(seat("Gear", 2)))->text(), "Hero's gear");
  ASSERT_TRUE(tap(seat("Gear", 2)));
  EXPECT_EQ(panelAlpha(petScreen), 0);
  EXPECT_TRUE(pageOpen(ui.Panels[3]));
  EXPECT_TRUE(pageOpen(ui.equipPanels[0]));
  EXPECT_FALSE(pageOpen(ui.mapPanels[0]));
}

}  // namespace
}  // namespace fw
