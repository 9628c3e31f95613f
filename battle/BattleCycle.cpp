// The battle cycle: StartBattle prepares a battle and either skips it or
// starts the fight; EndBattle applies the requested modes, runs the upkeep
// and starts the next battle.
#include <cmath>
#include <string>

#include "battle/BattleSteps.h"
#include "damage/DamageController.h"
#include "equipment/EquipController.h"
#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "platform/core/Random.h"
#include "progression/AscendController.h"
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

// Extra enemy slots of the normal world and the tower, by level.
constexpr int32_t kExtraSlotLevels[4] = {500, 1000, 1500, 2500};
// Extra enemy slots of a titan, by the titan's shown level.
constexpr int32_t kExtraTitanLevels[4] = {25, 50, 75, 100};

const std::string kHyphens(161, '-');

// The line that announces the enemy of a normal-world or tower battle.
std::string appearedLine(int32_t level, const StatsController& stats) {
  return "LVL " + intText(level) + " " + std::string(enumName(stats.rarityType)) + " " +
         std::string(enumName(stats.elementType)) + " enemy has appeared!";
}

}  // namespace

// ---------------------------------------------------------------------------
// StartBattle

Routine BattleController::StartBattle() {
  if (!nextBattle) co_return;
  Scheduler& scheduler = game.scheduler();
  StatsController& stats = game.statsController();
  UIController& ui = game.uiController();
  DamageController& dc = game.damageController();

  battleSequenceStartTime = scheduler.time();
  battleSequenceEnded = false;
  enemyIsDeadBool = false;
  for (int32_t k = 0; k < 5; ++k) put(enemyIsDead, k, k != 0);
  stopTimer = false;
  cannotdieTrigger = false;
  nextBattle = false;
  enemyDefeated = 0;
  enemyTurnCountTotal = enemyTurnCountTotalTwo = enemyTurnCountTotalThree = enemyTurnCountTotalFour =
      enemyTurnCountTotalFive = heroTurnCountTotal = 0;
  mimDMG = 100;
  // A time-out is the outcome of the battle that ran out. Kept into the next
  // battle, it would make that battle's end leave a raid, dungeon or titan
  // mode the player had just won in.
  timeRanOut = false;
  group_ = scheduler.newGroup();
  const int64_t battle = ++battleNumber_;

  for (const Ref<UnitStats>& e :
       {stats.enemyStats, stats.enemyStatsTwo, stats.enemyStatsThree, stats.enemyStatsFour, stats.enemyStatsFive})
    if (e) e->cHP = e->sbHP = 0;

  sumPlayerSide();
  stats.ScaledEnemyStats();
  enemyDefeated = 1;

  setUpMode();
  ui.enemyStats();
  co_await waitSeconds(0.1f / gameSpeed);

  // An ascension may have ended this battle during the wait and set up the
  // next one itself.
  if (battle != battleNumber_ || battleSequenceEnded) co_return;

  double enemyHP = 0;
  for (const Ref<UnitStats>& e :
       {stats.enemyStats, stats.enemyStatsTwo, stats.enemyStatsThree, stats.enemyStatsFour, stats.enemyStatsFive})
    if (e) enemyHP += e->cHP;
  ui.eHP = enemyHP;
  dc.calculateTotalHDMG();

  // A NaN on either side fails the comparison: the battle is fought.
  const double needed = ui.eHP * static_cast<double>(mimDMG) * static_cast<double>(enemyDefeated);
  const bool skip = dc.heroTotalDMG && dc.heroTotalDMG->totalDMG >= needed && !mirror && !pvp && !boss;
  if (!skip) {
    startFight();
    co_return;
  }
  ui.EnemySprite(1.0f);
  ui.CreateCombatText("Too weak! Next!", Vec3{0, -200, 0}, Vec3{0, 0, 0}, 40, Color::green, FloatingKind::Combat);
  UnitStats* hero = stats.heroStats.get();
  if (hero && hero->cHP > 1) {
    enemyIsDeadBool = true;
  } else if (hero) {
    hero->cHP = 0;
  }
  skipped = true;
  IsAnyoneDead();
}

