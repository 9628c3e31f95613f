// platform/files offers the game's one data folder: names checked against
// it, whole files read and replaced atomically, and the memory and faulty
// stores for tests. It never knows what a file holds (the save format is
// platform/savefile's), nor the game or the network.
//
// The game's files: one data folder, names relative to it, and whole-file
// replacement that never leaves a half-written save behind.
//
// Contents
//   Results ........ FileResult, FileValue<T>
//   Byte streams ... ByteSink, MemorySink, ByteSource, MemorySource
//   FileStore ...... the interface; names; AtomicWrite
//   DiskFileStore .. the real folder, with DiskOps as its system-call boundary;
//                    its lock and its dead runs' temporaries
//   MemoryFileStore  files in memory, for fast tests
//   FaultyFileStore  wraps a store and breaks the next create, write, replace, read or rename
//   Paths .......... readFileAt, replaceFileAt: files a tool's user names
//
// Nothing here throws: every failure is a result with a message for the log
// or the player.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------------------
// Results

// What went wrong. A save writer reacts differently to a file that could not
// be created (Create) and to data that could not be written (everything after).
enum class FileFailure : uint8_t {
  None,
  BadName,   // the name was refused before it reached a path
  NotFound,  // no such file
  Create,    // the (temporary) file could not be created
  Write,     // the data could not be written or flushed to disk
  Replace,   // the finished temporary could not take the file's place
  Read,      // the file exists but could not be read
  Remove,    // the file could not be deleted
  List,      // the folder could not be listed
  Locked,    // another process holds the folder's lock
  Lock,      // the folder's lock could not be taken
  Moved,     // the folder at the store's path is not the one it locked
};

struct FileResult {
  bool ok = true;
  std::string error;
  FileFailure failure = FileFailure::None;

  static FileResult success() { return {}; }
  static FileResult fail(FileFailure f, std::string message) { return FileResult{false, std::move(message), f}; }
  explicit operator bool() const { return ok; }
};

// A value or the failure that prevented it.
template <class T>
class FileValue {
 public:
  FileValue(T v) : value_(std::move(v)) {}
  FileValue(FileResult failure) : result_(std::move(failure)) {
    if (result_.ok) result_ = FileResult::fail(FileFailure::Read, "no value");
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // The value; reaching for it after a failure throws std::bad_optional_access.
  T& value() { return value_.value(); }
  const T& value() const { return value_.value(); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const FileResult& result() const { return result_; }
  const std::string& error() const { return result_.error; }
  FileFailure failure() const { return result_.failure; }

 private:
  std::optional<T> value_;
  FileResult result_;
};

// ---------------------------------------------------------------------------
// Byte streams

// Where a writer puts its bytes. After the first failure the sink stays
// failed and takes nothing more, so a writer may check once at the end.
class ByteSink {
 public:
  virtual ~ByteSink() = default;

  bool write(const void* data, size_t n);
  bool write(std::span<const uint8_t> bytes) { return write(bytes.data(), bytes.size()); }
  bool put(uint8_t b) { return write(&b, 1); }

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Bytes taken so far.
  uint64_t written() const { return written_; }

 protected:
  // Takes all n bytes, or sets error and returns false.
  virtual bool take(const uint8_t* data, size_t n, std::string& error) = 0;

 private:
  std::string error_;
  uint64_t written_ = 0;
};

class MemorySink final : public ByteSink {
 public:
  const Bytes& bytes() const { return bytes_; }
  Bytes release() { return std::move(bytes_); }

 protected:
  bool take(const uint8_t* data, size_t n, std::string& error) override;

 private:
  Bytes bytes_;
};

// Random-access reading with a current position. A read either gets every
// byte it asks for or fails without moving, so a reader can bound each
// length by remaining() before it allocates. As with a sink, the first
// failure sticks.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  uint64_t length() const { return length_; }
  uint64_t position() const { return position_; }
  uint64_t remaining() const { return length_ - position_; }
  // False (and no move) past the end; seeking to length() is allowed.
  bool seek(uint64_t position);
  bool skip(uint64_t n);

  // Reads exactly n bytes at the position and moves past them.
  bool read(void* out, size_t n);
  // Reads exactly n bytes at an explicit position; the position is unchanged.
  bool readAt(uint64_t position, void* out, size_t n);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 protected:
  explicit ByteSource(uint64_t length) : length_(length) {}
  // Fetches n bytes at position (the range is inside the stream).
  virtual bool fetch(uint64_t position, uint8_t* out, size_t n, std::string& error) = 0;

 private:
  bool fail(std::string message);

  uint64_t length_;
  uint64_t position_ = 0;
  std::string error_;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(Bytes bytes);

 protected:
  bool fetch(uint64_t position, uint8_t* out, size_t n, std::string& error) override;

 private:
  Bytes bytes_;
};

// ---------------------------------------------------------------------------
// FileStore

class FaultyFileStore;

// A replacement in progress: bytes go to a temporary file beside the target,
// and only commit() puts them in its place. Destroying an uncommitted write
// removes the temporary and leaves the old file as it was.
class AtomicWrite {
 public:
  virtual ~AtomicWrite() = default;
  virtual ByteSink& sink() = 0;
  // Flushes, replaces the target and makes the replacement durable. Fails if
  // the sink failed. Call once.
  virtual FileResult commit() = 0;

