// The enemies' pictures at a battle's start, the strikes on both sides and
// the death fades, on the game screen.
#include <gtest/gtest.h>

#include "battle/BattleController.h"
#include "maps/PetController.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;

class CombatEffects : public ::testing::Test {
 protected:
  static float alpha(const Ref<Node>& n) { return n->canvasGroup()->alpha(); }
  // Slots are numbered from 1 in the tests and in the interface's calls, while the array starts at
  // 0.
  void kill(int slot) { battle.enemyIsDead[slot - 1] = true; }
  // Five pictures 0..12, then five facings 0..1.
  void scriptSprites(std::array<int, 5> pictures, std::array<int, 5> facings) {
    // The upper bound is exclusive, so 0 to 13 covers the pictures 0..12. The order counts as
    // well: the five pictures are drawn before the first facing, and a draw that does not match
    // the script fails.
    for (int p : pictures) g.random->expectInt(0, 13, p);
    for (int f : facings) g.random->expectInt(0, 2, f);
  }

  test::TestGame g{false, true};
  Game& game = *g.game;
  UIController& ui = game.uiController();
  BattleController& battle = game.battleController();
  StatsController& stats = game.statsController();
};

TEST_F(CombatEffects, AnOrdinaryBattleGetsFivePicturesFacingsRingsAndVisibility) {
  // One number per slot. A facing of 0 turns the figure by 180 degrees and 1 leaves it at 0, as
  // slots 1 and 2 show below. The fifth picture is also handed to the pet controller.
  scriptSprites({3, 12, 0, 7, 5}, {0, 1, 1, 1, 0});
  stats.enemyStatsTwo->rarityType = RarityType::Rare;
  stats.enemyStatsFive->rarityType = RarityType::Legendary;
  // Slot 4 is dead before the battle's pictures are set. It still uses up its draws, so the script
  // keeps all ten, but its figure stays invisible.
  kill(4);
  ui.EnemySprite(1);
  EXPECT_EQ(ui.enemyImage->image()->sprite, (Sprite{"pic/enemy", 3}));
  EXPECT_EQ(ui.enemyImageTwo->image()->sprite, (Sprite{"pic/enemy", 12}));
  EXPECT_EQ(game.petController().petSlotSprite, 5);
  EXPECT_EQ(ui.enemyImage->rotationY(), 180);
  EXPECT_EQ(ui.enemyImageTwo->rotationY(), 0);
  EXPECT_EQ(ui.enemyRarityTwo->image()->color, Color::fromBytes(255, 165, 0));
  EXPECT_EQ(ui.enemyRarityFive->image()->color, Color::fromBytes(255, 0, 255));
  EXPECT_EQ(ui.enemyRarity->image()->color, Color::white);
  EXPECT_EQ(ui.enemyObjectThree->scale(), (Vec2{0.9f, 0.9f}));
  EXPECT_EQ(alpha(ui.enemyObjectTwo), 1);
  EXPECT_EQ(alpha(ui.enemyRarityRing[1]), 1);
  EXPECT_EQ(alpha(ui.enemyObjectFour), 0);  // not in this fight
  // Confirms that all scripted numbers were taken; one left over would mean that a roll was
  // skipped.
  g.random->expectDone();
}

// The reaper has a fixed picture, so only the five facings are scripted. A picture roll would meet
// no matching entry and fail.
TEST_F(CombatEffects, TheReaperShowsEverywhereAndCountsAsLegendary) {
  battle.reaper = true;
  for (int i = 0; i < 5; ++i) g.random->expectInt(0, 2, 1);
  ui.EnemySprite(1);
  for (const Ref<Node>& im : {ui.enemyImage, ui.enemyImageThree, ui.enemyImageFive})
    EXPECT_EQ(im->image()->sprite, ui.enemySpriteReaper);
  EXPECT_EQ(stats.rarityType, RarityType::Legendary);
}

TEST_F(CombatEffects, APvpFightShowsTheHeroInSlotOneOnly) {
  battle.pvp = true;
  // Remembers the second slot's picture so that the test can show it was left alone. Here too only
  // the facings are rolled.
  const Sprite before = ui.enemyImageTwo->image()->sprite;
  for (int i = 0; i < 5; ++i) g.random->expectInt(0, 2, 1);
  ui.EnemySprite(1);
  EXPECT_EQ(ui.enemyImage->image()->sprite, ui.enemySpriteSelf);
  EXPECT_EQ(ui.enemyImageTwo->image()->sprite, before);
}

