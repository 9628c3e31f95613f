// The save record: everything a save keeps, as the root of one save stream.
#pragma once

#include "platform/savefile/Schema.h"
#include "records/EquipItem.h"
#include "records/Loot.h"
#include "records/MapItem.h"
#include "records/Perk.h"
#include "records/PetItem.h"
#include "records/PvpStats.h"
#include "records/Rebirth.h"
#include "records/Resources.h"
#include "records/Skill.h"
#include "records/UnitStats.h"
#include "records/World.h"

namespace fw {

// The controllers' saved fields stand side by side here, and whole records,
// arrays and lists hang from it. Filling a record for a save puts the live
// arrays and records in (shared, not copied); loading adopts the stored ones.
// The constructor allocates the arrays that a new record starts with; a
// reader of stored data builds a blank record instead (SaveData(blank)),
// so a member the stream lacks stays null.
struct SaveData {
  SaveData();
  // The empty body leaves just the member initializers at work: numbers are 0 and references null.
  // Being explicit, it keeps a Blank from turning into a SaveData unasked.
  explicit SaveData(Blank) {}

  DateTime offline;
  bool charone = false, chartwo = false, charthree = false;
  // Versions are floats, so compare them with float values: 1.1f and the double 1.1 are not equal.
  float gameVersion = 0, gameVersionStored = 0, gameVersionStoredCone = 0, gameVersionStoredCtwo = 0,
        gameVersionStoredCthree = 0;
  int32_t forceReset = 0;
  String persistPath;
  // A new record has total and count both 0, and 0 / 0 in float is NaN, so a mean may be taken
  // only once something has been counted.
  float avgBattleTime = 0, totalBattleTime = 0;
  int32_t countBattleTime = 0;
  float avgDeathLvl = 0, totalDeathLvl = 0;
  int32_t countDeath = 0;
  float speedUpTimeProgressRAD = 0, speedUpTimeProgressRADExp = 0, rewardedAdCount = 0, reAdSpeed = 0, reAdEXP = 0;
  // The PVP record has a gVar reference too; when it was built from the live game, both can lead
  // to the same object.
  Ref<globalVars> gVar;
  String bugText;
  bool battletextBool = false;
  int32_t MaxEnemyLevel = 0;
  double MaxEnemyKill = 0, MaxPlayerDeath = 0;
  // An int despite its name, so it is stored as a number and not as a flag.
  int32_t NewAccountStartBool = 0;
  float MaxPlayedTime = 0, MaxPlayedTimeU = 0;
  // Five counters by rarity, then seven by element, in the order of RarityType and ElementType.
  // Legendary has no counter here.
  double MaxEnemyCommon = 0, MaxEnemyMagic = 0, MaxEnemyRare = 0, MaxEnemyUnique = 0, MaxEnemyBoss = 0,
         MaxEnemyNormal = 0, MaxEnemyFire = 0, MaxEnemyIce = 0, MaxEnemyLightning = 0, MaxEnemyWind = 0,
         MaxEnemyChaos = 0, MaxEnemyHoly = 0, maxMapDropped = 0, maxMapCompleted = 0;
  // An array, unlike the single maximum kept for souls, essence and astatine below.
  Array<double> maxCoinDropped;
  double maxSoulsDropped = 0, maxEssenceDropped = 0, maxAstaDropped = 0;
  int32_t ascendCount = 0;
  double MaxTowerKill = 0;
  int32_t MaxTowerLevel = 0;
  // The current tower level is a double while MaxTowerLevel is an int, so assigning this one to
  // the maximum narrows it.
  double currentTowerLevel = 0, currentTowerKill = 0;
  int32_t currentEnemyLevel = 0;
  double currentEnemyKill = 0, currentPlayerDeath = 0;
  float currentPlayedTime = 0;
  Array<bool> newAccountMapBool, newAccountMapBagBool, hideSupplyBool, promoClaimed, workerupgrade;
  Array<Ref<World>> world;
  int32_t currentWorldSet = 0, currentWorld = 0, maxWorld = 0;
  DateTime signinTimeStampLast;
  Array<int32_t> dailyTracker;
  Array<bool> dailyTrackerBool, dailyRewardBool;
  bool signedIn = false, newDayTrack = false;
  int32_t points = 0;
  Array<Ref<PetItem>> petScript;
  Array<Ref<UnitStats>> petStat;
  // Active pets are kept as strings, not as references into petScript, so they must be matched to
  // a record again after loading.
  Array<String> petActive, petActiveExp;
  Array<float> exploringTimes, raidTimes;
  Array<bool> raidComplete;
  float gameSpeed = 0;
  int32_t enemyKilledCount = 0, towerKilledCount = 0;
  bool legendaryTowerSet = false;
  int32_t mapLevel = 0;
  Array<int32_t> raidLevel;
  Array<double> raidPetFactor, dungeonLevelCount;
  Array<bool> dungeonLevelUnlocked;
  Array<double> dungeonLevel, dungeonLevelMax;
  Array<int32_t> titanLevel;
  Array<double> titanFactor;
  Array<bool> titanUnlocked;
  Ref<UnitStats> heroStats, enemyStats;
  // A record built from the live game shares its arrays with their owners, so its skillslotlevel
  // can be the same array as the member of that name below.
  Ref<PvpStats> pvpStatsSave;
  Array<float> weight;
  double expquant = 0;
  Array<double> skillslotcost;
  Array<int32_t> skillslotlevel;
  Array<Ref<Inventory>> inventory, inventoryUnlocked;
  List<Ref<MapItem>> mapInv;
  // These are the bags; the worn arrays are equipActive, equipActiveJewel and equipRing. An item
  // that is moved must leave one and enter the other, or two places would hold the same record.
  List<Ref<EquipItem>> equipInv, jewelInv;
  Array<double> statCost;
  Array<int32_t> statCount;
  float statBase = 0;
  Array<bool> maxUnlocked;
  // soulquant and quantsoul are two separate members, each with its own value.
  int32_t rarityBonus = 0, rarityRockBonus = 0, mapquant = 0, coinquant = 0, rockquant = 0, astatinequant = 0,
          petquant = 0, gearquant = 0, essquant = 0, soulquant = 0, quantsoul = 0;
  float quant = 0;
  Array<bool> autoToggle;
  Ref<Rebirth> rebirth;
  Array<Ref<Loot>> loot;
  // Differs from quant above by one letter; both are floats, so mixing them up compiles without an
  // error.
  float quanl = 0;
  Array<Ref<MapItem>> mapActive;
  // A single number of the save itself; every MapItem has its own mapID besides. equipID below
  // stands in the same relation to EquipItem.
  int32_t mapID = 0;
  Array<int32_t> mapslotlevel;
  int32_t smelttiermap = 0;
  Array<bool> smeltraritymap;
  int32_t smeltratingmap = 0;
  Array<Ref<EquipItem>> equipActive, equipActiveJewel, equipRing;
  Array<String> equipActiveRingName;
  int32_t equipID = 0;
  Array<int32_t> equipslotlevel;
  int32_t smelttier = 0;
  Array<bool> smeltrarity;
  int32_t smeltrating = 0;
  // Hero first, then pets one to four, the same order as the SkillActive tables of PvpStats, but
  // holding strings instead of Skill references.
  Array<String> SkillCardActiveName, SkillCardActiveNamePetOne, SkillCardActiveNamePetTwo, SkillCardActiveNamePetThree,
      SkillCardActiveNamePetFour;
  Array<int32_t> skillpurchasedCount, skillunlocked;
  Array<double> skillcost;
  // Eighteen kinds of skill have two arrays each, one with the ending Base and one without;
  // skillPoolAct and skillPoolSprt stand alone. The element hits follow the order of ElementType.
  Array<Ref<Skill>> skillNormalHitBase, skillFireHitBase, skillIceHitBase, skillLightningHitBase, skillWingHitBase,
      skillChaosHitBase, skillHolyHitBase, skillNormalHit, skillFireHit, skillIceHit, skillLightningHit, skillWingHit,
      skillChaosHit, skillHolyHit, skillFasterHitBase, skillDoubleHitBase, skillDoubleDMGBase, skillCritChanceBase,
      skillCritMultiBase, skillManaLeachBase, skillFasterHit, skillDoubleHit, skillDoubleDMG, skillCritChance,
      skillCritMulti, skillManaLeach, skillPoolAct, skillPoolSprt, skillShieldBashBase, skillShieldBash,
      skillLessArmorBase, skillLessArmor, skillMoreArmorBase, skillMoreArmor, skillLessDMGBase, skillLessDMG,
      skillThornsBase, skillThorns;
  Array<String> questTextOne;
  Array<int32_t> questGoalOne;
  Array<bool> questCompletedOne;
  // This group has a tracker and a reward but no completed flags, unlike the groups ending in One
  // and Unl.
  Array<String> questTextPer;
  Array<int32_t> questGoalPer, questTrackerPer;
  Array<float> questRewardPer;
  Array<String> questTextUnl;
  Array<int32_t> questGoalUnl;
  Array<bool> questCompletedUnl;
  Array<int32_t> questGoalAscend;
  Array<bool> questCompletedAscend, questCompletedAuto, mapQuestCompleted;
  Array<int32_t> mapQuestTracker;
  // The kind of table that perkFactor and perkMultiplier read; a null entry is allowed there and
  // counts as no bonus.
  Array<Ref<Perk>> perk;
  Ref<Resources> resources;
  Array<int32_t> researchCost;
  // Twenty flags, as many as Resources has conversion chains, though not in the same order.
  bool autoCoinToGold = false, autoGoldToHerb = false, autoGenerateHP = false, autoGenerateMP = false,
       autoGenerateNS = false, autoGenerateNM = false, autoGenerateKN = false, autoGenerateOB = false,
       autoGenerateFS = false, autoGenerateFM = false, autoGenerateIS = false, autoGenerateIM = false,
       autoGenerateLS = false, autoGenerateLM = false, autoGenerateWS = false, autoGenerateWM = false,
       autoGenerateCS = false, autoGenerateCM = false, autoGenerateHS = false, autoGenerateHM = false;
  Array<bool> activePassives;
  bool treeReset = false;
  String firebaseID, firebaseUID;
  bool firebaseFirstTime = false;
  String googleID, googleUID;
  bool googleFirstTime = false;

  // Static, so the description can be had without building a SaveData and allocating its starting
  // arrays.
  static const ClassInfo& classInfo();
};

}  // namespace fw
