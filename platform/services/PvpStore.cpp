#include "platform/services/PvpStore.h"

#include <httplib.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/core/Caseless.h"
#include "platform/core/Log.h"
#include "platform/files/FileStore.h"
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

RestReply PvpRecordStore::handle(std::string_view method, std::string_view path, std::string_view body,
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
  std::string file = std::string(kFolder) + "/" + fileNameFor(*name);

  if (method == "GET") {
    std::lock_guard lock(mutex_);
    if (!files_.exists(file)) return RestReply::ok("null");
    FileValue<uint64_t> size = files_.size(file);
    if (size && *size > kMaxRecordBytes) return errorReply(500, "The stored record is too large.");
    FileValue<Bytes> bytes = files_.readAll(file);
    if (!bytes) {
      if (bytes.failure() == FileFailure::NotFound) return RestReply::ok("null");
      if (log_) log_->error("PVP store: " + bytes.error());
      return errorReply(500, "The record could not be read.");
    }
    return RestReply::ok(std::string(bytes->begin(), bytes->end()));
  }
  if (method == "PUT") {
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
    const std::string ownerFile = file + ".owner";
    FileValue<Bytes> owner = files_.readAll(ownerFile);
    if (owner) {
      if (std::string(owner->begin(), owner->end()) != *uid)
        return errorReply(403, "Permission denied: the record belongs to another player.");
    } else if (owner.failure() != FileFailure::NotFound) {
      if (log_) log_->error("PVP store: " + owner.error());
      return errorReply(500, "The record could not be written.");
    }
    auto data = reinterpret_cast<const uint8_t*>(body.data());
    FileResult written = files_.writeAtomic(file, std::span<const uint8_t>(data, body.size()));
    if (!written) {
      if (log_) log_->failure("PVP store: " + written.error);
      return errorReply(500, "The record could not be written.");
    }
    // Only a record that is stored is claimed.
    if (!owner) {
      auto id = reinterpret_cast<const uint8_t*>(uid->data());
      FileResult bound = files_.writeAtomic(ownerFile, std::span<const uint8_t>(id, uid->size()));
      if (!bound) {
        if (log_) log_->failure("PVP store: " + bound.error);
        return errorReply(500, "The record's owner could not be written.");
      }
    }
    return RestReply::ok(std::string(body));
  }
  return errorReply(405, "Only GET and PUT are served.");
}

ScriptedRestClient::Handler pvpStoreHandler(std::shared_ptr<PvpRecordStore> store) {
  return [store](const RestCall& call) { return store->handle(call.method, call.path, call.body, call.token); };
}

// ---------------------------------------------------------------------------
// The server

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";

void fill(httplib::Response& response, const RestReply& answer) {
  response.status = answer.status;
  if (answer.status == 405) response.set_header("Allow", "GET, PUT");
  response.set_content(answer.body, kJsonType);
}

// The words for a refusal that the library makes itself, before the store
// sees the request.
const char* refusalText(int status) {
  switch (status) {
    case 400: return "The request is malformed or stopped short.";
    case 413: return "The record is too large.";
    case 414: return "The request's target is too long.";
  }
  return "The request was refused.";
}

// Whether a comma-separated header value lists `token`.
bool listsToken(std::string_view value, std::string_view token) {
  auto trimmed = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  };
  for (;;) {
    const size_t comma = value.find(',');
    if (sameCaseless(trimmed(value.substr(0, comma)), token)) return true;
    if (comma == std::string_view::npos) return false;
    value.remove_prefix(comma + 1);
  }
}

// What the server does with a request's body, decided from its head alone.
struct BodyPlan {
  enum class Kind : uint8_t {
    None,     // no body is read: the store answers from the head
    Read,     // `length` bytes are read, then the store answers
    Refused,  // answered `refusal` at once
  };
  Kind kind = Kind::None;
  size_t length = 0;
  RestReply refusal;
  // Bytes of a body that nothing reads follow the head: the connection
  // closes after the answer, since they cannot be told from a request.
  bool leftOnWire = false;
};

