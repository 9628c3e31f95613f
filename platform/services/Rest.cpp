/*
 * Carries GET and PUT requests to a REST database and posts each outcome back through a
 * CompletionPoster. Names, paths and base addresses first pass plain check functions that return
 * "" or the reason for a refusal. In the libcurl client the calling thread prepares a request and
 * queues it under a mutex; one worker thread then runs the transfer, sorts its result into an
 * answer or a failure, and posts the matching callback. A request has one owner at a time, passed
 * between the queue, the running map and the retry map. The scripted and unavailable clients
 * produce outcomes of the same form without a network.
 */
#include "platform/services/Rest.h"

#include <curl/curl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/Log.h"

namespace fw {

// ---------------------------------------------------------------------------
// Names and paths

namespace {

// Explicit ranges keep the locale out of it. Bytes from 0x80 up match none of them, so multi-byte
// characters are escaped byte by byte.
bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Takes lower-case digits too, though escapePathSegment writes only upper-case ones. -1 marks
// anything else.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Decodes one code point at text[i]; returns its length, or 0 for bytes that
// are not well-formed UTF-8 (overlong forms, surrogates, past U+10FFFF).
size_t decodeUtf8(std::string_view text, size_t i, uint32_t& cp) {
  // Plain char may be signed, and the range tests below need 0 to 255. The caller must pass i
  // within the text.
  unsigned char c = static_cast<unsigned char>(text[i]);
  size_t n;
  // The smallest code point that needs this many bytes; a smaller result is an overlong form.
  uint32_t min;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    // For C3 A9: C3 & 1F gives 3, and the loop below makes (3 << 6) | 29 = E9, U+00E9.
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    // A continuation byte (80 to BF) or F8 and above cannot start a character.
    return 0;
  }
  // A sequence cut off by the end of the text must not be read past it.
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    unsigned char cc = static_cast<unsigned char>(text[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // C0 AF would decode to 2F, a '/', but 2F is below the two-byte minimum of 80 and is refused, so
  // no character has a second spelling.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

// Works on bytes: '/' becomes %2F, and U+00E9 becomes %C3%A9. '%' is escaped as well, which lets
// unescapePathSegment restore the exact text. Dots pass unchanged, so "." and ".." are left for
// restPathError to catch.
std::string escapePathSegment(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (isUnreserved(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 0xF]);
    }
  }
  return out;
}

// Decodes once only: "%252F" gives "%2F", not "/". The result may hold any byte, zero included.
std::optional<std::string> unescapePathSegment(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must lie inside the text: "%41" passes (0 + 2 < 3), while "a%4" stops here (1 +
    // 2 = 3).
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hexValue(text[i + 1]);
    int lo = hexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    // Skips the two digits; the loop's own step passes the '%'.
    i += 2;
  }
  return out;
}

// The first fault found decides the message. Length is counted in bytes, not characters: 32
// two-byte characters fill the limit of 64.
std::string playerNameError(std::string_view name) {
  if (name.empty()) return "The name is empty.";
  if (name.size() > kMaxPlayerNameBytes)
    return "The name is longer than " + std::to_string(kMaxPlayerNameBytes) + " bytes.";
  for (size_t i = 0; i < name.size();) {
    uint32_t cp = 0;
    size_t n = decodeUtf8(name, i, cp);
    if (n == 0) return "The name is not valid UTF-8 text.";
    // Tested on the decoded code point, since the byte 85 alone proves nothing: C2 85 is the
    // control U+0085, but C3 85 is the letter U+00C5.
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return "The name holds a control character.";
    static const std::string_view forbidden = ".$#[]/\\";
    // Without the ASCII test, the cast to char would cut U+012F down to 2F and refuse it as a '/'.
    if (cp < 0x80 && forbidden.find(static_cast<char>(cp)) != std::string_view::npos) {
      return std::string("The name holds '") + static_cast<char>(cp) + "', which a player name cannot hold.";
    }
    i += n;
  }
  return {};
}

// A valid name holds neither '.' nor '/', so the result has exactly two segments and passes
// restPathError. A name of Z, o, U+00EB gives "PVP/Zo%C3%AB.json".
std::optional<std::string> pvpRecordPath(std::string_view playerName) {
  if (!isValidPlayerName(playerName)) return std::nullopt;
  return "PVP/" + escapePathSegment(playerName) + ".json";
}

std::string restPathError(std::string_view path) {
  if (path.empty()) return "The path is empty.";
  // The segment loop would refuse this as an empty segment; testing it here gives a clearer
  // reason.
  if (path.front() == '/') return "The path must be relative to the base address.";
  for (char c : path) {
    // Catches bytes from 0x80 up whether char is signed (negative, so below ' ') or unsigned
    // (above 0x7F).
    if (c <= ' ' || c >= 0x7F) return "The path holds a space, a control character or a non-ASCII byte.";
    if (c == '?' || c == '#' || c == '\\') return "The path holds '?', '#' or '\\'.";
  }
  size_t start = 0;
  // The bound is <= so that a trailing slash is seen: "a/" leaves start at 2, equal to the size,
  // and the last segment is empty. For "a", start becomes 2, past the size of 1, and the loop
  // ends.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (segment.empty()) return "The path holds an empty segment.";
    // Compared after decoding, so "%2e%2e" is refused just as ".." is. Dots inside a longer
    // segment, as in "a..b", are allowed.
    std::optional<std::string> plain = unescapePathSegment(segment);
    if (!plain) return "The path holds a malformed escape.";
    if (*plain == "." || *plain == "..") return "The path holds a '.' or '..' segment.";
    start = end + 1;
  }
  return {};
}

// Decides on the address text alone; nothing is resolved or contacted. The scheme must be in lower
// case.
std::string baseUrlError(std::string_view url) {
  if (url.empty()) return "No database address is set.";
  for (char c : url) {
    if (c <= ' ' || c >= 0x7F) return "The database address holds a space or a non-ASCII character.";
    // '@' would set off user information: in "localhost:1@other" the host read below would be
    // localhost, while the request would go to other.
    if (c == '?' || c == '#' || c == '@' || c == '\\') return "The database address holds '?', '#', '@' or '\\'.";
  }
  std::string_view rest;
  bool secure;
  if (url.starts_with("https://")) {
    rest = url.substr(8), secure = true;
  } else if (url.starts_with("http://")) {
    rest = url.substr(7), secure = false;
  } else {
    return "The database address must start with https:// (or http:// to this machine).";
  }
  // With no '/' find returns npos, and substr then takes the whole rest.
  std::string_view authority = rest.substr(0, rest.find('/'));
  std::string_view host = authority;
  // An IPv6 host holds colons itself, so it is cut at its bracket: "[::1]:9000" gives "[::1]".
  // Other hosts are cut at the first colon, before the port.
  if (host.starts_with("[")) {
    size_t close = host.find(']');
    if (close == std::string_view::npos) return "The database address has a malformed host.";
    host = host.substr(0, close + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (host.empty()) return "The database address has no host.";
  if (!secure && host != "127.0.0.1" && host != "localhost" && host != "[::1]") {
    return "Only https:// addresses may be used for a database on another machine.";
  }
  return {};
}

// The switch has no default, so a compiler can warn when a new kind lacks a name. The strings are
// literals and need no freeing.
const char* restFailureKindName(RestFailureKind kind) {
  switch (kind) {
    case RestFailureKind::HttpStatus: return "HttpStatus";
    case RestFailureKind::Timeout: return "Timeout";
    case RestFailureKind::ConnectionFailed: return "ConnectionFailed";
    case RestFailureKind::BadAddress: return "BadAddress";
    case RestFailureKind::TooLarge: return "TooLarge";
    case RestFailureKind::Unavailable: return "Unavailable";
  }
  return "Unknown";
}

// ---------------------------------------------------------------------------
// CurlRestClient

namespace {

// The first result is kept for the life of the process; a failed start is not tried again.
bool curlReady() {
  // curl_global_init is not safe to race with other threads' first use, so
  // it runs once, before the first worker starts.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

}  // namespace

namespace {

// Collects one transfer's body. send sets max before the transfer starts, and tooLarge tells the
// worker why libcurl reported a write error.
struct AnswerBuffer {
  std::string bytes;
  size_t max = 0;
  bool tooLarge = false;
};

// libcurl calls this on the worker thread for each piece of the body, and takes a return other
// than the piece's size as an error.
size_t takeAnswerBytes(char* data, size_t size, size_t count, void* user) {
  auto* buffer = static_cast<AnswerBuffer*>(user);
  size_t n = size * count;
  // Checked before appending, so the buffer never passes max. With max 10 and 8 bytes held, a
  // piece of 2 fits and a piece of 3 ends the transfer.
  if (buffer->bytes.size() + n > buffer->max) {
    buffer->tooLarge = true;
    return 0;  // ends the transfer
  }
  buffer->bytes.append(data, n);
  return n;
}

// A Unix-domain socket whose queue of connections is full refuses a
// connect at once (EAGAIN) where a TCP port would let the client wait: a
// process that opens and drops connections to a local store keeps it full
// for moments at a time. libcurl takes that EAGAIN for a connect under
// way, then finds the socket unconnected and fails with no error of the
// system's (a socket that is missing or that nobody listens on fails
// with its own: ENOENT, ECONNREFUSED).
bool refusedAsFull(const RestSettings& settings, CURL* easy, CURLcode code) {
  // Other failures and TCP connections are reported at once, never retried.
  if (settings.unixSocketPath.empty() || code != CURLE_COULDNT_CONNECT) return false;
  long osError = -1;
  return curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError) == CURLE_OK &&
         (osError == 0 || osError == EAGAIN || osError == EWOULDBLOCK);
}

// Who the user `uid` is, for a message.
std::string userNamed(uid_t uid) {
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  std::string id = "uid " + std::to_string(uid);
  // The call can succeed and still find no such user, leaving found null; the bare uid serves
  // then. pw_name points into the local buffer, so it is copied into the returned string.
  if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
    return "user " + std::string(found->pw_name) + " (" + id + ")";
  return id;
}

}  // namespace

// All that one transfer needs. libcurl keeps raw pointers to the body, the answer, the error text
// and the request itself, so the object stays at one heap address while only its unique_ptr moves
// between containers.
struct CurlRestClient::Request {
  std::string method;
  std::string path;
  std::string url;
  std::string body;
  std::string token;
  RestAnswer onAnswer;
  RestFailed onFailure;

  CURL* easy = nullptr;
  // libcurl does not copy this list, so it must live as long as the transfer.
  curl_slist* headers = nullptr;
  AnswerBuffer answer;
  char errorText[CURL_ERROR_SIZE] = {};
  // A connect that a Unix-domain socket refused as full is tried again,
  // after a pause that grows, until the connect timeout from the start.
  std::chrono::steady_clock::time_point started;
  // Zero until the first retry; tryAgainLater turns it into 1 ms.
  std::chrono::milliseconds pause{0};
  // Over a Unix-domain socket: the socket libcurl made for this request
  // (-1 for a connection made before, and checked then), and why the
  // server it reached is not one to send to.
  std::string socketPath;
  // Set by madeSocket, then taken and cleared by beforeSending, so each new connection is checked
  // once.
  curl_socket_t socket = CURL_SOCKET_BAD;
  std::string notThePlayers;

  // libcurl's CURLOPT_SOCKOPTFUNCTION and CURLOPT_PREREQFUNCTION, with the
  // request.
  static int madeSocket(void* user, curl_socket_t fd, curlsocktype purpose);
  static int beforeSending(void* user, char*, char*, int, int);

  // The handle must have left the multi handle by now. It goes before the header list, which it
  // still refers to.
  ~Request() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

// Over a Unix-domain socket the client sends nothing, not even the
// request line, to a server that is not the player's own: the socket's
// name is only as safe as its folder, and a folder that another user may
// write lets them put a server of theirs at the name, which would take the
// request and its bearer token and answer with records of their making.
// So once the socket is connected and before the request is sent, the
// serving process's user (SO_PEERCRED, unix(7): the one that listens)
// must be the player's; on any other the transfer ends there, and libcurl
// closes the connection, so no later request is sent on it. (Connecting
// the socket in CURLOPT_OPENSOCKETFUNCTION and telling libcurl so with
// CURL_SOCKOPT_ALREADY_CONNECTED fails in libcurl 7.88, which connects it
// again.)
int CurlRestClient::Request::madeSocket(void* user, curl_socket_t fd, curlsocktype purpose) {
  // Notes only sockets made for an outgoing connection.
  if (purpose == CURLSOCKTYPE_IPCXN) static_cast<Request*>(user)->socket = fd;
  return CURL_SOCKOPT_OK;
}

// Called by libcurl on the worker thread, with a connection ready and nothing sent yet.
int CurlRestClient::Request::beforeSending(void* user, char*, char*, int, int) {
  auto& request = *static_cast<Request*>(user);
  // A connection kept from an earlier request was judged for it.
  const curl_socket_t fd = std::exchange(request.socket, CURL_SOCKET_BAD);
  if (fd == CURL_SOCKET_BAD) return CURL_PREREQFUNC_OK;
  ucred peer{};
  socklen_t length = sizeof peer;
  // errno is saved at once, before building the message can change it.
  const int asked = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 ? 0 : errno;
  if (asked == 0 && peer.uid == ::geteuid()) return CURL_PREREQFUNC_OK;
  // Building strings can throw, and an exception must not pass through libcurl's C code.
  try {
    request.notThePlayers = asked != 0
                                ? "whose server answers on " + request.socketPath + " could not be told (" +
                                      std::strerror(asked) + "), and nothing was sent to it"
                                : "the socket " + request.socketPath + " is served by " + userNamed(peer.uid) +
                                      ", not by you, and nothing was sent to it: its folder may be open to other users";
  } catch (...) {
    // Refused all the same, with libcurl's words.
  }
  // libcurl reports this as an aborted callback, not a failed connect, so refusedAsFull is false
  // and the request ends as ConnectionFailed with the text set above.
  return CURL_PREREQFUNC_ABORT;
}

// The mutex guards incoming and stop, the two members shared between threads. The running and
// again maps belong to the worker thread alone until it is joined.
struct CurlRestClient::Worker {
  CURLM* multi = nullptr;
  std::mutex mutex;
  std::deque<std::unique_ptr<Request>> incoming;
  bool stop = false;
  // Keyed by handle, because libcurl's completion messages name only the handle.
  std::map<CURL*, std::unique_ptr<Request>> running;
  // Those to be tried again, and when.
  std::multimap<std::chrono::steady_clock::time_point, std::unique_ptr<Request>> again;
  // Must be joined before the Worker is destroyed, since destroying a joinable thread ends the
  // program. The client's destructor does so.
  std::thread thread;

  // Takes the request to be tried again, when a pause (growing from 1 ms
  // to 64 ms) still ends within its connect timeout.
  bool tryAgainLater(const RestSettings& settings, std::unique_ptr<Request>& request) {
    using namespace std::chrono;
    constexpr milliseconds first{1}, longest{64};
    // Doubling 0 gives 0, which the clamp lifts to 1; later pauses are 2, 4, 8 and so on up to 64,
    // where they stay.
    request->pause = std::clamp(request->pause * 2, first, longest);
    const steady_clock::time_point at = steady_clock::now() + request->pause;
    // Returns before the move, so on false the caller still owns the request and can report its
    // failure. With a timeout of 5000 ms, a 64 ms pause begun at 4950 would end at 5014 and is
    // refused.
    if (at >= request->started + milliseconds(settings.connectTimeoutMs)) return false;
    again.emplace(at, std::move(request));
    return true;
  }

  // Runs before the maps are destroyed, so each handle leaves the multi handle before its Request
  // cleans it up. Requests in incoming and again are not attached and need no removal.
  ~Worker() {
    if (multi) {
      for (auto& [easy, request] : running) curl_multi_remove_handle(multi, easy);
      curl_multi_cleanup(multi);
    }
  }
};

// Does not throw for a bad address: the reason stays in baseError_, no worker is made, and each
// later request fails with that reason. settings_ is declared before baseError_, so it is already
// filled when the check reads it.
CurlRestClient::CurlRestClient(Dispatcher& dispatcher, RestSettings settings, Log* log)
    : settings_(std::move(settings)), baseError_(baseUrlError(settings_.baseUrl)), log_(log), poster_(dispatcher) {
  while (!settings_.baseUrl.empty() && settings_.baseUrl.back() == '/') settings_.baseUrl.pop_back();
  if (!curlReady()) baseError_ = "The network library could not start.";
  if (!baseError_.empty()) {
    if (log_) log_->failure("Database client: " + baseError_);
    return;
  }
  worker_ = std::make_unique<Worker>();
  worker_->multi = curl_multi_init();
  if (!worker_->multi) {
    baseError_ = "The network library could not start.";
    worker_.reset();
    return;
  }
  // The thread uses these raw pointers into the client, which stay valid because the destructor
  // joins it before any member goes.
  Worker* w = worker_.get();
  const CompletionPoster* poster = &poster_;
  const RestSettings* timing = &settings_;
  // Each round takes in new requests, restarts those whose pause is over, lets libcurl work,
  // settles finished transfers, then waits for something to do.
  w->thread = std::thread([w, poster, timing] {
    using Clock = std::chrono::steady_clock;
    for (;;) {
      {
        std::lock_guard lock(w->mutex);
        // Tested before the queue is read, so requests still queued at shutdown are dropped
        // without a callback.
        if (w->stop) return;
        while (!w->incoming.empty()) {
          std::unique_ptr<Request> request = std::move(w->incoming.front());
          w->incoming.pop_front();
          CURL* easy = request->easy;
          curl_multi_add_handle(w->multi, easy);
          w->running.emplace(easy, std::move(request));
        }
      }
      // The map is sorted by time, so the loop can stop at the first request not yet due.
      for (auto due = w->again.begin(); due != w->again.end() && due->first <= Clock::now();) {
        std::unique_ptr<Request> request = std::move(due->second);
        due = w->again.erase(due);
        CURL* easy = request->easy;
        // The timeouts still count from the request's start.
        const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - request->started);
        // With limits of 5000 and 15000 ms and 1200 ms gone, 3800 and 13800 are left. The floor of
        // 1 matters because libcurl reads 0 as its default connect timeout, or as no total timeout
        // at all.
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::max<int64_t>(1, timing->connectTimeoutMs - taken.count())));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::max<int64_t>(1, timing->totalTimeoutMs - taken.count())));
        request->errorText[0] = '\0';
        // The refused attempt's descriptor is no longer this request's, and must not be the one
        // beforeSending checks.
        request->socket = CURL_SOCKET_BAD;
        curl_multi_add_handle(w->multi, easy);
        w->running.emplace(easy, std::move(request));
      }
      int active = 0;
      curl_multi_perform(w->multi, &active);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(w->multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Copied out first, because the message does not survive curl_multi_remove_handle.
        CURL* easy = message->easy_handle;
        CURLcode code = message->data.result;
        curl_multi_remove_handle(w->multi, easy);
        auto it = w->running.find(easy);
        if (it == w->running.end()) continue;
        // On success the request has moved into again and only an empty map entry is erased.
        // Otherwise it->second still holds it and the failure is reported below.
        if (refusedAsFull(*timing, easy, code) && w->tryAgainLater(*timing, it->second)) {
          w->running.erase(it);
          continue;
        }
        // Shared ownership keeps the lambdas below copyable, and keeps the request with its answer
        // bytes alive until the callback has run.
        std::shared_ptr<Request> request = std::move(it->second);
        w->running.erase(it);

        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        std::string what = request->method + " " + request->path;
        RestFailure failure;
        bool failed = true;
        if (code == CURLE_OK) {
          // A redirect counts as a failure too: libcurl does not follow one unless told to, and
          // send does not ask for it.
          if (status >= 200 && status <= 299) {
            failed = false;
          } else {
            failure = {RestFailureKind::HttpStatus, static_cast<int>(status),
                       "The database answered " + std::to_string(status) + " to " + what + ".", request->answer.bytes};
          }
        } else if (request->answer.tooLarge) {
          // Asked before the other codes, since libcurl itself knows only that the write callback
          // failed.
          failure = {RestFailureKind::TooLarge, 0, "The answer to " + what + " is too large.", {}};
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
          failure = {RestFailureKind::Timeout, 0, "No answer in time to " + what + ".", {}};
        } else if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL) {
          failure = {RestFailureKind::BadAddress, 0, "The address of " + what + " is refused.", {}};
        } else {
          // The most specific reason wins: the refused server, then libcurl's text for this
          // transfer, then the general text for the code.
          std::string detail = !request->notThePlayers.empty() ? request->notThePlayers
                               : request->errorText[0]         ? request->errorText
                                                               : curl_easy_strerror(code);
          failure = {
              RestFailureKind::ConnectionFailed, 0, "Could not reach the database for " + what + ": " + detail, {}};
        }
        if (failed) {
          poster->post([request, failure = std::move(failure)] {
            if (request->onFailure) request->onFailure(failure);
          });
        } else {
          poster->post([request, status] {
            if (request->onAnswer) request->onAnswer(static_cast<int>(status), request->answer.bytes);
          });
        }
      }
      // An upper bound only: socket activity, or curl_multi_wakeup from send or the destructor,
      // ends the wait sooner.
      int waitMs = 1000;
      if (!w->again.empty()) {
        // Rounded up so the wait does not end just before the retry is due and spin: 0.3 ms left
        // waits 1 ms. A time already past clamps to 0.
        const auto until = std::chrono::ceil<std::chrono::milliseconds>(w->again.begin()->first - Clock::now());
        waitMs = static_cast<int>(std::clamp<int64_t>(until.count(), 0, waitMs));
      }
      curl_multi_poll(w->multi, nullptr, 0, waitMs, nullptr);
    }
  });
}

