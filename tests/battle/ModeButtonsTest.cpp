// The battle mode buttons on the game screen: refusals, requests that the
// battle's end applies, leaving a mode during its own battle, the surrender
// with its penalties, the dungeon level buttons, the slot row texts and the
// gating of the controls by progress.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "battle/BattleTestKit.h"
#include "economy/SupplyController.h"
#include "maps/PetController.h"
#include "platform/services/Services.h"
#include "shell/SlotRows.h"

namespace fw {
namespace {

// Presses the mode buttons of a built game screen and reads back the request flags, slot rows,
// floating texts, message boxes, analytics events and started routines. A press changes a request
// flag such as raidSet at once; the running flag such as raid follows only when startEndBattle
// applies the request. Many tests set running flags and levels by hand, so no battle has to be
// fought to reach a state. Table tests build a new Modes for each case, because texts, flags and
// routine counts pile up within one game. The last tests call progressionUnlocks and
// displayUnlockedControls directly to check what progress reveals.
class Modes : public test::BattleFixture {
 public:
  Modes() : BattleFixture(true) {}

  // Rows are read by child position: child 3 is the button and child 1 the info text. Reordering a
  // row's children breaks these helpers and the tests that reach for child(3) themselves.
  static std::string caption(const Array<Ref<Node>>& rows, int32_t slot) {
    return firstText(*rows[slot]->child(3))->text();
  }
  static std::string info(const Array<Ref<Node>>& rows, int32_t slot) {
    return firstText(*rows[slot]->child(1))->text();
  }
  // Asks for the button's own active flag, so a row can be checked without opening the panel that
  // holds it.
  static bool buttonShown(const Array<Ref<Node>>& rows, int32_t slot) { return rows[slot]->child(3)->activeSelf(); }
  static Color colour(const Ref<Node>& label) { return label->text()->color; }
  // Goes through the screen instead of calling the handler, so the menu or panel holding the node
  // is opened first. The step then moves the game on by one frame.
  void tap(const Ref<Node>& node) {
    g.game->screen().tap(*node);
    g.game->step(1.0f / 60);
  }
  // Returns the list by value: a snapshot of the events so far, which later calls to the game do
  // not extend.
  std::vector<AnalyticsEvent> analytics() const { return g.game->services().recordedAnalytics->events(); }
};

// ---------------------------------------------------------------------------
// Refusals

TEST(ModeRefusals, EachButtonRefusesWhileAnotherSlotModeIsRequested) {
  // The refusal names the mode already requested, not the button pressed, so the expected text
  // follows the pending flag of each case.
  const std::string raidText = "Raid mode is engaged! Exit it first!";
  const std::string dungeonText = "Dungeon mode is engaged! Exit it first!";
  const std::string titanText = "Titan mode is engaged! Exit it first!";
  struct Case {
    const char* button;
    std::function<void(Modes&)> press;
    // A member pointer, so that one loop can set a different request flag in each case's own
    // controller.
    bool BattleController::*pending;
    std::string expected;
  };
  const auto tower = [](Modes& t) { t.ui.towerbutton(); };
  const auto mirror = [](Modes& t) { t.ui.mirrorbutton(); };
  const auto raid = [](Modes& t) { t.ui.raidButton(1); };
  const auto titan = [](Modes& t) { t.ui.titanButton(1); };
  const auto dungeon = [](Modes& t) { t.ui.dungeonButton(1); };
  const auto boss = [](Modes& t) { t.g.game->worldController().setBoss(0); };
  // Raid, titan and dungeon have no case against their own flag: pressing a slot mode that is
  // already requested leaves it, which LeavingASlotMode covers.
  const Case cases[] = {
      {"tower", tower, &BattleController::raidSet, raidText},
      {"tower", tower, &BattleController::dungeonSet, dungeonText},
      {"tower", tower, &BattleController::titanSet, titanText},
      {"mirror", mirror, &BattleController::raidSet, raidText},
      {"mirror", mirror, &BattleController::dungeonSet, dungeonText},
      {"mirror", mirror, &BattleController::titanSet, titanText},
      {"raid", raid, &BattleController::dungeonSet, dungeonText},
      {"raid", raid, &BattleController::titanSet, titanText},
      {"titan", titan, &BattleController::dungeonSet, dungeonText},
      {"titan", titan, &BattleController::raidSet, raidText},
      {"dungeon", dungeon, &BattleController::raidSet, raidText},
      {"dungeon", dungeon, &BattleController::titanSet, titanText},
      {"boss", boss, &BattleController::raidSet, raidText},
      {"boss", boss, &BattleController::dungeonSet, dungeonText},
      {"boss", boss, &BattleController::titanSet, titanText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " / " + c.expected);
    Modes t;
    // Setting the flag directly shows no text, so the refusal must be the only entry in the list
    // compared below.
    t.battle.*c.pending = true;
    c.press(t);
    EXPECT_EQ(t.shownTexts(), std::vector<std::string>{c.expected});
    EXPECT_EQ(test::floatingTexts(*t.g.game)[0].color, Color::white);
    // Nothing else was asked for.
    EXPECT_FALSE(t.battle.legendaryTowerSet || t.battle.mirrorSet || t.battle.bossSet);
    // The bools add up as 0 or 1. A sum of 2 would mean the refused press set its own flag beside
    // the pending one, and 0 that it dropped the pending request.
    int requested = t.battle.raidSet + t.battle.dungeonSet + t.battle.titanSet;
    EXPECT_EQ(requested, 1);
  }
}

// Each button has its own order of checks and stops at the first hit, so four presses give four
// texts. The slot buttons refuse even though their own flag is set too, which shows that the check
// for other modes comes before the branch that leaves the mode.
TEST_F(Modes, TheFirstPendingModeInTheButtonsOrderIsNamed) {
  battle.raidSet = battle.dungeonSet = battle.titanSet = true;
  ui.towerbutton();     // raid, dungeon, titan
  ui.titanButton(0);    // dungeon, raid
  ui.raidButton(0);     // dungeon, titan
  ui.dungeonButton(0);  // raid, titan
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{
                              "Raid mode is engaged! Exit it first!", "Dungeon mode is engaged! Exit it first!",
                              "Dungeon mode is engaged! Exit it first!", "Raid mode is engaged! Exit it first!"}));
}

