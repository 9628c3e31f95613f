// The local PVP store's server without a socket of its own, for the tests
// and the fuzz target: what a client could make of the store in one
// connection.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace fw {

class PvpRecordStore;

// The bytes the store's server sends back on one connection that brings
// `bytes` and then waits: the same server as LocalPvpServer's, with its
// limits and answers, on a connection of its own (a socket pair) and
// without threads or a listening socket.
std::string servePvpConnection(std::shared_ptr<PvpRecordStore> store, std::string_view bytes);

}  // namespace fw
