// The outcome check: a win or a hero death scored once per battle for the
// battle's mode, with its rewards and penalties, then the battle's end.
#include <string>

#include "battle/BattleSteps.h"
#include "damage/DamageController.h"
#include "duels/PVPController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "maps/LootController.h"
#include "maps/PetController.h"
#include "persistence/GoogleController.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "platform/core/Random.h"
#include "progression/AscendController.h"
#include "progression/DailyController.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

using battle::at;
using battle::put;

// The talent node of the last stand.
constexpr int32_t kLastStandNode = 327;

std::string rarityName(const StatsController& stats) { return std::string(enumName(stats.rarityType)); }

// Creates the Rebirth record on first use, so scoreWin can raise its kill counters without a null
// check. The reference points into the object the ascend controller holds.
Rebirth& run(Game& game) {
  Ref<Rebirth>& r = game.ascendController().rebirth;
  if (!r) r = New<Rebirth>();
  return *r;
}

// The current boss kills of world `index`, 0 without a record.
int32_t bossKills(Game& game, int32_t index) {
  const World* w = battle::worldRecord(game, index);
  return w ? w->currentBossKill : 0;
}

// Each icon drifts sideways by a random amount between -0.06 and 0.06, so icons dropped close
// together spread apart. Every call draws from the game's own random source.
void lootIcon(Game& game, int32_t sprite) {
  const float r = game.random().RangeFloat(-0.06f, 0.06f);
  game.uiController().CreateLootIcon(Vec3{0, -900, 0}, Vec3{r, -0.01f, 0}, sprite);
}

}  // namespace

// Scores a win first and then looks at the hero, so one call can score both when the two sides
// fall together. While cannotdie or battleSequenceEnded is set the call does nothing, which keeps
// a finished battle from being scored again on a later check.
void BattleController::IsAnyoneDead() {
  if (cannotdie || battleSequenceEnded) return;
  bool won = false;
  if (enemyIsDeadBool) {
    scoreWin();
    won = true;
  }
  // The end starts once, after everything this check scores: a death in
  // the same turn as the win is scored under this battle's mode, before the
  // end applies the requests of the next one.
  const auto end = [&] { startEndBattle(); };

  UnitStats* hero = game.statsController().heroStats.get();
  // A NaN HP counts as dead: such a hero could never die otherwise, and the
  // battle would run for ever.
  if (!hero || hero->cHP > 0) {
    // With the hero alive, or no hero record at all, there is no death to score, and the battle
    // ends only if the enemy fell in this check.
    if (won) end();
    return;
  }

  // A skipped battle goes straight to the full death below, passing over both the last stand and
  // the free first death. The flag is used up here, so it affects one death only.
  if (skipped) {
    skipped = false;
  } else {
    // cannotdieTrigger keeps the last stand from firing again while it stays set. The hero is left
    // with 1 HP, and the cannotdie flag raised here makes the next test return before a death is
    // scored.
    if (game.treeController().nodeTaken(kLastStandNode) && !cannotdieTrigger) {
      hero->cHP = 1;
      cannotdie = true;
      cannotdieTrigger = true;
      game.uiController().CreateCombatText("LAST STAND!", Vec3{-450, -750, 0}, Vec3{0, 0.01f, 0}, 30, Color::green,
                                           FloatingKind::Combat);
      startInBattle(lastStand(), "lastStand");
    }
    if (cannotdie) {
      if (won) end();
      return;
    }
    // With reaper already raised, this test fails and the death takes the full path below. A
    // reaper beaten in this same check was lowered by scoreWin, so a death alongside that win
    // counts as a first one again.
    if (!raid && !reaper && !dungeon && !titan && !mirror && !pvp && !boss) {
      // The first death of a run in the normal world or the tower costs
      // nothing and brings the reaper.
      reaper = true;
      heroIsDeadBool = true;
      battleSequenceEnded = true;
      enemyIsDeadBool = false;
      stopTimer = true;
      hero->cHP = 0;
      end();
      return;
    }
  }

  game.uiController().deathLogEntry("Killed by enemy");
  game.gameController().floatingMessage("You have died!", Color::black);
  // Replaces a negative or NaN HP with a plain zero.
  hero->cHP = 0;
  battle::clearHeroCharges(game);
  battle::fadeEnemies(game);
  heroIsDeadBool = true;
  battleSequenceEnded = true;
  enemyIsDeadBool = false;
  stopTimer = true;
  // Lowering the flag here means that the next death in the normal world or the tower is again a
  // free first one.
  reaper = false;
  dieByMode();

  GameController& gc = game.gameController();
  // Both counters grow only for a full death; the last stand and the free first death have
  // returned before this point.
  gc.currentPlayerDeath += 1;
  gc.MaxPlayerDeath += 1;
  end();
}

