// The member tables are the stored form of the records: the binary save,
// the JSON text and the C# mirror all follow them. These lists are written
// out a second time on purpose, so that a member added, dropped, moved or
// retyped by mistake fails here.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "records/RecordTestKit.h"
#include "records/SaveData.h"
#include "records/TreeItem.h"

namespace fw {
namespace {

// One record class as it must be stored. The count is written apart from the list, so a slip in
// the long text below shows up as a fault of the test's own data and not only as a mismatch with
// the real table.
struct ExpectedClass {
  // The key under which reach files the class, so it must match ClassInfo's name letter for
  // letter.
  const char* name;
  size_t count;
  // Runs of members, each followed by its type: "a b : int; c : double".
  const char* members;
};

// clang-format off
const ExpectedClass kSavedClasses[] = {
    {"globalVars", 10,
     "frenzyEff armorEff powerEff globalMonsQual globalbattletime lifeLeech manaLeech armorBlock "
     "dmgCounter asDodge : float"},
    {"World", 13,
     "MaxEnemyLevel : int; MaxEnemyKill : double; currentEnemyLevel : int; currentEnemyKill : double; "
     "enemyKilledCount MaxTowerLevel : int; MaxTowerKill currentTowerLevel currentTowerKill : double; "
     "towerKilledCount maxBossKill currentBossKill totalBossKill : int"},
    {"PetItem", 27,
     "petname petcomment : string; enabled : bool; petID pieces pieceToCapture pieceToAdvance "
     "advanceLevel : int; dmgBase bAS moreMagic moreRare moreUnique moreBoss dodge hpregen mpregen "
     "battleup quality quantity hpsupply mpsupply block counter frenzycharge powercharge armorcharge : "
     "float"},
    {"UnitStats", 80,
     "bHP bMP cHP cMP mHP mMP bEXP cEXP : double; LVL MaxLVL talentPoints talentPointsLifetime "
     "talentGoals talentGoalsTower talentGoalsLevel : int; bAS cAS : float; pbHP pbMP : double; STR DEF "
     "STA INT LUK : float; passivePoints : int; PDMG FDMG IDMG LDMG WDMG CDMG HDMG pPDMG pFDMG pIDMG "
     "pLDMG pWDMG pCDMG pHDMG pPArmor pFArmor pIArmor pLArmor pWArmor pCArmor pHArmor PArmor FArmor "
     "IArmor LArmor WArmor CArmor HArmor scaledBase scaledBaseDef : double; scaledPDMG scaledFDMG "
     "scaledIDMG scaledLDMG scaledWDMG scaledCDMG scaledHDMG : double[]; scaledMPEFF scaledCastEFF : "
     "float[]; totalDMG totalDMGfromDef totalDMGfromATK sbHP sbMP sPArmor sFArmor sIArmor sLArmor sWArmor "
     "sCArmor sHArmor : double; counterIM blockIM : bool; elementType : ElementType; rarityType : "
     "RarityType"},
    {"Inventory", 5,
     "itemCount itemID : int; eleInvType : ElementType; itemName : string; itemCost : int"},
    {"MapItem", 23,
     "enemyCount quantity quality tier mapID : int; locked : bool; qualquant : int; castTimeMultiplier "
     "manaMultiplier hitpoints damageEffectiveness armorEffectiveness critChance critMulti experience "
     "moreMagic moreRare moreUnique moreBoss : float; MapElement : MapElement; MapRarity : MapRarity; "
     "MapAttributes : MapAttributes; MapEnemyCount : MapEnemyCount"},
    {"EquipItem", 80,
     "equipname equipcomment : string; enabled : bool; tier : int; rating : double; equipSlotID equipID : "
     "int; checkedalready locked : bool; world level : int; exp dmgrating defrating utirating : double; "
     "equipJewelSlot : int; dodge hpregen mpregen battleup quality quantity hpsupply mpsupply block "
     "counter frenzycharge powercharge armorcharge castTimeMultiplier manaMultiplier : float; hitpoints "
     "damageEffectiveness armorEffectiveness : double; critChance : float; critMulti : double; experience "
     "moreMagic moreRare moreUnique moreBoss : float; manapoints str def stamina intelligence bhp bmp "
     "pdmg fdmg idmg ldmg wdmg cdmg hdmg ppdmg pfdmg pidmg pldmg pwdmg pcdmg phdmg pdef fdef idef ldef "
     "wdef cdef hdef ppdef pfdef pidef pldef pwdef pcdef phdef : double; bas : float; EquipmentSlot : "
     "EquipmentSlot; EquipAttributes : EquipAttributes; EquipRarity : EquipRarity"},
    {"Rebirth", 26,
     "awareness awarenesspre : double; worldLevel towerLevel raidKills dungeonKills titanKills timeTotal "
     "heroLevel mapTotal questTotal deathTotal killsTotal exploreTotal worldLevelpre towerLevelpre "
     "raidKillspre dungeonKillspre titanKillspre timeTotalpre heroLevelpre mapTotalpre questTotalpre "
     "deathTotalpre killsTotalpre exploreTotalpre : float"},
    {"Loot", 3,
     "dropWeight : float; itemID : int; itemName : string"},
    {"Skill", 34,
     "name : string; elementID level masteryLevel masteryMax masteryCount : int; experienceToLevel : "
     "float; manaCost : int; manaMultiplier castTimeMultiplier damageEffectiveness damageDEffectiveness "
     "critChance critMulti : float; attackCount : int; created unlocked : bool; dotChance dotMulti : "
     "float; dotCount : int; regenChance regenMulti : float; regenCount : int; stunChance slowMulti "
     "debuff debuffcount armorDEffectiveness armorEffectiveness thorns : float; SkillSlots : SkillSlots; "
     "SkillTypes : SkillTypes; SkillElements : SkillElements; skillDMGType : SkillDMGType"},
    {"Perk", 6,
     "info : string; bonus level cost cap : double; complete : bool"},
    {"Resources", 252,
     "gem tierTicket platinum diamond booster astatine astatinelocked ascend soul essence coin normalRock "
     "fireRock IceRock LightningRock WindRock ChaosRock HolyRock parts : double; worker workerCounter : "
     "int; workerCost : double; workerBaseCost workerIncrement workerOwned : int; workerScaling gold : "
     "double; goldCounter : int; goldCost : double; goldBaseCost goldIncrement goldOwned goldWorker : "
     "int; goldPerSec goldPerSecAdjusted knowledge : double; knowledgeCounter : int; knowledgeCost : "
     "double; knowledgeBaseCost knowledgeIncrement knowledgeOwned knowledgeWorker : int; knowledgePerSec "
     "knowledgeAmount knowledgePerSecAdjusted orb : double; orbCounter : int; orbCost : double; "
     "orbBaseCost orbIncrement orbOwned orbWorker : int; orbPerSec orbAmount orblifetime healingHerb : "
     "double; healingHerbCounter : int; healingHerbCost : double; healingHerbBaseCost "
     "healingHerbIncrement healingHerbOwned healingHerbWorker : int; healingHerbPerSec healingHerbAmount "
     "healingHerbPerSecAdjusted hpPool : double; hpPoolCounter : int; hpPoolCost : double; hpPoolBaseCost "
     "hpPoolIncrement hpPoolOwned hpPoolWorker : int; hpPoolPerSec hpPoolAmount hpPoolGlobal mpPool : "
     "double; mpPoolCounter : int; mpPoolCost : double; mpPoolBaseCost mpPoolIncrement mpPoolOwned "
     "mpPoolWorker : int; mpPoolPerSec mpPoolAmount mpPoolGlobal NStone : double; NStoneCounter : int; "
     "NStoneCost : double; NStoneBaseCost NStoneIncrement NStoneOwned NStoneWorker : int; NStonePerSec "
     "NStoneAmount NStonePerSecAdjusted NStonelifetime NMarble : double; NMarbleCounter : int; "
     "NMarbleCost : double; NMarbleBaseCost NMarbleIncrement NMarbleOwned NMarbleWorker NMarbleScaling : "
     "int; NMarblePerSec NMarbleAmount NMarblelifetime FStone : double; FStoneCounter : int; FStoneCost : "
     "double; FStoneBaseCost FStoneIncrement FStoneOwned FStoneWorker : int; FStonePerSec FStoneAmount "
     "FStonePerSecAdjusted FStonelifetime FMarble : double; FMarbleCounter : int; FMarbleCost : double; "
     "FMarbleBaseCost FMarbleIncrement FMarbleOwned FMarbleWorker FMarbleScaling : int; FMarblePerSec "
     "FMarbleAmount FMarblelifetime IStone : double; IStoneCounter : int; IStoneCost : double; "
     "IStoneBaseCost IStoneIncrement IStoneOwned IStoneWorker : int; IStonePerSec IStoneAmount "
     "IStonePerSecAdjusted IStonelifetime IMarble : double; IMarbleCounter : int; IMarbleCost : double; "
     "IMarbleBaseCost IMarbleIncrement IMarbleOwned IMarbleWorker IMarbleScaling : int; IMarblePerSec "
     "IMarbleAmount IMarblelifetime LStone : double; LStoneCounter : int; LStoneCost : double; "
     "LStoneBaseCost LStoneIncrement LStoneOwned LStoneWorker : int; LStonePerSec LStoneAmount "
     "LStonePerSecAdjusted LStonelifetime LMarble : double; LMarbleCounter : int; LMarbleCost : double; "
     "LMarbleBaseCost LMarbleIncrement LMarbleOwned LMarbleWorker LMarbleScaling : int; LMarblePerSec "
     "LMarbleAmount LMarblelifetime WStone : double; WStoneCounter : int; WStoneCost : double; "
     "WStoneBaseCost WStoneIncrement WStoneOwned WStoneWorker : int; WStonePerSec WStoneAmount "
     "WStonePerSecAdjusted WStonelifetime WMarble : double; WMarbleCounter : int; WMarbleCost : double; "
     "WMarbleBaseCost WMarbleIncrement WMarbleOwned WMarbleWorker WMarbleScaling : int; WMarblePerSec "
     "WMarbleAmount WMarblelifetime CStone : double; CStoneCounter : int; CStoneCost : double; "
     "CStoneBaseCost CStoneIncrement CStoneOwned CStoneWorker : int; CStonePerSec CStoneAmount "
     "CStonePerSecAdjusted CStonelifetime CMarble : double; CMarbleCounter : int; CMarbleCost : double; "
     "CMarbleBaseCost CMarbleIncrement CMarbleOwned CMarbleWorker : int; CMarbleScaling CMarblePerSec "
     "CMarbleAmount CMarblelifetime HStone : double; HStoneCounter : int; HStoneCost : double; "
     "HStoneBaseCost HStoneIncrement HStoneOwned HStoneWorker : int; HStonePerSec HStoneAmount "
     "HStonePerSecAdjusted HStonelifetime HMarble : double; HMarbleCounter : int; HMarbleCost : double; "
     "HMarbleBaseCost HMarbleIncrement HMarbleOwned HMarbleWorker HMarbleScaling : int; HMarblePerSec "
     "HMarbleAmount HMarblelifetime hpPoolMax : double; hpPoolMaxCounter hpPoolMaxCost hpPoolMaxBaseCost "
     "hpPoolMaxIncrement hpPoolMaxOwned : int; mpPoolMax : double; mpPoolMaxCounter mpPoolMaxCost "
     "mpPoolMaxBaseCost mpPoolMaxIncrement mpPoolMaxOwned : int; ascendLifetime : double"},
    {"PvpStats", 121,
     "mHP mMP totalDMG totalAMR : double; bAS : float; pvpBattleCount pvpWin pvpLoss pvpScore : int; "
     "tree328 tree302 tree323 tree324 tree325 tree326 petOneActive petTwoActive petThreeActive "
     "petFourActive : bool; hpregen mpregen manaMulti castMulti block dodge counter chargeFrenzy "
     "chargePower chargeArmor : float; hpPool mpPool : double; critChance : float; critMulti scaledBase "
     "sPArmor sFArmor sIArmor sLArmor sWArmor sCArmor sHArmor : double; gVar : globalVars; petOneScript "
     "petTwoScript petThreeScript petFourScript : PetItem; scaledPDMG scaledFDMG scaledIDMG scaledLDMG "
     "scaledWDMG scaledCDMG scaledHDMG : double[]; scaledMPEFF scaledCastEFF skillRowMPEFF "
     "skillRowCastEFF skillRowMPEFFPone skillRowCastEFFPone skillRowMPEFFPtwo skillRowCastEFFPtwo "
     "skillRowMPEFFPthree skillRowCastEFFPthree skillRowMPEFFPfour skillRowCastEFFPfour skillRowDMGEFF "
     "skillRowAMREFF skillRowDMGDEFF skillRowAMRDEFF skillRowCritChanceEFF skillRowCritMultiEFF "
     "skillRowThorns : float[]; skillRowManaCost skillRowAttackCount skillslotlevel : int[]; "
     "skillRowDMGEFFPone skillRowAMREFFPone skillRowDMGDEFFPone skillRowAMRDEFFPone "
     "skillRowCritChanceEFFPone skillRowCritMultiEFFPone skillRowThornsPone : float[]; "
     "skillRowManaCostPone skillRowAttackCountPone : int[]; skillRowDMGEFFPtwo skillRowAMREFFPtwo "
     "skillRowDMGDEFFPtwo skillRowAMRDEFFPtwo skillRowCritChanceEFFPtwo skillRowCritMultiEFFPtwo "
     "skillRowThornsPtwo : float[]; skillRowManaCostPtwo skillRowAttackCountPtwo : int[]; "
     "skillRowDMGEFFPthree skillRowAMREFFPthree skillRowDMGDEFFPthree skillRowAMRDEFFPthree "
     "skillRowCritChanceEFFPthree skillRowCritMultiEFFPthree skillRowThornsPthree : float[]; "
     "skillRowManaCostPthree skillRowAttackCountPthree : int[]; skillRowDMGEFFPfour skillRowAMREFFPfour "
     "skillRowDMGDEFFPfour skillRowAMRDEFFPfour skillRowCritChanceEFFPfour skillRowCritMultiEFFPfour "
     "skillRowThornsPfour : float[]; skillRowManaCostPfour skillRowAttackCountPfour dmgtype petOnedmgtype "
     "petTwodmgtype petThreedmgtype petFourdmgtype : int[]; SkillActive SkillActivePetOne "
     "SkillActivePetTwo SkillActivePetThree SkillActivePetFour : Skill[]"},
};
// clang-format on

struct ExpectedEnum {
  // Must match EnumInfo's name, which is the key reach uses.
  const char* name;
  // Names in stored order, separated by blanks. The position of a name is its number, counted from
  // 0, so swapping two names changes the meaning of values already stored.
  const char* values;
};

// clang-format off
const ExpectedEnum kEnums[] = {
    {"ElementType", "Normal Fire Ice Lightning Wind Chaos Holy"},
    {"RarityType", "Common Magic Rare Unique Boss Legendary"},
    {"SkillSlots", "Active Support"},
    {"SkillTypes", "Active Add Buff Debuff Enhance"},
    {"SkillElements", "Normal Fire Frost Lightning Wind Chaos Holy"},
    {"SkillDMGType", "ATK DEF"},
    {"EquipmentSlot", "Head Chest Pants Foot Mainhand Offhand Jewel Ring"},
    {"EquipRarity", "Common Magic Rare Unique Boss Legendary"},
    {"EquipAttributes", "castTimeMultiplier manaMultiplier hitpoints damageEffectiveness critChance critMulti experience moreMagic moreRare moreUnique moreBoss moreArmor manapoints str def stamina intelligence bhp bmp bas pdmg ppdmg pdef ppdef fdef pfdef fdmg pfdmg idef pidef idmg pidmg ldef pldef ldmg pldmg wdef pwdef wdmg pwdmg cdef pcdef cdmg pcdmg hdef phdef hdmg phdmg"},
    {"MapElement", "Normal Fire Ice Lightning Wind Chaos Holy"},
    {"MapRarity", "Common Magic Rare Unique Boss Legendary"},
    {"MapAttributes", "castTimeMultiplier manaMultiplier hitpoints damageEffectiveness critChance critMulti experience moreMagic moreRare moreUnique moreBoss moreArmor"},
    {"MapEnemyCount", "Ten Twenty Thirty Fourty"},
};
// clang-format on

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> w;
  std::istringstream in(s);
  // Extraction skips runs of blanks, so the space after a semicolon and the joins between the
  // string pieces above leave no empty words. An empty text gives an empty list.
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// "a b : int; c : double" -> {"a int", "b int", "c double"}
std::vector<std::string> expand(const char* runs) {
  // Cuts the text at semicolons, then each run at its colon, and repeats the run's type after each
  // of its names. For "a b : int; c : double" the first run ends at 9 and gives "a int" and "b
  // int"; the second starts at 10, runs to the end at 21 and gives "c double".
  std::vector<std::string> out;
  std::string all(runs);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(';', start);
    // The last run has no semicolon after it, so it ends with the text. The step below then moves
    // start to one past the size, which ends the loop.
    if (end == std::string::npos) end = all.size();
    std::string run = all.substr(start, end - start);
    // Each run needs its colon: without one, npos + 1 wraps to 0 and the first name would be read
    // as the type.
    size_t colon = run.find(':');
    std::vector<std::string> names = words(run.substr(0, colon));
    // Only the first word after the colon is kept, so a type spelled in several words, such as
    // "list of MapItem", cannot be written in these runs. The table for SaveData, which has such
    // members, gives each type as a string of its own. If no word follows the colon, at(0) throws
    // instead of reading past the end.
    std::string type = words(run.substr(colon + 1)).at(0);
    for (const std::string& n : names) out.push_back(n + " " + type);
    start = end + 1;
  }
  return out;
}

// Writes the real table in the same "name type" form that expand produces, so that both sides
// compare as plain strings and a failure prints the member and its type together.
std::vector<std::string> actual(const ClassInfo& c) {
  std::vector<std::string> out;
  for (const MemberInfo& m : c.members) out.push_back(std::string(m.name) + " " + memberTypeName(m));
  return out;
}

// Every record and enumeration that the save record reaches, by name.
void reach(const ClassInfo& c, std::map<std::string, const ClassInfo*>& classes,
           std::map<std::string, const EnumInfo*>& enums) {
  // Emplace refuses a name that is already there, and the walk stops at it. That keeps a class
  // held by several members, such as UnitStats, from being walked twice, and it would also end a
  // cycle between records. The class is entered before its members are followed, which the cycle
  // case depends on.
  if (!classes.emplace(std::string(c.name), &c).second) return;
  for (const MemberInfo& m : c.members) {
    // enumInfo is a function that is set only on enumeration members, so it is tested before it is
    // called. A second member of the same enumeration leaves the map as it is.
    if (m.enumInfo) enums.emplace(std::string(m.enumInfo()->name), m.enumInfo());
    // Set for a single record and for arrays and lists of records alike, so the walk goes through
    // containers too. PvpStats, for example, leads on to globalVars, PetItem and Skill.
    if (m.recordClass) reach(*m.recordClass(), classes, enums);
  }
}

// Walks the real tables from SaveData and compares each class found with its written list, member
// by member. Both directions are covered: the size check catches a class that was added to the
// save without a list here, and the lookup catches a listed class that the save no longer reaches.
TEST(MemberTables, SavedRecordsListTheirMembersInStoredOrderWithStoredTypes) {
  std::map<std::string, const ClassInfo*> classes;
  std::map<std::string, const EnumInfo*> enums;
  reach(SaveData::classInfo(), classes, enums);
  // The one extra class is SaveData itself, which reach enters first and which has its own table
  // and test below: 13 listed classes make 14.
  EXPECT_EQ(classes.size(), std::size(kSavedClasses) + 1);
  for (const ExpectedClass& e : kSavedClasses) {
    SCOPED_TRACE(e.name);
    // Must stop the test on failure: operator[] below would otherwise insert a null pointer for
    // the missing name, and reading through it would crash the run.
    ASSERT_TRUE(classes.count(e.name));
    std::vector<std::string> want = expand(e.members);
    std::vector<std::string> got = actual(*classes[e.name]);
    // Compares the test's list with its own count, before the real table comes into it. Both lists
    // for World, for example, must come to 13 members.
    EXPECT_EQ(want.size(), e.count);
    // Stops here when the lengths differ, since the loop below indexes got by want's positions.
    ASSERT_EQ(got.size(), want.size());
    // Members are numbered from 1 in the message. A single member inserted early shifts all the
    // later ones, so the first failure printed is the one to look at.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "member " << i + 1;
  }
}

// Finds the enumerations through the same walk as the classes, so one that no saved member uses
// would fail the lookup, and one that is used but not listed would fail the size check.
TEST(MemberTables, EnumerationsHaveTheirStoredValues) {
  std::map<std::string, const ClassInfo*> classes;
  std::map<std::string, const EnumInfo*> enums;
  reach(SaveData::classInfo(), classes, enums);
  EXPECT_EQ(enums.size(), std::size(kEnums));
  for (const ExpectedEnum& e : kEnums) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(enums.count(e.name));
    std::vector<std::string> got;
    for (std::string_view v : enums[e.name]->values) got.emplace_back(v);
    // Comparing the whole lists checks names, order and count at once.
    EXPECT_EQ(got, words(e.values));
  }
  // Spot checks that do not go through the written lists. The 48 are 12 multipliers up to
  // moreArmor, 8 names from manapoints to bas, and 7 elements with 4 names each.
  EXPECT_EQ(enumInfo<EquipAttributes>().count(), 48);
  // Ties the C++ constant to the list position: moreArmor is the twelfth name, so its number is
  // 11. A table in the right order over an enum declared in another order would fail here.
  EXPECT_EQ(static_cast<int32_t>(EquipAttributes::moreArmor), 11);
  // Both enumerations hold the cold element at number 2 but spell it differently, so the two name
  // tables must not be merged or shared.
  EXPECT_EQ(enumName(SkillElements::Frost), "Frost");
  EXPECT_EQ(enumName(ElementType::Ice), "Ice");
}

