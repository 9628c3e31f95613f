#include "platform/services/PvpHttpServer.h"

#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <microhttpd.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/PvpHttpFraming.h"
#include "platform/services/PvpStore.h"

namespace fw {

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kBusy = "The store is busy: try again.";
constexpr const char* kRecordBusy = "The record has too many requests waiting: try again.";
constexpr const char* kStoreBusy = "The store has too many requests waiting: try again.";

// How many connections wait in the queue of a listening Unix-domain socket,
// as the kernel's socket diagnostics tell (the socket itself refuses the
// question): nullopt when they do not.
std::optional<size_t> queuedConnections(int diagnostics, ino_t socket) {
  if (diagnostics < 0) return std::nullopt;
  struct {
    nlmsghdr header;
    unix_diag_req request;
  } question{};
  question.header.nlmsg_len = sizeof question;
  question.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  question.header.nlmsg_flags = NLM_F_REQUEST;
  question.request.sdiag_family = AF_UNIX;
  question.request.udiag_states = 1u << 10;  // listening (TCP_LISTEN)
  question.request.udiag_ino = static_cast<__u32>(socket);
  question.request.udiag_show = UDIAG_SHOW_RQLEN;
  question.request.udiag_cookie[0] = question.request.udiag_cookie[1] = INET_DIAG_NOCOOKIE;
  if (::send(diagnostics, &question, sizeof question, 0) != static_cast<ssize_t>(sizeof question)) return std::nullopt;
  alignas(nlmsghdr) char answer[1024];
  // The kernel answers within the send.
  const ssize_t n = ::recv(diagnostics, answer, sizeof answer, MSG_DONTWAIT);
  if (n < static_cast<ssize_t>(NLMSG_LENGTH(sizeof(unix_diag_msg)))) return std::nullopt;
  const auto* header = reinterpret_cast<const nlmsghdr*>(answer);
  if (!NLMSG_OK(header, static_cast<unsigned>(n)) || header->nlmsg_type != SOCK_DIAG_BY_FAMILY) return std::nullopt;
  const auto* found = static_cast<const unix_diag_msg*>(NLMSG_DATA(header));
  int left = static_cast<int>(header->nlmsg_len - NLMSG_LENGTH(sizeof *found));
  for (auto* a = reinterpret_cast<const rtattr*>(found + 1); RTA_OK(a, left); a = RTA_NEXT(a, left)) {
    if (a->rta_type == UNIX_DIAG_RQLEN && RTA_PAYLOAD(a) >= sizeof(unix_diag_rqlen))
      return static_cast<const unix_diag_rqlen*>(RTA_DATA(a))->udiag_rqueue;
  }
  return std::nullopt;
}

}  // namespace

struct PvpHttpServer::Exchange {
  std::string target;  // as sent, escapes and query included
  bool headSeen = false;
  bool keepsBody = false;
  std::optional<RestReply> refusal;  // answered once the request is in
  std::string body;
  size_t reserved = 0;  // bytes of PvpHttpServer's budget
  // Once the request is in, what the store is asked on a thread of the
  // server's, and the answer it made, within the budget: none when it
  // failed or the server stopped first, and the connection closes.
  bool given = false;
  std::string method;
  std::string token;
  std::optional<RestReply> made;
};

