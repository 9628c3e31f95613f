/*
 * Checks the application's settings, which addresses it passes on to be opened, and how pause,
 * focus and quit events reach their subscribers. Address checks run against a recording opener
 * first; the desktop opener then starts a real child process, whose arguments come back through a
 * FIFO. In the lifecycle tests subscribers append to a list or set a flag, and the test compares
 * what was heard, in order, with the notifications it sent.
 */
#include "platform/core/App.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/core/Log.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

TEST(AppSettings, DefaultsAndSettings) {
  AppSettings app;
  EXPECT_EQ(app.targetFrameRate(), 60);
  EXPECT_EQ(app.screenWidth(), 1080);
  EXPECT_EQ(app.screenHeight(), 1920);
  EXPECT_TRUE(app.onlineServicesAvailable());
  EXPECT_FALSE(app.isBrowserBuild());
  EXPECT_FALSE(app.quitRequested());

  app.setBrowserBuild(true);
  EXPECT_FALSE(app.onlineServicesAvailable());
  EXPECT_TRUE(app.isBrowserBuild());

  app.setScreenSize(1080, 2160);
  // A zero size is ignored, so the last real size stays in force.
  app.setScreenSize(0, 0);  // a minimised window
  EXPECT_EQ(app.screenWidth(), 1080);
  EXPECT_EQ(app.screenHeight(), 2160);

  // Quit only records the request; the process goes on running.
  app.Quit();
  EXPECT_TRUE(app.quitRequested());
}

