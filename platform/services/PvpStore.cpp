#include "platform/services/PvpStore.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Caseless.h"
#include "platform/core/Log.h"
#include "platform/files/DiskFileStore.h"
#include "platform/savefile/JsonCodec.h"
#include "platform/services/Auth.h"

namespace fw {

namespace {

RestReply errorReply(int status, const std::string& text) {
  // The text may quote bytes of a body that are not UTF-8.
  const std::string body =
      nlohmann::json{{"error", text}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return RestReply{status, body, std::nullopt};
}

std::string_view bearerToken(std::string_view authorization) {
  constexpr std::string_view scheme = "Bearer ";
  return authorization.starts_with(scheme) ? authorization.substr(scheme.size()) : std::string_view();
}

// Every float and double a record reaches, nested records and their arrays
// included. A record read from JSON owns its graph, and JSON has no cycles.
bool allFinite(const void* object, const ClassInfo& c) {
  for (const MemberInfo& m : c.members) {
    switch (m.kind) {
      case MemberKind::Single:
        if (!std::isfinite(m.field<float>(object))) return false;
        break;
      case MemberKind::Double:
        if (!std::isfinite(m.field<double>(object))) return false;
        break;
      case MemberKind::SingleArray:
        for (float v : m.field<Array<float>>(object))
          if (!std::isfinite(v)) return false;
        break;
      case MemberKind::DoubleArray:
        for (double v : m.field<Array<double>>(object))
          if (!std::isfinite(v)) return false;
        break;
      case MemberKind::Record: {
        const ClassInfo& r = *m.recordClass();
        std::shared_ptr<void> nested = r.getRef(m.address(const_cast<void*>(object)));
        if (nested && !allFinite(nested.get(), r)) return false;
        break;
      }
      case MemberKind::RecordArray: {
        const ClassInfo& r = *m.recordClass();
        std::shared_ptr<void> store = r.getArray(m.address(const_cast<void*>(object)));
        if (!store) break;
        for (int32_t i = 0, n = r.arrayLength(store.get()); i < n; ++i) {
          std::shared_ptr<void> e = r.arrayGet(store.get(), i);
          if (e && !allFinite(e.get(), r)) return false;
        }
        break;
      }
      case MemberKind::RecordList: {
        const ClassInfo& r = *m.recordClass();
        std::shared_ptr<void> store = r.getList(m.address(const_cast<void*>(object)));
        if (!store) break;
        for (int32_t i = 0, n = r.listCount(store.get()); i < n; ++i) {
          std::shared_ptr<void> e = r.listGet(store.get(), i);
          if (e && !allFinite(e.get(), r)) return false;
        }
        break;
      }
      default: break;
    }
  }
  return true;
}

}  // namespace

PvpRecordRead readPvpRecord(std::string_view body, const ClassInfo& recordClass) {
  PvpRecordRead read;
  if (body.size() > PvpRecordStore::kMaxRecordBytes) {
    read.refusal = PvpRecordRead::Refusal::TooLarge;
    read.why = std::to_string(body.size()) + " bytes, over the " + std::to_string(PvpRecordStore::kMaxRecordBytes) +
               " a record may have";
    return read;
  }
  if (JsonResult r = readJson(body, recordClass, read.record); !r) {
    read.refusal = PvpRecordRead::Refusal::Unreadable;
    read.why = r.error;
    return read;
  }
  if (read.record && !allFinite(read.record.get(), recordClass)) {
    read.refusal = PvpRecordRead::Refusal::NotFinite;
    read.why = "a number that is not finite";
    read.record = nullptr;
  }
  return read;
}

PvpRecordStore::PvpRecordStore(FileStore& files, std::shared_ptr<const LocalCredentials> credentials, Log* log)
    : files_(files), credentials_(std::move(credentials)), log_(log) {}

std::string PvpRecordStore::fileNameFor(std::string_view playerName) {
  static const char upper[] = "0123456789ABCDEF";
  static const char lower[] = "0123456789abcdef";
  constexpr std::string_view recordEnding = ".json";
  constexpr std::string_view ownerEnding = ".json.owner";
  std::string out;
  for (char ch : playerName) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (plain) {
      out.push_back(ch);
    } else {
      out.push_back('_');
      out.push_back(upper[c >> 4]);
      out.push_back(upper[c & 0xF]);
    }
  }
  // The owner entry's is the longest name kept for a record.
  if (FileStore::normalizeName(std::string(kFolder) + "/" + out + std::string(ownerEnding)))
    return out + std::string(recordEnding);
  // Two characters a byte where the form above takes up to three: every
  // name of up to kMaxPlayerNameBytes fits.
  out = "_x";
  for (char ch : playerName) {
    unsigned char c = static_cast<unsigned char>(ch);
    out.push_back(lower[c >> 4]);
    out.push_back(lower[c & 0xF]);
  }
  return out + std::string(recordEnding);
}

std::variant<RestReply, PvpRecordStore::Target> PvpRecordStore::target(std::string_view method, std::string_view path,
                                                                       std::string_view token) {
  std::optional<std::string> uid = credentials_ ? credentials_->uidForToken(std::string(token)) : std::nullopt;
  if (token.empty() || !uid) return errorReply(401, "Permission denied: sign in first.");
  if (path.starts_with("/")) path.remove_prefix(1);
  constexpr std::string_view prefix = "PVP/";
  constexpr std::string_view suffix = ".json";
  if (!path.starts_with(prefix) || !path.ends_with(suffix) || path.size() <= prefix.size() + suffix.size()) {
    return errorReply(400, "Only PVP/<name>.json is served.");
  }
  std::string_view segment = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
  if (segment.find_first_of("/?#") != std::string_view::npos) return errorReply(400, "Only PVP/<name>.json is served.");
  std::optional<std::string> name = unescapePathSegment(segment);
  if (!name) return errorReply(400, "The record name has a malformed escape.");
  if (std::string problem = playerNameError(*name); !problem.empty()) return errorReply(400, problem);
  if (method != "GET" && method != "PUT") return errorReply(405, "Only GET and PUT are served.");
  return Target{std::string(kFolder) + "/" + fileNameFor(*name), std::move(*uid)};
}

std::optional<RestReply> PvpRecordStore::refusalBeforeBody(std::string_view method, std::string_view path,
                                                           std::string_view token) {
  std::variant<RestReply, Target> t = target(method, path, token);
  if (RestReply* refusal = std::get_if<RestReply>(&t)) return std::move(*refusal);
  return std::nullopt;
}

RestReply PvpRecordStore::handle(std::string_view method, std::string_view path, std::string_view body,
                                 std::string_view token) {
  std::variant<RestReply, Target> t = target(method, path, token);
  if (RestReply* refusal = std::get_if<RestReply>(&t)) return std::move(*refusal);
  const Target& to = std::get<Target>(t);
  if (method == "PUT") return put(to, body);

  std::lock_guard lock(mutex_);
  // Only a record that is not there is `null`: a folder the store may not
  // read (another user's, one others may write, one that does not open)
  // is a failure, which the game must not take for "no record".
  const auto unread = [&](const std::string& why) {
    if (log_) log_->error("PVP store: " + why);
    return errorReply(500, "The record could not be read.");
  };
  FileValue<uint64_t> size = files_.size(to.file);
  if (!size) return size.failure() == FileFailure::NotFound ? RestReply::ok("null") : unread(size.error());
  if (*size > kMaxRecordBytes) return errorReply(500, "The stored record is too large.");
  FileValue<Bytes> bytes = files_.readAll(to.file);
  if (!bytes) return bytes.failure() == FileFailure::NotFound ? RestReply::ok("null") : unread(bytes.error());
  return RestReply::ok(std::string(bytes->begin(), bytes->end()));
}

RestReply PvpRecordStore::put(const Target& to, std::string_view body) {
  if (body.size() > kMaxRecordBytes) return errorReply(413, "The record is too large.");
  const ClassInfo* recordClass = recordClass_.load();
  if (!recordClass) {
    if (log_) log_->failure("PVP store: no record class to check records with");
    return errorReply(500, "The store cannot check records.");
  }
  // What the game would refuse to read is never kept.
  if (PvpRecordRead read = readPvpRecord(body, *recordClass); !read)
    return errorReply(400, "The game would not read the record: " + read.why);
  std::lock_guard lock(mutex_);
  // A record belongs to the user who first put it; nobody else may
  // replace it.
  const std::string ownerFile = to.file + ".owner";
  FileValue<Bytes> owner = files_.readAll(ownerFile);
  if (owner) {
    if (std::string(owner->begin(), owner->end()) != to.uid)
      return errorReply(403, "Permission denied: the record belongs to another player.");
  } else if (owner.failure() != FileFailure::NotFound) {
    if (log_) log_->error("PVP store: " + owner.error());
    return errorReply(500, "The record could not be written.");
  }
  // An unclaimed record already there (one kept before records had owners)
  // is put back if the claim on the new one fails.
  std::optional<Bytes> before;
  if (!owner) {
    FileValue<Bytes> old = files_.readAll(to.file);
    if (old) {
      before = std::move(*old);
    } else if (old.failure() != FileFailure::NotFound) {
      if (log_) log_->error("PVP store: " + old.error());
      return errorReply(500, "The record could not be written.");
    }
  }
  auto data = reinterpret_cast<const uint8_t*>(body.data());
  FileResult written = files_.writeAtomic(to.file, std::span<const uint8_t>(data, body.size()));
  if (!written) {
    if (log_) log_->failure("PVP store: " + written.error);
    return errorReply(500, "The record could not be written.");
  }
  if (owner) return RestReply::ok(std::string(body));
  // Only a record that is stored is claimed, and a record is kept only
  // with its claim: without it the next player's PUT would take it.
  auto id = reinterpret_cast<const uint8_t*>(to.uid.data());
  FileResult bound = files_.writeAtomic(ownerFile, std::span<const uint8_t>(id, to.uid.size()));
  if (bound) return RestReply::ok(std::string(body));
  if (log_) log_->failure("PVP store: " + bound.error);
  FileResult undone = before ? files_.writeAtomic(to.file, *before) : files_.remove(to.file);
  if (!undone && log_) log_->failure("PVP store: the unclaimed record stays: " + undone.error);
  return errorReply(500, "The record's owner could not be written.");
}

ScriptedRestClient::Handler pvpStoreHandler(std::shared_ptr<PvpRecordStore> store) {
  return [store](const RestCall& call) { return store->handle(call.method, call.path, call.body, call.token); };
}

// ---------------------------------------------------------------------------
// The server

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";

// What the head says of a request's body.
struct Framing {
  std::optional<RestReply> refusal;
  size_t length = 0;
  // Bytes of a body may follow the head.
  bool bodyFollows = false;
};

struct HeaderCount {
  bool transferEncoding = false;
  std::vector<std::string> lengthValues;
};

MHD_Result countHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
  auto& count = *static_cast<HeaderCount*>(cls);
  if (sameCaseless(key, MHD_HTTP_HEADER_TRANSFER_ENCODING)) count.transferEncoding = true;
  if (sameCaseless(key, MHD_HTTP_HEADER_CONTENT_LENGTH)) count.lengthValues.emplace_back(value ? value : "");
  return MHD_YES;
}

