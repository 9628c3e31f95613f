// The fillers, which copy the live game into a save record, and the
// loaders, which copy a read record back. Arrays, lists and records are
// shared with the live controllers, never copied; only the skill card names
// and the three skill-shop arrays are copied entry by entry.
//
// A loader checks every saved record and array before it uses it and throws
// a SaveLoadError where one is missing or too short; the slot load catches
// it and tries the backup. What a loader copied before the error stays.
#include <cmath>
#include <string>

#include "battle/BattleController.h"
#include "duels/FireBaseController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "maps/LootController.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "persistence/GoogleController.h"
#include "persistence/LoadGates.h"
#include "persistence/SaveLoadController.h"
#include "persistence/SaveVersions.h"
#include "persistence/VersionFixups.h"
#include "platform/core/Clock.h"
#include "progression/AscendController.h"
#include "progression/DailyController.h"
#include "progression/QuestController.h"
#include "shell/AdController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

// The card names the fillers and loaders copy, per fighter.
constexpr int32_t kCardNames = 12;

// A saved version at or below this is raised to kRaisedVersion, which lies
// just below the dungeon-unlock gate and above the raid-level gate.
constexpr float kRaiseAtOrBelow = saveVersion::unversionedSlot;
// A slot stored at 0 comes out of loadGameController at this number, so its raid levels are read
// and its unlocked dungeon levels are not.
constexpr float kRaisedVersion = 0.443521f;

// A live skillcost this short (or a saved questGoalOne) is from a layout
// before the shop had its 50 kinds.
constexpr int32_t kOldTableLength = 14;
// Length of the three fresh shop arrays that loadSkillController makes when the live skillcost has
// 14 entries or fewer.
constexpr int32_t kShopKinds = 50;
// Length given to both questGoalOne and questCompletedOne when the saved goals are of the short
// layout, so that the two stay the same length.
constexpr int32_t kOneTimeQuests = 50;

// A speed of 0 or worse would stall every timed routine.
bool usableSpeed(float speed) { return std::isfinite(speed) && speed > 0; }

// Makes `live` the saved object itself.
template <class H>
void share(H& live, const H& saved, const char* what) {
  // need throws before the assignment, so a missing saved object leaves the live handle as it was.
  // Afterwards both sides hold one object, and a change made through the live handle shows in the
  // record as well.
  live = need(saved, what);
}

// Entries 0 to n - 1 of `from` into `to`; both must hold them.
template <class T>
void copyEntries(const Array<T>& to, const Array<T>& from, int32_t n, const char* what) {
  // Both lengths are checked before the first write, so a short array on either side leaves `to`
  // untouched. With n = 12, an array of 11 throws and one of 50 passes, its entries from 12 on
  // ignored. A null array on either side throws from need instead.
  if (need(from, what).Length() < n || need(to, what).Length() < n)
    throw SaveLoadError(std::string(what) + " holds fewer than " + std::to_string(n) + " entries");
  // Array is a handle: the const on `to` covers the handle and not its entries, which are written
  // here in the array the caller holds.
  for (int32_t i = 0; i < n; ++i) to[i] = from[i];
}

// Maps a negative, NaN or infinite amount to 0. Infinity needs the isfinite test, as it would pass
// x > 0.
double zeroRule(double x) { return std::isfinite(x) && x > 0 ? x : 0; }
// Returns the floor for anything at or below it and for NaN or infinity: with a floor of 30, 12
// gives 30, 45 stays 45 and infinity gives 30.
double floorRule(double x, double f) { return std::isfinite(x) && x > f ? x : f; }

// A null label, or a node without a text, reads as the empty string, so a filler can run when the
// label is not there.
std::string labelText(const Ref<Node>& label) {
  const Text* t = label ? label->text() : nullptr;
  return t ? t->text() : std::string();
}

// False when the node is null or carries no toggle, as well as when the toggle is off.
bool toggleOn(const Ref<Node>& node) { return node && node->toggle() && node->toggle()->isOn(); }

// The plain values the game controller and its record share by name.
template <class A, class B>
void shellValues(A& to, const B& from) {
  // The two type parameters let one list serve both directions: the filler passes the record as
  // `to`, the loader passes the controller. A field added here is therefore saved and loaded
  // together, with no version gate. maxCoinDropped is left to the callers because the loader has
  // to check it for null.
  to.avgBattleTime = from.avgBattleTime;
  to.totalBattleTime = from.totalBattleTime;
  to.countBattleTime = from.countBattleTime;
  to.avgDeathLvl = from.avgDeathLvl;
  to.totalDeathLvl = from.totalDeathLvl;
  to.countDeath = from.countDeath;
  to.MaxEnemyKill = from.MaxEnemyKill;
  to.MaxEnemyLevel = from.MaxEnemyLevel;
  to.MaxPlayerDeath = from.MaxPlayerDeath;
  to.NewAccountStartBool = from.NewAccountStartBool;
  to.MaxPlayedTime = from.MaxPlayedTime;
  to.MaxPlayedTimeU = from.MaxPlayedTimeU;
  to.MaxEnemyCommon = from.MaxEnemyCommon;
  to.MaxEnemyMagic = from.MaxEnemyMagic;
  to.MaxEnemyRare = from.MaxEnemyRare;
  to.MaxEnemyUnique = from.MaxEnemyUnique;
  to.MaxEnemyBoss = from.MaxEnemyBoss;
  to.MaxEnemyNormal = from.MaxEnemyNormal;
  to.MaxEnemyFire = from.MaxEnemyFire;
  to.MaxEnemyIce = from.MaxEnemyIce;
  to.MaxEnemyLightning = from.MaxEnemyLightning;
  to.MaxEnemyWind = from.MaxEnemyWind;
  to.MaxEnemyChaos = from.MaxEnemyChaos;
  to.MaxEnemyHoly = from.MaxEnemyHoly;
  to.maxMapCompleted = from.maxMapCompleted;
  to.maxMapDropped = from.maxMapDropped;
  to.maxSoulsDropped = from.maxSoulsDropped;
  to.maxEssenceDropped = from.maxEssenceDropped;
}