// One member of SaveData, in stored order, with the array length that the constructor gives it.
// The length matters to code that indexes these arrays straight after construction.
struct ExpectedSaveMember {
  const char* name;
  const char* type;
  int32_t constructedLength;  // -1: zero, false or null
};

// clang-format off
const ExpectedSaveMember kSaveData[] = {
    {"offline", "DateTime", -1},
    {"charone", "bool", -1},
    {"chartwo", "bool", -1},
    {"charthree", "bool", -1},
    {"gameVersion", "float", -1},
    {"gameVersionStored", "float", -1},
    {"gameVersionStoredCone", "float", -1},
    {"gameVersionStoredCtwo", "float", -1},
    {"gameVersionStoredCthree", "float", -1},
    {"forceReset", "int", -1},
    {"persistPath", "string", -1},
    {"avgBattleTime", "float", -1},
    {"totalBattleTime", "float", -1},
    {"countBattleTime", "int", -1},
    {"avgDeathLvl", "float", -1},
    {"totalDeathLvl", "float", -1},
    {"countDeath", "int", -1},
    {"speedUpTimeProgressRAD", "float", -1},
    {"speedUpTimeProgressRADExp", "float", -1},
    {"rewardedAdCount", "float", -1},
    {"reAdSpeed", "float", -1},
    {"reAdEXP", "float", -1},
    {"gVar", "globalVars", -1},
    {"bugText", "string", -1},
    {"battletextBool", "bool", -1},
    {"MaxEnemyLevel", "int", -1},
    {"MaxEnemyKill", "double", -1},
    {"MaxPlayerDeath", "double", -1},
    {"NewAccountStartBool", "int", -1},
    {"MaxPlayedTime", "float", -1},
    {"MaxPlayedTimeU", "float", -1},
    {"MaxEnemyCommon", "double", -1},
    {"MaxEnemyMagic", "double", -1},
    {"MaxEnemyRare", "double", -1},
    {"MaxEnemyUnique", "double", -1},
    {"MaxEnemyBoss", "double", -1},
    {"MaxEnemyNormal", "double", -1},
    {"MaxEnemyFire", "double", -1},
    {"MaxEnemyIce", "double", -1},
    {"MaxEnemyLightning", "double", -1},
    {"MaxEnemyWind", "double", -1},
    {"MaxEnemyChaos", "double", -1},
    {"MaxEnemyHoly", "double", -1},
    {"maxMapDropped", "double", -1},
    {"maxMapCompleted", "double", -1},
    {"maxCoinDropped", "double[]", -1},
    {"maxSoulsDropped", "double", -1},
    {"maxEssenceDropped", "double", -1},
    {"maxAstaDropped", "double", -1},
    {"ascendCount", "int", -1},
    {"MaxTowerKill", "double", -1},
    {"MaxTowerLevel", "int", -1},
    {"currentTowerLevel", "double", -1},
    {"currentTowerKill", "double", -1},
    {"currentEnemyLevel", "int", -1},
    {"currentEnemyKill", "double", -1},
    {"currentPlayerDeath", "double", -1},
    {"currentPlayedTime", "float", -1},
    {"newAccountMapBool", "bool[]", -1},
    {"newAccountMapBagBool", "bool[]", -1},
    {"hideSupplyBool", "bool[]", -1},
    {"promoClaimed", "bool[]", 50},
    {"workerupgrade", "bool[]", 5},
    {"world", "World[]", -1},
    {"currentWorldSet", "int", -1},
    {"currentWorld", "int", -1},
    {"maxWorld", "int", -1},
    {"signinTimeStampLast", "DateTime", -1},
    {"dailyTracker", "int[]", 9},
    {"dailyTrackerBool", "bool[]", 9},
    {"dailyRewardBool", "bool[]", 4},
    {"signedIn", "bool", -1},
    {"newDayTrack", "bool", -1},
    {"points", "int", -1},
    {"petScript", "PetItem[]", 100},
    {"petStat", "UnitStats[]", 100},
    {"petActive", "string[]", 4},
    {"petActiveExp", "string[]", 50},
    {"exploringTimes", "float[]", 50},
    {"raidTimes", "float[]", 100},
    {"raidComplete", "bool[]", 100},
    {"gameSpeed", "float", -1},
    {"enemyKilledCount", "int", -1},
    {"towerKilledCount", "int", -1},
    {"legendaryTowerSet", "bool", -1},
    {"mapLevel", "int", -1},
    {"raidLevel", "int[]", 100},
    {"raidPetFactor", "double[]", 100},
    {"dungeonLevelCount", "double[]", 100},
    {"dungeonLevelUnlocked", "bool[]", 100},
    {"dungeonLevel", "double[]", 100},
    {"dungeonLevelMax", "double[]", 100},
    {"titanLevel", "int[]", 100},
    {"titanFactor", "double[]", 100},
    {"titanUnlocked", "bool[]", 100},
    {"heroStats", "UnitStats", -1},
    {"enemyStats", "UnitStats", -1},
    {"pvpStatsSave", "PvpStats", -1},
    {"weight", "float[]", -1},
    {"expquant", "double", -1},
    {"skillslotcost", "double[]", 12},
    {"skillslotlevel", "int[]", 12},
    {"inventory", "Inventory[]", -1},
    {"inventoryUnlocked", "Inventory[]", -1},
    {"mapInv", "list of MapItem", -1},
    {"equipInv", "list of EquipItem", -1},
    {"jewelInv", "list of EquipItem", -1},
    {"statCost", "double[]", -1},
    {"statCount", "int[]", -1},
    {"statBase", "float", -1},
    {"maxUnlocked", "bool[]", 11},
    {"rarityBonus", "int", -1},
    {"rarityRockBonus", "int", -1},
    {"mapquant", "int", -1},
    {"coinquant", "int", -1},
    {"rockquant", "int", -1},
    {"astatinequant", "int", -1},
    {"petquant", "int", -1},
    {"gearquant", "int", -1},
    {"essquant", "int", -1},
    {"soulquant", "int", -1},
    {"quantsoul", "int", -1},
    {"quant", "float", -1},
    {"autoToggle", "bool[]", -1},
    {"rebirth", "Rebirth", -1},
    {"loot", "Loot[]", -1},
    {"quanl", "float", -1},
    {"mapActive", "MapItem[]", -1},
    {"mapID", "int", -1},
    {"mapslotlevel", "int[]", 12},
    {"smelttiermap", "int", -1},
    {"smeltraritymap", "bool[]", -1},
    {"smeltratingmap", "int", -1},
    {"equipActive", "EquipItem[]", -1},
    {"equipActiveJewel", "EquipItem[]", -1},
    {"equipRing", "EquipItem[]", 100},
    {"equipActiveRingName", "string[]", 4},
    {"equipID", "int", -1},
    {"equipslotlevel", "int[]", 12},
    {"smelttier", "int", -1},
    {"smeltrarity", "bool[]", -1},
    {"smeltrating", "int", -1},
    {"SkillCardActiveName", "string[]", 12},
    {"SkillCardActiveNamePetOne", "string[]", 12},
    {"SkillCardActiveNamePetTwo", "string[]", 12},
    {"SkillCardActiveNamePetThree", "string[]", 12},
    {"SkillCardActiveNamePetFour", "string[]", 12},
    {"skillpurchasedCount", "int[]", 50},
    {"skillunlocked", "int[]", 50},
    {"skillcost", "double[]", 50},
    {"skillNormalHitBase", "Skill[]", 3},
    {"skillFireHitBase", "Skill[]", 3},
    {"skillIceHitBase", "Skill[]", 3},
    {"skillLightningHitBase", "Skill[]", 3},
    {"skillWingHitBase", "Skill[]", 3},
    {"skillChaosHitBase", "Skill[]", 3},
    {"skillHolyHitBase", "Skill[]", 3},
    {"skillNormalHit", "Skill[]", 3},
    {"skillFireHit", "Skill[]", 3},
    {"skillIceHit", "Skill[]", 3},
    {"skillLightningHit", "Skill[]", 3},
    {"skillWingHit", "Skill[]", 3},
    {"skillChaosHit", "Skill[]", 3},
    {"skillHolyHit", "Skill[]", 3},
    {"skillFasterHitBase", "Skill[]", 3},
    {"skillDoubleHitBase", "Skill[]", 3},
    {"skillDoubleDMGBase", "Skill[]", 3},
    {"skillCritChanceBase", "Skill[]", 3},
    {"skillCritMultiBase", "Skill[]", 3},
    {"skillManaLeachBase", "Skill[]", 3},
    {"skillFasterHit", "Skill[]", 3},
    {"skillDoubleHit", "Skill[]", 3},
    {"skillDoubleDMG", "Skill[]", 3},
    {"skillCritChance", "Skill[]", 3},
    {"skillCritMulti", "Skill[]", 3},
    {"skillManaLeach", "Skill[]", 3},
    {"skillPoolAct", "Skill[]", 7},
    {"skillPoolSprt", "Skill[]", 6},
    {"skillShieldBashBase", "Skill[]", 3},
    {"skillShieldBash", "Skill[]", 3},
    {"skillLessArmorBase", "Skill[]", 3},
    {"skillLessArmor", "Skill[]", 3},
    {"skillMoreArmorBase", "Skill[]", 3},
    {"skillMoreArmor", "Skill[]", 3},
    {"skillLessDMGBase", "Skill[]", 3},
    {"skillLessDMG", "Skill[]", 3},
    {"skillThornsBase", "Skill[]", 3},
    {"skillThorns", "Skill[]", 3},
    {"questTextOne", "string[]", 50},
    {"questGoalOne", "int[]", 50},
    {"questCompletedOne", "bool[]", 50},
    {"questTextPer", "string[]", 50},
    {"questGoalPer", "int[]", 50},
    {"questTrackerPer", "int[]", 50},
    {"questRewardPer", "float[]", 50},
    {"questTextUnl", "string[]", 50},
    {"questGoalUnl", "int[]", 50},
    {"questCompletedUnl", "bool[]", 50},
    {"questGoalAscend", "int[]", 50},
    {"questCompletedAscend", "bool[]", 50},
    {"questCompletedAuto", "bool[]", -1},
    {"mapQuestCompleted", "bool[]", 12},
    {"mapQuestTracker", "int[]", 12},
    {"perk", "Perk[]", -1},
    {"resources", "Resources", -1},
    {"researchCost", "int[]", -1},
    {"autoCoinToGold", "bool", -1},
    {"autoGoldToHerb", "bool", -1},
    {"autoGenerateHP", "bool", -1},
    {"autoGenerateMP", "bool", -1},
    {"autoGenerateNS", "bool", -1},
    {"autoGenerateNM", "bool", -1},
    {"autoGenerateKN", "bool", -1},
    {"autoGenerateOB", "bool", -1},
    {"autoGenerateFS", "bool", -1},
    {"autoGenerateFM", "bool", -1},
    {"autoGenerateIS", "bool", -1},
    {"autoGenerateIM", "bool", -1},
    {"autoGenerateLS", "bool", -1},
    {"autoGenerateLM", "bool", -1},
    {"autoGenerateWS", "bool", -1},
    {"autoGenerateWM", "bool", -1},
    {"autoGenerateCS", "bool", -1},
    {"autoGenerateCM", "bool", -1},
    {"autoGenerateHS", "bool", -1},
    {"autoGenerateHM", "bool", -1},
    {"activePassives", "bool[]", -1},
    {"treeReset", "bool", -1},
    {"firebaseID", "string", -1},
    {"firebaseUID", "string", -1},
    {"firebaseFirstTime", "bool", -1},
    {"googleID", "string", -1},
    {"googleUID", "string", -1},
    {"googleFirstTime", "bool", -1},
};
// clang-format on