 private:
  friend class FaultyFileStore;
  // Stops as a killed process would: what was written stays in the
  // temporary, which is neither renamed nor removed.
  virtual void crash() = 0;
};

// File names are relative to the data folder: "save.dat" and "/save.dat" are
// the same file, and "cloud/u1/slot.bin" is a file in a sub-folder. A name is
// checked before it reaches a path: parts of letters, digits, '_', '-' and
// '.', none empty, none starting with '.', at most 200 characters each.
class FileStore {
 public:
  virtual ~FileStore() = default;

  // The name's normal form (no leading "/"), or BadName.
  static FileValue<std::string> normalizeName(std::string_view name);
  // The file as a message for the player names it: its full path for a
  // store on disk, its normal form elsewhere (the name itself when bad).
  virtual std::string pathOf(std::string_view name);

  virtual FileValue<Bytes> readAll(std::string_view name) = 0;
  // A stream over the file for reading at positions.
  virtual FileValue<std::unique_ptr<ByteSource>> open(std::string_view name) = 0;
  // True for an existing file (not a folder); false for a bad name.
  virtual bool exists(std::string_view name) = 0;
  virtual FileValue<uint64_t> size(std::string_view name) = 0;
  // Removing a file that does not exist succeeds.
  virtual FileResult remove(std::string_view name) = 0;
  // The files (not folders) directly in a folder of the store, sorted; "" is
  // the data folder itself. A missing folder lists as empty.
  virtual FileValue<std::vector<std::string>> list(std::string_view folder = "") = 0;
  // Starts replacing a file; folders on the way are created.
  virtual FileValue<std::unique_ptr<AtomicWrite>> beginWrite(std::string_view name) = 0;
  // Moves the regular file `from` to the name `to`, which must not exist,
  // in the data folder itself (a rename: no byte copied, no room needed),
  // so that the file keeps one name. A store that cannot move a file fails,
  // as does a name in a sub-folder or a `from` that is not a regular file;
  // the caller copies the file instead.
  virtual FileResult rename(std::string_view from, std::string_view to);
  // Whether `name` is a symbolic link, which no operation of the store
  // follows (a store without links has none).
  virtual bool isLink(std::string_view) { return false; }
  // How many names the regular file `name` has (its link count): more than
  // one when a hard link made outside the game shares it, so that bytes
  // written through either name change both. A store that cannot tell fails,
  // and the caller takes the file for one with another name.
  virtual FileValue<uint64_t> nameCount(std::string_view name);
  // Whether files written now reach the folder this store holds: Moved
  // when the folder at its path has been swapped for another since it was
  // locked. Stores without a lock always pass.
  virtual FileResult checkFolder() { return FileResult::success(); }

  // Replaces a file whole. On failure the old file (or its absence) stays.
  FileResult writeAtomic(std::string_view name, std::span<const uint8_t> bytes);
  // The same with the bytes streamed by a producer, which returns false to
  // give up. A producer that throws is a Write failure too.
  FileResult writeAtomic(std::string_view name, const std::function<bool(ByteSink&)>& producer);
};

// ---------------------------------------------------------------------------
// DiskFileStore

// The system calls DiskFileStore makes, so that tests can fail any one of
// them. Each returns as the call of the same name does, with errno set.
// Files of the data folder are named relative to the folder's descriptor;
// a path of the user's choosing goes relative to AT_FDCWD. The lookups in
// the user and group databases go through here too, so that tests can
// show a folder's group as shared without a second user.
class DiskOps {
 public:
  // An entry of the user database.
  struct User {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;  // the primary group
  };

