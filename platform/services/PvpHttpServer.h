// The local PVP store's HTTP server: libmicrohttpd serving a
// PvpRecordStore, with the limits and budgets of what its clients may
// take, the watch that keeps each connection's time and makes room at the
// connection limit, and the count of what the library has read of each
// connection. LocalPvpServer serves the game's socket with it.
#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct MHD_Connection;
struct MHD_Daemon;

namespace fw {

class Log;
class PvpRecordStore;

// How long a client of the store's server may take, and how many clients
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
  // The requests of one record that wait for the store at once: one past
  // them is answered 503 at once, so that the requests of one record,
  // however many clients send them, hold no more than this of the
  // connections. Far above what the game's own client sends of a record.
  size_t recordWaiting = 32;
  // The requests of all records that wait for the store at once: those
  // past them are answered 503 at once too, so that however many records
  // are busy behind a slow disk, half the connections are left to new
  // clients. A read of a record with no write of its own waiting or
  // running is let in beyond it, since a thread that writes never hold
  // takes it.
  size_t storeWaiting = 128;
};

// The store behind a libmicrohttpd daemon. The library accepts the
// connections of the store's listening socket up to the connection limit
// (those past it wait in the system's queue, taking no descriptor),
// parses, frames and answers them; this class decides from each request's
// head whether its body is read, and answers with the store. The library
// serves on a few threads (kWorkerThreads) that each wait on many
// connections at once (epoll), so a connection that idles or trickles its
// bytes holds no thread: others are answered meanwhile.
//
// The store's work runs on threads of this class (kStoreThreads), never
// on the library's: a connection whose request is in is suspended in the
// library while the store makes its answer, and resumed with it, so that
// a slow disk keeps no other connection from being read or answered. The
// requests of one record are answered one at a time, in the order they
// came in (the store itself keeps no order of them); those of other
// records go on beside them. Records take turns: a thread makes the
// answer of one request of the record first in turn, and the record goes
// behind the others if more of its requests wait, so that a record whose
// requests keep coming holds up the others by one request each turn. A
// write holds at most kWriteThreads of the threads: a read of a record
// whose own write neither runs nor waits waits for no other record's
// write, however slow their syncs. At most `recordWaiting` requests of a
// record, and `storeWaiting` of all records, wait: one past them is
// answered 503 with `Retry-After` at once, and its connection is not held.
//
// What the library lacks is the watch, one thread of this class: the
// library's own timeout ends only a connection that moves no byte at all,
// and at its limit it takes nobody from the queue until a connection
// closes. So the watch keeps each connection's time from the steps the
// library tells (a connection started, its request line, its head, its
// answer queued, its request completed, the connection closed): a
// request's head arrives whole within `head` of the connection's start or
// the end of the answer before it, its body and its answer move at the
// minimum rate after a grace, or the connection is closed (unanswered,
// but for an answer cut short). And at the limit, while connections wait
// in the queue, it closes as many of those held the longest without a
// request line (new ones, and those idle between requests, as HTTP lets a
// server close) to make room, so that a new client is let in at once
// however many connections others open. A connection that has begun a
// request (bytes of it that the library has read or has still to read:
// begun()) is never closed to make room.
//
// Each connection's head and buffers live in kConnectionMemoryBytes; the
// bodies of requests and of answers longer than kShortBodyBytes, held at
// once by all of them, stay within kBufferedBytes (a request past it
// answers 503), and a shorter one is never refused for it.
class PvpHttpServer {
 public:
  static constexpr unsigned kWorkerThreads = 4;
  static constexpr unsigned kStoreThreads = 4;
  // The store's threads that may make writes' answers at once; the others
  // are the reads'.
  static constexpr unsigned kWriteThreads = kStoreThreads - 1;
  // What a 503 tells the client to wait before it tries again, in seconds.
  static constexpr const char* kRetryAfter = "1";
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

  PvpHttpServer(std::shared_ptr<PvpRecordStore> store, Log* log, PvpServerLimits limits = {});
  ~PvpHttpServer();
  PvpHttpServer(const PvpHttpServer&) = delete;
  PvpHttpServer& operator=(const PvpHttpServer&) = delete;

  // Serves the connections of a listening socket, which stays the
  // caller's; false when the server could not start. `look`, when given,
  // runs on the watch's thread once the library takes a connection (one
  // look for those it takes while a look runs) and at each round of the
  // watch: for the caller to see what became of the socket's name. It must
  // not throw.
  bool serve(int listenFd, std::function<void()> look = {});

  void stop();