// Used both ways between the game controller and its record, like shellValues. The loader calls it
// after sharing maxCoinDropped, so a record without that array throws before these values are
// copied.
template <class A, class B>
void runValues(A& to, const B& from) {
  to.maxAstaDropped = from.maxAstaDropped;
  to.ascendCount = from.ascendCount;
  to.currentEnemyKill = from.currentEnemyKill;
  to.currentEnemyLevel = from.currentEnemyLevel;
  to.currentPlayedTime = from.currentPlayedTime;
  to.currentPlayerDeath = from.currentPlayerDeath;
  to.MaxTowerKill = from.MaxTowerKill;
  to.MaxTowerLevel = from.MaxTowerLevel;
  to.currentTowerKill = from.currentTowerKill;
  to.currentTowerLevel = from.currentTowerLevel;
}

// In the loader these come after several shared arrays that can throw. When one of those is
// missing, the live advert values stay as they were.
template <class A, class B>
void advertValues(A& to, const B& from) {
  to.speedUpTimeProgressRAD = from.speedUpTimeProgressRAD;
  to.speedUpTimeProgressRADExp = from.speedUpTimeProgressRADExp;
  to.rewardedAdCount = from.rewardedAdCount;
  to.reAdEXP = from.reAdEXP;
  to.reAdSpeed = from.reAdSpeed;
}

// Copies between the inventory controller and the record, in either direction. loadInvController
// applies it without a gate, so the record's values replace the live ones at any saved version.
template <class A, class B>
void dropValues(A& to, const B& from) {
  to.mapquant = from.mapquant;
  to.coinquant = from.coinquant;
  to.rockquant = from.rockquant;
  to.astatinequant = from.astatinequant;
  to.gearquant = from.gearquant;
  to.petquant = from.petquant;
  to.essquant = from.essquant;
  to.soulquant = from.soulquant;
  to.quantsoul = from.quantsoul;
  to.quant = from.quant;
}

// Copies between the supply controller and the record, in either direction. Each flag must have
// the same name on both sides, since the template reaches it by name.
template <class A, class B>
void automationFlags(A& to, const B& from) {
  to.autoCoinToGold = from.autoCoinToGold;
  to.autoGoldToHerb = from.autoGoldToHerb;
  to.autoGenerateHP = from.autoGenerateHP;
  to.autoGenerateMP = from.autoGenerateMP;
  to.autoGenerateNS = from.autoGenerateNS;
  to.autoGenerateNM = from.autoGenerateNM;
  to.autoGenerateKN = from.autoGenerateKN;
  to.autoGenerateOB = from.autoGenerateOB;
  to.autoGenerateFS = from.autoGenerateFS;
  to.autoGenerateFM = from.autoGenerateFM;
  to.autoGenerateIS = from.autoGenerateIS;
  to.autoGenerateIM = from.autoGenerateIM;
  to.autoGenerateLS = from.autoGenerateLS;
  to.autoGenerateLM = from.autoGenerateLM;
  to.autoGenerateWS = from.autoGenerateWS;
  to.autoGenerateWM = from.autoGenerateWM;
  to.autoGenerateCS = from.autoGenerateCS;
  to.autoGenerateCM = from.autoGenerateCM;
  to.autoGenerateHS = from.autoGenerateHS;
  to.autoGenerateHM = from.autoGenerateHM;
}

// The 36 skill tables: the 27 of every save, then the ten kinds added later
// (skillPoolSprt and the pools follow their own gates).
// clang-format off
#define FW_SKILL_TABLES_ALWAYS(X) \
  X(skillNormalHitBase) \
  X(skillNormalHit) \
  X(skillFireHitBase) \
  X(skillFireHit) \
  X(skillIceHitBase) \
  X(skillIceHit) \
  X(skillLightningHitBase) \
  X(skillLightningHit) \
  X(skillWingHitBase) \
  X(skillWingHit) \
  X(skillChaosHitBase) \
  X(skillChaosHit) \
  X(skillHolyHitBase) \
  X(skillHolyHit) \
  X(skillDoubleDMGBase) \
  X(skillDoubleDMG) \
  X(skillFasterHitBase) \
  X(skillFasterHit) \
  X(skillDoubleHitBase) \
  X(skillDoubleHit) \
  X(skillCritChanceBase) \
  X(skillCritChance) \
  X(skillCritMultiBase) \
  X(skillCritMulti) \
  X(skillManaLeachBase) \
  X(skillManaLeach) \
  X(skillPoolAct)
