/*
 * Checks the text form of a record, the comparison deepEqual makes, and what happens when the sink
 * under the writer throws. The differences deepEqual reports are worded like lines of the dump, so
 * the first two tests lean on the same format.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/savefile/Nrbf.h"
#include "platform/savefile/RecordDump.h"
#include "tests/platform/savefile/TestSchema.h"

namespace fw {
namespace {

using namespace testschema;

TEST(RecordDump, PrintsValuesCanonicallyAndLabelsSharedObjects) {
  Crate c(blank);
  c.ratio = 0.1f;
  c.amount = -1e20;
  c.stamp = DateTime{5, DateKind::Local};
  // The bytes C3 84 are U+00C4, the four bytes from F0 are U+1F600 and print as the pair D83D
  // DE00, and the lone FF is not valid UTF-8, so it prints as a raw byte.
  c.label = String("a\"b\\c\n\x01\xC3\x84\xF0\x9F\x98\x80\xFF");
  c.grade = Grade::C;
  c.tone = static_cast<Tone>(9);
  c.gem = New<Gem>();
  c.spareGem = c.gem;
  c.counts = Array<int32_t>::Of({3});
  c.countsAgain = c.counts;
  c.amounts = Array<double>::Of({std::nan(""), -0.0});
  // Labels follow first sight in field order: crate 1, gem 2, counts 3, amounts 4, bag 5. A
  // repeated object takes no new label.
  c.bag = List<Ref<Gem>>::New(4);
  c.bag.Add(c.gem);
  std::string d = dump(c);
  for (const char* line :
       {"#1 Crate\n", "ratio = float 0.100000001 0x3DCCCCCD\n", "amount = double -1E+20 0xC415AF1D78B58C40\n",
        "stamp = DateTime ticks=5 kind=Local\n", "label = string \"a\\\"b\\\\c\\n\\u0001\\u00C4\\uD83D\\uDE00\\xFF\"\n",
        "note = null\n", "grade = Grade 2 C\n", "tone = Tone 9\n", "gem = Gem #2\n", "gem.name = null\n",
        "spareGem = ref #2\n", "counts = int[1] #3\n", "counts[0] = int 3\n", "countsAgain = ref #3\n",
        "amounts[0] = double NaN 0x7FF8000000000000\n", "amounts[1] = double -0 0x8000000000000000\n",
        "bag = List<Gem> count=1 capacity=4 #5\n", "bag[0] = ref #2\n"})
    EXPECT_NE(d.find(line), std::string::npos) << line << "\nin\n" << d;
}

TEST(RecordDump, DeepEqualSeesValuesBitsAndSharing) {
  auto make = [] {
    Crate c(blank);
    c.gem = New<Gem>();
    c.spareGem = c.gem;
    c.ratio = 0.0f;
    return c;
  };
  Crate a = make(), b = make();
  EXPECT_TRUE(deepEqual(a, b));
  b.ratio = -0.0f;  // equal as numbers, not as bits
  std::string why;
  EXPECT_FALSE(deepEqual(a, b, &why));
  EXPECT_NE(why.find("ratio = float -0 0x80000000"), std::string::npos) << why;
  b = make();
  b.spareGem = New<Gem>();  // equal values, other sharing
  EXPECT_FALSE(deepEqual(a, b, &why));
  EXPECT_NE(why.find("spareGem = ref #2"), std::string::npos) << why;
}

// A write that would pass room throws before storing any of its bytes, so got never grows beyond
// room. Set room before the first write.
struct FailingSink : NrbfSink {
  size_t room;
  std::vector<uint8_t> got;
  void write(const uint8_t* d, size_t n) override {
    if (got.size() + n > room) throw std::runtime_error("disk full");
    got.insert(got.end(), d, d + n);
  }
};

TEST(NrbfWrite, SinkFailureStopsTheWriterAndReachesTheCaller) {
  Crate c;
  // An entry takes at least five bytes, as text or as a reference, so the stream needs over 500000
  // and must overrun the sink.
  c.names = Array<String>::New(100000);
  for (int32_t i = 0; i < c.names.Length(); ++i) c.names[i] = String("entry");
  FailingSink sink;
  sink.room = 100000;
  try {
    writeNrbf(Crate::classInfo(), &c, sink);
    FAIL() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "disk full");
  }
  // Bytes here also show that the writer hands over its output in portions: one single write of
  // the whole stream would have left got empty.
  EXPECT_GT(sink.got.size(), 0u);  // what was written stays written
}

}  // namespace
}  // namespace fw
