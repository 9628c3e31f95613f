// How the local PVP store's HTTP server reads a request's head: the body
// it frames, and the headers the store answers by.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/Rest.h"

struct MHD_Connection;

namespace fw {

// What the head says of a request's body.
struct PvpFraming {
  std::optional<RestReply> refusal;
  size_t length = 0;
  // Bytes of a body may follow the head.
  bool bodyFollows = false;
};

// The library frames a body by the first Content-Length it finds and
// decodes a chunked one itself; the store takes one length it can hold a
// body to before reading any of it: a Transfer-Encoding is refused (411),
// as is a PUT without a Content-Length, two Content-Lengths that differ
// (400), and a Content-Length over the record limit (413).
PvpFraming framePvpRequest(MHD_Connection* connection, std::string_view method);

// A header of the request, empty when it has none.
std::string pvpHeaderOf(MHD_Connection* connection, const char* name);
// The bearer token of its Authorization, empty when it has none.
std::string pvpTokenOf(MHD_Connection* connection);

}  // namespace fw