// The library frames a body by the first Content-Length it finds and
// decodes a chunked one itself; the store takes one length it can hold a
// body to before reading any of it.
Framing frame(MHD_Connection* connection, std::string_view method) {
  HeaderCount count;
  MHD_get_connection_values(connection, MHD_HEADER_KIND, countHeader, &count);
  Framing f;
  auto refuse = [&f](int status, const std::string& text) {
    f.refusal = errorReply(status, text);
    return f;
  };
  f.bodyFollows = count.transferEncoding;
  if (count.transferEncoding) return refuse(411, "A record needs a Content-Length.");
  if (count.lengthValues.empty()) {
    if (method == "PUT") return refuse(411, "A record needs a Content-Length.");
    return f;
  }
  std::optional<size_t> length;
  for (const std::string& value : count.lengthValues) {
    f.bodyFollows = true;
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      return refuse(400, "The Content-Length is malformed.");
    // More digits than the limit has is over it, whatever they say.
    size_t n = 0;
    for (char ch : value) n = n > PvpRecordStore::kMaxRecordBytes ? n : n * 10 + static_cast<size_t>(ch - '0');
    if (length && *length != n) return refuse(400, "The request has two Content-Lengths.");
    length = n;
  }
  f.bodyFollows = *length > 0;
  if (*length > PvpRecordStore::kMaxRecordBytes) return refuse(413, "The record is too large.");
  f.length = *length;
  return f;
}

