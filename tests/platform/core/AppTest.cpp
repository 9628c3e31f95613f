#include "platform/core/App.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/RecordingProgram.h"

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
  app.setScreenSize(0, 0);  // a minimised window
  EXPECT_EQ(app.screenWidth(), 1080);
  EXPECT_EQ(app.screenHeight(), 2160);

  app.Quit();
  EXPECT_TRUE(app.quitRequested());
}

TEST(AppSettings, OnlyWebAddressesAreOpened) {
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
  RecordingUrlOpener& seen = *opener;
  AppSettings app(std::move(opener));
  for (auto [url, web] : cases) EXPECT_EQ(app.OpenURL(url), web) << url;
  EXPECT_EQ(app.requestedUrls().size(), std::size(cases));
  ASSERT_EQ(seen.opened().size(), 3u);
  EXPECT_EQ(seen.opened()[0], "https://example.com/help");

  AppSettings recordOnly;
  EXPECT_FALSE(recordOnly.OpenURL("https://example.com"));
  EXPECT_EQ(recordOnly.requestedUrls(), (std::vector<std::string>{"https://example.com"}));
}

// The desktop opener runs a stand-in for xdg-open that writes down the
// arguments it was given: a shell reading the address would have run the
// commands inside it.
TEST(DesktopUrlOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
  test::RecordingProgram program;
  const fs::path dir = program.folder();
  const std::string url = "https://example.com/a?b=1;touch%20x&c=$(touch${IFS}" + (dir / "p1").string() +
                          ")|`touch${IFS}" + (dir / "p2").string() + "`'\"";
  DesktopUrlOpener opener(program.path().string());
  EXPECT_FALSE(opener.open("file:///etc/passwd"));
  ASSERT_TRUE(opener.open(url));
  const std::vector<std::string> record = program.record();
  ASSERT_GE(record.size(), 2u);
  EXPECT_EQ(record[0], "1");
  EXPECT_EQ(record[1], url);
  EXPECT_FALSE(fs::exists(dir / "p1"));
  EXPECT_FALSE(fs::exists(dir / "p2"));

  EXPECT_FALSE(DesktopUrlOpener((dir / "missing").string()).open("https://example.com"));
  // Found on PATH as the desktop's opener is.
  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "";
  ::setenv("PATH", ("/nonexistent:" + dir.string()).c_str(), 1);
  const bool found = DesktopUrlOpener("program").open("https://example.com/");
  ::setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(found);
  EXPECT_EQ(program.record().at(1), "https://example.com/");
}

// The opener starts as a program from the player's desktop would, not with
// what the game changed for itself: the soft open-file limit the game was
// given (none keeps the game's own) and no signal blocked, whatever the
// thread that opens the page blocks.
TEST(DesktopUrlOpener, TheProgramStartsWithTheLimitTheGameWasGivenAndNoSignalBlocked) {
  rlimit now{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
  ASSERT_GT(now.rlim_cur, 1u);
  const auto shown = [](rlim_t n) { return n == RLIM_INFINITY ? std::string("unlimited") : std::to_string(n); };
  const rlim_t lower = now.rlim_cur == RLIM_INFINITY ? 1024 : now.rlim_cur - 1;
  const std::pair<std::optional<uint64_t>, std::string> cases[] = {
      {static_cast<uint64_t>(lower), shown(lower)},
      {std::nullopt, shown(now.rlim_cur)},
  };
  sigset_t blocked, before;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGINT);
  for (const auto& [limit, expected] : cases) {
    SCOPED_TRACE(expected);
    test::RecordingProgram program;
    DesktopUrlOpener opener(program.path().string(), limit);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &before), 0);
    const bool opened = opener.open("https://example.com/");
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(opened);
    const std::vector<std::string> record = program.record();
    ASSERT_EQ(record.size(), 4u);
    EXPECT_EQ(record[2], expected);
    EXPECT_EQ(record[3], "0000000000000000");
  }
  rlimit after{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &after), 0);
  EXPECT_EQ(after.rlim_cur, now.rlim_cur);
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
  EXPECT_EQ(heard, (std::vector<std::string>{"pause A", "pause B", "blur", "resume A", "quit"}));
  EXPECT_TRUE(app.quitRequested());
}

TEST(AppLifecycle, SubscribersMayChangeTheListWhileBeingCalled) {
  AppSettings app;
  std::vector<std::string> heard;
  SubscriptionId second = 0, self = 0;
  self = app.onFocus([&](bool) {
    heard.push_back("first, leaving");
    app.unsubscribe(self);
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
  Log log = Log::capture();
  AppSettings app;
  app.setLog(&log);
  bool laterRan = false;
  app.onQuit([] { throw std::runtime_error("disk gone"); });
  app.onQuit([&] { laterRan = true; });
  app.notifyQuit();
  EXPECT_TRUE(laterRan);
  EXPECT_TRUE(log.contains("disk gone", LogLevel::Error));
}

}  // namespace
}  // namespace fw