// ---------------------------------------------------------------------------
// Tower and mirror

TEST_F(Modes, TowerAndMirrorToggleAndClearEachOther) {
  WorldController& worlds = g.game->worldController();
  // Starts from a boss request so that the tower press has something to clear, in the flag and in
  // the boss row's caption.
  worlds.setBoss(0);
  ASSERT_TRUE(battle.bossSet);
  // Opens the part of the combat tab that holds the Tower and Mirror buttons, which are tapped on
  // screen here.
  ui.combatMoreButton();
  tap(g.game->screen().root().find("GameScreen/Tabs/CombatTab/More/Tower"));
  EXPECT_TRUE(battle.legendaryTowerSet);
  EXPECT_FALSE(battle.bossSet);
  EXPECT_EQ(caption(worlds.bossSlots, 0), "FIGHT");
  EXPECT_EQ(colour(ui.towerButtonText), Color::green);

  const Ref<Node> mirror = g.game->screen().root().find("GameScreen/Tabs/CombatTab/More/Mirror");
  tap(mirror);
  EXPECT_TRUE(battle.mirrorSet);
  EXPECT_FALSE(battle.legendaryTowerSet);
  EXPECT_EQ(colour(ui.mirrorButtonText), Color::green);
  EXPECT_EQ(colour(ui.towerButtonText), Color::white);

  // The second tap on the same button withdraws the request and leaves no mode requested; the
  // tower does not come back.
  tap(mirror);
  EXPECT_FALSE(battle.mirrorSet);
  EXPECT_EQ(colour(ui.mirrorButtonText), Color::white);
  // Three texts for three taps: switching from tower to mirror clears the tower request without a
  // \"terminated\" text, and the boss request made no text either.
  EXPECT_EQ(shownTexts(),
            (std::vector<std::string>{"Tower mode engaged!", "Mirror mode engaged!", "Mirror mode terminated!"}));
}

TEST_F(Modes, TheTowerRequestComesBackFromTheOnePressAtLoad) {
  // A load stores the request inverted; the loading presses the button once.
  for (bool saved : {false, true}) {
    Modes t;
    // With saved true the flag starts false, and the press turns it true and the label green. With
    // saved false it starts true and the press withdraws it. A second press would undo the saved
    // choice.
    t.battle.legendaryTowerSet = !saved;
    t.ui.towerbutton();
    EXPECT_EQ(t.battle.legendaryTowerSet, saved);
    EXPECT_EQ(t.shownTexts(), std::vector<std::string>{saved ? "Tower mode engaged!" : "Tower mode terminated!"});
    EXPECT_EQ(colour(t.ui.towerButtonText), saved ? Color::green : Color::white);
    // The battle running at the start is a normal one either way.
    EXPECT_FALSE(t.battle.legendaryTower);
  }
}

