// The keep rule on its own: what of a slot loads, what is kept aside, how,
// and what is refused, for every kind of pair of files; the kept names and
// the slot's cap on them.
#include "persistence/KeepRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/files/FileStore.h"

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
    EXPECT_EQ(rule.writesRefused(), c.fate == F::Damaged || c.fate == F::Links);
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
  EXPECT_EQ(keptBeyondCap(0, names),
            (std::vector<std::string>{"GameDataInfoOne-kept-1.dat", "GameDataInfoOneB-kept-2.dat"}));
  EXPECT_EQ(keptBeyondCap(1, names), std::vector<std::string>{});
}

TEST(KeepRule, AFileIsKeptOnceMovedOrCopiedAndASlotKeepsItsTenNewest) {
  MemoryFileStore files;
  FaultyFileStore faults(files);
  Log log(Log::Sink::Capture);
  const auto put = [&](const std::string& name, const std::string& text) {
    ASSERT_TRUE(files.writeAtomic(name, Bytes(text.begin(), text.end())));
  };
  const auto text = [&](const std::string& name) {
    FileValue<Bytes> b = files.readAll(name);
    return b ? std::string(b->begin(), b->end()) : "<none>";
  };
  put("GameDataInfoOne.dat", "one");
  KeptAside moved = keepFileAside(faults, log, "GameDataInfoOne.dat", KeepTag::Damaged, KeepWay::Move);
  EXPECT_EQ(moved.kept, "GameDataInfoOne-damaged-1.dat");
  EXPECT_TRUE(moved.now && moved.moved);
  EXPECT_FALSE(files.exists("GameDataInfoOne.dat"));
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
  // Ten more keeps: the slot holds its ten newest, and the log says which
  // went.
  for (int i = 0; i < 10; ++i) {
    put("GameDataInfoOne.dat", "main " + std::to_string(i));
    ASSERT_NE(keepFileAside(faults, log, "GameDataInfoOne.dat", KeepTag::Kept, KeepWay::Move).kept, "");
  }
  std::vector<std::string> kept;
  const std::vector<std::string> names = files.list().value();
  for (const std::string& name : names)
    if (name.find("-kept-") != std::string::npos || name.find("-damaged-") != std::string::npos) kept.push_back(name);
  EXPECT_EQ(kept.size(), kKeptPerSlot);
  EXPECT_FALSE(files.exists("GameDataInfoOne-damaged-1.dat"));
  EXPECT_FALSE(files.exists("GameDataInfoOneB-kept-2.dat"));
  EXPECT_EQ(text("GameDataInfoOne-kept-12.dat"), "main 9");
  EXPECT_TRUE(log.contains("Removed GameDataInfoOne-damaged-1.dat: slot 1 keeps its 10 newest kept files"));
  EXPECT_TRUE(log.contains("Removed GameDataInfoOneB-kept-2.dat: slot 1 keeps its 10 newest kept files"));
}

}  // namespace
}  // namespace fw