BodyPlan planBody(const httplib::Request& request) {
  BodyPlan plan;
  auto refuse = [&plan](int status, const std::string& text, bool leftOnWire) {
    plan.kind = BodyPlan::Kind::Refused;
    plan.refusal = errorReply(status, text);
    plan.leftOnWire = leftOnWire;
    return plan;
  };
  // A chunked body has no length to hold it to before it is read.
  if (request.has_header("Transfer-Encoding")) return refuse(411, "A record needs a Content-Length.", true);
  const size_t count = request.get_header_value_count("Content-Length");
  if (count == 0) {
    if (request.method == "PUT") return refuse(411, "A record needs a Content-Length.", false);
    return plan;
  }
  std::optional<size_t> length;
  for (size_t i = 0; i < count; ++i) {
    const std::string value = request.get_header_value("Content-Length", i);
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      return refuse(400, "The Content-Length is malformed.", true);
    // More digits than the limit has is over it, whatever they say.
    size_t n = 0;
    for (char ch : value) n = n > PvpRecordStore::kMaxRecordBytes ? n : n * 10 + static_cast<size_t>(ch - '0');
    if (length && *length != n) return refuse(400, "The request has two Content-Lengths.", true);
    length = n;
  }
  if (*length > PvpRecordStore::kMaxRecordBytes) return refuse(413, "The record is too large.", true);
  const std::string& m = request.method;
  if (m == "PUT" || m == "POST" || m == "PATCH" || m == "DELETE") {
    plan.kind = BodyPlan::Kind::Read;
    plan.length = *length;
  } else {
    plan.leftOnWire = *length > 0;
  }
  return plan;
}

// One connection's bytes as the library reads and writes them. What it
// reads comes through a buffer that stays with the connection, so the bytes
// of a request sent right behind another wait there for their turn, and a
// request takes no more than its head (kMaxHeadBytes) and then the body its
// plan reads: past that a read fails, so a client that sends without end
// fills nothing but the buffer.
class Connection : public httplib::Stream {
 public:
  using httplib::Stream::write;

  // What the request being read may still take.
  void allow(size_t bytes) { allowed_ = bytes; }
  // Whether another request has begun within `ms`: bytes buffered or sent.
  bool awaitRequest(int ms) { return at_ < filled_ || waitReadable(ms); }
  bool holdsUnread() const { return at_ < filled_; }

  bool is_readable() const override { return at_ < filled_; }
  bool is_writable() const override { return true; }
  ssize_t read(char* into, size_t size) override {
    if (allowed_ == 0) return -1;
    if (at_ == filled_) {
      const ssize_t n = receive(buffer_.data(), buffer_.size());
      if (n <= 0) return n;
      at_ = 0;
      filled_ = static_cast<size_t>(n);
    }
    const size_t n = std::min({size, filled_ - at_, allowed_});
    std::memcpy(into, buffer_.data() + at_, n);
    at_ += n;
    allowed_ -= n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* from, size_t size) override { return send(from, size); }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 0;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 0;
  }

 protected:
  virtual bool waitReadable(int ms) = 0;
  // The next bytes, waiting up to the read timeout: 0 once the client has
  // closed, -1 past the timeout or on a failure.
  virtual ssize_t receive(char* into, size_t size) = 0;
  // Some of the bytes, waiting up to the write timeout; -1 past it.
  virtual ssize_t send(const char* from, size_t size) = 0;

 private:
  std::array<char, 4096> buffer_{};
  size_t at_ = 0, filled_ = 0;
  size_t allowed_ = 0;
};

class SocketConnection final : public Connection {
 public:
  // Every wait ends as soon as `listening` is closed: the server stops.
  SocketConnection(int fd, const std::atomic<socket_t>& listening) : fd_(fd), listening_(listening) {}

  socket_t socket() const override { return fd_; }

  // Closes the sending side, then takes what the client still sends until
  // it closes or pauses, for a second at the most, so that closing with
  // bytes unread does not reset the connection before the client has read
  // the last answer.
  void finish() {
    ::shutdown(fd_, SHUT_WR);
    char discarded[4096];
    const auto end = after(1000);
    while (waitFor(POLLIN, std::min(end, after(100))) && ::recv(fd_, discarded, sizeof discarded, MSG_DONTWAIT) > 0) {
    }
  }