std::string headerOf(MHD_Connection* connection, const char* name) {
  const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
  return value ? value : "";
}

// One request, from its request line to its answer's end.
struct Exchange {
  std::string target;  // as sent, escapes and query included
  bool headSeen = false;
  bool keepsBody = false;
  std::optional<RestReply> refusal;  // answered once the request is in
  std::string body;
  size_t reserved = 0;  // bytes of PvpHttpServer's budget
};

}  // namespace

namespace {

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
  PvpHttpServer(std::shared_ptr<PvpRecordStore> store, Log* log, PvpServerLimits limits = {})
      : store_(std::move(store)), log_(log), limits_(limits) {}
  ~PvpHttpServer() { stop(); }
  PvpHttpServer(const PvpHttpServer&) = delete;
  PvpHttpServer& operator=(const PvpHttpServer&) = delete;

  // Serves the connections of a listening socket, which stays the
  // caller's; false when the server could not start.
  bool serve(int listenFd) {
    listenFd_ = listenFd;
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ < 0) return false;
    struct stat st {};
    if (::fstat(listenFd, &st) == 0) listenInode_ = st.st_ino;
    // Without it room is made for one waiting connection at a time.
    diagnostics_ = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    // The library closes the descriptor it listens on when it stops: one
    // of its own for the same socket.
    const int libraryFd = ::fcntl(listenFd, F_DUPFD_CLOEXEC, 0);
    if (libraryFd < 0) return false;
    struct stat listening {};
    if (::fstat(libraryFd, &listening) != 0) {
      ::close(libraryFd);
      return false;
    }

