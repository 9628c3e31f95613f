// The whole program run in-process with arguments, as main() runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <memory>

#include "app/Run.h"
#include "app/Signals.h"
#include "platform/core/App.h"
#include "platform/core/Platform.h"
#include "platform/files/DiskFileStore.h"
#include "platform/routines/Scheduler.h"
#include "platform/savefile/Nrbf.h"
#include "records/SaveData.h"
#include "shell/Game.h"
#include "support/SwitchedOps.h"

namespace fw {
namespace {

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("fw-run-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  int run(std::vector<std::string> args, bool display = false) {
    out.str("");
    err.str("");
    return runProgram(args, Environment{display}, out, err);
  }
  bool said(const std::string& text) const { return out.str().find(text) != std::string::npos; }
  // A headless run's options for a fresh folder, and a desktop game there,
  // for runHeadlessGame.
  Options headlessRun(const std::string& seconds) {
    std::filesystem::remove_all(dir);
    ParsedOptions parsed =
        parseOptions({"--headless", "--seconds", seconds, "--seed", "3", "--data-dir", dir.string()});
    EXPECT_TRUE(parsed.ok());
    out.str("");
    err.str("");
    return parsed.options;
  }
  // A desktop game on the data folder; `ops`, when given, its store's
  // system calls.
  std::unique_ptr<Game> desktopGame(std::shared_ptr<DiskOps> ops = nullptr) const {
    Platform::DesktopOptions desktop;
    desktop.dataDir = dir;
    desktop.diskOps = std::move(ops);
    return std::make_unique<Game>(Platform::forDesktop(desktop));
  }

  std::filesystem::path dir;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(RunTest, HeadlessSummaryListsTheStocksTheKillsBrought) {
  ASSERT_EQ(run({"--headless", "--seconds", "15", "--speed", "4", "--seed", "9", "--data-dir", dir.string()}), 0)
      << err.str();
  EXPECT_TRUE(said("\n  stocks        Ores ")) << out.str();
  EXPECT_FALSE(said("Gold 0")) << out.str();
}

TEST_F(RunTest, HeadlessRunsWholeFramesAndSumsUp) {
  ASSERT_EQ(run({"--headless", "--seconds", "2", "--speed", "4", "--seed", "9", "--data-dir", dir.string()}), 0)
      << err.str();
  EXPECT_TRUE(said("Headless run finished (counts are of this run, from its first battle)\n")) << out.str();
  EXPECT_TRUE(said("  game time     2.000 s from the first battle, 120 frames of 1/60 s\n")) << out.str();
  EXPECT_TRUE(said("wall time")) << out.str();
  // --speed leaves the game's own speed alone: a new account's is 1.
  EXPECT_TRUE(said("  game speed    1 (the game's own, boosts included)\n")) << out.str();
  // Two seconds at speed 4 set up and decide the new hero's first battles.
  EXPECT_TRUE(said("  battles       ")) << out.str();
  EXPECT_TRUE(said("  hero level    ")) << out.str();
  EXPECT_TRUE(said("  world         1 (highest 1)\n")) << out.str();
  EXPECT_TRUE(said("  bosses        0 killed, top boss level 1\n")) << out.str();
  EXPECT_TRUE(said("  modes fought  ")) << out.str();
  EXPECT_TRUE(said("  modes open    ")) << out.str();
  // No kill loot rolls items yet.
  EXPECT_TRUE(said("  bags          0 gear, 0 jewels\n")) << out.str();
  EXPECT_TRUE(said("  smelted       0 pieces for 0 parts\n")) << out.str();
  EXPECT_TRUE(said("  worn          0 pieces, rating 0\n")) << out.str();
  EXPECT_TRUE(said("  loot gained   ")) << out.str();
  EXPECT_TRUE(said(" astatine\n  unique items  ")) << out.str();
  EXPECT_TRUE(said("  maps          0 dropped, 0 smelted, 0 completed\n")) << out.str();
  // A new account's bag is empty before the first kill.
  EXPECT_TRUE(said(" completed\n  per-kill      counts ")) << out.str();
  EXPECT_TRUE(said(" at the end, 0 claims\n  stocks        none (at the end)\n")) << out.str();
  // No pet piece drops before the first kill, so no pet and no titan yet.
  EXPECT_TRUE(said("  pets          0 pieces dropped, 0 captured, 0 titans unlocked\n")) << out.str();
  EXPECT_TRUE(std::filesystem::is_directory(dir));  // the data folder is made
  // An empty data folder: slot 1 becomes a new account, saved at its first
  // battle and at the quit.
  EXPECT_TRUE(said("  slot          1 (a new account)\n")) << out.str();
  // A fresh data folder signs in to the default local account.
  EXPECT_TRUE(said("  player        LocalPlayer\n")) << out.str();
  // The folder once, whole; the files by name in it.
  EXPECT_TRUE(said("  data folder   " + std::filesystem::absolute(dir).lexically_normal().string() + "\n"))
      << out.str();
  EXPECT_TRUE(said("  files written GameDataInfoMain.dat, GameDataInfoOne.dat, GameDataInfo.dat\n")) << out.str();
  EXPECT_TRUE(said("  log           ferrowind.log (the last run's: ferrowind.prev.log)\n")) << out.str();
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "GameDataInfoOne.dat"));