 protected:
  bool waitReadable(int ms) override { return waitFor(POLLIN, after(ms)); }
  ssize_t receive(char* into, size_t size) override {
    const auto end = after(LocalPvpServer::kReadTimeoutMs);
    for (;;) {
      if (!waitFor(POLLIN, end)) return -1;
      const ssize_t n = ::recv(fd_, into, size, MSG_DONTWAIT);
      if (n >= 0) return n;
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
    }
  }
  ssize_t send(const char* from, size_t size) override {
    const auto end = after(LocalPvpServer::kWriteTimeoutMs);
    for (;;) {
      if (!waitFor(POLLOUT, end)) return -1;
      const ssize_t n = ::send(fd_, from, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n >= 0) return n;
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
    }
  }

 private:
  using Clock = std::chrono::steady_clock;
  static Clock::time_point after(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

  // Waits in short steps, so that a server that stops is noticed within one.
  bool waitFor(short events, Clock::time_point end) const {
    for (;;) {
      if (listening_.load() == INVALID_SOCKET) return false;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
      pollfd p{fd_, events, 0};
      const int ready = ::poll(&p, 1, static_cast<int>(std::clamp<decltype(left)>(left, 0, 50)));
      if (ready > 0) return true;
      if ((ready < 0 && errno != EINTR) || left <= 0) return false;
    }
  }

  int fd_;
  const std::atomic<socket_t>& listening_;
};

class MemoryConnection final : public Connection {
 public:
  explicit MemoryConnection(std::string_view in) : in_(in) {}
  socket_t socket() const override { return INVALID_SOCKET; }
  std::string out;

 protected:
  bool waitReadable(int) override { return !in_.empty(); }
  ssize_t receive(char* into, size_t size) override {
    const size_t n = std::min(size, in_.size());
    std::memcpy(into, in_.data(), n);
    in_.remove_prefix(n);
    return static_cast<ssize_t>(n);
  }
  ssize_t send(const char* from, size_t size) override {
    out.append(from, size);
    return static_cast<ssize_t>(size);
  }