// ---------------------------------------------------------------------------
// Requests applied at the battle's end

TEST_F(Modes, ARequestWaitsForTheEndOfTheRunningBattle) {
  WorldController& worlds = g.game->worldController();
  // The press fixes the slot as well as the request: raidSlot is 2 at once, while the running
  // battle stays Normal.
  ui.raidButton(2);
  EXPECT_TRUE(battle.raidSet);
  EXPECT_FALSE(battle.raid);
  EXPECT_EQ(battle.mode(), BattleMode::Normal);
  // Only the chosen row keeps its button, which now leaves the mode.
  for (int32_t i = 0; i < ui.raidSlots.Length(); ++i) EXPECT_EQ(buttonShown(ui.raidSlots, i), i == 2) << i;
  EXPECT_EQ(caption(ui.raidSlots, 2), "EXIT");
  EXPECT_EQ(battle.raidSlot, 2);

  // No game time passes between this call and the checks, so the request must be applied before
  // the call returns.
  battle.startEndBattle();
  EXPECT_TRUE(battle.raid);
  EXPECT_EQ(battle.mode(), BattleMode::Raid);

  // A boss chosen during the raid battle is refused; the tower request the
  // raid cleared stays cleared.
  worlds.setBoss(0);
  EXPECT_FALSE(battle.bossSet);
  EXPECT_FALSE(battle.legendaryTowerSet);
}

TEST_F(Modes, EngagingASlotModeClearsTheTowerMirrorAndBossRequests) {
  WorldController& worlds = g.game->worldController();
  battle.legendaryTowerSet = battle.mirrorSet = true;
  worlds.setBoss(0);  // clears tower and mirror itself; set them again
  battle.legendaryTowerSet = battle.mirrorSet = true;
  // Flags set by hand leave the label alone. Without this line it would be white already, and the
  // check for white below would prove nothing.
  setLabelColour(ui.towerButtonText, Color::green);
  ui.dungeonButton(0);
  EXPECT_TRUE(battle.dungeonSet);
  EXPECT_FALSE(battle.legendaryTowerSet || battle.mirrorSet || battle.bossSet);
  EXPECT_EQ(colour(ui.towerButtonText), Color::white);
  EXPECT_EQ(caption(worlds.bossSlots, 0), "FIGHT");
  // The caption alone would not show that the boss row can be pressed again, so the button's state
  // is checked too.
  EXPECT_TRUE(worlds.bossSlots[0]->child(3)->button()->interactable);
}

