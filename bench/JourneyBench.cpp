// A simulated day of the scripted player's full play on a new account, every
// subsystem on, in frames of 1/60 s, on one core. Targets: at least 5,000
// times real time (a day in under 18 s of wall time), and memory flat over
// the days that follow (peak resident set within 10 % of day 1's).
//
// FW_BENCH_DAYS sets how many days the memory counters follow (2 unless set;
// 30 for the month).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Platform.h"
#include "platform/core/Random.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/PlayerSteps.h"
#include "support/ScriptedPlayer.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr double kDay = 86400;
constexpr double kRoundEvery = 60;

double peakResidentMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

int32_t benchDays() {
  const char* v = std::getenv("FW_BENCH_DAYS");
  const int d = v && *v ? std::atoi(v) : 2;
  return d > 0 ? d : 1;
}

// One day of play: a round of the player every minute of game time. The
// test platform's log keeps every line for tests to read, which a month
// would pile up; a desktop run writes them out. Each day starts with it
// empty, so the memory counters see the game's own memory.
void playDay(Game& game, test::ScriptedPlayer& player) {
  game.log().clear();
  const double end = game.scheduler().timeExact() + kDay;
  while (game.scheduler().timeExact() < end) {
    player.playRound();
    game.advance(kRoundEvery, kFrame);
  }
}

void BM_JourneyDay(benchmark::State& state) {
  const int32_t days = benchDays();
  double firstDayWall = 0, firstDayRss = 0, lastDayRss = 0;
  for (auto _ : state) {
    Platform p = test::testPlatform();
    p.random = std::make_unique<SeededRandom>(40);
    auto game = std::make_unique<Game>(std::move(p));
    buildGameScene(*game);
    enterSlot(*game, 0);
    takeFirstSteps(*game);
    test::ScriptedPlayer player(*game);
    const auto t0 = std::chrono::steady_clock::now();
    playDay(*game, player);
    firstDayWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    firstDayRss = peakResidentMiB();
    state.PauseTiming();
    for (int32_t d = 1; d < days; ++d) playDay(*game, player);
    lastDayRss = peakResidentMiB();
    state.ResumeTiming();
  }
  state.counters["day_wall_s"] = firstDayWall;
  state.counters["x_real_time"] = firstDayWall > 0 ? kDay / firstDayWall : 0;
  state.counters["rss_day1_MiB"] = firstDayRss;
  state.counters["rss_last_day_MiB"] = lastDayRss;
  state.counters["days"] = days;
}
BENCHMARK(BM_JourneyDay)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace fw