TEST(AppSettings, OnlyWebAddressesAreOpened) {
  // An address needs http or https in either case, a host, and no spaces or control characters.
  // Shell characters such as $(x) may pass, because the opener hands the address on as a plain
  // argument. The \x7f literal is split because the following "a" would otherwise be read as
  // another hex digit.
  const std::pair<std::string_view, bool> cases[] = {
      {"https://example.com/help", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/a?b=1&c=$(x)", true},
      {"https://", false},
      {"http:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"-h", false},
      {"--help https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n", false},
      {"https://example.com/\t", false},
      {"https://ex\x7f"
       "ample.com",
       false},
      {"", false},
  };
  for (auto [url, web] : cases) EXPECT_EQ(isWebAddress(url), web) << url;

  auto opener = std::make_unique<RecordingUrlOpener>();
  // Taken before the move: app owns the opener from then on, and the reference holds for as long
  // as app lives.
  RecordingUrlOpener& seen = *opener;
  AppSettings app(std::move(opener));
  for (auto [url, web] : cases) EXPECT_EQ(app.OpenURL(url), web) << url;
  // Refused addresses are recorded as requests too, while the opener sees only the three that
  // passed.
  EXPECT_EQ(app.requestedUrls().size(), std::size(cases));
  ASSERT_EQ(seen.opened().size(), 3u);
  EXPECT_EQ(seen.opened()[0], "https://example.com/help");

  AppSettings recordOnly;
  // Without an opener the call reports failure, yet the request is still recorded.
  EXPECT_FALSE(recordOnly.OpenURL("https://example.com"));
  EXPECT_EQ(recordOnly.requestedUrls(), (std::vector<std::string>{"https://example.com"}));
}

// What a writer sends through the FIFO open for reading at fd: waits up to
// ten seconds for each piece, until the writer closes its end.
std::string readUntilClosed(int fd) {
  std::string got;
  char buf[4096];
  pollfd ready{fd, POLLIN, 0};
  // A timeout gives 0 and an error -1, and both end the loop, so a writer that never finishes
  // cannot hang the test. A closed write end also wakes poll, and read then returns 0.
  while (::poll(&ready, 1, 10000) > 0) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;  // the writer closed its end
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

// The desktop opener runs a stand-in for xdg-open that writes down the
// arguments it was given, into a FIFO the test reads: a shell reading the
// address would have run the commands inside it.
TEST(DesktopUrlOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
  std::string pattern = (fs::temp_directory_path() / "fw-opener-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so the string must be writable and holds the real path
  // only after this call.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path dir = pattern;
  fs::path script = dir / "opener";
  fs::path out = dir / "args";
  {
    // The inner block closes the script before it is run: its text could still be in the buffer,
    // and Linux refuses to execute a file that is open for writing.
    std::ofstream s(script);
    s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
  }
  fs::permissions(script, fs::perms::owner_all);
  ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
  // Open before the stand-in runs, so that its own open does not wait.
  const int fifo = ::open(out.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // The non-blocking flag lets the read end open before there is any writer; a plain open would
  // wait for one.
  ASSERT_GE(fifo, 0);

  // Each command, if a shell ran it, would leave a file p1 or p2 behind. ${IFS} stands in for the
  // space, since an address with a real space would be refused before reaching the opener.
  const std::string url = "https://example.com/a?b=1;touch%20x&c=$(touch${IFS}" + (dir / "p1").string() +
                          ")|`touch${IFS}" + (dir / "p2").string() + "`'\"";
  DesktopUrlOpener opener(script.string());
  // Refused before anything is started; otherwise the script would write this address into the
  // FIFO ahead of the expected one.
  EXPECT_FALSE(opener.open("file:///etc/passwd"));
  ASSERT_TRUE(opener.open(url));
  std::istringstream in(readUntilClosed(fifo));
  ::close(fifo);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
  EXPECT_FALSE(fs::exists(dir / "p1"));
  EXPECT_FALSE(fs::exists(dir / "p2"));

  EXPECT_FALSE(DesktopUrlOpener((dir / "missing").string()).open("https://example.com"));
  fs::remove_all(dir);
}

TEST(AppLifecycle, SubscribersHearEventsInOrderWithTheirArguments) {
  AppSettings app;
  std::vector<std::string> heard;
  app.onPause([&](bool p) { heard.push_back(p ? "pause A" : "resume A"); });
  SubscriptionId b = app.onPause([&](bool p) { heard.push_back(p ? "pause B" : "resume B"); });
  app.onFocus([&](bool f) { heard.push_back(f ? "focus" : "blur"); });
  app.onQuit([&] { heard.push_back("quit"); });

  app.notifyPause(true);
  app.notifyFocus(false);
  EXPECT_TRUE(app.unsubscribe(b));
  EXPECT_FALSE(app.unsubscribe(b));
  app.notifyPause(false);
  app.notifyQuit();
  app.notifyQuit();  // the window closing after a quit from the menu
  // B left before the second pause event, so "resume B" is missing, and "quit" appears once
  // although it was notified twice.
  EXPECT_EQ(heard, (std::vector<std::string>{"pause A", "pause B", "blur", "resume A", "quit"}));
  EXPECT_TRUE(app.quitRequested());
}

TEST(AppLifecycle, SubscribersMayChangeTheListWhileBeingCalled) {
  AppSettings app;
  std::vector<std::string> heard;
  // Declared ahead of the callbacks, which capture them by reference and read the ids only when
  // called, after both have been assigned.
  SubscriptionId second = 0, self = 0;
  self = app.onFocus([&](bool) {
    heard.push_back("first, leaving");
    // The callback keeps running after removing itself and still uses its captures, so they must
    // survive until it returns.
    app.unsubscribe(self);
    // A subscriber removed during a round is skipped in that same round, while one added during it
    // waits for the next.
    app.unsubscribe(second);
    app.onFocus([&](bool) { heard.push_back("added"); });
  });
  second = app.onFocus([&](bool) { heard.push_back("second"); });
  app.notifyFocus(false);
  EXPECT_EQ(heard, (std::vector<std::string>{"first, leaving"}));
  app.notifyFocus(false);
  EXPECT_EQ(heard, (std::vector<std::string>{"first, leaving", "added"}));
}

TEST(AppLifecycle, AFailingSubscriberIsLoggedAndTheOthersStillRun) {
  // Declared before app, so it is destroyed after it; app holds only a pointer to it.
  Log log = Log::capture();
  AppSettings app;
  app.setLog(&log);
  bool laterRan = false;
  // The exception must be caught around each subscriber: its text goes to the log as an error, and
  // the next one is still called.
  app.onQuit([] { throw std::runtime_error("disk gone"); });
  app.onQuit([&] { laterRan = true; });
  app.notifyQuit();
  EXPECT_TRUE(laterRan);
  EXPECT_TRUE(log.contains("disk gone", LogLevel::Error));
}

}  // namespace
}  // namespace fw