// Closes the battle, raises the counters of the current mode, then calls rewardWin. The order
// matters: rewardWin reads counters raised here, such as the boss kills behind the ascend points.
void BattleController::scoreWin() {
  battleSequenceEnded = true;
  stopTimer = true;
  battle::fadeEnemies(game);
  battle::clearEnemyCharges(game);
  Rebirth& tallies = run(game);
  tallies.killsTotal += 1;

  StatsController& stats = game.statsController();
  WorldController& worlds = game.worldController();
  switch (mode()) {
    case BattleMode::Raid:
      put(game.petController().raidComplete, raidSlot, true);
      game.petController().raidTimeStarter();
      // The level rises before it is logged, so a win at raid level 4 is reported as level 5. The
      // titan case works the same way.
      put(raidLevel, raidSlot, wrapAdd(at(raidLevel, raidSlot), 1));
      tallies.raidKills += 1;
      battle::log(game, "Level " + intText(at(raidLevel, raidSlot)) + " Raid enemy has died!");
      battle::log(game, "(1) Pet piece has dropped!");
      break;
    case BattleMode::Titan:
      tallies.titanKills += 1;
      put(titanLevel, titanSlot, wrapAdd(at(titanLevel, titanSlot), 1));
      battle::log(game, "Level " + intText(at(titanLevel, titanSlot)) + " Titan enemy has died!");
      break;
    case BattleMode::Tower:
      if (reaper) {
        // The amount is taken before this win raises the count: beating the reaper at tower count
        // 12 passes 1200.
        game.inventoryController().AddLootHeroDeath(wrapMul(towerKilledCount, 100));
        reaper = false;
      }
      game.dailyController().dailyTrack(5);
      // The limit is five levels per kill of the current boss, plus five. With no kills the count
      // climbs to 5 and then stays there with the message; with 3 kills it can reach 20.
      if (towerKilledCount < wrapAdd(wrapMul(bossKills(game, worlds.currentBoss), 5), 5)) {
        towerKilledCount = wrapAdd(towerKilledCount, 1);
      } else {
        game.gameController().floatingMessage("Max Tower level reached!", Color::white);
      }
      battle::log(game, "Level " + intText(towerKilledCount) + " " + rarityName(stats) + " enemy has died!");
      break;
    case BattleMode::Dungeon:
      put(dungeonLevelCount, dungeonSlot, at(dungeonLevelCount, dungeonSlot) + 1);
      tallies.dungeonKills += 1;
      // Loot is handed out before dungeonLevelStep, which may move the slot to its next level. The
      // log line comes after the step and so names the new level.
      game.inventoryController().dungeonLoot(dungeonSlot);
      dungeonLevelStep();
      battle::log(game, "Zone " + general(at(dungeonLevel, dungeonSlot)) + " Dungeon enemy has died!");
      break;
    case BattleMode::Mirror: battle::log(game, "You have defeated yourself!"); break;
    case BattleMode::Pvp: {
      battle::log(game, "You are victorious in PVP!");
      PVPController& duels = game.pvpController();
      put(game.googleController().leaderboardFought, duels.currentFight, true);
      if (const Ref<Node> card = at(duels.pvpSlots, duels.currentSlot)) card->setActive(false);
      // The win has to be counted before updatePvpScore, which builds the score from it.
      if (PvpStats* own = stats.pvpStatsSave.get()) own->pvpWin = wrapAdd(own->pvpWin, 1);
      updatePvpScore();
      duels.updateScore();
      pvpSet = false;
      break;
    }
    case BattleMode::Normal: {
      if (reaper) {
        game.inventoryController().AddLootHeroDeath(wrapMul(enemyKilledCount, 100));
        reaper = false;
      }
      // The limit is ten levels per boss kill of the current world, plus ten: 2 kills give 30. A
      // count of 29 becomes 30, and one already at or above 30 is set to 30, whereas the tower
      // leaves its count untouched.
      const int32_t cap = wrapAdd(wrapMul(bossKills(game, worlds.currentWorld), 10), 10);
      if (enemyKilledCount < cap) {
        enemyKilledCount = wrapAdd(enemyKilledCount, 1);
      } else {
        enemyKilledCount = cap;
        game.gameController().floatingMessage("Max World level reached!", Color::white);
      }
      game.dailyController().dailyTrack(4);
      battle::log(game, "Level " + intText(enemyKilledCount) + " " + rarityName(stats) + " enemy has died!");
      break;
    }
    case BattleMode::Boss:
      if (World* w = battle::worldRecord(game, worlds.currentBoss)) {
        w->currentBossKill = wrapAdd(w->currentBossKill, 1);
        w->totalBossKill = wrapAdd(w->totalBossKill, 1);
      }
      worlds.updateBossSlot(worlds.currentBoss);
      battle::log(game, "Boss enemy has died!");
      break;
  }

  rewardWin();
  game.skillController().mastery();
}