// A second press on the engaged row always withdraws the request and restores the rows. It also
// ends the battle, but only if that battle is running in the mode and is still undecided.
TEST_F(Modes, LeavingASlotMode) {
  struct Case {
    const char* what;
    bool active;
    bool decided;
    bool timeRanOut;
    // Whether the second press is expected to start EndBattle: true only for active without
    // decided.
    bool ends;
  };
  const Case cases[] = {
      {"requested, its battle not begun", false, false, false, false},
      {"during its own battle", true, false, false, true},
      {"after its own time-out", true, true, true, false},
      {"after its battle is decided", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Modes t;
    // The first press only requests the mode. The flags set after it place the second press
    // before, during or after a titan battle.
    t.ui.titanButton(3);
    t.battle.titan = c.active;
    t.battle.battleSequenceEnded = c.decided;
    t.battle.timeRanOut = c.timeRanOut;
    // Drops the text of the first press, so that the exact comparison below sees only the second.
    test::clearFloatingTexts(*t.g.game);
    t.ui.titanButton(3);
    EXPECT_FALSE(t.battle.titanSet);
    EXPECT_EQ(t.shownTexts(), std::vector<std::string>{"Titan mode terminated!"});
    for (int32_t i = 0; i < t.ui.titanSlots.Length(); ++i) EXPECT_TRUE(buttonShown(t.ui.titanSlots, i)) << i;
    EXPECT_EQ(caption(t.ui.titanSlots, 3), "FIGHT");
    // A decided battle already has its end, so starting EndBattle again would end the same battle
    // twice.
    EXPECT_EQ(t.routines.count("EndBattle"), c.ends ? 1 : 0);
    if (c.ends) {
      // Ended without a score; the next battle is a normal one.
      EXPECT_TRUE(t.battle.battleSequenceEnded && t.battle.stopTimer);
      // The request is cleared before the end applies it, so titan is already false here. The
      // level still at 0 shows that no win was counted.
      EXPECT_FALSE(t.battle.titan);
      EXPECT_EQ(t.battle.titanLevel[3], 0);
    }
  }
}

// ---------------------------------------------------------------------------
// Surrender

TEST(Surrender, EachModesPenalty) {
  // arrange puts the fixture into a mode before the surrender and check looks at that mode's
  // penalty afterwards. What the cases share is checked once in the loop.
  struct Case {
    const char* what;
    std::function<void(Modes&)> arrange;
    std::function<void(Modes&)> check;
  };
  const Case cases[] = {
      {"world level 10", [](Modes& t) { t.battle.enemyKilledCount = 10; },
       [](Modes& t) { EXPECT_EQ(t.battle.enemyKilledCount, 8); }},
      {"world level 1", [](Modes& t) { t.battle.enemyKilledCount = 1; },
       [](Modes& t) { EXPECT_EQ(t.battle.enemyKilledCount, 1); }},
      {"world level 101, map level 9",
       [](Modes& t) {
         // The world level loses 25 here, against 2 at level 10 and none at level 1, so the loss
         // is no fixed number. The map level falls in the same surrender, from 9 to 7.
         t.battle.enemyKilledCount = 101;
         t.battle.mapLevel = 9;
       },
       [](Modes& t) {
         EXPECT_EQ(t.battle.enemyKilledCount, 76);
         EXPECT_EQ(t.battle.mapLevel, 7);
       }},
      {"the reaper fight counts as the world",
       [](Modes& t) {
         // With the reaper flag set the world level still pays: 20 falls to 16.
         t.battle.reaper = true;
         t.battle.enemyKilledCount = 20;
       },
       [](Modes& t) { EXPECT_EQ(t.battle.enemyKilledCount, 16); }},
      {"tower level 1",
       [](Modes& t) {
         t.battle.legendaryTower = true;
         t.battle.towerKilledCount = 1;
         // A world level that would visibly drop if the tower surrender touched it. The tower
         // level may fall to 0, while the world level stays at 1 in the case above.
         t.battle.enemyKilledCount = 40;
       },
       [](Modes& t) {
         EXPECT_EQ(t.battle.towerKilledCount, 0);
         EXPECT_EQ(t.battle.enemyKilledCount, 40);
       }},
      {"tower level 7",
       [](Modes& t) {
         t.battle.legendaryTower = true;
         t.battle.towerKilledCount = 7;
       },
       [](Modes& t) { EXPECT_EQ(t.battle.towerKilledCount, 5); }},
      {"raid",
       [](Modes& t) {
         // The press sets the request and the rows; the running flag set after it makes the
         // surrender treat this battle as a raid.
         t.ui.raidButton(1);
         t.battle.raid = true;
       },
       [](Modes& t) {
         EXPECT_FALSE(t.battle.raidSet);
         // The rows keep their buttons as they were.
         EXPECT_FALSE(Modes::buttonShown(t.ui.raidSlots, 0));
         EXPECT_EQ(Modes::caption(t.ui.raidSlots, 1), "EXIT");
       }},
      {"mirror",
       [](Modes& t) {
         t.ui.mirrorbutton();
         t.battle.mirror = true;
       },
       [](Modes& t) { EXPECT_FALSE(t.battle.mirrorSet); }},
      {"dungeon stays",
       [](Modes& t) {
         t.ui.dungeonButton(0);
         t.battle.dungeon = true;
       },
       [](Modes& t) { EXPECT_TRUE(t.battle.dungeonSet); }},
      {"boss",
       [](Modes& t) {
         t.g.game->worldController().setBoss(0);
         t.battle.boss = true;
       },
       [](Modes& t) {
         // The boss row is reset together with its request, where the raid rows above keep their
         // state.
         EXPECT_FALSE(t.battle.bossSet);
         EXPECT_EQ(Modes::caption(t.g.game->worldController().bossSlots, 0), "FIGHT");
       }},
      {"PVP",
       [](Modes& t) {
         t.battle.pvp = t.battle.pvpSet = true;
         // The surrender writes the result into this record, so it has to exist first. The score
         // of 70 is there to be found unchanged.
         t.stats.pvpStatsSave = New<PvpStats>();
         t.stats.pvpStatsSave->pvpScore = 70;
       },
       [](Modes& t) {
         // The surrender counts as one battle and one loss but takes no score.
         const PvpStats& own = *t.stats.pvpStatsSave;
         EXPECT_EQ(own.pvpLoss, 1);
         EXPECT_EQ(own.pvpBattleCount, 1);
         EXPECT_EQ(own.pvpScore, 70);
         EXPECT_FALSE(t.battle.pvpSet);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Modes t;
    // Starting from 2.5 shows that the surrender adds 1 to the value (3.5) and does not simply set
    // it to 1.
    t.stats.enemyStats->pFArmor = 2.5;
    c.arrange(t);
    // Some arrangements press a button and so show a text; clearing them makes the surrender's own
    // text the first in the list.
    test::clearFloatingTexts(*t.g.game);
    t.ui.surrenderButton();
    c.check(t);
    EXPECT_EQ(t.shownTexts()[0], "You have surrendered!");
    EXPECT_TRUE(t.battle.surrenderTrigger && t.battle.battleSequenceEnded && t.battle.stopTimer);
    EXPECT_EQ(t.stats.enemyStats->pPArmor, 1);
    EXPECT_EQ(t.stats.enemyStats->pFArmor, 3.5);
    EXPECT_EQ(t.stats.enemyStats->pHArmor, 1);
    EXPECT_EQ(t.routines.count("EndBattle"), 1);
  }
}

TEST_F(Modes, ASecondSurrenderOrOneAfterTheBattleIsDecidedDoesNothing) {
  battle.enemyKilledCount = 40;
  ui.surrenderButton();
  ui.surrenderButton();
  // One penalty of 9, from 40. A second one would lower the level further and raise pPArmor to 2.
  EXPECT_EQ(battle.enemyKilledCount, 31);
  EXPECT_EQ(stats.enemyStats->pPArmor, 1);
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"You have surrendered!", "Cannot surrender yet"}));

  // A battle won and ended, and the next not yet fought.
  Modes t;
  t.battle.enemyKilledCount = 40;
  // This flag alone is enough for the refusal: no level is lost, no armour is added and no second
  // EndBattle starts.
  t.battle.battleSequenceEnded = true;
  t.ui.surrenderButton();
  EXPECT_EQ(t.battle.enemyKilledCount, 40);
  EXPECT_EQ(t.stats.enemyStats->pPArmor, 0);
  EXPECT_FALSE(t.battle.surrenderTrigger);
  EXPECT_EQ(t.routines.count("EndBattle"), 0);
  EXPECT_EQ(t.shownTexts(), std::vector<std::string>{"Cannot surrender yet"});
}

