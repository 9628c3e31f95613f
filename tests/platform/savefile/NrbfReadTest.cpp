// The reader's tolerance of what other writers emit, and its refusals.
#include <gtest/gtest.h>

#include "platform/savefile/Nrbf.h"
#include "platform/savefile/NrbfSample.h"
#include "platform/savefile/RecordDump.h"
#include "tests/platform/savefile/StreamKit.h"
#include "tests/platform/savefile/TestSchema.h"

namespace fw {
namespace {

using namespace testschema;
using streamkit::Builder;
using P = nrbf::PrimitiveType;
using RK = nrbf::RecordKind;

using M = Builder::M;
// The order matters: a record carries its values without names, so whatever follows this table
// must be written as name, power, tone, weight.
const std::vector<M> gemMembers{Builder::str("name"), Builder::prim("power", P::Int32), Builder::cls("tone", "Tone"),
                                Builder::prim("weight", P::Single)};

// A Gem root stream: header, library, the Gem record with these values.
Builder gemStream(int32_t power = 7) {
  // Id 1 is the root and 2 the library, so the string takes 3 and the enum record -4.
  Builder b;
  b.header().library().classWithTypes(1, "Gem", gemMembers);
  b.string(3, "ruby").i32(power).enumValue(-4, "Tone", 2).raw(1.5f);
  return b;
}

template <class T>
std::string errorOf(const std::vector<uint8_t>& bytes) {
  // A successful read returns a marker instead of an empty string, so a test that expected a
  // refusal shows "(read)" in its failure message.
  NrbfRead<T> r = readRoot<T>(bytes);
  return r.ok() ? std::string("(read)") : r.error;
}

TEST(NrbfRead, OtherWritersStreamsRead) {
  // Members in another order, one the class lacks (of a class it does not
  // know, with a reference inside), one it lacks of a primitive kind it never
  // holds, and `name` missing: left null.
  Builder b;
  b.header().library(5, "Anything, Version=9.9.9.9, Culture=neutral, PublicKeyToken=abc");
  b.classWithTypes(1, "Gem",
                   {Builder::prim("weight", P::Single), Builder::prim("age", P::Int64), Builder::cls("extra", "Gizmo"),
                    Builder::cls("tone", "Tone"), Builder::prim("power", P::Int32)},
                   5);
  // Values follow the member order declared above: weight 2.5, then age 99, which the class has no
  // place for and the reader must still step over.
  b.raw(2.5f).raw<int64_t>(99);
  // The whole Gizmo record is dropped, yet its double, string and reference back to the root must
  // be consumed exactly, or tone and power would be read from the wrong bytes.
  b.classWithTypes(-7, "Gizmo", {Builder::prim("x", P::Double), Builder::str("s"), Builder::cls("g", "Gem")}, 5)
      .raw(1.0)
      .string(8, "dropped")
      .ref(1);
  b.library(6, "Late");  // a library at a record boundary inside the values
  // This enum belongs to library 6, defined only one record earlier, so the reader has to register
  // libraries it meets between member values.
  b.classWithTypes(-9, "Tone", {Builder::prim("value__", P::Int32)}, 6).i32(1);
  b.i32(42).end();
  NrbfRead<Gem> r = readRoot<Gem>(b.b);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.value->name.isNull());
  EXPECT_EQ(r.value->power, 42);
  EXPECT_EQ(r.value->tone, Tone::Mid);
  EXPECT_EQ(r.value->weight, 2.5f);
}

TEST(NrbfRead, ForwardReferencesSharedStringsAndInlineRecordsConnect) {
  // Crate: label is a string, note refers to it; gem refers forwards to #10,
  // spareGem is written inline; an enum typed as plain Int32; a list whose
  // type name carries another library.
  Builder b;
  b.header().library();
  b.classWithTypes(
      1, "Crate",
      {Builder::str("label"), Builder::str("note"), Builder::cls("gem", "Gem"), Builder::cls("spareGem", "Gem"),
       Builder::prim("tone", P::Int32),
       M{"bag", nrbf::BinaryType::SystemClass, {}, "System.Collections.Generic.List`1[[Gem, Elsewhere]]"}});
  // label defines string #3 and note points back to it, while #10 has no record yet and can only
  // be connected once the stream goes on.
  b.string(3, "shared").ref(3).ref(10);
  b.classWithTypes(4, "Gem", gemMembers).string(5, "inline").i32(1).enumValue(-6, "Tone", 0).raw(0.0f);
  // The plain Int32 2 must become Tone::High without an enum record around it; #11 is the list
  // further down.
  b.i32(2).ref(11);
  b.library(12, "Lib2");
  // Takes its member table from record 4, so the values are name null, power 2, tone 1 and weight
  // 3. The enum likewise borrows its layout from -6.
  b.classWithId(10, 4).null().i32(2).enumValue(-13, "Tone", 1, -6).raw(3.0f);
  b.classWithTypes(
      11, "System.Collections.Generic.List`1[[Gem, Elsewhere]]",
      {Builder::cls("_items", "Gem[]"), Builder::prim("_size", P::Int32), Builder::prim("_version", P::Int32)}, 2,
      true);
  // In member order: _items is #14, _size 2 and _version 7. Since #14 has four entries, the list
  // must come back with a count of 2 and a capacity of 4.
  b.ref(14).i32(2).i32(7);
  b.recordArray(14, "Gem", 4).ref(10).ref(4).nulls(2);
  b.end();
  NrbfRead<Crate> r = readRoot<Crate>(b.b);
  ASSERT_TRUE(r.ok()) << r.error;
  const Crate& c = *r.value;
  EXPECT_EQ(c.label, "shared");
  EXPECT_EQ(c.note, "shared");
  // Ends the test before the null references would be followed.
  ASSERT_TRUE(c.gem && c.spareGem);
  EXPECT_EQ(c.gem->power, 2);
  EXPECT_EQ(c.gem->tone, Tone::Mid);
  EXPECT_EQ(c.spareGem->name, "inline");
  EXPECT_EQ(c.tone, Tone::High);
  ASSERT_FALSE(c.bag.isNull());
  EXPECT_EQ(c.bag.Count(), 2);
  EXPECT_EQ(c.bag.Capacity(), 4);
  EXPECT_EQ(c.bag.Version(), 7);
  EXPECT_EQ(c.bag[0], c.gem);
  EXPECT_EQ(c.bag[1], c.spareGem);
  EXPECT_TRUE(c.counts.isNull());  // missing from the stream: null, not the constructor's array
}

TEST(NrbfRead, TruncationAtEveryByteFails) {
  SampleShape shape;
  // A small sample, because the loop below reads the stream again for each of its prefixes and the
  // work grows with the square of its length.
  shape.arrayLength = 2;
  shape.listCount = 2;
  shape.maxDepth = 2;
  std::vector<uint8_t> whole = writeRoot(*makeSample<Crate>(shape));
  ASSERT_TRUE(readRoot<Crate>(whole).ok());
  // Runs from the empty stream up to the one that lacks just its last byte; even a missing end
  // record must count as a failure.
  for (size_t n = 0; n < whole.size(); ++n) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(n));
    NrbfRead<Crate> r = readRoot<Crate>(cut);
    EXPECT_FALSE(r.ok()) << n;
  }
}