// Pays for the win that scoreWin has just counted. Modes without a case of their own, such as the
// tower, take the default branch with its experience, quest check and ordinary drops.
void BattleController::rewardWin() {
  WorldController& worlds = game.worldController();
  LootController& loot = game.lootController();
  switch (modeBy({BattleMode::Raid, BattleMode::Dungeon, BattleMode::Titan, BattleMode::Mirror, BattleMode::Pvp,
                  BattleMode::Boss})) {
    case BattleMode::Raid:
      game.petController().petLootDropped(raidSlot, "");
      lootIcon(game, 5);
      break;
    case BattleMode::Dungeon: lootIcon(game, 0); break;
    case BattleMode::Titan:
      game.equipController().titanLoot(titanSlot);
      lootIcon(game, 2);
      break;
    case BattleMode::Mirror:
    case BattleMode::Pvp: break;
    case BattleMode::Boss: {
      for (int32_t i = 0; i < 10; ++i) loot.CalculateLootDrop();
      worlds.setMaximums(worlds.currentWorld);
      // The kill count already includes this win, and the division drops the remainder. Boss index
      // 2 with its tenth kill gives 2 + 1 + 1 = 4 points, while the ninth gives 3.
      const int32_t points = wrapAdd(wrapAdd(worlds.currentBoss, bossKills(game, worlds.currentBoss) / 10), 1);
      if (Resources* res = game.supplyController().resources.get()) {
        res->ascend += points;
        res->ascendLifetime += points;
      }
      break;
    }
    default:
      worlds.setMaximums(worlds.currentWorld);
      game.questController().CheckPerQuestMilestone();
      game.statsController().ExpAdd();
      // One drop roll for each enemy counted in enemyDefeated, so a count of zero rolls nothing.
      for (int32_t i = 0; i < enemyDefeated; ++i) loot.CalculateLootDrop();
      break;
  }
}

void BattleController::dungeonLevelStep() {
  const int32_t s = dungeonSlot;
  const double level = at(dungeonLevel, s);
  // Each level needs a hundred more kills than the one before: 100 at level 0, 400 at level 3.
  if (at(dungeonLevelCount, s) >= (level + 1) * 100) {
    // A level below the maximum, chosen with the minus button, does not
    // advance.
    if (level == at(dungeonLevelMax, s)) {
      put(dungeonLevel, s, level + 1);
      put(dungeonLevelMax, s, at(dungeonLevelMax, s) + 1);
    }
    // The kill count starts over even when the level stays put, so a slot held below its maximum
    // fills and empties repeatedly.
    put(dungeonLevelCount, s, 0.0);
    const Array<Ref<Node>>& rows = game.uiController().dungeonSlots;
    // Reaching a maximum of 4 opens the following dungeon, for slots 0 to 2 only. The lookup
    // through at() confirms the row exists before it is indexed directly below.
    if (at(dungeonLevelMax, s) >= 4 && s <= 2 && at(rows, s + 1)) {
      put(dungeonLevelUnlocked, s + 1, true);
      rows[s + 1]->setActive(true);
    }
  }
  // The row shows the new level; the reward was already paid.
  game.inventoryController().dungeonSlotText(s);
}

