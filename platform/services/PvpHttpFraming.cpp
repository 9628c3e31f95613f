/*
 * Works out from a request's headers how long its body is, or why it is refused. The framing walks
 * all headers once, collecting what countHeader finds, then judges the lengths together. It sends
 * nothing itself: the caller reads bodyFollows to answer a refusal at once or after the request
 * ends.
 */
#include "platform/services/PvpHttpFraming.h"

#include <microhttpd.h>

#include <algorithm>
#include <vector>

#include "platform/core/Caseless.h"
#include "platform/services/PvpStore.h"

namespace fw {

namespace {

struct HeaderCount {
  bool transferEncoding = false;
  std::vector<std::string> lengthValues;
};

MHD_Result countHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
  auto& count = *static_cast<HeaderCount*>(cls);
  if (sameCaseless(key, MHD_HTTP_HEADER_TRANSFER_ENCODING)) count.transferEncoding = true;
  if (sameCaseless(key, MHD_HTTP_HEADER_CONTENT_LENGTH)) count.lengthValues.emplace_back(value ? value : "");
  // MHD_NO would end the walk and miss a later duplicate.
  return MHD_YES;
}

std::string_view bearerToken(std::string_view authorization) {
  constexpr std::string_view scheme = "Bearer ";
  return authorization.starts_with(scheme) ? authorization.substr(scheme.size()) : std::string_view();
}

}  // namespace

PvpFraming framePvpRequest(MHD_Connection* connection, std::string_view method) {
  HeaderCount count;
  MHD_get_connection_values(connection, MHD_HEADER_KIND, countHeader, &count);
  PvpFraming f;
  auto refuse = [&f](int status, const std::string& text) {
    f.refusal = pvpErrorReply(status, text);
    return f;
  };
  // Set before refusing, since refuse returns a copy of f as it stands.
  f.bodyFollows = count.transferEncoding;
  if (count.transferEncoding) return refuse(411, "A record needs a Content-Length.");
  if (count.lengthValues.empty()) {
    if (method == "PUT") return refuse(411, "A record needs a Content-Length.");
    return f;
  }
  std::optional<size_t> length;
  for (const std::string& value : count.lengthValues) {
    f.bodyFollows = true;
    // Digits only, so "+5" and "5, 5" are refused, as is the empty string kept for a null value.
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      return refuse(400, "The Content-Length is malformed.");
    // More digits than the limit has is over it, whatever they say.
    size_t n = 0;
    // Stops growing once past the limit, so it cannot overflow: with a limit of 1000, "123456"
    // stays at 1234.
    for (char ch : value) n = n > PvpRecordStore::kMaxRecordBytes ? n : n * 10 + static_cast<size_t>(ch - '0');
    // Compared as numbers: "5" and "05" agree.
    if (length && *length != n) return refuse(400, "The request has two Content-Lengths.");
    length = n;
  }
  f.bodyFollows = *length > 0;
  if (*length > PvpRecordStore::kMaxRecordBytes) return refuse(413, "The record is too large.");
  f.length = *length;
  return f;
}

std::string pvpHeaderOf(MHD_Connection* connection, const char* name) {
  const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
  return value ? value : "";
}

std::string pvpTokenOf(MHD_Connection* connection) {
  // Copied before the temporary header string that the view points into is destroyed.
  return std::string(bearerToken(pvpHeaderOf(connection, MHD_HTTP_HEADER_AUTHORIZATION)));
}

}  // namespace fw