bool isReference(MemberKind k) { return k >= MemberKind::String; }

// Checks each member twice over: its name and type against the written table, and its state in a
// newly constructed SaveData. The state check takes one of three branches, for an array with a
// length, a null string or another null reference. A plain number, bool or date takes none of them
// and has only its name and type compared in the loop.
TEST(MemberTables, SaveDataMembersAndConstructedState) {
  const ClassInfo& c = SaveData::classInfo();
  // Both size checks stop the test, because the loop indexes kSaveData by the real table's
  // positions.
  ASSERT_EQ(c.members.size(), std::size(kSaveData));
  // A literal, so that dropping a member from the table and from the list above in the same edit
  // still fails. A deliberate change to the members has to update it.
  ASSERT_EQ(c.members.size(), 234u);
  SaveData made;
  int arrays = 0, nullReferences = 0, nullStrings = 0;
  for (size_t i = 0; i < c.members.size(); ++i) {
    const MemberInfo& m = c.members[i];
    const ExpectedSaveMember& e = kSaveData[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(m.name, e.name);
    EXPECT_EQ(memberTypeName(m), e.type);
    // An untyped pointer to the member inside this one object. The record branches pass it to the
    // ClassInfo functions, which know the element type.
    void* at = m.address(&made);
    if (e.constructedLength >= 0) {
      // Stays -1 if no case sets it, and no expected length is negative here, so an array that was
      // not measured fails the comparison below.
      int32_t length = -1;
      // The field accessor needs the C++ type as a template argument, hence a case for each kind.
      // lengthOrZero turns a null array into 0, and the lengths listed above are all greater than
      // 0, so a null array fails as well.
      switch (m.kind) {
        case MemberKind::BoolArray: length = m.field<Array<bool>>(&made).lengthOrZero(); break;
        case MemberKind::Int32Array: length = m.field<Array<int32_t>>(&made).lengthOrZero(); break;
        case MemberKind::SingleArray: length = m.field<Array<float>>(&made).lengthOrZero(); break;
        case MemberKind::DoubleArray: length = m.field<Array<double>>(&made).lengthOrZero(); break;
        case MemberKind::StringArray: {
          const Array<String>& a = m.field<Array<String>>(&made);
          length = a.lengthOrZero();
          // The constructor makes the slots but not the strings: petActive must have 4 entries and
          // each must be null.
          for (const String& s : a) EXPECT_TRUE(s.isNull());
          break;
        }
        case MemberKind::RecordArray: {
          const ClassInfo& rc = *m.recordClass();
          // The element type is known only through the class's table, so the array is handled as a
          // shared void pointer and read with that class's own functions. Passing it to another
          // class's functions would read it as the wrong type.
          std::shared_ptr<void> s = rc.getArray(at);
          // A null array gives -1, so the loop over its slots is skipped and the length check
          // reports it.
          length = s ? rc.arrayLength(s.get()) : -1;
          // Slots are created without records: petScript has 100 places that each hold null, so
          // code must put a record in a slot before it reads through it.
          for (int32_t k = 0; k < length; ++k) EXPECT_EQ(rc.arrayGet(s.get(), k), nullptr);
          break;
        }
        // Reports a length written beside a member that is not an array. The test goes on, and the
        // length check fails for the same member too.
        default: ADD_FAILURE() << "not an array";
      }
      EXPECT_EQ(length, e.constructedLength);
      ++arrays;
    } else if (m.kind == MemberKind::String) {
      // Null and empty strings are different states, and it is null that the constructor must
      // leave. This branch comes before the general one because isReference is also true for
      // strings.
      EXPECT_TRUE(m.field<String>(&made).isNull());
      ++nullStrings;
    } else if (isReference(m.kind)) {
      // Null for arrays of plain values and of strings, so rc may be followed only in the three
      // record cases below.
      const ClassInfo* rc = m.recordClass ? m.recordClass() : nullptr;
      // Starts as false, so that a reference kind with no case below fails instead of passing
      // unchecked.
      bool isNull = false;
      switch (m.kind) {
        case MemberKind::Record: isNull = rc->getRef(at) == nullptr; break;
        case MemberKind::RecordArray: isNull = rc->getArray(at) == nullptr; break;
        case MemberKind::RecordList: isNull = rc->getList(at) == nullptr; break;
        case MemberKind::BoolArray: isNull = m.field<Array<bool>>(&made).isNull(); break;
        case MemberKind::Int32Array: isNull = m.field<Array<int32_t>>(&made).isNull(); break;
        case MemberKind::SingleArray: isNull = m.field<Array<float>>(&made).isNull(); break;
        case MemberKind::DoubleArray: isNull = m.field<Array<double>>(&made).isNull(); break;
        case MemberKind::StringArray: isNull = m.field<Array<String>>(&made).isNull(); break;
        default: break;
      }
      EXPECT_TRUE(isNull);
      ++nullReferences;
    }
  }
  // These totals guard the branches themselves: if a length in the table were changed to -1, or a
  // kind moved to another branch, the counts would shift. 88 + 30 + 6 is 124 of the 234 members;
  // the other 110 are plain values.
  EXPECT_EQ(arrays, 88);
  EXPECT_EQ(nullReferences, 30);
  EXPECT_EQ(nullStrings, 6);
  // The first member is a date, which none of the loop's branches looks at, so its constructed
  // state is checked here by hand: no ticks and no stated time zone kind.
  EXPECT_EQ(made.offline.ticks, 0);
  EXPECT_EQ(made.offline.kind, DateKind::Unspecified);

  // A reader's blank record starts with no arrays at all.
  SaveData blankRecord(blank);
  // The normal constructor gives this array 50 entries and skillThorns 3. Null here shows that the
  // blank constructor skips that step, so a reader has to supply each array itself.
  EXPECT_TRUE(blankRecord.promoClaimed.isNull());
  EXPECT_TRUE(blankRecord.skillThorns.isNull());
  // The table's two factories must match the two constructors: newBlank leaves petScript null, and
  // newConstructed gives it 100 slots. They return an untyped pointer, and the cast is right only
  // because c is SaveData's own table.
  auto viaTable = std::static_pointer_cast<SaveData>(c.newBlank());
  EXPECT_TRUE(viaTable->petScript.isNull());
  EXPECT_EQ(std::static_pointer_cast<SaveData>(c.newConstructed())->petScript.Length(), 100);
}

// The table must cover the whole struct: a field declared but left out of
// the table would silently vanish from every save. Laying the tabled members
// out again in order must give each member's real offset and the struct's
// real size.
struct KindLayout {
  // Both are in bytes, as the compiler reports them for the build at hand, so no platform's sizes
  // are written into the test.
  size_t size, align;
};
// Gives the C++ size and alignment of a member from its kind alone. It must agree with how the
// records declare such members; a kind stored in another type would make the computed offsets
// drift from the real ones.
KindLayout layoutOf(MemberKind k) {
  switch (k) {
    case MemberKind::Bool: return {sizeof(bool), alignof(bool)};
    case MemberKind::Int32:
    // Stored enumerations take the space of an int32_t, so an enum declared with another
    // underlying type would fail the layout check.
    case MemberKind::Enum: return {sizeof(int32_t), alignof(int32_t)};
    case MemberKind::Single: return {sizeof(float), alignof(float)};
    case MemberKind::Double: return {sizeof(double), alignof(double)};
    case MemberKind::DateTime: return {sizeof(DateTime), alignof(DateTime)};
    case MemberKind::String: return {sizeof(String), alignof(String)};
    // The element type int stands in for any record: this relies on the handle having the same
    // size and alignment whatever it points to. The list and array cases below rely on the same.
    case MemberKind::Record: return {sizeof(Ref<int>), alignof(Ref<int>)};
    case MemberKind::RecordList: return {sizeof(List<Ref<int>>), alignof(List<Ref<int>>)};
    // Meant for the array kinds, which share one handle layout. A new kind that is not an array
    // needs a case of its own, or it would be measured as an array here.
    default: return {sizeof(Array<int>), alignof(Array<int>)};
  }
}

// Lays the tabled members out by the usual struct rules and compares each computed offset with the
// member's real one. It needs the table in declaration order and a first member at the very start
// of the object, so a virtual function or a base class with data would shift the result. It
// returns void because gtest's ASSERT macros leave the function with a plain return.
template <class T>
void expectTableCoversStruct() {
  const ClassInfo& c = T::classInfo();
  SCOPED_TRACE(std::string(c.name));
  // A real object is needed only to measure addresses in it; its values are not read.
  T object;
  size_t offset = 0;
  for (const MemberInfo& m : c.members) {
    KindLayout l = layoutOf(m.kind);
    // Rounds up to the next multiple of the alignment, as the compiler pads. In World an int ends
    // at 4 and a double follows: with an alignment of 8, (4 + 7) / 8 * 8 = 8. An offset that
    // already fits stays as it is.
    offset = (offset + l.align - 1) / l.align * l.align;
    // The distance in bytes between the member and the start of its object, taken through char
    // pointers because the table gives only an untyped address.
    size_t real = static_cast<size_t>(static_cast<char*>(m.address(&object)) - reinterpret_cast<char*>(&object));
    // Stops at the first difference, since one missing field would put the members after it out of
    // step as well. The return leaves only this helper, so the caller goes on to the next class.
    ASSERT_EQ(real, offset) << "a field before " << m.name << " is missing from the table";
    // Moves to the end of this member; the padding before the next one depends on that one's
    // alignment and is added at the top of the loop.
    offset += l.size;
  }
  // A struct's size is a multiple of its alignment, so the end is rounded up too. A last bool at
  // 40 ends at 41, and with an alignment of 8 the size must be 48.
  offset = (offset + alignof(T) - 1) / alignof(T) * alignof(T);
  EXPECT_EQ(offset, sizeof(T)) << "a field after the last tabled one is missing from the table";
}

// The classes are named one by one because the check needs each as a C++ type, which the walk by
// reach cannot supply. A new record class therefore has to be added here by hand to get its layout
// checked.
TEST(MemberTables, EveryTableCoversItsWholeStruct) {
  expectTableCoversStruct<globalVars>();
  expectTableCoversStruct<World>();
  expectTableCoversStruct<PetItem>();
  expectTableCoversStruct<UnitStats>();
  expectTableCoversStruct<Inventory>();
  expectTableCoversStruct<MapItem>();
  expectTableCoversStruct<EquipItem>();
  expectTableCoversStruct<Rebirth>();
  expectTableCoversStruct<Loot>();
  expectTableCoversStruct<Skill>();
  expectTableCoversStruct<Perk>();
  expectTableCoversStruct<Resources>();
  expectTableCoversStruct<PvpStats>();
  // Not among the classes that SaveData must reach in the tests above, so this call is the one in
  // these tests that checks its table.
  expectTableCoversStruct<TreeItem>();
  expectTableCoversStruct<SaveData>();
}

}  // namespace
}  // namespace fw