// The flag is set before the wakeup, so the woken thread is sure to see it. The join comes before
// settings_ and poster_ are destroyed, as the thread reads both.
CurlRestClient::~CurlRestClient() {
  if (!worker_) return;
  {
    std::lock_guard lock(worker_->mutex);
    worker_->stop = true;
  }
  curl_multi_wakeup(worker_->multi);
  worker_->thread.join();
}

void CurlRestClient::get(const std::string& path, const std::string& token, RestAnswer onAnswer, RestFailed onFailure) {
  auto request = std::make_unique<Request>();
  request->method = "GET";
  request->path = path;
  request->token = token;
  request->onAnswer = std::move(onAnswer);
  request->onFailure = std::move(onFailure);
  send(std::move(request));
}

void CurlRestClient::put(const std::string& path, const std::string& jsonBody, const std::string& token,
                         RestAnswer onAnswer, RestFailed onFailure) {
  auto request = std::make_unique<Request>();
  request->method = "PUT";
  request->path = path;
  // Copied into the request because libcurl will only point at the body, which must last until the
  // transfer ends.
  request->body = jsonBody;
  request->token = token;
  request->onAnswer = std::move(onAnswer);
  request->onFailure = std::move(onFailure);
  send(std::move(request));
}

// Runs on the caller's thread: checks, sets up the handle, then gives the request to the worker. A
// refusal is posted like any other outcome, not called from here.
void CurlRestClient::send(std::unique_ptr<Request> request) {
  // Without a worker baseError_ is not empty, so this check also keeps the code below from using a
  // null worker_.
  std::string refused = baseError_;
  if (refused.empty()) refused = restPathError(request->path);
  // A line break would end the Authorization header and start another one.
  if (refused.empty() && request->token.find_first_of("\r\n") != std::string::npos) refused = "The token is malformed.";
  if (refused.empty()) {
    // The constructor stripped trailing slashes, so exactly one stands between base and path.
    request->url = settings_.baseUrl + "/" + request->path;
    request->answer.max = settings_.maxAnswerBytes;
    request->easy = curl_easy_init();
    // Taken before queueing, so time spent in the queue counts towards the retry deadline.
    request->started = std::chrono::steady_clock::now();
    if (!request->easy) refused = "The network library could not start a transfer.";
  }
  if (!refused.empty()) {
    std::shared_ptr<Request> failed = std::move(request);
    RestFailure failure{RestFailureKind::BadAddress, 0, refused + " (" + failed->method + " " + failed->path + ")", {}};
    poster_.post([failed, failure] {
      if (failed->onFailure) failed->onFailure(failure);
    });
    return;
  }

  CURL* easy = request->easy;
  curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
  // Keeps libcurl from using signals for timeouts, which does not suit a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectTimeoutMs));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.totalTimeoutMs));
  // A proxy from the environment must never see loopback traffic.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  if (!settings_.unixSocketPath.empty()) {
    request->socketPath = settings_.unixSocketPath;
    curl_easy_setopt(easy, CURLOPT_UNIX_SOCKET_PATH, settings_.unixSocketPath.c_str());
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &Request::madeSocket);
    // The address stays right after the request is moved into the queue, because only the
    // unique_ptr moves.
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Request::beforeSending);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, request.get());
  }
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, takeAnswerBytes);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request->answer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorText);
  // curl_slist_append returns the list's head, and makes the list when given null.
  request->headers = curl_slist_append(request->headers, "Accept: application/json");
  // No "100 continue" round trip before a small body.
  request->headers = curl_slist_append(request->headers, "Expect:");
  if (!request->token.empty()) {
    request->headers = curl_slist_append(request->headers, ("Authorization: Bearer " + request->token).c_str());
  }
  if (request->method == "PUT") {
    request->headers = curl_slist_append(request->headers, "Content-Type: application/json; charset=utf-8");
    // Setting POSTFIELDS makes the request a POST; this replaces the method word and leaves the
    // body as it is.
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->body.data());
    // The explicit size lets the body hold zero bytes; without it libcurl would measure up to the
    // first one.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->body.size()));
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->headers);

  {
    std::lock_guard lock(worker_->mutex);
    // From here the worker owns the request and its handle, so neither may be touched on this
    // thread again.
    worker_->incoming.push_back(std::move(request));
  }
  // Ends the worker's wait; without it the request could sit in the queue for up to a second.
  curl_multi_wakeup(worker_->multi);
}

