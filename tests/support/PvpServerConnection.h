// The local PVP store's server without a socket of its own, for the tests
// and the fuzz target: what a client could make of the store in one
// connection.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

class PvpRecordStore;

// The bytes the store's server sends back on one connection that brings
// `bytes` and then waits: the same server as LocalPvpServer's, with its
// limits and answers, on a connection of its own (a socket pair) and
// without threads or a listening socket.
std::string servePvpConnection(std::shared_ptr<PvpRecordStore> store, std::string_view bytes);

// The same, with what the library read of the connection as the store's
// server counts it (the socket's peek offset, started at its highest
// before the library's first read): nullopt when the kernel does not say.
struct ServedPvpConnection {
  std::string replies;
  std::optional<size_t> read;
};
ServedPvpConnection servePvpConnectionCounted(std::shared_ptr<PvpRecordStore> store, std::string_view bytes);

}  // namespace fw
