// The main screen in mid-battle with 60 floating texts out: building its
// draw list (the window's work each frame; the target is under 1 ms on one
// core), and one headless frame, which builds no draw list at all: the
// drawer belongs to the window, and the headless runner never makes one.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Platform.h"
#include "platform/core/Random.h"
#include "platform/screen/Screen.h"
#include "scene/GameScene.h"
#include "shell/FloatingObjects.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PlayerSteps.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

#ifdef FW_WITH_WINDOW
#include "frontend/DrawList.h"
#include "frontend/Viewport.h"
#include "support/TestPlatform.h"
#endif

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kTexts = 60;

std::unique_ptr<Game> midBattle() {
  Platform p = test::testPlatform();
  p.random = std::make_unique<SeededRandom>(11);
  auto game = std::make_unique<Game>(std::move(p));
  buildGameScene(*game);
  startNewAccount(*game, 1);
  StatsController& stats = game->statsController();
  for (const Ref<UnitStats>& e : {stats.enemyStats, stats.enemyStatsTwo, stats.enemyStatsThree}) {
    e->cHP = 5e5;
    e->sbHP = 1e6;
    e->cMP = 300;
    e->sbMP = 1000;
  }
  UIController& ui = game->uiController();
  ui.EnemySprite(1);
  ui.castingBar(2);
  ui.EcastingBar(3);
  game->step(kFrame);
  return game;
}

// Keeps 60 texts on screen: each lives 0.7 s, so a fresh one replaces the
// oldest in turn.
void keepTexts(Game& game, int& next) {
  UIController& ui = game.uiController();
  int out = 0;
  for (const Ref<Node>& n : ui.combatLayer->children())
    if (n->activeSelf() && n->getBehaviour<CombatText>()) ++out;
  for (; out < kTexts; ++out) {
    const float x = static_cast<float>((next * 97) % 1000 - 500);
    ui.CreateCombatText(game.gameController().convertValue(12345.0 * next), {x, -500, 0}, {0, 0.02f, 0}, 40, Color::red,
                        FloatingKind::Combat);
    ++next;
  }
}

#ifdef FW_WITH_WINDOW
void BM_MainScreenDrawList(benchmark::State& state) {
  std::unique_ptr<Game> game = midBattle();
  int next = 0;
  keepTexts(*game, next);
  SceneDrawer drawer;
  const Viewport viewport = Viewport::letterbox(540, 960);
  double time = 0;
  size_t commands = 0;
  for (auto _ : state) {
    std::vector<DrawCommand> list = drawer.build(game->screen(), viewport, time);
    commands = list.size();
    benchmark::DoNotOptimize(list.data());
    time += kFrame;
  }
  state.counters["commands"] = static_cast<double>(commands);
  state.counters["texts"] = kTexts;
}
BENCHMARK(BM_MainScreenDrawList)->Unit(benchmark::kMicrosecond);
#endif

void BM_MainScreenHeadlessFrame(benchmark::State& state) {
  std::unique_ptr<Game> game = midBattle();
  int next = 0;
  for (auto _ : state) {
    keepTexts(*game, next);
    game->step(kFrame);
  }
}
BENCHMARK(BM_MainScreenHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
