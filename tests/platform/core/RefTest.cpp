/*
 * Checks the shared handles (arrays, lists, strings, record references) and the member tables that
 * describe a record type at run time. Part and Box are sample records, each building its table
 * once in a function-local static. The Schema tests create objects and fill fields through those
 * tables, then read the results back through the ordinary typed fields, so both views must agree.
 */
#include <gtest/gtest.h>

#include "platform/savefile/Schema.h"

namespace fw {
namespace {

FW_ENUM(Shade, Light, Dark, Grey);

struct Part {
  int32_t count = 0;
  static const ClassInfo& classInfo() {
    static const ClassInfo c = ClassInfo::of<Part>("Part", {FW_FIELD(Part, count)});
    return c;
  }
};

struct Box {
  Box() : sizes(Array<int32_t>::New(3)) {}
  // Leaves sizes null where the default constructor allocates three elements, which is how the
  // Schema test tells a blank build from a constructed one.
  explicit Box(Blank) {}
  String label;
  bool open = false;
  float weight = 0;
  double price = 0;
  DateTime made;
  Shade shade = Shade::Light;
  Array<int32_t> sizes;
  Ref<Part> part;
  Array<Ref<Part>> parts;
  List<Ref<Part>> spares;
  static const ClassInfo& classInfo() {
    // The order of this list is the order of c.members, which a test compares entry by entry, so a
    // change here needs one there.
    static const ClassInfo c = ClassInfo::of<Box>(
        "Box",
        {FW_FIELD(Box, label), FW_FIELD(Box, open), FW_FIELD(Box, weight), FW_FIELD(Box, price), FW_FIELD(Box, made),
         FW_FIELD(Box, shade), FW_FIELD(Box, sizes), FW_FIELD(Box, part), FW_FIELD(Box, parts), FW_FIELD(Box, spares)});
    return c;
  }
};

TEST(Handles, ArraysAreSharedAndBoundsChecked) {
  Array<int32_t> a = Array<int32_t>::New(2);
  Array<int32_t> b = a;
  b[1] = 7;
  EXPECT_EQ(a[1], 7);
  EXPECT_TRUE(a.sameAs(b));
  EXPECT_FALSE(a.sameAs(a.clone()));
  EXPECT_THROW(a[2], HandleError);
  EXPECT_THROW(a[-1], HandleError);
  Array<int32_t> n;
  EXPECT_TRUE(n.isNull());
  EXPECT_EQ(n.lengthOrZero(), 0);
  EXPECT_THROW(n.Length(), HandleError);
  EXPECT_FALSE(Array<int32_t>::New(0).isNull());
}

TEST(Handles, ListCapacityGrowsLikeTheStoredListType) {
  List<int32_t> l = List<int32_t>::New();
  EXPECT_EQ(l.Capacity(), 0);
  for (int i = 0; i < 5; ++i) l.Add(i);
  EXPECT_EQ(l.Count(), 5);
  // Five adds from capacity 0 end at 8, not 5, and the RemoveAt below gives no room back.
  EXPECT_EQ(l.Capacity(), 8);
  l.RemoveAt(0);
  EXPECT_EQ(l[0], 1);
  EXPECT_EQ(l.Capacity(), 8);
}

TEST(Handles, StringTellsNullFromEmpty) {
  String n;
  String e("");
  EXPECT_TRUE(n.isNull());
  EXPECT_FALSE(e.isNull());
  // Null and empty differ here although str() gives the same text for both.
  EXPECT_FALSE(n == e);
  EXPECT_EQ(n.str(), "");
}

TEST(Schema, TableGivesKindsInOrderAndBlankBuildsSkipConstructor) {
  const ClassInfo& c = Box::classInfo();
  std::vector<MemberKind> kinds;
  for (const MemberInfo& m : c.members) kinds.push_back(m.kind);
  EXPECT_EQ(kinds,
            (std::vector<MemberKind>{MemberKind::String, MemberKind::Bool, MemberKind::Single, MemberKind::Double,
                                     MemberKind::DateTime, MemberKind::Enum, MemberKind::Int32Array, MemberKind::Record,
                                     MemberKind::RecordArray, MemberKind::RecordList}));
  auto blankBox = std::static_pointer_cast<Box>(c.newBlank());
  EXPECT_TRUE(blankBox->sizes.isNull());
  auto built = std::static_pointer_cast<Box>(c.newConstructed());
  EXPECT_EQ(built->sizes.Length(), 3);

  const MemberInfo* shade = c.find("shade");
  ASSERT_NE(shade, nullptr);
  // Values count from 0 as declared: Light 0, Dark 1, Grey 2.
  shade->setEnum(built.get(), 2);
  EXPECT_EQ(built->shade, Shade::Grey);
  EXPECT_EQ(shade->enumInfo()->valueName(2), "Grey");
  EXPECT_EQ(enumName(Shade::Dark), "Dark");
  EXPECT_EQ(shade->enumInfo()->name, "Shade");
}

TEST(Schema, TypeErasedRecordHandlesKeepIdentity) {
  const ClassInfo& box = Box::classInfo();
  const ClassInfo& part = *box.find("parts")->recordClass();
  Box b;
  auto p = part.newBlank();
  auto store = part.newArray(2);
  // Only slot 1 is filled, so slot 0 must read back null; the same p also goes into b.part, to
  // prove that both handles reach one object.
  part.arraySet(store.get(), 1, p);
  part.setArray(box.find("parts")->address(&b), store);
  part.setRef(box.find("part")->address(&b), p);
  EXPECT_EQ(b.parts.Length(), 2);
  EXPECT_EQ(b.parts[1], b.part);
  EXPECT_EQ(b.parts[0], nullptr);

  auto ls = part.newList(8);
  part.listAdd(ls.get(), p);
  part.setList(box.find("spares")->address(&b), ls);
  EXPECT_EQ(b.spares.Count(), 1);
  EXPECT_EQ(b.spares.Capacity(), 8);
  EXPECT_EQ(b.spares[0], b.part);
}

}  // namespace
}  // namespace fw
