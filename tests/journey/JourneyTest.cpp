// New accounts played hour after hour by the scripted player, at the game's
// own speed, with a restart from the files at each new day and a trip
// through the cloud every week. Every hour the saved record is checked
// whole, the items and pets are counted, the ended battles' routines must be
// gone, and a second game started on a save of this one must resume it
// exactly.
//
// CI plays four accounts, twelve hours each, side by side (ctest runs each
// shard on its own): each starts at another hour of the afternoon, so that
// each crosses a midnight (a restart) and makes its cloud trip on its second
// day. FW_JOURNEY_DAYS plays the first shard's account from midnight for
// that many days instead (scripts/journey.sh: the whole month). In builds
// with a window, the account at the end of its first day's session has
// every page checked by the layout check (support/PageLayout.h).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "equipment/EquipController.h"
#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "persistence/RecordKit.h"
#include "persistence/SessionKit.h"
#include "platform/routines/Dispatcher.h"
#include "platform/savefile/Schema.h"
#include "platform/services/GameServices.h"
#include "platform/services/Services.h"
#include "progression/DailyController.h"
#include "records/SaveData.h"
#include "shell/GameController.h"
#include "stats/StatsController.h"
#include "support/PageLayout.h"
#include "support/RunUntilIdle.h"
#include "support/ScriptedPlayer.h"

