// The desktop's stand-in for the cloud database of PVP records: documents at
// "PVP/<name>.json", kept as files under the data folder, readable and
// writable only with an id token of the local authentication.
//
// Contents
//   readPvpRecord ... how the game reads a record that anyone may have written
//   PvpRecordStore .. the document rules, without any transport
//   PvpHttpRequest .. one request framed from a connection's bytes, and its answer
//   LocalPvpServer .. the store behind an HTTP server on 127.0.0.1
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/services/Rest.h"

namespace fw {

class FileStore;
class Log;
class LocalCredentials;
struct ClassInfo;

// How the game reads a PVP record from the database, whoever wrote it, and
// how the store checks one before it keeps it: a body over
// PvpRecordStore::kMaxRecordBytes, one that does not read whole as
// `recordClass` (JsonCodec.h: a value of the wrong kind, a member's key
// twice, nesting past kMaxJsonDepth, truncation) or one holding a number
// that is not finite is refused.
struct PvpRecordRead {
  enum class Refusal : uint8_t { None, TooLarge, Unreadable, NotFinite };
  Refusal refusal = Refusal::None;
  std::string why;               // the refusal in words
  std::shared_ptr<void> record;  // what was read; null for the body `null`
  explicit operator bool() const { return refusal == Refusal::None; }
};
PvpRecordRead readPvpRecord(std::string_view body, const ClassInfo& recordClass);

class PvpRecordStore {
 public:
  // Records live under this folder of the store, one file per name.
  static constexpr const char* kFolder = "localcloud/pvp";
  static constexpr size_t kMaxRecordBytes = 1u << 20;

  // Tokens are checked with the credentials; without them every request is
  // refused.
  PvpRecordStore(FileStore& files, std::shared_ptr<const LocalCredentials> credentials, Log* log = nullptr);

  // The class the game reads records as: a PUT whose body readPvpRecord
  // refuses for it answers 400. Until it is given every PUT answers 500, so
  // that the store never keeps a record it could not check. Any thread.
  void readRecordsAs(const ClassInfo& recordClass) { recordClass_.store(&recordClass); }

  // One request: the method, the path as sent (percent escapes included,
  // with or without a leading '/'), the body and the bearer token. GET of a
  // missing record answers 200 "null"; PUT replaces the record whole and
  // answers it back. A record is bound to the user of the token that first
  // put it: 403 for a PUT with another user's token; the binding is written
  // only once the record is stored, so a write that fails binds nothing.
  // 400 for a path outside "PVP/<name>.json" or a refused name, 401 for a
  // missing or unknown token, 405 for other methods, 413 for a body over the
  // limit, 400 for a body that the game would not read as a record, 500 when
  // the file cannot be read or written. Errors answer {"error": text}. Any
  // thread.
  RestReply handle(std::string_view method, std::string_view path, std::string_view body, std::string_view token);

  // The file name of a player's record: the name with every byte outside
  // letters, digits and '-' written as '_' and two hex digits, so that any
  // good player name is one safe file name.
  static std::string fileNameFor(std::string_view playerName);

 private:
  FileStore& files_;
  std::shared_ptr<const LocalCredentials> credentials_;
  Log* log_;
  std::atomic<const ClassInfo*> recordClass_{nullptr};
  std::mutex mutex_;
};

// The handler for a ScriptedRestClient that serves the store in process.
ScriptedRestClient::Handler pvpStoreHandler(std::shared_ptr<PvpRecordStore> store);

// What the store's answer depends on of one HTTP request: the raw target
// (an escaped '/' in a name stays escaped), the Authorization header,
// whether the headers frame a body (Content-Length) and the body.
struct PvpHttpRequest {
  std::string_view method;
  std::string_view target;
  std::string_view authorization;
  bool bodyFramed = false;
  std::string_view body;
};

// The answer to a whole request. A request whose headers frame no body has
// none: a PUT is then 411, other methods answer as handle() says with an
// empty body.
RestReply answerPvpRequest(PvpRecordStore& store, const PvpHttpRequest& request);

// The first request of a connection's bytes, as far as they go. HTTP/1.1
// (and 1.0) with a Content-Length body; a request is Whole once its head
// and the body its Content-Length gives are in. Refused at once, without
// waiting for more: a head longer than kMaxHeadBytes (431) or malformed
// (400), a Content-Length over the record limit (413) or a Transfer-Encoding
// (411); the connection then closes after the answer.
struct PvpHttpFrame {
  static constexpr size_t kMaxHeadBytes = 16 * 1024;
  enum class State : uint8_t { Partial, Whole, Refused };
  State state = State::Partial;
  PvpHttpRequest request;  // Whole: views into the bytes
  // Whole, and Partial once the head is in: the bytes of the request, head
  // and body (Partial: 0 before that).
  size_t length = 0;
  bool keepAlive = false;  // Whole: the connection may carry another request
  RestReply refusal;       // Refused
};
PvpHttpFrame framePvpRequest(std::string_view bytes);

// The bytes of an HTTP/1.1 reply carrying the answer as JSON; without its
// body for a HEAD request.
std::string pvpHttpReply(const RestReply& answer, bool keepAlive, bool withBody = true);

// Serves a PvpRecordStore over plain HTTP on 127.0.0.1 and a port that the
// system picks. Only the loopback interface is bound: nothing outside this
// machine reaches it.
//
// One thread serves every connection with poll(): no connection, however
// slowly it sends or reads, makes another wait. Each request has one
// deadline for its whole head and body, and each reply one for all of its
// bytes; a connection past its deadline is closed (a request that did not
// arrive whole in time is answered 408 first).
class LocalPvpServer {
 public:
  // From a connection's start, or from the first byte of a later request on
  // it, to the last byte of the request's body.
  static constexpr int kRequestDeadlineMs = 2000;
  // From a reply's start to its last byte sent.
  static constexpr int kReplyDeadlineMs = 2000;
  // How long an open connection may wait before it starts another request.
  static constexpr int kKeepAliveMs = 1000;
  // Open connections at the most (each holds a file descriptor): at the
  // limit, the one whose deadline comes first is closed to let a new one in.
  static constexpr size_t kMaxConnections = 256;

  LocalPvpServer(std::shared_ptr<PvpRecordStore> store, Log* log = nullptr);
  // Stops the server and waits for its thread.
  ~LocalPvpServer();
  LocalPvpServer(const LocalPvpServer&) = delete;
  LocalPvpServer& operator=(const LocalPvpServer&) = delete;

  // Binds and starts serving; false (with a log line) when no port could be
  // bound. Call once. Nothing runs before it: no thread, no socket.
  bool start();
  bool running() const { return port_ > 0; }
  int port() const { return port_; }
  // "http://127.0.0.1:<port>", the base address for a RestClient.
  std::string baseUrl() const;

 private:
  struct Loop;

  std::shared_ptr<PvpRecordStore> store_;
  Log* log_;
  std::unique_ptr<Loop> loop_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace fw
