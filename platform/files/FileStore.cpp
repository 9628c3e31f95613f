#include "platform/files/FileStore.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <system_error>

namespace fw {

namespace {

constexpr size_t kMaxNameLength = 1024;
constexpr size_t kMaxPartLength = 200;  // leaves room for the temporary's prefix and suffix
constexpr size_t kBufferSize = 64 * 1024;

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// A name as it may appear in a message: quoted, with anything unprintable
// shown as \xNN, and cut short when longer than any path the player could
// want to read whole.
std::string describeName(std::string_view name) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  size_t shown = 0;
  for (char c : name) {
    if (++shown > kMaxNameLength) {
      out += "...";
      break;
    }
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\') {
      out += "\\x";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool safeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

FileResult badName(std::string_view name, const char* why) {
  return FileResult::fail(FileFailure::BadName, "refused file name " + describeName(name) + ": " + why);
}

// "a/b/c.dat" -> "a/b/" and "c.dat"; "c.dat" -> "" and "c.dat".
std::pair<std::string, std::string> splitFolder(const std::string& name) {
  size_t slash = name.rfind('/');
  if (slash == std::string::npos) return {"", name};
  return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

std::string tempNameFor(const std::string& name, uint64_t pid, uint64_t counter) {
  auto [folder, base] = splitFolder(name);
  return folder + "." + base + ".tmp-" + std::to_string(pid) + "-" + std::to_string(counter);
}

bool allDigits(std::string_view s) {
  return !s.empty() && s.size() <= 19 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id in a file name that tempNameFor made (".<name>.tmp-<pid>-<n>"
// in one folder), or none for any other name.
std::optional<uint64_t> temporaryPid(std::string_view file) {
  const size_t at = file.rfind(".tmp-");
  if (file.size() < 2 || file.front() != '.' || at == std::string_view::npos || at < 2) return std::nullopt;
  const std::string_view base = file.substr(1, at - 1);
  if (base.find('/') != std::string_view::npos || !FileStore::normalizeName(base)) return std::nullopt;
  const std::string_view rest = file.substr(at + 5);
  const size_t dash = rest.find('-');
  if (dash == std::string_view::npos || !allDigits(rest.substr(0, dash)) || !allDigits(rest.substr(dash + 1)))
    return std::nullopt;
  return std::stoull(std::string(rest.substr(0, dash)));
}

bool processRuns(uint64_t pid) {
  if (pid == 0 || pid > static_cast<uint64_t>(INT_MAX)) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Both loops retry interrupted calls and finish short transfers.
bool writeFull(DiskOps& ops, int fd, const uint8_t* data, size_t n, std::string& err) {
  while (n > 0) {
    ssize_t r = ops.write(fd, data, n);
    if (r < 0) {
      if (errno == EINTR) continue;
      err = errnoText(errno);
      return false;
    }
    if (r == 0) {
      err = "the disk took no more bytes";
      return false;
    }
    data += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool preadFull(DiskOps& ops, int fd, uint8_t* out, size_t n, uint64_t offset, std::string& err) {
  while (n > 0) {
    ssize_t r = ops.pread(fd, out, n, static_cast<off_t>(offset));
    if (r < 0) {
      if (errno == EINTR) continue;
      err = errnoText(errno);
      return false;
    }
    if (r == 0) {
      err = "the file ended early (it changed while it was read)";
      return false;
    }
    out += r;
    offset += static_cast<uint64_t>(r);
    n -= static_cast<size_t>(r);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Byte streams

bool ByteSink::write(const void* data, size_t n) {
  if (!error_.empty()) return false;
  if (n == 0) return true;
  std::string err;
  if (!take(static_cast<const uint8_t*>(data), n, err)) {
    error_ = err.empty() ? "the write failed" : std::move(err);
    return false;
  }
  written_ += n;
  return true;
}

bool MemorySink::take(const uint8_t* data, size_t n, std::string&) {
  bytes_.insert(bytes_.end(), data, data + n);
  return true;
}

bool ByteSource::fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
  return false;
}

bool ByteSource::seek(uint64_t position) {
  if (!ok()) return false;
  if (position > length_)
    return fail("position " + std::to_string(position) + " is past the end (" + std::to_string(length_) + ")");
  position_ = position;
  return true;
}

bool ByteSource::skip(uint64_t n) {
  if (n > remaining())
    return fail("the data ends early: " + std::to_string(n) + " bytes to skip at " + std::to_string(position_) + ", " +
                std::to_string(remaining()) + " left");
  return seek(position_ + n);
}

bool ByteSource::read(void* out, size_t n) {
  if (!readAt(position_, out, n)) return false;
  position_ += n;
  return true;
}

bool ByteSource::readAt(uint64_t position, void* out, size_t n) {
  if (!ok()) return false;
  if (position > length_ || n > length_ - position)
    return fail("the data ends early: " + std::to_string(n) + " bytes wanted at " + std::to_string(position) + ", " +
                std::to_string(position > length_ ? 0 : length_ - position) + " left");
  if (n == 0) return true;
  std::string err;
  if (!fetch(position, static_cast<uint8_t*>(out), n, err)) return fail(err.empty() ? "the read failed" : err);
  return true;
}

MemorySource::MemorySource(Bytes bytes) : ByteSource(bytes.size()), bytes_(std::move(bytes)) {}

bool MemorySource::fetch(uint64_t position, uint8_t* out, size_t n, std::string&) {
  std::memcpy(out, bytes_.data() + position, n);
  return true;
}

// ---------------------------------------------------------------------------
// FileStore

FileValue<std::string> FileStore::normalizeName(std::string_view name) {
  if (name.size() > kMaxNameLength) return badName(name, "it is too long");
  std::string_view rest = name;
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  if (rest.empty()) return badName(name, "it names no file");
  size_t start = 0;
  for (;;) {
    size_t slash = rest.find('/', start);
    std::string_view part =
        rest.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty()) return badName(name, "it has an empty part");
    // Covers "." and "..", and keeps temporaries out of reach.
    if (part.front() == '.') return badName(name, "a part starts with '.'");
    if (part.size() > kMaxPartLength) return badName(name, "a part is too long");
    for (char c : part)
      if (!safeChar(c)) return badName(name, "only letters, digits, '_', '-', '.' and '/' are allowed");
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return std::string(rest);
}

std::string FileStore::pathOf(std::string_view name) {
  auto rel = normalizeName(name);
  return rel ? *rel : std::string(name);
}

FileResult FileStore::writeAtomic(std::string_view name, std::span<const uint8_t> bytes) {
  return writeAtomic(name, [bytes](ByteSink& sink) { return sink.write(bytes); });
}

FileResult FileStore::writeAtomic(std::string_view name, const std::function<bool(ByteSink&)>& producer) {
  auto started = beginWrite(name);
  if (!started) return started.result();
  AtomicWrite& write = **started;
  bool produced = false;
  try {
    produced = producer(write.sink());
  } catch (const std::exception& e) {
    return FileResult::fail(FileFailure::Write, "writing " + describeName(pathOf(name)) + " failed: " + e.what());
  } catch (...) {
    return FileResult::fail(FileFailure::Write, "writing " + describeName(pathOf(name)) + " failed");
  }
  if (!write.sink().ok())
    return FileResult::fail(FileFailure::Write,
                            "could not write " + describeName(pathOf(name)) + ": " + write.sink().error());
  if (!produced)
    return FileResult::fail(FileFailure::Write, "writing " + describeName(pathOf(name)) + " stopped before the end");
  // The uncommitted temporary is removed when `started` goes out of scope.
  return write.commit();
}

FileValue<uint64_t> FileStore::nameCount(std::string_view name) {
  return FileResult::fail(FileFailure::Read, "this store cannot tell how many names " + describeName(name) + " has");
}

FileResult FileStore::rename(std::string_view from, std::string_view) {
  return FileResult::fail(FileFailure::Replace,
                          "could not move " + describeName(pathOf(from)) + ": this store moves no files");
}

// ---------------------------------------------------------------------------
// DiskOps: the real calls

int DiskOps::openat(int dirFd, const char* path, int flags, mode_t mode) { return ::openat(dirFd, path, flags, mode); }
ssize_t DiskOps::write(int fd, const void* data, size_t n) { return ::write(fd, data, n); }
ssize_t DiskOps::pread(int fd, void* out, size_t n, off_t offset) { return ::pread(fd, out, n, offset); }
int DiskOps::fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int DiskOps::fstatat(int dirFd, const char* path, struct stat* st, int flags) {
  return ::fstatat(dirFd, path, st, flags);
}
int DiskOps::fsync(int fd) { return ::fsync(fd); }
int DiskOps::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int DiskOps::close(int fd) { return ::close(fd); }
int DiskOps::renameat(int fromDirFd, const char* from, int toDirFd, const char* to) {
  return ::renameat(fromDirFd, from, toDirFd, to);
}
int DiskOps::unlinkat(int dirFd, const char* path, int flags) { return ::unlinkat(dirFd, path, flags); }
int DiskOps::mkdirat(int dirFd, const char* path, mode_t mode) { return ::mkdirat(dirFd, path, mode); }
int DiskOps::flock(int fd, int operation) { return ::flock(fd, operation); }
int DiskOps::faccessat(int dirFd, const char* path, int mode, int flags) {
  return ::faccessat(dirFd, path, mode, flags);
}
ssize_t DiskOps::readlinkat(int dirFd, const char* path, char* out, size_t n) {
  return ::readlinkat(dirFd, path, out, n);
}
ssize_t DiskOps::fgetxattr(int fd, const char* name, void* out, size_t n) { return ::fgetxattr(fd, name, out, n); }

namespace {

// Runs a reentrant lookup of the user or group database (getpwuid_r and
// the like) with a buffer grown until the entry fits, up to a size past
// which the entry is taken for unreadable; the lookup's result, an errno.
int withRoom(const std::function<int(std::vector<char>&)>& lookup) {
  constexpr size_t kMaxEntryBuffer = 1 << 20;
  std::vector<char> buffer(4096);
  int err = 0;
  while ((err = lookup(buffer)) == ERANGE && buffer.size() < kMaxEntryBuffer) buffer.resize(buffer.size() * 2);
  return err;
}

DiskOps::User userOf(const struct passwd& entry) { return DiskOps::User{entry.pw_name, entry.pw_uid, entry.pw_gid}; }

}  // namespace

std::optional<DiskOps::User> DiskOps::user(uid_t uid) {
  std::optional<User> user;
  withRoom([&](std::vector<char>& buffer) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    const int err = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
    if (err == 0 && found) user = userOf(entry);
    return err;
  });
  return user;
}

std::optional<std::vector<std::string>> DiskOps::groupMembers(gid_t gid) {
  std::optional<std::vector<std::string>> members;
  withRoom([&](std::vector<char>& buffer) {
    struct group entry {};
    struct group* found = nullptr;
    const int err = ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found);
    if (err != 0 || !found) return err;
    members.emplace();
    for (char** member = entry.gr_mem; member && *member; ++member) members->emplace_back(*member);
    return 0;
  });
  return members;
}

std::optional<std::vector<DiskOps::User>> DiskOps::users() {
  // The file on a stream of its own: getpwent's place in the database is
  // one for the whole process, so two threads listing at once would each
  // see only part of it.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen("/etc/passwd", "re"), &std::fclose);
  if (!file) return std::nullopt;
  std::vector<User> all;
  for (;;) {
    std::optional<User> next;
    // A line too long for the buffer is read again from its start.
    const int err = withRoom([&](std::vector<char>& buffer) {
      struct passwd entry {};
      struct passwd* found = nullptr;
      const int e = ::fgetpwent_r(file.get(), &entry, buffer.data(), buffer.size(), &found);
      if (e == 0 && found) next = userOf(entry);
      return e;
    });
    if (err == ENOENT) return all;
    if (err != 0 || !next) return std::nullopt;
    all.push_back(std::move(*next));
  }
}

DIR* DiskOps::fdopendir(int fd) { return ::fdopendir(fd); }
struct dirent* DiskOps::readdir(DIR* dir) {
  return ::readdir(dir);
}
int DiskOps::closedir(DIR* dir) { return ::closedir(dir); }

// An open folder, closed with its last holder: a write in progress keeps
// its folder open however long it takes.
struct OpenFolder {
  OpenFolder(std::shared_ptr<DiskOps> ops, int fd) : ops(std::move(ops)), fd(fd) {}
  ~OpenFolder() {
    if (fd >= 0) ops->close(fd);
  }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  std::shared_ptr<DiskOps> ops;
  int fd;
};

// ---------------------------------------------------------------------------
// DiskFileStore

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// A folder inside the data folder: a link there is not followed.
constexpr int kInnerFolderFlags = kFolderFlags | O_NOFOLLOW;
constexpr const char* kNoLinks = "the game follows no link inside its data folder";

// 0, or the errno of the flush. A file system that cannot flush folders
// (EINVAL) has nothing to flush.
int syncFolder(DiskOps& ops, int fd) {
  if (ops.fsync(fd) == 0) return 0;
  return errno == EINVAL ? 0 : errno;
}

std::string octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Where an access list on a folder would be kept: with one, the group
// bits of the mode are its mask, the most that the users and groups it
// names may do, and no longer what the folder's own group may.
constexpr const char* kAccessLists[] = {"system.posix_acl_access", "system.nfs4_acl"};

// Why write by the group of the open folder `fd` (as fstat saw it) may let
// another user in, or "" when that group is the player's own: the
// player's primary group, listing no one else and no other user's
// primary group, on a folder without an access list. As the ssh packaging
// of systems that give each user a group of their own holds of ~/.ssh:
// there a umask of 002 makes every folder writable by that group.
std::string groupNotThePlayers(DiskOps& ops, int fd, const struct stat& st, uid_t player) {
  const std::string group = "group " + std::to_string(st.st_gid);
  for (const char* list : kAccessLists) {
    if (ops.fgetxattr(fd, list, nullptr, 0) >= 0) return "an access list may let others write";
    if (errno != ENODATA && errno != ENOTSUP)
      return "whether an access list lets others write could not be told: " + errnoText(errno);
  }
  const std::optional<DiskOps::User> me = ops.user(player);
  if (!me) return "your own group could not be told: the user database has no uid " + std::to_string(player);
  if (me->gid != st.st_gid) return group + " is not your own group";
  const std::optional<std::vector<std::string>> members = ops.groupMembers(st.st_gid);
  if (!members) return "the members of " + group + " could not be told";
  for (const std::string& member : *members)
    if (member != me->name) return "your " + group + " has another member, " + describeName(member);
  const std::optional<std::vector<DiskOps::User>> all = ops.users();
  if (!all) return "who else has " + group + " could not be told: the user file could not be read";
  bool listed = false;
  for (const DiskOps::User& user : *all) {
    if (user.uid == player) listed = true;
    else if (user.gid == st.st_gid)
      return "your " + group + " is the primary group of " + describeName(user.name) + " too";
  }
  // A player whom only a directory service knows may share the group with
  // that directory's users, which the user file does not list.
  if (!listed) return "who else has " + group + " could not be told: the user file does not list you";
  return {};
}

// Why the open folder `fd` at `path`, as fstat saw it, is not the player's
// alone (the process's user's), or "". As ssh and gpg hold of their
// folders: a folder that another user owns, or that others may write,
// lets them make or swap the files the player reads back. A sticky bit
// keeps others from removing what the player made, not from making a name
// first. Every folder the store uses is judged here.
std::string notThePlayersAlone(DiskOps& ops, int fd, const struct stat& st, const std::string& path) {
  const uid_t player = ::geteuid();
  if (st.st_uid != player)
    return describeName(path) + " belongs to another user (uid " + std::to_string(st.st_uid) +
           "), and the game uses no folder of another user's: remove it, or have it made yours (chown " +
           std::to_string(player) + " " + shellQuoted(path) + ")";
  const auto writable = [&](const std::string& why) {
    return describeName(path) + " may be written by other users (mode " + octal(st.st_mode) + why +
           "), and the game uses no folder that others may write: make it yours alone (chmod 700 " + shellQuoted(path) +
           ")";
  };
  if ((st.st_mode & S_IWOTH) != 0) return writable("");
  if ((st.st_mode & S_IWGRP) == 0) return {};
  const std::string why = groupNotThePlayers(ops, fd, st, player);
  return why.empty() ? std::string() : writable(": " + why);
}

// One step of every walk inside the data folder: the folder `part` of the
// open folder `parent` (at `shown`, for messages), opened never through a
// link and only when it is the player's alone; with `make`, made when it
// is missing.
struct FolderStep {
  int fd = -1;        // the caller's to close; -1 when the step failed
  int err = 0;        // that step's errno: ELOOP for a link, EPERM for a folder not the player's alone
  std::string why;    // the failure as a message says it
  int unflushed = 0;  // a folder made whose parent could not be flushed (an errno)
};

FolderStep openInnerFolder(DiskOps& ops, int parent, const std::string& part, bool make, const std::string& shown) {
  FolderStep step;
  const auto failed = [&](int err, std::string why) {
    step.err = err;
    step.why = std::move(why);
    return step;
  };
  if (make) {
    if (ops.mkdirat(parent, part.c_str(), 0700) == 0) {
      // A new folder's own entry is durable only once its parent is flushed.
      step.unflushed = syncFolder(ops, parent);
    } else if (errno != EEXIST) {
      return failed(errno, errnoText(errno));
    }
  }
  const int fd = ops.openat(parent, part.c_str(), kInnerFolderFlags, 0);
  if (fd < 0) {
    const int err = errno;
    // With O_DIRECTORY a link is ENOTDIR, as a file is.
    struct stat st {};
    if ((err == ENOTDIR || err == ELOOP) && ops.fstatat(parent, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(st.st_mode))
      return failed(ELOOP, describeName(shown) + " is a symbolic link, and " + kNoLinks);
    if (err == ENOTDIR) return failed(err, "a file is in the way");
    return failed(err, errnoText(err));
  }
  struct stat st {};
  const bool seen = ops.fstat(fd, &st) == 0;
  const int err = seen ? EPERM : errno;
  const std::string why = seen ? notThePlayersAlone(ops, fd, st, shown)
                               : "could not tell whose " + describeName(shown) + " is: " + errnoText(err);
  if (!why.empty()) {
    ops.close(fd);
    return failed(err, why);
  }
  step.fd = fd;
  return step;
}

class DiskSource final : public ByteSource {
 public:
  DiskSource(std::shared_ptr<DiskOps> ops, int fd, uint64_t length)
      : ByteSource(length), ops_(std::move(ops)), fd_(fd) {}
  ~DiskSource() override { ops_->close(fd_); }

 protected:
  // Readers take a few bytes at a time, so reads go through a buffer.
  bool fetch(uint64_t position, uint8_t* out, size_t n, std::string& err) override {
    if (position >= bufferStart_ && position + n <= bufferStart_ + buffer_.size()) {
      std::memcpy(out, buffer_.data() + (position - bufferStart_), n);
      return true;
    }
    if (n >= kBufferSize) return preadFull(*ops_, fd_, out, n, position, err);
    size_t fill = static_cast<size_t>(std::min<uint64_t>(kBufferSize, length() - position));
    buffer_.resize(fill);
    if (!preadFull(*ops_, fd_, buffer_.data(), fill, position, err)) {
      buffer_.clear();
      return false;
    }
    bufferStart_ = position;
    std::memcpy(out, buffer_.data(), n);
    return true;
  }

 private:
  std::shared_ptr<DiskOps> ops_;
  int fd_;
  uint64_t bufferStart_ = 0;
  Bytes buffer_;
};

// The order of the steps is what makes the replacement safe:
//  1. All bytes go to a temporary in the same folder, so the rename below
//     stays inside one file system, where it is atomic.
//  2. fsync the temporary before the rename: otherwise the rename can reach
//     the disk before the data, and a power cut leaves an empty or partial
//     file under the real name.
//  3. rename over the target: readers see the old file or the new one,
//     never a mix, and a crash before this point leaves the old file whole.
//  4. fsync the folder: the rename itself is only durable once the folder
//     is; without it a power cut can bring the old file back.
// Every step names its file relative to the folder's descriptor, so all of
// them reach the one folder, whatever happens to its path meanwhile.
class DiskWrite final : public AtomicWrite {
 public:
  // `unflushed` is the errno of a flush that already failed on the way to
  // the target's folder (a folder made for it), told at the commit.
  DiskWrite(std::shared_ptr<DiskOps> ops, std::shared_ptr<OpenFolder> folder, int fd, std::string name,
            std::string temp, std::string target, int unflushed)
      : ops_(std::move(ops)),
        folder_(std::move(folder)),
        fd_(fd),
        name_(std::move(name)),
        temp_(std::move(temp)),
        target_(std::move(target)),
        sink_(*this),
        unflushed_(unflushed) {
    buffer_.reserve(kBufferSize);
  }
  ~DiskWrite() override {
    if (!done_) discard();
  }

  ByteSink& sink() override { return sink_; }

  FileResult commit() override {
    if (done_)
      return FileResult::fail(FileFailure::Write, "the write of " + describeName(name_) + " has already finished");
    FileResult failed = finishData();
    if (!failed.ok) {
      discard();
      return failed;
    }
    if (ops_->renameat(folder_->fd, temp_.c_str(), folder_->fd, target_.c_str()) != 0) {
      std::string why = errnoText(errno);
      discard();
      return FileResult::fail(FileFailure::Replace, "could not replace " + describeName(name_) + ": " + why);
    }
    done_ = true;
    int err = syncFolder(*ops_, folder_->fd);
    if (!err) err = unflushed_;
    if (err)
      return FileResult::fail(FileFailure::Replace,
                              "the new " + describeName(name_) +
                                  " is in place, but its folder could not be flushed to disk: " + errnoText(err));
    return FileResult::success();
  }

 private:
  class Sink final : public ByteSink {
   public:
    explicit Sink(DiskWrite& w) : w_(w) {}

   protected:
    bool take(const uint8_t* data, size_t n, std::string& err) override {
      if (w_.buffer_.size() + n > kBufferSize && !w_.flushBuffer(err)) return false;
      if (n >= kBufferSize) return w_.writeOut(data, n, err);
      w_.buffer_.insert(w_.buffer_.end(), data, data + n);
      return true;
    }

   private:
    DiskWrite& w_;
  };

  // The sink's error is the system's reason alone: whoever reports it names
  // the file once.
  bool writeOut(const uint8_t* data, size_t n, std::string& err) { return writeFull(*ops_, fd_, data, n, err); }
  bool flushBuffer(std::string& err) {
    bool ok = writeOut(buffer_.data(), buffer_.size(), err);
    buffer_.clear();
    return ok;
  }

  FileResult finishData() {
    const auto unwritten = [&](const std::string& why) {
      return FileResult::fail(FileFailure::Write, "could not write " + describeName(name_) + ": " + why);
    };
    if (!sink_.ok()) return unwritten(sink_.error());
    std::string err;
    if (!flushBuffer(err)) return unwritten(err);
    if (ops_->fsync(fd_) != 0)
      return FileResult::fail(FileFailure::Write,
                              "could not flush " + describeName(name_) + " to disk: " + errnoText(errno));
    int fd = fd_;
    fd_ = -1;
    // Some file systems report a failed write only at close.
    if (ops_->close(fd) != 0) return unwritten(errnoText(errno));
    return FileResult::success();
  }

  void discard() {
    done_ = true;
    if (fd_ >= 0) ops_->close(fd_);
    fd_ = -1;
    ops_->unlinkat(folder_->fd, temp_.c_str(), 0);
  }

  void crash() override {
    // Bytes the writer already handed over were in the kernel's hands when
    // the process died.
    std::string ignored;
    if (!buffer_.empty()) flushBuffer(ignored);
    done_ = true;
    if (fd_ >= 0) ops_->close(fd_);
    fd_ = -1;
  }

  std::shared_ptr<DiskOps> ops_;
  std::shared_ptr<OpenFolder> folder_;
  int fd_;
  std::string name_, temp_, target_;
  Bytes buffer_;
  Sink sink_;
  int unflushed_;
  bool done_ = false;
};

// Starts replacing the file `base` of an open folder: a new temporary
// beside it, never an existing file. `name` is what messages call it.
// Something at `base` that is not a regular file is refused and left as it
// was: a rename would replace a link or a device node itself, and it
// refuses a folder, with the system's own reason.
FileValue<std::unique_ptr<AtomicWrite>> beginReplace(const std::shared_ptr<DiskOps>& ops,
                                                     const std::shared_ptr<OpenFolder>& folder, const std::string& base,
                                                     std::string_view name, std::atomic<uint64_t>& counter,
                                                     bool namesLinks, int unflushed = 0) {
  struct stat st {};
  if (ops->fstatat(folder->fd, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode))
      return FileResult::fail(FileFailure::Replace,
                              "could not replace " + describeName(name) + ": " + errnoText(EISDIR));
    return FileResult::fail(FileFailure::Replace, "refused to replace " + describeName(name) + ": " +
                                                      (namesLinks && S_ISLNK(st.st_mode)
                                                           ? std::string("it is a symbolic link, and ") + kNoLinks
                                                           : std::string("it is not a regular file")));
  }
  auto pid = static_cast<uint64_t>(::getpid());
  // A temporary left by a crashed run may hold the name we pick; take the next.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = tempNameFor(base, pid, counter.fetch_add(1));
    int fd = ops->openat(folder->fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0)
      return std::unique_ptr<AtomicWrite>(
          std::make_unique<DiskWrite>(ops, folder, fd, std::string(name), std::move(temp), base, unflushed));
    if (errno != EEXIST)
      return FileResult::fail(FileFailure::Create, "could not create " + describeName(name) + ": " + errnoText(errno));
  }
  return FileResult::fail(FileFailure::Create, "could not create " + describeName(name) + ": no free temporary name");
}

struct OpenFile {
  int fd;
  uint64_t length;
};

// `flags` adds O_NOFOLLOW for a file of the data folder, which is then
// refused when it is a link.
FileValue<OpenFile> openForRead(DiskOps& ops, int dirFd, const std::string& path, std::string_view name, int flags) {
  // O_NONBLOCK so that a pipe under a file's name cannot stall the game.
  int fd = ops.openat(dirFd, path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags, 0);
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT) return FileResult::fail(FileFailure::NotFound, "no file " + describeName(name));
    if (err == ELOOP && (flags & O_NOFOLLOW))
      return FileResult::fail(FileFailure::Read,
                              "could not open " + describeName(name) + ": it is a symbolic link, and " + kNoLinks);
    return FileResult::fail(FileFailure::Read, "could not open " + describeName(name) + ": " + errnoText(err));
  }
  struct stat st {};
  if (ops.fstat(fd, &st) != 0) {
    int err = errno;
    ops.close(fd);
    return FileResult::fail(FileFailure::Read, "could not read " + describeName(name) + ": " + errnoText(err));
  }
  if (!S_ISREG(st.st_mode)) {
    ops.close(fd);
    return FileResult::fail(FileFailure::Read, describeName(name) + " is not a file");
  }
  return OpenFile{fd, static_cast<uint64_t>(st.st_size)};
}

// The whole file at path, refused unread when it is larger than maxBytes.
FileValue<Bytes> readWhole(DiskOps& ops, int dirFd, const std::string& path, std::string_view name, uint64_t maxBytes,
                           int flags) {
  auto file = openForRead(ops, dirFd, path, name, flags);
  if (!file) return file.result();
  if (file->length > maxBytes) {
    ops.close(file->fd);
    return FileResult::fail(FileFailure::Read, describeName(name) + " is larger (" + std::to_string(file->length) +
                                                   " bytes) than the " + std::to_string(maxBytes) +
                                                   " bytes this reads");
  }
  Bytes bytes;
  std::string err;
  bool ok = false;
  try {
    bytes.resize(static_cast<size_t>(file->length));
    ok = preadFull(ops, file->fd, bytes.data(), bytes.size(), 0, err);
  } catch (const std::bad_alloc&) {
    err = "not enough memory";
  }
  ops.close(file->fd);
  if (!ok) return FileResult::fail(FileFailure::Read, "could not read " + describeName(name) + ": " + err);
  return bytes;
}

// What a folder's entry is, following a link only when asked to.
bool entryIs(DiskOps& ops, DIR* dir, const dirent& entry, mode_t type, bool followLinks) {
  if (entry.d_type != DT_UNKNOWN && !(followLinks && entry.d_type == DT_LNK))
    return static_cast<mode_t>(DTTOIF(entry.d_type)) == type;
  struct stat st {};
  return ops.fstatat(::dirfd(dir), entry.d_name, &st, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
         (st.st_mode & S_IFMT) == type;
}

// Calls each(dir, entry) for every entry of the open folder fd, which it
// closes; "." and ".." are left out. The errno of a failure, or 0.
int eachEntry(DiskOps& ops, int fd, const std::function<void(DIR*, const dirent&)>& each) {
  DIR* dir = ops.fdopendir(fd);
  if (!dir) {
    int err = errno;
    ops.close(fd);
    return err;
  }
  int err = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ops.readdir(dir);
    if (!entry) {
      err = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") each(dir, *entry);
  }
  ops.closedir(dir);
  return err;
}

// Removes the stale temporaries in an open folder, which it closes, and
// with `deep` in the folders under it, never following a link.
// `prefix` is the folder's name in the data folder at `root` ("" or
// "a/b/"). What could not be removed or looked through is told in
// `cleared.problems`.
void removeStaleIn(DiskOps& ops, int fd, const std::filesystem::path& root, const std::string& prefix, bool deep,
                   DiskFileStore::Cleared& cleared) {
  const auto pathOf = [&](const std::string& name) { return describeName((root / name).string()); };
  const int err = eachEntry(ops, fd, [&](DIR* dir, const dirent& entry) {
    const std::string name = entry.d_name;
    if (deep && entryIs(ops, dir, entry, S_IFDIR, false)) {
      const FolderStep sub = openInnerFolder(ops, ::dirfd(dir), name, false, (root / (prefix + name)).string());
      if (sub.fd >= 0) removeStaleIn(ops, sub.fd, root, prefix + name + "/", true, cleared);
      else if (sub.err != ENOENT)
        cleared.problems.push_back("could not look for temporaries an ended run left in " + pathOf(prefix + name) +
                                   ": " + sub.why);
      return;
    }
    const std::optional<uint64_t> pid = temporaryPid(name);
    if (!pid || processRuns(*pid) || !entryIs(ops, dir, entry, S_IFREG, false)) return;
    if (ops.unlinkat(::dirfd(dir), name.c_str(), 0) == 0) cleared.removed.push_back(prefix + name);
    else if (errno != ENOENT)
      cleared.problems.push_back("could not remove " + pathOf(prefix + name) +
                                 ", a temporary an ended run left: " + errnoText(errno));
  });
  if (err)
    cleared.problems.push_back("could not look for temporaries an ended run left in " +
                               describeName(prefix.empty() ? root.string() : (root / prefix).parent_path().string()) +
                               ": " + errnoText(err));
}

// How many names beside a file openFresh tries when the file is not one
// to write.
constexpr int kMaxFreshAside = 20;

// The file `base` of an open folder, opened to write (with `flags`, and
// cut to nothing with `empty`) only when it is a regular file of the
// player's with no other name: a descriptor, or -1 with errno set and
// `why` saying what is there. A second name would let the bytes reach a
// file outside the folder, a pipe or a terminal would stall or mislead
// the game, and another user's file is theirs.
int openOwnFile(DiskOps& ops, int dirFd, const std::string& base, int flags, bool empty, std::string& why) {
  // O_NONBLOCK: a pipe without a reader fails at once instead of stalling.
  const int fd = ops.openat(dirFd, base.c_str(),
                            O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags, 0666);
  if (fd < 0) {
    const int err = errno;
    if (err == ELOOP) why = std::string("it is a symbolic link, and ") + kNoLinks;
    else if (err == EISDIR) why = "it is a folder";
    else if (err == ENXIO) why = "it is not a regular file";
    else why = errnoText(err);
    errno = err;
    return -1;
  }
  struct stat st {};
  int err = 0;
  if (ops.fstat(fd, &st) != 0) {
    err = errno;
    why = errnoText(err);
  } else if (!S_ISREG(st.st_mode)) {
    err = EPERM;
    why = "it is not a regular file";
  } else if (st.st_nlink > 1) {
    err = EPERM;
    why = "it has another name as well (a hard link), and the game writes no file of its data folder that has one";
  } else if (st.st_uid != ::geteuid()) {
    err = EPERM;
    why = "it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  } else if (empty && st.st_size > 0 && ops.ftruncate(fd, 0) != 0) {
    err = errno;
    why = errnoText(err);
  }
  if (err) {
    ops.close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

// The folder from the root, without "." parts or a closing separator.
std::filesystem::path wholePath(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path whole = std::filesystem::absolute(folder, ec);
  whole = (ec ? folder : whole).lexically_normal();
  if (!whole.has_filename() && whole.has_relative_path()) whole = whole.parent_path();
  return whole;
}

// A folder on the way to the data folder, open only to walk through.
constexpr int kPassFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// As many turns as the system takes links on one path: each link
// followed, and each part looked at again because it changed under the
// walk, is one.
constexpr int kMaxTurns = 40;

// The data folder opened, or why not: an errno, and for EPERM the refusal.
struct WalkedFolder {
  int fd = -1;
  int err = 0;
  std::string refusal;
};

// The data folder at the whole path `folder`, opened by a walk of its own
// from the root, a part at a time: each folder opened from the one before
// it without following a link, each missing one made 0700. A symbolic
// link on the way is followed only when it is the player's or root's;
// another user's could point the saves anywhere, as the system's own
// protection of links in shared folders holds. Its owner and its target
// are read through one descriptor of the link itself, so a link swapped
// for another between the two is never followed.
WalkedFolder openDataFolder(DiskOps& ops, const std::filesystem::path& folder) {
  WalkedFolder walked;
  const uid_t player = ::geteuid();
  std::deque<std::string> parts;
  for (const std::filesystem::path& part : folder.relative_path()) parts.push_back(part.string());
  // The path walked so far, for a message; "" is the root.
  std::string at;
  int turns = 0;
  // Whether the part at the front was made (or found made) by the last
  // turn of the walk.
  bool made = false;
  int here = ops.openat(AT_FDCWD, "/", kPassFlags, 0);
  // Whether `here` is open to read (the data folder itself), not only to
  // walk through.
  bool readable = false;
  const auto failed = [&](int err) {
    if (here >= 0) ops.close(here);
    walked.err = err;
    return walked;
  };
  const auto enter = [&](int fd, bool toRead) {
    ops.close(here);
    here = fd;
    readable = toRead;
  };
  if (here < 0) return failed(errno);
  while (!parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      const int up = ops.openat(here, "..", kPassFlags, 0);
      if (up < 0) return failed(errno);
      enter(up, false);
      at.erase(std::min(at.size(), at.rfind('/')));
      continue;
    }
    const bool last = parts.empty();
    const int fd = ops.openat(here, part.c_str(), last ? kInnerFolderFlags : kPassFlags, 0);
    if (fd >= 0) {
      enter(fd, last);
      at += "/" + part;
      made = false;
      continue;
    }
    int err = errno;
    if (err == ENOENT) {
      // A folder made and gone again before it was opened costs a turn.
      if (made && ++turns > kMaxTurns) return failed(err);
      if (ops.mkdirat(here, part.c_str(), 0700) != 0 && errno != EEXIST) return failed(errno);
      parts.push_front(part);
      made = true;
      continue;
    }
    made = false;
    // With O_DIRECTORY a link is ENOTDIR, as a file is.
    if (err != ENOTDIR && err != ELOOP) return failed(err);
    const int link = ops.openat(here, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0);
    struct stat st {};
    if (link < 0 || ops.fstat(link, &st) != 0) {
      err = errno;
      if (link >= 0) ops.close(link);
      return failed(err);
    }
    if (!S_ISLNK(st.st_mode)) {
      ops.close(link);
      // A folder put there since the first look is looked at again.
      if (!S_ISDIR(st.st_mode) || ++turns > kMaxTurns) return failed(S_ISDIR(st.st_mode) ? ELOOP : ENOTDIR);
      parts.push_front(part);
      continue;
    }
    const std::string shown = at + "/" + part;
    if (++turns > kMaxTurns) {
      ops.close(link);
      return failed(ELOOP);
    }
    if (st.st_uid != player && st.st_uid != 0) {
      ops.close(link);
      walked.refusal = describeName(shown) + " is a symbolic link of another user's (uid " + std::to_string(st.st_uid) +
                       "), and the game follows no other user's link to its data folder, since that user may point "
                       "it anywhere: name the folder by a path without it";
      return failed(EPERM);
    }
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ops.readlinkat(link, "", target.data(), target.size());
    err = errno;
    ops.close(link);
    if (length < 0) return failed(err);
    if (length == 0 || static_cast<size_t>(length) >= target.size()) return failed(length == 0 ? ENOENT : ENAMETOOLONG);
    target.resize(static_cast<size_t>(length));
    std::deque<std::string> led;
    for (size_t start = 0; start <= target.size();) {
      const size_t slash = std::min(target.find('/', start), target.size());
      std::string piece = target.substr(start, slash - start);
      if (!piece.empty() && piece != ".") led.push_back(std::move(piece));
      start = slash + 1;
    }
    parts.insert(parts.begin(), led.begin(), led.end());
    if (target.front() == '/') {
      const int root = ops.openat(AT_FDCWD, "/", kPassFlags, 0);
      if (root < 0) return failed(errno);
      enter(root, false);
      at.clear();
    }
  }
  if (!readable) {
    const int fd = ops.openat(here, ".", kFolderFlags, 0);
    if (fd < 0) return failed(errno);
    enter(fd, true);
  }
  walked.fd = here;
  return walked;
}

}  // namespace

DiskFileStore::DiskFileStore(std::filesystem::path dataFolder, std::shared_ptr<DiskOps> ops)
    : root_(wholePath(dataFolder)), ops_(ops ? std::move(ops) : std::make_shared<DiskOps>()) {
  // The only place the folder is made: once the game has it open, a folder
  // gone from its path is not brought back for the files to go to.
  const WalkedFolder walked = openDataFolder(*ops_, root_);
  if (walked.fd < 0) {
    folderError_ = walked.err;
    refusal_ = walked.refusal;
    return;
  }
  const int fd = walked.fd;
  struct stat st {};
  if (ops_->fstat(fd, &st) != 0) {
    folderError_ = errno;
    ops_->close(fd);
    return;
  }
  refusal_ = notThePlayersAlone(*ops_, fd, st, root_.string());
  if (!refusal_.empty()) {
    folderError_ = EPERM;
    ops_->close(fd);
    return;
  }
  folder_ = std::make_shared<OpenFolder>(ops_, fd);
}

DiskFileStore::~DiskFileStore() = default;

int DiskFileStore::folderDescriptor() const { return folder_ ? folder_->fd : -1; }

FileValue<std::filesystem::path> DiskFileStore::defaultDataFolder(
    const std::function<const char*(const char*)>& getenv) {
  auto lookup = [&](const char* key) -> std::string {
    const char* v = getenv ? getenv(key) : std::getenv(key);
    return v ? std::string(v) : std::string();
  };
  std::string xdg = lookup("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return std::filesystem::path(xdg) / "ferrowind";
  std::string home = lookup("HOME");
  if (!home.empty() && home.front() == '/') return std::filesystem::path(home) / ".local" / "share" / "ferrowind";
  return FileResult::fail(FileFailure::NotFound,
                          "cannot find a folder for the game's data: neither XDG_DATA_HOME nor HOME is set to an "
                          "absolute path");
}

void DiskFileStore::setOps(std::shared_ptr<DiskOps> ops) {
  std::lock_guard lock(opsMutex_);
  ops_ = ops ? std::move(ops) : std::make_shared<DiskOps>();
}

std::shared_ptr<DiskOps> DiskFileStore::ops() const {
  std::lock_guard lock(opsMutex_);
  return ops_;
}

std::string DiskFileStore::unopened() const {
  if (!refusal_.empty()) return "the data folder is not used: " + refusal_;
  return "the data folder " + describeName(root_.string()) + " could not be opened: " + errnoText(folderError_);
}

std::string DiskFileStore::pathOf(std::string_view name) {
  auto rel = normalizeName(name);
  return rel ? (root_ / *rel).string() : std::string(name);
}

struct DiskFileStore::Reached {
  std::shared_ptr<OpenFolder> folder;  // null when a step failed
  int err = 0;                         // that step's errno; ELOOP for a link
  std::string why;                     // the failure as a message says it
  // A folder made on the way whose parent could not be flushed (an errno):
  // its entry may not survive a power cut.
  int unflushed = 0;
};

struct DiskFileStore::Placed {
  std::shared_ptr<DiskOps> ops;
  std::shared_ptr<OpenFolder> folder;
  std::string base;   // the file's name in `folder`
  std::string path;   // its whole path, for messages
  int unflushed = 0;  // as Reached's
};

DiskFileStore::Reached DiskFileStore::reach(const std::shared_ptr<DiskOps>& ops, std::string_view folder, bool make) {
  Reached at;
  at.folder = folder_;
  for (size_t start = 0, slash = folder.find('/'); slash != std::string_view::npos;
       start = slash + 1, slash = folder.find('/', start)) {
    const FolderStep step = openInnerFolder(*ops, at.folder->fd, std::string(folder.substr(start, slash - start)), make,
                                            pathOf(folder.substr(0, slash)));
    if (step.unflushed) at.unflushed = step.unflushed;
    if (step.fd < 0) {
      at.folder = nullptr;
      at.err = step.err;
      at.why = step.why;
      return at;
    }
    at.folder = std::make_shared<OpenFolder>(ops, step.fd);
  }
  return at;
}

FileValue<int> DiskFileStore::openFolder(std::string_view folder) {
  auto rel = normalizeName(folder);
  if (!rel) return rel.result();
  const auto failed = [&](const std::string& why) {
    return FileResult::fail(FileFailure::Create,
                            "could not open the folder " + describeName(pathOf(*rel)) + ": " + why);
  };
  if (!folder_) return failed(unopened());
  const Reached at = reach(ops(), *rel + "/", true);
  if (!at.folder) return failed(at.why);
  // What lives there is made anew at each start, so a folder entry that
  // did not reach the disk costs nothing.
  return std::exchange(at.folder->fd, -1);
}

FileValue<DiskFileStore::Placed> DiskFileStore::place(std::string_view name, FileFailure failure,
                                                      const std::string& doing, bool make) {
  auto rel = normalizeName(name);
  if (!rel) return rel.result();
  Placed placed;
  placed.path = pathOf(*rel);
  if (!folder_) return FileResult::fail(failure, doing + " " + describeName(placed.path) + ": " + unopened());
  placed.ops = ops();
  const auto [folder, base] = splitFolder(*rel);
  const Reached at = reach(placed.ops, folder, make);
  if (!at.folder) {
    if (at.err == ENOENT && !make)
      return FileResult::fail(FileFailure::NotFound, "no file " + describeName(placed.path));
    return FileResult::fail(failure, doing + " " + describeName(placed.path) + ": " + at.why);
  }
  placed.folder = at.folder;
  placed.base = base;
  placed.unflushed = at.unflushed;
  return placed;
}

FileValue<Bytes> DiskFileStore::readAll(std::string_view name) {
  auto at = place(name, FileFailure::Read, "could not read");
  if (!at) return at.result();
  return readWhole(*at->ops, at->folder->fd, at->base, at->path, UINT64_MAX, O_NOFOLLOW);
}

FileValue<std::unique_ptr<ByteSource>> DiskFileStore::open(std::string_view name) {
  auto at = place(name, FileFailure::Read, "could not open");
  if (!at) return at.result();
  auto file = openForRead(*at->ops, at->folder->fd, at->base, at->path, O_NOFOLLOW);
  if (!file) return file.result();
  return std::unique_ptr<ByteSource>(std::make_unique<DiskSource>(at->ops, file->fd, file->length));
}

bool DiskFileStore::exists(std::string_view name) {
  auto at = place(name, FileFailure::Read, "could not read");
  struct stat st {};
  return at && at->ops->fstatat(at->folder->fd, at->base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

FileValue<uint64_t> DiskFileStore::size(std::string_view name) {
  auto at = place(name, FileFailure::Read, "could not read");
  if (!at) return at.result();
  const std::string& path = at->path;
  struct stat st {};
  if (at->ops->fstatat(at->folder->fd, at->base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    int err = errno;
    if (err == ENOENT) return FileResult::fail(FileFailure::NotFound, "no file " + describeName(path));
    return FileResult::fail(FileFailure::Read, "could not read " + describeName(path) + ": " + errnoText(err));
  }
  if (S_ISLNK(st.st_mode))
    return FileResult::fail(FileFailure::Read,
                            "could not read " + describeName(path) + ": it is a symbolic link, and " + kNoLinks);
  if (!S_ISREG(st.st_mode)) return FileResult::fail(FileFailure::Read, describeName(path) + " is not a file");
  return static_cast<uint64_t>(st.st_size);
}

FileResult DiskFileStore::remove(std::string_view name) {
  auto at = place(name, FileFailure::Remove, "could not delete");
  if (!at) return at.failure() == FileFailure::NotFound ? FileResult::success() : at.result();
  // A link is removed itself, never what it leads to.
  if (at->ops->unlinkat(at->folder->fd, at->base.c_str(), 0) != 0 && errno != ENOENT)
    return FileResult::fail(FileFailure::Remove,
                            "could not delete " + describeName(at->path) + ": " + errnoText(errno));
  return FileResult::success();
}

FileValue<std::vector<std::string>> DiskFileStore::list(std::string_view folder) {
  std::string prefix;
  if (!folder.empty() && folder != "/") {
    auto normal = normalizeName(folder);
    if (!normal) return normal.result();
    prefix = *normal + "/";
  }
  const std::string shown = prefix.empty() ? root_.string() : pathOf(prefix.substr(0, prefix.size() - 1));
  const auto failed = [&](const std::string& why) {
    return FileResult::fail(FileFailure::List, "could not list " + describeName(shown) + ": " + why);
  };
  if (!folder_) return failed(unopened());
  auto o = ops();
  std::vector<std::string> names;
  const Reached at = reach(o, prefix, false);
  if (!at.folder) return at.err == ENOENT ? FileValue<std::vector<std::string>>(names) : failed(at.why);
  int fd = o->openat(at.folder->fd, ".", kFolderFlags, 0);
  if (fd < 0) return failed(errnoText(errno));
  int err = eachEntry(*o, fd, [&](DIR* dir, const dirent& entry) {
    std::string name = prefix + entry.d_name;
    // Temporaries, links and anything else a game could not name stay out.
    if (normalizeName(name) && entryIs(*o, dir, entry, S_IFREG, false)) names.push_back(std::move(name));
  });
  if (err) return failed(errnoText(err));
  std::sort(names.begin(), names.end());
  return names;
}

FileValue<std::unique_ptr<AtomicWrite>> DiskFileStore::beginWrite(std::string_view name) {
  auto at = place(name, FileFailure::Create, "could not create", true);
  if (!at) return at.result();
  return beginReplace(at->ops, at->folder, at->base, at->path, tempCounter_, true, at->unflushed);
}

FileResult DiskFileStore::rename(std::string_view from, std::string_view to) {
  auto source = normalizeName(from);
  if (!source) return source.result();
  auto target = normalizeName(to);
  if (!target) return target.result();
  const std::string path = pathOf(*target);
  const auto failed = [&](const std::string& why) {
    return FileResult::fail(FileFailure::Replace, "could not move " + describeName(pathOf(*source)) + " to " +
                                                      describeName(path) + ": " + why);
  };
  if (!folder_) return failed(unopened());
  // A sub-folder's path could lead through a link out of the folder.
  if (source->find('/') != std::string::npos || target->find('/') != std::string::npos)
    return failed("files are moved only in the data folder itself");
  auto o = ops();
  struct stat st {};
  if (o->fstatat(folder_->fd, source->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    const int err = errno;
    if (err == ENOENT) return FileResult::fail(FileFailure::NotFound, "no file " + describeName(pathOf(*source)));
    return failed(errnoText(err));
  }
  if (!S_ISREG(st.st_mode)) return failed("it is not a regular file");
  // Nothing is moved over another file: the folder is locked, so no other
  // game makes one between the look and the move.
  if (o->fstatat(folder_->fd, target->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return failed(errnoText(EEXIST));
  if (errno != ENOENT) return failed(errnoText(errno));
  if (o->renameat(folder_->fd, source->c_str(), folder_->fd, target->c_str()) != 0) return failed(errnoText(errno));
  if (int err = syncFolder(*o, folder_->fd))
    return FileResult::fail(FileFailure::Replace,
                            describeName(pathOf(*source)) + " is moved to " + describeName(path) +
                                ", but its folder could not be flushed to disk: " + errnoText(err));
  return FileResult::success();
}

bool DiskFileStore::isLink(std::string_view name) {
  auto at = place(name, FileFailure::Read, "could not read");
  struct stat st {};
  return at && at->ops->fstatat(at->folder->fd, at->base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

FileValue<uint64_t> DiskFileStore::nameCount(std::string_view name) {
  auto at = place(name, FileFailure::Read, "could not read");
  if (!at) return at.result();
  struct stat st {};
  if (at->ops->fstatat(at->folder->fd, at->base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    const int err = errno;
    if (err == ENOENT) return FileResult::fail(FileFailure::NotFound, "no file " + describeName(at->path));
    return FileResult::fail(FileFailure::Read, "could not read " + describeName(at->path) + ": " + errnoText(err));
  }
  if (!S_ISREG(st.st_mode)) return FileResult::fail(FileFailure::Read, describeName(at->path) + " is not a file");
  return static_cast<uint64_t>(st.st_nlink);
}

DiskFileStore::FreshFile DiskFileStore::openFresh(std::string_view name, std::string_view previous) {
  FreshFile fresh;
  auto rel = normalizeName(name);
  auto before = normalizeName(previous);
  if (!rel || (!previous.empty() && !before)) {
    fresh.openError = EINVAL;
    return fresh;
  }
  if (!folder_) {
    fresh.openError = folderError_;
    return fresh;
  }
  auto o = ops();
  const auto [folder, base] = splitFolder(*rel);
  const Reached at = reach(o, folder, false);
  if (!at.folder) {
    fresh.openError = at.err;
    return fresh;
  }
  std::string unmoved;
  if (!previous.empty()) {
    const auto [previousFolder, previousBase] = splitFolder(*before);
    const Reached aside = reach(o, previousFolder, false);
    struct stat st {};
    if (!aside.folder) {
      if (o->fstatat(at.folder->fd, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) unmoved = aside.why;
    } else if (o->renameat(at.folder->fd, base.c_str(), aside.folder->fd, previousBase.c_str()) != 0) {
      // None there: the first run.
      if (errno != ENOENT) unmoved = errnoText(errno);
    } else {
      int err = syncFolder(*o, aside.folder->fd);
      if (!err && aside.folder != at.folder) err = syncFolder(*o, at.folder->fd);
      if (err)
        fresh.problems.push_back("the last run's log is now " + describeName(pathOf(*before)) +
                                 ", but the folder could not be flushed to disk: " + errnoText(err));
    }
    fresh.lastRun = unmoved.empty() ? *before : *rel;
  }
  // The last run's lines that stayed are appended to, never cut.
  std::string why;
  int fd = openOwnFile(*o, at.folder->fd, base, unmoved.empty() ? 0 : O_APPEND, unmoved.empty(), why);
  const int refusedErr = errno;
  if (fd >= 0) fresh.name = *rel;
  // What is at the name stays as it is; a new file beside it takes the
  // lines. Where none can be made either, the name's own failure is told.
  const size_t dot = base.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
  const std::string ending = base.substr(stem.size());
  std::string unused;
  for (int n = 1; fd < 0 && n <= kMaxFreshAside; ++n) {
    const std::string candidate = stem + "." + std::to_string(n) + ending;
    fd = openOwnFile(*o, at.folder->fd, candidate, O_EXCL, false, unused);
    if (fd >= 0) {
      fresh.name = folder + candidate;
      fresh.refused = describeName(pathOf(*rel)) + " is not written: " + why + "; this run's lines go to " +
                      describeName(pathOf(fresh.name));
    } else if (errno != EEXIST) {
      break;
    }
  }
  fresh.fd = fd;
  if (fd < 0) fresh.openError = refusedErr;
  if (!unmoved.empty())
    fresh.problems.push_back("could not move the last run's log to " + describeName(pathOf(*before)) + ": " + unmoved +
                             (fresh.name == *rel ? "; this run's lines follow it in " : "; it stays in ") +
                             describeName(pathOf(*rel)));
  return fresh;
}

FileResult DiskFileStore::lockFolder() {
  if (locked_) return FileResult::success();
  auto o = ops();
  const std::string folder = root_.string();
  // A lock file in the folder could be deleted, or made unopenable, while a
  // game holds it, and the next game would lock another; the folder itself
  // stays while its files are there.
  int err = folderError_;
  while (folder_ && o->flock(folder_->fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    err = errno;
    break;
  }
  if (!err) {
    locked_ = true;
    return FileResult::success();
  }
  if (!refusal_.empty()) return FileResult::fail(FileFailure::Lock, "the data folder is not used: " + refusal_);
  if (err == EWOULDBLOCK)
    return FileResult::fail(FileFailure::Locked,
                            "the data folder " + describeName(folder) + " is in use by another running game");
  const int writable =
      folder_ ? o->faccessat(folder_->fd, ".", W_OK, 0) : o->faccessat(AT_FDCWD, folder.c_str(), W_OK, 0);
  if (writable != 0) return FileResult::success();
  return FileResult::fail(FileFailure::Lock, "could not lock the data folder " + describeName(folder) +
                                                 " against a second game: " + errnoText(err));
}

FileResult DiskFileStore::checkFolder() {
  if (!locked_) return FileResult::success();
  auto o = ops();
  const std::string folder = root_.string();
  const auto unsure = [&](int err) {
    return FileResult::fail(FileFailure::Moved, "could not check that the data folder " + describeName(folder) +
                                                    " is the one this game opened: " + errnoText(err));
  };
  struct stat locked {
  }, named{};
  if (o->fstat(folder_->fd, &locked) != 0) return unsure(errno);
  if (o->fstatat(AT_FDCWD, folder.c_str(), &named, 0) != 0) {
    if (errno != ENOENT) return unsure(errno);
    return FileResult::fail(FileFailure::Moved, "the data folder " + describeName(folder) +
                                                    " is gone: it was renamed or removed while this game ran");
  }
  // The open folder's inode cannot be reused while it is open, so the same
  // pair is the same folder.
  if (named.st_dev == locked.st_dev && named.st_ino == locked.st_ino) return FileResult::success();
  return FileResult::fail(FileFailure::Moved, "the data folder " + describeName(folder) +
                                                  " is not the one this game opened: it was renamed or replaced "
                                                  "while this game ran");
}

DiskFileStore::Cleared DiskFileStore::removeStaleTemporaries(const std::vector<std::string>& trees) {
  Cleared cleared;
  if (!folder_) return cleared;
  auto o = ops();
  const auto unlisted = [&](const std::string& shown, const std::string& why) {
    cleared.problems.push_back("could not look for temporaries an ended run left in " + describeName(shown) + ": " +
                               why);
  };
  int fd = o->openat(folder_->fd, ".", kFolderFlags, 0);
  if (fd >= 0) removeStaleIn(*o, fd, root_, "", false, cleared);
  else unlisted(root_.string(), errnoText(errno));
  for (const std::string& tree : trees) {
    auto rel = normalizeName(tree);
    if (!rel) continue;
    // Links are not followed: a tree's files are the store's own.
    const Reached at = reach(o, *rel + "/", false);
    int sub = at.folder ? o->openat(at.folder->fd, ".", kFolderFlags, 0) : -1;
    if (sub >= 0) removeStaleIn(*o, sub, root_, *rel + "/", true, cleared);
    else if (!at.folder && at.err != ENOENT) unlisted(pathOf(*rel), at.why);
    else if (at.folder) unlisted(pathOf(*rel), errnoText(errno));
  }
  std::sort(cleared.removed.begin(), cleared.removed.end());
  return cleared;
}

// ---------------------------------------------------------------------------
// Paths

FileValue<Bytes> readFileAt(const std::filesystem::path& path, uint64_t maxBytes, std::shared_ptr<DiskOps> ops) {
  if (!ops) ops = std::make_shared<DiskOps>();
  return readWhole(*ops, AT_FDCWD, path.string(), path.string(), maxBytes, 0);
}

FileResult replaceFileAt(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         std::shared_ptr<DiskOps> ops) {
  if (!ops) ops = std::make_shared<DiskOps>();
  const std::string name = path.string();
  if (name.empty() || !path.has_filename())
    return FileResult::fail(FileFailure::BadName, "refused file name " + describeName(name) + ": it names no file");
  std::string parent = path.parent_path().string();
  if (parent.empty()) parent = ".";
  const std::string base = path.filename().string();
  int fd = ops->openat(AT_FDCWD, parent.c_str(), kFolderFlags, 0);
  if (fd < 0)
    return FileResult::fail(FileFailure::Create, "could not create " + describeName(name) + ": " + errnoText(errno));
  auto folder = std::make_shared<OpenFolder>(ops, fd);
  std::atomic<uint64_t> counter{0};
  auto started = beginReplace(ops, folder, base, name, counter, false);
  if (!started) return started.result();
  AtomicWrite& write = **started;
  if (!write.sink().write(bytes))
    return FileResult::fail(FileFailure::Write, "could not write " + describeName(name) + ": " + write.sink().error());
  return write.commit();
}

// ---------------------------------------------------------------------------
// MemoryFileStore

class MemoryFileStore::Write final : public AtomicWrite {
 public:
  Write(std::shared_ptr<Shared> shared, std::string temp, std::string target)
      : shared_(std::move(shared)), temp_(std::move(temp)), target_(std::move(target)) {}
  ~Write() override {
    if (!done_) discard();
  }

  ByteSink& sink() override { return sink_; }

  FileResult commit() override {
    if (done_)
      return FileResult::fail(FileFailure::Write, "the write of " + describeName(target_) + " has already finished");
    if (!sink_.ok()) {
      discard();
      return FileResult::fail(FileFailure::Write, sink_.error());
    }
    done_ = true;
    std::lock_guard lock(shared_->mutex);
    shared_->files.erase(temp_);
    shared_->files[target_] = sink_.release();
    return FileResult::success();
  }

 private:
  void discard() {
    done_ = true;
    std::lock_guard lock(shared_->mutex);
    shared_->files.erase(temp_);
  }
  void crash() override {
    done_ = true;
    std::lock_guard lock(shared_->mutex);
    shared_->files[temp_] = sink_.bytes();
  }

  std::shared_ptr<Shared> shared_;
  std::string temp_, target_;
  MemorySink sink_;
  bool done_ = false;
};

FileValue<Bytes> MemoryFileStore::readAll(std::string_view name) {
  auto rel = normalizeName(name);
  if (!rel) return rel.result();
  std::lock_guard lock(shared_->mutex);
  auto it = shared_->files.find(*rel);
  if (it == shared_->files.end()) return FileResult::fail(FileFailure::NotFound, "no file " + describeName(name));
  return it->second;
}

FileValue<std::unique_ptr<ByteSource>> MemoryFileStore::open(std::string_view name) {
  auto bytes = readAll(name);
  if (!bytes) return bytes.result();
  return std::unique_ptr<ByteSource>(std::make_unique<MemorySource>(std::move(*bytes)));
}

bool MemoryFileStore::exists(std::string_view name) {
  auto rel = normalizeName(name);
  if (!rel) return false;
  std::lock_guard lock(shared_->mutex);
  return shared_->files.count(*rel) != 0;
}

FileValue<uint64_t> MemoryFileStore::size(std::string_view name) {
  auto rel = normalizeName(name);
  if (!rel) return rel.result();
  std::lock_guard lock(shared_->mutex);
  auto it = shared_->files.find(*rel);
  if (it == shared_->files.end()) return FileResult::fail(FileFailure::NotFound, "no file " + describeName(name));
  return static_cast<uint64_t>(it->second.size());
}

FileResult MemoryFileStore::remove(std::string_view name) {
  auto rel = normalizeName(name);
  if (!rel) return rel.result();
  std::lock_guard lock(shared_->mutex);
  shared_->files.erase(*rel);
  return FileResult::success();
}

FileValue<std::vector<std::string>> MemoryFileStore::list(std::string_view folder) {
  std::string prefix;
  if (!folder.empty() && folder != "/") {
    auto rel = normalizeName(folder);
    if (!rel) return rel.result();
    prefix = *rel + "/";
  }
  std::vector<std::string> names;
  std::lock_guard lock(shared_->mutex);
  for (const auto& [name, bytes] : shared_->files) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    if (name.find('/', prefix.size()) != std::string::npos) continue;
    if (normalizeName(name)) names.push_back(name);
  }
  return names;  // std::map keeps them sorted
}

FileValue<std::unique_ptr<AtomicWrite>> MemoryFileStore::beginWrite(std::string_view name) {
  auto rel = normalizeName(name);
  if (!rel) return rel.result();
  std::lock_guard lock(shared_->mutex);
  std::string temp = tempNameFor(*rel, 0, shared_->tempCounter++);
  shared_->files[temp] = Bytes();
  return std::unique_ptr<AtomicWrite>(std::make_unique<Write>(shared_, temp, *rel));
}

FileResult MemoryFileStore::rename(std::string_view from, std::string_view to) {
  auto source = normalizeName(from);
  if (!source) return source.result();
  auto target = normalizeName(to);
  if (!target) return target.result();
  std::lock_guard lock(shared_->mutex);
  auto it = shared_->files.find(*source);
  if (it == shared_->files.end()) return FileResult::fail(FileFailure::NotFound, "no file " + describeName(from));
  if (shared_->files.count(*target))
    return FileResult::fail(FileFailure::Replace, "could not move " + describeName(from) + " to " + describeName(to) +
                                                      ": " + errnoText(EEXIST));
  shared_->files[*target] = std::move(it->second);
  shared_->files.erase(*source);
  return FileResult::success();
}

FileValue<uint64_t> MemoryFileStore::nameCount(std::string_view name) {
  auto rel = normalizeName(name);
  if (!rel) return rel.result();
  if (!exists(*rel)) return FileResult::fail(FileFailure::NotFound, "no file " + describeName(name));
  return uint64_t{1};
}

std::vector<std::string> MemoryFileStore::allNames() const {
  std::lock_guard lock(shared_->mutex);
  std::vector<std::string> names;
  for (const auto& entry : shared_->files) names.push_back(entry.first);
  return names;
}

// ---------------------------------------------------------------------------
// FaultyFileStore

class FaultyFileStore::Write final : public AtomicWrite {
 public:
  Write(std::unique_ptr<AtomicWrite> inner, std::optional<uint64_t> failAt, std::optional<uint64_t> crashAt,
        bool failReplace)
      : inner_(std::move(inner)), sink_(*this, failAt, crashAt), failReplace_(failReplace) {}

  ByteSink& sink() override { return sink_; }

  FileResult commit() override {
    if (crashed_) return FileResult::fail(FileFailure::Write, "the process stopped while writing (injected)");
    if (!sink_.ok()) {
      inner_.reset();
      return FileResult::fail(FileFailure::Write, sink_.error());
    }
    if (failReplace_) {
      inner_.reset();
      return FileResult::fail(FileFailure::Replace, "could not replace the file (injected)");
    }
    return inner_->commit();
  }

 private:
  class Sink final : public ByteSink {
   public:
    Sink(Write& w, std::optional<uint64_t> failAt, std::optional<uint64_t> crashAt)
        : w_(w), failAt_(failAt), crashAt_(crashAt) {}

   protected:
    bool take(const uint8_t* data, size_t n, std::string& err) override {
      if (crashAt_ && count_ + n > *crashAt_) {
        pass(data, static_cast<size_t>(*crashAt_ - count_));
        FaultyFileStore::crash(*w_.inner_);
        w_.crashed_ = true;
        err = "the process stopped while writing (injected)";
        return false;
      }
      if (failAt_ && count_ + n > *failAt_) {
        pass(data, static_cast<size_t>(*failAt_ - count_));
        err = "no space left on device (injected)";
        return false;
      }
      if (!pass(data, n)) {
        err = w_.inner_->sink().error();
        return false;
      }
      return true;
    }

   private:
    bool pass(const uint8_t* data, size_t n) {
      count_ += n;
      return w_.inner_->sink().write(data, n);
    }
    Write& w_;
    std::optional<uint64_t> failAt_, crashAt_;
    uint64_t count_ = 0;
  };

  void crash() override {
    if (inner_) FaultyFileStore::crash(*inner_);
    crashed_ = true;
  }

  std::unique_ptr<AtomicWrite> inner_;
  Sink sink_;
  bool failReplace_;
  bool crashed_ = false;
};

bool FaultyFileStore::takeReadFault() {
  bool f = failRead_;
  failRead_ = false;
  return f;
}

FileValue<Bytes> FaultyFileStore::readAll(std::string_view name) {
  if (takeReadFault())
    return FileResult::fail(FileFailure::Read, "could not read " + describeName(name) + " (injected)");
  return inner_.readAll(name);
}

FileValue<std::unique_ptr<ByteSource>> FaultyFileStore::open(std::string_view name) {
  if (takeReadFault())
    return FileResult::fail(FileFailure::Read, "could not open " + describeName(name) + " (injected)");
  return inner_.open(name);
}

FileResult FaultyFileStore::rename(std::string_view from, std::string_view to) {
  if (std::exchange(failRename_, false))
    return FileResult::fail(FileFailure::Replace, "could not move " + describeName(from) + " (injected)");
  return inner_.rename(from, to);
}

FileValue<std::unique_ptr<AtomicWrite>> FaultyFileStore::beginWrite(std::string_view name) {
  if (failCreate_) {
    failCreate_ = false;
    return FileResult::fail(FileFailure::Create, "could not create " + describeName(name) + " (injected)");
  }
  auto inner = inner_.beginWrite(name);
  if (!inner) return inner.result();
  auto w = std::make_unique<Write>(std::move(*inner), failWriteAt_, crashAt_, failReplace_);
  failWriteAt_.reset();
  crashAt_.reset();
  failReplace_ = false;
  return std::unique_ptr<AtomicWrite>(std::move(w));
}

std::string shellQuoted(std::string_view path) {
  std::string out = "'";
  for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace fw