// The filler stores these ten without a gate, but the loader shares them only behind the gate for
// the late skill kinds. A table moved from here to the list above would be demanded of old saves
// too, and one that lacks it would fail to load.
#define FW_SKILL_TABLES_LATE(X) \
  X(skillShieldBash) \
  X(skillShieldBashBase) \
  X(skillLessArmor) \
  X(skillLessArmorBase) \
  X(skillLessDMG) \
  X(skillLessDMGBase) \
  X(skillMoreArmor) \
  X(skillMoreArmorBase) \
  X(skillThorns) \
  X(skillThornsBase)
// The loader shares all of these without a gate, so a null one fails the load at any version.
// questGoalOne, questCompletedOne and perk stay out of the list: the first has a length check, and
// the other two have gates of their own.
#define FW_QUEST_TABLES(X) \
  X(questGoalPer) \
  X(questTrackerPer) \
  X(questRewardPer) \
  X(mapQuestCompleted) \
  X(mapQuestTracker) \
  X(questGoalUnl) \
  X(questCompletedUnl) \
  X(questGoalAscend) \
  X(questCompletedAscend) \
  X(questCompletedAuto)
// clang-format on

}  // namespace

// ---------------------------------------------------------------------------
// Fillers

void SaveLoadController::saveGameController(SaveData& data) {
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
  // The time of this save, which loadGameController hands back to the game controller as its
  // offline time.
  data.offline = game.clock().Now();
  // The record's common version, the live version and the selected slot's version get the same
  // value. Only the selected slot's field is written: saving slot 1 sets gameVersionStoredCtwo and
  // leaves the other two as the record had them, since each slot's loaders go by its own field.
  data.gameVersionStored = v;
  gc.gameVersionStored = v;
  if (gc.selectedCharacter == 0) data.gameVersionStoredCone = v;
  if (gc.selectedCharacter == 1) data.gameVersionStoredCtwo = v;
  if (gc.selectedCharacter == 2) data.gameVersionStoredCthree = v;
  data.charone = gc.charone;
  data.chartwo = gc.chartwo;
  data.charthree = gc.charthree;
  shellValues(data, gc);
  data.maxCoinDropped = gc.maxCoinDropped;
  runValues(data, gc);
  advertValues(data, gc);
  data.gVar = gc.gVar;
  data.battletextBool = toggleOn(ui.battletext);
  data.newAccountMapBool = ui.newAccountMapBool;
  data.newAccountMapBagBool = ui.newAccountMapBagBool;
  data.hideSupplyBool = ui.hideSupplyBool;
  data.quanl = game.lootController().quanl;
  data.promoClaimed = game.adController().promoClaimed;
  DailyController& daily = game.dailyController();
  // When the player is not signed in, the record's daily fields are not cleared: they keep
  // whatever the record held before this call.
  if (daily.signedIn) {
    data.signinTimeStampLast = daily.signinTimeStampLast;
    data.dailyTracker = daily.dailyTracker;
    data.dailyTrackerBool = daily.dailyTrackerBool;
    data.dailyRewardBool = daily.dailyRewardBool;
    data.signedIn = daily.signedIn;
    data.newDayTrack = daily.newDayTrack;
    data.points = daily.points;
  }
  // These three are handles to the live pet objects. A pet changed between this call and the
  // writing of the record is written with the change.
  PetController& pets = game.petController();
  data.petScript = pets.petScript;
  data.petStat = pets.petStat;
  data.petActive = pets.petActive;
  data.bugText = labelText(ui.bugText);
  data.rebirth = game.ascendController().rebirth;
  FireBaseController& fire = game.fireBaseController();
  data.firebaseFirstTime = fire.firebaseFirstTime;
  data.firebaseID = fire.firebaseID;
  data.firebaseUID = fire.firebaseUID;
  GoogleController& google = game.googleController();
  data.googleFirstTime = google.googleFirstTime;
  data.googleID = google.googleID;
  data.googleUID = google.googleUID;
  WorldController& worlds = game.worldController();
  data.world = worlds.world;
  data.currentWorld = worlds.currentWorld;
  data.currentWorldSet = worlds.currentWorldSet;
  data.maxWorld = worlds.maxWorld;
}

