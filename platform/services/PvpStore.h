// The desktop's stand-in for the cloud database of PVP records: documents at
// "PVP/<name>.json", kept as files under the data folder, readable and
// writable only with an id token of the local authentication.
//
// Contents
//   readPvpRecord ... how the game reads a record that anyone may have written
//   PvpRecordStore .. the document rules, without any transport
//   LocalPvpServer .. the store behind an HTTP server on a Unix-domain socket
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/services/Rest.h"

namespace fw {

class DiskFileStore;
class FileStore;
class Log;
class LocalCredentials;
struct ClassInfo;

// How the game reads a PVP record from the database, whoever wrote it, and
// how the store checks one before it keeps it: a body over
// PvpRecordStore::kMaxRecordBytes, one that does not read whole as
// `recordClass` (JsonCodec.h: a value of the wrong kind, a member's key
// twice, nesting past kMaxJsonDepth, truncation) or one holding a number
// that is not finite is refused.
struct PvpRecordRead {
  enum class Refusal : uint8_t { None, TooLarge, Unreadable, NotFinite };
  Refusal refusal = Refusal::None;
  std::string why;               // the refusal in words
  std::shared_ptr<void> record;  // what was read; null for the body `null`
  explicit operator bool() const { return refusal == Refusal::None; }
};
PvpRecordRead readPvpRecord(std::string_view body, const ClassInfo& recordClass);

class PvpRecordStore {
 public:
  // Records live under this folder of the store, one file per name.
  static constexpr const char* kFolder = "localcloud/pvp";
  static constexpr size_t kMaxRecordBytes = 1u << 20;

  // Tokens are checked with the credentials; without them every request is
  // refused.
  PvpRecordStore(FileStore& files, std::shared_ptr<const LocalCredentials> credentials, Log* log = nullptr);

  // The class the game reads records as: a PUT whose body readPvpRecord
  // refuses for it answers 400. Until it is given every PUT answers 500, so
  // that the store never keeps a record it could not check. Any thread.
  void readRecordsAs(const ClassInfo& recordClass) { recordClass_.store(&recordClass); }

  // One request: the method, the path as sent (percent escapes included,
  // with or without a leading '/'), the body and the bearer token. GET of a
  // missing record answers 200 "null"; PUT replaces the record whole and
  // answers it back. A record is bound to the user of the token that first
  // put it: 403 for a PUT with another user's token. The binding is written
  // only once the record is stored, and a record whose binding cannot be
  // written is taken back: a PUT answered 500 leaves the files as they were.
  // 400 for a path outside "PVP/<name>.json" or a refused name, 401 for a
  // missing or unknown token, 405 for other methods, 413 for a body over the
  // limit, 400 for a body that the game would not read as a record, 500 when
  // the file or its folder cannot be read (a folder the file store refuses
  // included: only a record that is not there is `null`) or written. Errors
  // answer {"error": text}. Any thread.
  RestReply handle(std::string_view method, std::string_view path, std::string_view body, std::string_view token);
  // What handle() answers whatever the body: its refusal of the method,
  // path or token, or nothing when the answer depends on the body. Any
  // thread.
  std::optional<RestReply> refusalBeforeBody(std::string_view method, std::string_view path, std::string_view token);

  // The file name of a player's record: the name with every byte outside
  // letters, digits and '-' written as '_' and two upper-case hex digits.
  // A name whose file names would then be too long for the files (a long
  // name of bytes that all need escaping) is written instead as "_x" and
  // two lower-case hex digits for each of its bytes, which no name of the
  // first form starts with: every good player name is one safe file name of
  // its own, and the records stored under the first form keep their names.
  static std::string fileNameFor(std::string_view playerName);

 private:
  // The record's file and the token's user, or the refusal.
  struct Target {
    std::string file;
    std::string uid;
  };
  std::variant<RestReply, Target> target(std::string_view method, std::string_view path, std::string_view token);
  RestReply put(const Target& target, std::string_view body);

