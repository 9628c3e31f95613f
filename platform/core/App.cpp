#include "platform/core/App.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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

namespace {

// The paths execvp would try for `program`, in its order. Worked out
// before the fork: after it, the child makes only calls that are safe in
// the copy of a process with threads.
std::vector<std::string> programPaths(const std::string& program) {
  if (program.find('/') != std::string::npos) return {program};
  const char* path = std::getenv("PATH");
  const std::string folders = path && *path ? path : "/bin:/usr/bin";
  std::vector<std::string> paths;
  for (size_t start = 0;;) {
    const size_t colon = folders.find(':', start);
    const std::string folder = folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    paths.push_back((folder.empty() ? "." : folder) + "/" + program);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return paths;
}

}  // namespace

bool DesktopUrlOpener::open(const std::string& url) {
  if (!isWebAddress(url)) return false;
  const std::vector<std::string> paths = programPaths(program_);
  std::string program = program_;
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  // posix_spawn cannot set a limit, so the child is forked and sets it
  // itself before it runs the program; a soft limit can always be lowered.
  std::optional<rlimit> limit;
  if (rlimit now{}; childOpenFiles_ && ::getrlimit(RLIMIT_NOFILE, &now) == 0) {
    now.rlim_cur = *childOpenFiles_ == UINT64_MAX ? RLIM_INFINITY : static_cast<rlim_t>(*childOpenFiles_);
    if (now.rlim_max != RLIM_INFINITY && now.rlim_cur > now.rlim_max) now.rlim_cur = now.rlim_max;
    limit = now;
  }
  sigset_t none;
  sigemptyset(&none);
  // The child writes the errno of a failed exec here; a successful exec
  // closes it unwritten.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (pid == 0) {
    if (limit) ::setrlimit(RLIMIT_NOFILE, &*limit);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    int err = ENOENT;
    for (const std::string& path : paths) {
      ::execve(path.c_str(), argv, environ);
      // As execvp: a folder of PATH without the program, or one that may
      // not be searched, leaves the next to try.
      if (errno == ENOENT || errno == ENOTDIR) continue;
      err = errno;
      if (err != EACCES) break;
    }
    while (::write(report[1], &err, sizeof err) < 0 && errno == EINTR) {
    }
    ::_exit(127);
  }
  ::close(report[1]);
  int err = 0;
  ssize_t got = 0;
  while ((got = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  const auto reap = [pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  };
  if (got > 0) {
    // The child ends at once when the program could not run.
    reap();
    return false;
  }
  // The opener returns quickly or stays with the browser; either way it is
  // reaped without holding up the game.
  try {
    std::thread(reap).detach();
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
