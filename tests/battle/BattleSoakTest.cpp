// Ten thousand headless battles from new heroes with random seeds: no figure
// of any record becomes NaN or infinite, and no routine of an ended battle
// is left.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "battle/BattleTestKit.h"
#include "economy/SupplyController.h"
#include "platform/savefile/RecordDump.h"
#include "shell/PlayerSteps.h"

namespace fw {
namespace {

// Searches the dumped text, so it needs no list of a record's fields. The leading space keeps
// "nan" inside a word such as "finance" from matching.
bool hasNonFinite(std::string text) {
  // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text.find(" nan") != std::string::npos || text.find(" inf") != std::string::npos ||
         text.find(" -inf") != std::string::npos;
}

TEST(BattleSoak, TenThousandBattlesStayFinite) {
  constexpr int kGames = 4;
  constexpr int64_t kBattlesEach = 2500;
  const float speeds[kGames] = {1, 3, 10, 25};
  for (int i = 0; i < kGames; ++i) {
    test::TestGame g;
    test::RoutineLog routines;
    g.game->scheduler().setRecorder(&routines);
    // Fixed seeds (1000, 8919, 16838, 24757) let the game index in a failure message identify the
    // run.
    g.random->thenSeeded(1000 + static_cast<uint64_t>(i) * 7919);
    startNewAccount(*g.game, speeds[i]);
    BattleTally tally;
    int64_t frames = 0;
    // The frame cap stops a stalled game from looping forever. It allows 4000 frames per battle on
    // average, about 67 seconds of stepped time.
    while (tally.fought < kBattlesEach && frames < 10'000'000) {
      g.game->step(1.0f / 60);
      tally.observe(*g.game);
      ++frames;
    }
    // Hitting the cap fails here and ends the whole test, while the EXPECT checks below carry on
    // and report every bad record.
    ASSERT_GE(tally.fought, kBattlesEach) << "game " << i;
    StatsController& stats = g.game->statsController();
    DamageController& dc = g.game->damageController();
    for (const Ref<UnitStats>& r :
         {stats.heroStats, stats.enemyStats, stats.enemyStatsTwo, stats.enemyStatsThree, stats.enemyStatsFour,
          stats.enemyStatsFive, dc.heroTotalDMG, dc.enemyTotalDMG, dc.enemyTotalDMGTwo, dc.enemyTotalDMGThree,
          dc.enemyTotalDMGFour, dc.enemyTotalDMGFive})
      EXPECT_FALSE(hasNonFinite(dump(*r))) << "game " << i << "\n" << dump(*r);
    EXPECT_FALSE(hasNonFinite(dump(*g.game->supplyController().resources))) << "game " << i;
    EXPECT_FALSE(hasNonFinite(dump(*g.game->ascendController().rebirth))) << "game " << i;
    GameController& gc = g.game->gameController();
    // An initializer list needs one element type, so the fields are brought to double.
    for (double v : {double{gc.avgBattleTime}, double{gc.avgDeathLvl}, double{gc.totalBattleTime},
                     double{gc.MaxPlayedTime}, gc.currentPlayerDeath})
      EXPECT_TRUE(std::isfinite(v)) << "game " << i;
    // Only the running battle's group may still hold routines.
    const GroupId current = g.game->battleController().battleGroup();
    for (const auto& [group, live] : routines.live) {
      // Groups whose count has dropped to zero may remain in the log, so the count is checked, not
      // the presence.
      if (group != 0 && group != current) {
        EXPECT_EQ(live, 0) << "game " << i << ", group " << group;
      }
    }
    // The log is destroyed before g, so it is detached while both still exist.
    g.game->scheduler().setRecorder(nullptr);
  }
}

}  // namespace
}  // namespace fw
