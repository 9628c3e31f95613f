// The floating-text and loot-icon pools, and the camera shake.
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

constexpr float kFrame = 1.0f / 60;

class FloatingTexts : public ::testing::Test {
 protected:
  void show(const std::string& text) {
    ui.CreateCombatText(text, {10, 20, 0}, {0, 0.02f, 0}, 40, Color::red, FloatingKind::Combat);
  }
  size_t pooled() const { return static_cast<size_t>(ui.combatLayer->childCount()); }

  test::TestGame g;
  Game& game = *g.game;
  UIController& ui = game.uiController();
};

TEST_F(FloatingTexts, ThePoolGrowsBy25WhenEmptyAndNeverShrinks) {
  EXPECT_EQ(ui.combatTextQueue.size(), 25u);
  EXPECT_EQ(ui.lootIconQueue.size(), 25u);
  for (int i = 0; i < 25; ++i) show("t" + std::to_string(i));
  EXPECT_EQ(pooled(), 50u);  // 25 texts and 25 icons
  show("26th");
  EXPECT_EQ(ui.combatTextQueue.size(), 24u);
  game.advance(2, kFrame);
  EXPECT_EQ(ui.combatTextQueue.size(), 50u);
  EXPECT_EQ(pooled(), 75u);
}

TEST_F(FloatingTexts, TheTextIdleLongestIsReusedFirstWithAFreshLife) {
  show("first");
  const Ref<Node> first = ui.combatLayer->child(0);
  EXPECT_TRUE(first->activeSelf());
  // About 0.7 s of real time, then back to the end of the queue.
  game.advance(0.65, kFrame);
  EXPECT_TRUE(first->activeSelf());
  game.advance(0.1, kFrame);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(ui.combatTextQueue.back(), first);
  // The next 24 takes use the objects idle since the start.
  for (int i = 0; i < 24; ++i) show("x");
  EXPECT_FALSE(first->activeSelf());
  ui.CreateCombatText("again", {5, 6, 0}, {0, -0.015f, 0}, 60, Color::green, FloatingKind::Combat);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(first->text()->text(), "again");
  EXPECT_EQ(first->text()->fontSize, 60);
  EXPECT_EQ(first->text()->color, Color::green);
  EXPECT_EQ(first->position(), (Vec2{5, 6}));
  game.step(kFrame);
  // It drifts by direction x speed x frame time in world units.
  EXPECT_FLOAT_EQ(first->position().y, 6 - 0.015f * 30 * kFrame * kCanvasUnitsPerWorldUnit);
  game.advance(0.6, kFrame);
  EXPECT_TRUE(first->activeSelf());
}

// A notice rises where its caller puts it, whatever else shows there: the
// same text again, a different notice or a number, and each keeps its own
// 0.7 s.
TEST_F(FloatingTexts, ANoticeRisesWhereItsCallerPutsItBesideOthers) {
  GameController& gc = game.gameController();
  const std::string repeating = "Max World level reached!";
  const float foot = gc.floatextpos.y;
  gc.floatingMessage(repeating, Color::white);
  game.advance(0.2, kFrame);
  gc.floatingMessage(repeating, Color::white);
  gc.floatingMessage("No active pet", Color::white);
  ui.CreateCombatText("-5", gc.floatextpos, gc.floatextspeed, 40, Color::red, FloatingKind::Combat);
  gc.floatingMessage("Insufficient funds..", Color::white);
  const std::vector<test::ShownText> shown = test::floatingTexts(game);
  ASSERT_EQ(shown.size(), 5u);
  // The first has drifted for 0.2 s; the others are where they rose.
  int atFoot = 0;
  for (const test::ShownText& t : shown)
    if (t.position.y == foot) ++atFoot;
    else EXPECT_TRUE(t.text == repeating && t.position.y > foot) << t.text;
  EXPECT_EQ(atFoot, 4);
  // The first goes at its 0.7 s, the others at theirs.
  game.advance(0.55, kFrame);
  EXPECT_EQ(test::floatingTexts(game).size(), 4u);
  game.advance(0.2, kFrame);
  EXPECT_TRUE(test::floatingTexts(game).empty());
}

TEST_F(FloatingTexts, WithBattleTextOffNothingIsShownAndTextsOutFinish) {
  show("before");
  ui.battletext->toggle()->setIsOn(false, false);
  show("after");
  ui.CreateLootIcon({0, 0, 0}, {0, 1, 0}, 0);  // no draw is scripted
  const auto texts = test::floatingTexts(game);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "before");
  game.advance(1, kFrame);
  EXPECT_TRUE(test::floatingTexts(game).empty());
}

TEST_F(FloatingTexts, ALootIconFliesThenRestsFiveSeconds) {
  // The flight time, then the tint's red, green and blue.
  g.random->expectFloat(0.4f, 1.2f, 0.4f).expectFloat(0, 1, 0.25f).expectFloat(0, 1, 0.5f).expectFloat(0, 1, 1);
  ui.lootsprite = Array<Sprite>::Of({Sprite{"pic/loot", 0}, Sprite{"pic/loot", 1}});
  ui.CreateLootIcon({0, 0, 0}, {0, 1, 0}, 1);
  const Ref<Node> icon = ui.combatLayer->child(25);
  EXPECT_EQ(icon->image()->sprite, (Sprite{"pic/loot", 1}));
  EXPECT_EQ(icon->image()->color, (Color{0.25f, 0.5f, 1, 1}));
  game.advance(0.5, kFrame);
  const float restsAt = icon->position().y;
  EXPECT_GT(restsAt, 0);
  game.advance(4.8, kFrame);
  EXPECT_EQ(icon->position().y, restsAt);
  EXPECT_TRUE(icon->activeSelf());
  game.advance(0.3, kFrame);
  EXPECT_FALSE(icon->activeSelf());
  g.random->expectDone();
}

TEST(CameraShake, TheCameraIsBackWithin50msOfTheSpriteHiding) {
  test::TestGame g;
  g.random->thenSeeded(7);
  Game& game = *g.game;
  Ref<Node> flash = Node::create("Flash");
  game.screen().root().append(flash);
  flash->addCanvasGroup().setAlpha(1);
  Ref<Node> holder = Node::create("Shake");
  game.screen().root().append(holder);
  holder->addBehaviour<ShakeCam>(game).sprite = flash;
  // The first stop comes due three frames after the first shake.
  game.step(kFrame);
  game.step(kFrame);
  EXPECT_NE(game.screen().cameraPosition(), (Vec2{0, 0}));
  Vec2 p = game.screen().cameraPosition();
  EXPECT_LE(std::abs(p.x), 0.02f * kCanvasUnitsPerWorldUnit * 5);
  flash->canvasGroup()->setAlpha(0);
  game.advance(0.06, kFrame);
  EXPECT_EQ(game.screen().cameraPosition(), (Vec2{0, 0}));
  game.advance(0.5, kFrame);
  EXPECT_EQ(game.screen().cameraPosition(), (Vec2{0, 0}));
}

}  // namespace
}  // namespace fw