  FileStore& files_;
  std::shared_ptr<const LocalCredentials> credentials_;
  Log* log_;
  std::atomic<const ClassInfo*> recordClass_{nullptr};
  std::mutex mutex_;
};

// The handler for a ScriptedRestClient that serves the store in process.
ScriptedRestClient::Handler pvpStoreHandler(std::shared_ptr<PvpRecordStore> store);

// The bytes the store's server sends back on one connection that brings
// `bytes` and then waits: the same server as LocalPvpServer's, with its
// limits and answers, on a connection of its own (a socket pair) and
// without threads or a listening socket. What a client could make of the
// store in one connection.
std::string servePvpConnection(std::shared_ptr<PvpRecordStore> store, std::string_view bytes);

class PvpHttpServer;

// How long a client of the local server may take, and how many clients
// it serves at once. The game serves with the defaults; tests shorten the
// timeouts so that none of them waits seconds.
struct PvpServerLimits {
  // Well above the connections the game's own client opens, and above
  // the 204 that a local process holding the store's earlier server busy
  // needed; far below the descriptors the game keeps for its files.
  unsigned connections = 256;
  // A connection that sends and takes nothing at all is closed after
  // this, by the library, in whole seconds (rounded up).
  std::chrono::milliseconds idle{2000};
  // A request's head, from the connection's start or the end of the
  // answer before it, arrives whole within this.
  std::chrono::milliseconds head{3000};
  // A body arrives, and an answer is sent, at least at
  // bodyBytesPerSecond after this much time from the end of its head or
  // from the answer's start: a record of the full 1 MiB within 19 s.
  std::chrono::milliseconds bodyGrace{3000};
  size_t bodyBytesPerSecond = 64 * 1024;
};

// Serves a PvpRecordStore over plain HTTP/1.1 on a Unix-domain socket in
// the data folder, with libmicrohttpd: localcloud/store/pvp.socket, the
// socket 0600 in a folder 0700 of the player's user, so that the system
// refuses every other user's connection and no port of the machine is
// open. The socket is bound and reached through the descriptor of the
// folder the game locked (/proc/self/fd/N/pvp.socket), which also keeps
// its path short whatever the data folder's. The limits below keep the
// game's own client served and bound what the server takes of the game's
// process, whatever a process of the same user does to it.
//
// The library accepts on the socket and serves on a few threads
// (kWorkerThreads) that each wait on many connections at once (epoll), so
// a connection that idles or trickles its bytes holds no thread: others
// are answered meanwhile. At most `connections` connections are open at
// once, and those past it wait in the system's queue, taking no
// descriptor of the game's. One more thread (the watch) keeps each
// connection's time: a request's head arrives whole within `head` of the
// connection's start or the end of the answer before it, its body and its
// answer move at the minimum rate after a grace, or the connection is
// closed (unanswered, but for an answer cut short); and at the limit,
// while a connection waits in the queue, the connections held the longest
// without a request line (new ones, and those idle between requests, as
// HTTP lets a server close) are closed to make room, so that a new client
// is let in at once however many connections others open. A connection
// that has begun a request (bytes of it that the library has read or has
// still to read) is never closed to make room. Each
// connection's head and buffers live in kConnectionMemoryBytes; the bodies
// of requests and of answers longer than kShortBodyBytes, held at once by
// all of them, stay within kBufferedBytes (a request past it answers 503),
// and a shorter one is never refused for it.
//
// A request's body is framed by its Content-Length only: a
// Transfer-Encoding is refused (411), as is a PUT without a
// Content-Length, two Content-Lengths that differ (400), and a
// Content-Length over the record limit (413), each before any of the body
// is read. So is a request that the store would refuse from its method,
// path and token alone. `Expect: 100-continue` is answered 100 only when
// the body will be read. A connection whose body is left unread closes
// after the answer; requests sent back to back are answered in turn.
class LocalPvpServer {
 public:
  static constexpr unsigned kWorkerThreads = 4;
  static constexpr unsigned kConnectionLimit = PvpServerLimits{}.connections;
  static constexpr size_t kConnectionMemoryBytes = 32 * 1024;
  static constexpr size_t kBufferedBytes = 32u << 20;
  // A body this long or shorter (a record of a few KiB, a refusal) is the
  // connection's own: it takes nothing of kBufferedBytes, and each
  // connection holds at most one of a request's and one of an answer's.
  static constexpr size_t kShortBodyBytes = 16 * 1024;
  // Where the socket is, in the data folder: a folder of its own, which
  // the file store's listings and clean-ups pass over.
  static constexpr const char* kSocketFolder = "localcloud/store";
  static constexpr const char* kSocketName = "pvp.socket";
  // Descriptors left to the rest of the game, the store's own few
  // (listening socket, folder, epoll and wake-up descriptors) included,
  // whatever the store's connections take.
  static constexpr uint64_t kDescriptorsForTheGame = 256;
  // The store's connection limit where the process may have
  // `openFileLimit` descriptors: kConnectionLimit when it leaves
  // kDescriptorsForTheGame to the rest, less when it does not, and never
  // less than kWorkerThreads.
  static unsigned connectionLimitFor(uint64_t openFileLimit);

  // The socket goes in `folder`, the game's data folder, which must
  // outlive the server's start().
  LocalPvpServer(std::shared_ptr<PvpRecordStore> store, DiskFileStore& folder, Log* log = nullptr,
                 PvpServerLimits limits = {});
  // Stops the server, waits for its threads and removes its socket.
  ~LocalPvpServer();
  LocalPvpServer(const LocalPvpServer&) = delete;
  LocalPvpServer& operator=(const LocalPvpServer&) = delete;

  // Binds the socket and starts serving; false (with a log line) when the
  // socket could not be made or the server could not start. A socket left
  // by a run that ended is replaced; one that another server still
  // answers on, or anything else at its name, is left as it is and the
  // store does not start. Call once. Nothing runs before it: no thread, no
  // socket.
  bool start();
  // Whether it serves: false before start() and when it could not start.
  bool running() const;
  unsigned connectionLimit() const { return limits_.connections; }
  const PvpServerLimits& limits() const { return limits_; }
  // The socket as this process reaches it: a short path through the
  // folder's descriptor. Empty before start().
  const std::string& socketPath() const { return socketPath_; }
  // The socket's path in the file system, as another program of the
  // player's opens it (it may be longer than a socket's path can be).
  const std::string& socketFile() const { return socketFile_; }
  // The settings for a RestClient of this process to reach the store.
  RestSettings restSettings() const;

 private:
  std::shared_ptr<PvpRecordStore> store_;
  DiskFileStore& folder_;
  Log* log_;
  PvpServerLimits limits_;
  std::unique_ptr<PvpHttpServer> server_;
  int socketFolderFd_ = -1;  // the socket's folder, for its short path
  int listenFd_ = -1;
  std::string socketPath_;
  std::string socketFile_;
};

}  // namespace fw
