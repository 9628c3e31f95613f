/*
 * Tests the JSON reader and writer for game records, covering single records and lists of them.
 * The successful cases check exact text, round trips, and what the reader accepts from other
 * writers: missing or unknown keys, nulls and unusual number forms. The failing cases check that
 * an error names the spot and that the caller's record or list is left as it was. Further cases
 * bound nesting depth and the data a short text may build. Each test makes its own records, so
 * they can run in any order.
 */
#include "platform/savefile/JsonCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "records/RecordTestKit.h"
#include "records/SaveData.h"
#include "records/TreeItem.h"

namespace fw {
namespace {

using test::filled;
using test::recordDifference;

// Checks the round trip twice: the records are compared member by member, then the read record is
// written again and must give the same text. A failed read stops the helper at the ASSERT lines,
// before back is used. The failure message shows only the first 400 characters because a filled
// record's text can be long.
template <class T>
void expectRoundTrip() {
  Ref<T> original = filled<T>(7);
  std::string text = writeJson(original);
  Ref<T> back;
  JsonResult r = readJson(text, back);
  ASSERT_TRUE(r) << r.error;
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(recordDifference(original, back), "") << text.substr(0, 400);
  EXPECT_EQ(writeJson(back), text);
}

TEST(JsonCodec, FilledRecordsReadBackEqualToTheBit) {
  expectRoundTrip<PvpStats>();
  expectRoundTrip<SaveData>();  // dates, lists, string and bool arrays
  expectRoundTrip<TreeItem>();
}

// Walks the parsed keys alongside the class's member table. The parse uses ordered_json because
// the plain nlohmann json type sorts its keys, which would hide the order the writer used.
TEST(JsonCodec, KeysAreTheMemberNamesInDeclarationOrder) {
  std::string text = writeJson(filled<PvpStats>());
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.find(", "), std::string::npos);
  auto doc = nlohmann::ordered_json::parse(text);
  const ClassInfo& c = PvpStats::classInfo();
  // Pins the member count and must come before the loop, which uses the document's position to
  // index the member table. Adding or removing a PvpStats member means changing this number.
  ASSERT_EQ(doc.size(), 121u);
  size_t i = 0;
  for (auto it = doc.begin(); it != doc.end(); ++it, ++i) EXPECT_EQ(it.key(), c.members[i].name);
  // Nested records follow their own tables; enums are integers.
  auto skill = doc["SkillActive"][0];
  EXPECT_EQ(skill.begin().key(), "name");
  EXPECT_TRUE(skill["SkillElements"].is_number_integer());
  // A null entry in an array of records is written as null instead of being dropped, so later
  // entries keep their index.
  EXPECT_TRUE(doc["SkillActive"][1].is_null());
  EXPECT_EQ(doc["gVar"].size(), 10u);
}

TEST(JsonCodec, WritesTheExactCompactForm) {
  auto item = New<Inventory>();
  item->itemCount = 2;
  item->itemID = -1;
  item->eleInvType = ElementType::Holy;
  item->itemName = "Ring \"A\"\n\xE2\x9C\x93";
  EXPECT_EQ(
      writeJson(item),
      "{\"itemCount\":2,\"itemID\":-1,\"eleInvType\":6,\"itemName\":\"Ring \\\"A\\\"\\n\xE2\x9C\x93\",\"itemCost\":0}");

  auto loot = New<Loot>();
  // The nearest float to 0.1 is about 0.100000001490116 as a double. The writer must use the short
  // digits that identify the float, so the text holds 0.1.
  loot->dropWeight = 0.1f;
  EXPECT_EQ(writeJson(loot), "{\"dropWeight\":0.1,\"itemID\":0,\"itemName\":null}");
  EXPECT_EQ(writeJson(Ref<Loot>()), "null");

  // Bytes that are not UTF-8 (an old save's text) do not fail the record.
  loot->itemName = std::string("bad \xFF byte");
  // FF can't occur in UTF-8, so it is replaced by U+FFFD, whose bytes are EF BF BD. The text stays
  // valid, but the original byte can't be read back.
  EXPECT_EQ(writeJson(loot), "{\"dropWeight\":0.1,\"itemID\":0,\"itemName\":\"bad \xEF\xBF\xBD byte\"}");
}

// Gives the raw bit pattern of a float or double, so that 0.0 and -0.0 differ although == calls
// them equal. T must be trivially copyable and no larger than 8 bytes; for a smaller T the bytes
// not copied stay zero.
template <class T>
uint64_t bits(T v) {
  uint64_t b = 0;
  std::memcpy(&b, &v, sizeof v);
  return b;
}

// Random bit patterns reach every range of exponents, including subnormal values, which evenly
// spread random numbers would hardly touch. The fixed seed makes a failure repeatable.
TEST(JsonCodec, FloatsAndDoublesReadBackToTheSameBits) {
  std::mt19937_64 rng(12345);
  auto rec = New<UnitStats>();
  const int n = 20000;
  rec->scaledMPEFF = Array<float>::New(n);
  rec->scaledPDMG = Array<double>::New(n);
  for (int i = 0; i < n; ++i) {
    uint32_t fb = static_cast<uint32_t>(rng());
    uint64_t db = rng();
    float f;
    double d;
    std::memcpy(&f, &fb, 4);
    std::memcpy(&d, &db, 8);
    // Patterns for infinity and NaN are swapped for a plain number here, since they are written as
    // strings and have their own test.
    rec->scaledMPEFF[i] = std::isfinite(f) ? f : 1.5f;
    rec->scaledPDMG[i] = std::isfinite(d) ? d : 2.5;
  }
  Ref<UnitStats> back;
  ASSERT_TRUE(readJson(writeJson(rec), back));
  EXPECT_EQ(recordDifference(rec, back), "");
}

TEST(JsonCodec, NonFiniteNumbersAreStringsThatReadBack) {
  auto rec = New<PvpStats>();
  rec->bAS = std::numeric_limits<float>::infinity();
  rec->mHP = -std::numeric_limits<double>::infinity();
  rec->mMP = std::numeric_limits<double>::quiet_NaN();
  rec->totalDMG = -0.0;
  std::string text = writeJson(rec);
  // The searched text spans three neighbouring members, so it also relies on mHP, mMP and totalDMG
  // being declared next to each other in this order.
  EXPECT_NE(text.find("\"mHP\":\"-Infinity\",\"mMP\":\"NaN\",\"totalDMG\":-0.0"), std::string::npos);
  EXPECT_NE(text.find("\"bAS\":\"Infinity\""), std::string::npos);
  Ref<PvpStats> back;
  ASSERT_TRUE(readJson(text, back));
  EXPECT_EQ(back->bAS, std::numeric_limits<float>::infinity());
  EXPECT_EQ(back->mHP, -std::numeric_limits<double>::infinity());
  // NaN is unequal even to itself, so EXPECT_EQ can't be used.
  EXPECT_TRUE(std::isnan(back->mMP));
  EXPECT_EQ(bits(back->totalDMG), bits(-0.0));
}

TEST(JsonCodec, ReaderTakesMissingKeysNullsUnknownKeysAndAnyOrder) {
  Ref<PvpStats> rec;
  // 5.0 is accepted for the integer pvpWin because it has no fraction; 1.5 is refused in the
  // wrong-type test below.
  JsonResult r = readJson(R"({"zzz":{"a":[1,2,{"b":"c"}],"d":null},"pvpWin":5.0,"mHP":1.25,)"
                          R"("SkillActive":[null,{"name":"Fire Hit","SkillElements":1,"future":true},null],)"
                          R"("scaledPDMG":[1,null,2e3],"dmgtype":null,"petOneScript":null,"gVar":{},)"
                          R"("bAS":2,"tree302":true,"other":"x"})",
                          rec);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(rec->mHP, 1.25);
  EXPECT_EQ(rec->pvpWin, 5);
  EXPECT_EQ(rec->bAS, 2.0f);
  EXPECT_TRUE(rec->tree302);
  EXPECT_FALSE(rec->tree323);
  ASSERT_EQ(rec->SkillActive.Length(), 3);
  EXPECT_EQ(rec->SkillActive[0], nullptr);
  EXPECT_EQ(rec->SkillActive[1]->name, "Fire Hit");
  EXPECT_EQ(rec->SkillActive[1]->SkillElements, SkillElements::Fire);
  EXPECT_EQ(rec->SkillActive[1]->level, 0);
  EXPECT_EQ(rec->scaledPDMG.Length(), 3);
  // A null inside a number array keeps its place and reads as zero, so the entry after it is still
  // at index 2.
  EXPECT_EQ(rec->scaledPDMG[1], 0.0);
  EXPECT_EQ(rec->scaledPDMG[2], 2000.0);
  EXPECT_TRUE(rec->dmgtype.isNull());
  EXPECT_TRUE(rec->skillRowThorns.isNull());  // missing
  EXPECT_EQ(rec->petOneScript, nullptr);
  // An empty object creates a record with default members, unlike null, which gives no record.
  ASSERT_NE(rec->gVar, nullptr);
  EXPECT_EQ(rec->gVar->lifeLeech, 0.0f);

  // An empty array is not a null one.
  ASSERT_TRUE(readJson(R"({"SkillActive":[]})", rec));
  ASSERT_FALSE(rec->SkillActive.isNull());
  EXPECT_EQ(rec->SkillActive.Length(), 0);
}

// A null body is a success, not an error: it replaces the record the caller passed in with null.
// White space around the value is allowed.
TEST(JsonCodec, NullBodyGivesNoRecord) {
  Ref<PvpStats> rec = New<PvpStats>();
  JsonResult r = readJson(" null\n", rec);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(rec, nullptr);
}

TEST(JsonCodec, WrongTypesFailNamingTheMemberAndChangeNothing) {
  // A text that must be refused, and the beginning of the message expected for it.
  struct Case {
    const char* body;
    const char* error;
  };
  // The integer cases sit outside -2147483648 to 2147483647, the lower one by exactly one. Array
  // positions in the messages count from zero, and a path grows by member and index, as in
  // PvpStats.SkillActive[1].SkillSlots.
  const Case cases[] = {
      {R"({"pvpWin":"5"})", "PvpStats.pvpWin: expected an integer, found a string"},
      {R"({"pvpWin":1.5})", "PvpStats.pvpWin: expected an integer, found a number with a fraction"},
      {R"({"pvpWin":3000000000})", "PvpStats.pvpWin: 3000000000 is outside the 32-bit integer range"},
      {R"({"pvpWin":-2147483649})", "PvpStats.pvpWin: -2147483649 is outside the 32-bit integer range"},
      {R"({"tree302":1})", "PvpStats.tree302: expected true or false, found an integer"},
      {R"({"mHP":"12"})", "PvpStats.mHP: expected a number, found a string"},
      {R"({"mHP":{}})", "PvpStats.mHP: expected a number, found an object"},
      {R"({"gVar":[1]})", "PvpStats.gVar: expected an object or null, found an array"},
      {R"({"gVar":{"lifeLeech":true}})", "PvpStats.gVar.lifeLeech: expected a number, found a boolean"},
      {R"({"scaledPDMG":{"0":1}})", "PvpStats.scaledPDMG: expected an array or null, found an object"},
      {R"({"scaledPDMG":5})", "PvpStats.scaledPDMG: expected an array or null, found an integer"},
      {R"({"scaledPDMG":[1,"x"]})", "PvpStats.scaledPDMG[1]: expected a number, found a string"},
      {R"({"dmgtype":[[1]]})", "PvpStats.dmgtype[0]: expected an integer, found an array"},
      {R"({"SkillActive":[{"name":5}]})", "PvpStats.SkillActive[0].name: expected a string or null, found an integer"},
      {R"({"SkillActive":[null,{"SkillSlots":"Active"}]})",
       "PvpStats.SkillActive[1].SkillSlots: expected an integer, found a string"},
      {R"({"SkillActive":[1]})", "PvpStats.SkillActive[0]: expected an object or null, found an integer"},
      // A key twice: which value would count is the reader's guess.
      {R"({"mHP":1,"mHP":2})", "PvpStats.mHP: the key appears twice"},
      {R"({"SkillActive":[],"SkillActive":[]})", "PvpStats.SkillActive: the key appears twice"},
      {R"({"SkillActive":[{"name":"a","level":1,"name":"b"}]})", "PvpStats.SkillActive[0].name: the key appears twice"},
      // JSON has no literals for these; the writer's own form is a string.
      {R"({"mHP":NaN})", "not valid JSON"},
      {R"({"mHP":Infinity})", "not valid JSON"},
      {R"({"mHP":-Infinity})", "not valid JSON"},
      {R"([1,2])", "PvpStats: expected an object or null, found an array"},
      {R"("text")", "PvpStats: expected an object or null, found a string"},
      {R"({"mHP":)", "not valid JSON"},
      {R"({"mHP":1} trailing)", "not valid JSON"},
      {"{\"petOneScript\":{\"petname\":\"\xFF\"}}", "not valid JSON"},
      {"", "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Ref<PvpStats> kept = New<PvpStats>();
    kept->mHP = 42;
    // Both refs start on the same record. Comparing them and then checking for 42 catches a reader
    // that swaps in a new record as well as one that fills the caller's record before it fails.
    Ref<PvpStats> rec = kept;
    JsonResult r = readJson(c.body, rec);
    EXPECT_FALSE(r);
    // rfind with position 0 tests only for a prefix, so a message may go on with further detail.
    EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
    EXPECT_EQ(rec, kept);
    EXPECT_EQ(rec->mHP, 42);
  }
}

// Joins n copies of entry with commas between head and tail. For example, "[", "{}", "]" and 3
// give [{},{},{}].
std::string repeated(const std::string& head, const std::string& entry, const std::string& tail, int n) {
  std::string s = head;
  s.reserve(head.size() + entry.size() * n + tail.size());
  for (int i = 0; i < n; ++i) {
    if (i) s += ',';
    s += entry;
  }
  return s + tail;
}

TEST(JsonCodec, HostileSizesAreBoundedByTheText) {
  const int million = 1000000;
  // A long array of small numbers costs about as much as its text: it reads.
  Ref<PvpStats> rec;
  ASSERT_TRUE(readJson(repeated(R"({"dmgtype":[)", "7", "]}", million), rec));
  EXPECT_EQ(rec->dmgtype.Length(), million);
  EXPECT_EQ(rec->dmgtype[million - 1], 7);

  // Unknown keys are skipped without being stored, however large; nesting
  // is bounded, under an unknown key as much as under a member.
  ASSERT_TRUE(readJson(repeated(R"({"unknown":[)", R"({"a":[1,2]})", "],\"mHP\":3}", million), rec));
  EXPECT_EQ(rec->mHP, 3);
  ASSERT_TRUE(readJson(R"({"x":1,"x":[2],"mHP":4})", rec));  // an unknown key twice is still skipped
  EXPECT_EQ(rec->mHP, 4);
  // The object counts as one level and the arrays make up the rest, so 64 levels are 63 brackets
  // inside the object. levels must be at least 2, as 1 would leave the key without a value.
  auto nested = [](int32_t levels) {  // the record's own object is the first level
    return "{\"unknown\":" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
  };
  EXPECT_TRUE(readJson(nested(kMaxJsonDepth), rec));
  // One level past the limit checks the exact boundary; 200000 is a depth that could exhaust the
  // stack of a recursive reader with no limit.
  for (int32_t levels : {kMaxJsonDepth + 1, 200000}) {
    JsonResult deep = readJson(nested(levels), rec);
    EXPECT_FALSE(deep);
    EXPECT_EQ(deep.error, "PvpStats: nested deeper than 64 levels") << levels;
  }
  // The 100 brackets exceed the depth limit and are never closed, yet the type error wins: name
  // can't hold an array, so the first bracket already fails.
  JsonResult deepSkill = readJson(R"({"SkillActive":[{"name":)" + std::string(100, '[') + "}", rec);
  EXPECT_EQ(deepSkill.error, "PvpStats.SkillActive[0].name: expected a string or null, found an array");

  // Two bytes of text per record would build far more than the text holds.
  Ref<PvpStats> kept = rec;
  JsonResult r = readJson(repeated(R"({"SkillActive":[)", "{}", "]}", million), rec);
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("PvpStats.SkillActive["), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("builds more data than its length allows"), std::string::npos) << r.error;
  EXPECT_EQ(rec, kept);

  // The same in a list: its entries share one budget.
  std::vector<Ref<PvpStats>> list{kept};
  JsonResult many = readJsonList(repeated("[", "{}", "]", 100000), list);
  EXPECT_FALSE(many);
  EXPECT_NE(many.error.find("builds more data than its length allows"), std::string::npos) << many.error;
  ASSERT_EQ(list.size(), 1u);
  // Null entries build no record, so a million of them fit the budget that 100000 empty objects
  // exceed.
  EXPECT_TRUE(readJsonList(repeated("[", "null", "]", million), list));
  EXPECT_EQ(list.size(), static_cast<size_t>(million));
}

TEST(JsonCodec, NumbersFromOtherWritersReadAsTheirValue) {
  Ref<PvpStats> rec;
  ASSERT_TRUE(readJson(R"({"bAS":0.1,"mHP":1E2,"critMulti":123456789012345678901234567890,)"
                       R"("pvpScore":-7,"hpPool":1e-400,"critChance":1e-50})",
                       rec));
  EXPECT_EQ(rec->bAS, 0.1f);
  EXPECT_EQ(rec->mHP, 100.0);
  EXPECT_EQ(rec->critMulti, 1.2345678901234568e29);
  EXPECT_EQ(rec->pvpScore, -7);
  // 1e-400 is below the smallest double and becomes zero. 1e-50 fits a double but is below the
  // smallest float, so critChance becomes zero too. Neither is an error.
  EXPECT_EQ(rec->hpPool, 0.0);
  EXPECT_EQ(rec->critChance, 0.0f);
  // A float written by a double-precision writer still rounds to the float.
  ASSERT_TRUE(readJson(R"({"bAS":0.10000000149011612,"block":3.5e38})", rec));
  EXPECT_EQ(rec->bAS, 0.1f);
  // 3.5e38 is above the largest float, about 3.4028e38, and reads as infinity without failing.
  EXPECT_EQ(rec->block, std::numeric_limits<float>::infinity());
}

TEST(JsonCodec, DatesAndListsUseTheirDocumentedForms) {
  auto save = New<SaveData>(blank);
  save->offline = DateTime{637'500'000'000'000'000LL, DateKind::Local};
  // The 8 is room reserved, not a count: after two Adds the list reads back with two entries.
  save->equipInv = List<Ref<EquipItem>>::New(8);
  save->equipInv.Add(New<EquipItem>());
  save->equipInv.Add(nullptr);
  std::string text = writeJson(save);
  // The date is written as a bare integer, the value of toBinary, and offline is the first key of
  // the record.
  EXPECT_EQ(text.rfind("{\"offline\":" + std::to_string(save->offline.toBinary()) + ",", 0), 0u);
  Ref<SaveData> back;
  ASSERT_TRUE(readJson(text, back));
  EXPECT_TRUE(back->offline.identical(save->offline));
  ASSERT_EQ(back->equipInv.Count(), 2);
  EXPECT_NE(back->equipInv[0], nullptr);
  EXPECT_EQ(back->equipInv[1], nullptr);
  EXPECT_TRUE(back->promoClaimed.isNull());  // read into a blank record
}

TEST(JsonCodec, ListsReadEveryEntryOrFailNamingIt) {
  std::vector<Ref<TreeItem>> items;
  // The strings hold commas, brackets, a brace and an escaped quote, so finding where an entry
  // ends requires tracking strings and escapes. Counting brackets alone would split the entries
  // wrongly.
  JsonResult r = readJsonList(R"( [ {"passivename":"a, [b]","slot":0,"hitpoints":0.1},
                                    null , {"passivename":"q\"}","slot":7} ] )",
                              items);
  ASSERT_TRUE(r) << r.error;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->passivename, "a, [b]");
  EXPECT_EQ(items[0]->hitpoints, 0.1f);  // read from its own text, not through a double
  EXPECT_EQ(items[1], nullptr);
  EXPECT_EQ(items[2]->passivename, "q\"}");
  EXPECT_EQ(items[2]->slot, 7);

  ASSERT_TRUE(readJsonList("[]", items));
  EXPECT_TRUE(items.empty());

  // The list needs an entry before the failing reads; with an empty one, a reader that cleared it
  // would go unnoticed.
  items.push_back(New<TreeItem>());
  struct Bad {
    const char* text;
    const char* error;
  };
  // In order: an object instead of a list, a wrong type in the second entry, a missing comma, text
  // that stops after a comma, and text after the closing bracket. In the second and fourth cases
  // entry 0 has already been read when the failure comes, so the size check shows it isn't handed
  // over.
  for (const Bad& bad : {Bad{R"({"slot":1})", "expected an array"}, Bad{R"([{"slot":1},{"slot":"x"}])", "entry 1"},
                         Bad{R"([{"slot":1} {"slot":2}])", "after entry 0"}, Bad{R"([{"slot":1},)", "entry 1"},
                         Bad{R"([{"slot":1}] x)", "text after"}}) {
    JsonResult e = readJsonList(bad.text, items);
    EXPECT_FALSE(e) << bad.text;
    EXPECT_NE(e.error.find(bad.error), std::string::npos) << bad.text << " -> " << e.error;
    EXPECT_EQ(items.size(), 1u) << "a failed read leaves the list as it was";
  }
}

}  // namespace
}  // namespace fw
