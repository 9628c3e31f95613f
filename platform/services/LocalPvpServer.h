// The local PVP store on a Unix-domain socket of the data folder, as the
// game serves it: the socket, its folder and the connection limit the
// process's descriptors allow. The HTTP server behind it, with the limits
// of what a client may take, is PvpHttpServer.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/services/PvpHttpServer.h"
#include "platform/services/Rest.h"

namespace fw {

class DiskFileStore;
class Log;
class PvpRecordStore;

// Serves a PvpRecordStore over plain HTTP/1.1 on a Unix-domain socket in
// the data folder, with libmicrohttpd: localcloud/store/pvp.socket, the
// socket 0600 in a folder 0700 of the player's user, so that the system
// refuses every other user's connection and no port of the machine is
// open. The socket is bound and reached through the descriptor of the
// folder the game locked (/proc/self/fd/N/pvp.socket), which also keeps
// its path short whatever the data folder's. The server's limits
// (PvpServerLimits) keep the game's own client served and bound what the
// server takes of the game's process, whatever a process of the same user
// does to it.
//
// The server behind the socket, with the watch that keeps each
// connection's time and makes room at the connection limit, and the
// budgets of what its connections hold, is PvpHttpServer (PvpHttpServer.h
// describes them): at most `connections` connections are open at once, and
// those past it wait in the system's queue, taking no descriptor of the
// game's.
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
  static constexpr unsigned kConnectionLimit = PvpServerLimits{}.connections;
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
  // less than PvpHttpServer::kWorkerThreads.
  static unsigned connectionLimitFor(uint64_t openFileLimit);

  // The socket goes in `folder`, the game's data folder, which must
  // outlive the server: its socket's folder is judged as the folder's own
  // are while it serves.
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
  //
  // While it serves, the socket's folder is judged once the store takes a
  // connection and at each round of its watch, as the data folder's are
  // at each operation, and its name is looked up for the socket the store
  // bound: a folder that another user may write lets them remove the
  // socket and put a server of theirs at its name, which a program that
  // connects by the name then reaches in the store's place. The store
  // cannot undo that, but the log says so, with the reason, when it
  // happens and again when it is over.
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
  // What became of the socket's folder and name, for the log; `shown` is
  // the socket's file. On the server's threads.
  void lookAtSocket(const std::string& shown) noexcept;

  std::shared_ptr<PvpRecordStore> store_;
  DiskFileStore& folder_;
  Log* log_;
  PvpServerLimits limits_;
  std::unique_ptr<PvpHttpServer> server_;
  int socketFolderFd_ = -1;  // the socket's folder, for its short path
  int listenFd_ = -1;
  std::string socketPath_;
  std::string socketFile_;
  // The socket the store bound, as stat found it at its name.
  dev_t socketDevice_ = 0;
  ino_t socketInode_ = 0;
  // Why the folder, and the name, were found wrong when last looked at
  // ("" for right), as the log said it.
  std::mutex lookMutex_;
  std::string folderSaid_;
  std::string nameSaid_;
};

}  // namespace fw