struct PvpHttpServer::Library {
  static std::vector<MHD_OptionItem> commonOptions(PvpHttpServer* self) {
    // The logger first, so that the daemon's own start is logged with it.
    return {{MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&Library::onLibraryMessage), self},
            {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&Library::onRequestLine), self},
            {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Library::onCompleted), self},
            {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(kConnectionMemoryBytes), nullptr},
            {MHD_OPTION_END, 0, nullptr}};
  }

  static void onConnection(void* cls, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode what) {
    auto& self = *static_cast<PvpHttpServer*>(cls);
    bool wake = false;
    Held held;
    // The watch looks once a connection is taken, off the library's thread,
    // so that accepting stays as quick as the clients connecting; the
    // connections taken while it looks are looked at by its next look.
    const bool look = what == MHD_CONNECTION_NOTIFY_STARTED && self.look_ && !self.lookWanted_.exchange(true);
    if (what == MHD_CONNECTION_NOTIFY_STARTED) {
      const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
      held.fd = info ? info->connect_fd : -1;
      // Before the library's first read of it: this runs on the thread
      // that reads it, before the connection joins that thread's epoll.
      held.counted = held.fd >= 0 && startReadCount(held.fd);
      held.since = Clock::now();
    }
    {
      std::unique_lock lock(self.connectionsMutex_);
      if (what == MHD_CONNECTION_NOTIFY_STARTED) {
        ++self.open_;
        try {
          self.connections_[connection] = held;
        } catch (...) {
          // No memory to keep its time: the library's idle timeout still does.
        }
        // At the limit again: whoever still waits needs room made.
        wake = self.open_ == self.limits_.connections;
      } else {
        auto at = self.settled(lock, connection);
        if (self.open_ > 0) --self.open_;
        if (at != self.connections_.end()) {
          if (at->second.closing) {
            --self.closing_;
            // The last of them gone: the watch looks at the queue again.
            wake = self.closing_ == 0;
          }
          self.connections_.erase(at);
        }
      }
    }
    if (wake || look) self.signalWatch();
  }

  // ---- requests

  // The request line's target, whole: the library passes the handler a
  // path without its query and with its escapes undone, which the store
  // must see as sent.
  static void* onRequestLine(void* cls, const char* uri, MHD_Connection* connection) {
    static_cast<PvpHttpServer*>(cls)->requestLineIn(connection);
    try {
      auto exchange = std::make_unique<Exchange>();
      exchange->target = uri ? uri : "";
      return exchange.release();
    } catch (...) {
      return nullptr;
    }
  }

  static void onCompleted(void* cls, MHD_Connection* connection, void** context, MHD_RequestTerminationCode) {
    auto& self = *static_cast<PvpHttpServer*>(cls);
    std::unique_ptr<Exchange> exchange(static_cast<Exchange*>(*context));
    *context = nullptr;
    if (exchange) self.release(exchange->reserved);
    self.requestDone(connection);
  }

  // Each of the library's messages the first kLibraryMessageRepeats times,
  // and once more to say that the rest of it is left out.
  static void onLibraryMessage(void* cls, const char* format, va_list arguments) {
    auto& self = *static_cast<PvpHttpServer*>(cls);
    if (!self.log_ || !format) return;
    try {
      size_t said = 0;
      {
        std::lock_guard lock(self.messagesMutex_);
        said = ++self.librarySaid_[format];
      }
      if (said > kLibraryMessageRepeats + 1) return;
      char text[512];
      std::vsnprintf(text, sizeof text, format, arguments);
      std::string_view line(text);
      while (line.ends_with('\n')) line.remove_suffix(1);
      if (said <= kLibraryMessageRepeats) {
        self.log_->warning("PVP store: " + std::string(line));
      } else {
        self.log_->warning("PVP store: the HTTP library's further messages like this one are left out: " +
                           std::string(line));
      }
    } catch (...) {
    }
  }

  static MHD_Result onRequest(void* cls, MHD_Connection* connection, const char*, const char* method, const char*,
                              const char* upload, size_t* uploadSize, void** context) {
    auto& self = *static_cast<PvpHttpServer*>(cls);
    auto* exchange = static_cast<Exchange*>(*context);
    // No memory for the request: the library closes the connection.
    if (!exchange) return MHD_NO;
    try {
      if (!exchange->headSeen) {
        exchange->headSeen = true;
        return onHead(self, connection, *exchange, method);
      }
      if (*uploadSize > 0) {
        if (exchange->keepsBody) exchange->body.append(upload, *uploadSize);
        self.received(connection, *uploadSize);
        *uploadSize = 0;
        return MHD_YES;
      }
      if (exchange->given) {
        if (!exchange->made) return MHD_NO;
        const RestReply made = std::move(*exchange->made);
        exchange->made.reset();
        return answer(self, connection, made);
      }
      if (exchange->refusal) return answer(self, connection, budgeted(self, *exchange, *exchange->refusal));
      // A write and its sync may take longer than a client is given to
      // take its answer: the answer's time starts once it exists.
      if (!self.toStore(connection)) return MHD_NO;
      exchange->method = method;
      exchange->token = pvpTokenOf(connection);
      switch (self.giveToStore(connection, *exchange)) {
        case Given::ToStore: return MHD_YES;
        case Given::Stopped: return answer(self, connection, budgeted(self, *exchange, pvpErrorReply(503, kBusy)));
        case Given::RecordFull:
          return answer(self, connection, budgeted(self, *exchange, pvpErrorReply(503, kRecordBusy)));
        case Given::StoreFull:
          return answer(self, connection, budgeted(self, *exchange, pvpErrorReply(503, kStoreBusy)));
      }
      return MHD_NO;
    } catch (...) {
      try {
        if (self.log_) self.log_->error("PVP store: a connection failed and was closed.");
      } catch (...) {
      }
      return MHD_NO;
    }
  }

  // The head is in and none of the body is read. A refusal is answered now
  // when a body would otherwise follow (or be asked for with `Expect`), so
  // none of it is read and the connection closes after the answer; else
  // once the request is in, so the connection carries the next one.
  static MHD_Result onHead(PvpHttpServer& self, MHD_Connection* connection, Exchange& exchange,
                           std::string_view method) {
    PvpFraming framing = framePvpRequest(connection, method);
    self.requestIs(connection, framing.length);
    std::optional<RestReply> refusal = std::move(framing.refusal);
    if (!refusal) refusal = self.store_->refusalBeforeBody(method, exchange.target, pvpTokenOf(connection));
    if (!refusal && method == "PUT" && framing.length > 0) {
      // A short body is no more than the connection's own share, as a
      // short answer is: only the longer ones take of the budget.
      const size_t counted = framing.length > kShortBodyBytes ? framing.length : 0;
      if (self.reserve(counted)) {
        exchange.reserved = counted;
        exchange.keepsBody = true;
        exchange.body.reserve(framing.length);
      } else {
        refusal = pvpErrorReply(503, kBusy);
      }
    }
    if (refusal && (framing.bodyFollows || !pvpHeaderOf(connection, MHD_HTTP_HEADER_EXPECT).empty())) {
      self.enter(connection, Phase::Answer);
      return answer(self, connection, budgeted(self, exchange, *refusal));
    }
    // A body, read or skipped, comes at the minimum rate.
    self.enter(connection, framing.bodyFollows ? Phase::Body : Phase::Answer);
    exchange.refusal = std::move(refusal);
    return MHD_YES;
  }

  // The reply, or 503 when its body would take more of the budget than
  // is left: the bytes of a long one are the exchange's from here.
  static RestReply budgeted(PvpHttpServer& self, Exchange& exchange, RestReply reply) {
    if (reply.body.size() <= kShortBodyBytes) return reply;
    if (!self.reserve(reply.body.size())) return pvpErrorReply(503, kBusy);
    exchange.reserved += reply.body.size();
    return reply;
  }

  // A reply within the budget.
  static MHD_Result answer(PvpHttpServer& self, MHD_Connection* connection, const RestReply& sent) {
    MHD_Response* response =
        MHD_create_response_from_buffer(sent.body.size(), const_cast<char*>(sent.body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, kJsonType);
    if (sent.status == 405) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, PUT");
    // Every 503 of the server's is a request it may take later.
    if (sent.status == 503) MHD_add_response_header(response, MHD_HTTP_HEADER_RETRY_AFTER, kRetryAfter);
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(sent.status), response);
    MHD_destroy_response(response);
    // It goes at the minimum rate, its head with it.
    if (queued == MHD_YES) self.enter(connection, Phase::Answer, kAnswerHeadBytes + sent.body.size());
    return queued;
  }

  // On a thread of the server's, with the connection suspended: the
  // request's body is let go once the store has it, before the answer
  // takes its place in the budget.
  static void makeAnswer(PvpHttpServer& self, Exchange& exchange) {
    try {
      RestReply reply = self.store_->handle(exchange.method, exchange.target, exchange.body, exchange.token);
      self.release(std::exchange(exchange.reserved, 0));
      exchange.body = std::string();
      exchange.made = budgeted(self, exchange, std::move(reply));
    } catch (...) {
      exchange.made.reset();
      try {
        if (self.log_) self.log_->error("PVP store: a connection failed and was closed.");
      } catch (...) {
      }
    }
  }
};

