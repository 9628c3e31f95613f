// The local PVP store's HTTP server: libmicrohttpd serving a
// PvpRecordStore, with the watch that keeps each connection's time and
// makes room at the connection limit, and the count of what the library
// has read of each connection. LocalPvpServer serves the game's socket
// with it.
#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/services/LocalPvpServer.h"

struct MHD_Connection;
struct MHD_Daemon;

namespace fw {

class Log;
class PvpRecordStore;

// The store behind a libmicrohttpd daemon. The library accepts the
// connections of the store's listening socket up to the connection limit
// (those past it wait in the system's queue), parses, frames and answers
// them; this class decides from each request's head whether its body is
// read, and answers with the store.
//
// What the library lacks is the watch, one thread of this class: the
// library's own timeout ends only a connection that moves no byte at all,
// and at its limit it takes nobody from the queue until a connection
// closes. So the watch keeps each connection's time from the steps the
// library tells (a connection started, its request line, its head, its
// answer queued, its request completed, the connection closed) and
// closes a connection whose head, body or answer is too slow; and at the
// limit, while connections wait in the queue, it closes as many of those
// held the longest without a request, new or idle between requests, that
// have begun none (begun()).
class PvpHttpServer {
 public:
  PvpHttpServer(std::shared_ptr<PvpRecordStore> store, Log* log, PvpServerLimits limits = {});
  ~PvpHttpServer();
  PvpHttpServer(const PvpHttpServer&) = delete;
  PvpHttpServer& operator=(const PvpHttpServer&) = delete;

  // Serves the connections of a listening socket, which stays the
  // caller's; false when the server could not start.
  bool serve(int listenFd);

  // Serves only the connections added with addConnection(), on the
  // caller's thread, each time runOnce() drives it; it waits with epoll,
  // as the threads of the served store do, so a descriptor of any number
  // will do.
  bool standAlone();
  // The connection is the server's from here, whatever the answer: false
  // when the library refused it.
  bool addConnection(int fd, const sockaddr* peer, socklen_t peerSize);
  void runOnce();

  void stop();

 private:
  using Clock = std::chrono::steady_clock;
  // The library's callbacks and the answers they make (in the .cpp, with
  // the library's header).
  struct Library;

  // ---- each connection's time, as the library tells it

  enum class Phase : uint8_t {
    Idle,    // no request line yet: a new connection, or one between requests
    Head,    // the request line is in, the rest of the head is not
    Body,    // the body is coming
    Store,   // the request is in and the store makes its answer: the store's time, not the client's
    Answer,  // the answer is being sent
  };
  struct Held {
    int fd = -1;
    Phase phase = Phase::Idle;
    Clock::time_point since;  // of the head (Idle and Head), the body or the answer
    size_t bytes = 0;         // the body's received so far; the answer's whole length
    bool closing = false;
    // What the library has read of the connection (readSinceCount): false
    // when the kernel does not count it, and the connection is then never
    // taken for one that has sent nothing.
    bool counted = false;
    // Read before the count last started and not of a request completed
    // since: the start of the next request, in the library's buffer.
    size_t carried = 0;
    size_t requestBytes = 0;  // the head and body of the request in progress
    // The watch judges whether it makes way, without the lock (makeRoom()).
    bool judged = false;
  };
  using Connections = std::unordered_map<MHD_Connection*, Held>;

  // The kernel counts the bytes the library reads of each connection: a
  // socket's peek offset (SO_PEEK_OFF, socket(7)) goes down by the bytes
  // each read without MSG_PEEK takes from it, and nothing here or in the
  // library peeks. So the count starts at the highest offset.
  static constexpr int kReadCountStart = std::numeric_limits<int>::max();
  static bool startReadCount(int fd);
  // The bytes the library has read of the connection since its count
  // started; nullopt when the kernel does not say.
  static std::optional<size_t> readSinceCount(int fd);
  // Whether the kernel keeps the count for the store's connections.
  static bool kernelCountsReads();

  bool atLimit() const { return open_ >= limits_.connections; }
  // The connection enters `phase` now; the answer's whole length for an
  // answer that is queued.
  void enter(MHD_Connection* connection, Phase phase, size_t bytes = 0);
  void requestLineIn(MHD_Connection* connection);
  void received(MHD_Connection* connection, size_t bytes);
  // The bytes the request takes of the connection: its head, as the
  // library measured it, and the body its head frames.
  void requestIs(MHD_Connection* connection, size_t bodyBytes);
  // A request is done: what the library has read past it is the next
  // one's, and the count starts again.
  void requestDone(MHD_Connection* connection);
  // Whether the connection has begun a request the library has not yet
  // shown.
  static bool begun(const Held& held);

  // ---- the watch

  void signalWatch();
  void watch();
  // Closes the connections whose head, body or answer is past its time:
  // the nearest deadline still to come.
  Clock::time_point closeTheSlow(Clock::time_point now);
  void cut(Held& held);
  // Whether the watch should wake when a connection comes into the queue.
  // `lock` holds connectionsMutex_, and holds it again on return.
  bool makeRoom(std::unique_lock<std::mutex>& lock);
  // The connection's place, once the watch is done judging it: its
  // descriptor is closed, and its count started again, only then.
  Connections::iterator settled(std::unique_lock<std::mutex>& lock, MHD_Connection* connection);

  // The long bodies of requests and answers held at once stay within
  // LocalPvpServer::kBufferedBytes.
  bool reserve(size_t bytes);
  void release(size_t bytes) { buffered_.fetch_sub(bytes); }

  static constexpr size_t kLibraryRepeats = LocalPvpServer::kLibraryMessageRepeats;
  static constexpr size_t kShortBodyBytes = LocalPvpServer::kShortBodyBytes;
  // More than the head of any answer of the store.
  static constexpr size_t kAnswerHeadBytes = 512;

  std::shared_ptr<PvpRecordStore> store_;
  Log* log_;
  PvpServerLimits limits_;
  MHD_Daemon* daemon_ = nullptr;
  std::atomic<size_t> buffered_{0};
  std::mutex messagesMutex_;
  std::unordered_map<std::string, size_t> librarySaid_;  // by the message's format

  std::mutex connectionsMutex_;
  Connections connections_;
  std::condition_variable judgedDone_;
  size_t open_ = 0;          // the library's connections, those without a time kept included
  size_t closing_ = 0;       // shut down by the watch, not yet let go by the library
  bool idleWanted_ = false;  // someone waits at the limit and no connection could make way

  // The watch's, but for stopping_ and wake_.
  int listenFd_ = -1;
  ino_t listenInode_ = 0;
  int diagnostics_ = -1;  // the kernel's socket diagnostics
  int wake_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread watch_;
};

}  // namespace fw
