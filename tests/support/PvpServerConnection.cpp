#include "support/PvpServerConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

#include "platform/services/PvpHttpServer.h"

namespace fw {

std::string servePvpConnection(std::shared_ptr<PvpRecordStore> store, std::string_view bytes) {
  PvpHttpServer server(std::move(store), nullptr);
  int pair[2];
  if (!server.standAlone() || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0)
    return {};
  const int client = pair[0];
  // The library keeps a peer address for each connection; a socket pair
  // has none, so it is given loopback's.
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (!server.addConnection(pair[1], reinterpret_cast<const sockaddr*>(&peer), sizeof peer)) {
    ::close(client);
    return {};
  }
  // The client sends what it has as the server takes it, and reads every
  // answer, until the server closes or no longer moves: it waits for bytes
  // that will not come.
  std::string out;
  size_t sent = 0;
  for (int still = 0; still < 8;) {
    bool moved = false;
    if (sent < bytes.size()) {
      const ssize_t n = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<size_t>(n);
        moved = true;
      }
    }
    server.runOnce();
    char buffer[16384];
    ssize_t n;
    while ((n = ::recv(client, buffer, sizeof buffer, 0)) > 0) {
      out.append(buffer, static_cast<size_t>(n));
      moved = true;
    }
    if (n == 0) break;
    still = moved ? 0 : still + 1;
  }
  ::close(client);
  server.runOnce();
  server.stop();
  return out;
}

}  // namespace fw