PvpHttpServer::PvpHttpServer(std::shared_ptr<PvpRecordStore> store, Log* log, PvpServerLimits limits)
    : store_(std::move(store)), log_(log), limits_(limits) {}

PvpHttpServer::~PvpHttpServer() { stop(); }

bool PvpHttpServer::serve(int listenFd, std::function<void()> look) {
  listenFd_ = listenFd;
  look_ = std::move(look);
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ < 0) return false;
  struct stat st {};
  if (::fstat(listenFd, &st) == 0) listenInode_ = st.st_ino;
  // Without it room is made for one waiting connection at a time.
  diagnostics_ = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  // Without the count no connection is known to have sent nothing, so
  // none makes way at the limit: the log says so once.
  if (!kernelCountsReads() && log_)
    log_->warning(
        "PVP store: the system does not count what is read of a connection (SO_PEEK_OFF): at the "
        "connection limit no connection makes way for a new client");
  // The library closes the descriptor it listens on when it stops: one
  // of its own for the same socket.
  const int libraryFd = ::fcntl(listenFd, F_DUPFD_CLOEXEC, 0);
  if (libraryFd < 0) return false;
  struct stat listening {};
  if (::fstat(libraryFd, &listening) != 0) {
    ::close(libraryFd);
    return false;
  }

  std::vector<MHD_OptionItem> options = Library::commonOptions(this);
  const auto idleSeconds =
      std::max<std::chrono::seconds::rep>(1, std::chrono::ceil<std::chrono::seconds>(limits_.idle).count());
  options.insert(options.end() - 1,
                 {{MHD_OPTION_LISTEN_SOCKET, libraryFd, nullptr},
                  {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&Library::onConnection), this},
                  {MHD_OPTION_THREAD_POOL_SIZE, kWorkerThreads, nullptr},
                  {MHD_OPTION_CONNECTION_LIMIT, limits_.connections, nullptr},
                  {MHD_OPTION_CONNECTION_TIMEOUT, static_cast<intptr_t>(idleSeconds), nullptr}});
  // The store's threads first: a request may come in from the daemon's
  // start.
  try {
    for (unsigned i = 0; i < kStoreThreads; ++i) storeThreads_.emplace_back([this] { storeThread(); });
  } catch (...) {
    ::close(libraryFd);
    return false;
  }
  daemon_ = MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG, 0, nullptr,
                             nullptr, &Library::onRequest, this, MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
  if (!daemon_) {
    // Whether a failed start leaves the descriptor open depends on where
    // it failed (libmicrohttpd 0.9.75, MHD_start_daemon_va): refused
    // flags or options, checked before the socket is taken up, leave it
    // open; a failure from there on (the socket's non-blocking mode, a
    // mutex, a worker's epoll set or thread) closes it, and one after
    // some of the workers started stops the daemon, which shuts the
    // socket down and closes it. The documentation does not say. So the
    // number may already be another thread's newer descriptor (the store
    // starts beside the sign-in's and the REST client's workers). It is
    // still the store's only while it is still this socket: no other
    // descriptor of it is ever made at that number.
    struct stat left {};
    if (::fstat(libraryFd, &left) == 0 && left.st_dev == listening.st_dev && left.st_ino == listening.st_ino)
      ::close(libraryFd);
    return false;
  }
  try {
    watch_ = std::thread([this] { watch(); });
  } catch (...) {
    return false;
  }
  return true;
}

