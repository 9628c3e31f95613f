// Writes the fuzz target's seeds: streams of every root class, constructed
// and filled in several shapes, each prefixed with its root selector.
//
// Filled graphs are made shallower until their stream fits kMaxSeedBytes
// (under the fuzzer's -max_len in scripts/fuzz.sh): a large input costs far
// more per run than the few edges its size adds.
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/FuzzRoots.h"
#include "platform/savefile/Nrbf.h"
#include "platform/savefile/NrbfSample.h"

namespace {
constexpr size_t kMaxSeedBytes = 30 * 1024;
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nrbf_fuzz_seeds OUTDIR\n");
    return 2;
  }
  int n = 0;
  for (uint8_t sel = 0; sel < fw::fuzzRoots().size(); ++sel) {
    const fw::ClassInfo& root = fw::fuzzRoot(sel);
    std::vector<std::vector<uint8_t>> streams{fw::writeNrbf(root, root.newConstructed().get())};
    // Filled graphs, whole; where a whole one does not fit even small, also
    // one member at a time, so that every member's records still come in.
    auto filled = [&](uint32_t seed, int32_t only) {
      fw::SampleShape s;
      s.seed = seed;
      s.arrayLength = static_cast<int32_t>(seed);
      s.listCount = static_cast<int32_t>(seed);
      s.listSpare = 2;
      s.longNullRun = seed == 3 ? 260 : 0;
      s.onlyMember = only;
      // Shallower first, then fewer entries in the long constructed arrays.
      const int shapes[][2] = {{3, -1}, {2, -1}, {1, -1}, {1, 16}, {1, 2}, {0, 16}, {0, 2}};
      std::vector<uint8_t> b;
      for (const auto& [depth, most] : shapes) {
        s.maxDepth = depth;
        s.maxFilled = most;
        b = fw::writeNrbf(root, fw::makeSample(root, s).get());
        if (b.size() <= kMaxSeedBytes) return std::pair{std::move(b), depth};
      }
      return std::pair{std::move(b), 0};
    };
    bool shrunk = false;
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      auto [b, depth] = filled(seed, -1);
      shrunk = shrunk || depth < 3;
      streams.push_back(std::move(b));
    }
    for (size_t m = 0; shrunk && m < root.members.size(); ++m) {
      const fw::MemberKind k = root.members[m].kind;
      if (k != fw::MemberKind::Record && k != fw::MemberKind::RecordArray && k != fw::MemberKind::RecordList) continue;
      streams.push_back(filled(2, static_cast<int32_t>(m)).first);
    }
    for (const auto& b : streams) {
      std::ofstream out(std::string(argv[1]) + "/seed-" + std::to_string(n++), std::ios::binary);
      out.put(static_cast<char>(sel));
      out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
  }
  return 0;
}