  // The next run finds slot 1 taken and loads it; slot 2 is still free.
  ASSERT_EQ(run({"--headless", "--seconds", "1", "--data-dir", dir.string()}), 0) << err.str();
  EXPECT_TRUE(said("  slot          1 (loaded)\n")) << out.str();
  // Back within the minute: no welcome-back report to take.
  EXPECT_TRUE(said("  offline       none\n")) << out.str();
  ASSERT_EQ(run({"--headless", "--seconds", "1", "--slot", "2", "--data-dir", dir.string()}), 0) << err.str();
  EXPECT_TRUE(said("  slot          2 (a new account)\n")) << out.str();
  EXPECT_TRUE(said("GameDataInfoTwo.dat")) << out.str();

  ASSERT_EQ(run({"--headless", "--seconds", "0", "--data-dir", dir.string(), "--demo-scene"}), 0) << err.str();
  EXPECT_TRUE(said(" s from the first battle, 0 frames of 1/60 s\n")) << out.str();
}

// The summary says which file took the run's log, and never that the last
// run's is ferrowind.prev.log when it could not be moved there.
TEST_F(RunTest, TheSummaryNamesTheLogFileAndWhereTheLastRunsIs) {
  const std::filesystem::path outside = dir.string() + "-outside";
  std::ofstream(outside) << "not the log";
  std::filesystem::create_directories(dir / Platform::kPreviousLogFileName / "kept");
  std::ofstream(dir / Platform::kLogFileName) << "[info] the last run\n";
  ASSERT_EQ(run({"--headless", "--seconds", "1", "--data-dir", dir.string()}), 0) << err.str();
  EXPECT_TRUE(
      said("  log           ferrowind.log (after the last run's lines, which could not be moved to "
           "ferrowind.prev.log)\n"))
      << out.str();
  std::filesystem::remove(dir / Platform::kLogFileName);
  std::filesystem::create_hard_link(outside, dir / Platform::kLogFileName);
  ASSERT_EQ(run({"--headless", "--seconds", "1", "--data-dir", dir.string()}), 0) << err.str();
  EXPECT_TRUE(
      said("  log           ferrowind.1.log (ferrowind.log could not be moved to ferrowind.prev.log and is "
           "not written)\n"))
      << out.str();
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the log");
  std::filesystem::remove(outside);
}

// The lines of a run with battles in it, of a loaded slot: every count is
// this run's, so the kills are the battles won here, not the slot's total.
TEST_F(RunTest, TheSummaryCountsThisRunOnly) {
  const std::vector<std::string> args = {"--headless", "--seconds", "20", "--seed", "9", "--data-dir", dir.string()};
  ASSERT_EQ(run(args), 0) << err.str();
  ASSERT_EQ(run(args), 0) << err.str();
  EXPECT_TRUE(said("  slot          1 (loaded)\n")) << out.str();
  EXPECT_TRUE(said("  game time     20.000 s from the first battle, 1200 frames of 1/60 s\n")) << out.str();
  // The first battles of a hero that loaded with two wins behind it.
  EXPECT_TRUE(said("  battles       2 fought, 2 won, 0 lost, 0 timed out\n  kills         2\n  deaths        0\n"))
      << out.str();
  EXPECT_TRUE(said("  stocks        Ores ")) << out.str();
}

// Each frame of game time is a whole frame at any --speed, so the same seed
// over the same game time plays the same game.
TEST_F(RunTest, TheSpeedChangesNothingThatHappens) {
  const auto summary = [&](const std::string& speed) {
    std::filesystem::path folder = dir / speed;
    EXPECT_EQ(run({"--headless", "--seconds", "40", "--speed", speed, "--seed", "9", "--data-dir", folder.string()}), 0)
        << err.str();
    // The lines that must differ: the wall time and the folder.
    std::istringstream lines(out.str());
    std::string kept, line;
    while (std::getline(lines, line))
      if (line.find("wall time") == std::string::npos && line.find("data folder") == std::string::npos)
        kept += line + "\n";
    return kept;
  };
  const std::string slow = summary("1");
  EXPECT_NE(slow.find("won, 0 lost, 0 timed out"), std::string::npos) << slow;
  EXPECT_EQ(summary("100"), slow);
}