bool PvpHttpServer::serveHandedConnections() {
  std::vector<MHD_OptionItem> options = Library::commonOptions(this);
  daemon_ =
      MHD_start_daemon(MHD_USE_EPOLL | MHD_USE_NO_LISTEN_SOCKET | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG, 0,
                       nullptr, nullptr, &Library::onRequest, this, MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
  return daemon_ != nullptr;
}

bool PvpHttpServer::handOver(int fd, const sockaddr* peer, socklen_t peerSize) {
  return daemon_ && MHD_add_connection(daemon_, fd, peer, peerSize) == MHD_YES;
}

void PvpHttpServer::step() {
  if (!daemon_) return;
  MHD_run(daemon_);
  if (runWaitingStoreWork()) MHD_run(daemon_);
}

bool PvpHttpServer::runWaitingStoreWork() {
  std::unique_lock lock(tasksMutex_);
  bool made = false;
  while (runTask(lock)) made = true;
  return made;
}

void PvpHttpServer::stop() {
  if (watch_.joinable()) {
    stopping_.store(true);
    signalWatch();
    watch_.join();
  }
  // The library must resume every connection before it stops.
  stopStore();
  // The library's last notifications still wake the watch's descriptor.
  if (daemon_) MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
  if (wake_ >= 0) ::close(wake_);
  if (diagnostics_ >= 0) ::close(diagnostics_);
  wake_ = diagnostics_ = -1;
}

bool PvpHttpServer::startReadCount(int fd) {
  return ::setsockopt(fd, SOL_SOCKET, SO_PEEK_OFF, &kReadCountStart, sizeof kReadCountStart) == 0;
}

bool PvpHttpServer::kernelCountsReads() {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
  const bool counts = startReadCount(pair[0]) && readSinceCount(pair[0]) == 0u;
  ::close(pair[0]);
  ::close(pair[1]);
  return counts;
}

std::optional<size_t> PvpHttpServer::readSinceCount(int fd) {
  int offset = -1;
  socklen_t n = sizeof offset;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEEK_OFF, &offset, &n) != 0 || offset < 0) return std::nullopt;
  return static_cast<size_t>(kReadCountStart - offset);
}