void BattleController::addExtraSlot(int32_t slot) {
  StatsController& stats = game.statsController();
  put(enemyIsDead, slot - 1, false);
  enemyDefeated += 1;
  switch (slot) {
    case 2: stats.ScaledEnemyStatsTwo(); break;
    case 3: stats.ScaledEnemyStatsThree(); break;
    case 4: stats.ScaledEnemyStatsFour(); break;
    case 5: stats.ScaledEnemyStatsFive(); break;
    default: break;
  }
}

void BattleController::addExtraSlotsByLevel(int32_t level) {
  // Nested: each slot needs the one before it.
  for (int32_t k = 0; k < 4 && level >= kExtraSlotLevels[k]; ++k) addExtraSlot(k + 2);
}

void BattleController::setUpMode() {
  UIController& ui = game.uiController();
  StatsController& stats = game.statsController();
  GameController& gc = game.gameController();
  switch (mode()) {
    case BattleMode::Raid: {
      const int32_t level = wrapAdd(at(raidLevel, raidSlot), 1);
      battle::setText(ui.topLevelText, "R" + intText(int64_t{raidSlot} + 1));
      battle::setText(ui.eLevelText, intText(level));
      const double hp = stats.enemyStats ? stats.enemyStats->sbHP : 0;
      battle::setRowText(ui.raidSlots, raidSlot, "Level: " + intText(level) + "\nMax HP: " + gc.convertValue(hp));
      break;
    }
    case BattleMode::Titan: {
      const int32_t level = wrapAdd(at(titanLevel, titanSlot), 1);
      battle::setText(ui.topLevelText, "T" + intText(int64_t{titanSlot} + 1));
      battle::setText(ui.eLevelText, intText(level));
      mimDMG = 1000;
      // Each threshold by itself.
      for (int32_t k = 0; k < 4; ++k)
        if (level >= kExtraTitanLevels[k]) addExtraSlot(k + 2);
      battle::setRowText(ui.titanSlots, titanSlot, "Level: " + intText(level) + "\n\n");
      break;
    }
    case BattleMode::Tower: {
      const World* w = battle::worldRecord(game, game.worldController().currentWorld);
      battle::setText(ui.topLevelText, f0(w ? w->currentTowerLevel : 0.0));
      battle::setText(ui.eLevelText, intText(int64_t{towerKilledCount} + 1));
      mimDMG = 250;
      addExtraSlotsByLevel(towerKilledCount);
      battle::log(game, appearedLine(wrapAdd(towerKilledCount, 1), stats));
      break;
    }
    case BattleMode::Dungeon: {
      battle::setText(ui.topLevelText, "D" + intText(int64_t{dungeonSlot} + 1));
      const double left = (at(dungeonLevel, dungeonSlot) + 1) * 100 - at(dungeonLevelCount, dungeonSlot);
      battle::setText(ui.eLevelText, f0(left));
      break;
    }
    case BattleMode::Mirror: {
      battle::setText(ui.topLevelText, "M");
      battle::setText(ui.eLevelText, "M");
      SkillController& skills = game.skillController();
      // The same array, not a copy: the opponent fights with the hero's rows.
      skills.SkillActiveE = skills.SkillActive;
      skills.GetEDMGEFF();
      stats.ScaledEnemyStatsSelf();
      break;
    }
    case BattleMode::Pvp:
      battle::setText(ui.topLevelText, "PVP");
      battle::setText(ui.eLevelText, "PVP");
      stats.ScaledEnemyStatsPVP();
      break;
    case BattleMode::Boss: {
      battle::setText(ui.topLevelText, "BOSS");
      const World* w = battle::worldRecord(game, game.worldController().currentBoss);
      battle::setText(ui.eLevelText, intText(int64_t{w ? w->currentBossKill : 0} + 1));
      break;
    }
    case BattleMode::Normal: {
      const World* w = battle::worldRecord(game, game.worldController().currentWorld);
      battle::setText(ui.topLevelText, intText(w ? w->currentEnemyLevel : 0));
      battle::setText(ui.eLevelText, intText(enemyKilledCount));
      addExtraSlotsByLevel(enemyKilledCount);
      battle::log(game, appearedLine(enemyKilledCount, stats));
      break;
    }
  }
}

