#include "platform/services/PvpStore.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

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
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : playerName) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (plain) {
      out.push_back(ch);
    } else {
      out.push_back('_');
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 0xF]);
    }
  }
  return out + ".json";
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

RestReply answerPvpRequest(PvpRecordStore& store, const PvpHttpRequest& request) {
  const std::string_view token = bearerToken(request.authorization);
  if (request.bodyFramed || request.method == "GET")
    return store.handle(request.method, request.target, request.body, token);
  if (request.method == "PUT") return errorReply(411, "A record needs a Content-Length.");
  return store.handle(request.method, request.target, {}, token);
}

// ---------------------------------------------------------------------------
// HTTP framing

namespace {

bool caseless(std::string_view x, std::string_view y) {
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(x[i])) != std::tolower(static_cast<unsigned char>(y[i]))) return false;
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A method or a header name: visible ASCII without separators.
bool isToken(std::string_view s) {
  static constexpr std::string_view separators = "()<>@,;:\\\"/[]?={}";
  if (s.empty()) return false;
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F || separators.find(ch) != std::string_view::npos) return false;
  }
  return true;
}

// Whether a comma-separated header value lists `token`.
bool listsToken(std::string_view value, std::string_view token) {
  for (;;) {
    const size_t comma = value.find(',');
    if (caseless(trimmed(value.substr(0, comma)), token)) return true;
    if (comma == std::string_view::npos) return false;
    value.remove_prefix(comma + 1);
  }
}

const char* reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
  }
  return "Unknown";
}

}  // namespace

PvpHttpFrame framePvpRequest(std::string_view bytes) {
  PvpHttpFrame frame;
  auto refuse = [&frame](int status, const std::string& text) {
    frame.state = PvpHttpFrame::State::Refused;
    frame.refusal = errorReply(status, text);
    return frame;
  };
  // The head: lines ending in LF or CR LF, up to the first empty one.
  size_t headLength = 0;
  for (size_t pos = 0; headLength == 0;) {
    const size_t lf = bytes.find('\n', pos);
    if (lf == std::string_view::npos && bytes.size() < PvpHttpFrame::kMaxHeadBytes) return frame;  // Partial
    if (lf == std::string_view::npos || lf >= PvpHttpFrame::kMaxHeadBytes)
      return refuse(431, "The request's headers are too long.");
    if (lf == pos || (lf == pos + 1 && bytes[pos] == '\r')) headLength = lf + 1;
    pos = lf + 1;
  }
  std::string_view head = bytes.substr(0, headLength);
  auto nextLine = [&head] {
    const size_t lf = head.find('\n');
    std::string_view line = head.substr(0, lf);
    head.remove_prefix(lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  };

  const std::string_view requestLine = nextLine();
  const size_t sp1 = requestLine.find(' ');
  const size_t sp2 = sp1 == std::string_view::npos ? sp1 : requestLine.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos) return refuse(400, "The request line is malformed.");
  const std::string_view method = requestLine.substr(0, sp1);
  const std::string_view target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  const std::string_view version = requestLine.substr(sp2 + 1);
  const bool targetClean = std::none_of(target.begin(), target.end(), [](char ch) {
    return static_cast<unsigned char>(ch) <= 0x20 || static_cast<unsigned char>(ch) == 0x7F;
  });
  if (!isToken(method) || target.empty() || !targetClean || (version != "HTTP/1.1" && version != "HTTP/1.0"))
    return refuse(400, "The request line is malformed.");

  std::optional<std::string_view> authorization;
  std::optional<size_t> length;
  bool close = false, keepAlive = false;
  for (std::string_view line = nextLine(); !line.empty(); line = nextLine()) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || !isToken(line.substr(0, colon)))
      return refuse(400, "A header line is malformed.");
    const std::string_view name = line.substr(0, colon), value = trimmed(line.substr(colon + 1));
    if (std::any_of(value.begin(), value.end(), [](char ch) {
          const unsigned char c = static_cast<unsigned char>(ch);
          return (c < 0x20 && c != '\t') || c == 0x7F;
        }))
      return refuse(400, "A header holds a control character.");
    if (caseless(name, "Transfer-Encoding")) return refuse(411, "A record needs a Content-Length.");
    if (caseless(name, "Authorization")) {
      if (authorization) return refuse(400, "The request has two Authorization headers.");
      authorization = value;
    } else if (caseless(name, "Content-Length")) {
      if (value.empty() || !std::all_of(value.begin(), value.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return refuse(400, "The Content-Length is malformed.");
      // More digits than the limit has is over it, whatever they say.
      size_t n = 0;
      for (char ch : value) n = n > PvpRecordStore::kMaxRecordBytes ? n : n * 10 + static_cast<size_t>(ch - '0');
      if (length && *length != n) return refuse(400, "The request has two Content-Lengths.");
      length = n;
    } else if (caseless(name, "Connection")) {
      close = close || listsToken(value, "close");
      keepAlive = keepAlive || listsToken(value, "keep-alive");
    }
  }
  if (length && *length > PvpRecordStore::kMaxRecordBytes) return refuse(413, "The record is too large.");
  const size_t bodyLength = length.value_or(0);
  frame.length = headLength + bodyLength;
  if (bytes.size() < frame.length) return frame;  // Partial
  frame.state = PvpHttpFrame::State::Whole;
  frame.request = PvpHttpRequest{method, target, authorization.value_or(std::string_view()), length.has_value(),
                                 bytes.substr(headLength, bodyLength)};
  frame.keepAlive = !close && (version == "HTTP/1.1" || keepAlive);
  return frame;
}