void PvpHttpServer::enter(MHD_Connection* connection, Phase phase, size_t bytes) {
  bool wake = false;
  {
    std::lock_guard lock(connectionsMutex_);
    auto at = connections_.find(connection);
    if (at == connections_.end()) return;
    at->second.phase = phase;
    at->second.since = Clock::now();
    at->second.bytes = bytes;
    // One that can make way, where none could.
    wake = phase == Phase::Idle && idleWanted_;
  }
  if (wake) signalWatch();
}

void PvpHttpServer::requestLineIn(MHD_Connection* connection) {
  std::lock_guard lock(connectionsMutex_);
  auto at = connections_.find(connection);
  // The head is still timed from where it began.
  if (at != connections_.end()) at->second.phase = Phase::Head;
}

void PvpHttpServer::received(MHD_Connection* connection, size_t bytes) {
  std::lock_guard lock(connectionsMutex_);
  auto at = connections_.find(connection);
  if (at != connections_.end()) at->second.bytes += bytes;
}

void PvpHttpServer::requestIs(MHD_Connection* connection, size_t bodyBytes) {
  const MHD_ConnectionInfo* head = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
  std::lock_guard lock(connectionsMutex_);
  auto at = connections_.find(connection);
  if (at != connections_.end()) at->second.requestBytes = (head ? head->header_size : 0) + bodyBytes;
}

// A request is done: what the library has read past it is the next
// one's, and the count starts again. On the thread that reads the
// connection, so no read of it falls between the two steps.
void PvpHttpServer::requestDone(MHD_Connection* connection) {
  {
    std::unique_lock lock(connectionsMutex_);
    auto at = settled(lock, connection);
    if (at == connections_.end()) return;
    Held& held = at->second;
    const std::optional<size_t> read = held.counted ? readSinceCount(held.fd) : std::nullopt;
    held.counted = read && startReadCount(held.fd);
    if (held.counted) {
      const size_t taken = held.carried + *read;
      held.carried = taken > held.requestBytes ? taken - held.requestBytes : 0;
    }
    held.requestBytes = 0;
  }
  // The next request's head is timed from here.
  enter(connection, Phase::Idle);
}

PvpHttpServer::Connections::iterator PvpHttpServer::settled(std::unique_lock<std::mutex>& lock,
                                                            MHD_Connection* connection) {
  auto at = connections_.find(connection);
  while (at != connections_.end() && at->second.judged) {
    judgedDone_.wait(lock);
    at = connections_.find(connection);
  }
  return at;
}

// Whether the connection has begun a request the library has not yet
// shown: bytes of it in the library's buffer, or still to be read. The
// bytes waiting are asked first: one the library takes meanwhile is then
// in the count. A client that sends its first byte at the very moment
// its connection is closed finds it closed, as with any HTTP server that
// closes a connection idle between requests.
bool PvpHttpServer::begun(const Held& held) {
  if (!held.counted || held.carried > 0) return true;
  int waiting = 0;
  if (::ioctl(held.fd, FIONREAD, &waiting) != 0 || waiting > 0) return true;
  const std::optional<size_t> read = readSinceCount(held.fd);
  return !read || *read > 0;
}

bool PvpHttpServer::toStore(MHD_Connection* connection) {
  std::lock_guard lock(connectionsMutex_);
  auto at = connections_.find(connection);
  if (at == connections_.end()) return true;
  if (at->second.closing) return false;
  at->second.phase = Phase::Store;
  at->second.since = Clock::now();
  at->second.bytes = 0;
  return true;
}

