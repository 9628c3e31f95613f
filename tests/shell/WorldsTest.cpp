// The worlds on the game screen: the record update after a kill, world
// unlocks, world and boss requests applied at the battle's end, the row
// texts and the background.
#include <string>
#include <vector>

#include "battle/BattleTestKit.h"
#include "hero/TreeController.h"
#include "shell/SlotRows.h"

namespace fw {
namespace {

// Checks how the worlds controller records kills, opens worlds and bosses and describes them in
// its rows. The helpers read a row's texts and button, and kill stands for a won fight by setting
// the battle's counter and running the record update for the current world. A choice of world or
// boss is first only a request, shown in the captions and set flags; ending the battle makes it
// current. Tests of that hand-over therefore look at the state once before startEndBattle and once
// after.
class Worlds : public test::BattleFixture {
 public:
  // The battle fixture is built first, because both references are taken from its game.
  Worlds() : BattleFixture(true), worlds(g.game->worldController()), gc(g.game->gameController()) {
    // Gives the talent points a text node to be written to, since the record update refreshes that
    // label.
    tree.talentPointsText = Node::create("points");
    tree.talentPointsText->addText();
  }
  static std::string info(const Array<Ref<Node>>& rows, int32_t slot) {
    return firstText(*rows[slot]->child(1))->text();
  }
  static std::string caption(const Array<Ref<Node>>& rows, int32_t slot) {
    // In a row, child 1 carries the description and child 3 is the button with its caption.
    return firstText(*rows[slot]->child(3))->text();
  }
  static bool interactable(const Array<Ref<Node>>& rows, int32_t slot) {
    return rows[slot]->child(3)->button()->interactable;
  }
  Color background() const { return worlds.worldBG->image()->color; }
  void kill(int32_t level) {
    battle.enemyKilledCount = level;
    worlds.setMaximums(worlds.currentWorld);
  }

