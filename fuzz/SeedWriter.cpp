// Writes the fuzz target's seeds: streams of every root class, constructed
// and filled in several shapes, each prefixed with its root selector.
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/FuzzRoots.h"
#include "platform/savefile/Nrbf.h"
#include "platform/savefile/NrbfSample.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nrbf_fuzz_seeds OUTDIR\n");
    return 2;
  }
  int n = 0;
  for (uint8_t sel = 0; sel < fw::FuzzRootCount; ++sel) {
    const fw::ClassInfo& root = fw::fuzzRoot(sel);
    std::vector<std::shared_ptr<void>> graphs{root.newConstructed()};
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      fw::SampleShape s;
      s.seed = seed;
      s.arrayLength = static_cast<int32_t>(seed);
      s.listCount = static_cast<int32_t>(seed);
      s.listSpare = 2;
      s.maxDepth = 3;
      s.longNullRun = seed == 3 ? 260 : 0;
      graphs.push_back(fw::makeSample(root, s));
    }
    for (const auto& g : graphs) {
      std::vector<uint8_t> b = fw::writeNrbf(root, g.get());
      std::ofstream out(std::string(argv[1]) + "/seed-" + std::to_string(n++), std::ios::binary);
      out.put(static_cast<char>(sel));
      out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
  }
  return 0;
}
