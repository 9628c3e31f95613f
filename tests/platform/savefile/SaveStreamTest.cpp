// The save record through the stream codec.
#include <gtest/gtest.h>

#include "platform/savefile/Nrbf.h"
#include "platform/savefile/NrbfSample.h"
#include "platform/savefile/RecordDump.h"
#include "records/SaveData.h"
#include "tests/platform/savefile/StreamKit.h"

namespace fw {
namespace {

using streamkit::Rec;
using RK = nrbf::RecordKind;

TEST(SaveStream, ConstructedRecordHoldsItsArraysAndNullsForTheRest) {
  SaveData s;
  std::vector<uint8_t> bytes = writeRoot(s);
  std::vector<Rec> recs = streamkit::scan(bytes);
  ASSERT_EQ(recs[2].name, "SaveData");
  // The root's own values: records right after it, before the next object.
  int refs = 0, nulls = 0;
  for (size_t i = 3; i < recs.size() && recs[i].depth == 1; ++i) {
    refs += recs[i].kind == static_cast<uint8_t>(RK::MemberReference);
    nulls += recs[i].kind == static_cast<uint8_t>(RK::ObjectNull);
  }
  EXPECT_EQ(refs, 88);
  EXPECT_EQ(nulls, 30 + 6);
  int arrays = 0;
  for (const Rec& r : recs)
    arrays += r.depth == 0 && (r.kind == static_cast<uint8_t>(RK::ArraySinglePrimitive) ||
                               r.kind == static_cast<uint8_t>(RK::ArraySingleString) ||
                               r.kind == static_cast<uint8_t>(RK::BinaryArray));
  EXPECT_EQ(arrays, 88);

  // Read back, the arrays keep their lengths and the record equals the original.
  NrbfRead<SaveData> back = readRoot<SaveData>(bytes);
  ASSERT_TRUE(back.ok()) << back.error;
  std::string why;
  EXPECT_TRUE(deepEqual(s, *back.value, &why)) << why;
}

TEST(SaveStream, FilledRecordRoundTripsWithItsSharing) {
  SampleShape shape;
  shape.longNullRun = 300;
  Ref<SaveData> s = makeSample<SaveData>(shape);
  // The fillers hand the record live arrays and records held elsewhere too.
  s->enemyStats = s->heroStats;
  s->equipActiveJewel = s->equipActive;
  s->dungeonLevelMax = s->dungeonLevel;
  std::vector<uint8_t> bytes = writeRoot(*s);
  NrbfRead<SaveData> back = readRoot<SaveData>(bytes);
  ASSERT_TRUE(back.ok()) << back.error;
  std::string why;
  EXPECT_TRUE(deepEqual(*s, *back.value, &why)) << why;
  EXPECT_EQ(back.value->enemyStats, back.value->heroStats);
  EXPECT_TRUE(back.value->dungeonLevelMax.sameAs(back.value->dungeonLevel));
  EXPECT_EQ(writeRoot(*back.value), bytes);
}

}  // namespace
}  // namespace fw
