#include "platform/files/DiskFileStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/files/FileNames.h"
#include "platform/files/FolderWalk.h"

namespace fw {

using namespace files;

namespace {

constexpr size_t kBufferSize = 64 * 1024;

bool processRuns(uint64_t pid) {
  if (pid == 0 || pid > static_cast<uint64_t>(INT_MAX)) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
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
  struct stat st;  // fstat of the descriptor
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
  return OpenFile{fd, static_cast<uint64_t>(st.st_size), st};
}

// The whole file at path, refused unread when it is larger than maxBytes;
// `seen`, when given, gets the stat of the descriptor it was read through.
FileValue<Bytes> readWhole(DiskOps& ops, int dirFd, const std::string& path, std::string_view name, uint64_t maxBytes,
                           int flags, struct stat* seen = nullptr) {
  auto file = openForRead(ops, dirFd, path, name, flags);
  if (!file) return file.result();
  if (seen) *seen = file->st;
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
                   DiskFileStore::Cleared& cleared, Judging& judging) {
  const auto pathOf = [&](const std::string& name) { return describeName((root / name).string()); };
  const int err = eachEntry(ops, fd, [&](DIR* dir, const dirent& entry) {
    const std::string name = entry.d_name;
    if (deep && entryIs(ops, dir, entry, S_IFDIR, false)) {
      const FolderStep sub =
          openInnerFolder(ops, ::dirfd(dir), name, false, (root / (prefix + name)).string(), &judging);
      if (sub.fd >= 0) removeStaleIn(ops, sub.fd, root, prefix + name + "/", true, cleared, judging);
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

}  // namespace

DiskFileStore::DiskFileStore(std::filesystem::path dataFolder, std::shared_ptr<DiskOps> ops, Missing missing)
    : root_(wholePath(dataFolder)),
      ops_(ops ? std::move(ops) : std::make_shared<DiskOps>()),
      verdicts_(std::make_unique<GroupVerdicts>()) {
  // The only place the folder is made: once the game has it open, a folder
  // gone from its path is not brought back for the files to go to.
  const WalkedFolder walked = openDataFolder(*ops_, root_, missing == Missing::Make);
  if (walked.fd < 0) {
    folderError_ = walked.err;
    refusal_ = walked.refusal;
    return;
  }
  const int fd = walked.fd;
  Judging judging(*verdicts_);
  const std::string why = judgeFolder(*ops_, fd, root_.string(), &judging, folderError_);
  if (folderError_) {
    if (folderError_ == EPERM) refusal_ = why;
    ops_->close(fd);
    return;
  }
  folder_ = std::make_shared<OpenFolder>(ops_, fd);
}

DiskFileStore::~DiskFileStore() = default;

int DiskFileStore::folderDescriptor() const { return folder_ ? folder_->fd : -1; }

FileValue<std::filesystem::path> DiskFileStore::defaultDataFolder() {
  auto lookup = [](const char* key) -> std::string {
    const char* v = std::getenv(key);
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

// Every folder an operation judges goes by one look at the user and group
// files, the data folder's first.
struct DiskFileStore::Operation {
  Operation(std::shared_ptr<DiskOps> ops, GroupVerdicts& verdicts) : ops(std::move(ops)), judging(verdicts) {}
  std::shared_ptr<DiskOps> ops;
  Judging judging;
  // Why the data folder is not used now (as unopened() would say it), or "".
  std::string refused;
};

DiskFileStore::Operation DiskFileStore::begin() {
  Operation op(ops(), *verdicts_);
  // The data folder may have been opened to others since the start, as
  // any folder in it may.
  int err = 0;
  const std::string why = judgeFolder(*op.ops, folder_->fd, root_.string(), &op.judging, err);
  if (!why.empty()) op.refused = "the data folder is not used: " + why;
  return op;
}

DiskFileStore::Reached DiskFileStore::reach(Operation& op, std::string_view folder, bool make) {
  Reached at;
  if (!op.refused.empty()) {
    at.err = EPERM;
    at.why = op.refused;
    return at;
  }
  const std::shared_ptr<DiskOps>& ops = op.ops;
  at.folder = folder_;
  for (size_t start = 0, slash = folder.find('/'); slash != std::string_view::npos;
       start = slash + 1, slash = folder.find('/', start)) {
    const FolderStep step = openInnerFolder(*ops, at.folder->fd, std::string(folder.substr(start, slash - start)), make,
                                            pathOf(folder.substr(0, slash)), &op.judging);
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
  Operation op = begin();
  const Reached at = reach(op, *rel + "/", true);
  if (!at.folder) return failed(at.why);
  // What lives there is made anew at each start, so a folder entry that
  // did not reach the disk costs nothing.
  return std::exchange(at.folder->fd, -1);
}

std::string DiskFileStore::judgeOpened(int fd, std::string_view folder) {
  Judging judging(*verdicts_);
  int err = 0;
  return judgeFolder(*ops_, fd, pathOf(folder), &judging, err);
}

FileValue<DiskFileStore::Placed> DiskFileStore::place(std::string_view name, FileFailure failure,
                                                      const std::string& doing, bool make) {
  auto rel = normalizeName(name);
  if (!rel) return rel.result();
  Placed placed;
  placed.path = pathOf(*rel);
  if (!folder_) return FileResult::fail(failure, doing + " " + describeName(placed.path) + ": " + unopened());
  Operation op = begin();
  placed.ops = op.ops;
  const auto [folder, base] = splitFolder(*rel);
  const Reached at = reach(op, folder, make);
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

Presence DiskFileStore::exists(std::string_view name) {
  auto at = place(name, FileFailure::Read, "could not look for");
  if (!at)
    return at.failure() == FileFailure::NotFound || at.failure() == FileFailure::BadName
               ? Presence::none()
               : Presence::unknown(at.result());
  struct stat st {};
  if (at->ops->fstatat(at->folder->fd, at->base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    const int err = errno;
    if (err == ENOENT) return Presence::none();
    return Presence::unknown(
        FileResult::fail(FileFailure::Read, "could not look for " + describeName(at->path) + ": " + errnoText(err)));
  }
  // A link is not a file, whatever it leads to.
  return S_ISREG(st.st_mode) ? Presence::file() : Presence::none();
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
  Operation op = begin();
  const auto& o = op.ops;
  std::vector<std::string> names;
  const Reached at = reach(op, prefix, false);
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
  const Operation op = begin();
  if (!op.refused.empty()) return failed(op.refused);
  const auto& o = op.ops;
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
  Operation op = begin();
  const auto& o = op.ops;
  const auto [folder, base] = splitFolder(*rel);
  const Reached at = reach(op, folder, false);
  if (!at.folder) {
    fresh.openError = at.err;
    return fresh;
  }
  std::string unmoved;
  if (!previous.empty()) {
    const auto [previousFolder, previousBase] = splitFolder(*before);
    const Reached aside = reach(op, previousFolder, false);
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
  if (!folder_) return FileResult::success();
  const Operation op = begin();
  if (!op.refused.empty()) return FileResult::fail(FileFailure::Create, op.refused);
  const auto& o = op.ops;
  if (!locked_) return FileResult::success();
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
  Operation op = begin();
  if (!op.refused.empty()) {
    unlisted(root_.string(), op.refused);
    return cleared;
  }
  int fd = o->openat(folder_->fd, ".", kFolderFlags, 0);
  if (fd >= 0) removeStaleIn(*o, fd, root_, "", false, cleared, op.judging);
  else unlisted(root_.string(), errnoText(errno));
  for (const std::string& tree : trees) {
    auto rel = normalizeName(tree);
    if (!rel) continue;
    // Links are not followed: a tree's files are the store's own.
    const Reached at = reach(op, *rel + "/", false);
    int sub = at.folder ? o->openat(at.folder->fd, ".", kFolderFlags, 0) : -1;
    if (sub >= 0) removeStaleIn(*o, sub, root_, *rel + "/", true, cleared, op.judging);
    else if (!at.folder && at.err != ENOENT) unlisted(pathOf(*rel), at.why);
    else if (at.folder) unlisted(pathOf(*rel), errnoText(errno));
  }
  std::sort(cleared.removed.begin(), cleared.removed.end());
  return cleared;
}

// ---------------------------------------------------------------------------
// Paths

FileValue<Bytes> readFileAt(const std::filesystem::path& path, uint64_t maxBytes, std::shared_ptr<DiskOps> ops,
                            struct stat* seen) {
  if (!ops) ops = std::make_shared<DiskOps>();
  return readWhole(*ops, AT_FDCWD, path.string(), path.string(), maxBytes, 0, seen);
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

}  // namespace fw
