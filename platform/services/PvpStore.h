// The desktop's stand-in for the cloud database of PVP records: documents at
// "PVP/<name>.json", kept as files under the data folder, readable and
// writable only with an id token of the local authentication.
//
// Contents
//   readPvpRecord ... how the game reads a record that anyone may have written
//   PvpRecordStore .. the document rules, without any transport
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

namespace httplib {
class Server;
}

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
  // letters, digits and '-' written as '_' and two upper-case hex digits.
  // A name whose file names would then be too long for the files (a long
  // name of bytes that all need escaping) is written instead as "_x" and
  // two lower-case hex digits for each of its bytes, which no name of the
  // first form starts with: every good player name is one safe file name of
  // its own, and the records stored under the first form keep their names.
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

// The bytes the store's server sends back on one connection that brings
// `bytes` and then closes its sending side: the same server as
// LocalPvpServer's, with its limits and answers, but no socket, thread or
// timeout. What a client could make of the store in one connection.
std::string servePvpConnection(std::shared_ptr<PvpRecordStore> store, std::string_view bytes);

// Serves a PvpRecordStore over plain HTTP/1.1 on 127.0.0.1 and a port that
// the system picks, with cpp-httplib's server. Only the loopback interface
// is bound: nothing outside this machine reaches it, and a process that
// reaches it can, in the ordinary case, read the data folder too, so the
// limits below keep the game's own client served and the server's memory
// bounded; they do not keep a local process out.
//
// Each connection holds one of the workers while it waits: for its next
// request up to the keep-alive timeout, for each next bytes of a request
// up to the read timeout, for the client to take each part of a reply up
// to the write timeout. A connection that idles or trickles its bytes
// keeps its worker that long, so a request sent behind more of them than
// there are workers is answered once they are let go.
//
// A request's head is read up to kMaxHeadBytes and its body up to the
// record limit, whatever arrives after it on the connection waiting for
// the next request (a client may send requests back to back). A body is
// framed by its Content-Length only: a Transfer-Encoding is refused (411),
// as is a PUT without a Content-Length, and a Content-Length over the
// record limit is refused (413) before any of the body is read;
// `Expect: 100-continue` is answered 100 only when the body will be read.
// A connection whose body is left unread, or whose head is refused as
// malformed or too long, closes after the answer.
class LocalPvpServer {
 public:
  static constexpr size_t kWorkerThreads = 4;
  static constexpr int kReadTimeoutMs = 2000;
  static constexpr int kWriteTimeoutMs = 2000;
  static constexpr int kKeepAliveSeconds = 1;
  // Requests on one connection before it closes.
  static constexpr size_t kKeepAliveMaxCount = 100;
  static constexpr size_t kMaxHeadBytes = 16 * 1024;

  LocalPvpServer(std::shared_ptr<PvpRecordStore> store, Log* log = nullptr);
  // Stops the server and waits for its threads.
  ~LocalPvpServer();
  LocalPvpServer(const LocalPvpServer&) = delete;
  LocalPvpServer& operator=(const LocalPvpServer&) = delete;

  // Binds and starts serving; false (with a log line) when no port could be
  // bound. Call once. Nothing runs before it: no thread, no socket.
  bool start();
  // Whether it serves: false before start() and once the server has
  // stopped, as it does (with a log line) when it can accept no more.
  bool running() const;
  int port() const { return port_; }
  // "http://127.0.0.1:<port>", the base address for a RestClient.
  std::string baseUrl() const;

 private:
  std::shared_ptr<PvpRecordStore> store_;
  Log* log_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
};

}  // namespace fw