// Called once for a win and once for a loss, after that result has been counted. The score is
// (battles + wins - losses) * 10, so 5 battles with 3 wins and 2 losses give 60. A win adds 20,
// while a loss adds nothing because the extra battle cancels it.
void BattleController::updatePvpScore() {
  PvpStats* own = game.statsController().pvpStatsSave.get();
  if (!own) return;
  own->pvpBattleCount = wrapAdd(own->pvpBattleCount, 1);
  own->pvpScore = wrapMul(wrapAdd(wrapAdd(own->pvpBattleCount, own->pvpWin), -own->pvpLoss), 10);
  game.googleController().postToLeaderboardPVP(own->pvpScore);
}

// Applies the price of a full death for the current mode. Modes without a case here fall to the
// default and pay with world levels.
void BattleController::dieByMode() {
  GameController& gc = game.gameController();
  switch (modeBy({BattleMode::Tower, BattleMode::Dungeon, BattleMode::Titan, BattleMode::Mirror, BattleMode::Pvp,
                  BattleMode::Boss})) {
    case BattleMode::Tower:
      battle::log(game, "You have died at tower level " + intText(towerKilledCount) + "!", Color::red);
      game.inventoryController().AddLootHeroDeath(wrapMul(towerKilledCount, 2));
      // The loot call above uses the count before the drop: dying at 9 passes 18 and leaves 7.
      // Counts of 2 or less end at 0, never below.
      towerKilledCount = towerKilledCount > 2 ? towerKilledCount - 2 : 0;
      break;
    case BattleMode::Dungeon:
      battle::log(game, "You have died at dungeon level " + general(at(dungeonLevel, dungeonSlot)) + "!");
      // Progress towards the next dungeon level is lost, but the level itself is kept.
      put(dungeonLevelCount, dungeonSlot, 0.0);
      break;
    case BattleMode::Titan:
      battle::log(game, "You have died at titan level " + intText(at(titanLevel, titanSlot)) + "!");
      game.uiController().titanButton(titanSlot);
      break;
    case BattleMode::Mirror: battle::log(game, "You have died to yourself!"); break;
    case BattleMode::Pvp:
      battle::log(game, "You have been defeated in PVP!");
      if (PvpStats* own = game.statsController().pvpStatsSave.get()) own->pvpLoss = wrapAdd(own->pvpLoss, 1);
      updatePvpScore();
      pvpSet = false;
      break;
    case BattleMode::Boss:
      bossSet = false;
      game.worldController().resetButton();
      battle::log(game, "You have died to the boss!");
      break;
    default:
      // A raid's death costs the world level too, as a normal-world death.
      battle::log(game, "You have died at world level " + intText(enemyKilledCount) + "!", Color::red);
      gc.totalDeathLvl += static_cast<float>(enemyKilledCount);
      // A stored count of 0 leaves the average as it was.
      if (gc.countDeath != 0) gc.avgDeathLvl = gc.totalDeathLvl / static_cast<float>(gc.countDeath);
      gc.countDeath = wrapAdd(gc.countDeath, 1);
      game.inventoryController().AddLootHeroDeath(enemyKilledCount);
      // Loot is paid on the full count before it is halved. The division rounds down, so 41
      // becomes 21, while 0 and 1 both give 1 and a count of 2 stays at 2.
      enemyKilledCount = enemyKilledCount / 2 + 1;
      mapLevel = mapLevel / 2 + 1;
      break;
  }
}

}  // namespace fw