// ---------------------------------------------------------------------------
// Dungeon levels and the slot rows

TEST_F(Modes, DungeonLevelButtons) {
  // Levels count from 0 and are shown plus one, so a maximum of 2 reads as level 3 in the row.
  battle.dungeonLevelMax[1] = 2;
  battle.dungeonLevel[1] = 1;
  // A started count, to show that changing the level throws the kills away.
  battle.dungeonLevelCount[1] = 37;
  ui.dungeonPanelOpen();
  tap(ui.dungeonSlots[1]->find("Extra/Plus"));
  EXPECT_EQ(battle.dungeonLevel[1], 2);
  EXPECT_EQ(battle.dungeonLevelCount[1], 0);
  // The full 300 kills remain because the tap reset the count; with the old 37 the row would say
  // 263.
  EXPECT_EQ(info(ui.dungeonSlots, 1), "Level 3 (3)\nRemaining kills: 300\nMana Pots per kill: 1");
  battle.plusDungeon(1);
  EXPECT_EQ(battle.dungeonLevel[1], 2);
  // Two presses go from 2 to 0 without a text; the third, at 0, is refused and changes nothing.
  for (int i = 0; i < 2; ++i) battle.minusDungeon(1);
  EXPECT_EQ(battle.dungeonLevel[1], 0);
  battle.minusDungeon(1);
  EXPECT_EQ(battle.dungeonLevel[1], 0);
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Max level reached", "Min level reached"}));
}

