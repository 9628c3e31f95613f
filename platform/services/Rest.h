// The database's REST interface: GET and PUT of JSON documents under one
// base address, each answer handed to the main thread.
//
// Contents
//   Names and paths .. escapePathSegment, playerNameError, pvpRecordPath
//   RestClient ....... the interface, its answers and failures
//   CurlRestClient ... libcurl on a worker thread
//   ScriptedRestClient  an in-process handler (the scratch set's), answers held or reordered at will
//   UnavailableRestClient  the browser build
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/ServicesBase.h"

namespace fw {

class Log;

// ---------------------------------------------------------------------------
// Names and paths

// Percent-encodes everything but the unreserved characters (letters,
// digits, '-', '.', '_', '~'), so the text stays one path segment.
std::string escapePathSegment(std::string_view text);
// The reverse; nullopt for a malformed escape.
std::optional<std::string> unescapePathSegment(std::string_view text);

// Player names become database keys and file names. A name is 1 to 64 bytes
// of UTF-8 without control characters and without '.', '$', '#', '[', ']',
// '/' or '\' (the characters a database key cannot hold or that could reach
// another path). Returns why a name is refused, or "" for a good name.
inline constexpr size_t kMaxPlayerNameBytes = 64;
std::string playerNameError(std::string_view name);
inline bool isValidPlayerName(std::string_view name) { return playerNameError(name).empty(); }

// "PVP/" + the escaped name + ".json", or nullopt for a refused name.
std::optional<std::string> pvpRecordPath(std::string_view playerName);

// ---------------------------------------------------------------------------
// RestClient

enum class RestFailureKind : uint8_t {
  HttpStatus,        // the server answered with a status outside 200-299
  Timeout,           // no complete answer in time
  ConnectionFailed,  // refused, unreachable or broken off
  BadAddress,        // the base address or the path was refused before sending
  TooLarge,          // the answer is longer than the client takes
  Unavailable,       // the build has no online services
};

const char* restFailureKindName(RestFailureKind kind);

struct RestFailure {
  RestFailureKind kind = RestFailureKind::ConnectionFailed;
  int httpStatus = 0;  // HttpStatus only
  std::string message;
  std::string body;  // HttpStatus: what the server said
};

using RestAnswer = std::function<void(int status, const std::string& body)>;
using RestFailed = std::function<void(const RestFailure& failure)>;

struct RestSettings {
  // Where the documents live. https, or http only to the loopback host:
  // the id token is never sent in the clear over a network.
  std::string baseUrl;
  // Set: every request goes over this Unix-domain socket (a local store's),
  // whatever host the address names.
  std::string unixSocketPath;
  int connectTimeoutMs = 5000;
  int totalTimeoutMs = 15000;
  size_t maxAnswerBytes = 4u << 20;
};

// Checks a base address against the rule above: "" when usable.
std::string baseUrlError(std::string_view baseUrl);

class RestClient {
 public:
  virtual ~RestClient() = default;

  // Main thread. `path` is relative to the base address (for example
  // pvpRecordPath(name)); a path that could leave it (a scheme, "..",
  // "//", a query or fragment, spaces, control characters) is refused with
  // BadAddress. The token, when not empty, goes with the request as a bearer
  // token. Exactly one of the callbacks runs, later, on the main thread; a
  // null one is skipped.
  virtual void get(const std::string& path, const std::string& token, RestAnswer onAnswer, RestFailed onFailure) = 0;
  // Sends jsonBody as application/json; UTF-8.
  virtual void put(const std::string& path, const std::string& jsonBody, const std::string& token, RestAnswer onAnswer,
                   RestFailed onFailure) = 0;
};

// "" for a usable relative path, else why it is refused.
std::string restPathError(std::string_view path);

// ---------------------------------------------------------------------------
// CurlRestClient

// All transfers run at once on one worker thread; answers reach the main
// thread in the order they finish, not the order of the requests. Over a
// Unix-domain socket (unixSocketPath), a connect that the socket refuses
// because its queue is full is tried again, after a pause that grows,
// until connectTimeoutMs from the request's start; and a server there
// whose process is not of the player's user (another user who took the
// socket's name) is sent nothing, not the token either: the request fails
// ConnectionFailed, saying whose the server is.
class CurlRestClient final : public RestClient {
 public:
  CurlRestClient(Dispatcher& dispatcher, RestSettings settings, Log* log = nullptr);
  // Abandons unfinished transfers; their callbacks never run.
  ~CurlRestClient() override;

  void get(const std::string& path, const std::string& token, RestAnswer onAnswer, RestFailed onFailure) override;
  void put(const std::string& path, const std::string& jsonBody, const std::string& token, RestAnswer onAnswer,
           RestFailed onFailure) override;

  const RestSettings& settings() const { return settings_; }

 private:
  struct Request;
  struct Worker;

  void send(std::unique_ptr<Request> request);

  RestSettings settings_;
  std::string baseError_;
  Log* log_;
  CompletionPoster poster_;
  std::unique_ptr<Worker> worker_;
};

// ---------------------------------------------------------------------------
// ScriptedRestClient

struct RestCall {
  std::string method;  // "GET" or "PUT"
  std::string path;
  std::string body;
  std::string token;
};

// What a handler returns: a status and a body, or a transport failure.
struct RestReply {
  int status = 200;
  std::string body;
  std::optional<RestFailureKind> failure;  // set: the request fails this way (not HttpStatus)

  static RestReply ok(std::string body) { return RestReply{200, std::move(body), std::nullopt}; }
  static RestReply fail(RestFailureKind kind) { return RestReply{0, {}, kind}; }
};

// Answers requests in process, through a handler (by default every path
// answers "null"). Every call is recorded. Answers are posted at once unless
// held; held answers are released in any order, so a test can make the
// service answer out of request order.
class ScriptedRestClient final : public RestClient {
 public:
  using Handler = std::function<RestReply(const RestCall&)>;

  explicit ScriptedRestClient(Dispatcher& dispatcher, Handler handler = nullptr);

  void get(const std::string& path, const std::string& token, RestAnswer onAnswer, RestFailed onFailure) override;
  void put(const std::string& path, const std::string& jsonBody, const std::string& token, RestAnswer onAnswer,
           RestFailed onFailure) override;

  void setHandler(Handler handler) { handler_ = std::move(handler); }
  const std::vector<RestCall>& calls() const { return calls_; }

  void holdAnswers(bool hold) { hold_ = hold; }
  size_t heldAnswers() const { return held_.size(); }
  // Posts the held answer at that position (0 = oldest still held).
  void releaseAnswer(size_t index);
  void releaseAll();

 private:
  void call(RestCall c, RestAnswer onAnswer, RestFailed onFailure);

  Handler handler_;
  std::vector<RestCall> calls_;
  bool hold_ = false;
  std::vector<std::function<void()>> held_;
  CompletionPoster poster_;
};

// Turns a handler's reply into the callback that runs: HttpStatus failures
// for statuses outside 200-299. Shared by the in-process clients.
std::function<void()> deliverRestReply(const RestReply& reply, RestAnswer onAnswer, RestFailed onFailure);

// ---------------------------------------------------------------------------

class UnavailableRestClient final : public RestClient {
 public:
  explicit UnavailableRestClient(Dispatcher& dispatcher) : poster_(dispatcher) {}
  void get(const std::string& path, const std::string& token, RestAnswer onAnswer, RestFailed onFailure) override;
  void put(const std::string& path, const std::string& jsonBody, const std::string& token, RestAnswer onAnswer,
           RestFailed onFailure) override;

 private:
  CompletionPoster poster_;
};

}  // namespace fw