// ---------------------------------------------------------------------------
// ScriptedRestClient

std::function<void()> deliverRestReply(const RestReply& reply, RestAnswer onAnswer, RestFailed onFailure) {
  // Looked at before the status, because RestReply::fail leaves status at 0, which would otherwise
  // be reported as an HttpStatus failure.
  if (reply.failure) {
    RestFailure failure{
        *reply.failure, 0, std::string("The request failed: ") + restFailureKindName(*reply.failure), {}};
    return [failure, onFailure = std::move(onFailure)] {
      if (onFailure) onFailure(failure);
    };
  }
  if (reply.status < 200 || reply.status > 299) {
    RestFailure failure{RestFailureKind::HttpStatus, reply.status,
                        "The database answered " + std::to_string(reply.status) + ".", reply.body};
    return [failure, onFailure = std::move(onFailure)] {
      if (onFailure) onFailure(failure);
    };
  }
  // The status and body are copied into the closure, so the reply need not outlive this call,
  // however long the answer is held.
  return [status = reply.status, body = reply.body, onAnswer = std::move(onAnswer)] {
    if (onAnswer) onAnswer(status, body);
  };
}

ScriptedRestClient::ScriptedRestClient(Dispatcher& dispatcher, Handler handler)
    : handler_(std::move(handler)), poster_(dispatcher) {}

