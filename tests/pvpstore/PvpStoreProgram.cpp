// The game's local PVP store on its own, for trying it from outside:
//   fw_pvp_store DIR
// serves the records of the data folder DIR on the store's socket in it,
// with the limits the game serves it with, and prints one line
// "SOCKET TOKEN_A TOKEN_B": the socket's path, as another program of the
// same user opens it, and the id tokens of two players of the local
// credentials. It locks DIR as the game does, so it never serves a
// folder a game is using. Runs until SIGTERM or SIGINT.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "app/OpenFiles.h"
#include "platform/core/Log.h"
#include "platform/files/FileStore.h"
#include "platform/services/Auth.h"
#include "platform/services/PvpStore.h"
#include "records/PvpStats.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fw_pvp_store DIR\n");
    return 2;
  }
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
  fw::DiskFileStore folder(argv[1]);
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
