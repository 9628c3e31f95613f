// The pet screen as a player uses it: taps only.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "economy/SupplyController.h"
#include "pets/PetKit.h"
#include "progression/AscendController.h"
#include "progression/QuestController.h"
#include "records/Resources.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "support/Taps.h"

namespace fw {
namespace {

using test::PetGame;

struct PetScreen : ::testing::Test {
  PetGame g;
  Node& screen = *g.pets.PetPanel[0]->parent();

  void tap(const Ref<Node>& n) {
    ASSERT_TRUE(n);
    g.game.screen().tap(*n);
    g.game.step(0.05f);
  }
  Ref<Node> in(Node& parent, const char* path) const { return parent.find(path); }
};

TEST_F(PetScreen, SeatACapturedPetAndSendAnotherExploring) {
  // The second seat's gate open.
  g.game.gameController().MaxEnemyLevel = 100;
  g.game.questController().mapBlockCheck();
  g.item(0).enabled = true;
  g.item(3).enabled = true;
  g.game.uiController().combatMoreButton();
  tap(g.game.uiController().combatMorePanel->findChild("Pets"));
  EXPECT_EQ(screen.canvasGroup()->alpha(), 1);

  tap(in(*g.pets.PetPanel[0], "Active1"));
  EXPECT_EQ(panelAlpha(g.pets.petInfoPanel), 1);
  tap(in(*g.pets.petInfoPanel, "Choose"));
  EXPECT_EQ(panelAlpha(g.pets.petPoolPanel), 1);
  tap(g.pets.petList[0]);
  EXPECT_EQ(g.pets.placedPet(1), &g.pet(0));
  EXPECT_FLOAT_EQ(g.pets.petAdditive->quantity, g.item(0).quantity);

  tap(in(screen, "ExploringTab"));
  EXPECT_EQ(panelAlpha(g.pets.PetPanel[1]), 1);
  tap(in(*g.pets.PetPanel[1], "Explore5"));
  tap(in(*g.pets.petInfoPanel, "Choose"));
  tap(g.pets.petList[3]);
  EXPECT_EQ(g.pets.exploringPetAt(5), &g.pet(3));
  EXPECT_EQ(g.pets.petActiveExp[5], "Gale Hawk");

  // A ticket once the slot's trip is over, in real seconds.
  const float trip = g.pets.exploringTimes[5];
  g.game.advance(trip, 0.25f);
  EXPECT_EQ(g.game.supplyController().resources->tierTicket, 1);
  EXPECT_EQ(g.game.ascendController().rebirth->exploreTotal, 1);
  // The collection's info button, under the info panel, shows the popup.
  tap(in(*g.pets.petInfoPanel, "Close"));
  tap(in(*g.pets.petListList[3], "Info"));
  EXPECT_EQ(PetGame::text(g.pets.petInfoPopup).rfind("Gale Hawk\nCaptured\n", 0), 0u);
}

// The pool, where a seat's pet is chosen, is a dialog over the seat's
// information: its backdrop dims the seat's buttons and takes their taps
// until it closes.
TEST_F(PetScreen, ThePoolDimsTheSeatsButtonsAndTakesTheirTaps) {
  g.seat(0, 0);
  g.item(1).enabled = true;
  g.game.uiController().combatMoreButton();
  tap(g.game.uiController().combatMorePanel->findChild("Pets"));
  tap(in(*g.pets.PetPanel[0], "Active0"));
  tap(in(*g.pets.petInfoPanel, "Choose"));
  ASSERT_EQ(panelAlpha(g.pets.petPoolPanel), 1);
  const Screen& s = g.game.screen();
  const char* const buttons[] = {"Choose", "Remove", "Advance", "Close"};
  // Drawn beneath the pool's backdrop, and out of reach.
  std::vector<const Node*> order;
  bool backdrop = false;
  s.forEachDrawn([&](const DrawItem& item) {
    if (item.node == g.pets.petPoolPanel.get()) backdrop = item.backdrop;
    order.push_back(item.node);
  });
  EXPECT_TRUE(backdrop);
  const auto drawnAt = [&](const Node* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
  for (const char* b : buttons) {
    SCOPED_TRACE(b);
    const Ref<Node> n = in(*g.pets.petInfoPanel, b);
    ASSERT_TRUE(n);
    EXPECT_LT(drawnAt(n.get()), drawnAt(g.pets.petPoolPanel.get()));
    EXPECT_FALSE(test::reachable(s, *n));
  }
  // A tap on Remove lands on the backdrop: the seat keeps its pet.
  tap(in(*g.pets.petInfoPanel, "Remove"));
  EXPECT_EQ(g.pets.placedPet(0), &g.pet(0));
  EXPECT_EQ(panelAlpha(g.pets.petPoolPanel), 1);

  tap(in(*g.pets.petPoolPanel, "Close"));
  for (const char* b : buttons) EXPECT_TRUE(test::reachable(s, *in(*g.pets.petInfoPanel, b))) << b;
}

}  // namespace
}  // namespace fw