void ScriptedRestClient::get(const std::string& path, const std::string& token, RestAnswer onAnswer,
                             RestFailed onFailure) {
  call(RestCall{"GET", path, {}, token}, std::move(onAnswer), std::move(onFailure));
}

void ScriptedRestClient::put(const std::string& path, const std::string& jsonBody, const std::string& token,
                             RestAnswer onAnswer, RestFailed onFailure) {
  call(RestCall{"PUT", path, jsonBody, token}, std::move(onAnswer), std::move(onFailure));
}

// The handler runs here, during get or put, even while answers are held, so a reply is fixed at
// request time and not at release. A refused path never reaches the handler but is still recorded.
void ScriptedRestClient::call(RestCall c, RestAnswer onAnswer, RestFailed onFailure) {
  std::function<void()> delivery;
  std::string refused = restPathError(c.path);
  if (!refused.empty()) {
    RestFailure failure{RestFailureKind::BadAddress, 0, refused, {}};
    delivery = [failure, onFailure = std::move(onFailure)] {
      if (onFailure) onFailure(failure);
    };
  } else {
    RestReply reply = handler_ ? handler_(c) : RestReply::ok("null");
    delivery = deliverRestReply(reply, std::move(onAnswer), std::move(onFailure));
  }
  // Recorded after the handler has run, so a handler that reads calls() does not yet find the
  // current one.
  calls_.push_back(std::move(c));
  // Only new answers look at hold_; switching it off leaves those already held until they are
  // released.
  if (hold_) held_.push_back(std::move(delivery));
  else poster_.post(std::move(delivery));
}

// An index past the end does nothing. Later answers move down by one: with A, B, C held, releasing
// 1 posts B, and 1 then means C.
void ScriptedRestClient::releaseAnswer(size_t index) {
  if (index >= held_.size()) return;
  std::function<void()> delivery = std::move(held_[index]);
  held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
  poster_.post(std::move(delivery));
}

void ScriptedRestClient::releaseAll() {
  while (!held_.empty()) releaseAnswer(0);
}

// ---------------------------------------------------------------------------

void UnavailableRestClient::get(const std::string&, const std::string&, RestAnswer, RestFailed onFailure) {
  // No argument is checked: every request ends as Unavailable, even one with a malformed path.
  poster_.post([onFailure = std::move(onFailure)] {
    if (onFailure) onFailure(RestFailure{RestFailureKind::Unavailable, 0, kServicesUnavailable, {}});
  });
}

// Ends just as a GET does, since get uses nothing but onFailure.
void UnavailableRestClient::put(const std::string& path, const std::string&, const std::string& token,
                                RestAnswer onAnswer, RestFailed onFailure) {
  get(path, token, std::move(onAnswer), std::move(onFailure));
}

}  // namespace fw
