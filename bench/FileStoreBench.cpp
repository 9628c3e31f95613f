// One file operation of the disk store in a folder of the data folder, as
// the record store makes them: a folder the player alone may write, and one
// that the player's own group may write too (umask 002 on systems that give
// each user a group), whose group must be judged the player's alone, in a
// data folder of the group too or of the player's alone.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/files/DiskFileStore.h"

namespace fw {
namespace {

// `dataMode` is the data folder's, `mode` localcloud's.
void FileOpInFolder(benchmark::State& state, mode_t dataMode, mode_t mode) {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("fw-bench-files-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data / "localcloud");
  for (const auto& [folder, bits] : {std::pair{data, dataMode}, std::pair{data / "localcloud", mode}}) {
    ::chown(folder.c_str(), ::geteuid(), ::getegid());
    ::chmod(folder.c_str(), bits);
  }
  {
    DiskFileStore store(data);
    const Bytes bytes{'{', '}'};
    if (!store.folderRefusal().empty()) {
      state.SkipWithError(store.folderRefusal().c_str());
    } else if (!store.writeAtomic("localcloud/profile.json", bytes)) {
      state.SkipWithError("the file was not written");
    } else {
      for (auto _ : state) benchmark::DoNotOptimize(store.size("localcloud/profile.json"));
    }
  }
  fs::remove_all(data);
}

void FileOpInThePlayersFolder(benchmark::State& state) { FileOpInFolder(state, 0700, 0700); }
void FileOpInTheOwnGroupsFolder(benchmark::State& state) { FileOpInFolder(state, 0770, 0770); }
// Only the folder of the file is the group's: one folder's verdict.
void FileOpInTheOwnGroupsInnerFolder(benchmark::State& state) { FileOpInFolder(state, 0755, 0770); }

BENCHMARK(FileOpInThePlayersFolder)->Unit(benchmark::kMicrosecond);
BENCHMARK(FileOpInTheOwnGroupsFolder)->Unit(benchmark::kMicrosecond);
BENCHMARK(FileOpInTheOwnGroupsInnerFolder)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
