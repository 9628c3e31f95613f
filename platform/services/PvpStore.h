// The desktop's stand-in for the cloud database of PVP records: documents at
// "PVP/<name>.json", kept as files under the data folder, readable and
// writable only with an id token of the local authentication.
//
// Contents
//   PvpRecordStore .. the document rules, without any transport
//   PvpHttpRequest .. what the server hands over of one request, and its answer
//   LocalPvpServer .. the store behind an HTTP server on 127.0.0.1
#pragma once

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

class PvpRecordStore {
 public:
  // Records live under this folder of the store, one file per name.
  static constexpr const char* kFolder = "localcloud/pvp";
  static constexpr size_t kMaxRecordBytes = 1u << 20;

  // Tokens are checked with the credentials; without them every request is
  // refused.
  PvpRecordStore(FileStore& files, std::shared_ptr<const LocalCredentials> credentials, Log* log = nullptr);

  // One request: the method, the path as sent (percent escapes included,
  // with or without a leading '/'), the body and the bearer token. GET of a
  // missing record answers 200 "null"; PUT replaces the record whole and
  // answers it back. A record is bound to the user of the token that first
  // put it: 403 for a PUT with another user's token. 400 for a path outside
  // "PVP/<name>.json" or a refused name, 401 for a missing or unknown token,
  // 405 for other methods, 413
  // for a body over the limit, 400 for a body that is not JSON, 500 when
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
  std::mutex mutex_;
};

// The handler for a ScriptedRestClient that serves the store in process.
ScriptedRestClient::Handler pvpStoreHandler(std::shared_ptr<PvpRecordStore> store);

// What the store's answer depends on of one HTTP request, once the server
// has parsed it: the raw target (an escaped '/' in a name stays escaped),
// the Authorization header, whether the headers frame a body
// (Content-Length or chunked transfer coding) and the body read.
struct PvpHttpRequest {
  std::string_view method;
  std::string_view target;
  std::string_view authorization;
  bool bodyFramed = false;
  std::string_view body;
};

// The answer to a request whose headers frame no body, given once the
// headers are in: such a request has no body, so no worker may wait for
// one. A PUT is 411; other methods but GET answer as handle() says with an
// empty body (405, or 401/400 first). nullopt when the request goes on:
// GET, or a framed body, which the server reads within its timeouts.
std::optional<RestReply> answerBeforeBody(PvpRecordStore& store, const PvpHttpRequest& request);
// The whole answer to a request whose body has been read.
RestReply answerPvpRequest(PvpRecordStore& store, const PvpHttpRequest& request);

// Serves a PvpRecordStore over plain HTTP on 127.0.0.1 and a port that the
// system picks. Only the loopback interface is bound: nothing outside this
// machine reaches it.
class LocalPvpServer {
 public:
  // A connection holds a worker while it idles or sends slowly, up to the
  // timeouts below; with this many workers a few such connections still
  // leave the game's own requests a free one.
  static constexpr size_t kWorkerThreads = 8;
  // How long a worker waits for the next bytes of a request (read), for a
  // reply to drain (write) and for another request on an open connection
  // (keep-alive). A request that is sent whole answers well inside these.
  static constexpr int kReadTimeoutMs = 2000;
  static constexpr int kWriteTimeoutMs = 2000;
  static constexpr int kKeepAliveSeconds = 1;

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
  std::shared_ptr<PvpRecordStore> store_;
  Log* log_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace fw
