// The records the writer emits, seen through an independent scanner.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/savefile/Nrbf.h"
#include "tests/platform/savefile/StreamKit.h"
#include "tests/platform/savefile/TestSchema.h"

namespace fw {
namespace {

using namespace testschema;
using nrbf::RecordKind;
using streamkit::Rec;
using streamkit::scan;

uint8_t k(RecordKind r) { return static_cast<uint8_t>(r); }

// Gives the first match or null, so a test must use lengths that tell its arrays apart. The
// pointer aims into recs and is valid only as long as that vector is left alone.
const Rec* findArray(const std::vector<Rec>& recs, int32_t length, RecordKind kind = RecordKind::BinaryArray) {
  for (const Rec& r : recs)
    if (r.kind == k(kind) && r.length == length) return &r;
  return nullptr;
}

// The records right after the one at `r`.
std::vector<Rec> after(const std::vector<Rec>& recs, const Rec* r, size_t n) {
  // r must point into recs itself, not at a copy, because its index comes from pointer
  // subtraction. Near the end of the stream fewer than n records come back.
  auto it = recs.begin() + (r - recs.data()) + 1;
  return std::vector<Rec>(it, it + static_cast<long>(std::min<size_t>(n, recs.end() - it)));
}

TEST(NrbfLayout, ConstructedRecordUsesOnlyTheSaveKindsAndIdRules) {
  Crate c;
  std::vector<Rec> recs = scan(writeRoot(c));
  // The record kinds by number. Kind 8, for one, is absent, and the reader refuses it too.
  const std::vector<uint8_t> allowed{0, 1, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17};
  for (const Rec& r : recs) EXPECT_TRUE(std::count(allowed.begin(), allowed.end(), r.kind)) << int(r.kind);

  // Stops the test here if the stream is too short for the fixed indexes below.
  ASSERT_GE(recs.size(), 4u);
  EXPECT_EQ(recs[0].kind, k(RecordKind::SerializedStreamHeader));
  EXPECT_EQ(recs[0].id, 1);
  EXPECT_EQ(recs[1].kind, k(RecordKind::BinaryLibrary));
  EXPECT_EQ(recs[1].id, 2);
  EXPECT_EQ(recs[1].name, NrbfConfig{}.libraryName);
  EXPECT_EQ(recs[2].kind, k(RecordKind::ClassWithMembersAndTypes));
  EXPECT_EQ(recs[2].id, 1);
  EXPECT_EQ(recs[2].name, "Crate");
  EXPECT_EQ(recs.back().kind, k(RecordKind::MessageEnd));

  // The constructor's arrays are there with their lengths, entries null;
  // every other reference member is ObjectNull.
  EXPECT_TRUE(findArray(recs, 4, RecordKind::ArraySinglePrimitive));
  // Three null entries are expected as one run record, whose count the scanner reports in meta,
  // rather than as three separate nulls.
  const Rec* names = findArray(recs, 3, RecordKind::ArraySingleString);
  ASSERT_TRUE(names);
  EXPECT_EQ(after(recs, names, 1)[0].kind, k(RecordKind::ObjectNullMultiple256));
  EXPECT_EQ(after(recs, names, 1)[0].meta, 3);
  const Rec* gems = findArray(recs, 4);
  ASSERT_TRUE(gems);
  EXPECT_EQ(gems->name, "Gem");

  // Ids of objects grow in the order they are first met; enum records take
  // the same counter negated; a later value of an enum is a ClassWithId.
  int32_t last = 2;
  std::vector<int32_t> enumIds;
  for (const Rec& r : recs) {
    // Leaves out records that repeat an id or have none (0), and the ids 1 and 2 already checked
    // above as root and library; that is why last starts at 2.
    if (r.kind == k(RecordKind::MemberReference) || r.kind == k(RecordKind::SerializedStreamHeader) || r.id == 1 ||
        r.kind == k(RecordKind::BinaryLibrary) || r.id == 0)
      continue;
    // The sign only marks enum records, so -4 has to follow 3 just as 4 would. Without dropping
    // it, the growth check would fail at the first enum.
    int32_t id = r.id < 0 ? -r.id : r.id;
    if (r.id < 0) enumIds.push_back(r.id);
    EXPECT_GT(id, last) << r.name;
    last = std::max(last, id);
  }
  EXPECT_EQ(enumIds.size(), 3u);  // tone, grade, rank: three enums, first meetings
}

TEST(NrbfLayout, NullRunsSharedObjectsAndSecondRecordsOfAClass) {
  Crate c;
  c.gems = Array<Ref<Gem>>::New(100);
  // With only entry 299 set, 299 nulls come before it. That is more than the one-byte count of
  // ObjectNullMultiple256 can hold (255), so the wider ObjectNullMultiple is expected; the 100
  // null gems above still fit the short form.
  c.names = Array<String>::New(300);
  c.names[299] = "last";
  c.counts = Array<int32_t>::Of({1, 2});
  // Both members now hold the same array, so the stream must contain one primitive array record
  // and a second reference to it.
  c.countsAgain = c.counts;
  c.gem = New<Gem>();
  c.spareGem = New<Gem>();
  c.tone = Tone::High;
  c.gem->tone = Tone::Mid;
  std::vector<Rec> recs = scan(writeRoot(c));

  const Rec* gems = findArray(recs, 100);
  ASSERT_TRUE(gems);
  std::vector<Rec> g = after(recs, gems, 1);
  EXPECT_EQ(g[0].kind, k(RecordKind::ObjectNullMultiple256));
  EXPECT_EQ(g[0].meta, 100);

  const Rec* names = findArray(recs, 300, RecordKind::ArraySingleString);
  ASSERT_TRUE(names);
  std::vector<Rec> n = after(recs, names, 2);
  EXPECT_EQ(n[0].kind, k(RecordKind::ObjectNullMultiple));
  EXPECT_EQ(n[0].meta, 299);
  EXPECT_EQ(n[1].kind, k(RecordKind::BinaryObjectString));
  EXPECT_EQ(n[1].name, "last");

  // One int array object for both members.
  EXPECT_EQ(std::count_if(recs.begin(), recs.end(),
                          [](const Rec& r) { return r.kind == k(RecordKind::ArraySinglePrimitive); }),
            1);
  // The second Gem is a ClassWithId pointing at the first Gem record.
  std::vector<const Rec*> gemRecs;
  // Enum records can be ClassWithId as well, but their ids are negative; asking for id > 0 keeps
  // the later Tone values out of the Gem count.
  for (const Rec& r : recs)
    if ((r.kind == k(RecordKind::ClassWithMembersAndTypes) && r.name == "Gem") ||
        (r.kind == k(RecordKind::ClassWithId) && r.id > 0))
      gemRecs.push_back(&r);
  ASSERT_EQ(gemRecs.size(), 2u);
  EXPECT_EQ(gemRecs[1]->kind, k(RecordKind::ClassWithId));
  EXPECT_EQ(gemRecs[1]->meta, gemRecs[0]->id);
}

TEST(NrbfLayout, ListsStoreCapacityAndASecondListOfATypeIsAClassWithId) {
  Crate c;
  // Room for 8 with 5 added: the items array is expected at its full length of 8, as five
  // references and then one run of 8 - 5 = 3 nulls.
  c.bag = List<Ref<Gem>>::New(8);
  for (int i = 0; i < 5; ++i) c.bag.Add(New<Gem>());
  c.stash = List<Ref<Gem>>::New();
  c.parts = List<Ref<Part>>::New();
  std::vector<Rec> recs = scan(writeRoot(c));

  std::vector<const Rec*> lists;
  // A later list of the same type is recognised by meta, which holds the id of the first list's
  // record. The empty() test must come first, as lists[0] does not exist until one full list
  // record was found.
  for (const Rec& r : recs)
    if (r.kind == k(RecordKind::SystemClassWithMembersAndTypes) ||
        (r.kind == k(RecordKind::ClassWithId) && !lists.empty() && r.meta == lists[0]->id))
      lists.push_back(&r);
  // The lists arrive in the order bag, stash, parts. Parts has another element type, so it needs a
  // full record of its own and cannot borrow the one of bag.
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(lists[0]->name, NrbfConfig{}.listTypeName("Gem"));
  EXPECT_EQ(lists[1]->kind, k(RecordKind::ClassWithId));  // stash
  EXPECT_EQ(lists[2]->name, NrbfConfig{}.listTypeName("Part"));

  const Rec* items = findArray(recs, 8);
  ASSERT_TRUE(items);
  std::vector<Rec> e = after(recs, items, 6);
  // The gems are referred to from the array, not written inside it.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(e[static_cast<size_t>(i)].kind, k(RecordKind::MemberReference));
  EXPECT_EQ(e[5].kind, k(RecordKind::ObjectNullMultiple256));
  EXPECT_EQ(e[5].meta, 3);
  EXPECT_TRUE(findArray(recs, 0));  // an empty list has an items array of length 0
}

TEST(NrbfLayout, DateTimesKeepTicksAndKindBits) {
  Crate c;
  c.stamp = DateTime{638'000'000'000'000'000LL, DateKind::LocalAmbiguousDst};
  std::vector<uint8_t> b = writeRoot(c);
  uint64_t raw = c.stamp.toBinary();
  uint8_t want[8];
  std::memcpy(want, &raw, 8);
  // Looks for the eight raw bytes anywhere in the stream, so the test does not depend on where the
  // member lies.
  EXPECT_NE(std::search(b.begin(), b.end(), want, want + 8), b.end());
  // The kind sits in the top two bits, above the 62 bits of ticks; LocalAmbiguousDst is the one
  // with both bits set.
  EXPECT_EQ(raw >> 62, 3u);
  NrbfRead<Crate> r = readRoot<Crate>(b);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.value->stamp.identical(c.stamp));
}

TEST(NrbfLayout, ConfiguredLibraryAndListNamesAreWritten) {
  NrbfConfig cfg;
  cfg.libraryName = "Other, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";
  Crate c;
  c.bag = List<Ref<Gem>>::New();
  std::vector<Rec> recs = scan(writeNrbf(Crate::classInfo(), &c, cfg));
  EXPECT_EQ(recs[1].name, cfg.libraryName);
  // The list's type name embeds the library name after its element type, so changing the
  // configured library must change this string too.
  bool found = false;
  for (const Rec& r : recs)
    found |= r.name ==
             "System.Collections.Generic.List`1[[Gem, Other, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null]]";
  EXPECT_TRUE(found);
  // And the default reader takes it: any library name.
  EXPECT_TRUE(readRoot<Crate>(writeNrbf(Crate::classInfo(), &c, cfg)).ok());
}

}  // namespace
}  // namespace fw
