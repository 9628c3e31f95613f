// The save stream on a late-game save: every bag and list full. Reports the
// stream's size, the time of a write and of a read, and the memory a read
// needs beyond the records it builds (counted through operator new).
//
// Arguments: the number of items in each of the three inventory lists; the
// time per object across two sizes shows whether the cost is linear.
// scripts/bench-save.sh runs this beside Mono's serializer on the same graph
// (FW_BENCH_SAVE_OUT names the file it is handed over in).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

#include "HeapCount.h"

#include "platform/savefile/Nrbf.h"
#include "platform/savefile/NrbfSample.h"
#include "records/SaveData.h"

namespace fw {
namespace {

Ref<SaveData> lateGame(int32_t items) {
  SampleShape s;
  s.seed = 7;
  s.listCount = items;
  s.listSpare = items / 3;
  s.arrayLength = 20;
  s.holes = false;
  s.oddFloats = false;
  return makeSample<SaveData>(s);
}

void NrbfWrite(benchmark::State& state) {
  Ref<SaveData> s = lateGame(static_cast<int32_t>(state.range(0)));
  std::vector<uint8_t> out;
  for (auto _ : state) {
    out.clear();
    VectorSink sink(out);
    writeNrbf(SaveData::classInfo(), s.get(), sink);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
  if (const char* path = std::getenv("FW_BENCH_SAVE_OUT"); path && state.range(0) == 300) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  }
}

void NrbfRead(benchmark::State& state) {
  std::vector<uint8_t> bytes = writeRoot(*lateGame(static_cast<int32_t>(state.range(0))));
  NrbfReader reader(SaveData::classInfo());
  for (auto _ : state) {
    NrbfReadResult r = reader.read(bytes);
    if (!r.ok()) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.root.get());
  }
  // One counted read: the peak heap while reading, less what the records
  // built keep once it is done, against the size of the stream.
  bench::HeapCount& heap = bench::heapCount();
  heap = bench::HeapCount{true, 0, 0, 0};
  NrbfReadResult r = reader.read(bytes);
  int64_t kept = heap.now, peak = heap.peak;
  heap.on = false;
  r = NrbfReadResult{};
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["records_MB"] = static_cast<double>(kept) / 1e6;
  state.counters["extra_per_byte"] = static_cast<double>(peak - kept) / static_cast<double>(bytes.size());
}

BENCHMARK(NrbfWrite)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(NrbfRead)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
