// libFuzzer target for the save stream reader. The first byte picks the
// root class (the save record, or test classes: one of every member kind,
// and one that can reach itself); the rest is the stream. A stream that
// reads must write back, read again, and write the same bytes once more:
// the writer is canonical, so equal bytes mean an equal graph, at a
// fraction of the cost of comparing the two graphs member by member.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz/FuzzRoots.h"
#include "platform/savefile/Nrbf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const fw::ClassInfo& root = fw::fuzzRoot(data[0]);
  std::span<const uint8_t> bytes(data + 1, size - 1);
  fw::NrbfReader reader(root);
  fw::NrbfReadResult r = reader.readAs(root, bytes);
  if (!r.ok()) return 0;
  std::vector<uint8_t> again = fw::writeNrbf(root, r.root.get());
  fw::NrbfReadResult back = reader.readAs(root, again);
  if (!back.ok() || fw::writeNrbf(root, back.root.get()) != again) std::abort();
  return 0;
}
