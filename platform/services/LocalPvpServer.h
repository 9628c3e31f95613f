// The local PVP store on a Unix-domain socket of the data folder, as the
// game serves it: the socket, its folder and the limits of what a client
// may take. The HTTP server behind it is PvpHttpServer.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/Rest.h"

namespace fw {

class DiskFileStore;
class Log;
class PvpRecordStore;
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
// descriptor of the game's. The store's reads and writes run on threads
// of the server's own (kStoreThreads), a connection suspended meanwhile,
// so that a slow disk holds up only the requests of the record it is
// writing, in their turn. One more thread (the watch) keeps each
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
  static constexpr unsigned kStoreThreads = 4;
  static constexpr unsigned kConnectionLimit = PvpServerLimits{}.connections;
  static constexpr size_t kConnectionMemoryBytes = 32 * 1024;
  static constexpr size_t kBufferedBytes = 32u << 20;
  // A body this long or shorter (a record of a few KiB, a refusal) is the
  // connection's own: it takes nothing of kBufferedBytes, and each
  // connection holds at most one of a request's and one of an answer's.
  static constexpr size_t kShortBodyBytes = 16 * 1024;
  // A client can make the HTTP library say something for each connection:
  // each of its messages (the same words, whatever figures they hold) is
  // logged this many times, and then once more to say that the rest of it
  // is left out, so that a message said over and over keeps no other out
  // of the log.
  static constexpr size_t kLibraryMessageRepeats = 5;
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
