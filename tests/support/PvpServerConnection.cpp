#include "support/PvpServerConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <limits>
#include <utility>

#include "platform/services/PvpHttpServer.h"

namespace fw {

namespace {

ServedPvpConnection serve(std::shared_ptr<PvpRecordStore> store, std::string_view bytes, bool count) {
  PvpHttpServer server(std::move(store), nullptr);
  int pair[2];
  if (!server.serveHandedConnections() ||
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0)
    return {};
  const int client = pair[0];
  // The library closes its descriptor of the connection when it ends; the
  // count is read through another one.
  constexpr int kCountStart = std::numeric_limits<int>::max();
  const bool counting = count && ::setsockopt(pair[1], SOL_SOCKET, SO_PEEK_OFF, &kCountStart, sizeof kCountStart) == 0;
  const int counted = counting ? ::fcntl(pair[1], F_DUPFD_CLOEXEC, 0) : -1;
  // The library keeps a peer address for each connection; a socket pair
  // has none, so it is given loopback's.
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (!server.handOver(pair[1], reinterpret_cast<const sockaddr*>(&peer), sizeof peer)) {
    ::close(client);
    if (counted >= 0) ::close(counted);
    return {};
  }
  // The client sends what it has as the server takes it, and reads every
  // answer, until the server closes or no longer moves: it waits for bytes
  // that will not come.
  ServedPvpConnection served;
  std::string& out = served.replies;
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
    server.step();
    char buffer[16384];
    ssize_t n;
    while ((n = ::recv(client, buffer, sizeof buffer, 0)) > 0) {
      out.append(buffer, static_cast<size_t>(n));
      moved = true;
    }
    if (n == 0) break;
    still = moved ? 0 : still + 1;
  }
  int offset = -1;
  socklen_t n = sizeof offset;
  if (counted >= 0 && ::getsockopt(counted, SOL_SOCKET, SO_PEEK_OFF, &offset, &n) == 0 && offset >= 0)
    served.read = static_cast<size_t>(kCountStart - offset);
  if (counted >= 0) ::close(counted);
  ::close(client);
  server.step();
  server.stop();
  return served;
}

}  // namespace

std::string servePvpConnection(std::shared_ptr<PvpRecordStore> store, std::string_view bytes) {
  return serve(std::move(store), bytes, false).replies;
}

ServedPvpConnection servePvpConnectionCounted(std::shared_ptr<PvpRecordStore> store, std::string_view bytes) {
  return serve(std::move(store), bytes, true);
}

}  // namespace fw