  virtual ~DiskOps() = default;
  virtual int openat(int dirFd, const char* path, int flags, mode_t mode);
  virtual ssize_t write(int fd, const void* data, size_t n);
  virtual ssize_t pread(int fd, void* out, size_t n, off_t offset);
  virtual int fstat(int fd, struct stat* st);
  virtual int fstatat(int dirFd, const char* path, struct stat* st, int flags);
  virtual int fsync(int fd);
  virtual int ftruncate(int fd, off_t length);
  virtual int close(int fd);
  virtual int renameat(int fromDirFd, const char* from, int toDirFd, const char* to);
  virtual int unlinkat(int dirFd, const char* path, int flags);
  virtual int mkdirat(int dirFd, const char* path, mode_t mode);
  virtual int flock(int fd, int operation);
  virtual int faccessat(int dirFd, const char* path, int mode, int flags);
  virtual ssize_t readlinkat(int dirFd, const char* path, char* out, size_t n);
  virtual ssize_t fgetxattr(int fd, const char* name, void* out, size_t n);
  // The user `uid` (getpwuid_r); none when there is no such user or the
  // database cannot be read.
  virtual std::optional<User> user(uid_t uid);
  // The names the entry of group `gid` lists as its members (getgrgid_r);
  // none when there is no such group or the database cannot be read.
  virtual std::optional<std::vector<std::string>> groupMembers(gid_t gid);
  // Every user the system's user file lists (/etc/passwd), or none when
  // it cannot be read whole.
  virtual std::optional<std::vector<User>> users();
  // Listing a folder: fdopendir takes the descriptor over, closedir closes it.
  virtual DIR* fdopendir(int fd);
  virtual struct dirent* readdir(DIR* dir);
  virtual int closedir(DIR* dir);
};

struct OpenFolder;

// Every file goes through the descriptor of the folder opened when the
// store was made, never through the folder's path: a folder renamed or
// swapped for another while the game runs keeps the game's files, and no
// byte reaches whatever now has its name. Only the store's constructor
// creates the folder. Inside it no link is followed: each sub-folder is
// opened from the one above it with O_NOFOLLOW, and a file or folder that
// is a symbolic link is refused with a message naming it, so a link cannot
// lead a read, a write or a delete out of the folder.
//
// The data folder and every folder inside it that the store opens must be
// the player's alone (owned by the process's user, writable by nobody
// else; a sticky bit does not make a shared folder the player's): another
// user could otherwise make or swap what the player reads back. Write by
// the folder's group leaves it the player's alone only when that group is
// the player's own: the player's primary group, which no other user has as
// theirs or is listed in, and no access list on the folder (whose group
// bits are then its mask, not the group's). One that is not is refused
// with a message naming it and how to mend it, checked by fstat of the
// opened folder, so nothing can swap it between the check and the use.
// The folders the store makes, the data folder's missing parents too, are
// made 0700.
//
// The data folder's path may lead through symbolic links of the player's
// or root's, never through another user's, who could point it anywhere.
// The store walks the path itself from the root, a part at a time, and
// reads each link through the descriptor whose owner it checked, so a
// link swapped for another meanwhile is never followed.
class DiskFileStore final : public FileStore {
 public:
  // A file opened by openFresh: the descriptor is the caller's to close.
  struct FreshFile {
    int fd = -1;
    int openError = 0;  // why fd is -1 (an errno)
    // What went wrong on the way, for the log: the last run's file could
    // not be moved aside (it is kept, and this run's lines follow it) or
    // the move could not be flushed to disk.
    std::vector<std::string> problems;
    // The file opened, relative to the folder: `name`, or a new file
    // beside it when `name` holds something that is not written (then
    // `refused` says why); empty without a descriptor.
    std::string name;
    std::string refused;
    // Where the last run's file is, relative to the folder: `previous`
    // when it was moved there or there was none, else `name`.
    std::string lastRun;
  };
  // What removeStaleTemporaries did.
  struct Cleared {
    std::vector<std::string> removed;  // names relative to the folder, sorted
    // The temporaries that could not be removed and the folders that could
    // not be looked through, with the system's reasons, for the log.
    std::vector<std::string> problems;
  };

  // Creates the folder and its missing parents (0700) and opens it; a
  // folder that cannot be made or opened is folderError(), and every
  // operation fails with its reason. A relative folder is taken from the
  // current one, so that every message names a whole path.
  explicit DiskFileStore(std::filesystem::path dataFolder, std::shared_ptr<DiskOps> ops = nullptr);

  // $XDG_DATA_HOME/ferrowind, else $HOME/.local/share/ferrowind. Relative or
  // empty values are ignored, as the XDG rules say. getenv is injectable
  // for tests.
  static FileValue<std::filesystem::path> defaultDataFolder(
      const std::function<const char*(const char*)>& getenv = nullptr);

