#include "platform/services/LocalPvpServer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/core/Log.h"
#include "platform/files/DiskFileStore.h"
#include "platform/files/FileStore.h"
#include "platform/services/PvpHttpServer.h"

namespace fw {

namespace {

// The socket's folder under the data folder, opened as the file store
// opens its folders (never through a link, each folder on the way the
// player's alone) and made private: a descriptor, or -1 with the reason.
int openSocketFolder(DiskFileStore& files, std::string& why) {
  FileValue<int> opened = files.openFolder(LocalPvpServer::kSocketFolder);
  if (!opened) {
    why = opened.error();
    return -1;
  }
  const int folder = *opened;
  // Not for others to list either; an older one more open is closed up.
  struct stat st {};
  if (::fstat(folder, &st) != 0 || ((st.st_mode & 077) != 0 && ::fchmod(folder, 0700) != 0)) {
    why = std::string("cannot make ") + LocalPvpServer::kSocketFolder + " private: " + std::strerror(errno);
    ::close(folder);
    return -1;
  }
  return folder;
}

sockaddr_un socketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), std::min(path.size() + 1, sizeof address.sun_path));
  return address;
}

// Whether a server answers on the socket at `path`.
bool someoneListens(const std::string& path) {
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const sockaddr_un address = socketAddress(path);
  const bool answered = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return answered;
}

}  // namespace

unsigned LocalPvpServer::connectionLimitFor(uint64_t openFileLimit) {
  if (openFileLimit >= kConnectionLimit + kDescriptorsForTheGame) return kConnectionLimit;
  if (openFileLimit <= PvpHttpServer::kWorkerThreads + kDescriptorsForTheGame) return PvpHttpServer::kWorkerThreads;
  return static_cast<unsigned>(openFileLimit - kDescriptorsForTheGame);
}

LocalPvpServer::LocalPvpServer(std::shared_ptr<PvpRecordStore> store, DiskFileStore& folder, Log* log,
                               PvpServerLimits limits)
    : store_(std::move(store)), folder_(folder), log_(log), limits_(limits) {
  limits_.connections = std::max(limits_.connections, PvpHttpServer::kWorkerThreads);
}

LocalPvpServer::~LocalPvpServer() {
  server_.reset();
  if (listenFd_ >= 0) ::close(listenFd_);
  if (socketFolderFd_ >= 0) {
    // Only the store's own: whatever else took its name is not the
    // store's to remove.
    struct stat st {};
    if (listenFd_ >= 0 && ::fstatat(socketFolderFd_, kSocketName, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == socketDevice_ && st.st_ino == socketInode_)
      ::unlinkat(socketFolderFd_, kSocketName, 0);
    ::close(socketFolderFd_);
  }
}

// A few system calls: one fstat of the folder (and a look for an access
// list where its group may write), one of the name, and the lock only to
// compare with what the log last said.
void LocalPvpServer::lookAtSocket(const std::string& shown) noexcept {
  try {
    const std::string folderWhy = folder_.judgeOpened(socketFolderFd_, kSocketFolder);
    std::string nameWhy;
    struct stat st {};
    if (::fstatat(socketFolderFd_, kSocketName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      nameWhy = errno == ENOENT ? "it was removed" : std::string("it cannot be looked at: ") + std::strerror(errno);
    } else if (st.st_dev != socketDevice_ || st.st_ino != socketInode_) {
      nameWhy = std::string(S_ISSOCK(st.st_mode) ? "another socket" : "something that is not a socket") + ", of uid " +
                std::to_string(st.st_uid) + ", is in its place";
    }
    std::lock_guard lock(lookMutex_);
    if (folderWhy != folderSaid_ && log_) {
      if (!folderWhy.empty())
        log_->warning("The local PVP store's socket folder is open to others: " + folderWhy +
                      ". While it is, another user may put a server of theirs at " + shown + " in the store's place.");
      else
        log_->info("The local PVP store's socket folder " + folder_.pathOf(kSocketFolder) + " is yours alone again.");
    }
    folderSaid_ = folderWhy;
    if (nameWhy != nameSaid_ && log_) {
      if (!nameWhy.empty())
        log_->warning("The local PVP store's socket " + shown + " is no longer at its name: " + nameWhy +
                      ". A program that connects by that name does not reach the store.");
      else log_->info("The local PVP store's socket is at " + shown + " again.");
    }
    nameSaid_ = nameWhy;
  } catch (...) {
    // No memory for the message: the next look says it.
  }
}

bool LocalPvpServer::running() const { return server_ != nullptr; }

RestSettings LocalPvpServer::restSettings() const {
  RestSettings settings;
  // Any loopback name: the socket is what the client reaches.
  settings.baseUrl = "http://localhost";
  settings.unixSocketPath = socketPath_;
  return settings;
}

bool LocalPvpServer::start() {
  if (server_ || !store_ || socketFolderFd_ >= 0) return false;
  const std::string shown = folder_.pathOf(std::string(kSocketFolder) + "/" + kSocketName);
  const auto failed = [&](const std::string& why) {
    if (log_) log_->failure("The local PVP store could not start serving at " + shown + ": " + why);
    return false;
  };
  if (folder_.folderDescriptor() < 0) return failed("the data folder is not open");
  std::string why;
  socketFolderFd_ = openSocketFolder(folder_, why);
  if (socketFolderFd_ < 0) return failed(why);
  const std::string path = "/proc/self/fd/" + std::to_string(socketFolderFd_) + "/" + kSocketName;

  // What a run that ended left: a socket nobody answers on. Anything else
  // at the name stays.
  struct stat st {};
  if (::fstatat(socketFolderFd_, kSocketName, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISSOCK(st.st_mode)) return failed("something that is not the store's socket is in its place");
    if (someoneListens(path)) return failed("another store serves this data folder");
    if (::unlinkat(socketFolderFd_, kSocketName, 0) != 0 && errno != ENOENT)
      return failed(std::string("cannot remove the last run's socket: ") + std::strerror(errno));
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return failed(std::strerror(errno));
  const sockaddr_un address = socketAddress(path);
  if (path.size() >= sizeof address.sun_path ||
      ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int err = errno;
    ::close(fd);
    return failed(std::strerror(err));
  }
  listenFd_ = fd;  // from here the socket's file is the server's to remove
  struct stat bound {};
  if (::fstatat(socketFolderFd_, kSocketName, &bound, AT_SYMLINK_NOFOLLOW) != 0) return failed(std::strerror(errno));
  socketDevice_ = bound.st_dev;
  socketInode_ = bound.st_ino;
  // Inside a folder of the user's alone, so nobody else met it before.
  // The queue as long as the system lets it be (listen(2) takes a longer
  // one down to net.core.somaxconn): a connect to a Unix-domain socket
  // whose queue is full fails at once, and a process that opens
  // connections over and over fills a short one between two of the
  // watch's looks.
  if (::fchmodat(socketFolderFd_, kSocketName, 0600, 0) != 0 || ::listen(fd, std::numeric_limits<int>::max()) != 0)
    return failed(std::strerror(errno));
  auto server = std::make_unique<PvpHttpServer>(store_, log_, limits_);
  if (!server->serve(listenFd_, [this, shown] { lookAtSocket(shown); })) return failed("the HTTP server did not start");
  server_ = std::move(server);
  socketPath_ = path;
  socketFile_ = shown;
  if (log_) log_->info("Local PVP store at " + socketFile_);
  return true;
}

}  // namespace fw
