// What can happen to a game's data folder while the game runs, for the tests
// of what its saves do then.
#pragma once

#include <filesystem>
#include <vector>

namespace fw::test {

// Where a change puts the folder it moves away.
inline std::filesystem::path asideOf(const std::filesystem::path& folder) { return folder.string() + "-old"; }

struct FolderChange {
  const char* what;
  void (*change)(const std::filesystem::path& folder);
  // What the store says after the folder's quoted path; null when the folder
  // at the path is still the one the game locked.
  const char* reason;
};

inline const std::vector<FolderChange>& folderChanges() {
  namespace fs = std::filesystem;
  static const char* const swapped = " is not the one this game opened: it was renamed or replaced while this game ran";
  static const std::vector<FolderChange> changes = {
      {"unchanged", [](const fs::path&) {}, nullptr},
      {"renamed and replaced by a copy",
       [](const fs::path& f) {
         fs::rename(f, asideOf(f));
         fs::copy(asideOf(f), f, fs::copy_options::recursive);
       },
       swapped},
      {"renamed and replaced by an empty folder",
       [](const fs::path& f) {
         fs::rename(f, asideOf(f));
         fs::create_directory(f);
       },
       swapped},
      {"removed", [](const fs::path& f) { fs::remove_all(f); },
       " is gone: it was renamed or removed while this game ran"},
      {"renamed and renamed back",
       [](const fs::path& f) {
         fs::rename(f, asideOf(f));
         fs::rename(asideOf(f), f);
       },
       nullptr},
  };
  return changes;
}

}  // namespace fw::test