// Fillers store their groups whatever the version; the gates are applied only on loading. A null
// live handle is stored as null without an error here, and is noticed when a loader calls need on
// it.
void SaveLoadController::saveBattleController(SaveData& data) {
  BattleController& battle = game.battleController();
  data.gameSpeed = battle.gameSpeed;
  data.enemyKilledCount = battle.enemyKilledCount;
  data.towerKilledCount = battle.towerKilledCount;
  // Stored as it stands. The inversion is done in loadBattleController alone, so inverting here as
  // well would cancel it.
  data.legendaryTowerSet = battle.legendaryTowerSet;
  data.mapLevel = battle.mapLevel;
  data.raidLevel = battle.raidLevel;
  data.dungeonLevel = battle.dungeonLevel;
  data.dungeonLevelMax = battle.dungeonLevelMax;
  data.dungeonLevelCount = battle.dungeonLevelCount;
  data.dungeonLevelUnlocked = battle.dungeonLevelUnlocked;
  data.titanLevel = battle.titanLevel;
  data.titanUnlocked = battle.titanUnlocked;
}

void SaveLoadController::saveStatsController(SaveData& data) {
  StatsController& stats = game.statsController();
  data.heroStats = stats.heroStats;
  // Loaded again by loadGameController, together with the online ids and behind their gate, not by
  // loadStatsController.
  data.pvpStatsSave = stats.pvpStatsSave;
  data.statCost = stats.statCost;
  data.statCount = stats.statCount;
  data.statBase = stats.statBase;
  data.weight = stats.weight;
  data.expquant = stats.expquant;
}

// The lists go in as handles, so the record is no snapshot: an item added to the live inventory
// after this call is in the record too.
void SaveLoadController::saveInvController(SaveData& data) {
  InventoryController& inv = game.inventoryController();
  data.inventoryUnlocked = inv.inventoryUnlocked;
  data.mapInv = inv.mapInv;
  data.equipInv = inv.equipInv;
  data.jewelInv = inv.jewelInv;
  data.maxUnlocked = inv.maxUnlocked;
  dropValues(data, inv);
  data.autoToggle = inv.autoToggle;
}

void SaveLoadController::saveMapController(SaveData& data) {
  MapController& maps = game.mapController();
  data.mapActive = maps.mapActive;
  data.mapID = maps.mapID;
  data.mapslotlevel = maps.mapslotlevel;
  // The record's plain smeltrarity, smelttier and smeltrating belong to the equip controller, so
  // the map controller's fields of the same names go under names ending in \"map\". Mixing them up
  // would swap the two controllers' settings on the next load.
  data.smeltraritymap = maps.smeltrarity;
  data.smelttiermap = maps.smelttier;
  data.smeltratingmap = maps.smeltrating;
}

void SaveLoadController::saveSkillController(SaveData& data) {
  SkillController& skills = game.skillController();
  // Unlike the shared handles, these copies need arrays of at least 12 entries already in the
  // record. If one is missing or short, the filler itself throws a SaveLoadError and the fields
  // after it are not filled.
  copyEntries(data.SkillCardActiveName, skills.SkillCardActiveName, kCardNames, "SkillCardActiveName");
  copyEntries(data.SkillCardActiveNamePetOne, skills.SkillCardActiveNamePetOne, kCardNames,
              "SkillCardActiveNamePetOne");
  copyEntries(data.SkillCardActiveNamePetTwo, skills.SkillCardActiveNamePetTwo, kCardNames,
              "SkillCardActiveNamePetTwo");
  copyEntries(data.SkillCardActiveNamePetThree, skills.SkillCardActiveNamePetThree, kCardNames,
              "SkillCardActiveNamePetThree");
  copyEntries(data.SkillCardActiveNamePetFour, skills.SkillCardActiveNamePetFour, kCardNames,
              "SkillCardActiveNamePetFour");
  // The live skillcost decides how many kinds are saved. The other two live arrays and all three
  // in the record must be at least as long: with 50 live kinds, a record array of 14 throws before
  // any of its entries is written.
  const int32_t kinds = need(skills.skillcost, "skillcost").Length();
  copyEntries(data.skillcost, skills.skillcost, kinds, "skillcost");
  copyEntries(data.skillpurchasedCount, skills.skillpurchasedCount, kinds, "skillpurchasedCount");
  copyEntries(data.skillunlocked, skills.skillunlocked, kinds, "skillunlocked");
// Each name in the lists must exist on both the record and the skill controller with types that
// can be assigned, since the macro expands to a plain assignment. Only handles are stored; the
// tables are not copied.
#define FW_FILL(name) data.name = skills.name;
  FW_SKILL_TABLES_ALWAYS(FW_FILL)
  FW_SKILL_TABLES_LATE(FW_FILL)
#undef FW_FILL
  data.skillPoolSprt = skills.skillPoolSprt;
  data.skillslotlevel = skills.skillslotlevel;
}

void SaveLoadController::saveQuestController(SaveData& data) {
  QuestController& quests = game.questController();
  // Its length tells the loader which layout the quests have: 14 or fewer makes
  // loadQuestController replace this array and questCompletedOne with fresh ones.
  data.questGoalOne = quests.questGoalOne;
  data.questCompletedOne = quests.questCompletedOne;
#define FW_FILL(name) data.name = quests.name;
  FW_QUEST_TABLES(FW_FILL)
#undef FW_FILL
  data.perk = quests.perk;
}