// Suspended under the lock, so that no thread of the store makes its
// answer and resumes it before it is suspended.
PvpHttpServer::Given PvpHttpServer::giveToStore(MHD_Connection* connection, Exchange& exchange) {
  std::string record = PvpRecordStore::recordFileOf(exchange.target).value_or("");
  const bool writes = exchange.method != "GET";
  std::lock_guard lock(tasksMutex_);
  if (storeStopped_) return Given::Stopped;
  auto [at, fresh] = tasks_.try_emplace(std::move(record));
  RecordTasks& queued = at->second;
  if (!fresh && queued.tasks.size() >= limits_.recordWaiting) return Given::RecordFull;
  // A read of a record with no write of its own waiting or running is
  // taken by a thread that writes never hold: only what waits behind a
  // write counts.
  const bool behindAWrite =
      writes || queued.writing ||
      std::any_of(queued.tasks.begin(), queued.tasks.end(), [](const Task& waiting) { return waiting.writes; });
  if (waiting_ >= limits_.storeWaiting && behindAWrite) {
    if (fresh) tasks_.erase(at);
    return Given::StoreFull;
  }
  try {
    queued.tasks.push_back(Task{connection, &exchange, writes});
    if (fresh) {
      // Its turn comes after those of the others waiting.
      queued.turn = turns_.insert(turns_.end(), &queued);
      queued.file = &at->first;
    }
  } catch (...) {
    // One that had requests before is as it was: the push added none.
    if (fresh) tasks_.erase(at);
    throw;
  }
  ++waiting_;
  exchange.given = true;
  MHD_suspend_connection(connection);
  taskReady_.notify_one();
  return Given::ToStore;
}

void PvpHttpServer::storeThread() {
  std::unique_lock lock(tasksMutex_);
  while (!storeStopped_) {
    if (!runTask(lock)) taskReady_.wait(lock);
  }
}

bool PvpHttpServer::runTask(std::unique_lock<std::mutex>& lock) {
  // A read may always start; a write while it leaves a thread to reads.
  const auto turn = std::find_if(turns_.begin(), turns_.end(), [&](const RecordTasks* record) {
    return !record->running && (!record->tasks.front().writes || writing_ < kWriteThreads);
  });
  if (turn == turns_.end()) return false;
  RecordTasks& queued = **turn;
  const Task task = queued.tasks.front();
  queued.tasks.pop_front();
  --waiting_;
  queued.running = true;
  queued.writing = task.writes;
  if (task.writes) ++writing_;
  lock.unlock();
  Library::makeAnswer(*this, *task.exchange);
  MHD_resume_connection(task.connection);
  lock.lock();
  if (task.writes) --writing_;
  queued.running = false;
  queued.writing = false;
  if (queued.tasks.empty()) {
    turns_.erase(queued.turn);
    tasks_.erase(tasks_.find(*queued.file));
  } else {
    // Behind the records that waited meanwhile.
    turns_.splice(turns_.end(), turns_, queued.turn);
  }
  // Its next request, or a write that waited for this one's thread, may
  // start now on any thread of the store.
  if (!turns_.empty()) taskReady_.notify_one();
  return true;
}

// No request waits for the store once this returns: the connections of
// those it had not begun are resumed without an answer, and close.
void PvpHttpServer::stopStore() {
  {
    std::lock_guard lock(tasksMutex_);
    storeStopped_ = true;
  }
  taskReady_.notify_all();
  for (std::thread& thread : storeThreads_) thread.join();
  storeThreads_.clear();
  std::lock_guard lock(tasksMutex_);
  for (auto& [record, queued] : tasks_)
    for (const Task& task : queued.tasks) MHD_resume_connection(task.connection);
  turns_.clear();
  tasks_.clear();
  waiting_ = 0;
}

void PvpHttpServer::signalWatch() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
}