std::string pvpHttpReply(const RestReply& answer, bool keepAlive, bool withBody) {
  std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " " + reasonPhrase(answer.status) + "\r\n";
  out += "Content-Type: application/json; charset=utf-8\r\n";
  out += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
  if (answer.status == 405) out += "Allow: GET, PUT\r\n";
  out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  if (withBody) out += answer.body;
  return out;
}

// ---------------------------------------------------------------------------
// LocalPvpServer

// The server's thread and everything it owns: the listening socket, the
// pipe that wakes it to stop, and the open connections, each one waiting
// for a request, reading one or sending its reply. Every socket is
// non-blocking; the thread only ever waits in poll(), until the nearest
// deadline.
struct LocalPvpServer::Loop {
  using Clock = std::chrono::steady_clock;

  struct Connection {
    enum class Phase : uint8_t {
      Idle,      // kept open after a reply, no byte of another request yet
      Reading,   // a request, up to its deadline
      Writing,   // a reply, up to its deadline
      Draining,  // after the last reply: reads what the client still sends,
                 // so that closing does not reset the connection before the
                 // client has read that reply
    };
    int fd = -1;
    Phase phase = Phase::Reading;
    Clock::time_point deadline;
    std::string in;      // received, not yet answered
    size_t needed = 0;   // the length of the request in `in`, once its head is in
    bool ready = false;  // `in` holds bytes of a request not yet framed
    std::string out;
    size_t sent = 0;
    bool closeAfterReply = false;
  };

  Loop(std::shared_ptr<PvpRecordStore> s, int listening, int wakeIn, int wakeOut)
      : store(std::move(s)), listener(listening), wakeRead(wakeIn), wakeWrite(wakeOut) {}
  ~Loop() {
    for (Connection& c : connections) closeConnection(c);
    for (int fd : {listener, wakeRead, wakeWrite}) ::close(fd);
  }

  // Any thread.
  void stop() {
    stopping.store(true);
    const char byte = 0;
    (void)!::write(wakeWrite, &byte, 1);
  }

  void run() {
    std::vector<pollfd> polled;
    while (!stopping.load()) {
      Clock::time_point now = Clock::now();
      const bool accepting = now >= acceptPausedUntil;
      polled.assign({{wakeRead, POLLIN, 0}, {accepting ? listener : -1, POLLIN, 0}});
      std::optional<Clock::time_point> next = accepting ? std::nullopt : std::optional(acceptPausedUntil);
      for (const Connection& c : connections) {
        const bool sending = c.phase == Connection::Phase::Writing;
        polled.push_back({c.fd, static_cast<short>(sending ? POLLOUT : POLLIN), 0});
        const Clock::time_point due = c.ready ? now : c.deadline;
        next = next ? std::min(*next, due) : due;
      }
      int timeout = -1;
      if (next) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
        timeout = static_cast<int>(std::clamp<decltype(wait)>(wait, 0, 60'000));
      }
      if (::poll(polled.data(), polled.size(), timeout) < 0) {
        if (errno == EINTR) continue;
        return;  // no memory for the poll set: the connections close with the server
      }
      if (polled[0].revents) {
        char drained[64];
        while (::read(wakeRead, drained, sizeof drained) > 0) {
        }
      }
      now = Clock::now();
      for (size_t i = 0; i < connections.size(); ++i) {
        Connection& c = connections[i];
        if (polled[i + 2].revents) serve(c, now);
        // One request of a connection per round, so that one that sent many
        // at once is served in turn with the others.
        if (c.fd >= 0 && c.ready) answer(c, now);
        if (c.fd >= 0 && now >= c.deadline) expire(c, now);
      }
      std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
      if (polled[1].revents) acceptAll(now);
    }
  }

  void closeConnection(Connection& c) {
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
  }

  void serve(Connection& c, Clock::time_point now) {
    if (c.phase == Connection::Phase::Writing) {
      send(c, now);
      return;
    }
    char buf[64 * 1024];
    const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
      closeConnection(c);  // the client closed or broke off, mid-request or not
      return;
    }
    if (c.phase == Connection::Phase::Draining) return;
    if (c.phase == Connection::Phase::Idle) {
      c.phase = Connection::Phase::Reading;
      c.deadline = now + std::chrono::milliseconds(kRequestDeadlineMs);
    }
    c.in.append(buf, static_cast<size_t>(n));
    // A head ends with a line feed, and a body with the length its head
    // gave: bytes that bring neither are not framed again.
    const bool headOpen = c.needed == 0 && c.in.size() < PvpHttpFrame::kMaxHeadBytes;
    if (headOpen ? std::memchr(buf, '\n', static_cast<size_t>(n)) != nullptr : c.in.size() >= c.needed) c.ready = true;
  }