TEST_F(Modes, SlotRowTexts) {
  PetController& pets = g.game->petController();
  battle.raidLevel[2] = 2;
  battle.raidPetFactor[2] = 1;
  // 3725.9 seconds show as 01:02:05: the fraction is cut off, not rounded up.
  pets.raidTimes[2] = 3600 + 120 + 5.9f;
  battle.titanLevel[4] = 6;
  battle.dungeonLevel[0] = 1;
  battle.dungeonLevelMax[0] = 4;
  battle.dungeonLevelCount[0] = 12;
  battle.dungeonLevel[3] = 2;
  battle.dungeonLevelCount[3] = 1500;
  ui.updateRaidText();
  // The HP the raid enemy really gets: 100^2 x 1000 x 1 x 2^3.
  EXPECT_EQ(info(ui.raidSlots, 2), "Level: 3\nMax HP: " + g.game->gameController().convertValue(8e7));
  EXPECT_EQ(pets.raidTimesText[2]->text()->text(), "01:02:05");
  EXPECT_EQ(info(ui.titanSlots, 4), "Level: 7\n\n");
  // A level needs 100 kills times its shown number: level 2 needs 200, less the 12 done leaves
  // 188. The 5 in brackets is the maximum of 4 plus one.
  EXPECT_EQ(info(ui.dungeonSlots, 0), "Level 2 (5)\nRemaining kills: 188\nHealth Pots per kill: 25");
  const GameController& gc = g.game->gameController();
  // The same sum with more kills than the level needs: 300 - 1500 gives -1200, which goes through
  // convertValue like the other large numbers.
  EXPECT_EQ(info(ui.dungeonSlots, 3),
            "Level 3 (1)\nRemaining kills: " + gc.convertValue(-1200.0) + "\nOrb per kill: " + gc.convertValue(4501.0));
}

// The row text and the enemy set-up each arrive at the HP, and both must agree. Slot 1 at level
// index 1 with factor 3 gives 100 x 1000 x 3 x 2^2 = 1.2e6.
TEST_F(Modes, TheRaidRowShowsTheHPTheRaidEnemyGets) {
  battle.raidLevel[1] = 1;
  battle.raidPetFactor[1] = 3;
  ui.updateRaidText();
  // The text is taken before the raid flag is set and the enemy is scaled, so it cannot be
  // borrowing the enemy's result.
  const std::string row = info(ui.raidSlots, 1);
  battle.raid = true;
  battle.raidSlot = 1;
  g.random->thenSeeded(1);
  stats.ScaledEnemyStats();
  EXPECT_EQ(stats.enemyStats->sbHP, 1.2e6);
  EXPECT_EQ(row, "Level: 2\nMax HP: " + g.game->gameController().convertValue(1.2e6));
}

// ---------------------------------------------------------------------------
// Gating

TEST_F(Modes, TheStartHidesWhatTheTopLevelHasNotOpened) {
  struct Case {
    int32_t top;
    int32_t ascends;
    bool surrender, lists, titan;
  };
  // The rows sit on both sides of the limits: surrender appears from 10, the raid and dungeon
  // lists from 15. At 14 the titan button shows while the lists do not, because this case has an
  // ascension.
  for (const Case c : {Case{9, 0, false, false, false}, Case{10, 0, true, false, false}, Case{14, 1, true, false, true},
                       Case{15, 1, true, true, true}}) {
    SCOPED_TRACE(c.top);
    Modes t;
    t.g.game->gameController().MaxEnemyLevel = c.top;
    t.g.game->gameController().ascendCount = c.ascends;
    // A row that is hidden although its flag says it was unlocked; displayUnlockedControls must
    // show it from the flag.
    t.ui.hideSupply[40] = Node::create("row");
    t.ui.hideSupply[40]->setActive(false);
    t.ui.hideSupplyBool[40] = true;
    // Dungeon 2 is unlocked and 1 is not, so each row must follow its own flag and not the highest
    // one unlocked. Row 0 shows although the test sets no flag for it.
    t.battle.dungeonLevelUnlocked[2] = true;
    t.ui.displayUnlockedControls();
    EXPECT_EQ(t.ui.surrenderButtonObj->activeSelf(), c.surrender);
    EXPECT_EQ(t.ui.raidButtonObj->activeSelf(), c.lists);
    EXPECT_EQ(t.ui.DungeonButtonObj->activeSelf(), c.lists);
    EXPECT_EQ(t.ui.titanButtonObj->activeSelf(), c.titan);
    EXPECT_TRUE(t.ui.hideSupply[40]->activeSelf());
    EXPECT_TRUE(t.ui.dungeonSlots[0]->activeSelf());
    EXPECT_FALSE(t.ui.dungeonSlots[1]->activeSelf());
    EXPECT_TRUE(t.ui.dungeonSlots[2]->activeSelf());
  }
}

TEST_F(Modes, PlayRevealsTheButtonsOneLevelEarlier) {
  GameController& gc = g.game->gameController();
  // Puts the buttons into their hidden starting state, so that a visible one later was revealed by
  // setMaximums.
  ui.displayUnlockedControls();
  // The levels rise because setMaximums keeps the highest level reached. At 9 and 14 the buttons
  // appear, while the start-up check in the test above still hides them at these levels.
  for (int32_t level : {8, 9, 13, 14}) {
    battle.enemyKilledCount = level;
    g.game->worldController().setMaximums(0);
    EXPECT_EQ(gc.MaxEnemyLevel, level);
    EXPECT_EQ(ui.surrenderButtonObj->activeSelf(), level > 8) << level;
    EXPECT_EQ(ui.raidButtonObj->activeSelf(), level > 13) << level;
    EXPECT_EQ(ui.DungeonButtonObj->activeSelf(), level > 13) << level;
  }
  // No ascension happened here, so the level alone does not reveal the titan button.
  EXPECT_FALSE(ui.titanButtonObj->activeSelf());
}

