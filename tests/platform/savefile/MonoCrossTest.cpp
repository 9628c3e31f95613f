// The save stream against an independent implementation: Mono's
// BinaryFormatter over a C# mirror generated from the member tables.
// Dumps are compared, not bytes: the two writers number ids differently.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/savefile/Nrbf.h"
#include "platform/savefile/NrbfSample.h"
#include "platform/savefile/RecordDump.h"
#include "records/SaveData.h"
#include "tests/platform/savefile/MonoPeer.h"
#include "tests/platform/savefile/TestSchema.h"

namespace fw {
namespace {

using namespace monopeer;

#define SKIP_WITHOUT_MONO()                                             \
  do {                                                                  \
    if (std::string why = missing(); !why.empty()) GTEST_SKIP() << why; \
  } while (0)

// C++ writes a constructed and some filled graphs; Mono reads them and
// prints the same dumps.
void cppWritesMonoReads(const ClassInfo& root, const std::vector<SampleShape>& shapes) {
  Peer peer(root);
  ASSERT_TRUE(peer.ok()) << peer.log();
  std::vector<std::shared_ptr<void>> graphs{root.newConstructed()};
  for (const SampleShape& shape : shapes) graphs.push_back(makeSample(root, shape));
  for (const std::shared_ptr<void>& graph : graphs) {
    size_t n = static_cast<size_t>(&graph - graphs.data());
    writeBytes(peer.path("cpp.bin"), writeNrbf(root, graph.get()));
    ASSERT_TRUE(peer.run({"dump", peer.path("cpp.bin"), peer.path("mono.txt")})) << peer.log();
    std::string mine = dump(root, graph.get());
    EXPECT_EQ(readText(peer.path("mono.txt")), mine) << "graph " << n;
  }
}

// Mono writes a filled graph; C++ reads it with the same values and
// sharing, and what C++ writes back Mono reads to the same dump again.
void monoWritesCppReads(const ClassInfo& root, const std::vector<int>& seeds) {
  Peer peer(root);
  ASSERT_TRUE(peer.ok()) << peer.log();
  NrbfReader reader(root);
  for (int seed : seeds) {
    ASSERT_TRUE(
        peer.run({"fill", std::string(root.name), std::to_string(seed), peer.path("mono.bin"), peer.path("mono.txt")}))
        << peer.log();
    std::string monoDump = readText(peer.path("mono.txt"));
    NrbfReadResult r = reader.readAs(root, readBytes(peer.path("mono.bin")));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(dump(root, r.root.get()), monoDump) << "seed " << seed;

    writeBytes(peer.path("cpp.bin"), writeNrbf(root, r.root.get()));
    ASSERT_TRUE(peer.run({"dump", peer.path("cpp.bin"), peer.path("again.txt")})) << peer.log();
    EXPECT_EQ(readText(peer.path("again.txt")), monoDump) << "seed " << seed;
  }
}

// The last path segment of a dump line without its indexes: "a.b[3] = x" -> "b".
std::string memberOf(const std::string& line) {
  std::string path = line.substr(0, line.find(" = "));
  size_t dot = path.rfind('.');
  if (dot != std::string::npos) path = path.substr(dot + 1);
  return path.substr(0, path.find('['));
}

// A stream from an older version of the classes, which lacked some members:
// C++ reads it and leaves those members zero or null.
void olderStreamReads(const ClassInfo& root, const std::vector<std::string>& removed) {
  MirrorOptions older;
  older.without = removed;
  Peer peer(root, older);
  ASSERT_TRUE(peer.ok()) << peer.log();
  ASSERT_TRUE(peer.run({"fill", std::string(root.name), "3", peer.path("old.bin"), peer.path("old.txt")}))
      << peer.log();
  NrbfReadResult r = NrbfReader(root).readAs(root, readBytes(peer.path("old.bin")));
  ASSERT_TRUE(r.ok()) << r.error;

  std::vector<std::string> names;
  for (const std::string& full : removed) names.push_back(full.substr(full.find('.') + 1));
  std::istringstream lines(dump(root, r.root.get()));
  std::string kept, missingLines;
  for (std::string line; std::getline(lines, line);) {
    if (std::find(names.begin(), names.end(), memberOf(line)) == names.end()) {
      kept += line + "\n";
      continue;
    }
    std::string value = line.substr(line.find(" = ") + 3);
    // Zero of its kind; an enum prints "<Enum> 0" and the value's name.
    std::string enumPart = value.substr(0, value.find(' ') == std::string::npos ? 0 : value.find(' '));
    bool blank = value == "null" || value == "bool false" || value == "int 0" || value == "float 0 0x00000000" ||
                 value == "double 0 0x0000000000000000" || value == "DateTime ticks=0 kind=Unspecified" ||
                 value.starts_with(enumPart + " 0 ") || value == enumPart + " 0";
    EXPECT_TRUE(blank) << line;
    missingLines += line + "\n";
  }
  EXPECT_FALSE(missingLines.empty());
  EXPECT_EQ(kept, readText(peer.path("old.txt")));
}

std::vector<SampleShape> shapes() {
  std::vector<SampleShape> v;
  for (uint32_t seed : {1u, 2u, 3u}) {
    SampleShape s;
    s.seed = seed;
    s.longNullRun = seed == 2 ? 300 : 120;
    v.push_back(s);
  }
  return v;
}

TEST(MonoCross, TestSchemaCppWritesMonoReads) {
  SKIP_WITHOUT_MONO();
  cppWritesMonoReads(testschema::Crate::classInfo(), shapes());
}

TEST(MonoCross, TestSchemaMonoWritesCppReads) {
  SKIP_WITHOUT_MONO();
  monoWritesCppReads(testschema::Crate::classInfo(), {1, 2, 3});
}

TEST(MonoCross, TestSchemaOlderStreamLeavesMissingMembersBlank) {
  SKIP_WITHOUT_MONO();
  olderStreamReads(testschema::Crate::classInfo(),
                   {"Crate.note", "Crate.ratios", "Crate.stash", "Crate.rank", "Stats.eff", "Gem.weight", "Part.made"});
}

TEST(MonoCross, SaveDataCppWritesMonoReads) {
  SKIP_WITHOUT_MONO();
  cppWritesMonoReads(SaveData::classInfo(), shapes());
}

TEST(MonoCross, SaveDataMonoWritesCppReads) {
  SKIP_WITHOUT_MONO();
  monoWritesCppReads(SaveData::classInfo(), {1, 2});
}

TEST(MonoCross, SaveDataOlderStreamLeavesMissingMembersBlank) {
  SKIP_WITHOUT_MONO();
  olderStreamReads(SaveData::classInfo(),
                   {"SaveData.offline", "SaveData.questRewardPer", "SaveData.jewelInv", "SaveData.rebirth",
                    "EquipItem.utirating", "Skill.thorns", "PetItem.petcomment", "MapItem.MapEnemyCount"});
}

}  // namespace
}  // namespace fw
