// The application as the game sees it: frame rate, vertical sync, quality,
// screen size, quitting, web links, which platform it runs as, and the
// quit, pause and focus notifications that the window (or a test) sends.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

class Log;

// Only http and https addresses of printable ASCII with a host part are
// ever handed to an opener.
bool isWebAddress(std::string_view url);

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Opens a checked web address; false when it could not be handed on.
  virtual bool open(const std::string& url) = 0;
};

class RecordingUrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override {
    opened_.push_back(url);
    return true;
  }
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

// Starts the desktop's opener (xdg-open) directly with an argument array,
// so no shell ever reads the address. The program is replaceable for tests.
// The opener and the browser it starts begin as a program started from the
// player's desktop would, not with what the game changed for itself: the
// soft open-file limit `childOpenFiles` (the one the game was given; none
// keeps the game's) and no blocked signals.
class DesktopUrlOpener final : public UrlOpener {
 public:
  explicit DesktopUrlOpener(std::string program = "xdg-open", std::optional<uint64_t> childOpenFiles = std::nullopt)
      : program_(std::move(program)), childOpenFiles_(childOpenFiles) {}
  bool open(const std::string& url) override;

 private:
  std::string program_;
  std::optional<uint64_t> childOpenFiles_;
};

using SubscriptionId = uint64_t;

// The pages the game's link buttons open: configuration, not saved.
struct WebLinks {
  std::string communityChat = "https://ferrowind.example/community";
  std::string iconCredits = "https://ferrowind.example/credits/icons";
  std::string testProgramme = "https://ferrowind.example/testing";
  std::string helpPage = "https://ferrowind.example/help";
  std::string webPage = "https://ferrowind.example/";
  std::string webStore = "https://ferrowind.example/store";
};

class AppSettings {
 public:
  static constexpr int kDefaultFrameRate = 60;
  static constexpr int kDefaultVSyncCount = 1;
  static constexpr int kDefaultQualityLevel = 5;
  // The portrait canvas the screens are laid out for.
  static constexpr int kDefaultScreenWidth = 1080;
  static constexpr int kDefaultScreenHeight = 1920;

  // Without an opener, web addresses are only recorded.
  explicit AppSettings(std::unique_ptr<UrlOpener> opener = nullptr) : opener_(std::move(opener)) {}
  AppSettings(const AppSettings&) = delete;
  AppSettings& operator=(const AppSettings&) = delete;

  // The frame rate and the quality level tell the display subscribers
  // (onDisplayChange) when they change.
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps);
  int vSyncCount() const { return vSyncCount_; }
  void setVSyncCount(int count) { vSyncCount_ = count; }
  int qualityLevel() const { return qualityLevel_; }
  void setQualityLevel(int level);
  bool developerConsoleVisible() const { return developerConsoleVisible_; }
  void setDeveloperConsoleVisible(bool visible) { developerConsoleVisible_ = visible; }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  // The window's real size. A size of zero or less (a minimised window)
  // keeps the last one, so ratios of the two stay finite.
  void setScreenSize(int width, int height);

  // Asks the front-end to end the main loop.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Records the address and hands a web address to the opener; true when
  // the opener took it.
  bool OpenURL(std::string_view url);
  const std::vector<std::string>& requestedUrls() const { return requestedUrls_; }
  void setUrlOpener(std::unique_ptr<UrlOpener> opener) { opener_ = std::move(opener); }

  const WebLinks& webLinks() const { return webLinks_; }
  void setWebLinks(WebLinks links) { webLinks_ = std::move(links); }

  // The game's online services, adverts and links exist on the phone build
  // and not on the browser build. The desktop answers as the phone build
  // (local stand-ins serve the services); the switch gives the browser
  // build's behaviour.
  bool onlineServicesAvailable() const { return !browserBuild_; }
  bool isBrowserBuild() const { return browserBuild_; }
  void setBrowserBuild(bool browser) { browserBuild_ = browser; }

  // Lifecycle subscribers, called in the order they subscribed. A
  // subscriber may unsubscribe itself or others while being called; one
  // added during a notification first hears the next one. A subscriber
  // that throws is logged and the others still run.
  SubscriptionId onQuit(std::function<void()> fn);
  SubscriptionId onPause(std::function<void(bool paused)> fn);
  SubscriptionId onFocus(std::function<void(bool hasFocus)> fn);
  SubscriptionId onDisplayChange(std::function<void()> fn);
  bool unsubscribe(SubscriptionId id);

  // Sent by the window (close, iconify, focus change) and by tests. Quit is
  // delivered once; it also sets quitRequested().
  void notifyQuit();
  void notifyPause(bool paused);
  void notifyFocus(bool hasFocus);

  // Where failed subscribers are reported (stderr when unset).
  void setLog(Log* log) { log_ = log; }

 private:
  template <class... A>
  using Subscribers = std::vector<std::pair<SubscriptionId, std::function<void(A...)>>>;

  template <class... A>
  void notify(Subscribers<A...>& subs, const char* what, A... args);
  void reportFailure(const char* what, const char* message);

  int targetFrameRate_ = kDefaultFrameRate;
  int vSyncCount_ = kDefaultVSyncCount;
  int qualityLevel_ = kDefaultQualityLevel;
  bool developerConsoleVisible_ = false;
  int screenWidth_ = kDefaultScreenWidth;
  int screenHeight_ = kDefaultScreenHeight;
  bool quitRequested_ = false;
  bool quitNotified_ = false;
  bool browserBuild_ = false;
  WebLinks webLinks_;

  std::unique_ptr<UrlOpener> opener_;
  std::vector<std::string> requestedUrls_;

  SubscriptionId nextId_ = 1;
  Subscribers<> quit_;
  Subscribers<bool> pause_;
  Subscribers<bool> focus_;
  Subscribers<> display_;
  Log* log_ = nullptr;
};

}  // namespace fw
