// libFuzzer target for the local PVP store's server: what any local process
// can send it. The input is the raw bytes of one connection, one or more
// HTTP/1.1 requests back to back, served by the store's own server on
// libmicrohttpd (servePvpConnection: a connection over a socket pair, until
// the server has answered what the bytes hold).
// "Bearer A" and "Bearer B" are replaced by the tokens of two signed-in
// players. Each input starts from an empty store.
//
// Checked: what the server sends back is HTTP/1.1 replies; the store writes
// nowhere outside its folder, keeps only records that the game's own reader
// takes, and an owner entry only beside its record.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/MemoryFileStore.h"
#include "platform/services/Auth.h"
#include "platform/services/PvpStore.h"
#include "records/PvpStats.h"
#include "support/HeldFiles.h"
#include "support/PvpServerConnection.h"

namespace {

struct Players {
  std::shared_ptr<fw::LocalCredentials> credentials = std::make_shared<fw::LocalCredentials>();
  std::string a = "Bearer " + credentials->issueIdToken("uid-a");
  std::string b = "Bearer " + credentials->issueIdToken("uid-b");
};

const Players& players() {
  static const Players p;
  return p;
}

void check(bool holds) {
  if (!holds) std::abort();
}

std::string withTokens(std::string_view in) {
  const Players& p = players();
  std::string out;
  for (size_t at = 0; at < in.size();) {
    const size_t found = in.find("Bearer ", at);
    if (found == std::string_view::npos || found + 8 > in.size()) {
      out.append(in.substr(at));
      break;
    }
    out.append(in.substr(at, found - at));
    const char who = in[found + 7];
    out += who == 'A' ? p.a : who == 'B' ? p.b : std::string(in.substr(found, 8));
    at = found + 8;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto held = std::make_shared<fw::MemoryFiles>();
  fw::MemoryFileStore files{held};
  auto store = std::make_shared<fw::PvpRecordStore>(files, players().credentials);
  store->readRecordsAs(fw::PvpStats::classInfo());
  const std::string replies =
      fw::servePvpConnection(store, withTokens(std::string_view(reinterpret_cast<const char*>(data), size)));
  check(replies.empty() || replies.starts_with("HTTP/1.1 "));

  const std::string folder = std::string(fw::PvpRecordStore::kFolder) + "/";
  for (const std::string& name : fw::allNames(*held)) {
    check(name.starts_with(folder));
    if (name.ends_with(".owner")) {
      check(files.exists(name.substr(0, name.size() - 6)).there());
      continue;
    }
    const fw::FileValue<fw::Bytes> bytes = files.readAll(name);
    check(bytes.ok());
    const std::string body(bytes->begin(), bytes->end());
    check(fw::readPvpRecord(body, fw::PvpStats::classInfo()).refusal == fw::PvpRecordRead::Refusal::None);
  }
  return 0;
}