// The developer's lines go to the data folder's log, the last run's kept
// beside it; the terminal hears them only with --verbose.
TEST_F(RunTest, TheLogGoesToTheDataFolderAndTheTerminalOnlyWhenVerbose) {
  const std::vector<std::string> args = {"--headless", "--seconds", "1", "--data-dir", dir.string()};
  const auto file = [&](const char* name) {
    std::ifstream in(dir / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  testing::internal::CaptureStderr();
  ASSERT_EQ(run(args), 0) << err.str();
  std::string terminal = testing::internal::GetCapturedStderr();
  EXPECT_EQ(terminal, "");
  const std::string first = file("ferrowind.log");
  EXPECT_NE(first.find("[error] Console Visible\n"), std::string::npos) << first;
  EXPECT_NE(first.find("[error] Account reset\n"), std::string::npos) << first;
  EXPECT_NE(first.find("[error] Signed in as: LocalPlayer\n"), std::string::npos) << first;

  std::vector<std::string> verbose = args;
  verbose.push_back("--verbose");
  testing::internal::CaptureStderr();
  ASSERT_EQ(run(verbose), 0) << err.str();
  terminal = testing::internal::GetCapturedStderr();
  EXPECT_NE(terminal.find("[error] Console Visible\n"), std::string::npos) << terminal;
  EXPECT_EQ(file("ferrowind.prev.log"), first);
  EXPECT_NE(file("ferrowind.log").find("[error] Loaded char 0\n"), std::string::npos);
}

// A log file that cannot be opened (here a folder stands in its place and
// in its predecessor's) is said, and the summary does not name it.
TEST_F(RunTest, ALogFileThatCannotBeWrittenIsNotNamedInTheSummary) {
  std::filesystem::create_directories(dir / "ferrowind.log");
  std::filesystem::create_directories(dir / "ferrowind.prev.log" / "kept");
  // And every name a new log beside it could take.
  for (int n = 1; n <= 20; ++n) std::filesystem::create_directories(dir / ("ferrowind." + std::to_string(n) + ".log"));
  testing::internal::CaptureStderr();
  ASSERT_EQ(run({"--headless", "--seconds", "1", "--data-dir", dir.string()}), 0) << err.str();
  const std::string terminal = testing::internal::GetCapturedStderr();
  EXPECT_NE(terminal.find("ferrowind.log cannot be written"), std::string::npos) << terminal;
  EXPECT_TRUE(said("  log           none (ferrowind.log could not be written)\n")) << out.str();
}

// A real failure still reaches the terminal: an account file that cannot
// be read.
TEST_F(RunTest, AFailureReachesTheTerminal) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "GameDataInfo.dat") << "not a save";
  testing::internal::CaptureStderr();
  ASSERT_EQ(run({"--headless", "--seconds", "1", "--data-dir", dir.string()}), 0) << err.str();
  const std::string terminal = testing::internal::GetCapturedStderr();
  EXPECT_NE(terminal.find("[error] Reading " + (dir / "GameDataInfo.dat").string() + " failed: "), std::string::npos)
      << terminal;
  EXPECT_EQ(terminal.find("Console Visible"), std::string::npos) << terminal;
}

