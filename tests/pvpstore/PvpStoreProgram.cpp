// The game's local PVP store on its own, for trying it from outside:
//   fw_pvp_store DIR
// serves the records of the data folder DIR on the store's socket in it,
// with the limits the game serves it with, and prints one line
// "SOCKET TOKEN_A TOKEN_B": the socket's path, as another program of the
// same user opens it, and the id tokens of two players of the local
// credentials. It locks DIR as the game does, so it never serves a
// folder a game is using. Runs until SIGTERM or SIGINT. The log (the
// library's messages among it) goes to the standard error.
//   fw_pvp_store put SOCKET TOKEN COUNT
// makes COUNT PUTs of a record, one after another, with the game's own
// client (libcurl, as the game sets it) to the store at SOCKET, and
// prints "PUTs answered 200: N/COUNT" and each other outcome's count.
//   fw_pvp_store get SOCKET TOKEN NAME
// reads the record of the player NAME with the game's own client and
// prints the answer's status and body, or the failure; exits 1 on a
// failure. The game's client sends nothing, the token included, to a
// server at SOCKET that is not the user's own.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/OpenFiles.h"
#include "platform/core/Log.h"
#include "platform/files/DiskFileStore.h"
#include "platform/routines/Dispatcher.h"
#include "platform/services/Auth.h"
#include "platform/services/LocalPvpServer.h"
#include "platform/services/PvpStore.h"
#include "platform/services/Rest.h"
#include "platform/services/ServicesTestSupport.h"
#include "records/PvpStats.h"

namespace {

int serve(const char* dir) {
  // Blocked before the server starts its threads, so that only sigwait
  // takes them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  const fw::OpenFiles files = fw::raiseOpenFileLimit();
  if (!files.warning.empty()) std::fprintf(stderr, "fw_pvp_store: %s\n", files.warning.c_str());
  fw::Log log;
  fw::DiskFileStore folder(dir);
  if (fw::FileResult locked = folder.lockFolder(); !locked) {
    std::fprintf(stderr, "fw_pvp_store: %s\n", locked.error.c_str());
    return 1;
  }
  auto credentials = std::make_shared<fw::LocalCredentials>();
  const std::string a = credentials->issueIdToken("uid-local-0001");
  const std::string b = credentials->issueIdToken("uid-local-0002");
  auto store = std::make_shared<fw::PvpRecordStore>(folder, credentials, &log);
  store->readRecordsAs(fw::PvpStats::classInfo());
  fw::PvpServerLimits limits;
  limits.connections = files.pvpConnections;
  fw::LocalPvpServer server(store, folder, &log, limits);
  if (!server.start()) return 1;
  std::printf("%s %s %s\n", server.socketFile().c_str(), a.c_str(), b.c_str());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stop, &signal);
  return 0;
}

fw::RestSettings clientOf(const std::string& socket) {
  fw::RestSettings settings;
  settings.baseUrl = "http://localhost";
  settings.unixSocketPath = socket;
  return settings;
}

int get(const std::string& socket, const std::string& token, const std::string& name) {
  const std::optional<std::string> path = fw::pvpRecordPath(name);
  if (!path) {
    std::fprintf(stderr, "fw_pvp_store: %s\n", fw::playerNameError(name).c_str());
    return 2;
  }
  fw::Dispatcher dispatcher;
  fw::Log log;
  fw::CurlRestClient client(dispatcher, clientOf(socket), &log);
  std::optional<std::string> answered, failed;
  client.get(
      *path, token, [&](int status, const std::string& body) { answered = std::to_string(status) + " " + body; },
      [&](const fw::RestFailure& f) {
        failed = std::string(fw::restFailureKindName(f.kind)) + ": " + f.message + (f.body.empty() ? "" : " " + f.body);
      });
  fw::testing::drainUntil(
      dispatcher, [&] { return answered || failed; }, std::chrono::seconds(30));
  if (answered) {
    std::printf("%s\n", answered->c_str());
    return 0;
  }
  std::fprintf(stderr, "fw_pvp_store: %s\n", failed ? failed->c_str() : "no answer in 30 s");
  return 1;
}

int put(const std::string& socket, const std::string& token, int count) {
  fw::Dispatcher dispatcher;
  fw::Log log;
  fw::CurlRestClient client(dispatcher, clientOf(socket), &log);
  std::map<std::string, int> outcomes;
  for (int i = 0; i < count; ++i) {
    std::string outcome;
    client.put(
        "PVP/a.json", R"({"mHP":3})", token, [&](int status, const std::string&) { outcome = std::to_string(status); },
        [&](const fw::RestFailure& f) {
          outcome = f.kind == fw::RestFailureKind::HttpStatus ? std::to_string(f.httpStatus)
                                                              : fw::restFailureKindName(f.kind);
        });
    fw::testing::drainUntil(
        dispatcher, [&] { return !outcome.empty(); }, std::chrono::seconds(30));
    ++outcomes[outcome.empty() ? "no outcome in 30 s" : outcome];
  }
  std::printf("PUTs answered 200: %d/%d", outcomes["200"], count);
  for (const auto& [what, n] : outcomes)
    if (what != "200") std::printf("; %s: %d", what.c_str(), n);
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) return serve(argv[1]);
  if (argc == 5 && std::string(argv[1]) == "put") return put(argv[2], argv[3], std::atoi(argv[4]));
  if (argc == 5 && std::string(argv[1]) == "get") return get(argv[2], argv[3], argv[4]);
  std::fprintf(stderr,
               "usage: fw_pvp_store DIR\n       fw_pvp_store put SOCKET TOKEN COUNT\n       fw_pvp_store get SOCKET "
               "TOKEN NAME\n");
  return 2;
}
