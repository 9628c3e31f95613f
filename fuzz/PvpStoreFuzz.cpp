// libFuzzer target for the local PVP store's request handling: what any
// local process can send it. The input is raw HTTP/1.1, one or more
// requests back to back; a small parser here stands in for the server's
// library and hands each request to the store as the server does (the
// store sees only the method, target, Authorization header, whether a body
// is framed, and the body). "Bearer A" and "Bearer B" are replaced by the
// tokens of two signed-in players. Each input starts from an empty store.
//
// Checked on every request: the answer is a status in 200-599 and a JSON
// body; a PUT that answers 200 reads back with the same body; the store
// writes nowhere outside its folder.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/FileStore.h"
#include "platform/services/Auth.h"
#include "platform/services/PvpStore.h"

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

struct Raw {
  std::string_view method, target, authorization, body;
  bool framed = false;
};

bool caseless(std::string_view x, std::string_view y) {
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if ((x[i] | 0x20) != (y[i] | 0x20)) return false;
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// One line (without its LF and CR) from the front of `in`, or nullopt at
// the end of the input.
std::optional<std::string_view> line(std::string_view& in) {
  if (in.empty()) return std::nullopt;
  size_t end = in.find('\n');
  std::string_view l = in.substr(0, end);
  in.remove_prefix(end == std::string_view::npos ? in.size() : end + 1);
  if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
  return l;
}

// The next request from the front of `in`, or nullopt when none is left.
std::optional<Raw> next(std::string_view& in) {
  std::optional<std::string_view> first = line(in);
  if (!first) return std::nullopt;
  Raw r;
  const size_t sp1 = first->find(' ');
  if (sp1 == std::string_view::npos) return std::nullopt;
  r.method = first->substr(0, sp1);
  std::string_view rest = first->substr(sp1 + 1);
  r.target = rest.substr(0, rest.find(' '));
  std::optional<size_t> length;
  bool chunked = false;
  for (std::optional<std::string_view> l; (l = line(in)) && !l->empty();) {
    const size_t colon = l->find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = l->substr(0, colon), value = trimmed(l->substr(colon + 1));
    if (caseless(name, "Authorization")) r.authorization = value;
    if (caseless(name, "Transfer-Encoding")) chunked = true;
    if (caseless(name, "Content-Length")) {
      size_t n = 0;
      for (char ch : value) n = ch >= '0' && ch <= '9' && n < (1u << 24) ? n * 10 + static_cast<size_t>(ch - '0') : n;
      length = n;
    }
  }
  r.framed = length || chunked;
  // A chunked body is taken whole here: decoding it is the library's work.
  const size_t n = chunked ? in.size() : std::min(length.value_or(0), in.size());
  r.body = in.substr(0, n);
  in.remove_prefix(n);
  return r;
}

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Players& p = players();
  fw::MemoryFileStore files;
  fw::PvpRecordStore store(files, p.credentials);
  std::string_view in(reinterpret_cast<const char*>(data), size);
  for (int i = 0; i < 8; ++i) {
    std::optional<Raw> raw = next(in);
    if (!raw) break;
    std::string authorization(raw->authorization);
    if (authorization == "Bearer A") authorization = p.a;
    if (authorization == "Bearer B") authorization = p.b;
    fw::PvpHttpRequest request{raw->method, raw->target, authorization, raw->framed, raw->body};
    const fw::RestReply reply = fw::answerPvpRequest(store, request);
    check(reply.status >= 200 && reply.status <= 599 && !reply.failure);
    check(nlohmann::json::accept(reply.body));
    if (raw->method == "PUT" && reply.status == 200) {
      const fw::RestReply back = fw::answerPvpRequest(store, {"GET", raw->target, authorization, false, {}});
      check(back.status == 200 && back.body == raw->body);
    }
  }
  for (const std::string& name : files.allNames())
    check(name.starts_with(std::string(fw::PvpRecordStore::kFolder) + "/"));
  return 0;
}
