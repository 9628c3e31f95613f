// The loading screen as it plays: the floating message of the first stage
// (the tower mode's) rises where it crosses neither the stage's label nor
// the bar, and the spinner's dots spread where they cross neither of them,
// the title or the message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/Screen.h"
#include "shell/FloatingObjects.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

constexpr float kDt = 1.0f / 60;
// The window draws the spinner's dots this wide at the edges of its
// rectangle (frontend/DrawList.cpp).
constexpr float kDotReach = 7;

bool overlap(const Rect& a, const Rect& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

Rect grown(const Rect& r, float d) { return {r.xMin - d, r.yMin - d, r.xMax + d, r.yMax + d}; }

TEST(LoadingScreen, TheTowerMessageAndTheSpinnerCrossNeitherTheStageNorTheBar) {
  test::TestGame g{false, true};
  g.random->thenSeeded(3);
  Game& game = *g.game;
  GameController& gc = game.gameController();
  gc.Start();
  for (int i = 0; i < 30; ++i) game.step(kDt);
  gc.openSelectScreen();
  gc.selectedChar(0);
  ASSERT_TRUE(gc.loading());

  const Ref<Node> loading = gc.loadingPanel;
  ASSERT_TRUE(loading);
  const Ref<Node> stage = gc.progressText;
  const Ref<Node> bar = loading->findChild("ProgressBar");
  const Ref<Node> title = loading->findChild("Title");
  const Ref<Node> spinner = gc.progressParticles;
  ASSERT_TRUE(stage && bar && title && spinner);
  const Rect dots = grown(spinner->worldRect(), kDotReach);
  for (const Ref<Node>& n : {stage, bar, title})
    EXPECT_FALSE(overlap(dots, n->worldRect())) << "the spinner crosses " << n->name();

  // Every place the message takes while it rises, until the loading ends;
  // it is drawn in front of the loading screen.
  std::vector<Rect> message;
  while (gc.loading()) {
    bool afterLoading = false;
    game.screen().forEachDrawn([&](const DrawItem& item) {
      const Node& n = *item.node;
      if (&n == loading.get()) afterLoading = true;
      if (n.getBehaviour<CombatText>() && n.text() && n.text()->text().starts_with("Tower mode") && item.alpha > 0) {
        EXPECT_TRUE(afterLoading) << "the message lies behind the loading screen";
        message.push_back(n.worldRect());
      }
    });
    game.step(kDt);
  }
  ASSERT_FALSE(message.empty()) << "the first stage shows the tower mode's message";
  for (const Rect& m : message) {
    EXPECT_FALSE(overlap(m, stage->worldRect())) << "the message crosses the stage at y " << m.center().y;
    EXPECT_FALSE(overlap(m, bar->worldRect())) << "the message crosses the bar at y " << m.center().y;
    EXPECT_FALSE(overlap(m, dots)) << "the message crosses the spinner at y " << m.center().y;
  }
}

}  // namespace
}  // namespace fw
