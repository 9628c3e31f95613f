// The enemy information text and the death log's blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "economy/SupplyController.h"
#include "persistence/SessionKit.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/ShellScreen.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Checks the two texts that describe the current enemy: the panel text that enemyStats rewrites
// and the blocks that deathLogEntry adds to the death log. The fixture gives one game fixed enemy
// figures; the tests then change skills, the tower flag or the open tab and read the text back
// from the game. Expected numbers pass through the game's own convertValue, so these checks cover
// which value is shown and the layout around it, not the number format. The last test leaves the
// fixture aside and plays two sessions on one data folder.
constexpr float kFrame = 1.0f / 60;

Ref<Skill> named(const char* name) {
  Ref<Skill> s = New<Skill>();
  s->name = String(name);
  return s;
}

class EnemyInfo : public ::testing::Test {
 protected:
  EnemyInfo() {
    // Twelve slots serve three attacks in runs of four: slots 0 to 3 name the skills of attack 1,
    // slots 4 to 7 those of attack 2. A null slot writes nothing.
    skills.SkillActiveE = Array<Ref<Skill>>::New(12);
    // The mana cost shown is the product of these two arrays, per attack: 1.5 x 10 = 15, 1 x 0 = 0
    // and 2 x 3 = 6.
    skills.skillERowMPEFF = Array<float>::Of({1.5f, 1, 2});
    skills.skillERowManaCost = Array<int32_t>::Of({10, 0, 3});
    dc.eDamage = Array<double>::Of({1234, 0, 55});
    dc.eAS = Array<float>::Of({1.25f, 0.5f, 2});
    enemy.sbHP = 5000;
    enemy.cHP = -20;
    enemy.sbMP = 40;
    enemy.cMP = 12;
    // The armor bonus is printed as a whole number, so 7.5 must appear as +8%.
    enemy.pPArmor = 7.5;
    stats.rarityType = RarityType::Rare;
    stats.elementType = ElementType::Lightning;
    // Two pairs of level and maximum, all different, so a line that reads the wrong pair shows:
    // 250 of 300 for an ordinary enemy, 31 of 45 while legendaryTower is set.
    battle.enemyKilledCount = 250;
    battle.towerKilledCount = 31;
    gc.MaxEnemyLevel = 300;
    gc.MaxTowerLevel = 45;
  }

  // Must stay the first member: the references below are bound from it in declaration order, and
  // the constructor body runs after all of them are bound.
  test::TestGame g{false, true};
  Game& game = *g.game;
  UIController& ui = game.uiController();
  GameController& gc = game.gameController();
  StatsController& stats = game.statsController();
  SkillController& skills = game.skillController();
  DamageController& dc = game.damageController();
  BattleController& battle = game.battleController();
  UnitStats& enemy = *stats.enemyStats;

  std::string cv(double v) const { return gc.convertValue(v); }
  std::string info() const { return firstText(ui.enemyText)->text(); }
  std::vector<std::string> deaths() const {
    std::vector<std::string> out;
    for (const test::LogLine& l : test::deathLog(game)) out.push_back(l.text);
    return out;
  }
};

TEST_F(EnemyInfo, TheFirstEnemysRowsWithTheirSkills) {
  skills.SkillActiveE[0] = named("Fire Hit");
  skills.SkillActiveE[2] = named("Double Damage");
  skills.SkillActiveE[3] = named("Crit Chance");
  skills.SkillActiveE[5] = named("Thorns");
  ui.ShowPanel(0);
  ui.enemyStats();
  // A name brings its own " + " unless it sits in the first slot of its attack. Slot 5 is the
  // second slot of attack 2, so with slot 4 empty the line reads "Skills:  + Thorns", with nothing
  // before the plus.
  EXPECT_EQ(info(), "Level: 250\nRarity: Rare. Element: Lightning\nEnemy Max HP: " + cv(5000) +
                        "\nEnemy Max MP: " + cv(40) +
                        "\n\nBonus from hero death(s): +8% Armor \n\n"
                        "Attack 1 \nSkills: Fire Hit + Double Damage + Crit Chance\nDamage: " +
                        cv(1234) + "    Mana Cost: " + cv(15) +
                        "    Attack speed: 1.25\n\n"
                        "Attack 2 \nSkills:  + Thorns\nDamage: " +
                        cv(0) + "    Mana Cost: " + cv(0) +
                        "    Attack speed: 0.50\n\n"
                        "Attack 3 \nSkills: \nDamage: " +
                        cv(55) + "    Mana Cost: " + cv(6) + "    Attack speed: 2.00");
  battle.legendaryTower = true;
  ui.enemyStats();
  EXPECT_EQ(info().substr(0, 10), "Level: 31\n");
}