void BattleController::startFight() {
  battle::log(game, "Fight!");
  // The raid enemy does not attack.
  const float base = raid ? 300.0f : 60.0f;
  if (!raid) startEnemyRoutines();
  battletime = battleTimeFor(base);

  game.uiController().EnemySprite(1.0f);
  startInBattle(HeroAttackSequence(), "HeroAttackSequence");
  if (battle::petInCell(game, 0)) startInBattle(PetOneAttackSequence(), "PetOneAttackSequence");
  if (battle::petInCell(game, 1)) startInBattle(PetTwoAttackSequence(), "PetTwoAttackSequence");
  if (battle::petInCell(game, 2)) startInBattle(PetThreeAttackSequence(), "PetThreeAttackSequence");
  if (battle::petInCell(game, 3)) startInBattle(PetFourAttackSequence(), "PetFourAttackSequence");
  startInBattle(timeLeft(battletime / gameSpeed), "timeLeft");
  surrenderTrigger = false;
}

void BattleController::startExtraEnemyRoutine(int32_t slot) {
  switch (slot) {
    case 2: startInBattle(EnemyAttackSequenceTwo(), "EnemyAttackSequenceTwo"); break;
    case 3: startInBattle(EnemyAttackSequenceThree(), "EnemyAttackSequenceThree"); break;
    case 4: startInBattle(EnemyAttackSequenceFour(), "EnemyAttackSequenceFour"); break;
    case 5: startInBattle(EnemyAttackSequenceFive(), "EnemyAttackSequenceFive"); break;
    default: break;
  }
}

void BattleController::startEnemyRoutines() {
  startInBattle(EnemyAttackSequence(), "EnemyAttackSequence");
  const auto byLevel = [this](int32_t level) {
    for (int32_t k = 0; k < 4 && level >= kExtraSlotLevels[k]; ++k) startExtraEnemyRoutine(k + 2);
  };
  switch (modeBy({BattleMode::Tower, BattleMode::Titan, BattleMode::Mirror, BattleMode::Pvp})) {
    case BattleMode::Tower: byLevel(towerKilledCount); break;
    case BattleMode::Titan: {
      const int32_t level = wrapAdd(at(titanLevel, titanSlot), 1);
      for (int32_t k = 0; k < 4; ++k)
        if (level >= kExtraTitanLevels[k]) startExtraEnemyRoutine(k + 2);
      break;
    }
    case BattleMode::Mirror:
      // The opponent's pets stand in the slots of the hero's filled cells.
      for (int32_t i = 0; i < 4; ++i)
        if (battle::petInCell(game, i)) {
          put(enemyIsDead, i + 1, false);
          startExtraEnemyRoutine(i + 2);
        }
      break;
    case BattleMode::Pvp: {
      const PvpStats* own = game.statsController().pvpStats.get();
      const bool active[4] = {own && own->petOneActive, own && own->petTwoActive, own && own->petThreeActive,
                              own && own->petFourActive};
      for (int32_t i = 0; i < 4; ++i)
        if (active[i]) {
          put(enemyIsDead, i + 1, false);
          startExtraEnemyRoutine(i + 2);
        }
      break;
    }
    default:
      // In a dungeon these start too at a high world level; their slots are
      // dead, so each ends at its first turn.
      if (!boss) byLevel(enemyKilledCount);
      break;
  }
}

void BattleController::sumPlayerSide() {
  SkillController& skills = game.skillController();
  skills.PopulateSkillCardActive();
  skills.getPetOneSkillDMG();
  skills.getPetTwoSkillDMG();
  skills.getPetThreeSkillDMG();
  skills.getPetFourSkillDMG();
  game.mapController().calculateMaps();
  game.equipController().calculateEquipment();
  game.statsController().ScaledHeroStats();
}

// ---------------------------------------------------------------------------
// EndBattle

void BattleController::startEndBattle() {
  Scheduler& scheduler = game.scheduler();
  // The ascension ends the battle on its own path and sets up the next
  // battle itself; every other end is taken once per battle.
  if (!game.gameController().ascending) {
    if (endedBattle_ == battleNumber_) return;
    endedBattle_ = battleNumber_;
  } else {
    // An end already under way would go on into the battle the ascension
    // starts, and start a second one after it.
    scheduler.stop(endRoutine_);
    endedBattle_ = battleNumber_;
  }
  endRoutine_ = scheduler.start(this, EndBattle(), 0, "EndBattle");
}