namespace fw {
namespace {

using test::DataFolder;
using test::Session;

// The days FW_JOURNEY_DAYS asks for, or 0 when it is not set.
double journeyDays() {
  const char* v = std::getenv("FW_JOURNEY_DAYS");
  const double d = v && *v ? std::strtod(v, nullptr) : 0.0;
  return d > 0 ? d : 0.0;
}

constexpr float kFrame = 1.0f / 60;
constexpr double kHour = 3600;
// Game seconds between two rounds of the player.
constexpr double kRoundEvery = 60;

// Live routines per group, from the scheduler's reports.
struct RoutineWatch final : Recorder {
  std::map<GroupId, int64_t> live;
  void started(std::string_view, const void*, GroupId g) override { ++live[g]; }
  void stopped(std::string_view, const void*, GroupId g) override { --live[g]; }
  void finished(std::string_view, const void*, GroupId g) override { --live[g]; }
};

// Every figure of a record and the records it holds that is NaN or
// infinite, by its path.
void nonFinite(const ClassInfo& c, const void* object, const std::string& path, std::set<const void*>& seen,
               std::vector<std::string>& out) {
  if (!object || !seen.insert(object).second) return;
  for (const MemberInfo& m : c.members) {
    const std::string at = path + std::string(m.name);
    switch (m.kind) {
      case MemberKind::Single:
        if (!std::isfinite(m.field<float>(object))) out.push_back(at);
        break;
      case MemberKind::Double:
        if (!std::isfinite(m.field<double>(object))) out.push_back(at);
        break;
      case MemberKind::SingleArray:
        for (int32_t i = 0; i < m.field<Array<float>>(object).lengthOrZero(); ++i)
          if (!std::isfinite(m.field<Array<float>>(object)[i])) out.push_back(at + "[" + std::to_string(i) + "]");
        break;
      case MemberKind::DoubleArray:
        for (int32_t i = 0; i < m.field<Array<double>>(object).lengthOrZero(); ++i)
          if (!std::isfinite(m.field<Array<double>>(object)[i])) out.push_back(at + "[" + std::to_string(i) + "]");
        break;
      case MemberKind::Record: {
        const ClassInfo& rc = *m.recordClass();
        nonFinite(rc, rc.getRef(m.address(const_cast<void*>(object))).get(), at + ".", seen, out);
        break;
      }
      case MemberKind::RecordArray:
      case MemberKind::RecordList: {
        const ClassInfo& rc = *m.recordClass();
        const bool array = m.kind == MemberKind::RecordArray;
        void* held = m.address(const_cast<void*>(object));
        const std::shared_ptr<void> store = array ? rc.getArray(held) : rc.getList(held);
        if (!store) break;
        const int32_t n = array ? rc.arrayLength(store.get()) : rc.listCount(store.get());
        for (int32_t i = 0; i < n; ++i)
          nonFinite(rc, (array ? rc.arrayGet : rc.listGet)(store.get(), i).get(), at + "[" + std::to_string(i) + "].",
                    seen, out);
        break;
      }
      default: break;
    }
  }
}

// Pieces of gear and jewels, maps and pets held in more than one place.
std::vector<std::string> heldTwice(Game& game) {
  std::vector<std::string> out;
  std::map<const void*, std::string> where;
  const auto place = [&](const void* thing, const std::string& at) {
    if (!thing) return;
    auto [it, fresh] = where.emplace(thing, at);
    if (!fresh) out.push_back(at + " is also " + it->second);
  };
  InventoryController& inv = game.inventoryController();
  EquipController& eq = game.equipController();
  for (int32_t i = 0; i < inv.equipInv.countOrZero(); ++i)
    place(inv.equipInv[i].get(), "gear bag " + std::to_string(i));
  for (int32_t i = 0; i < inv.jewelInv.countOrZero(); ++i)
    place(inv.jewelInv[i].get(), "jewel bag " + std::to_string(i));
  for (int32_t i = 0; i < inv.mapInv.countOrZero(); ++i) place(inv.mapInv[i].get(), "map bag " + std::to_string(i));
  for (int32_t i = 0; i < eq.equipActive.lengthOrZero(); ++i)
    place(eq.equipActive[i].get(), "worn " + std::to_string(i));
  for (int32_t i = 0; i < eq.equipActiveJewel.lengthOrZero(); ++i)
    place(eq.equipActiveJewel[i].get(), "socketed " + std::to_string(i));
  // A pet sits in one seat or explores one row, never both nor twice.
  std::map<std::string, std::string> pets;
  const auto seat = [&](const String& name, const std::string& at) {
    if (name.str().empty()) return;
    auto [it, fresh] = pets.emplace(name.str(), at);
    if (!fresh) out.push_back("pet " + name.str() + " in " + at + " is also in " + it->second);
  };
  PetController& pc = game.petController();
  for (int32_t i = 0; i < pc.petActive.lengthOrZero(); ++i) seat(pc.petActive[i], "seat " + std::to_string(i));
  for (int32_t i = 0; i < pc.petActiveExp.lengthOrZero(); ++i)
    seat(pc.petActiveExp[i], "explorer " + std::to_string(i));
  return out;
}

// A dump's text without the lines `leftOut` picks.
template <typename Pick>
std::string withoutLinesPicked(const std::string& dumpText, Pick leftOut) {
  std::string out;
  size_t at = 0;
  while (at < dumpText.size()) {
    size_t end = dumpText.find('\n', at);
    if (end == std::string::npos) end = dumpText.size();
    const std::string_view line(dumpText.data() + at, end - at);
    if (!leftOut(line)) out.append(line).push_back('\n');
    at = end + 1;
  }
  return out;
}

// The enemies' working copy of each kind's skill (the kind's third base
// record, `skill…Base[2]`), which the enemies' levelling writes at each
// battle's start and the loading's run of the skill table restores: the
// second game's first enemy sets it anew. The player's two records stay
// compared.
bool enemyWorkingCopy(std::string_view line) {
  const size_t mark = line.find("Base[2]");
  return line.starts_with("skill") && mark != std::string_view::npos &&
         line.substr(0, mark).find_first_of(".[ ") == std::string_view::npos;
}

// Members of the records of a saved array that the second game's start
// writes anew before the check sees them.
struct RewrittenAtStart {
  std::string_view array, member;
};
const RewrittenAtStart kRewrittenAtStart[] = {
    // A pet's copy of its stat record's attack interval, which only the
    // duel record's build takes, as the start of an ascended player signed
    // in to the online services does.
    {"petScript", "bAS"},
    // The first active map's runs: the second game's first battle uses one
    // more than the battle the save was taken at (two at the start of an
    // ascended player signed in).
    {"mapActive", "enemyCount"},
};

// A line `array[i].member` of kRewrittenAtStart.
bool rewrittenAtStart(std::string_view line) {
  for (const RewrittenAtStart& r : kRewrittenAtStart) {
    if (!line.starts_with(r.array) || !line.substr(r.array.size()).starts_with("[")) continue;
    const size_t close = line.find("].", r.array.size());
    if (close == std::string_view::npos) continue;
    const std::string_view rest = line.substr(close + 2);
    if (rest.starts_with(r.member) && rest.substr(r.member.size()).starts_with(" ")) return true;
  }
  return false;
}

// What completing a map changes, cleared in a record. A first active map
// with no more runs than the second game's start uses is completed by that
// start, while the first game completes it at a later battle. Cleared
// rather than left out of the dump, so that the records after them keep
// their numbers in both dumps.
void clearMapCompletion(SaveData& d) {
  d.mapActive = {};
  d.mapInv = {};
  d.maxMapCompleted = 0;
  d.dailyTracker = {};
  d.rebirth = {};
}

// The runs of the first active map that the start of a game loaded from
// `a`'s files uses: its first battle's, and one more at a start of an
// ascended player signed in to the online services.
int32_t runsUsedByStart(Game& a) {
  const GameServices* services = a.services().games.get();
  return a.gameController().ascendCount > 0 && services && services->isSignedIn() ? 2 : 1;
}

bool firstActiveMapSpentByStart(Game& a) {
  for (const Ref<MapItem>& m : a.mapController().mapActive)
    if (m) return m->enemyCount <= runsUsedByStart(a);
  return false;
}

// What a login clears once the daily day has passed since the last daily
// sign-in, while the running game keeps it until the player signs in; a
// game not signed in for the day saves no daily fields, the stamp included.
const std::set<std::string_view> kDailyDay = {
    "signinTimeStampLast", "dailyTracker", "dailyTrackerBool", "dailyRewardBool", "signedIn", "newDayTrack", "points"};

// A copy of every file of the folder.
void copyFiles(DataFolder& from, DataFolder& to) {
  if (FileValue<std::vector<std::string>> names = from.disk.list(""))
    for (const std::string& n : *names) to.put(n, from.bytes(n));
}

// A second game started on a copy of the folder's files at a's time, in
// slot 1; null (with a failure) when the slot does not load. The copy
// outlives it.
std::unique_ptr<Session> secondGame(DataFolder& folder, Session& a, DataFolder& copy) {
  copyFiles(folder, copy);
  auto b = std::make_unique<Session>(copy, a.clock->Now());
  b->gc().Start();
  test::runUntilIdle(b->game->dispatcher());
  if (chooseSlot(*b->game, 0)) return b;
  ADD_FAILURE() << "the second game did not load slot 1";
  return nullptr;
}

// A second game on a copy of the files, right after a save, resumes
// what the first game saved.
void expectResumedBySecondGame(DataFolder& folder, Session& a) {
  ASSERT_TRUE(a.saves().saveSequence());
  std::set<std::string_view> skip = test::kRecomputedAtLogin;
  // The enemy rarity weights of the last ordinary battle's roll, kept for
  // the offline estimate only: the second game's first battle rolls anew.
  skip.insert("weight");
  const DailyController& daily = a.game->dailyController();
  if ((a.clock->Now() - daily.signinTimeStampLast).TotalMinutes() >= DailyController::kDayMinutes)
    skip.insert(kDailyDay.begin(), kDailyDay.end());
  const bool mapSpentByStart = firstActiveMapSpentByStart(*a.game);
  const auto dump = [&](Game& g) {
    Ref<SaveData> record = test::fillRecord(g);
    if (mapSpentByStart) clearMapCompletion(*record);
    return withoutLinesPicked(test::dumpWithout(*record, skip),
                              [](std::string_view line) { return enemyWorkingCopy(line) || rewrittenAtStart(line); });
  };
  const std::string saved = dump(*a.game);
  DataFolder copy;
  const std::unique_ptr<Session> b = secondGame(folder, a, copy);
  if (!b) return;
  const std::string resumed = dump(*b->game);
  for (const std::string& d : test::differingLines(saved, resumed)) ADD_FAILURE() << "resumed differently: " << d;
  b->quit();
}

#ifdef FW_WITH_WINDOW
// The layout check over every page (support/PageLayout.h) of the day's
// account, on a second game started on a copy of its files, so that the
// walk's taps leave the journey's own game as it was.
void checkPagesOfTheDay(DataFolder& folder, Session& a, const std::string& when) {
  ASSERT_TRUE(a.saves().saveSequence());
  TextFont font;
  ASSERT_EQ(font.warning(), "") << "the check measures with the window's font";
  DataFolder copy;
  const std::unique_ptr<Session> b = secondGame(folder, a, copy);
  if (!b) return;
  test::LayoutCheck check(font);
  const test::PagesChecked pages = test::checkEveryPage(*b->game, when, check);
  for (const test::LayoutFault& f : pages.faults) ADD_FAILURE() << test::faultLine(f);
  std::printf("%s: pages checked: %d, texts checked: %d\n", when.c_str(), check.pagesChecked(), check.textsChecked());
  b->quit();
}
#endif

void checkHour(DataFolder& folder, Session& s, const RoutineWatch& watch, const std::string& when) {
  SCOPED_TRACE(when);
  std::vector<std::string> bad;
  std::set<const void*> seen;
  Ref<SaveData> record = test::fillRecord(*s.game);
  nonFinite(SaveData::classInfo(), record.get(), "", seen, bad);
  for (const std::string& b : bad) ADD_FAILURE() << "not a finite figure: " << b;
  for (const std::string& t : heldTwice(*s.game)) ADD_FAILURE() << t;
  // Battle routines run in their battle's group; only the running battle's
  // may be alive.
  const GroupId running = s.game->battleController().battleGroup();
  for (const auto& [group, count] : watch.live)
    if (group != 0 && group != running && count > 0)
      ADD_FAILURE() << count << " routines of an ended battle (group " << group << ") are alive";
  // The hero's figures are worked out anew at each battle's start, from
  // what was bought since; the save is taken at one, so that both games
  // hold figures of the same purchases.
  for (int32_t f = 0; f < 60 * 600 && s.game->battleController().battleGroup() == running; ++f) s.game->step(kFrame);
  expectResumedBySecondGame(folder, s);
}

// A new account played for `hours` hours from `startHour` o'clock of its
// first day, a session a calendar day; `hour` below counts from midnight.
void playJourney(int64_t startHour, int64_t hours) {
  const DateTime first = DateTime::FromCivil({.year = 2024, .month = 3, .day = 1}, DateKind::Local);
  DataFolder folder;
  const int64_t end = startHour + hours;
  for (int64_t hour = startHour; hour < end && !::testing::Test::HasFatalFailure();) {
    // A day's session: the game started on the files the last one left.
    const int64_t day = hour / 24;
    Session s(folder, first + TimeSpan::fromSeconds(static_cast<double>(hour) * kHour));
    RoutineWatch watch;
    s.game->scheduler().setRecorder(&watch);
    s.play(0);
    if (day == 0) takeFirstSteps(*s.game);
    test::ScriptedPlayer player(*s.game);
    // Once a week the game goes to the cloud and comes back from it; a
    // shorter run makes the trip on its last day.
    const int64_t lastDay = (end - 1) / 24;
    if (day % 7 == 6 || (lastDay < 6 && day == lastDay)) player.cloudSaveAndLoad();
    for (; hour < end && hour / 24 == day && !::testing::Test::HasFatalFailure(); ++hour) {
      // The wall clock shows the hour's start all through it, so that a
      // day's session and its checks stay within one calendar day.
      s.clock->set(first + TimeSpan::fromSeconds(static_cast<double>(hour) * kHour));
      const double hourEnd = s.game->scheduler().timeExact() + kHour;
      while (s.game->scheduler().timeExact() < hourEnd) {
        player.playRound();
        const double left = hourEnd - s.game->scheduler().timeExact();
        s.game->advance(std::min(kRoundEvery, std::max(left, static_cast<double>(kFrame))), kFrame);
      }
      checkHour(folder, s, watch, "day " + std::to_string(day + 1) + ", hour " + std::to_string(hour % 24 + 1));
    }
#ifdef FW_WITH_WINDOW
    // The pages of an account hours or a day old, with gear, maps, pets,
    // quests and the town in use.
    if (day == 0 && !::testing::Test::HasFatalFailure()) checkPagesOfTheDay(folder, s, "the journey's first day");
#endif
    const auto held = [](const auto& array) {
      int32_t n = 0;
      for (int32_t i = 0; i < array.lengthOrZero(); ++i) n += static_cast<bool>(array[i]) ? 1 : 0;
      return n;
    };
    PetController& pets = s.game->petController();
    int32_t seated = 0;
    for (int32_t i = 0; i < 4; ++i) seated += pets.placedPet(i) ? 1 : 0;
    std::printf(
        "day %lld: hero level %d, top enemy level %d, %d pieces of gear worn, %d pets seated, %lld taps, "
        "%.0f game seconds\n",
        static_cast<long long>(day + 1), s.game->statsController().heroStats->LVL, s.gc().MaxEnemyLevel,
        held(s.game->equipController().equipActive), seated, static_cast<long long>(player.taps()),
        s.game->scheduler().timeExact());
    s.game->scheduler().setRecorder(nullptr);
    s.quit();
  }
}

// Two days of play in all, in four accounts' twelve hours, each from 14,
// 16, 18 or 20 o'clock: over midnight, with a restart, and to the cloud
// and back on the second day. With FW_JOURNEY_DAYS the first shard plays
// its account from midnight for that many days (scripts/journey.sh runs
// it alone).
constexpr int kShards = 4;
constexpr int64_t kShardHours = 12;

struct JourneyShard : testing::TestWithParam<int> {};

TEST_P(JourneyShard, ANewAccountPlayedOverMidnightWithARestartAndACloudTrip) {
  if (const double days = journeyDays(); days > 0 && GetParam() == 0) {
    playJourney(0, static_cast<int64_t>(std::ceil(days * 24)));
  } else {
    playJourney(14 + 2 * GetParam(), kShardHours);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, JourneyShard, testing::Range(0, kShards));

}  // namespace
}  // namespace fw