// The second strike starts while the figure is still shrunk, so the factors multiply: 0.9 * 0.8 *
// 0.8 = 0.576. At the end the scale must come from the stored enemyScaleThree; a strike that put
// back the scale it found could leave the figure at 0.72.
TEST_F(CombatEffects, AStrikeHitsTheFirstLivingEnemyAndRestoresItsScale) {
  ui.enemyScaleThree = {0.9f, 0.9f, 1};
  ui.enemyObjectThree->setScale(0.9f, 0.9f);
  kill(1);
  // With slots 1 and 2 dead, slot 3 is the first living target, so its effect plays and the one of
  // slot 1 stays silent.
  kill(2);
  game.skillController().SkillCardActiveName = Array<String>::New(12);
  // The strike's colour follows the name of the skill in the slot passed to hit: entry 1 holds a
  // frost skill, so hit(1) plays both particle effects in cyan.
  game.skillController().SkillCardActiveName[1] = String("Frost Hit");
  battle.gameSpeed = 1;
  ui.hit(1);
  ui.hit(1);  // two strikes overlapping on one figure
  const Color cyan = Color::fromBytes(0, 255, 255);
  EXPECT_EQ(ui.slashhit3->particles()->startColor, cyan);
  EXPECT_EQ(ui.slash->particles()->startColor, cyan);
  EXPECT_TRUE(ui.slashhit3->particles()->isPlaying());
  EXPECT_FALSE(ui.slashhit1->particles()->isPlaying());
  EXPECT_FLOAT_EQ(ui.enemyObjectThree->scale().x, 0.9f * 0.8f * 0.8f);
  EXPECT_EQ(ui.enemyObjectThree->child(2)->image()->color, Color::red);
  game.advance(0.3, kFrame);
  EXPECT_EQ(ui.enemyObjectThree->scale(), (Vec2{0.9f, 0.9f}));
  EXPECT_EQ(ui.enemyObjectThree->child(2)->image()->color, Color::white);
  EXPECT_FALSE(ui.slash->particles()->isPlaying());
}

// With no target left, the slash must already be stopped when hit returns, since the checks follow
// without a step. No enemy's hit effect may have started.
TEST_F(CombatEffects, WithEveryEnemyDeadOnlyTheSlashPlaysAndStops) {
  for (int k = 1; k <= 5; ++k) kill(k);
  ui.hit(0);
  EXPECT_FALSE(ui.slash->particles()->isPlaying());
  for (const Ref<Node>& p : {ui.slashhit1, ui.slashhit5}) EXPECT_FALSE(p->particles()->isPlaying());
}

TEST_F(CombatEffects, AHitOnTheHeroFlashesOneOverlayAndShrinksTheVitals) {
  // The first draw picks one of three overlays and is fixed to 2, the one checked below. Later
  // draws come from a seeded source, because their number is of no interest here.
  g.random->expectInt(0, 3, 2).thenSeeded(3);  // the camera shake draws too
  battle.gameSpeed = 2;
  ui.ehit();
  EXPECT_EQ(alpha(ui.ehitImage[2]), 1);
  EXPECT_EQ(ui.heroVitals->scale(), (Vec2{0.9f, 0.9f}));
  game.advance(0.03, kFrame);
  EXPECT_EQ(alpha(ui.ehitImage[2]), 0);
  EXPECT_EQ(ui.heroVitals->scale(), (Vec2{1, 1}));
}

// The fade is started with a duration of 1 / speed and is over after half of it. At speed 4 the
// duration is 0.25 seconds: after 0.1 the figure is still visible, after 0.1375 plus one frame it
// is gone, the half lying at 0.125. Figure and ring must fade together.
TEST_F(CombatEffects, ADeathFadeLastsHalfOfItsTimeInFrameTime) {
  for (float speed : {1.0f, 4.0f}) {
    ui.enemyObjectTwo->canvasGroup()->setAlpha(1);
    ui.enemyRarityRing[1]->canvasGroup()->setAlpha(1);
    kill(2);
    game.scheduler().start(&ui, ui.FadeoutTwo(1 / speed));
    game.advance(0.4 / speed, kFrame);
    EXPECT_GT(alpha(ui.enemyObjectTwo), 0) << speed;
    EXPECT_EQ(alpha(ui.enemyObjectTwo), alpha(ui.enemyRarityRing[1])) << speed;
    game.advance(0.15 / speed + kFrame, kFrame);
    EXPECT_EQ(alpha(ui.enemyObjectTwo), 0) << speed;
    EXPECT_EQ(alpha(ui.enemyRarityRing[1]), 0) << speed;
  }
  // A living enemy does not fade.
  ui.enemyObject->canvasGroup()->setAlpha(1);
  game.scheduler().start(&ui, ui.Fadeout(1));
  game.advance(1, kFrame);
  EXPECT_EQ(alpha(ui.enemyObject), 1);
}

// This game is built without the game screen. Both calls must return before any random draw,
// because a draw made only for the picture would shift the sequence for the rest of the game.
TEST(CombatEffectsWithoutScreen, NothingIsRolledWithoutFigures) {
  test::TestGame g;  // a scripted source with no draws: any draw fails
  g.game->uiController().EnemySprite(1);
  g.game->uiController().ehit();
  g.random->expectDone();
}

}  // namespace
}  // namespace fw
