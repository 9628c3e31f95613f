// The PVP opponent's statistics, built from its record at the start of
// every PVP battle.
#include <string>
#include <vector>

#include "duels/DuelRecord.h"
#include "platform/core/Log.h"
#include "stats/StatsController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Covers how ScaledEnemyStatsPVP turns an opponent's record into battle statistics. A test puts a
// record into pvpStatsDatabase, runs the build and reads the result through enemyStats, which the
// build replaces with a new object. The record and the log are shared state: the build keeps a
// reference to the former and writes to the latter.
class OpponentStats : public ::testing::Test {
 protected:
  OpponentStats() : stats(g.game->statsController()) {}
  std::vector<std::string> errorLines() const {
    std::vector<std::string> out;
    for (const LogLine& line : g.log->lines())
      if (line.level == LogLevel::Error) out.push_back(line.text);
    return out;
  }
  // Declared before stats, because the constructor binds that reference to a controller taken from
  // this game.
  test::TestGame g;
  StatsController& stats;
};

TEST_F(OpponentStats, AFreshRecordOfTheOpponentsFiguresInEnemySlotOne) {
  stats.pvpStatsDatabase = test::opponentRecord("OttilieMarsh.json");
  // Edits through d reach the build, because it refers to the very record the controller holds.
  PvpStats& d = *stats.pvpStatsDatabase;
  d.mHP = 5000;
  d.mMP = 800;
  // The record's own scaled factors are not read.
  d.scaledMPEFF = Array<float>::Of({9, 9, 9});
  d.scaledCastEFF = Array<float>::Of({9, 9, 9});
  stats.ScaledEnemyStatsPVP();

  EXPECT_EQ(stats.pvpStatsPVP, stats.pvpStatsDatabase);
  EXPECT_EQ(stats.enemyStats, stats.enemyStatsPVP);
  const UnitStats& e = *stats.enemyStats;
  for (const double v : {e.mHP, e.sbHP, e.cHP}) EXPECT_DOUBLE_EQ(v, 5000);
  for (const double v : {e.mMP, e.sbMP, e.cMP}) EXPECT_DOUBLE_EQ(v, 800);
  EXPECT_FLOAT_EQ(e.scaledMPEFF[1], 1.2f);
  EXPECT_FLOAT_EQ(e.scaledCastEFF[2], 0.8f);
  EXPECT_DOUBLE_EQ(e.scaledPDMG[2], 500);
  EXPECT_DOUBLE_EQ(e.scaledLDMG[2], 120);
  EXPECT_DOUBLE_EQ(e.sPArmor, 60);
  EXPECT_DOUBLE_EQ(e.sHArmor, 20);
  EXPECT_DOUBLE_EQ(e.scaledBase, 40);
  EXPECT_FLOAT_EQ(e.bAS, 1.5f);
  // Nothing else is set, and the rows are the opponent's own arrays.
  EXPECT_EQ(e.LVL, 0);
  EXPECT_FLOAT_EQ(e.cAS, 0);
  EXPECT_NE(e.scaledPDMG.store(), d.scaledPDMG.store());

  std::vector<std::string> scale;
  // The build logs ten lines at error level, in this order, and the comparison allows no other
  // error.
  for (int i = 1; i <= 10; ++i) scale.push_back("scale " + std::to_string(i));
  EXPECT_EQ(errorLines(), scale);
}

TEST_F(OpponentStats, EveryBattleStartsTheOpponentAfresh) {
  stats.pvpStatsDatabase = test::opponentRecord("OttilieMarsh.json");
  stats.ScaledEnemyStatsPVP();
  // Holding the old object keeps its address taken, so the inequality below can only mean that a
  // new one was built.
  const Ref<UnitStats> first = stats.enemyStats;
  first->cHP = 1;
  first->cMP = 0;
  stats.ScaledEnemyStatsPVP();
  EXPECT_NE(stats.enemyStats, first);
  EXPECT_DOUBLE_EQ(stats.enemyStats->cHP, 1000000);
  EXPECT_DOUBLE_EQ(stats.enemyStats->cMP, 4000);
}

TEST_F(OpponentStats, MissingAndShortArraysAndNoRecordGiveZeros) {
  stats.pvpStatsDatabase = test::opponentRecord("DamagedRecord.json");
  stats.ScaledEnemyStatsPVP();
  const UnitStats& e = *stats.enemyStats;
  EXPECT_DOUBLE_EQ(e.scaledPDMG[0], 40);
  // Entries the record does not have become 0, and the arrays still come out three rows long.
  EXPECT_DOUBLE_EQ(e.scaledPDMG[1], 0);
  EXPECT_DOUBLE_EQ(e.scaledHDMG[0], 0);
  EXPECT_FLOAT_EQ(e.scaledCastEFF[0], 0);
  EXPECT_EQ(e.scaledMPEFF.lengthOrZero(), 3);

  stats.pvpStatsDatabase = nullptr;
  stats.ScaledEnemyStatsPVP();
  EXPECT_FALSE(stats.pvpStatsPVP);
  // Read through stats again, because e refers to the object of the previous build.
  EXPECT_DOUBLE_EQ(stats.enemyStats->mHP, 0);
  EXPECT_EQ(stats.enemyStats->scaledHDMG.lengthOrZero(), 3);
}

}  // namespace
}  // namespace fw