 private:
  std::string_view in_;
};

// The library's server set up for the store. It parses, routes and answers
// each request; the connections are this class's own (Connection), since
// the library's read ahead of one request into a buffer that it drops with
// that request, and reads a head's line however long it grows.
class PvpHttpServer final : public httplib::Server {
 public:
  PvpHttpServer(std::shared_ptr<PvpRecordStore> store, Log* log) : store_(std::move(store)), log_(log) {
    new_task_queue = [] { return new httplib::ThreadPool(LocalPvpServer::kWorkerThreads); };
    set_read_timeout(std::chrono::milliseconds(LocalPvpServer::kReadTimeoutMs));
    set_write_timeout(std::chrono::milliseconds(LocalPvpServer::kWriteTimeoutMs));
    set_keep_alive_timeout(LocalPvpServer::kKeepAliveSeconds);
    set_keep_alive_max_count(LocalPvpServer::kKeepAliveMaxCount);
    set_payload_max_length(PvpRecordStore::kMaxRecordBytes);
    // Both run once the head is in, before any of the body is read.
    set_expect_100_continue_handler([this](const httplib::Request& request, httplib::Response& response) {
      const BodyPlan plan = planBody(request);
      if (plan.kind == BodyPlan::Kind::Read) return 100;
      fill(response, answerWithoutBody(request, plan));
      return response.status;
    });
    set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
      const BodyPlan plan = planBody(request);
      if (plan.kind == BodyPlan::Kind::Read) return HandlerResponse::Unhandled;
      fill(response, answerWithoutBody(request, plan));
      return HandlerResponse::Handled;
    });
    auto withBody = [this](const httplib::Request& request, httplib::Response& response) {
      fill(response, store_->handle(request.method, request.target, request.body, tokenOf(request)));
    };
    Put(".*", withBody);
    Post(".*", withBody);
    Patch(".*", withBody);
    Delete(".*", withBody);
    set_error_handler([](const httplib::Request&, httplib::Response& response) {
      if (response.body.empty()) fill(response, errorReply(response.status, refusalText(response.status)));
    });
    set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
      fill(response, errorReply(500, "The store failed."));
    });
  }

  // One connection's requests in turn, until the client closes or stops
  // sending, a request's answer closes it, or the server stops. Whether
  // bytes of the client may be left unread.
  bool serve(Connection& connection) {
    try {
      for (size_t left = keep_alive_max_count_; left > 0; --left) {
        if (!connection.awaitRequest(static_cast<int>(keep_alive_timeout_sec_ * 1000))) return false;
        connection.allow(LocalPvpServer::kMaxHeadBytes);
        bool closes = false, parsed = false;
        const bool answered = process_request(connection, left == 1, closes, [&](httplib::Request& request) {
          parsed = true;
          const BodyPlan plan = planBody(request);
          connection.allow(plan.kind == BodyPlan::Kind::Read ? plan.length : 0);
          // The library takes these two in one spelling only.
          if (sameCaseless(request.get_header_value("Expect"), "100-continue")) {
            request.headers.erase("Expect");
            request.set_header("Expect", "100-continue");
          }
          if (plan.leftOnWire || listsToken(request.get_header_value("Connection"), "close")) {
            closes = true;
            request.headers.erase("Connection");
            request.set_header("Connection", "close");
          }
        });
        // A head the library refused leaves no way to tell where the next
        // request starts.
        if (!answered || closes || !parsed) return true;
      }
      return connection.holdsUnread();
    } catch (...) {
      // No memory for a request or its answer: that connection closes, the
      // others go on.
      try {
        if (log_) log_->error("PVP store: a connection failed and was closed.");
      } catch (...) {
      }
      return true;
    }
  }

 private:
  static std::string tokenOf(const httplib::Request& request) {
    return std::string(bearerToken(request.get_header_value("Authorization")));
  }

  RestReply answerWithoutBody(const httplib::Request& request, const BodyPlan& plan) {
    if (plan.kind == BodyPlan::Kind::Refused) return plan.refusal;
    return store_->handle(request.method, request.target, {}, tokenOf(request));
  }

  bool process_and_close_socket(socket_t sock) override {
    {
      SocketConnection connection(sock, svr_sock_);
      if (serve(connection)) connection.finish();
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return true;
  }

  std::shared_ptr<PvpRecordStore> store_;
  Log* log_;
};

}  // namespace

std::string servePvpConnection(std::shared_ptr<PvpRecordStore> store, std::string_view bytes) {
  PvpHttpServer server(std::move(store), nullptr);
  MemoryConnection connection(bytes);
  server.serve(connection);
  return std::move(connection.out);
}

// ---------------------------------------------------------------------------
// LocalPvpServer

LocalPvpServer::LocalPvpServer(std::shared_ptr<PvpRecordStore> store, Log* log) : store_(std::move(store)), log_(log) {}

LocalPvpServer::~LocalPvpServer() {
  stopping_.store(true);
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

bool LocalPvpServer::running() const { return server_ && server_->is_running(); }

std::string LocalPvpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

bool LocalPvpServer::start() {
  if (server_ || !store_) return false;
  auto server = std::make_unique<PvpHttpServer>(store_, log_);
  const int port = server->bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    if (log_) log_->failure("The local PVP store could not bind a port on 127.0.0.1.");
    return false;
  }
  auto ended = std::make_shared<std::atomic<bool>>(false);
  httplib::Server* s = server.get();
  try {
    thread_ = std::thread([this, s, ended] {
      s->listen_after_bind();
      ended->store(true);
      // The library stops accepting when accept() fails for another reason
      // than a lack of descriptors.
      if (!stopping_.load() && log_) log_->failure("The local PVP store stopped: it could not accept a connection.");
    });
  } catch (const std::system_error&) {
    if (log_) log_->failure("The local PVP store could not start its thread.");
    return false;
  }
  // stop() only reaches a server that has entered its loop, so wait for it.
  while (!s->is_running() && !ended->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server_ = std::move(server);
  if (!s->is_running()) {
    if (log_) log_->failure("The local PVP store could not start serving.");
    return false;
  }
  port_ = port;
  if (log_) log_->info("Local PVP store at " + baseUrl());
  return true;
}

}  // namespace fw