struct Refusal {
  const char* what;
  std::vector<uint8_t> bytes;
  const char* message;  // a part of the error
};

std::vector<Refusal> refusals() {
  std::vector<Refusal> v;
  // Writes everything up to the root's member table; each case then appends the values, in the
  // order of ms.
  auto crate = [](std::vector<M> ms) {
    Builder b;
    b.header().library().classWithTypes(1, "Crate", ms);
    return b;
  };
  {
    Builder b = crate({Builder::primArray("counts", P::Int32)});
    // Claims INT32_MAX ints with none following, so the length has to be checked against the bytes
    // left before memory is reserved.
    b.ref(3).primitiveArray(3, P::Int32, INT32_MAX).end();
    v.push_back({"huge primitive array", b.b, "entries with"});
  }
  {
    Builder b = crate({Builder::cls("gems", "Gem[]")});
    // Here one null run really does cover all the entries in a few bytes, so comparing with the
    // bytes left is not enough; the reader also limits entries by the size of the stream.
    b.ref(3).recordArray(3, "Gem", INT32_MAX).nulls(INT32_MAX).end();
    v.push_back({"huge array of null runs", b.b, "more entries than a stream of this size"});
  }
  {
    Builder b = crate({Builder::str("label")});
    // The length is stored seven bits per byte, low bits first: four times 0xFF gives 28 set bits
    // and 0x07 adds three more, which makes 2^31 - 1 = 2147483647.
    b.kind(RK::BinaryObjectString).i32(3).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x07);
    v.push_back({"huge string", b.b, "a string of 2147483647 bytes"});
  }
  {
    Builder b = crate({Builder::cls("gem", "Gem")});
    b.ref(9).end();
    v.push_back({"dangling reference", b.b, "which no record defines"});
  }
  {
    Builder b = crate({Builder::cls("gems", "Gem[]")});
    b.ref(3).recordArray(3, "Gem", 1).ref(3).end();
    v.push_back({"array holding itself", b.b, "refers to #3, an array of records"});
  }
  {
    Builder b = crate({Builder::cls("gem", "Gem"), Builder::cls("spareGem", "Gem")});
    // Both references can be met by the first record #3; the ClassWithId after it claims the same
    // id and triggers the error.
    b.ref(3).ref(3);
    b.classWithTypes(3, "Gem", {Builder::prim("power", P::Int32)}).i32(1);
    b.classWithId(3, 3).i32(2).end();
    v.push_back({"repeated id", b.b, "object id 3 is defined twice"});
  }
  {
    Builder b = crate({Builder::prim("count", P::Int32)});
    // The root is complete after count, so the kind 8 record stands where the next top-level
    // record would begin.
    b.i32(1).kind(RK::MemberPrimitiveTyped).u8(8).i32(5).end();
    v.push_back({"record kind not allowed", b.b, "record kind 8 (MemberPrimitiveTyped) is not allowed"});
  }
  {
    Builder b = crate({Builder::prim("count", P::Double)});
    b.raw(1.0).end();
    v.push_back({"stored type the class cannot take", b.b,
                 "member count of Crate is stored as Double, but the class holds int"});
  }
  {
    Builder b = crate({Builder::cls("gem", "Part")});
    // No value follows: the mismatch must be found from the member table alone.
    v.push_back({"record of another class", b.b, "member gem of Crate is stored as Part, but the class holds Gem"});
  }
  {
    Builder b = crate({Builder::prim("flag", P::Boolean)});
    b.u8(2).end();
    v.push_back({"bool out of range", b.b, "a bool holds 2"});
  }
  {
    Builder b = crate({Builder::prim("stamp", P::DateTime)});
    // All 62 tick bits are set and the kind bits are zero, so the tick count is the largest that
    // can be stored and far above the DateTime maximum.
    b.raw<uint64_t>(0x3FFF'FFFF'FFFF'FFFFULL).end();
    v.push_back({"date beyond 9999", b.b, "beyond the year 9999"});
  }
  {
    Builder b = crate({Builder::cls("gems", "Gem[]")});
    b.ref(3).recordArray(3, "Gem", 2).nulls(3).end();
    v.push_back({"null run past the end", b.b, "a run of 3 nulls where 2 entries remain"});
  }
  {
    Builder b = crate({M{"bag", nrbf::BinaryType::SystemClass, {}, NrbfConfig{}.listTypeName("Gem")}});
    b.ref(3).classWithTypes(3, NrbfConfig{}.listTypeName("Gem"),
                            {Builder::cls("_items", "Gem[]"), Builder::prim("_size", P::Int32)}, 2, true);
    // _size says 5 but the array has 2 entries; accepting it would let the list index past its
    // items.
    b.ref(4).i32(5).recordArray(4, "Gem", 2).nulls(2).end();
    v.push_back({"list size beyond its items", b.b, "has _size 5 and 2 items"});
  }
  {
    Builder b = crate({Builder::cls("tone", "Tone")});
    b.null().end();
    v.push_back({"null enum", b.b, "enumeration member tone is null"});
  }
  {
    v.push_back({"no library before use", Builder{}.header().classWithTypes(1, "Crate", {Builder::cls("gem", "Gem")}).b,
                 "library id 2 is not defined"});
  }
  {
    Builder b;
    // After the root id 1 and header id -1 come the major and minor version, here 2 and 0.
    b.kind(RK::SerializedStreamHeader).i32(1).i32(-1).i32(2).i32(0).end();
    v.push_back({"other stream version", b.b, "stream version 2.0"});
  }
  {
    // A Crate without members leaves no slot to fill, so the null stands between top-level
    // records.
    Builder b = crate({});
    b.kind(RK::ObjectNull).end();
    v.push_back({"null at the top level", b.b, "record kind 10 (ObjectNull) is not allowed here"});
  }
  {
    Builder b;
    b.header().library();
    b.classWithTypes(1, "Deep", {Builder::cls("d", "Deep")});
    // Each record's only member is filled by the next one, so nothing ever closes. The ids differ
    // (-3, -4 and so on) to make the depth limit the error, not a repeated id.
    for (int i = 0; i < 1000; ++i) b.classWithId(-(i + 3), 1);
    v.push_back({"deep inline nesting", b.b, "records nested deeper than 64"});
  }
  return v;
}