// One gate and what it changes. Each number in guidance or supply indexes both a node and the flag
// beside it, so one list checks the two together. boxes is how many message boxes the gate opens,
// and step is the number its analytics event carries.
struct GateCase {
  const char* what;
  int32_t level;
  int32_t ascends;
  int32_t step;  // -1: none
  std::vector<int32_t> guidance;
  std::vector<int32_t> supply;
  size_t boxes;
};

TEST(ProgressGates, EachFiresAtItsThresholdAndNotOneBelow) {
  const GateCase cases[] = {
      {"supplies", 1, 0, 2, {5, 22, 23}, {11, 128}, 1},
      {"level 15: pets, raids, dungeons", 15, 0, 4, {6}, {}, 1},
      {"level 50: ascension", 50, 0, 7, {15}, {62, 132}, 1},
      {"level 65 after an ascension: map trades", 65, 1, 8, {17}, {}, 1},
      {"level 75 after an ascension: more maps", 75, 1, 9, {16}, {}, 1},
      {"level 100: astatine", 100, 0, 10, {14}, {65, 131}, 1},
      {"research 200", 200, 1, 11, {}, {68}, 0},
      {"research 300", 300, 1, 12, {}, {71}, 0},
      {"research 400", 400, 1, 13, {}, {74}, 0},
      {"research 500", 500, 1, 14, {}, {77}, 0},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each gate gets two new games, one level below its threshold and exactly at it, so a limit
    // that is off by one in either direction fails.
    for (int32_t level : {c.level - 1, c.level}) {
      Modes t;
      UIController& ui = t.ui;
      // Every lower gate has fired already, and every worker upgrade is
      // bought: only this gate can fire.
      for (int32_t i = 0; i < ui.newAccountMapBool.Length(); ++i) ui.newAccountMapBool[i] = true;
      for (int32_t i : c.guidance) ui.newAccountMapBool[i] = false;
      // The research gates are the cases without guidance entries; their own supply flag is what
      // marks them as fired.
      const bool research = c.guidance.empty();
      // Closes the research gates except the one under test: for research 300 only flag 71 stays
      // false. supply[0] is read only for research cases, since the level 15 case has an empty
      // supply list.
      for (int32_t i : {68, 71, 74, 77}) ui.hideSupplyBool[i] = !research || i != c.supply[0];
      for (int32_t k = 0; k < 5; ++k) t.g.game->supplyController().workerupgrade[k] = true;
      // Plain hidden nodes stand in for the real rows, so a node that is active afterwards was
      // switched on by the gate.
      for (int32_t i = 0; i < ui.newAccountMap.Length(); ++i) ui.newAccountMap[i] = Node::create("guide");
      for (int32_t i = 0; i < ui.hideSupply.Length(); ++i) ui.hideSupply[i] = Node::create("row");
      for (const Ref<Node>& n : ui.newAccountMap) n->setActive(false);
      for (const Ref<Node>& n : ui.hideSupply) n->setActive(false);
      t.g.game->gameController().MaxEnemyLevel = level;
      t.g.game->gameController().ascendCount = c.ascends;
      // This gate also reveals the raid button, which must be hidden first for that to show.
      if (c.level == 15) ui.raidButtonObj->setActive(false);

      t.battle.progressionUnlocks();
      const bool fires = level >= c.level;
      EXPECT_EQ(t.popups().size(), fires ? c.boxes : 0u) << level;
      EXPECT_EQ(t.analytics().size(), fires ? 1u : 0u) << level;
      if (fires) {
        // Compares the whole event: its kind, the empty second field and the step number.
        EXPECT_EQ(t.analytics()[0], (AnalyticsEvent{AnalyticsEventKind::TutorialStep, {}, c.step}));
      }
      for (int32_t i : c.guidance) {
        EXPECT_EQ(ui.newAccountMap[i]->activeSelf(), fires) << level << " guidance " << i;
        // The gate sets its flag as it fires, and that flag keeps the second call below from
        // opening the boxes again.
        EXPECT_EQ(ui.newAccountMapBool[i], fires) << level << " guidance " << i;
      }
      for (int32_t i : c.supply) {
        EXPECT_EQ(ui.hideSupply[i]->activeSelf(), fires) << level << " supply " << i;
        EXPECT_EQ(ui.hideSupplyBool[i], fires) << level << " supply " << i;
      }
      if (c.level == 15) {
        EXPECT_EQ(ui.raidButtonObj->activeSelf(), fires);
      }

      // Fired once: the next battle's check shows nothing again.
      t.battle.progressionUnlocks();
      EXPECT_EQ(t.popups().size(), fires ? c.boxes : 0u);
    }
  }
}