void SaveLoadController::saveSupplyController(SaveData& data) {
  SupplyController& supply = game.supplyController();
  data.resources = supply.resources;
  // Stored without a check, and taken back without one: this is the one table of the supply
  // controller that a load accepts when it is missing.
  data.researchCost = supply.researchCost;
  automationFlags(data, supply);
  data.workerupgrade = supply.workerupgrade;
}

void SaveLoadController::saveEquipController(SaveData& data) {
  EquipController& equip = game.equipController();
  data.equipActive = equip.equipActive;
  data.equipID = equip.equipID;
  // loadEquipController decides on this by the record's own version, which saveGameController
  // writes, so both fillers have to run on the same record.
  data.equipslotlevel = equip.equipslotlevel;
  data.equipActiveJewel = equip.equipActiveJewel;
  data.smeltrarity = equip.smeltrarity;
  data.smelttier = equip.smelttier;
  data.smeltrating = equip.smeltrating;
  data.equipRing = equip.equipRing;
  data.equipActiveRingName = equip.equipActiveRingName;
}

// Covers the passives and also the pet timers, which loadPassiceController reads back. The
// exploring times are stored as scaled for the current speed, and the loader pairs them with the
// record's gameSpeed from saveBattleController. Both fillers must therefore run on the record at
// the same speed, or the times are later rescaled from the wrong one.
void SaveLoadController::savePassiveController(SaveData& data) {
  TreeController& tree = game.treeController();
  data.activePassives = tree.activePassives;
  data.treeReset = tree.treeReset;
  PetController& pets = game.petController();
  data.exploringTimes = pets.exploringTimes;
  data.petActiveExp = pets.petActiveExp;
  data.raidTimes = pets.raidTimes;
  data.raidComplete = pets.raidComplete;
}

// ---------------------------------------------------------------------------
// Loaders

LoadGates SaveLoadController::gates(const SaveData& data) const {
  // Each loader builds its own gates from the live version, which loadGameController sets. That
  // loader has to run first: before it, the others would compare the version of whatever was
  // loaded earlier. In a cloud load mode() uses the record's version instead, which is not raised.
  return LoadGates{game.gameController().gameVersionStored, data.gameVersionStored,
                   game.googleController().cloudloading};
}

void SaveLoadController::loadGameController(SaveData& data) {
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
  gc.offline = data.offline;
  // The record holds one version per slot, so the selected slot's is used and not the record's
  // common one. Both the slot's live field and the common live version get it. With any other
  // selection, the live version stays as it was.
  switch (gc.selectedCharacter) {
    case 0: gc.gameVersionStoredCone = gc.gameVersionStored = data.gameVersionStoredCone; break;
    case 1: gc.gameVersionStoredCtwo = gc.gameVersionStored = data.gameVersionStoredCtwo; break;
    case 2: gc.gameVersionStoredCthree = gc.gameVersionStored = data.gameVersionStoredCthree; break;
    default: break;
  }
  // Only the common live version is raised; the slot's own field keeps the stored number. A NaN
  // version fails this comparison, is not raised, and then passes no gate.
  if (gc.gameVersionStored <= kRaiseAtOrBelow) gc.gameVersionStored = kRaisedVersion;
  // The versions are copied into the gates here, so this has to come after the switch and the
  // raise. Built earlier, the gates would compare the old number for the rest of the method.
  const LoadGates g = gates(data);

  // These copies cannot fail, but the shares after them can: when one throws, the values already
  // copied stay in the live controller until the backup's load overwrites them.
  shellValues(gc, data);
  share(gc.maxCoinDropped, data.maxCoinDropped, "maxCoinDropped");
  runValues(gc, data);
  share(ui.newAccountMapBool, data.newAccountMapBool, "newAccountMapBool");
  share(ui.newAccountMapBagBool, data.newAccountMapBagBool, "newAccountMapBagBool");
  share(ui.hideSupplyBool, data.hideSupplyBool, "hideSupplyBool");
  game.lootController().quanl = data.quanl;
  share(game.adController().promoClaimed, data.promoClaimed, "promoClaimed");
  advertValues(gc, data);
  // Skipped when the label is missing or has no text; the record's text is then simply not shown.
  if (Text* t = ui.bugText ? ui.bugText->text() : nullptr) t->setText(data.bugText.str());
  if (ui.battletext && ui.battletext->toggle()) ui.battletext->toggle()->setIsOn(data.battletextBool, true);

  if (g.at(saveVersion::dailyTasks)) {
    DailyController& daily = game.dailyController();
    daily.signinTimeStampLast = data.signinTimeStampLast;
    share(daily.dailyTracker, data.dailyTracker, "dailyTracker");
    share(daily.dailyTrackerBool, data.dailyTrackerBool, "dailyTrackerBool");
    share(daily.dailyRewardBool, data.dailyRewardBool, "dailyRewardBool");
    daily.signedIn = data.signedIn;
    daily.newDayTrack = data.newDayTrack;
    daily.points = data.points;
  }
  // The pet arrays are demanded only from this version on, so an older save leaves the live ones
  // alone. setPetScript runs after all three handles are in place, and a missing one throws before
  // it is reached.
  if (g.at(saveVersion::pets)) {
    PetController& pets = game.petController();
    share(pets.petActive, data.petActive, "petActive");
    share(pets.petScript, data.petScript, "petScript");
    share(pets.petStat, data.petStat, "petStat");
    pets.setPetScript();
  }
  if (g.at(saveVersion::globalBonuses)) share(gc.gVar, data.gVar, "gVar");
  if (g.at(saveVersion::ascension)) share(game.ascendController().rebirth, data.rebirth, "rebirth");
  if (g.at(saveVersion::onlineIds)) {
    FireBaseController& fire = game.fireBaseController();
    fire.firebaseFirstTime = data.firebaseFirstTime;
    fire.firebaseID = data.firebaseID.str();
    fire.firebaseUID = data.firebaseUID.str();
    GoogleController& google = game.googleController();
    google.googleFirstTime = data.googleFirstTime;
    google.googleID = data.googleID.str();
    google.googleUID = data.googleUID.str();
    // Belongs to the stats controller, but follows the gate of the online ids, so
    // loadStatsController does not touch it.
    share(game.statsController().pvpStatsSave, data.pvpStatsSave, "pvpStatsSave");
  }
  if (g.at(saveVersion::worlds)) {
    WorldController& worlds = game.worldController();
    share(worlds.world, data.world, "world");
    worlds.currentWorld = data.currentWorld;
    worlds.currentWorldSet = data.currentWorldSet;
    // A cloud load keeps the live maxWorld, while the current world comes from the record.
    // loadBattleController treats dungeonLevelMax the same way.
    if (!g.cloud) worlds.maxWorld = data.maxWorld;
  }
}