  // Answers the request at the front of `in` once it is whole (or refused).
  void answer(Connection& c, Clock::time_point now) {
    c.ready = false;
    const PvpHttpFrame frame = framePvpRequest(c.in);
    c.needed = frame.length;
    if (frame.state == PvpHttpFrame::State::Partial) return;
    c.needed = 0;
    if (frame.state == PvpHttpFrame::State::Refused) {
      c.in.clear();
      reply(c, frame.refusal, false, true, now);
      return;
    }
    RestReply answer;
    try {
      answer = answerPvpRequest(*store, frame.request);
    } catch (const std::exception&) {
      answer = errorReply(500, "The store failed.");
    }
    const bool withBody = frame.request.method != "HEAD";
    c.in.erase(0, frame.length);  // the frame's views end here
    reply(c, answer, frame.keepAlive, withBody, now);
  }

  void reply(Connection& c, const RestReply& answer, bool keepAlive, bool withBody, Clock::time_point now) {
    c.out = pvpHttpReply(answer, keepAlive, withBody);
    c.sent = 0;
    c.closeAfterReply = !keepAlive;
    c.phase = Connection::Phase::Writing;
    c.deadline = now + std::chrono::milliseconds(kReplyDeadlineMs);
    send(c, now);
  }

  void send(Connection& c, Clock::time_point now) {
    while (c.sent < c.out.size()) {
      const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
      if (n <= 0) {
        closeConnection(c);
        return;
      }
      c.sent += static_cast<size_t>(n);
    }
    c.out.clear();
    if (c.closeAfterReply) {
      ::shutdown(c.fd, SHUT_WR);
      c.phase = Connection::Phase::Draining;
      c.deadline = now + std::chrono::milliseconds(kKeepAliveMs);
    } else if (c.in.empty()) {
      c.phase = Connection::Phase::Idle;
      c.deadline = now + std::chrono::milliseconds(kKeepAliveMs);
    } else {
      // The client sent its next request without waiting for this reply.
      c.phase = Connection::Phase::Reading;
      c.deadline = now + std::chrono::milliseconds(kRequestDeadlineMs);
      c.ready = true;
    }
  }

  void expire(Connection& c, Clock::time_point now) {
    if (c.phase == Connection::Phase::Reading && !c.in.empty()) {
      c.in.clear();
      reply(c, errorReply(408, "The request did not arrive whole in time."), false, true, now);
      return;
    }
    closeConnection(c);
  }

  void acceptAll(Clock::time_point now) {
    for (;;) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        // Out of descriptors or memory: the kernel keeps the waiting
        // connections until a little later.
        if (errno != EAGAIN && errno != EWOULDBLOCK) acceptPausedUntil = now + std::chrono::milliseconds(100);
        return;
      }
      if (connections.size() >= kMaxConnections) {
        auto first = std::min_element(connections.begin(), connections.end(),
                                      [](const Connection& a, const Connection& b) { return a.deadline < b.deadline; });
        closeConnection(*first);
        connections.erase(first);
      }
      Connection c;
      c.fd = fd;
      c.deadline = now + std::chrono::milliseconds(kRequestDeadlineMs);
      connections.push_back(std::move(c));
    }
  }

  std::shared_ptr<PvpRecordStore> store;
  int listener, wakeRead, wakeWrite;
  std::atomic<bool> stopping{false};
  // The rest belongs to the loop's thread.
  std::vector<Connection> connections;
  Clock::time_point acceptPausedUntil{};
};

LocalPvpServer::LocalPvpServer(std::shared_ptr<PvpRecordStore> store, Log* log) : store_(std::move(store)), log_(log) {}

LocalPvpServer::~LocalPvpServer() {
  if (!loop_) return;
  loop_->stop();
  thread_.join();
}

std::string LocalPvpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

bool LocalPvpServer::start() {
  if (loop_ || !store_) return false;
  auto failed = [this](const std::string& what) {
    if (log_) log_->failure("The local PVP store could not " + what + ": " + std::strerror(errno));
    return false;
  };
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener < 0) return failed("open a socket");
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = 0;  // the system picks
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(listener, SOMAXCONN) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    const bool result = failed("bind a port on 127.0.0.1");
    ::close(listener);
    return result;
  }
  int wake[2];
  if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    const bool result = failed("start");
    ::close(listener);
    return result;
  }
  auto loop = std::make_unique<Loop>(store_, listener, wake[0], wake[1]);
  try {
    thread_ = std::thread([l = loop.get()] { l->run(); });
  } catch (const std::system_error&) {
    if (log_) log_->failure("The local PVP store could not start its thread.");
    return false;
  }
  loop_ = std::move(loop);
  port_ = ntohs(at.sin_port);
  if (log_) log_->info("Local PVP store at " + baseUrl());
  return true;
}

}  // namespace fw