TEST(NrbfRead, HostileStreamsAreRefusedWithAReason) {
  for (const Refusal& r : refusals()) {
    std::string e = errorOf<Crate>(r.bytes);
    EXPECT_NE(e.find(r.message), std::string::npos) << r.what << ": " << e;
  }
}

TEST(NrbfRead, RootOfAnotherClassFailsTheCallersCheck) {
  // Shows first that a Gem stream passes, so the failure below comes from the root's class.
  EXPECT_TRUE(readRoot<Gem>(gemStream().end().b).ok());
  std::vector<uint8_t> crate = writeRoot(Crate{});
  NrbfRead<Gem> r = readRoot<Gem>(crate);
  EXPECT_NE(r.error.find("the root is a Crate, not a Gem"), std::string::npos) << r.error;
}

TEST(NrbfRead, RingsAndOverlongChainsOfASelfReachingClassAreRefused) {
  // Only the first node writes the member table, and it must have id 1, since the others borrow
  // the table from there. A next of 0 stands for null.
  auto node = [](Builder& b, int32_t id, int32_t value, int32_t next, bool first) {
    if (first) b.classWithTypes(id, "Node", {Builder::prim("value", P::Int32), Builder::cls("next", "Node")});
    else b.classWithId(id, 1);
    b.i32(value);
    if (next) b.ref(next);
    else b.null();
  };
  Builder ring;
  ring.header().library();
  node(ring, 1, 1, 3, true);
  node(ring, 3, 2, 1, false);
  ring.end();
  EXPECT_NE(errorOf<Node>(ring.b).find("reaches itself"), std::string::npos) << errorOf<Node>(ring.b);

  Builder chain;
  chain.header().library();
  // The ids run 1, 3, 4 up to 201, skipping the library's 2, and each node points to the next; the
  // last, 202, ends the chain. These are separate top-level records, so the limit has to apply to
  // the linked objects and not just to records written inside one another.
  for (int32_t i = 0; i < 200; ++i) node(chain, i == 0 ? 1 : i + 2, i, i + 3, i == 0);
  node(chain, 202, 0, 0, false);
  chain.end();
  EXPECT_NE(errorOf<Node>(chain.b).find("nested deeper than 64"), std::string::npos) << errorOf<Node>(chain.b);

  // A short chain and a node shared by two others is fine.
  Ref<Node> shared = New<Node>();
  Node root;
  root.next = New<Node>();
  root.next->next = shared;
  // shared is reached through kids[0] and next->next, and next itself through kids[2]. Neither is
  // a ring, so the reader must accept them and keep the sharing.
  root.kids = Array<Ref<Node>>::Of({shared, nullptr, root.next});
  NrbfRead<Node> r = readRoot<Node>(writeRoot(root));
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value->kids[0], r.value->next->next);
  EXPECT_EQ(r.value->kids[2], r.value->next);
}

}  // namespace
}  // namespace fw