TEST_F(RunTest, WithoutADisplayTheGameSaysSoAndRunsHeadless) {
  ASSERT_EQ(run({"--data-dir", dir.string()}), 0) << err.str();
#ifdef FW_WITH_WINDOW
  EXPECT_TRUE(said("No window (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless for 60 game seconds."))
      << out.str();
#else
  EXPECT_TRUE(said("No window (this build has no window): running headless for 60 game seconds.")) << out.str();
#endif
  EXPECT_TRUE(said(", 3600 frames of 1/60 s\n")) << out.str();

  ASSERT_EQ(run({"--seconds", "0.5", "--data-dir", dir.string()}), 0) << err.str();
  EXPECT_TRUE(said("running headless for 0.5 game seconds")) << out.str();
  EXPECT_TRUE(said("  game time     0.500 s from the first battle, 30 frames of 1/60 s\n")) << out.str();

  // A screenshot has nothing to show.
  EXPECT_EQ(run({"--screenshot", (dir / "shot.png").string(), "--data-dir", dir.string()}), 1);
  EXPECT_NE(err.str().find("--screenshot needs a window"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
}

TEST(RunSummary, DeathsAreTheLossesThatDidNotCallTheReaper) {
  struct Case {
    int64_t lost, deaths;
    const char* line;
  };
  const Case cases[] = {
      {16, 0, "  deaths        0 (the other 16 lost battles called the reaper instead)\n"},
      {5, 2, "  deaths        2 (the other 3 lost battles called the reaper instead)\n"},
      {3, 3, "  deaths        3\n"},
  };
  for (const Case& c : cases) {
    HeadlessSummary s;
    s.lost = c.lost;
    s.deaths = c.deaths;
    std::ostringstream out;
    printSummary(out, s);
    EXPECT_NE(out.str().find(c.line), std::string::npos) << out.str();
  }
}

TEST(RunSummary, TheTakenWelcomeBackReportIsSummedUp) {
  HeadlessSummary s;
  s.offlineTaken = true;
  s.offlineSeconds = 7200;
  s.offlineBattles = 720;
  s.offlineOres = 1440;
  s.offlineGold = 14400;
  s.offlineExp = 1440.4;
  std::ostringstream out;
  printSummary(out, s);
  EXPECT_NE(out.str().find("  offline       7200 s away, 720 battles won; credited 1440 ores, 14400 gold, 1440 EXP\n"),
            std::string::npos)
      << out.str();
}

TEST_F(RunTest, BadArgumentsGiveUsageAndExitCode2) {
  EXPECT_EQ(run({"--slot", "4"}), 2);
  EXPECT_NE(err.str().find("--slot wants a character slot, 1, 2 or 3"), std::string::npos) << err.str();
  EXPECT_EQ(run({"--screenshot", (dir / "shot.jpg").string(), "--data-dir", dir.string()}, true), 2);
  EXPECT_NE(err.str().find("--screenshot wants a file name ending in .png"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(dir / "shot.jpg"));
  EXPECT_EQ(run({"--headless", "--speed", "1.5"}), 2);
  EXPECT_EQ(run({"--seconds", "never"}), 2);
  EXPECT_NE(err.str().find("ferrowind: --seconds wants"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("Usage: ferrowind"), std::string::npos);
  EXPECT_TRUE(out.str().empty());

  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_TRUE(said("Usage: ferrowind"));
  EXPECT_TRUE(said("--headless"));
}

// The system calls of a folder that is full, or takes no new file.
struct FailingOps final : DiskOps {
  int writeError = 0, createError = 0;
  int openat(int dirFd, const char* path, int flags, mode_t mode) override {
    if ((flags & O_CREAT) && createError) return fail(createError);
    return DiskOps::openat(dirFd, path, flags, mode);
  }
  ssize_t write(int fd, const void* data, size_t n) override {
    return writeError ? fail(writeError) : DiskOps::write(fd, data, n);
  }
  static int fail(int err) {
    errno = err;
    return -1;
  }
};

TEST_F(RunTest, AHeadlessRunWhoseLastSaveFailedSaysWhichFilesAndWhyAndExits1) {
  struct Case {
    const char* name;
    int FailingOps::*error;
    int code;
    std::vector<std::string> lines;  // "@" stands for the data folder
  };
  const Case cases[] = {
      {"full disk",
       &FailingOps::writeError,
       ENOSPC,
       {"  not saved     could not write \"@/GameDataInfoMain.dat\": No space left on device\n",
        "  not saved     could not write \"@/GameDataInfoOne.dat\": No space left on device\n",
        "  not saved     could not write \"@/GameDataInfo.dat\": No space left on device\n"}},
      {"read-only folder",
       &FailingOps::createError,
       EROFS,
       {"  not saved     could not create \"@/GameDataInfoMain.dat\": Read-only file system\n",
        "  not saved     \"@/GameDataInfoOne.dat\" was not tried: the save stopped at the failure before it\n",
        "  not saved     \"@/GameDataInfo.dat\" was not tried: the save stopped at the failure before it\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Options options = headlessRun("5");
    // The saves fail, not the start.
    auto switched = std::make_shared<test::SwitchedOps>();
    const std::unique_ptr<Game> game = desktopGame(switched);
    auto ops = std::make_shared<FailingOps>();
    (*ops).*c.error = c.code;
    switched->use(ops);
    SignalWatch signals;
    EXPECT_EQ(runHeadlessGame(*game, options, signals, out, err), 1);
    std::string summary = out.str();
    for (std::string line : c.lines) {
      line.replace(line.find('@'), 1, dir.string());
      EXPECT_NE(summary.find(line), std::string::npos) << line << summary;
    }
    EXPECT_NE(err.str().find("ferrowind: a save failed"), std::string::npos) << err.str();
  }
  // The same run on a folder that takes its files ends well.
  std::filesystem::remove_all(dir);
  EXPECT_EQ(run({"--headless", "--seconds", "5", "--data-dir", dir.string()}), 0) << err.str();
  EXPECT_FALSE(said("not saved")) << out.str();
}

// SIGTERM or SIGINT in the middle of a headless run ends it as a quit does:
// within the frames between two asks, with the summary and the saves.
TEST_F(RunTest, ASignalEndsAHeadlessRunAsAQuitDoes) {
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    const Options options = headlessRun("600");
    const std::unique_ptr<Game> game = desktopGame();
    SignalWatch signals;
    // The signal arrives in the 100th frame of the game; the watch holds
    // it pending until the loop asks.
    int32_t frames = 0;
    game->scheduler().onUpdate(&frames, [&frames, sig](float) {
      if (++frames == 100) std::raise(sig);
    });
    EXPECT_EQ(runHeadlessGame(*game, options, signals, out, err), 0) << err.str();
    EXPECT_TRUE(game->app().quitRequested());
    EXPECT_LT(frames, 100 + kHeadlessSignalFrames + 1);
    const std::string summary = out.str();
    EXPECT_NE(summary.find("Headless run finished"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("36000 frames"), std::string::npos) << summary;
    EXPECT_NE(summary.find("files written GameDataInfoMain.dat"), std::string::npos) << summary;
    game->scheduler().removeCallbacks(&frames);
  }
}

TEST_F(RunTest, ADamagedSlotIsNotPlayedAndTheRunSaysWhereItsFilesAreKept) {
  ASSERT_EQ(run({"--headless", "--seconds", "1", "--data-dir", dir.string()}), 0) << err.str();
  const std::string garbage = "not a save at all";
  std::ofstream(dir / "GameDataInfoOne.dat", std::ios::trunc) << garbage;
  std::ofstream(dir / "GameDataInfoOneB.dat", std::ios::trunc) << garbage;
  const auto bytes = [&](const char* name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string copy = bytes("GameDataInfoMain.dat");

  EXPECT_EQ(run({"--headless", "--seconds", "1", "--data-dir", dir.string()}), 1);
  const std::string d = dir.string() + "/";
  EXPECT_NE(err.str().find("ferrowind: slot 1 was not played: none of its save files reads, and no new character was "
                           "made there.\n  Kept as " +
                           d + "GameDataInfoOne-damaged-1.dat, " + d + "GameDataInfoOneB-damaged-2.dat, " + d +
                           "GameDataInfoMain-kept-1.dat (the last copy file).\n"),
            std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("  Once this game has ended, `ferrowind-save restore FILE --slot 1 --data-dir " +
                           dir.string() + "` puts a kept file back as the slot's character"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(out.str(), "");
  // Nothing made, nothing written over.
  EXPECT_EQ(bytes("GameDataInfoOne.dat"), garbage);
  EXPECT_EQ(bytes("GameDataInfoOneB.dat"), garbage);
  EXPECT_EQ(bytes("GameDataInfoMain.dat"), copy);
  EXPECT_EQ(bytes("GameDataInfoMain-kept-1.dat"), copy);
  // Another slot still plays.
  EXPECT_EQ(run({"--headless", "--seconds", "1", "--slot", "2", "--data-dir", dir.string()}), 0) << err.str();
}

// A slot whose files are links to files elsewhere is not played: the run
// names the links, makes no character there and writes nothing they lead to.
TEST_F(RunTest, ASlotOfLinksIsNotPlayedAndTheRunNamesTheLinks) {
  namespace fs = std::filesystem;
  ASSERT_EQ(run({"--headless", "--seconds", "1", "--data-dir", dir.string()}), 0) << err.str();
  const fs::path elsewhere = dir.parent_path() / (dir.filename().string() + "-elsewhere");
  fs::create_directory(elsewhere);
  for (const char* name : {"GameDataInfoOne.dat", "GameDataInfoOneB.dat"}) {
    if (!fs::exists(dir / name)) fs::copy_file(dir / "GameDataInfoOne.dat", dir / name);
    fs::rename(dir / name, elsewhere / name);
    fs::create_symlink(elsewhere / name, dir / name);
  }
  const auto bytes = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string main = bytes(elsewhere / "GameDataInfoOne.dat");
  const std::string copy = bytes(dir / "GameDataInfoMain.dat");

  EXPECT_EQ(run({"--headless", "--seconds", "1", "--data-dir", dir.string()}), 1);
  const std::string d = dir.string() + "/";
  EXPECT_NE(err.str().find("ferrowind: slot 1 was not played: " + d + "GameDataInfoOne.dat, " + d +
                           "GameDataInfoOneB.dat are symbolic links, which the game does not read, and no new "
                           "character was made there.\n"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(bytes(elsewhere / "GameDataInfoOne.dat"), main);
  EXPECT_EQ(bytes(dir / "GameDataInfoMain.dat"), copy);
  EXPECT_TRUE(fs::is_symlink(dir / "GameDataInfoOne.dat"));
  fs::remove_all(elsewhere);
}

// The slot line tells what happened to the slot, whatever the account file
// said: a slot it calls free, or a first start, whose file holds a character
// is loaded; a new character made where it said one was is named so. The
// copy file a first save replaces is kept only when it is a character's last
// copy, and the terminal hears of that as news, not as an error.
TEST_F(RunTest, TheSlotLineSaysWhetherTheSlotWasLoadedOrMadeNew) {
  namespace fs = std::filesystem;
  const std::vector<std::string> one = {"--headless", "--seconds", "1", "--data-dir", dir.string()};
  std::vector<std::string> two = one;
  two.insert(two.end(), {"--slot", "2"});
  const auto slotLine = [&] {
    const size_t at = out.str().find("  slot          ");
    return at == std::string::npos ? "" : out.str().substr(at, out.str().find('\n', at) - at);
  };
  const auto removeSlotOne = [&] {
    fs::remove(dir / "GameDataInfoOne.dat");
    fs::remove(dir / "GameDataInfoOneB.dat");
  };
  const auto told = [&](const std::string& terminal, int kept) {
    const std::string d = dir.string() + "/";
    return terminal.find(
               "[info] Kept " + d + "GameDataInfoMain.dat as " + d + "GameDataInfoMain-kept-" + std::to_string(kept) +
               ".dat: no slot file holds the character in it, and the next save replaces it\n") != std::string::npos;
  };
  const auto anyKept = [&] { return fs::exists(dir / "GameDataInfoMain-kept-1.dat"); };
  ASSERT_EQ(run(one), 0) << err.str();
  EXPECT_EQ(slotLine(), "  slot          1 (a new account)");
  fs::copy_file(dir / "GameDataInfo.dat", dir / "older.dat");
  testing::internal::CaptureStderr();
  ASSERT_EQ(run(two), 0) << err.str();
  EXPECT_EQ(slotLine(), "  slot          2 (a new account)");
  // An ordinary second character: slot 1's file holds what the copy file
  // held, so nothing is kept and the terminal hears nothing.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(anyKept());

  fs::copy_file(dir / "older.dat", dir / "GameDataInfo.dat", fs::copy_options::overwrite_existing);
  testing::internal::CaptureStderr();
  ASSERT_EQ(run(two), 0) << err.str();
  EXPECT_EQ(slotLine(), "  slot          2 (loaded)");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // An account file (and its backup) calling this a first start, with
  // both slots used: each slot's own character is loaded.
  for (const char* name : {"GameDataInfo.dat", "GameDataInfoB.dat"}) {
    FileValue<Bytes> bytes = readFileAt((dir / "GameDataInfo.dat").string(), 1 << 20);
    ASSERT_TRUE(bytes);
    NrbfRead<SaveData> account = readRoot<SaveData>(*bytes);
    ASSERT_TRUE(account.value);
    account.value->NewAccountStartBool = 1;
    account.value->charone = account.value->chartwo = true;
    account.value->charthree = false;
    ASSERT_TRUE(replaceFileAt((dir / name).string(), writeRoot(*account.value)));
  }
  ASSERT_EQ(run(one), 0) << err.str();
  EXPECT_EQ(slotLine(), "  slot          1 (loaded)");
  ASSERT_EQ(run(two), 0) << err.str();
  EXPECT_EQ(slotLine(), "  slot          2 (loaded)");

  // Slot 1's files gone: made anew where the account file called it used.
  // The copy file holds slot 2's character, which slot 2's file holds.
  removeSlotOne();
  testing::internal::CaptureStderr();
  ASSERT_EQ(run(one), 0) << err.str();
  EXPECT_EQ(slotLine(), "  slot          1 (a new account, made over a slot the account file called used)");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(anyKept());

  // Nothing tells of slot 1: the start makes it new by itself, over a copy
  // file that was the last copy of the character before.
  fs::remove_all(dir);
  ASSERT_EQ(run(one), 0) << err.str();
  std::ofstream(dir / "GameDataInfo.dat", std::ios::trunc);
  std::ofstream(dir / "GameDataInfoB.dat", std::ios::trunc);
  removeSlotOne();
  testing::internal::CaptureStderr();
  ASSERT_EQ(run(one), 0) << err.str();
  EXPECT_EQ(slotLine(), "  slot          1 (a new account)");
  EXPECT_TRUE(told(testing::internal::GetCapturedStderr(), 1));
  EXPECT_TRUE(anyKept());
}

TEST_F(RunTest, ASecondGameOnTheDataFolderIsRefused) {
  DiskFileStore running(dir);
  ASSERT_TRUE(running.lockFolder());
  // Named as the player may name it, relative to where the game starts; the
  // message names it whole.
  const std::string relative = std::filesystem::relative(dir, std::filesystem::current_path()).string();
  for (const std::string& named : {dir.string(), relative}) {
    SCOPED_TRACE(named);
    EXPECT_EQ(run({"--headless", "--seconds", "1", "--data-dir", named}), 1);
    EXPECT_EQ(err.str(), "ferrowind: the data folder \"" + dir.string() +
                             "\" is in use by another running game: quit that game first, or give this one another "
                             "data folder\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "GameDataInfoOne.dat"));
  }
}

// A backup written every 300 s that fails is told at the end, however many
// saves of the main files succeeded after it; with the data folder named
// relative to where the game starts, the summary names it whole.
TEST_F(RunTest, AFailedBackupWriteIsToldWithItsWholePathAndFailsTheRun) {
  const std::string relative = std::filesystem::relative(dir, std::filesystem::current_path()).string();
  ASSERT_NE(relative.front(), '/');
  std::filesystem::create_directories(dir / "GameDataInfoOneB.dat");
  EXPECT_EQ(run({"--headless", "--seconds", "600", "--seed", "7", "--data-dir", relative}), 1);
  EXPECT_TRUE(said("  data folder   " + dir.string() + "\n")) << out.str();
  EXPECT_TRUE(
      said("\n  not saved     could not replace \"" + dir.string() + "/GameDataInfoOneB.dat\": Is a directory\n  log"))
      << out.str();
  EXPECT_EQ(err.str(), "ferrowind: a save failed: the files under \"not saved\" hold an older game, or none\n");
  // The other files of the backup sequence were written.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "GameDataInfoB.dat"));
}

// The data folder renamed while the game plays and a copy put in its place,
// as a second game would find it: the run's later saves write nothing into
// the copy, the terminal and the summary name the folder, and the run fails.
TEST_F(RunTest, SavesIntoAFolderSwappedWhileTheGamePlaysAreRefusedAndFailTheRun) {
  namespace fs = std::filesystem;
  const fs::path old = dir.string() + "-old";
  struct Removed {
    fs::path path;
    ~Removed() { fs::remove_all(path); }
  } removeOld{old};
  fs::remove_all(old);
  // Swaps the folder once the first battle's save is whole.
  struct SwapAfterTheFirstSave final : DiskOps {
    fs::path folder, old;
    bool swapped = false;
    int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) override {
      const int r = DiskOps::renameat(fromDirFd, from, toDirFd, to);
      if (r == 0 && !swapped && fs::path(to).filename() == "GameDataInfo.dat") {
        swapped = true;
        fs::rename(folder, old);
        fs::copy(old, folder, fs::copy_options::recursive);
      }
      return r;
    }
  };
  ParsedOptions parsed = parseOptions({"--headless", "--seconds", "5", "--seed", "3", "--data-dir", dir.string()});
  ASSERT_TRUE(parsed.ok());
  auto ops = std::make_shared<SwapAfterTheFirstSave>();
  ops->folder = dir;
  ops->old = old;
  auto game = desktopGame(ops);
  SignalWatch signals;
  testing::internal::CaptureStderr();
  EXPECT_EQ(runHeadlessGame(*game, parsed.options, signals, out, err), 1);
  game.reset();
  const std::string terminal = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ops->swapped);
  const std::string why = "\"" + dir.string() + "/GameDataInfoMain.dat\" was not written: the data folder \"" +
                          dir.string() + "\" is not the one this game opened: it was renamed or replaced while this " +
                          "game ran";
  EXPECT_TRUE(said("\n  not saved     " + why + "\n")) << out.str();
  EXPECT_NE(terminal.find("Not saved: " + why + "\n"), std::string::npos) << terminal;
  EXPECT_EQ(err.str(), "ferrowind: a save failed: the files under \"not saved\" hold an older game, or none\n");
  // The copy holds the first save as it was copied, and so does the folder
  // the game locked.
  for (const char* name : {"GameDataInfoMain.dat", "GameDataInfoOne.dat", "GameDataInfo.dat"}) {
    SCOPED_TRACE(name);
    const FileValue<Bytes> copy = readFileAt(dir / name, 1 << 24), locked = readFileAt(old / name, 1 << 24);
    ASSERT_TRUE(copy.ok() && locked.ok());
    EXPECT_EQ(*copy, *locked);
  }
}

TEST_F(RunTest, AStartClearsTheTemporariesOfAnEndedRunAndNothingElse) {
  std::filesystem::create_directories(dir);
  const std::string stale = ".GameDataInfoOne.dat.tmp-2147483646-5";
  std::ofstream(dir / stale) << "half a save";
  std::ofstream(dir / ".notes") << "mine";
  ASSERT_EQ(run({"--headless", "--seconds", "0", "--data-dir", dir.string()}), 0) << err.str();
  EXPECT_FALSE(std::filesystem::exists(dir / stale));
  EXPECT_TRUE(std::filesystem::exists(dir / ".notes"));
}

// Real groups and links, where the test may hand them to others: a data
// folder of a group that is not the player's, or named through another
// user's link, is refused before anything is written, with its name; one of
// the player's own group, localcloud/ too, is played in and signs in.
TEST_F(RunTest, TheRunRefusesADataFolderOfAnotherGroupOrThroughAnotherUsersLink) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can hand a folder or a link to others";
  namespace fs = std::filesystem;
  constexpr uid_t nobody = 65534;
  const std::string tail = "; or give the game another data folder (--data-dir)\n";
  fs::create_directories(dir / "shared");
  ASSERT_EQ(::chown((dir / "shared").c_str(), 0, nobody), 0);
  ASSERT_EQ(::chmod((dir / "shared").c_str(), 0770), 0);
  EXPECT_EQ(run({"--headless", "--seconds", "1", "--data-dir", (dir / "shared").string()}), 1);
  EXPECT_EQ(err.str(), "ferrowind: The data folder is not used: \"" + (dir / "shared").string() +
                           "\" may be written by other users (mode 0770: group 65534 is not your own group), and the "
                           "game uses no folder that others may write: make it yours alone (chmod 700 '" +
                           (dir / "shared").string() + "')" + tail);
  EXPECT_TRUE(fs::is_empty(dir / "shared"));

  const fs::path link = dir / "link";
  fs::create_directory_symlink(dir / "away" / "data", link);
  ASSERT_EQ(::lchown(link.c_str(), nobody, nobody), 0);
  EXPECT_EQ(run({"--headless", "--seconds", "1", "--data-dir", (link / "saves").string()}), 1);
  EXPECT_EQ(err.str(), "ferrowind: The data folder is not used: \"" + link.string() +
                           "\" is a symbolic link of another user's (uid 65534), and the game follows no other "
                           "user's link to its data folder, since that user may point it anywhere: name the folder "
                           "by a path without it" +
                           tail);
  EXPECT_FALSE(fs::exists(dir / "away"));

  const fs::path own = dir / "own";
  fs::create_directories(own / "localcloud");
  for (const fs::path& folder : {own, own / "localcloud"}) {
    ASSERT_EQ(::chown(folder.c_str(), 0, ::getpwuid(0)->pw_gid), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0775), 0);
  }
  // The run goes by the store's verdict on root's group, which the store's
  // own tests judge: where root's group has another member on this
  // machine, the run refuses with the store's reason.
  const std::string refusal = DiskFileStore(own).folderRefusal();
  const int status = run({"--headless", "--seconds", "1", "--data-dir", own.string()});
  if (!refusal.empty()) {
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.str().find(refusal), std::string::npos) << err.str();
    return;
  }
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_TRUE(said("  player        LocalPlayer\n")) << out.str();
  EXPECT_TRUE(fs::exists(own / "localcloud" / "profile.json"));
}

TEST_F(RunTest, AnUnusableDataFolderIsReportedNotThrown) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "file") << "not a folder";
  for (const std::filesystem::path& named : {dir / "file" / "saves", dir / "file"}) {
    SCOPED_TRACE(named);
    EXPECT_EQ(run({"--headless", "--seconds", "1", "--data-dir", named.string()}), 1);
    EXPECT_EQ(err.str(), "ferrowind: Cannot create the data folder " + named.string() + ": Not a directory\n");
  }
}

}  // namespace
}  // namespace fw