void SaveLoadController::loadBattleController(SaveData& data) {
  BattleController& battle = game.battleController();
  const LoadGates g = gates(data);
  // A saved speed of 0, below 0, NaN or infinity is passed over and the live speed stays.
  if (usableSpeed(data.gameSpeed)) battle.gameSpeed = data.gameSpeed;
  battle.enemyKilledCount = data.enemyKilledCount;
  battle.towerKilledCount = data.towerKilledCount;
  // Inverted: the loading presses the tower button once, which turns it
  // back.
  battle.legendaryTowerSet = !data.legendaryTowerSet;
  battle.mapLevel = data.mapLevel;
  if (g.at(saveVersion::raidLevels)) share(battle.raidLevel, data.raidLevel, "raidLevel");
  // A slot raised to 0.443521 does not reach this gate, though it passes the one for raid levels.
  // Its live dungeonLevelUnlocked stays, and the record is not asked for one.
  if (g.at(saveVersion::dungeonUnlocks))
    share(battle.dungeonLevelUnlocked, data.dungeonLevelUnlocked, "dungeonLevelUnlocked");
  if (g.at(saveVersion::titansAndRings)) {
    share(battle.titanLevel, data.titanLevel, "titanLevel");
    // In a cloud load the live maximum stays, and a cloud record without this array does not fail
    // here.
    if (!g.cloud) share(battle.dungeonLevelMax, data.dungeonLevelMax, "dungeonLevelMax");
    share(battle.dungeonLevel, data.dungeonLevel, "dungeonLevel");
    share(battle.dungeonLevelCount, data.dungeonLevelCount, "dungeonLevelCount");
  }
}

void SaveLoadController::loadStatsController(SaveData& data) {
  StatsController& stats = game.statsController();
  share(stats.heroStats, data.heroStats, "heroStats");
  share(stats.statCost, data.statCost, "statCost");
  share(stats.statCount, data.statCount, "statCount");
  share(stats.weight, data.weight, "weight");
  stats.statBase = data.statBase;
  stats.expquant = data.expquant;
  // This is the object the record holds too, so the repairs below also change the record's stats.
  // share has already thrown if it was null, so the dereference is valid.
  UnitStats& hero = *stats.heroStats;
  // The three base values have floors above 0: a saved bHP of 0, 12 or NaN becomes 30, while 45
  // stays.
  hero.bHP = floorRule(hero.bHP, 30);
  hero.bMP = floorRule(hero.bMP, 15);
  hero.bEXP = floorRule(hero.bEXP, 5);
  // Pointers let the loop repair each stat in place: -5, NaN or infinity becomes 0, and a finite
  // positive value is kept.
  for (double* x : {&hero.cEXP,    &hero.PDMG,    &hero.FDMG,    &hero.IDMG,    &hero.LDMG,    &hero.WDMG,
                    &hero.CDMG,    &hero.HDMG,    &hero.pPDMG,   &hero.pFDMG,   &hero.pIDMG,   &hero.pLDMG,
                    &hero.pWDMG,   &hero.pCDMG,   &hero.pHDMG,   &hero.PArmor,  &hero.FArmor,  &hero.IArmor,
                    &hero.LArmor,  &hero.WArmor,  &hero.CArmor,  &hero.HArmor,  &hero.pPArmor, &hero.pFArmor,
                    &hero.pIArmor, &hero.pLArmor, &hero.pWArmor, &hero.pCArmor, &hero.pHArmor})
    *x = zeroRule(*x);
}

