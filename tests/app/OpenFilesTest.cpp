/*
 * Checks how the program's open-file limit is raised and shared out, first against a scripted
 * system, then against the real one. FakeLimits supplies raiseOpenFileLimit with its three calls,
 * so a table can vary limits, bound and faults and compare both the result and the attempts made.
 * The second test works in a forked child because setrlimit changes the whole process. The child
 * sets its limits, raises them, opens a link through a recording xdg-open and reports by exit
 * code, which the parent turns into a message.
 */
#include "app/OpenFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Platform.h"
#include "platform/services/LocalPvpServer.h"
#include "support/RecordingProgram.h"

namespace fw {
namespace {

constexpr uint64_t kUnlimited = FileLimit::kUnlimited;

// A system with the given limits that refuses a soft limit above the hard
// one or above its bound, as Linux does with fs.nr_open; `mostKnown` says
// whether it tells its bound.
struct FakeLimits {
  FileLimit now;
  uint64_t bound = 1048576;
  bool mostKnown = true;
  bool getFails = false;
  bool setFails = false;
  // Each soft limit asked for, in order, recorded before it is judged, so refused attempts show up
  // too.
  std::vector<uint64_t> softSet;

  // The calls hold `this` and write to this object, so it must outlive them and stay where it is.
  FileLimitCalls calls() {
    FileLimitCalls c;
    c.get = [this](FileLimit& limit) {
      // The comma sets errno first and then yields false as the returned value.
      if (getFails) return errno = EPERM, false;
      limit = now;
      return true;
    };
    c.set = [this](const FileLimit& limit) {
      softSet.push_back(limit.soft);
      if (setFails || limit.hard != now.hard || limit.soft > limit.hard || limit.soft > bound)
        return errno = EPERM, false;
      now = limit;
      return true;
    };
    // An untold bound is still enforced by `set`, so the caller learns of it by being refused.
    c.most = [this] { return mostKnown ? std::optional<uint64_t>(bound) : std::nullopt; };
    return c;
  }
};

// A system's limits as a case gives them, the calls' faults last.
FakeLimits limits(FileLimit now, uint64_t bound = 1048576, bool mostKnown = true, bool getFails = false,
                  bool setFails = false) {
  // Filled by position: the arguments must follow the order of FakeLimits' members, and the last
  // braces start softSet empty.
  return FakeLimits{now, bound, mostKnown, getFails, setFails, {}};
}

TEST(OpenFiles, TheGameTakesWhatTheSystemAllowsAndKeepsTheLimitItWasGiven) {
  struct Case {
    const char* what;
    FakeLimits system;
    uint64_t limit;
    std::optional<uint64_t> given;
    std::vector<uint64_t> softSet;
  };
  // With {1024, kUnlimited} and a bound of 1048576, the attempt at kUnlimited is refused and the
  // bound is tried next. When the bound is unknown there is no second attempt, and 1024 stays.
  Case cases[] = {
      {"below the hard limit", limits({1024, 4096}), 4096, 1024, {4096}},
      {"at the hard limit", limits({4096, 4096}), 4096, 4096, {}},
      {"an unlimited hard limit: the system's bound", limits({1024, kUnlimited}), 1048576, 1024, {kUnlimited, 1048576}},
      {"an unlimited hard limit, the bound unknown",
       limits({1024, kUnlimited}, 1048576, false),
       1024,
       1024,
       {kUnlimited}},
      {"an unlimited hard limit that the system takes",
       limits({1024, kUnlimited}, kUnlimited),
       kUnlimited,
       1024,
       {kUnlimited}},
      {"both unlimited", limits({kUnlimited, kUnlimited}, kUnlimited), kUnlimited, kUnlimited, {}},
      {"no change allowed", limits({1024, 4096}, 1048576, true, false, true), 1024, 1024, {4096}},
      {"the limit unreadable",
       limits({1024, 4096}, 1048576, true, true),
       LocalPvpServer::kDescriptorsForTheGame,
       std::nullopt,
       {}},
  };
  // By reference and not const, since the calls record into c.system, which is read afterwards.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OpenFiles files = raiseOpenFileLimit(c.system.calls());
    EXPECT_EQ(files.limit, c.limit);
    EXPECT_EQ(files.given, c.given);
    EXPECT_EQ(c.system.softSet, c.softSet);
  }

