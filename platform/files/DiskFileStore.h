// The game's data folder on disk, every file through the folder's
// descriptor; and files a tool's user names by a path.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/DiskOps.h"
#include "platform/files/FileStore.h"

namespace fw {

struct OpenFolder;
namespace files {
class GroupVerdicts;
}  // namespace files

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
// the folder's group leaves it the player's alone only when the player is
// in that group and no other user is (has it as theirs or is listed in
// it), whichever group of the player's it is, and no access list is on
// the folder (whose group bits are then its mask, not the group's). One
// that is not is refused with a message naming it and how to mend it,
// checked by fstat of the opened folder, so nothing can swap it between
// the check and the use.
// The data folder is judged again at every operation, as the folders in
// it are: one opened to others while the game runs takes no more files,
// and is used again once it is the player's alone.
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
  // With Missing::Leave nothing is made: a folder missing on the way is
  // folderError() ENOENT, for a tool that writes only into the folder a
  // game made, found by the game's own walk.
  enum class Missing { Make, Leave };
  explicit DiskFileStore(std::filesystem::path dataFolder, std::shared_ptr<DiskOps> ops = nullptr,
                         Missing missing = Missing::Make);

  // $XDG_DATA_HOME/ferrowind, else $HOME/.local/share/ferrowind. Relative or
  // empty values are ignored, as the XDG rules say.
  static FileValue<std::filesystem::path> defaultDataFolder();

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
  // The sub-folder `folder` ("a/b") opened as the store opens the folders
  // of its files (made 0700 where missing, never through a link, each on
  // the way the player's alone), for what lives in the folder without
  // being one of its files: a descriptor the caller closes.
  FileValue<int> openFolder(std::string_view folder);
  // Why the folder `fd`, which openFolder(folder) opened, is not the
  // player's alone as it is now, or "": judged as the store judges its own
  // folders at each operation, with the verdicts it keeps on their groups.
  // One fstat for a folder of the player's that its group may not write.
  std::string judgeOpened(int fd, std::string_view folder);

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
  // The data folder is the player's alone still (else Create, with the
  // reason the start would give), and the folder at the store's path is
  // the one it locked (the same device and inode): a folder renamed,
  // removed or replaced while the game runs may be another game's now, and
  // the player's files are no longer where the player looks. A few system
  // calls, so a writer checks once before its files, not per file. A
  // folder that was not locked is not looked for at its path.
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
  Presence exists(std::string_view name) override;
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
  struct Operation;
  const std::shared_ptr<DiskOps>& ops() const { return ops_; }
  // One operation's start: the data folder judged as it is now, once,
  // however many folders the operation reaches. Only with a folder open.
  Operation begin();
  // The sub-folder `folder` ("a/b/"; "" is the data folder itself) opened
  // one step at a time from the data folder's descriptor, never through a
  // link; with `make`, the folders missing on the way are made. Nothing is
  // reached in a data folder the operation found refused.
  Reached reach(Operation& op, std::string_view folder, bool make);
  struct Placed;
  // The open folder that holds the file `name`, reached as reach() does,
  // and the file's name in it; a failure says `doing` ("could not read")
  // as `failure`, and a folder that is not there is NotFound, unless
  // `make` makes the missing ones.
  FileValue<Placed> place(std::string_view name, FileFailure failure, const std::string& doing, bool make = false);
  // Why nothing can be done in the folder, for messages.
  std::string unopened() const;

  std::filesystem::path root_;
  std::shared_ptr<DiskOps> ops_;
  // The folder itself, open from the store's start; null when it could not
  // be opened, for folderError_.
  std::shared_ptr<OpenFolder> folder_;
  int folderError_ = 0;
  std::string refusal_;
  // What the user and group files said of the groups of its folders.
  std::unique_ptr<files::GroupVerdicts> verdicts_;
  bool locked_ = false;
  // Makes temporary names unique among the writes of this store.
  std::atomic<uint64_t> tempCounter_{0};
};

// ---------------------------------------------------------------------------
// Paths

// Files named by a path of the user's choosing (a tool's command line), with
// the same care as the store's own. Messages quote the path.

// The whole of a regular file. Anything else (a folder, a device, a pipe) is
// refused, and so is a file larger than maxBytes, before anything is read.
// `seen`, when given, gets fstat of the descriptor the bytes were read
// through (the file read, whatever its path names a moment later).
FileValue<Bytes> readFileAt(const std::filesystem::path& path, uint64_t maxBytes,
                            std::shared_ptr<DiskOps> ops = nullptr, struct stat* seen = nullptr);

// Replaces the file at path as the store replaces its files: a temporary
// with a unique name beside it, flushed, renamed over it, the folder
// flushed. Something there that is not a regular file (a folder, a link, a
// device) is refused and left as it was.
FileResult replaceFileAt(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         std::shared_ptr<DiskOps> ops = nullptr);

}  // namespace fw