void SaveLoadController::loadInvController(SaveData& data) {
  InventoryController& inv = game.inventoryController();
  const LoadGates g = gates(data);
  share(inv.inventoryUnlocked, data.inventoryUnlocked, "inventoryUnlocked");
  share(inv.mapInv, data.mapInv, "mapInv");
  share(inv.maxUnlocked, data.maxUnlocked, "maxUnlocked");
  dropValues(inv, data);
  // This gate and the cloud one of the late skill kinds compare in double,
  // with the double nearest the decimal version.
  if (g.atDouble(0.4)) share(inv.autoToggle, data.autoToggle, "autoToggle");
  // The same gate as for equipActive and equipID in loadEquipController, so the gear lists and the
  // worn gear come from the record together or not at all.
  if (g.at(saveVersion::gearWorn)) {
    share(inv.equipInv, data.equipInv, "equipInv");
    share(inv.jewelInv, data.jewelInv, "jewelInv");
  }
}

void SaveLoadController::loadMapController(SaveData& data) {
  MapController& maps = game.mapController();
  const LoadGates g = gates(data);
  share(maps.mapActive, data.mapActive, "mapActive");
  maps.mapID = data.mapID;
  // Goes by the controller's version even in a cloud load, where most gates use the record's. A
  // cloud record can thus be asked for this array although its own version is lower, and throws if
  // it has none.
  if (g.controllerAt(saveVersion::mapSlotLevels)) share(maps.mapslotlevel, data.mapslotlevel, "mapslotlevel");
  // The equip controller's smelting settings follow the same gate. Only the first of the three is
  // checked for null here; the other two are taken as they are.
  if (g.at(saveVersion::smelting)) {
    share(maps.smeltrarity, data.smeltraritymap, "smeltraritymap");
    maps.smelttier = data.smelttiermap;
    maps.smeltrating = data.smeltratingmap;
  }
}

void SaveLoadController::loadSkillController(SaveData& data) {
  SkillController& skills = game.skillController();
  const LoadGates g = gates(data);
  // The first fighter's names are read at any version. The four pets' names wait for the
  // slot-level gate below, so an older save leaves the live ones as they were.
  copyEntries(skills.SkillCardActiveName, data.SkillCardActiveName, kCardNames, "SkillCardActiveName");
  // The live array sets the range, so a saved one shorter than it fails.
  const int32_t kinds = need(skills.skillcost, "skillcost").Length();
  copyEntries(skills.skillcost, data.skillcost, kinds, "skillcost");
  copyEntries(skills.skillpurchasedCount, data.skillpurchasedCount, kinds, "skillpurchasedCount");
  copyEntries(skills.skillunlocked, data.skillunlocked, kinds, "skillunlocked");
  // This comes after the copies, and the new arrays replace the ones just filled, so the copied
  // entries do not carry over. The test is on the live length: 14 brings in arrays of 50, while 15
  // or more keeps the live arrays with the saved entries.
  if (kinds <= kOldTableLength) {
    skills.skillpurchasedCount = Array<int32_t>::New(kShopKinds);
    skills.skillunlocked = Array<int32_t>::New(kShopKinds);
    skills.skillcost = Array<double>::New(kShopKinds);
  }
// #name turns the table's name into the error text, so a save without skillFireHit is reported as
// having no skillFireHit.
#define FW_LOAD(name) share(skills.name, data.name, #name);
  FW_SKILL_TABLES_ALWAYS(FW_LOAD)
  if (g.cloud ? g.recordAtDouble(0.37) : g.at(saveVersion::lateSkillKinds)) {
    // The cloud test widens the record's float version to double. The float nearest 0.37 is about
    // 0.3700000048, so a record stored as 0.37 passes, and one at 0.36 does not. Once the gate
    // passes, all ten tables must be there.
    FW_SKILL_TABLES_LATE(FW_LOAD)
  }
#undef FW_LOAD
  if (g.at(saveVersion::supportPool)) share(skills.skillPoolSprt, data.skillPoolSprt, "skillPoolSprt");
  if (g.at(saveVersion::slotLevels)) {
    share(skills.skillslotlevel, data.skillslotlevel, "skillslotlevel");
    copyEntries(skills.SkillCardActiveName, data.SkillCardActiveName, kCardNames, "SkillCardActiveName");
    copyEntries(skills.SkillCardActiveNamePetOne, data.SkillCardActiveNamePetOne, kCardNames,
                "SkillCardActiveNamePetOne");
    copyEntries(skills.SkillCardActiveNamePetTwo, data.SkillCardActiveNamePetTwo, kCardNames,
                "SkillCardActiveNamePetTwo");
    copyEntries(skills.SkillCardActiveNamePetThree, data.SkillCardActiveNamePetThree, kCardNames,
                "SkillCardActiveNamePetThree");
    copyEntries(skills.SkillCardActiveNamePetFour, data.SkillCardActiveNamePetFour, kCardNames,
                "SkillCardActiveNamePetFour");
  }
}

