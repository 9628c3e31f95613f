// The two level numbers of the combat screen, as a player reads them: the
// top level reached in pink beside the level being fought in white, on the
// field whichever tab is open, with what the battle that is running wrote.
#include <gtest/gtest.h>

#include "battle/BattleController.h"
#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "records/World.h"
#include "scene/GameScene.h"
#include "scene/SceneKit.h"
#include "shell/GameController.h"
#include "shell/PlayerSteps.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;

TEST(CombatLevels, TheTopLevelInPinkBesideTheCurrentOneInWhite) {
  test::TestGame t{false, true};
  t.random->thenSeeded(3);
  Game& game = *t.game;
  startNewAccount(game, 1);
  // Long enough for kills, so the two numbers differ from their start.
  game.advance(120, kFrame);
  UIController& ui = game.uiController();
  ASSERT_TRUE(ui.topLevelText && ui.eLevelText);
  const World& world = *game.worldController().world[game.worldController().currentWorld];
  ASSERT_GT(game.battleController().enemyKilledCount, 0);
  EXPECT_EQ(ui.topLevelText->text()->text(), intText(world.currentEnemyLevel));
  EXPECT_EQ(ui.eLevelText->text()->text(), intText(game.battleController().enemyKilledCount));

  const Color top = ui.topLevelText->text()->color;
  EXPECT_GT(top.r, top.g) << "pink";
  EXPECT_GT(top.b, top.g) << "pink";
  EXPECT_EQ(ui.eLevelText->text()->color, Color::white);
  EXPECT_GE(ui.topLevelText->text()->fontSize, 44);
  EXPECT_GE(ui.eLevelText->text()->fontSize, 44);

  // On the field, above the tabs, and showing on every tab.
  const float tabsTop = kit::kTabAt.y + kit::kTabSize.y / 2;
  for (int32_t tab = 0; tab < 6; ++tab) {
    ui.ShowPanel(tab);
    game.step(kFrame);
    for (const Ref<Node>& n : {ui.topLevelText, ui.eLevelText}) {
      EXPECT_TRUE(n->activeInHierarchy()) << "tab " << tab;
      EXPECT_GT(n->worldRect().yMin, tabsTop) << "tab " << tab;
    }
  }
  EXPECT_LE(ui.topLevelText->worldRect().xMax, ui.eLevelText->worldRect().xMin) << "pink, then white";
}

}  // namespace
}  // namespace fw