  // Connections handed over one at a time instead: no listening socket and
  // no thread of the server's, the library and the store's work that waits
  // both run in step(), on the caller's thread, so that a caller holding
  // both ends of a connection (a socket pair) plays a client against the
  // store a step at a time. It waits with epoll, as the threads of the served
  // store do, so a descriptor of any number will do. False when the server
  // could not start.
  bool serveHandedConnections();
  // The connection is the server's from here, whatever the answer: false
  // when the library refused it, or the server serves no connections.
  bool handOver(int fd, const sockaddr* peer, socklen_t peerSize);
  // Reads, answers and closes what the handed connections allow now; the
  // store's answers go out in a run of the library after their connections
  // are resumed, so that is run too.
  void step();

 private:
  using Clock = std::chrono::steady_clock;
  // The store's work that waits, made on the caller's thread, its
  // connections resumed for the library's next run. Whether any was made.
  bool runWaitingStoreWork();
  // The library's callbacks and the answers they make (in the .cpp, with
  // the library's header).
  struct Library;

  // ---- each connection's time, as the library tells it

  enum class Phase : uint8_t {
    Idle,    // no request line yet: a new connection, or one between requests
    Head,    // the request line is in, the rest of the head is not
    Body,    // the body is coming
    Store,   // the request is in and the store makes its answer or waits to: the store's time, not the client's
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

  // ---- the store's work

  // One request, from its request line to its answer's end (in the .cpp).
  struct Exchange;
  struct Task {
    MHD_Connection* connection;
    Exchange* exchange;
    bool writes;  // anything but a GET
  };
  // A record's requests whose answers the store has still to make, in
  // the order they came in; `running` while the answer of the one before
  // them is being made.
  struct RecordTasks {
    std::deque<Task> tasks;
    bool running = false;
    bool writing = false;                    // what runs is a write
    const std::string* file = nullptr;       // its key in tasks_
    std::list<RecordTasks*>::iterator turn;  // its place in turns_
  };
  // The connection enters the store's time, unless the watch has closed
  // it meanwhile: then the store never sees its request.
  bool toStore(MHD_Connection* connection);
  enum class Given : uint8_t { ToStore, Stopped, RecordFull, StoreFull };
  // Gives a request that is in to the store and suspends its connection
  // until its answer is made, unless the server stops or the request's
  // record has `recordWaiting` requests waiting, or all records
  // `storeWaiting`.
  Given giveToStore(MHD_Connection* connection, Exchange& exchange);
  void storeThread();
  // Makes the answer of the first request of the first record in turn
  // that may start one, with the lock let go meanwhile, and resumes its
  // connection; false when no record's request may start.
  bool runTask(std::unique_lock<std::mutex>& lock);
  void stopStore();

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
  // kBufferedBytes.
  bool reserve(size_t bytes);
  void release(size_t bytes) { buffered_.fetch_sub(bytes); }

  // More than the head of any answer of the store.
  static constexpr size_t kAnswerHeadBytes = 512;

  std::shared_ptr<PvpRecordStore> store_;
  Log* log_;
  PvpServerLimits limits_;
  MHD_Daemon* daemon_ = nullptr;
  std::atomic<size_t> buffered_{0};
  std::mutex messagesMutex_;
  std::unordered_map<std::string, size_t> librarySaid_;  // by the message's format

  std::mutex tasksMutex_;
  std::condition_variable taskReady_;
  // A record is here while a request of it waits or runs; its element
  // stays where it is meanwhile, whatever the map holds besides.
  std::unordered_map<std::string, RecordTasks> tasks_;  // by the record's file
  // Those of tasks_ in turn, each moved to the back once one of its
  // requests is answered: a list, so that it moves without an allocation
  // that could fail on a thread of the store's.
  std::list<RecordTasks*> turns_;
  unsigned writing_ = 0;
  size_t waiting_ = 0;  // the requests of tasks_, of every record  // the store's threads making a write's answer
  bool storeStopped_ = false;
  std::vector<std::thread> storeThreads_;

  std::mutex connectionsMutex_;
  Connections connections_;
  std::condition_variable judgedDone_;
  size_t open_ = 0;          // the library's connections, those without a time kept included
  size_t closing_ = 0;       // shut down by the watch, not yet let go by the library
  bool idleWanted_ = false;  // someone waits at the limit and no connection could make way

  std::function<void()> look_;  // set before the daemon starts, never after
  // A connection was taken since the watch's last look began.
  std::atomic<bool> lookWanted_{false};
  // The watch's, but for stopping_ and wake_.
  int listenFd_ = -1;
  ino_t listenInode_ = 0;
  int diagnostics_ = -1;  // the kernel's socket diagnostics
  int wake_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread watch_;
};

}  // namespace fw