  ~DiskFileStore() override;

  const std::filesystem::path& folder() const { return root_; }
  // Why the folder could not be made or opened (an errno), or 0.
  int folderError() const { return folderError_; }
  // Why the folder is not used, as a message naming it and how to mend
  // it: it is not the player's alone, or its path leads through another
  // user's symbolic link (folderError() is EPERM then). Empty otherwise.
  const std::string& folderRefusal() const { return refusal_; }
  // The descriptor of the folder the store opened (and locked), or -1:
  // for what must live in the folder without being one of its files (the
  // PVP store's socket), reached relative to it. It stays open while the
  // store lives; never close it.
  int folderDescriptor() const;
  // Replaces the system-call layer (tests).
  void setOps(std::shared_ptr<DiskOps> ops);
  // The sub-folder `folder` ("a/b") opened as the store opens the folders
  // of its files (made 0700 where missing, never through a link, each on
  // the way the player's alone), for what lives in the folder without
  // being one of its files: a descriptor the caller closes.
  FileValue<int> openFolder(std::string_view folder);

  // Takes the folder's advisory lock (flock on the folder's own
  // descriptor, which no other game can delete or replace while this one
  // runs) for as long as this store lives; the system drops it when the
  // process dies. Locked when another open of the folder holds it, in this
  // process or another; Lock when it cannot be taken in a folder that takes
  // new files. A folder where nothing can be written is left unlocked
  // without a failure: two games there cannot save over each other.
  FileResult lockFolder();
  // Removes what writes of this folder left behind when their process died:
  // files named as the store names its temporaries, of a process that no
  // longer runs, in the folder itself and anywhere under the sub-folders
  // named in `trees` (folders that only the store writes in).
  Cleared removeStaleTemporaries(const std::vector<std::string>& trees = {});
  // The folder at the store's path is the one it locked (the same device
  // and inode): a folder renamed, removed or replaced while the game runs
  // may be another game's now, and the player's files are no longer where
  // the player looks. Two system calls, so a writer checks once before its
  // files, not per file. A folder that was not locked passes.
  FileResult checkFolder() override;
  // A file the game appends to as it runs (its log), opened empty; what the
  // last run left in it is first moved to `previous` when one is named. When
  // that move fails the last run's lines stay and the file is opened to
  // append to them, so nothing of them is lost. Only a regular file of the
  // player's with no second name is written: anything else at `name` (a
  // hard or symbolic link, a pipe, a folder, another user's file) is left
  // as it is, and the lines go to a new file beside it ("x.1.log" for
  // "x.log", the first free number); when none can be made, openError is
  // why the file at `name` could not be written.
  FreshFile openFresh(std::string_view name, std::string_view previous = {});

  FileValue<Bytes> readAll(std::string_view name) override;
  FileValue<std::unique_ptr<ByteSource>> open(std::string_view name) override;
  bool exists(std::string_view name) override;
  FileValue<uint64_t> size(std::string_view name) override;
  FileResult remove(std::string_view name) override;
  FileValue<std::vector<std::string>> list(std::string_view folder = "") override;
  FileValue<std::unique_ptr<AtomicWrite>> beginWrite(std::string_view name) override;
  FileResult rename(std::string_view from, std::string_view to) override;
  bool isLink(std::string_view name) override;
  FileValue<uint64_t> nameCount(std::string_view name) override;
  std::string pathOf(std::string_view name) override;

 private:
  struct Reached;
  std::shared_ptr<DiskOps> ops() const;
  // The sub-folder `folder` ("a/b/"; "" is the data folder itself) opened
  // one step at a time from the data folder's descriptor, never through a
  // link; with `make`, the folders missing on the way are made.
  Reached reach(const std::shared_ptr<DiskOps>& ops, std::string_view folder, bool make);
  struct Placed;
  // The open folder that holds the file `name`, reached as reach() does,
  // and the file's name in it; a failure says `doing` ("could not read")
  // as `failure`, and a folder that is not there is NotFound, unless
  // `make` makes the missing ones.
  FileValue<Placed> place(std::string_view name, FileFailure failure, const std::string& doing, bool make = false);
  // Why nothing can be done in the folder, for messages.
  std::string unopened() const;

