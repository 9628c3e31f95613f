// Whole duels on the virtual clock: the mirror button's duel against a copy
// of the hero, PVP duels against authored opponent records that end in a
// win or a loss on the player's duel counters, and a damaged record.
#include <cmath>
#include <string>

#include "battle/BattleTestKit.h"
#include "duels/DuelRecord.h"
#include "skills/SkillCard.h"
#include "skills/SkillController.h"

namespace fw {
namespace {

using test::BattleFixture;

class WholeDuel : public BattleFixture {
 public:
  WholeDuel() {
    g.random->thenSeeded(11);
    // A hero that outlives the opponent's first hits.
    armedHero(60);
  }
  void fight(double seconds) { fightToTheEnd(seconds); }
  bool loggedStart(const std::string& start, const std::string& end) const {
    for (const std::string& line : logLines())
      if (line.starts_with(start) && line.ends_with(end)) return true;
    return false;
  }
  PvpStats& counters() { return *stats.pvpStatsSave; }
};

TEST_F(WholeDuel, TheMirrorButtonsDuelRunsToItsEnd) {
  ui.mirrorbutton();
  battle.mirror = battle.mirrorSet;
  fight(120);
  EXPECT_TRUE(loggedStart("Mirror dealt ", " damage!"));
  EXPECT_TRUE(logged("Battle has ended!"));
  EXPECT_TRUE(logged("You have defeated yourself!") || logged("You have died to yourself!"));
}

TEST_F(WholeDuel, APvpDuelLostToAStrongerRecord) {
  stats.pvpStatsDatabase = test::opponentRecord("OttilieMarsh.json");
  // The player's own record starts the opponent's pet routines.
  stats.pvpStats->petOneActive = true;
  battle.pvp = battle.pvpSet = true;
  fight(120);
  EXPECT_TRUE(loggedStart("PVP dealt ", " damage!"));
  EXPECT_TRUE(loggedStart("PVP Pet 1 dealt ", " damage!"));
  EXPECT_TRUE(logged("You have been defeated in PVP!"));
  EXPECT_EQ(counters().pvpLoss, 1);
  EXPECT_EQ(counters().pvpWin, 0);
  EXPECT_EQ(counters().pvpBattleCount, 1);
  EXPECT_EQ(counters().pvpScore, 0);
  EXPECT_FALSE(battle.pvpSet);
}

TEST_F(WholeDuel, APvpDuelWonAgainstAWeakerRecord) {
  stats.pvpStatsDatabase = test::opponentRecord("OttilieMarsh.json");
  stats.pvpStatsDatabase->mHP = 30;
  for (Array<double>* rows : {&stats.pvpStatsDatabase->scaledPDMG, &stats.pvpStatsDatabase->scaledFDMG})
    *rows = Array<double>::Of({1, 1, 1});
  battle.pvp = battle.pvpSet = true;
  fight(120);
  EXPECT_TRUE(logged("You are victorious in PVP!"));
  EXPECT_EQ(counters().pvpWin, 1);
  EXPECT_EQ(counters().pvpLoss, 0);
  EXPECT_EQ(counters().pvpBattleCount, 1);
  EXPECT_EQ(counters().pvpScore, 20);
}

TEST_F(WholeDuel, ADamagedRecordIsFoughtToTheEnd) {
  stats.pvpStatsDatabase = test::opponentRecord("DamagedRecord.json");
  // Pet 1 is marked active without its item, pet 2's rows are short.
  stats.pvpStats->petOneActive = true;
  stats.pvpStats->petTwoActive = true;
  battle.pvp = battle.pvpSet = true;
  fight(120);
  EXPECT_TRUE(logged("Battle has ended!"));
  EXPECT_FALSE(loggedStart("PVP Pet", ""));
  EXPECT_TRUE(std::isfinite(hero.cHP));
}

}  // namespace
}  // namespace fw
