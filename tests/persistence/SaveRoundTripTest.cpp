// A character saved by one game and resumed by a second: every saved value
// and every sharing of a live array, list or record with the loaded record.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "persistence/RecordKit.h"
#include "persistence/SessionKit.h"
#include "platform/routines/Dispatcher.h"
#include "platform/savefile/Nrbf.h"
#include "platform/savefile/RecordDump.h"
#include "records/SaveData.h"
#include "shell/GameController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/RunUntilIdle.h"

namespace fw {
namespace {

using test::DataFolder;
using test::dumpWithout;
using test::expectSameText;
using test::Session;
using test::withoutLines;

const std::string kMain = "GameDataInfoOne.dat";

bool isHandle(MemberKind k) { return k == MemberKind::Record || k >= MemberKind::BoolArray; }

// The object a member holds, or null for a plain value or a null member.
std::shared_ptr<void> held(const MemberInfo& m, const SaveData& d) {
  switch (m.kind) {
    case MemberKind::Record: return m.recordClass()->getRef(m.address(const_cast<SaveData*>(&d)));
    case MemberKind::RecordArray: return m.recordClass()->getArray(m.address(const_cast<SaveData*>(&d)));
    case MemberKind::RecordList: return m.recordClass()->getList(m.address(const_cast<SaveData*>(&d)));
    case MemberKind::BoolArray: return m.field<Array<bool>>(&d).store();
    case MemberKind::Int32Array: return m.field<Array<int32_t>>(&d).store();
    case MemberKind::SingleArray: return m.field<Array<float>>(&d).store();
    case MemberKind::DoubleArray: return m.field<Array<double>>(&d).store();
    case MemberKind::StringArray: return m.field<Array<String>>(&d).store();
    default: return nullptr;
  }
}

// Members no loader restores (the account file gives the slot flags), or
// that no filler takes, or that a filler takes but the loading rebuilds.
const std::set<std::string_view> kNotRestored = {
    "charone",         "chartwo",     "charthree",    "gameVersion",   "forceReset",   "persistPath",
    "raidPetFactor",   "titanFactor", "enemyStats",   "skillslotcost", "inventory",    "rarityBonus",
    "rarityRockBonus", "loot",        "questTextOne", "questTextPer",  "questTextUnl", "titanUnlocked"};
// Plain members a distinct value would send the loading elsewhere.
const std::set<std::string_view> kKeptPlain = {"offline",
                                               "gameVersionStored",
                                               "gameVersionStoredCone",
                                               "gameVersionStoredCtwo",
                                               "gameVersionStoredCthree",
                                               "NewAccountStartBool"};

// Every plain member of `d` moved off its value, so that a filler or loader
// that misses one shows.
void distinctValues(SaveData& d) {
  int32_t n = 0;
  for (const MemberInfo& m : SaveData::classInfo().members) {
    if (kNotRestored.contains(m.name) || kKeptPlain.contains(m.name)) continue;
    ++n;
    switch (m.kind) {
      case MemberKind::Bool: m.field<bool>(&d) = !m.field<bool>(&d); break;
      case MemberKind::Int32: m.field<int32_t>(&d) += 1; break;
      case MemberKind::Single: m.field<float>(&d) += 0.25f * static_cast<float>(n); break;
      case MemberKind::Double: m.field<double>(&d) += 0.5 * n; break;
      case MemberKind::String: m.field<String>(&d) = String(std::string(m.name) + " saved"); break;
      // Within the daily tasks' day of the sessions' clock, which the login
      // would otherwise reset.
      case MemberKind::DateTime:
        m.field<DateTime>(&d) = DateTime::FromCivil({.year = 2024, .month = 2, .day = 29, .hour = 12}, DateKind::Local);
        break;
      default: break;
    }
  }
}

// The worn arrays and the active maps, which every battle start replaces by
// new ones built from the holders: their entries come back, the arrays
// themselves do not.
const std::set<std::string_view> kRebuiltAtBattleStart = {"equipActive", "equipActiveJewel", "mapActive"};

// The arrays, lists and records a filler copies rather than shares.
const std::set<std::string_view> kCopied = {"SkillCardActiveName",        "SkillCardActiveNamePetOne",
                                            "SkillCardActiveNamePetTwo",  "SkillCardActiveNamePetThree",
                                            "SkillCardActiveNamePetFour", "skillcost",
                                            "skillpurchasedCount",        "skillunlocked"};

TEST(SaveRoundTrip, ASecondGameResumesEverySavedValueAndSharesTheLoadedObjects) {
  DataFolder folder;
  std::string saved;
  std::vector<float> savedTimes;
  float savedSpeed = 0;
  {
    Session a(folder);
    a.play(0);
    SaveLoadController& s = a.saves();
    // Every plain value moved, loaded into the live game and taken back.
    Ref<SaveData> wanted = test::fillRecord(*a.game);
    distinctValues(*wanted);
    wanted->skillcost[7] = 1234.5;
    test::loadRecord(*a.game, *wanted);
    s.initForExistingPlayer(*wanted);
    // The tower flag comes back negated until the tower button turns it.
    EXPECT_EQ(a.game->battleController().legendaryTowerSet, !wanted->legendaryTowerSet);
    a.game->uiController().towerbutton();
    EXPECT_EQ(a.game->battleController().legendaryTowerSet, wanted->legendaryTowerSet);
    Ref<SaveData> got = test::fillRecord(*a.game);
    expectSameText(dumpWithout(*wanted, {"offline"}), dumpWithout(*got, {"offline"}));
    EXPECT_EQ(got->offline, a.clock->Now());
    saved = dumpWithout(*got, {"offline"});
    savedTimes.assign(got->exploringTimes.begin(), got->exploringTimes.end());
    savedSpeed = got->gameSpeed;
    a.quit();
  }
  Session b(folder);
  b.gc().Start();
  // The start-up sign-in completes first: its Firebase sign-in replaces the
  // bug-report text, which the slot's load then brings back.
  test::runUntilIdle(b.game->dispatcher());
  ASSERT_TRUE(chooseSlot(*b.game, 0));
  ASSERT_TRUE(b.logged("Loaded game"));
  // Loaded negated, the tower flag was turned back by the loading's press of
  // the tower button.
  EXPECT_EQ(b.game->battleController().legendaryTowerSet, b.saves().GlobalData->legendaryTowerSet);
  Ref<SaveData> resumed = test::fillRecord(*b.game);
  expectSameText(withoutLines(saved, test::kRecomputedAtLogin), dumpWithout(*resumed, test::kRecomputedAtLogin));
  // The exploring times, saved at the saved speed, follow the speed the
  // login works out.
  const float speed = b.game->battleController().gameSpeed;
  ASSERT_NE(speed, savedSpeed);
  ASSERT_EQ(resumed->exploringTimes.Length(), static_cast<int32_t>(savedTimes.size()));
  for (size_t i = 0; i < savedTimes.size(); ++i)
    EXPECT_FLOAT_EQ(resumed->exploringTimes[static_cast<int32_t>(i)], savedTimes[i] * savedSpeed / speed) << i;
  // Each live array, list and record is the loaded record's own.
  const Ref<SaveData>& loaded = b.saves().GlobalData;
  ASSERT_TRUE(loaded);
  for (const MemberInfo& m : SaveData::classInfo().members) {
    if (!isHandle(m.kind) || kNotRestored.contains(m.name)) continue;
    ASSERT_TRUE(held(m, *loaded)) << m.name;
    if (kRebuiltAtBattleStart.contains(m.name)) continue;
    if (kCopied.contains(m.name)) EXPECT_NE(held(m, *resumed), held(m, *loaded)) << m.name;
    else EXPECT_EQ(held(m, *resumed), held(m, *loaded)) << m.name;
  }
}

TEST(SaveRoundTrip, AFileOfAnOldVersionLoadsMigrated) {
  DataFolder folder;
  {
    Session a(folder);
    a.play(0);
    a.game->statsController().heroStats->LVL = 30;
    a.gc().MaxEnemyLevel = 120;
    a.quit();
  }
  Ref<SaveData> old = folder.record(kMain);
  ASSERT_TRUE(old);
  old->gameVersionStored = old->gameVersionStoredCone = 0.4452f;
  folder.put(kMain, writeRoot(*old));
  Session b(folder);
  b.gc().Start();
  ASSERT_TRUE(chooseSlot(*b.game, 0));
  ASSERT_TRUE(b.logged("Loaded game"));
  // The records reset and the hero with them.
  EXPECT_EQ(b.gc().MaxEnemyLevel, 0);
  EXPECT_EQ(b.game->statsController().heroStats->LVL, 1);
}

}  // namespace
}  // namespace fw