void PvpHttpServer::watch() {
  while (!stopping_.load()) {
    lookWanted_.store(false);
    if (look_) look_();
    const Clock::time_point now = Clock::now();
    // Within this of any time the watch looks again: no deadline that a
    // connection's step sets is nearer than it.
    Clock::time_point next = now + std::min(limits_.head, limits_.bodyGrace);
    bool watchQueue = false;
    {
      std::unique_lock lock(connectionsMutex_);
      next = std::min(next, closeTheSlow(now));
      watchQueue = makeRoom(lock);
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
    std::array<pollfd, 2> ready{{{wake_, POLLIN, 0}, {listenFd_, POLLIN, 0}}};
    if (::poll(ready.data(), watchQueue ? 2 : 1, static_cast<int>(std::clamp<decltype(wait)>(wait, 0, 60000))) > 0 &&
        (ready[0].revents & POLLIN)) {
      uint64_t count;
      [[maybe_unused]] const ssize_t r = ::read(wake_, &count, sizeof count);
    }
  }
}

PvpHttpServer::Clock::time_point PvpHttpServer::closeTheSlow(Clock::time_point now) {
  Clock::time_point next = Clock::time_point::max();
  for (auto& [connection, held] : connections_) {
    if (held.closing || held.fd < 0 || held.phase == Phase::Store) continue;
    Clock::time_point due;
    if (held.phase == Phase::Idle || held.phase == Phase::Head) {
      due = held.since + limits_.head;
    } else {
      // A body, the request's or the answer's, moves at the minimum rate.
      const auto taken = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
          static_cast<double>(held.bytes) / static_cast<double>(std::max<size_t>(limits_.bodyBytesPerSecond, 1))));
      due = held.since + limits_.bodyGrace + taken;
    }
    if (due > now) {
      next = std::min(next, due);
      continue;
    }
    cut(held);
  }
  return next;
}

// The library still holds the descriptor open (it closes it only after
// telling onConnection, under the lock the caller holds), so this ends
// that connection alone: the library then finds it closed and lets it go.
void PvpHttpServer::cut(Held& held) {
  ::shutdown(held.fd, SHUT_RDWR);
  held.closing = true;
  ++closing_;
}

bool PvpHttpServer::reserve(size_t bytes) {
  size_t held = buffered_.load();
  do {
    if (bytes > kBufferedBytes - held) return false;
  } while (!buffered_.compare_exchange_weak(held, held + bytes));
  return true;
}

// At the limit, while connections wait in the queue, as many of those
// held the longest without a request line make way, at once: as many as
// wait beyond the room that the connections already closing will make,
// without waiting for the library to let those go. One that has begun a
// request (bytes the library has read or has still to read) keeps its
// place. Whether the watch should wake when a connection comes into the
// queue.
//
// The library's threads take the lock for every connection they accept
// or let go, and the watch makes room while they do: so the lock is not
// held across the system calls that ask the queue, judge a connection
// and close it. A connection being judged stays the library's, its
// descriptor and its count unchanged, until the watch is done with it
// (settled()).
bool PvpHttpServer::makeRoom(std::unique_lock<std::mutex>& lock) {
  idleWanted_ = false;
  // Below the limit the library takes whoever waits; at it again, the
  // library's next connection wakes the watch.
  if (!atLimit()) return false;
  lock.unlock();
  size_t waiting = queuedConnections(diagnostics_, listenInode_).value_or(0);
  pollfd queued{listenFd_, POLLIN, 0};
  if (waiting == 0 && ::poll(&queued, 1, 0) > 0) waiting = 1;
  lock.lock();
  if (!atLimit()) return false;
  std::vector<std::pair<Clock::time_point, Held*>> idle;
  for (auto& [connection, held] : connections_)
    if (held.phase == Phase::Idle && held.fd >= 0 && !held.closing) idle.emplace_back(held.since, &held);
  if (waiting == 0) return !idle.empty();
  // Those closing make room for as many of the waiting ones.
  const size_t wanted = waiting > closing_ ? waiting - closing_ : 0;
  if (wanted == 0) return false;
  std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Every one that may be closed is judged, so that none of them goes
  // meanwhile; those found begun keep their place.
  for (auto& [since, held] : idle) held->judged = true;
  lock.unlock();
  std::vector<Held*> made;
  for (size_t i = 0; i < idle.size() && made.size() < wanted; ++i) {
    Held& held = *idle[i].second;
    if (begun(held)) continue;
    ::shutdown(held.fd, SHUT_RDWR);
    made.push_back(&held);
  }
  lock.lock();
  for (auto& [since, held] : idle) held->judged = false;
  for (Held* held : made) {
    held->closing = true;
    ++closing_;
  }
  judgedDone_.notify_all();
  // None could make way: the next connection that goes idle wakes the
  // watch.
  idleWanted_ = made.empty();
  return false;
}

}  // namespace fw