  const OpenFiles plenty = splitOpenFiles(1u << 20);
  EXPECT_EQ(plenty.pvpConnections, LocalPvpServer::kConnectionLimit);
  EXPECT_EQ(plenty.warning, "");
  // The message is spelled out, so its 256 and 44 must be changed along with the constants: 300
  // less the game's share leaves 44.
  const OpenFiles low = splitOpenFiles(300);
  EXPECT_EQ(low.pvpConnections, 300 - LocalPvpServer::kDescriptorsForTheGame);
  EXPECT_EQ(low.warning,
            "the open-file limit is 300, too low for the game's files and 256 connections of the local PVP store: "
            "the store takes at most 44 (raise the limit with ulimit -Hn)");
}

// The system's own calls, and the desktop's opener (xdg-open on PATH) that
// a desktop game started after them runs, in a child process whose limits
// are its own: one given a soft limit below its hard one, and one whose two
// limits are the same. Whatever the test's process was given, its limits
// stay.
TEST(OpenFiles, TheProcessIsRaisedAndTheProgramsItStartsAreNot) {
  // These travel as exit codes and index `why`, so both lists need the same order, with
  // ProgramRaised last for the range check below.
  enum Outcome { Held = 0, NotGiven, NotRaised, NotTheProcesss, OpenerNotStarted, ProgramRaised };
  const char* const why[] = {"",
                             "the given limit is not the one the process had",
                             "the soft limit is not raised",
                             "the limit is not the process's",
                             "the opener did not start",
                             "the program started with another limit"};
  for (const bool sameLimits : {false, true}) {
    SCOPED_TRACE(sameLimits ? "soft and hard the same" : "soft below hard");
    test::RecordingProgram program("xdg-open");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit on each path, so no destructor or exit handler copied from the
    // parent runs twice.
    if (child == 0) {
      rlimit start{};
      ::getrlimit(RLIMIT_NOFILE, &start);
      // Given 1024 soft and 4096 hard, the first case becomes 1024 and 1024, the second 4095 and
      // 4096. Neither raises the hard limit, which would need privilege.
      if (sameLimits) start.rlim_max = start.rlim_cur;
      else start.rlim_cur = start.rlim_max == RLIM_INFINITY ? 1024 : start.rlim_max - 1;
      if (::setrlimit(RLIMIT_NOFILE, &start) != 0) ::_exit(NotGiven);
      const OpenFiles files = raiseOpenFileLimit();
      rlimit now{};
      ::getrlimit(RLIMIT_NOFILE, &now);
      if (files.given != static_cast<uint64_t>(start.rlim_cur)) ::_exit(NotGiven);
      // An unlimited hard limit is let through, as the system's bound may keep the soft one below
      // it.
      if (now.rlim_cur != now.rlim_max && now.rlim_max != RLIM_INFINITY) ::_exit(NotRaised);
      if (files.limit != (now.rlim_cur == RLIM_INFINITY ? kUnlimited : now.rlim_cur)) ::_exit(NotTheProcesss);
      Platform::DesktopOptions desktop;
      desktop.dataDir = program.folder() / "data";
      desktop.childOpenFileLimit = files.given;
      Platform platform = Platform::forDesktop(desktop);
      ::setenv("PATH", program.folder().c_str(), 1);
      if (!platform.app->OpenURL("https://example.com/")) ::_exit(OpenerNotStarted);
      // The third entry is compared with the soft limit from before the raise, which the started
      // program should have back.
      const std::vector<std::string> record = program.record();
      ::_exit(record.size() > 2 && record[2] == std::to_string(start.rlim_cur) ? Held : ProgramRaised);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code to read, so the test stops here.
    ASSERT_TRUE(WIFEXITED(status));
    const int outcome = WEXITSTATUS(status);
    EXPECT_EQ(outcome, Held) << (outcome <= ProgramRaised ? why[outcome] : "the child failed");
  }
}

}  // namespace
}  // namespace fw
