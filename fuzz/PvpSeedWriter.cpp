// Writes the seeds of the two PVP fuzz targets from real records: blank and
// filled PVP records as the game's JSON writer writes them, and the
// authored opponent records of the duel tests. The record reader's seeds
// carry its selector byte (0: one record, 1: a list); the store's are HTTP
// requests that put, read and refuse those records.
// Usage: pvp_fuzz_seeds JSON_DIR STORE_DIR
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/savefile/JsonCodec.h"
#include "platform/savefile/NrbfSample.h"
#include "records/PvpStats.h"

namespace {

// Under the fuzzers' -max_len in scripts/fuzz.sh.
constexpr size_t kMaxSeedBytes = 30 * 1024;

std::vector<std::string> realRecords() {
  const fw::ClassInfo& c = fw::PvpStats::classInfo();
  std::vector<std::string> out{fw::writeJson(c.newBlank().get(), c)};
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    fw::SampleShape s;
    s.seed = seed;
    s.arrayLength = static_cast<int32_t>(seed + 2);
    s.oddFloats = seed == 2;
    // Shallower, then fewer entries, until the text fits.
    for (int32_t depth = 3; depth >= 0; --depth) {
      s.maxDepth = depth;
      s.maxFilled = depth > 0 ? -1 : 2;
      std::string text = fw::writeJson(fw::makeSample(c, s).get(), c);
      if (text.size() <= kMaxSeedBytes || depth == 0) {
        out.push_back(std::move(text));
        break;
      }
    }
  }
  for (const char* file : {"OttilieMarsh.json", "DamagedRecord.json"}) {
    std::ifstream in(std::string(FW_SOURCE_DIR) + "/tests/duels/data/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!text.str().empty()) out.push_back(text.str());
  }
  return out;
}

std::string request(const std::string& method, const std::string& target, const std::string& token,
                    const std::string& body, bool framed = true) {
  std::string r = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!token.empty()) r += "Authorization: Bearer " + token + "\r\n";
  if (framed) r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return r + "\r\n" + (framed ? body : "");
}

void write(const std::string& dir, int n, const std::string& bytes) {
  std::ofstream(dir + "/seed-" + std::to_string(n), std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pvp_fuzz_seeds JSON_DIR STORE_DIR\n");
    return 2;
  }
  const std::string jsonDir = argv[1], storeDir = argv[2];
  const std::vector<std::string> records = realRecords();
  int n = 0;
  for (const std::string& r : records) write(jsonDir, n++, std::string(1, '\0') + r);
  write(jsonDir, n++, std::string(1, '\0') + "null");
  write(jsonDir, n++, "\x01[" + records[1] + ",null," + records[0] + "]");
  write(jsonDir, n++, "\x01[]");

  const std::string path = "/PVP/Ottilie%20Marsh.json";
  n = 0;
  for (const std::string& r : records) {
    if (r.size() > kMaxSeedBytes) continue;
    // Put, read back by its owner and by another player, refused to them.
    write(storeDir, n++,
          request("PUT", path, "A", r) + request("GET", path, "A", "", false) + request("GET", path, "B", "", false) +
              request("PUT", path, "B", "{}"));
  }
  write(storeDir, n++,
        request("GET", "/PVP/Nobody.json", "A", "", false) + request("GET", "/PVP/a%2Fb.json", "A", "", false) +
            request("GET", path, "", "", false) + request("GET", "/PVP/a.json?x=1", "A", "", false));
  write(storeDir, n++,
        request("PUT", path, "A", "", false) + request("POST", path, "A", "", false) +
            request("DELETE", path, "A", "{}") + request("PUT", path, "A", "not json"));
  write(storeDir, n++,
        "PUT " + path + " HTTP/1.1\r\nAuthorization: Bearer A\r\nTransfer-Encoding: chunked\r\n\r\n" + records[0]);
  write(storeDir, n++,
        "PUT " + path + " HTTP/1.1\r\nAuthorization: Bearer A\r\nExpect: 100-continue\r\nContent-Length: " +
            std::to_string(records[0].size()) + "\r\n\r\n" + records[0] + request("GET", path, "B", "", false));
  return 0;
}
