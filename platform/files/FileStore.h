// platform/files offers the game's one data folder: names checked against
// it, whole files read and replaced atomically, and files in memory for a
// game without a disk (and for tests). It never knows what a file holds
// (the save format is platform/savefile's), nor the game or the network.
//
// The game's files: one data folder, names relative to it, and whole-file
// replacement that never leaves a half-written save behind.
//
// Contents (one file each)
//   FileStore.h ........ FileResult, FileValue<T>; the FileStore interface,
//                        its names and AtomicWrite
//   ByteStreams.h ...... ByteSink, MemorySink, ByteSource, MemorySource
//   DiskOps.h .......... the system calls and user and group lookups
//   FolderWalk.h ....... the walk to the data folder and inside it, and the
//                        rule that every folder is the player's alone
//   DiskFileStore.h .... the real folder, its lock and its dead runs'
//                        temporaries; readFileAt, replaceFileAt: files a
//                        tool's user names
//   MemoryFileStore.h .. files in memory
//
// Nothing here throws: every failure is a result with a message for the log
// or the player.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/ByteStreams.h"

namespace fw {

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
// What a look for a file found: a file, nothing, or no answer, with why
// (its folder refused, a system call that failed). No answer is neither a
// file nor its absence: a caller that would make or delete a file on the
// answer does neither, and says why. It converts to nothing, so that no
// caller takes it for a plain yes or no.
class Presence {
 public:
  static Presence file() { return Presence(Is::File, {}); }
  static Presence none() { return Presence(Is::None, {}); }
  static Presence unknown(FileResult why) { return Presence(Is::Unknown, std::move(why)); }

  bool there() const { return is_ == Is::File; }
  bool missing() const { return is_ == Is::None; }
  bool unknown() const { return is_ == Is::Unknown; }
  // Why there is no answer; success otherwise.
  const FileResult& result() const { return why_; }
  const std::string& error() const { return why_.error; }

 private:
  enum class Is : uint8_t { File, None, Unknown };
  Presence(Is is, FileResult why) : is_(is), why_(std::move(why)) {}
  Is is_;
  FileResult why_;
};

// ---------------------------------------------------------------------------
// FileStore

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
  // A file (not a folder, not a link) or none (a bad name names none); no
  // answer when the file cannot be looked at, as in a folder refused.
  virtual Presence exists(std::string_view name) = 0;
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
  // locked, Create when it is no longer the player's alone. Stores without
  // a folder on disk always pass.
  virtual FileResult checkFolder() { return FileResult::success(); }

  // Replaces a file whole. On failure the old file (or its absence) stays.
  FileResult writeAtomic(std::string_view name, std::span<const uint8_t> bytes);
  // The same with the bytes streamed by a producer, which returns false to
  // give up. A producer that throws is a Write failure too.
  FileResult writeAtomic(std::string_view name, const std::function<bool(ByteSink&)>& producer);
};
// A path as a shell takes it whole, for a command a message gives the
// player to paste: in single quotes, a quote in it closed, escaped and
// opened again.
std::string shellQuoted(std::string_view path);

}  // namespace fw
