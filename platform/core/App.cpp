#include "platform/core/App.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <thread>

#include "platform/core/Log.h"

extern char** environ;

namespace fw {

bool isWebAddress(std::string_view url) {
  if (url.size() > 2048) return false;
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  std::string_view rest;
  if (startsWithNoCase("https://")) rest = url.substr(8);
  else if (startsWithNoCase("http://")) rest = url.substr(7);
  else return false;
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
  // No spaces or control characters: an opener must see one plain address.
  return std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

bool DesktopUrlOpener::open(const std::string& url) {
  if (!isWebAddress(url)) return false;
  std::string program = program_;
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // The opener returns quickly or stays with the browser; either way it is
  // reaped without holding up the game.
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::exception&) {
    // Without a thread the child is reaped when the game exits.
  }
  return true;
}

void AppSettings::setScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  screenWidth_ = width;
  screenHeight_ = height;
}

bool AppSettings::OpenURL(std::string_view url) {
  requestedUrls_.emplace_back(url);
  if (!opener_ || !isWebAddress(url)) return false;
  return opener_->open(std::string(url));
}

SubscriptionId AppSettings::onQuit(std::function<void()> fn) {
  quit_.emplace_back(nextId_, std::move(fn));
  return nextId_++;
}

SubscriptionId AppSettings::onPause(std::function<void(bool)> fn) {
  pause_.emplace_back(nextId_, std::move(fn));
  return nextId_++;
}

SubscriptionId AppSettings::onFocus(std::function<void(bool)> fn) {
  focus_.emplace_back(nextId_, std::move(fn));
  return nextId_++;
}

SubscriptionId AppSettings::onDisplayChange(std::function<void()> fn) {
  display_.emplace_back(nextId_, std::move(fn));
  return nextId_++;
}

void AppSettings::setTargetFrameRate(int fps) {
  if (fps == targetFrameRate_) return;
  targetFrameRate_ = fps;
  notify(display_, "display");
}

void AppSettings::setQualityLevel(int level) {
  if (level == qualityLevel_) return;
  qualityLevel_ = level;
  notify(display_, "display");
}

bool AppSettings::unsubscribe(SubscriptionId id) {
  auto drop = [id](auto& subs) {
    auto it = std::find_if(subs.begin(), subs.end(), [id](const auto& s) { return s.first == id; });
    if (it == subs.end()) return false;
    subs.erase(it);
    return true;
  };
  return drop(quit_) || drop(pause_) || drop(focus_) || drop(display_);
}

template <class... A>
void AppSettings::notify(Subscribers<A...>& subs, const char* what, A... args) {
  // Subscribers may change the list while they run, so walk a snapshot of
  // the ids and call only those still subscribed, each through a copy.
  std::vector<SubscriptionId> ids;
  ids.reserve(subs.size());
  for (const auto& s : subs) ids.push_back(s.first);
  for (SubscriptionId id : ids) {
    auto it = std::find_if(subs.begin(), subs.end(), [id](const auto& s) { return s.first == id; });
    if (it == subs.end()) continue;
    std::function<void(A...)> fn = it->second;
    try {
      fn(args...);
    } catch (const std::exception& e) {
      reportFailure(what, e.what());
    } catch (...) {
      reportFailure(what, "unknown error");
    }
  }
}

void AppSettings::reportFailure(const char* what, const char* message) {
  std::string line = std::string("A ") + what + " subscriber failed: " + message;
  if (log_) log_->failure(line);
  else std::fprintf(stderr, "[error] %s\n", line.c_str());
}

void AppSettings::notifyQuit() {
  quitRequested_ = true;
  if (quitNotified_) return;
  quitNotified_ = true;
  notify(quit_, "quit");
}

void AppSettings::notifyPause(bool paused) { notify(pause_, "pause", paused); }

void AppSettings::notifyFocus(bool hasFocus) { notify(focus_, "focus", hasFocus); }

}  // namespace fw
