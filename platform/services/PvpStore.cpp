#include "platform/services/PvpStore.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <utility>

#include "platform/core/Log.h"
#include "platform/files/FileStore.h"
#include "platform/services/Auth.h"

namespace fw {

namespace {

RestReply errorReply(int status, const std::string& text) {
  return RestReply{status, nlohmann::json{{"error", text}}.dump(), std::nullopt};
}

std::string_view bearerToken(std::string_view authorization) {
  constexpr std::string_view scheme = "Bearer ";
  return authorization.starts_with(scheme) ? authorization.substr(scheme.size()) : std::string_view();
}

}  // namespace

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
    if (!nlohmann::json::accept(body)) return errorReply(400, "The record is not JSON.");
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
    } else {
      auto id = reinterpret_cast<const uint8_t*>(uid->data());
      FileResult bound = files_.writeAtomic(ownerFile, std::span<const uint8_t>(id, uid->size()));
      if (!bound) {
        if (log_) log_->failure("PVP store: " + bound.error);
        return errorReply(500, "The record could not be written.");
      }
    }
    auto data = reinterpret_cast<const uint8_t*>(body.data());
    FileResult written = files_.writeAtomic(file, std::span<const uint8_t>(data, body.size()));
    if (!written) {
      if (log_) log_->failure("PVP store: " + written.error);
      return errorReply(500, "The record could not be written.");
    }
    return RestReply::ok(std::string(body));
  }
  return errorReply(405, "Only GET and PUT are served.");
}

ScriptedRestClient::Handler pvpStoreHandler(std::shared_ptr<PvpRecordStore> store) {
  return [store](const RestCall& call) { return store->handle(call.method, call.path, call.body, call.token); };
}

std::optional<RestReply> answerBeforeBody(PvpRecordStore& store, const PvpHttpRequest& request) {
  if (request.bodyFramed || request.method == "GET") return std::nullopt;
  if (request.method == "PUT") return errorReply(411, "A record needs a Content-Length.");
  return store.handle(request.method, request.target, {}, bearerToken(request.authorization));
}

RestReply answerPvpRequest(PvpRecordStore& store, const PvpHttpRequest& request) {
  if (std::optional<RestReply> early = answerBeforeBody(store, request)) return *early;
  return store.handle(request.method, request.target, request.body, bearerToken(request.authorization));
}

// ---------------------------------------------------------------------------
// LocalPvpServer

LocalPvpServer::LocalPvpServer(std::shared_ptr<PvpRecordStore> store, Log* log) : store_(std::move(store)), log_(log) {}

LocalPvpServer::~LocalPvpServer() {
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string LocalPvpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

bool LocalPvpServer::start() {
  if (server_ || !store_) return false;
  server_ = std::make_unique<httplib::Server>();
  server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  // `authorization` holds the header's text for the view the request takes.
  auto requestOf = [](const httplib::Request& request, std::string& authorization) {
    authorization = request.get_header_value("Authorization");
    PvpHttpRequest r;
    r.method = request.method;
    r.target = request.target;
    r.authorization = authorization;
    r.bodyFramed = request.has_header("Content-Length") || request.has_header("Transfer-Encoding");
    r.body = request.body;
    return r;
  };
  auto reply = [](const RestReply& answer, httplib::Response& response) {
    response.status = answer.status;
    response.set_content(answer.body, "application/json; charset=utf-8");
  };
  // Runs once the headers are in, before the library reads a body.
  server_->set_pre_routing_handler(
      [store = store_, requestOf, reply](const httplib::Request& request, httplib::Response& response) {
        std::string authorization;
        std::optional<RestReply> early = answerBeforeBody(*store, requestOf(request, authorization));
        if (!early) return httplib::Server::HandlerResponse::Unhandled;
        reply(*early, response);
        return httplib::Server::HandlerResponse::Handled;
      });
  auto serve = [store = store_, requestOf, reply](const httplib::Request& request, httplib::Response& response) {
    std::string authorization;
    reply(answerPvpRequest(*store, requestOf(request, authorization)), response);
  };
  server_->Get(".*", serve);
  server_->Put(".*", serve);
  server_->Post(".*", serve);
  server_->Delete(".*", serve);
  server_->Patch(".*", serve);
  server_->set_payload_max_length(PvpRecordStore::kMaxRecordBytes);
  server_->set_read_timeout(std::chrono::milliseconds(kReadTimeoutMs));
  server_->set_write_timeout(std::chrono::milliseconds(kWriteTimeoutMs));
  server_->set_keep_alive_timeout(kKeepAliveSeconds);
  server_->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
    response.status = 500;
    response.set_content(R"({"error":"The store failed."})", "application/json; charset=utf-8");
  });

  int port = server_->bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    if (log_) log_->failure("The local PVP store could not bind a port on 127.0.0.1.");
    server_.reset();
    return false;
  }
  auto ended = std::make_shared<std::atomic<bool>>(false);
  httplib::Server* server = server_.get();
  try {
    thread_ = std::thread([server, ended] {
      server->listen_after_bind();
      ended->store(true);
    });
  } catch (const std::system_error&) {
    if (log_) log_->failure("The local PVP store could not start its thread.");
    server_.reset();
    return false;
  }
  // stop() only reaches a server that has entered its loop, so wait for it.
  while (!server->is_running() && !ended->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!server->is_running()) {
    thread_.join();
    server_.reset();
    if (log_) log_->failure("The local PVP store could not start serving.");
    return false;
  }
  port_ = port;
  if (log_) log_->info("Local PVP store at " + baseUrl());
  return true;
}

}  // namespace fw
