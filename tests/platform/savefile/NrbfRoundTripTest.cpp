/*
 * Builds record graphs, writes them to bytes with writeRoot, reads them back with readRoot and
 * compares copy and original with deepEqual. The first test uses sample graphs from several seeds,
 * the second a hand-made record whose arrays and list exist but hold nothing.
 */
#include <gtest/gtest.h>

#include "platform/savefile/Nrbf.h"
#include "platform/savefile/NrbfSample.h"
#include "platform/savefile/RecordDump.h"
#include "tests/platform/savefile/TestSchema.h"

namespace fw {
namespace {

using namespace testschema;

TEST(NrbfRoundTrip, FilledGraphsReadBackEqualWithTheirSharing) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SampleShape shape;
    shape.seed = seed;
    // Odd seeds ask for runs of 300 nulls, even ones for 100, either side of 256, where a run's
    // count outgrows a single byte.
    shape.longNullRun = seed % 2 ? 300 : 100;
    Ref<Crate> c = makeSample<Crate>(shape);
    std::vector<uint8_t> bytes = writeRoot(*c);
    NrbfRead<Crate> back = readRoot<Crate>(bytes);
    ASSERT_TRUE(back.ok()) << back.error;
    std::string why;
    EXPECT_TRUE(deepEqual(*c, *back.value, &why)) << "seed " << seed << ": " << why;
    // Written again, the stream is the same byte for byte.
    EXPECT_EQ(writeRoot(*back.value), bytes);
  }
}

TEST(NrbfRoundTrip, EmptyArraysAndListsStayEmptyNotNull) {
  // The blank constructor allocates no arrays, so the members set below are the empty ones and the
  // others stay null.
  Crate c(blank);
  c.flags = Array<bool>::New(0);
  c.counts = Array<int32_t>::New(0);
  c.ratios = Array<float>::New(0);
  c.amounts = Array<double>::New(0);
  c.names = Array<String>::New(0);
  c.gems = Array<Ref<Gem>>::New(0);
  c.bag = List<Ref<Gem>>::New();
  NrbfRead<Crate> back = readRoot<Crate>(writeRoot(c));
  ASSERT_TRUE(back.ok()) << back.error;
  std::string why;
  EXPECT_TRUE(deepEqual(c, *back.value, &why)) << why;
  EXPECT_EQ(back.value->counts.Length(), 0);
  EXPECT_EQ(back.value->bag.Count(), 0);
}

}  // namespace
}  // namespace fw