// Level 500 passes the four research thresholds, yet nothing fires until there is an ascension.
// The first call must also leave the research flags unset, or the second would find nothing to do.
TEST_F(Modes, TheGatesNeedTheirAscensionAndTheirResearchFlag) {
  GameController& gc = g.game->gameController();
  for (int32_t i = 0; i < ui.newAccountMapBool.Length(); ++i) ui.newAccountMapBool[i] = true;
  for (int32_t k = 0; k < 5; ++k) g.game->supplyController().workerupgrade[k] = true;
  gc.MaxEnemyLevel = 500;
  battle.progressionUnlocks();
  EXPECT_TRUE(analytics().empty());  // no ascension yet
  gc.ascendCount = 1;
  ui.hideSupplyBool[90] = true;  // research 300 done another way
  battle.progressionUnlocks();
  std::vector<int32_t> steps;
  // index may be empty in other kinds of event; the tutorial steps expected here carry one.
  for (const AnalyticsEvent& e : analytics()) steps.push_back(*e.index);
  // Step 12, research 300, is missing because flag 90 was set; its own flag 71 stays false, as the
  // gate never fired.
  EXPECT_EQ(steps, (std::vector<int32_t>{11, 13, 14}));
  EXPECT_FALSE(ui.hideSupplyBool[71]);
}

TEST_F(Modes, WorkerUpgradeRowsShowUntilBought) {
  GameController& gc = g.game->gameController();
  for (int32_t i = 0; i < ui.newAccountMapBool.Length(); ++i) ui.newAccountMapBool[i] = true;
  for (int32_t i = 0; i < ui.hideSupply.Length(); ++i) ui.hideSupply[i] = Node::create("row");
  SupplyController& supply = g.game->supplyController();
  // Row 136 + k belongs to upgrade k, so buying upgrade 1 keeps row 137 from showing.
  supply.workerupgrade[1] = true;
  // One below the limit of row 138, while row 136 is already due.
  gc.MaxEnemyLevel = 299;
  battle.progressionUnlocks();
  EXPECT_TRUE(ui.hideSupply[136]->activeSelf());
  EXPECT_TRUE(ui.hideSupplyBool[136]);
  EXPECT_TRUE(ui.hideSupplyBool[137] == false);  // bought
  EXPECT_FALSE(ui.hideSupplyBool[138]);          // level 300 not reached
  // Hidden again by someone else, it shows after the next battle too.
  ui.hideSupply[136]->setActive(false);
  battle.progressionUnlocks();
  EXPECT_TRUE(ui.hideSupply[136]->activeSelf());
  // These rows appear without an event or a message box, unlike the gates above.
  EXPECT_TRUE(analytics().empty());
  EXPECT_TRUE(popups().empty());
}

TEST_F(Modes, GatesThatFireTogetherStackTheirBoxesInOrder) {
  // Passes the four gates that open a box without needing an ascension; the ones at 65 and 75 stay
  // closed.
  g.game->gameController().MaxEnemyLevel = 120;
  battle.progressionUnlocks();
  const std::vector<std::string> boxes = popups();
  ASSERT_EQ(boxes.size(), 4u);
  // The boxes follow the order in which the gates are checked, not their levels: the one for level
  // 15 comes last.
  EXPECT_TRUE(boxes[0].starts_with("\n\nYour HP and MP do not regenerate"));
  EXPECT_TRUE(boxes[1].starts_with("\n\nYou have defeated level 50!"));
  EXPECT_TRUE(boxes[2].starts_with("\n\nYou have defeated level 100!"));
  EXPECT_TRUE(boxes[3].starts_with("\n\nYou have defeated level 15!"));
  // Child 2 is the third box, the one for level 100, since popups lists the canvas children in
  // order.
  EXPECT_EQ(ui.mainCanvas->child(2)->findChild("Frame")->size(), (Vec2{1000, 900}));
}

}  // namespace
}  // namespace fw