  std::filesystem::path root_;
  mutable std::mutex opsMutex_;
  std::shared_ptr<DiskOps> ops_;
  // The folder itself, open from the store's start; null when it could not
  // be opened, for folderError_.
  std::shared_ptr<OpenFolder> folder_;
  int folderError_ = 0;
  std::string refusal_;
  bool locked_ = false;
  // Makes temporary names unique among the writes of this store.
  std::atomic<uint64_t> tempCounter_{0};
};

// ---------------------------------------------------------------------------
// MemoryFileStore

class MemoryFileStore final : public FileStore {
 public:
  FileValue<Bytes> readAll(std::string_view name) override;
  FileValue<std::unique_ptr<ByteSource>> open(std::string_view name) override;
  bool exists(std::string_view name) override;
  FileValue<uint64_t> size(std::string_view name) override;
  FileResult remove(std::string_view name) override;
  FileValue<std::vector<std::string>> list(std::string_view folder = "") override;
  FileValue<std::unique_ptr<AtomicWrite>> beginWrite(std::string_view name) override;
  FileResult rename(std::string_view from, std::string_view to) override;
  // A file in memory has one name.
  FileValue<uint64_t> nameCount(std::string_view name) override;

  // Every stored name, temporaries included, sorted (tests).
  std::vector<std::string> allNames() const;

 private:
  class Write;
  struct Shared {
    std::mutex mutex;
    std::map<std::string, Bytes> files;
    uint64_t tempCounter = 0;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// ---------------------------------------------------------------------------
// FaultyFileStore

// Passes everything to another store, except that each armed fault strikes
// the next operation of its kind once.
class FaultyFileStore final : public FileStore {
 public:
  explicit FaultyFileStore(FileStore& inner) : inner_(inner) {}

  // The next write cannot create its temporary file.
  void failNextCreate() { failCreate_ = true; }
  // The next write's sink fails after n bytes (a full disk); the writer goes
  // on, and the temporary is removed.
  void failWriteAfter(uint64_t n) { failWriteAt_ = n; }
  // The next write dies after n bytes, as a killed process would: the
  // partial temporary stays and is never renamed.
  void crashWriteAfter(uint64_t n) { crashAt_ = n; }
  // The next commit cannot put the temporary in place.
  void failNextReplace() { failReplace_ = true; }
  // The next readAll or open fails as an unreadable file would.
  void failNextRead() { failRead_ = true; }
  // The next rename fails, as a store that cannot move a file does.
  void failNextRename() { failRename_ = true; }

  FileValue<Bytes> readAll(std::string_view name) override;
  FileValue<std::unique_ptr<ByteSource>> open(std::string_view name) override;
  bool exists(std::string_view name) override { return inner_.exists(name); }
  FileValue<uint64_t> size(std::string_view name) override { return inner_.size(name); }
  FileResult remove(std::string_view name) override { return inner_.remove(name); }
  FileValue<std::vector<std::string>> list(std::string_view folder = "") override { return inner_.list(folder); }
  FileValue<std::unique_ptr<AtomicWrite>> beginWrite(std::string_view name) override;
  FileResult rename(std::string_view from, std::string_view to) override;
  bool isLink(std::string_view name) override { return inner_.isLink(name); }
  FileValue<uint64_t> nameCount(std::string_view name) override { return inner_.nameCount(name); }
  std::string pathOf(std::string_view name) override { return inner_.pathOf(name); }
  FileResult checkFolder() override { return inner_.checkFolder(); }

 private:
  class Write;
  static void crash(AtomicWrite& w) { w.crash(); }
  bool takeReadFault();

  FileStore& inner_;
  bool failCreate_ = false;
  bool failReplace_ = false;
  bool failRead_ = false;
  bool failRename_ = false;
  std::optional<uint64_t> failWriteAt_;
  std::optional<uint64_t> crashAt_;
};

// ---------------------------------------------------------------------------
// Paths

// Files named by a path of the user's choosing (a tool's command line), with
// the same care as the store's own. Messages quote the path.

// The whole of a regular file. Anything else (a folder, a device, a pipe) is
// refused, and so is a file larger than maxBytes, before anything is read.
FileValue<Bytes> readFileAt(const std::filesystem::path& path, uint64_t maxBytes,
                            std::shared_ptr<DiskOps> ops = nullptr);

// Replaces the file at path as the store replaces its files: a temporary
// with a unique name beside it, flushed, renamed over it, the folder
// flushed. Something there that is not a regular file (a folder, a link, a
// device) is refused and left as it was.
FileResult replaceFileAt(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         std::shared_ptr<DiskOps> ops = nullptr);

// A path as a shell takes it whole, for a command a message gives the
// player to paste: in single quotes, a quote in it closed, escaped and
// opened again.
std::string shellQuoted(std::string_view path);

}  // namespace fw