TEST_F(EnemyInfo, UntouchedWhileTheCombatTabIsClosed) {
  ui.ShowPanel(5);
  // A marker text that any rewrite would replace; finding it again proves that enemyStats left the
  // node alone while panel 5 was open.
  setText(ui.enemyText, "before");
  ui.enemyStats();
  EXPECT_EQ(info(), "before");
}

TEST_F(EnemyInfo, ADeathBlockHasTenLinesAndOnePerSkill) {
  ui.ShowPanel(4);    // the log keeps its lines whichever tab is open
  game.step(kFrame);  // the log starts on its first frame
  game.supplyController().resources->hpPool = 75;
  game.supplyController().resources->mpPool = 0;
  UnitStats& hero = *stats.heroStats;
  hero.mHP = 300;
  hero.cHP = 0;
  hero.mMP = 90;
  hero.cMP = 4;
  ui.deathLogEntry("Killed by enemy");
  // The reason is logged exactly as passed, without a line end, while the other nine lines carry
  // their own. A negative HP such as -20 is shown as it is, not raised to 0.
  const std::vector<std::string> block = {std::string(129, '-') + "\n",
                                          "Killed by enemy",
                                          "Level: 250 (Max level: 300)\n",
                                          "Rarity: Rare. Element: Lightning\n",
                                          "Enemy HP: " + cv(5000) + " -> " + cv(-20) + "\n",
                                          "Enemy MP: " + cv(40) + " -> " + cv(12) + "\n",
                                          "Hero HP: " + cv(300) + " -> " + cv(0) + "\n",
                                          "Hero MP: " + cv(90) + " -> " + cv(4) + "\n",
                                          "Hero HP Supply at end of battle: " + cv(75) + "s\n",
                                          "Hero MP Supply at end of battle: " + cv(0) + "s\n"};
  EXPECT_EQ(deaths(), block);
  // The string keeps the last line written, not the whole block.
  EXPECT_EQ(ui.deathStrings, block.back());

  skills.SkillActiveE[1] = named("Shield Bash");
  skills.SkillActiveE[11] = named("Less Armor");
  battle.legendaryTower = true;
  ui.deathLogEntry("Killed by enemy");
  const std::vector<std::string> lines = deaths();
  // The first block had 10 lines and no skills; the second adds 10 plus one for each of the two
  // filled slots, 22 in all. It starts at index 10, so its level line is at 12 and its skill lines
  // are at 20 and 21.
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[12], "Level: 31 (Max level: 45)\n");
  // The number is the slot's index in the array, counted from 0 and not restarted for each attack.
  EXPECT_EQ(lines[20], "Skill 1: Shield Bash\n");
  EXPECT_EQ(lines[21], "Skill 11: Less Armor\n");
}

TEST_F(EnemyInfo, ATimeOutLogsTheLoweredLevel) {
  g.random->thenSeeded(3);
  // The routine gets a limit of 0.2 and the game then runs for 0.5 seconds, long enough for the
  // time to run out and the block to be written.
  game.scheduler().start(&battle, battle.timeLeft(0.2f), 0, "timeLeft");
  game.advance(0.5, kFrame);
  ASSERT_TRUE(battle.timeRanOut);
  const std::vector<std::string> lines = deaths();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "Timer ran out");
  // The kill count was 250, so the block is written after the time-out has lowered it to 240.
  EXPECT_EQ(lines[2], "Level: 240 (Max level: 300)\n");
}

// The Fight tab is open from the start: the text shows from the first
// battle on, before any tab switch, for a new account and after a load.
TEST(EnemyInfoOnScreen, ShowsInTheFirstBattleOfANewAccountAndAfterALoad) {
  const auto shown = [](Game& game) {
    game.advance(1, kFrame);
    return firstText(game.uiController().enemyText)->text();
  };
  test::DataFolder folder;
  {
    // The inner scope ends the first session before the second one opens the same folder.
    test::Session first(folder);
    first.play(0);
    EXPECT_EQ(first.game->uiController().currentPanel, 0);
    // rfind with position 0 matches at the very start or not at all, which makes it a test for a
    // prefix. A new account has no kills, hence level 0.
    EXPECT_EQ(shown(*first.game).rfind("Level: 0\n", 0), 0u);
    first.quit();
  }
  test::Session second(folder);
  second.play(0);
  ASSERT_TRUE(second.logged("Loaded game"));
  EXPECT_EQ(shown(*second.game).rfind("Level: ", 0), 0u);
}

}  // namespace
}  // namespace fw
