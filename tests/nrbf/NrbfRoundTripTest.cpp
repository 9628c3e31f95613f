/*
 * Writes a generated object graph for each of five seeds to bytes, reads it back and compares the
 * two.
 */
#include <gtest/gtest.h>

#include "platform/Nrbf.h"
#include "platform/NrbfSample.h"
#include "platform/RecordDump.h"
#include "tests/nrbf/TestSchema.h"

namespace fw {
namespace {

using namespace testschema;

TEST(NrbfRoundTrip, FilledGraphsReadBackEqualWithTheirSharing) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SampleShape shape;
    shape.seed = seed;
    // Odd seeds ask for 300 and even ones for 100, either side of 255, the most a one-byte null
    // count in the format can hold.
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

}  // namespace
}  // namespace fw
