// The keep rule on its own: what of a slot loads, what is kept aside, how,
// and what is refused, for every kind of pair of files; the kept names, the
// bound on them of each kind of file, and keeping a file aside.
#include "persistence/KeepRule.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/files/DiskFileStore.h"
#include "platform/files/MemoryFileStore.h"
#include "support/FaultyFileStore.h"
#include "support/TempFolder.h"

namespace fw {
namespace {

const DateTime kNow = DateTime::FromCivil({.year = 2024, .month = 3, .day = 1, .hour = 12}, DateKind::Local);

std::string keepsText(const std::vector<SlotKeep>& keeps) {
  std::string text;
  for (const SlotKeep& k : keeps)
    text += std::string(k.part == SlotPart::Main ? "main" : "backup") +
            (k.tag == KeepTag::Damaged ? " damaged" : " kept") + (k.way == KeepWay::Move ? " moved; " : " copied; ");
  return text;
}

void putText(FileStore& files, const std::string& name, const std::string& text) {
  ASSERT_TRUE(files.writeAtomic(name, Bytes(text.begin(), text.end())));
}

std::string textIn(FileStore& files, const std::string& name) {
  FileValue<Bytes> b = files.readAll(name);
  return b ? std::string(b->begin(), b->end()) : "<none>";
}

TEST(KeepRule, EachPairOfSlotFilesHasOneFate) {
  const DateTime early = kNow + TimeSpan{-TimeSpan::TicksPerHour};
  const DateTime later = kNow + TimeSpan{-TimeSpan::TicksPerMinute};
  const DateTime ahead = kNow + TimeSpan{TimeSpan::TicksPerHour};
  const DateTime repeated{later.ticks, DateKind::LocalAmbiguousDst};
  const HeldFile missing{Held::Missing, {}};
  const HeldFile empty{Held::Empty, {}};
  const HeldFile damaged{Held::Damaged, {}};
  const HeldFile link{Held::Link, {}};
  const auto whole = [](DateTime stamp) { return HeldFile{Held::Whole, stamp}; };
  using F = SlotFate;
  using P = PassedOver;
  struct Case {
    const char* what;
    HeldFile main, backup;
    SlotFate fate;
    SlotPart loads;  // when it loads
    PassedOver passedOver;
    std::string keeps;
    bool backupMessage, cloudMessage;
  };
  const Case cases[] = {
      {"both whole, main newer", whole(later), whole(early), F::Loads, SlotPart::Main, P::None, "", false, false},
      {"both whole, backup newer", whole(early), whole(later), F::Loads, SlotPart::Backup, P::BackupNewer,
       "main kept moved; ", false, false},
      {"equal stamps", whole(later), whole(later), F::Loads, SlotPart::Main, P::None, "", false, false},
      {"main unstamped", whole({}), whole(later), F::Loads, SlotPart::Main, P::None, "", false, false},
      {"backup stamped after now", whole(early), whole(ahead), F::Loads, SlotPart::Main, P::AfterNow,
       "backup kept moved; ", false, false},
      {"backup of the repeated hour", whole(early), whole(repeated), F::Loads, SlotPart::Main, P::NotForSure,
       "backup kept moved; ", false, false},
      {"main whole, backup damaged", whole(later), damaged, F::Loads, SlotPart::Main, P::None, "backup damaged moved; ",
       false, false},
      {"main whole, backup missing", whole(later), missing, F::Loads, SlotPart::Main, P::None, "", false, false},
      {"main damaged, backup whole", damaged, whole(early), F::Loads, SlotPart::Backup, P::None, "main damaged moved; ",
       true, false},
      {"main empty, backup whole", empty, whole(early), F::Loads, SlotPart::Backup, P::None, "", false, false},
      {"main missing, backup whole", missing, whole(early), F::Loads, SlotPart::Backup, P::None, "", false, false},
      // Moved, two damaged files would leave the slot looking free.
      {"both damaged", damaged, damaged, F::Damaged, SlotPart::Main, P::None,
       "main damaged copied; backup damaged copied; ", true, true},
      {"main damaged, backup empty", damaged, empty, F::Damaged, SlotPart::Main, P::None, "main damaged copied; ", true,
       false},
      {"main damaged, backup missing", damaged, missing, F::Damaged, SlotPart::Main, P::None, "main damaged copied; ",
       true, true},
      {"main missing, backup damaged", missing, damaged, F::Damaged, SlotPart::Main, P::None, "backup damaged copied; ",
       false, true},
      {"both empty", empty, empty, F::Free, SlotPart::Main, P::None, "", false, false},
      {"main empty, backup missing", empty, missing, F::Free, SlotPart::Main, P::None, "", false, true},
      {"both missing", missing, missing, F::Free, SlotPart::Main, P::None, "", false, true},
      // A link is not read, nor is the slot played from its other file.
      {"both links", link, link, F::Links, SlotPart::Main, P::None, "", false, false},
      {"main a link, backup whole", link, whole(later), F::Links, SlotPart::Main, P::None, "", false, false},
      {"main whole, backup a link", whole(later), link, F::Links, SlotPart::Main, P::None, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SlotRule rule = slotRule(c.main, c.backup, kNow);
    EXPECT_EQ(rule.fate, c.fate);
    if (c.fate == F::Loads) {
      EXPECT_EQ(rule.loads, c.loads);
    }
    EXPECT_EQ(rule.passedOver, c.passedOver);
    EXPECT_EQ(keepsText(rule.keeps), c.keeps);
    EXPECT_EQ(rule.backupMessage, c.backupMessage);
    EXPECT_EQ(rule.cloudMessage, c.cloudMessage);
    std::vector<SlotPart> links;
    if (c.main.held == Held::Link) links.push_back(SlotPart::Main);
    if (c.backup.held == Held::Link) links.push_back(SlotPart::Backup);
    EXPECT_EQ(rule.links, links);
  }
}

TEST(KeepRule, KeptNamesAreNumberedAcrossTheSlotAndTheOldestBeyondTenGo) {
  EXPECT_EQ(keptName("GameDataInfoOne.dat", KeepTag::Damaged, 3), "GameDataInfoOne-damaged-3.dat");
  EXPECT_EQ(keptName("/GameDataInfoOneB.dat", KeepTag::Kept, 12), "GameDataInfoOneB-kept-12.dat");
  EXPECT_EQ(keptNumber("GameDataInfoOne.dat", "GameDataInfoOne-kept-12.dat"), 12u);
  for (const char* other : {"GameDataInfoOneB-kept-1.dat", "GameDataInfoOne-kept-.dat", "GameDataInfoOne-kept-01.dat",
                            "GameDataInfoOne-kept-1x.dat", "GameDataInfoOne-old-1.dat", "GameDataInfoOne.dat"})
    EXPECT_EQ(keptNumber("GameDataInfoOne.dat", other), std::nullopt) << other;
  EXPECT_EQ(slotOfFile("/GameDataInfoThreeB.dat"), 2);
  EXPECT_EQ(slotOfFile(kSaveFiles.copy), -1);

  std::vector<std::string> names = {"GameDataInfo.dat", "GameDataInfoTwo-kept-1.dat", "GameDataInfoMain-kept-1.dat"};
  for (int n = 1; n <= 12; ++n)
    names.push_back(
        keptName(n % 2 ? "GameDataInfoOne.dat" : "GameDataInfoOneB.dat", n % 3 ? KeepTag::Kept : KeepTag::Damaged, n));
  EXPECT_EQ(keptBeyondBound("GameDataInfoOne.dat", names),
            (std::vector<std::string>{"GameDataInfoOne-kept-1.dat", "GameDataInfoOneB-kept-2.dat"}));
  EXPECT_EQ(keptBeyondBound("GameDataInfoTwoB.dat", names), std::vector<std::string>{});
}

// A file is judged by its name as the kind of file it is, a kept one as
// the file it would be put back over: the account file's name is the
// start of every other save file's, and a kept copy file goes back as a
// slot's.
TEST(KeepRule, AFileNameTellsTheKindOfFileItIsOrWouldBePutBackOver) {
  struct Case {
    const char* name;
    FileKind kind;
    int32_t slot;
  };
  const Case cases[] = {
      {"GameDataInfo.dat", FileKind::Account, 0},
      {"/GameDataInfoB-damaged-3.dat", FileKind::Account, 0},
      {"GameDataInfoMain.dat", FileKind::Copy, 0},
      {"GameDataInfoMain-kept-2.dat", FileKind::Slot, 0},
      {"GameDataInfoTwoB.dat", FileKind::Slot, 1},
      {"GameDataInfoThree-kept-12.dat", FileKind::Slot, 2},
      {"GameDataInfoThreeB-damaged-1.dat", FileKind::Slot, 2},
      {"GameDataInfoCloud.dat", FileKind::Slot, 0},
      {"mine.dat", FileKind::Slot, 0},
  };
  for (const Case& c : cases) {
    const FileOf judged = fileOfName(c.name);
    EXPECT_EQ(judged.kind, c.kind) << c.name;
    EXPECT_EQ(judged.slot, c.slot) << c.name;
  }
}

// The copy file and the account file are held to the bound as a slot is,
// each kind counting only its own kept files: the account file's stem is
// the start of every other save file's name.
TEST(KeepRule, EachKindOfFileKeepsItsTenNewestKeptFilesAndCountsNoOthers) {
  // Twelve kept files of each kind, numbered from 1 as each kind counts;
  // the slot's and the account's alternate between their two files.
  std::vector<std::string> names;
  const char* const kinds[][2] = {{"GameDataInfoOne.dat", "GameDataInfoOneB.dat"},
                                  {"GameDataInfo.dat", "GameDataInfoB.dat"},
                                  {"GameDataInfoMain.dat", "GameDataInfoMain.dat"},
                                  {"GameDataInfoThree.dat", "GameDataInfoThreeB.dat"}};
  for (const auto& kind : kinds)
    for (int n = 1; n <= 12; ++n) names.push_back(keptName(kind[n % 2], n % 4 ? KeepTag::Kept : KeepTag::Damaged, n));
  struct Case {
    const char* name;
    std::vector<std::string> beyond;
    const char* reason;
  };
  const Case cases[] = {
      {"GameDataInfoOneB.dat",
       {"GameDataInfoOneB-kept-1.dat", "GameDataInfoOne-kept-2.dat"},
       "slot 1 keeps its 10 newest kept files"},
      {"/GameDataInfoThree.dat",
       {"GameDataInfoThreeB-kept-1.dat", "GameDataInfoThree-kept-2.dat"},
       "slot 3 keeps its 10 newest kept files"},
      {"GameDataInfo.dat",
       {"GameDataInfoB-kept-1.dat", "GameDataInfo-kept-2.dat"},
       "the account file keeps its 10 newest kept files"},
      {"GameDataInfoB.dat",
       {"GameDataInfoB-kept-1.dat", "GameDataInfo-kept-2.dat"},
       "the account file keeps its 10 newest kept files"},
      {"GameDataInfoMain.dat",
       {"GameDataInfoMain-kept-1.dat", "GameDataInfoMain-kept-2.dat"},
       "the copy file keeps its 10 newest kept files"},
      {"GameDataInfoTwo.dat", {}, "slot 2 keeps its 10 newest kept files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keptBeyondBound(c.name, names), c.beyond);
    EXPECT_EQ(keptBoundReason(c.name), c.reason);
  }

  // Removed but for those spared, which stay beyond the bound.
  MemoryFileStore files;
  for (const std::string& name : names) ASSERT_TRUE(files.writeAtomic(name, Bytes{1}));
  std::vector<std::string> removed, failed;
  const RemovalTold told{[&](const std::string& name) { removed.push_back(name); },
                         [&](const std::string& name, const std::string&) { failed.push_back(name); }};
  removeKeptBeyondBound(
      files, "GameDataInfoMain.dat", [](const std::string& name) { return name == "GameDataInfoMain-kept-1.dat"; },
      told);
  EXPECT_EQ(removed, std::vector<std::string>{"GameDataInfoMain-kept-2.dat"});
  EXPECT_TRUE(failed.empty());
  EXPECT_TRUE(files.exists("GameDataInfoMain-kept-1.dat").there());
  EXPECT_TRUE(files.exists("GameDataInfoMain-kept-2.dat").missing());
  EXPECT_EQ(files.list()->size(), names.size() - 1);
}

// Each removal is told before the store is asked to make it, so that a
// process killed in between has named it; one that fails is told after,
// with why, and its file stays.
TEST(KeepRule, ARemovalIsToldBeforeItIsMadeAndAFailedOneAfter) {
  MemoryFileStore files;
  FaultyFileStore faults(files);
  for (int n = 1; n <= 12; ++n)
    ASSERT_TRUE(files.writeAtomic(keptName("GameDataInfoOne.dat", KeepTag::Kept, n), Bytes{1}));
  std::vector<std::string> said;
  faults.beforeRemove([&](std::string_view name) { said.push_back("remove " + std::string(name)); });
  const RemovalTold told{
      [&](const std::string& name) { said.push_back("removing " + name); },
      [&](const std::string& name, const std::string& error) { said.push_back("failed " + name + ": " + error); }};
  faults.failNextRemove();
  removeKeptBeyondBound(faults, "GameDataInfoOneB.dat", nullptr, told);
  const std::string first = "GameDataInfoOne-kept-1.dat", second = "GameDataInfoOne-kept-2.dat";
  const std::string why = "could not remove \"" + first + "\" (injected)";
  EXPECT_EQ(said, (std::vector<std::string>{"removing " + first, "remove " + first, "failed " + first + ": " + why,
                                            "removing " + second, "remove " + second}));
  EXPECT_TRUE(files.exists(first).there());
  EXPECT_TRUE(files.exists(second).missing());
}

TEST(KeepRule, AFileIsKeptOnceMovedOrCopiedAndASlotKeepsItsTenNewest) {
  MemoryFileStore files;
  FaultyFileStore faults(files);
  Log log(Log::Sink::Capture);
  const auto put = [&](const std::string& name, const std::string& text) { putText(files, name, text); };
  const auto text = [&](const std::string& name) { return textIn(files, name); };
  put("GameDataInfoOne.dat", "one");
  KeptAside moved = keepFileAside(faults, log, "GameDataInfoOne.dat", KeepTag::Damaged, KeepWay::Move);
  EXPECT_EQ(moved.kept, "GameDataInfoOne-damaged-1.dat");
  EXPECT_TRUE(moved.now && moved.moved);
  EXPECT_TRUE(files.exists("GameDataInfoOne.dat").missing());
  EXPECT_EQ(text(moved.kept), "one");
  // The same bytes again are found kept, not kept twice.
  put("GameDataInfoOne.dat", "one");
  KeptAside again = keepFileAside(faults, log, "GameDataInfoOne.dat", KeepTag::Damaged, KeepWay::Move);
  EXPECT_EQ(again.kept, moved.kept);
  EXPECT_FALSE(again.now);
  EXPECT_EQ(text("GameDataInfoOne.dat"), "one");
  // A move the store refuses is a copy; the backup's number follows the
  // main file's.
  put("GameDataInfoOneB.dat", "backup");
  faults.failNextRename();
  KeptAside copied = keepFileAside(faults, log, "GameDataInfoOneB.dat", KeepTag::Kept, KeepWay::Move, "told");
  EXPECT_EQ(copied.kept, "GameDataInfoOneB-kept-2.dat");
  EXPECT_FALSE(copied.moved);
  EXPECT_EQ(text("GameDataInfoOneB.dat"), "backup");
  EXPECT_EQ(text(copied.kept), "backup");
  EXPECT_TRUE(log.contains("Kept GameDataInfoOneB.dat as GameDataInfoOneB-kept-2.dat: told"));
  // Neither way works: nothing is kept, and why is told.
  faults.failNextRename();
  faults.failWriteAfter(0);
  put("GameDataInfoOne.dat", "other");
  KeptAside refused = keepFileAside(faults, log, "GameDataInfoOne.dat", KeepTag::Kept, KeepWay::Move);
  EXPECT_EQ(refused.kept, "");
  EXPECT_NE(refused.error, "");
  EXPECT_TRUE(log.contains("Could not keep GameDataInfoOne.dat: " + refused.error));
  EXPECT_EQ(text("GameDataInfoOne.dat"), "other");
  // Ten more keeps remove nothing themselves; held to the bound after each,
  // the slot holds its ten newest.
  const auto keptNow = [&] {
    std::vector<std::string> kept;
    const std::vector<std::string> names = files.list().value();
    for (const std::string& name : names)
      if (name.find("-kept-") != std::string::npos || name.find("-damaged-") != std::string::npos) kept.push_back(name);
    return kept;
  };
  std::vector<std::string> removed;
  const RemovalTold told{[&](const std::string& name) { removed.push_back(name); },
                         [&](const std::string& name, const std::string& error) {
                           ADD_FAILURE() << "could not remove " << name << ": " << error;
                         }};
  for (int i = 0; i < 10; ++i) {
    put("GameDataInfoOne.dat", "main " + std::to_string(i));
    const size_t before = keptNow().size();
    ASSERT_NE(keepFileAside(faults, log, "GameDataInfoOne.dat", KeepTag::Kept, KeepWay::Move).kept, "");
    ASSERT_EQ(keptNow().size(), before + 1);
    removeKeptBeyondBound(faults, "GameDataInfoOne.dat", nullptr, told);
  }
  EXPECT_EQ(keptNow().size(), kKeptPerKind);
  EXPECT_EQ(removed, (std::vector<std::string>{"GameDataInfoOne-damaged-1.dat", "GameDataInfoOneB-kept-2.dat"}));
  EXPECT_TRUE(files.exists("GameDataInfoOne-damaged-1.dat").missing());
  EXPECT_TRUE(files.exists("GameDataInfoOneB-kept-2.dat").missing());
  EXPECT_EQ(text("GameDataInfoOne-kept-12.dat"), "main 9");
}

// A file with a second name (the player's own `ln` snapshot of it) is
// kept by a copy however the keep was asked for, so that the kept file
// has one name: a `cp` over the snapshot changes the slot's file, never
// the kept one. A kept file that has come to have a second name is no
// keep of its own either, and the same bytes are kept again.
TEST(KeepRule, AFileWithASecondNameIsKeptByACopyOfItsOwn) {
  test::TempFolder tmp;
  DiskFileStore disk(tmp.path());
  Log log(Log::Sink::Capture);
  const auto put = [&](const std::string& name, const std::string& text) { putText(disk, name, text); };
  const auto text = [&](const std::string& name) { return textIn(disk, name); };
  const auto snapshot = [&](const std::string& name, const std::string& as) {
    ASSERT_EQ(::link((tmp.path() / name).c_str(), (tmp.path() / as).c_str()), 0);
  };
  for (const char* name : {"GameDataInfoOne.dat", "GameDataInfo.dat", "GameDataInfoMain.dat"}) {
    SCOPED_TRACE(name);
    put(name, "held");
    snapshot(name, "snapshot.dat");
    const KeptAside kept = keepFileAside(disk, log, name, KeepTag::Kept, KeepWay::Move);
    ASSERT_NE(kept.kept, "");
    EXPECT_FALSE(kept.moved);
    EXPECT_EQ(disk.nameCount(kept.kept).value(), 1u);
    EXPECT_EQ(disk.nameCount(name).value(), 2u);
    std::ofstream(tmp.path() / "snapshot.dat", std::ios::trunc) << "over the snapshot";
    EXPECT_EQ(text(name), "over the snapshot");
    EXPECT_EQ(text(kept.kept), "held");
    ASSERT_TRUE(disk.remove("snapshot.dat"));
    // One name again: a move.
    put(name, "once more");
    EXPECT_TRUE(keepFileAside(disk, log, name, KeepTag::Kept, KeepWay::Move).moved);
  }
  put("GameDataInfoOneB.dat", "backup");
  const std::string first = keepFileAside(disk, log, "GameDataInfoOneB.dat", KeepTag::Kept, KeepWay::Copy).kept;
  EXPECT_EQ(keepFileAside(disk, log, "GameDataInfoOneB.dat", KeepTag::Kept, KeepWay::Copy).kept, first);
  snapshot(first, "snapshot.dat");
  const KeptAside again = keepFileAside(disk, log, "GameDataInfoOneB.dat", KeepTag::Kept, KeepWay::Copy);
  EXPECT_TRUE(again.now);
  EXPECT_NE(again.kept, first);
  EXPECT_EQ(disk.nameCount(again.kept).value(), 1u);
  EXPECT_EQ(text(again.kept), "backup");
}

}  // namespace
}  // namespace fw
