// libFuzzer target for the local PVP store's request handling: what any
// local process can send it. The input is raw HTTP/1.1, one or more
// requests back to back on one connection, framed and answered as the
// server does (framePvpRequest, answerPvpRequest, pvpHttpReply); the bytes
// end where a connection would wait for more. "Bearer A" and "Bearer B"
// are replaced by the tokens of two signed-in players. Each input starts
// from an empty store.
//
// Checked on every request: the answer is a status in 200-599 and a JSON
// body; a PUT that answers 200 reads back with the same body, which the
// game's own reader takes; the store writes nowhere outside its folder.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/files/FileStore.h"
#include "platform/services/Auth.h"
#include "platform/services/PvpStore.h"
#include "records/PvpStats.h"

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

void checkReply(const fw::RestReply& reply) {
  check(reply.status >= 200 && reply.status <= 599 && !reply.failure);
  check(nlohmann::json::accept(reply.body));
  const std::string bytes = fw::pvpHttpReply(reply, true);
  check(bytes.starts_with("HTTP/1.1 " + std::to_string(reply.status) + " "));
  check(bytes.ends_with("\r\n\r\n" + reply.body));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Players& p = players();
  fw::MemoryFileStore files;
  fw::PvpRecordStore store(files, p.credentials);
  store.readRecordsAs(fw::PvpStats::classInfo());
  std::string_view in(reinterpret_cast<const char*>(data), size);
  for (int i = 0; i < 8; ++i) {
    const fw::PvpHttpFrame frame = fw::framePvpRequest(in);
    if (frame.state == fw::PvpHttpFrame::State::Partial) break;
    if (frame.state == fw::PvpHttpFrame::State::Refused) {
      checkReply(frame.refusal);
      break;
    }
    check(frame.length > 0 && frame.length <= in.size());
    fw::PvpHttpRequest request = frame.request;
    std::string authorization(request.authorization);
    if (authorization == "Bearer A") authorization = p.a;
    if (authorization == "Bearer B") authorization = p.b;
    request.authorization = authorization;
    const fw::RestReply reply = fw::answerPvpRequest(store, request);
    checkReply(reply);
    if (request.method == "PUT" && reply.status == 200) {
      check(fw::readPvpRecord(request.body, fw::PvpStats::classInfo()).refusal == fw::PvpRecordRead::Refusal::None);
      const fw::RestReply back = fw::answerPvpRequest(store, {"GET", request.target, authorization, false, {}});
      check(back.status == 200 && back.body == request.body);
    }
    in.remove_prefix(frame.length);
    if (!frame.keepAlive) break;
  }
  for (const std::string& name : files.allNames())
    check(name.starts_with(std::string(fw::PvpRecordStore::kFolder) + "/"));
  return 0;
}
