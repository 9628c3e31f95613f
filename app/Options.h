// The command line of the `ferrowind` program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fw {

struct Options {
  static constexpr double kDefaultHeadlessSeconds = 60;
  static constexpr int kDefaultScreenshotFrames = 10;

  bool help = false;
  bool headless = false;
  // Game seconds a headless run plays from its first battle; unset:
  // kDefaultHeadlessSeconds.
  std::optional<double> seconds;
  // Game frames per frame the window shows, 1 or more. Each game frame is
  // a whole frame of the game's own, so a speed changes how fast the game
  // goes by, never what happens in it; the game's own speed boosts are
  // apart from it. A headless run is not paced, so it plays the same.
  int32_t speed = 1;
  std::optional<uint64_t> seed;
  // Where saves live; empty: the desktop's default data folder.
  std::string dataDir;
  // With a window: write a PNG of it after screenshotFrames frames, then end.
  std::string screenshot;
  int screenshotFrames = kDefaultScreenshotFrames;
  // The character slot a run plays, 1 to 3; unset: a headless run plays
  // slot 1 and the window waits at the login screen.
  std::optional<int32_t> slot;
  // The PVP record database's address; empty: the local store on this
  // machine.
  std::string pvpDatabase;
  bool demoScene = false;
  bool titleScene = false;
  // Every log line on the terminal, not only the failures.
  bool verbose = false;

  double headlessSeconds() const { return seconds.value_or(kDefaultHeadlessSeconds); }
};

struct ParsedOptions {
  Options options;
  std::string error;  // not empty: the arguments were wrong
  bool ok() const { return error.empty(); }
};

// Arguments without the program name.
ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usageText();

}  // namespace fw