void SaveLoadController::loadQuestController(SaveData& data) {
  QuestController& quests = game.questController();
  const LoadGates g = gates(data);
  share(quests.questGoalOne, data.questGoalOne, "questGoalOne");
  // The handle was just shared, so this measures the saved array: 14 goals or fewer give two new
  // arrays of 50. Only the live handles change, and the record keeps its short array. If the gate
  // further down passes, the new questCompletedOne is replaced in turn by the saved one.
  if (quests.questGoalOne.Length() <= kOldTableLength) {
    quests.questGoalOne = Array<int32_t>::New(kOneTimeQuests);
    quests.questCompletedOne = Array<bool>::New(kOneTimeQuests);
  }
#define FW_LOAD(name) share(quests.name, data.name, #name);
  FW_QUEST_TABLES(FW_LOAD)
#undef FW_LOAD
  for (int32_t& count : quests.questTrackerPer)
    if (count <= 0) count = 0;
  // Comes after the length check, so that at this version or later the saved completions win over
  // a fresh array. An older save keeps whichever array is live by then.
  if (g.at(saveVersion::oneTimeQuestsDone))
    share(quests.questCompletedOne, data.questCompletedOne, "questCompletedOne");
  if (g.at(saveVersion::perks)) share(quests.perk, data.perk, "perk");
}

void SaveLoadController::loadSupplyController(SaveData& data) {
  SupplyController& supply = game.supplyController();
  share(supply.resources, data.resources, "resources");
  // A missing or short price table is read as the starting prices.
  supply.researchCost = data.researchCost;
  automationFlags(supply, data);
  share(supply.workerupgrade, data.workerupgrade, "workerupgrade");
  // Shared with the record, so these repairs reach the record's amounts too: a coin count of -3 or
  // NaN becomes 0 in both. The null check was done by share above.
  Resources& r = *supply.resources;
  r.coin = zeroRule(r.coin);
  r.gold = zeroRule(r.gold);
  r.knowledge = zeroRule(r.knowledge);
  r.orb = zeroRule(r.orb);
  r.orblifetime = zeroRule(r.orblifetime);
}

void SaveLoadController::loadEquipController(SaveData& data) {
  EquipController& equip = game.equipController();
  const LoadGates g = gates(data);
  if (g.at(saveVersion::jewelsWorn)) share(equip.equipActiveJewel, data.equipActiveJewel, "equipActiveJewel");
  if (g.at(saveVersion::smelting)) {
    share(equip.smeltrarity, data.smeltrarity, "smeltrarity");
    equip.smelttier = data.smelttier;
    equip.smeltrating = data.smeltrating;
  }
  // Goes by the record's common version even when loading from the local file. That number is not
  // the raised one, so a slot lifted to 0.443521 is still judged here by what its record states.
  if (g.recordAt(saveVersion::slotLevels)) share(equip.equipslotlevel, data.equipslotlevel, "equipslotlevel");
  if (g.at(saveVersion::titansAndRings)) {
    share(equip.equipRing, data.equipRing, "equipRing");
    share(equip.equipActiveRingName, data.equipActiveRingName, "equipActiveRingName");
    // Called once both ring handles are the record's; if either is missing, the load throws before
    // this and the call is not made.
    equip.updateObjScript();
  }
  if (g.at(saveVersion::gearWorn)) {
    share(equip.equipActive, data.equipActive, "equipActive");
    equip.equipID = data.equipID;
  }
}

void SaveLoadController::loadPassiceController(SaveData& data) {
  TreeController& tree = game.treeController();
  PetController& pets = game.petController();
  const LoadGates g = gates(data);
  tree.treeReset = data.treeReset;
  if (g.at(saveVersion::talentNodes)) share(tree.activePassives, data.activePassives, "activePassives");
  if (g.at(saveVersion::exploring)) {
    share(pets.exploringTimes, data.exploringTimes, "exploringTimes");
    // They were last scaled for the saved speed, so the loading's speed
    // rescales them from there and not once more.
    pets.exploringTimesSpeed = usableSpeed(data.gameSpeed) ? data.gameSpeed : 1;
    share(pets.petActiveExp, data.petActiveExp, "petActiveExp");
  }
  // Like the map slot levels, this compares the controller's version in a cloud load too, so a low
  // version in the cloud record does not keep the raid timers out.
  if (g.controllerAt(saveVersion::raidTimers)) {
    share(pets.raidTimes, data.raidTimes, "raidTimes");
    share(pets.raidComplete, data.raidComplete, "raidComplete");
  }
}

void SaveLoadController::initForExistingPlayer(SaveData& data) {
  // The fixups get the version the gates compare: the record's in a cloud load, else the
  // controller's after the raise, so a slot stored at 0 arrives as 0.443521. This relies on
  // loadGameController having run for the same record.
  runVersionFixups(game, gates(data).mode());
  game.inventoryController().extendTrainingArrays();
}

}  // namespace fw