Routine BattleController::EndBattle() {
  Scheduler& scheduler = game.scheduler();
  GameController& gc = game.gameController();
  WorldController& worlds = game.worldController();

  if (gc.ascending) {
    battle::log(game, "Battle has ended!");
    enemyKilledCount = 0;
    mapLevel = 0;
    battle::log(game, kHyphens);
    // The ended battle's routines go with it here too, and so does a last
    // stand, which no later start would clear.
    stopBattleRoutines();
    cannotdie = false;
    scheduler.start(&game.damageController(), game.uiController().Fadeout(1.0f / gameSpeed), 0, "Fadeout");
    const int64_t ended = battleNumber_;
    co_await waitSeconds(1.0f);
    // The ascension has started the next battle by now, whose set-up took
    // these flags over.
    if (ended != battleNumber_) co_return;
    battleSequenceEndTime = scheduler.time();
    nextBattle = true;
    co_return;
  }

  if (timeRanOut) {
    UIController& ui = game.uiController();
    if (raid) ui.raidButton(raidSlot);
    if (dungeon) ui.dungeonButton(dungeonSlot);
    if (titan) ui.titanButton(titanSlot);
    if (boss) {
      bossSet = false;
      worlds.resetButton();
    }
  }
  pvp = pvpSet;
  mirror = mirrorSet;
  titan = titanSet;
  dungeon = dungeonSet;
  legendaryTower = legendaryTowerSet;
  raid = raidSet;
  boss = bossSet;
  if (worlds.worldChange) {
    worlds.currentWorld = worlds.currentWorldSet;
    if (const World* w = battle::worldRecord(game, worlds.currentWorld)) {
      enemyKilledCount = w->enemyKilledCount;
      towerKilledCount = w->towerKilledCount;
    }
    worlds.worldChange = false;
    worlds.changeBackground(worlds.currentWorld);
  }
  stopBattleRoutines();
  cannotdie = false;

  QuestController& quests = game.questController();
  quests.CheckQuestMilestone();
  quests.autoClaimPerQuest();
  game.uiController().supplyText();
  progressionUnlocks();
  game.inventoryController().autoTrain();

  nextBattle = true;
  battle::log(game, "Battle has ended!");
  if (gc.currentEnemyLevel > 49 && !setOnceDOT) {
    for (int32_t i : {5, 6})
      if (const Ref<Node> guide = at(quests.firstTimeGuidance, i)) guide->setActive(true);
    setOnceDOT = true;
  }
  if (!reaper && (!enemyIsDeadBool || heroIsDeadBool)) enemyIsDeadBool = true;
  battle::log(game, kHyphens);
  battle::fadeEnemies(game);
  co_await waitSeconds(0.5f / gameSpeed);

  battleSequenceEndTime = scheduler.time();
  const float d = battleSequenceEndTime - battleSequenceStartTime;
  gc.MaxPlayedTime += gameSpeed * d / 3600.0f;
  gc.MaxPlayedTimeU += d / 3600.0f;
  if (Rebirth* run = game.ascendController().rebirth.get()) run->timeTotal += d / 60.0f;
  gc.totalBattleTime += d;
  if (gc.countBattleTime != 0) gc.avgBattleTime = gc.totalBattleTime / static_cast<float>(gc.countBattleTime);
  gc.countBattleTime = wrapAdd(gc.countBattleTime, 1);
  if (gc.countBattleTime > 9999) {
    gc.countBattleTime = 1;
    gc.totalBattleTime = 0;
  }
  gc.currentPlayedTime += gameSpeed * d / 3600.0f;

  if (!dungeon && !raid && !titan && !mirror && !pvp && !boss) {
    const float r = game.random().RangeFloat(0.0f, 100.0f);
    const Ref<Inventory> item = at(game.inventoryController().inventoryUnlocked, 2);
    if (r <= static_cast<float>(item ? item->itemCount : 0)) {
      if (legendaryTower) {
        towerKilledCount = wrapAdd(towerKilledCount, 1);
      } else {
        enemyKilledCount = wrapAdd(enemyKilledCount, 1);
      }
      battle::log(game, "Next enemy level skipped!");
      game.uiController().CreateCombatText("Next enemy level skipped!", gc.floatextpos, gc.floatextspeed, 40,
                                           Color::green, FloatingKind::Notice);
    }
  }
  game.ascendController().updateAwarenessText();
  co_await waitSeconds(1.0f / gameSpeed);

  scheduler.start(this, StartBattle(), 0, "StartBattle");
}

}  // namespace fw