    std::vector<MHD_OptionItem> options = commonOptions();
    const auto idleSeconds =
        std::max<std::chrono::seconds::rep>(1, std::chrono::ceil<std::chrono::seconds>(limits_.idle).count());
    options.insert(options.end() - 1,
                   {{MHD_OPTION_LISTEN_SOCKET, libraryFd, nullptr},
                    {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&PvpHttpServer::onConnection), this},
                    {MHD_OPTION_THREAD_POOL_SIZE, LocalPvpServer::kWorkerThreads, nullptr},
                    {MHD_OPTION_CONNECTION_LIMIT, limits_.connections, nullptr},
                    {MHD_OPTION_CONNECTION_TIMEOUT, static_cast<intptr_t>(idleSeconds), nullptr}});
    daemon_ = MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC | MHD_USE_ERROR_LOG, 0, nullptr, nullptr,
                               &PvpHttpServer::onRequest, this, MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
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

  // Serves only the connections added to daemon() (MHD_add_connection)
  // on the caller's thread, each time MHD_run drives it; it waits with
  // epoll, as the threads of the served store do, so a descriptor of any
  // number will do.
  bool standAlone() {
    std::vector<MHD_OptionItem> options = commonOptions();
    daemon_ = MHD_start_daemon(MHD_USE_EPOLL | MHD_USE_NO_LISTEN_SOCKET | MHD_USE_ERROR_LOG, 0, nullptr, nullptr,
                               &PvpHttpServer::onRequest, this, MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
    return daemon_ != nullptr;
  }
  MHD_Daemon* daemon() { return daemon_; }

  void stop() {
    if (watch_.joinable()) {
      stopping_.store(true);
      signalWatch();
      watch_.join();
    }
    // The library's last notifications still wake the watch's descriptor.
    if (daemon_) MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
    if (wake_ >= 0) ::close(wake_);
    if (diagnostics_ >= 0) ::close(diagnostics_);
    wake_ = diagnostics_ = -1;
  }

 private:
  using Clock = std::chrono::steady_clock;

  std::vector<MHD_OptionItem> commonOptions() {
    // The logger first, so that the daemon's own start is logged with it.
    return {
        {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&PvpHttpServer::onLibraryMessage), this},
        {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&PvpHttpServer::onRequestLine), this},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&PvpHttpServer::onCompleted), this},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(LocalPvpServer::kConnectionMemoryBytes), nullptr},
        {MHD_OPTION_END, 0, nullptr}};
  }

  // ---- each connection's time, as the library tells it

  enum class Phase : uint8_t {
    Idle,    // no request line yet: a new connection, or one between requests
    Head,    // the request line is in, the rest of the head is not
    Body,    // the body is coming
    Answer,  // the answer is being made or sent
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
  };

  // The kernel counts the bytes the library reads of each connection: a
  // socket's peek offset (SO_PEEK_OFF, socket(7)) goes down by the bytes
  // each read without MSG_PEEK takes from it, and nothing here or in the
  // library peeks. So the count starts at the highest offset.
  static constexpr int kReadCountStart = std::numeric_limits<int>::max();
  static bool startReadCount(int fd) {
    return ::setsockopt(fd, SOL_SOCKET, SO_PEEK_OFF, &kReadCountStart, sizeof kReadCountStart) == 0;
  }
  // The bytes the library has read of the connection since its count
  // started; nullopt when the kernel does not say.
  static std::optional<size_t> readSinceCount(int fd) {
    int offset = -1;
    socklen_t n = sizeof offset;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEEK_OFF, &offset, &n) != 0 || offset < 0) return std::nullopt;
    return static_cast<size_t>(kReadCountStart - offset);
  }

  static void onConnection(void* cls, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode what) {
    auto& self = *static_cast<PvpHttpServer*>(cls);
    bool wake = false;
    {
      std::lock_guard lock(self.connectionsMutex_);
      if (what == MHD_CONNECTION_NOTIFY_STARTED) {
        ++self.open_;
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        try {
          Held held{info ? info->connect_fd : -1, Phase::Idle, Clock::now()};
          // Before the library's first read of it: this runs on the thread
          // that reads it, before the connection joins that thread's epoll.
          held.counted = held.fd >= 0 && startReadCount(held.fd);
          self.connections_[connection] = held;
        } catch (...) {
          // No memory to keep its time: the library's idle timeout still does.
        }
        // At the limit again: whoever still waits needs room made.
        wake = self.open_ == self.limits_.connections;
      } else {
        if (self.open_ > 0) --self.open_;
        auto at = self.connections_.find(connection);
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
    if (wake) self.signalWatch();
  }

  bool atLimit() const { return open_ >= limits_.connections; }

  // The connection enters `phase` now; the answer's whole length for an
  // answer that is queued.
  void enter(MHD_Connection* connection, Phase phase, size_t bytes = 0) {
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

  void requestLineIn(MHD_Connection* connection) {
    std::lock_guard lock(connectionsMutex_);
    auto at = connections_.find(connection);
    // The head is still timed from where it began.
    if (at != connections_.end()) at->second.phase = Phase::Head;
  }

  void received(MHD_Connection* connection, size_t bytes) {
    std::lock_guard lock(connectionsMutex_);
    auto at = connections_.find(connection);
    if (at != connections_.end()) at->second.bytes += bytes;
  }

  // The bytes the request takes of the connection: its head, as the
  // library measured it, and the body its head frames.
  void requestIs(MHD_Connection* connection, size_t bodyBytes) {
    const MHD_ConnectionInfo* head = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
    std::lock_guard lock(connectionsMutex_);
    auto at = connections_.find(connection);
    if (at != connections_.end()) at->second.requestBytes = (head ? head->header_size : 0) + bodyBytes;
  }

  // A request is done: what the library has read past it is the next
  // one's, and the count starts again. On the thread that reads the
  // connection, so no read of it falls between the two steps.
  void requestDone(MHD_Connection* connection) {
    {
      std::lock_guard lock(connectionsMutex_);
      auto at = connections_.find(connection);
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

  // Whether the connection has begun a request the library has not yet
  // shown: bytes of it in the library's buffer, or still to be read. The
  // bytes waiting are asked first: one the library takes meanwhile is then
  // in the count. A client that sends its first byte at the very moment
  // its connection is closed finds it closed, as with any HTTP server that
  // closes a connection idle between requests.
  static bool begun(const Held& held) {
    if (!held.counted || held.carried > 0) return true;
    int waiting = 0;
    if (::ioctl(held.fd, FIONREAD, &waiting) != 0 || waiting > 0) return true;
    const std::optional<size_t> read = readSinceCount(held.fd);
    return !read || *read > 0;
  }

  // ---- the watch

  void signalWatch() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
  }

  void watch() {
    while (!stopping_.load()) {
      const Clock::time_point now = Clock::now();
      // Within this of any time the watch looks again: no deadline that a
      // connection's step sets is nearer than it.
      Clock::time_point next = now + std::min(limits_.head, limits_.bodyGrace);
      bool watchQueue = false;
      {
        std::lock_guard lock(connectionsMutex_);
        next = std::min(next, closeTheSlow(now));
        watchQueue = makeRoom();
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

  // Closes the connections whose head, body or answer is past its time:
  // the nearest deadline still to come.
  Clock::time_point closeTheSlow(Clock::time_point now) {
    Clock::time_point next = Clock::time_point::max();
    for (auto& [connection, held] : connections_) {
      if (held.closing || held.fd < 0) continue;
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
  void cut(Held& held) {
    ::shutdown(held.fd, SHUT_RDWR);
    held.closing = true;
    ++closing_;
  }

  // At the limit, while connections wait in the queue, as many of those
  // held the longest without a request line make way, at once. One that
  // has begun a request (bytes the library has read or has still to read)
  // keeps its place. Whether the watch should wake when a connection comes
  // into the queue.
  bool makeRoom() {
    idleWanted_ = false;
    // Below the limit the library takes whoever waits; the room made is
    // taken once those connections are closed, which wakes the watch.
    if (!atLimit() || closing_ > 0) return false;
    std::vector<std::pair<Clock::time_point, Held*>> idle;
    for (auto& [connection, held] : connections_)
      if (held.phase == Phase::Idle && held.fd >= 0) idle.emplace_back(held.since, &held);
    size_t waiting = queuedConnections(diagnostics_, listenInode_).value_or(0);
    pollfd queued{listenFd_, POLLIN, 0};
    if (waiting == 0 && ::poll(&queued, 1, 0) > 0) waiting = 1;
    if (waiting == 0) return !idle.empty();
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t made = 0;
    for (size_t i = 0; i < idle.size() && made < waiting; ++i) {
      if (begun(*idle[i].second)) continue;
      cut(*idle[i].second);
      ++made;
    }
    // None could make way: the next connection that goes idle wakes the
    // watch.
    idleWanted_ = made == 0;
    return false;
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

  // A client can make the library say something for each connection. Each
  // of its messages (the same words, whatever figures they hold) is logged
  // the first kLibraryRepeats times, and then once more to say that the
  // rest of it is left out: a message said over and over keeps no other
  // out of the log.
  static void onLibraryMessage(void* cls, const char* format, va_list arguments) {
    auto& self = *static_cast<PvpHttpServer*>(cls);
    if (!self.log_ || !format) return;
    try {
      size_t said = 0;
      {
        std::lock_guard lock(self.messagesMutex_);
        said = ++self.librarySaid_[format];
      }
      if (said > kLibraryRepeats + 1) return;
      char text[512];
      std::vsnprintf(text, sizeof text, format, arguments);
      std::string_view line(text);
      while (line.ends_with('\n')) line.remove_suffix(1);
      if (said <= kLibraryRepeats) {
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
        return self.onHead(connection, *exchange, method);
      }
      if (*uploadSize > 0) {
        if (exchange->keepsBody) exchange->body.append(upload, *uploadSize);
        self.received(connection, *uploadSize);
        *uploadSize = 0;
        return MHD_YES;
      }
      self.enter(connection, Phase::Answer);
      if (exchange->refusal) return self.answer(connection, *exchange, *exchange->refusal);
      RestReply reply = self.store_->handle(method, exchange->target, exchange->body, tokenOf(connection));
      self.release(std::exchange(exchange->reserved, 0));
      exchange->body = std::string();
      return self.answer(connection, *exchange, reply);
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
  MHD_Result onHead(MHD_Connection* connection, Exchange& exchange, std::string_view method) {
    Framing framing = frame(connection, method);
    requestIs(connection, framing.length);
    std::optional<RestReply> refusal = std::move(framing.refusal);
    if (!refusal) refusal = store_->refusalBeforeBody(method, exchange.target, tokenOf(connection));
    if (!refusal && method == "PUT" && framing.length > 0) {
      // A short body is no more than the connection's own share, as a
      // short answer is: only the longer ones take of the budget.
      const size_t counted = framing.length > kShortBodyBytes ? framing.length : 0;
      if (reserve(counted)) {
        exchange.reserved = counted;
        exchange.keepsBody = true;
        exchange.body.reserve(framing.length);
      } else {
        refusal = errorReply(503, "The store is busy: try again.");
      }
    }
    if (refusal && (framing.bodyFollows || !headerOf(connection, MHD_HTTP_HEADER_EXPECT).empty())) {
      enter(connection, Phase::Answer);
      return answer(connection, exchange, *refusal);
    }
    // A body, read or skipped, comes at the minimum rate.
    enter(connection, framing.bodyFollows ? Phase::Body : Phase::Answer);
    exchange.refusal = std::move(refusal);
    return MHD_YES;
  }

  MHD_Result answer(MHD_Connection* connection, Exchange& exchange, const RestReply& reply) {
    const RestReply busy = errorReply(503, "The store is busy: try again.");
    const RestReply* sent = &reply;
    if (reply.body.size() > kShortBodyBytes) {
      if (reserve(reply.body.size())) {
        exchange.reserved += reply.body.size();
      } else {
        sent = &busy;
      }
    }
    MHD_Response* response =
        MHD_create_response_from_buffer(sent->body.size(), const_cast<char*>(sent->body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, kJsonType);
    if (sent->status == 405) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, PUT");
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(sent->status), response);
    MHD_destroy_response(response);
    // It goes at the minimum rate, its head with it.
    if (queued == MHD_YES) enter(connection, Phase::Answer, kAnswerHeadBytes + sent->body.size());
    return queued;
  }

  static std::string tokenOf(MHD_Connection* connection) {
    return std::string(bearerToken(headerOf(connection, MHD_HTTP_HEADER_AUTHORIZATION)));
  }

  // The long bodies of requests and answers held at once stay within
  // LocalPvpServer::kBufferedBytes.
  bool reserve(size_t bytes) {
    size_t held = buffered_.load();
    do {
      if (bytes > LocalPvpServer::kBufferedBytes - held) return false;
    } while (!buffered_.compare_exchange_weak(held, held + bytes));
    return true;
  }
  void release(size_t bytes) { buffered_.fetch_sub(bytes); }

  static constexpr size_t kLibraryRepeats = 5;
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
  std::unordered_map<MHD_Connection*, Held> connections_;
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

std::string servePvpConnection(std::shared_ptr<PvpRecordStore> store, std::string_view bytes) {
  PvpHttpServer server(std::move(store), nullptr);
  int pair[2];
  if (!server.standAlone() || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0)
    return {};
  const int client = pair[0];
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (MHD_add_connection(server.daemon(), pair[1], reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != MHD_YES) {
    ::close(client);
    return {};
  }
  // The client sends what it has as the server takes it, and reads every
  // answer, until the server closes or no longer moves: it waits for bytes
  // that will not come.
  std::string out;
  size_t sent = 0;
  for (int still = 0; still < 8;) {
    bool moved = false;
    if (sent < bytes.size()) {
      const ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<size_t>(n);
        moved = true;
      }
    }
    MHD_run(server.daemon());
    char buffer[16384];
    ssize_t n;
    while ((n = ::recv(client, buffer, sizeof buffer, 0)) > 0) {
      out.append(buffer, static_cast<size_t>(n));
      moved = true;
    }
    if (n == 0) break;
    still = moved ? 0 : still + 1;
  }
  ::close(client);
  MHD_run(server.daemon());
  server.stop();
  return out;
}

// ---------------------------------------------------------------------------
// LocalPvpServer

namespace {

// The socket's folder under the data folder, opened as the file store
// opens its folders (never through a link, each folder on the way the
// player's alone) and made private: a descriptor, or -1 with the reason.
int openSocketFolder(DiskFileStore& files, std::string& why) {
  FileValue<int> opened = files.openFolder(LocalPvpServer::kSocketFolder);
  if (!opened) {
    why = opened.error();
    return -1;
  }
  const int folder = *opened;
  // Not for others to list either; an older one more open is closed up.
  struct stat st {};
  if (::fstat(folder, &st) != 0 || ((st.st_mode & 077) != 0 && ::fchmod(folder, 0700) != 0)) {
    why = std::string("cannot make ") + LocalPvpServer::kSocketFolder + " private: " + std::strerror(errno);
    ::close(folder);
    return -1;
  }
  return folder;
}

sockaddr_un socketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), std::min(path.size() + 1, sizeof address.sun_path));
  return address;
}

// Whether a server answers on the socket at `path`.
bool someoneListens(const std::string& path) {
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const sockaddr_un address = socketAddress(path);
  const bool answered = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return answered;
}

}  // namespace

unsigned LocalPvpServer::connectionLimitFor(uint64_t openFileLimit) {
  if (openFileLimit >= kConnectionLimit + kDescriptorsForTheGame) return kConnectionLimit;
  if (openFileLimit <= kWorkerThreads + kDescriptorsForTheGame) return kWorkerThreads;
  return static_cast<unsigned>(openFileLimit - kDescriptorsForTheGame);
}

LocalPvpServer::LocalPvpServer(std::shared_ptr<PvpRecordStore> store, DiskFileStore& folder, Log* log,
                               PvpServerLimits limits)
    : store_(std::move(store)), folder_(folder), log_(log), limits_(limits) {
  limits_.connections = std::max(limits_.connections, kWorkerThreads);
}

LocalPvpServer::~LocalPvpServer() {
  server_.reset();
  if (listenFd_ >= 0) ::close(listenFd_);
  if (socketFolderFd_ >= 0) {
    if (listenFd_ >= 0) ::unlinkat(socketFolderFd_, kSocketName, 0);
    ::close(socketFolderFd_);
  }
}

bool LocalPvpServer::running() const { return server_ != nullptr; }

RestSettings LocalPvpServer::restSettings() const {
  RestSettings settings;
  // Any loopback name: the socket is what the client reaches.
  settings.baseUrl = "http://localhost";
  settings.unixSocketPath = socketPath_;
  return settings;
}

bool LocalPvpServer::start() {
  if (server_ || !store_ || socketFolderFd_ >= 0) return false;
  const std::string shown = folder_.pathOf(std::string(kSocketFolder) + "/" + kSocketName);
  const auto failed = [&](const std::string& why) {
    if (log_) log_->failure("The local PVP store could not start serving at " + shown + ": " + why);
    return false;
  };
  if (folder_.folderDescriptor() < 0) return failed("the data folder is not open");
  std::string why;
  socketFolderFd_ = openSocketFolder(folder_, why);
  if (socketFolderFd_ < 0) return failed(why);
  const std::string path = "/proc/self/fd/" + std::to_string(socketFolderFd_) + "/" + kSocketName;

  // What a run that ended left: a socket nobody answers on. Anything else
  // at the name stays.
  struct stat st {};
  if (::fstatat(socketFolderFd_, kSocketName, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISSOCK(st.st_mode)) return failed("something that is not the store's socket is in its place");
    if (someoneListens(path)) return failed("another store serves this data folder");
    if (::unlinkat(socketFolderFd_, kSocketName, 0) != 0 && errno != ENOENT)
      return failed(std::string("cannot remove the last run's socket: ") + std::strerror(errno));
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return failed(std::strerror(errno));
  const sockaddr_un address = socketAddress(path);
  if (path.size() >= sizeof address.sun_path ||
      ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int err = errno;
    ::close(fd);
    return failed(std::strerror(err));
  }
  listenFd_ = fd;  // from here the socket's file is the server's to remove
  // Inside a folder of the user's alone, so nobody else met it before.
  if (::fchmodat(socketFolderFd_, kSocketName, 0600, 0) != 0 || ::listen(fd, SOMAXCONN) != 0)
    return failed(std::strerror(errno));
  auto server = std::make_unique<PvpHttpServer>(store_, log_, limits_);
  if (!server->serve(listenFd_)) return failed("the HTTP server did not start");
  server_ = std::move(server);
  socketPath_ = path;
  socketFile_ = shown;
  if (log_) log_->info("Local PVP store at " + socketFile_);
  return true;
}

}  // namespace fw