  WorldController& worlds;
  GameController& gc;
  TreeController& tree = g.game->treeController();
};

TEST_F(Worlds, ANormalKillRaisesTheRecordsOfTheGameAndOfTheCurrentWorld) {
  worlds.currentWorld = 3;
  // World 1 gets kills of its own so that a total over the worlds differs from the count of the
  // current world.
  world(1).MaxEnemyKill = 5;
  world(1).currentEnemyKill = 2;
  stats.elementType = ElementType::Wind;
  stats.rarityType = RarityType::Legendary;
  // Already above the kill's 57, so it must stay at 60: the update raises levels and does not
  // lower them.
  gc.currentEnemyLevel = 60;
  kill(57);
  EXPECT_EQ(gc.MaxEnemyLevel, 57);
  EXPECT_EQ(gc.currentEnemyLevel, 60);
  const World& w = world(3);
  EXPECT_EQ(w.MaxEnemyLevel, 57);
  EXPECT_EQ(w.currentEnemyLevel, 57);
  EXPECT_EQ(w.MaxEnemyKill, 1);
  EXPECT_EQ(w.currentEnemyKill, 1);
  EXPECT_EQ(w.enemyKilledCount, 57);
  EXPECT_EQ(w.MaxTowerKill, 0);
  EXPECT_EQ(gc.MaxEnemyWind, 1);
  EXPECT_EQ(gc.MaxEnemyLegend, 1);
  // Only the tallies of the enemy's own element and rarity move; the others stay at 0.
  EXPECT_EQ(gc.MaxEnemyNormal + gc.MaxEnemyCommon, 0);
  // The stat sheet's totals are the worlds' sums.
  EXPECT_EQ(gc.MaxEnemyKill, 6);
  EXPECT_EQ(gc.currentEnemyKill, 3);
  // The row text follows; the tier range is for world 3's drops.
  EXPECT_EQ(info(worlds.worldSlots, 3),
            "Current level: 57 (Tier: 36-40)\nCurrent Max level: 57\nLifetime Max level: 57");
}

TEST_F(Worlds, ATowerKillCountsInTheCurrentWorldsTowerTallies) {
  worlds.currentWorld = 2;
  battle.legendaryTower = true;
  battle.towerKilledCount = 12;
  battle.enemyKilledCount = 30;
  // Differs from the battle's 30, so the check below shows that a tower kill leaves the world's
  // stored enemy count alone.
  world(2).enemyKilledCount = 25;
  worlds.setMaximums(2);
  EXPECT_EQ(gc.MaxTowerLevel, 12);
  EXPECT_EQ(gc.currentTowerLevel, 12);
  const World& w = world(2);
  EXPECT_EQ(w.MaxTowerLevel, 12);
  EXPECT_EQ(w.currentTowerLevel, 12);
  EXPECT_EQ(w.MaxTowerKill, 1);
  EXPECT_EQ(w.currentTowerKill, 1);
  EXPECT_EQ(w.towerKilledCount, 12);
  EXPECT_EQ(w.MaxEnemyKill, 0);
  EXPECT_EQ(w.enemyKilledCount, 25);
  EXPECT_EQ(gc.MaxEnemyKill, 0);
}

TEST_F(Worlds, ABossKillCountsInTheCurrentWorldNotTheBosss) {
  worlds.currentBoss = 2;
  battle.boss = true;
  battle.enemyIsDeadBool = true;
  battle.enemyKilledCount = 9;
  g.random->thenSeeded(4);
  battle.IsAnyoneDead();
  // The fight takes place in world 0, so the enemy kill is booked there, while world 2 gets only
  // the boss kill.
  EXPECT_EQ(world(0).MaxEnemyKill, 1);
  EXPECT_EQ(world(2).MaxEnemyKill, 0);
  EXPECT_EQ(world(2).currentBossKill, 1);
  EXPECT_EQ(world(2).totalBossKill, 1);
  // The boss level is the current kills plus one, 1 + 1 = 2, and the world level shown is ten
  // times that.
  EXPECT_EQ(info(worlds.bossSlots, 2), "Current boss level: 2\nCurrent max world level: 20");
}

TEST_F(Worlds, TalentPointsOneGoalPerKill) {
  UnitStats& h = *stats.heroStats;
  h.talentGoals = 10;
  h.talentGoalsTower = 10;
  h.talentPoints = 4;
  // One below the goal of 10, so the next kill is the one that reaches it.
  gc.MaxEnemyLevel = 9;
  kill(10);
  // Reaching 10 moves the goal to 20 and pays one point: 4 becomes 5.
  EXPECT_EQ(h.talentGoals, 20);
  EXPECT_EQ(h.talentPoints, 5);
  EXPECT_EQ(h.talentPointsLifetime, 1);
  EXPECT_EQ(tree.talentPointsText->text()->text(), "TREE POINTS: 5");
  // A record that jumps catches up one goal at each later kill.
  kill(35);
  EXPECT_EQ(h.talentGoals, 30);
  // The second kill at 35 moves the goal from 30 to 40 and pays the seventh point. The third pays
  // nothing, because 35 is short of 40.
  kill(35);
  kill(35);
  EXPECT_EQ(h.talentGoals, 40);
  EXPECT_EQ(h.talentPoints, 7);
  // The tower's goal is its own.
  battle.legendaryTower = true;
  battle.towerKilledCount = 10;
  worlds.setMaximums(0);
  // Tower level 10 moves only the tower's goal, but the point goes into the shared pool: 7 becomes
  // 8.
  EXPECT_EQ(h.talentGoalsTower, 20);
  EXPECT_EQ(h.talentPoints, 8);
}

TEST_F(Worlds, AWorldOpensPastItsLevel) {
  world(0).MaxEnemyLevel = 100;
  // The level has to be passed, not just reached: 100 is refused and 101 opens the world.
  EXPECT_FALSE(worlds.checkWorld(1));
  world(0).MaxEnemyLevel = 101;
  EXPECT_TRUE(worlds.checkWorld(1));
  // World 3 asks world 2 alone.
  world(0).MaxEnemyLevel = world(1).MaxEnemyLevel = 5000;
  world(2).MaxEnemyLevel = 300;
  EXPECT_FALSE(worlds.checkWorld(3));
  world(2).MaxEnemyLevel = 301;
  EXPECT_TRUE(worlds.checkWorld(3));
  EXPECT_FALSE(worlds.checkWorld(7));
  EXPECT_TRUE(worlds.checkWorld(0));
  // Indexes outside the eight worlds are refused silently, which is why the list below holds
  // messages for worlds 1, 3 and 7 only.
  EXPECT_FALSE(worlds.checkWorld(8));
  EXPECT_FALSE(worlds.checkWorld(-1));
  EXPECT_EQ(popups(), (std::vector<std::string>{"\nBeat level 100 \nNormal World!", "\nBeat level 300 \nIce World!",
                                                "\nBeat level 700 \nHoly World!"}));
  EXPECT_EQ(ui.mainCanvas->child(0)->findChild("Frame")->size(), (Vec2{1000, 400}));
}

TEST_F(Worlds, AChosenWorldBecomesCurrentWhenTheBattleEnds) {
  world(1).MaxEnemyLevel = 201;
  // These stored counts differ from the battle's 7, so it can be seen when world 2's progress is
  // loaded.
  world(2).enemyKilledCount = 33;
  world(2).towerKilledCount = 4;
  battle.enemyKilledCount = 7;
  ui.bossButton();
  // The player scrolls the list until the world's row shows.
  Node& row = *worlds.worldSlots[2];
  // Works out the scroll offset from the row's own position and height, so the tap does not depend
  // on where the list starts.
  row.parent()->scrollList()->setScrollOffset(row.parent()->height() / 2 - row.position().y - row.height() / 2);
  g.game->screen().tap(*row.child(3));
  g.game->step(1.0f / 60);
  EXPECT_EQ(worlds.currentWorldSet, 2);
  EXPECT_EQ(worlds.maxWorld, 2);
  EXPECT_TRUE(worlds.worldChange);
  EXPECT_EQ(caption(worlds.worldSlots, 2), "HERE");
  EXPECT_FALSE(interactable(worlds.worldSlots, 2));
  EXPECT_EQ(caption(worlds.worldSlots, 0), "FIGHT");
  EXPECT_TRUE(interactable(worlds.worldSlots, 0));
  // The running battle stays in world 0.
  EXPECT_EQ(worlds.currentWorld, 0);
  EXPECT_EQ(battle.enemyKilledCount, 7);

  // The end of the battle is where the request takes effect: the current world changes, the battle
  // takes over the stored 33 and 4, and the request flag is cleared.
  battle.startEndBattle();
  EXPECT_EQ(worlds.currentWorld, 2);
  EXPECT_EQ(battle.enemyKilledCount, 33);
  EXPECT_EQ(battle.towerKilledCount, 4);
  EXPECT_FALSE(worlds.worldChange);
  EXPECT_EQ(background(), Color::cyan);

  // The current world chosen again is a request too; the highest chosen
  // stays.
  worlds.setWorld(2);
  EXPECT_TRUE(worlds.worldChange);
  worlds.setWorld(0);
  EXPECT_EQ(worlds.maxWorld, 2);
}

TEST_F(Worlds, AClosedWorldOrBossChangesNothing) {
  worlds.setWorld(1);
  worlds.setBoss(1);
  EXPECT_EQ(worlds.currentWorldSet, 0);
  EXPECT_FALSE(worlds.worldChange);
  EXPECT_FALSE(battle.bossSet);
  EXPECT_EQ(caption(worlds.worldSlots, 1), "FIGHT");
  // With no records set, both requests are refused, and each refusal shows its own message.
  EXPECT_EQ(popups().size(), 2u);
}

TEST_F(Worlds, ABossRequestClearsTheTowerAndTheMirror) {
  ui.towerbutton();
  ASSERT_TRUE(battle.legendaryTowerSet);
  // Tower and mirror are both requested beforehand, so the boss request has something to clear.
  battle.mirrorSet = true;
  worlds.setBoss(0);
  EXPECT_TRUE(battle.bossSet);
  // bossSet is the request and boss the running state; the second follows only when the battle
  // ends.
  EXPECT_FALSE(battle.boss);
  EXPECT_FALSE(battle.legendaryTowerSet || battle.mirrorSet);
  EXPECT_EQ(firstText(*ui.towerButtonText)->color, Color::white);
  EXPECT_EQ(caption(worlds.bossSlots, 0), "HERE");
  EXPECT_EQ(worlds.currentBoss, 0);
  battle.startEndBattle();
  EXPECT_TRUE(battle.boss);
  worlds.resetButton();
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(caption(worlds.bossSlots, i), "FIGHT");
    EXPECT_TRUE(interactable(worlds.bossSlots, i));
  }
}

TEST_F(Worlds, RowTexts) {
  // Three different numbers show where each line comes from: 57 is the kill count, 60 the current
  // maximum and 90 the lifetime one.
  world(4).enemyKilledCount = 57;
  world(4).currentEnemyLevel = 60;
  world(4).MaxEnemyLevel = 90;
  worlds.updateWorldSlot(4);
  EXPECT_EQ(info(worlds.worldSlots, 4),
            "Current level: 57 (Tier: 46-50)\nCurrent Max level: 60\nLifetime Max level: 90");
  // After an ascension every boss starts again at level 1.
  world(5).currentBossKill = 0;
  world(5).totalBossKill = 12;
  worlds.updateBossSlot(5);
  // The 12 lifetime kills do not count here: the level is 0 + 1 = 1 and the world level 10.
  EXPECT_EQ(info(worlds.bossSlots, 5), "Current boss level: 1\nCurrent max world level: 10");
}

TEST_F(Worlds, BackgroundsByWorld) {
  const Color colours[] = {Color::white,
                           Color::red,
                           Color::cyan,
                           Color::fromBytes(255, 235, 4),
                           Color::green,
                           Color::magenta,
                           Color::fromBytes(102, 51, 0),
                           Color::black};
  for (int32_t i = 0; i < 8; ++i) {
    worlds.changeBackground(i);
    EXPECT_EQ(background(), colours[i]) << i;
  }
  worlds.changeBackground(8);
  worlds.changeBackground(-1);
  // The loop ended on world 7, so black is still there if both indexes out of range were ignored.
  EXPECT_EQ(background(), Color::black);
}

}  // namespace
}  // namespace fw
