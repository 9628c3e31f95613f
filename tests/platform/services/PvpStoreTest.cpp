#include "platform/services/PvpStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/files/FileStore.h"
#include "platform/services/Auth.h"
#include "platform/services/ServicesTestSupport.h"

namespace fw {
namespace {

struct StoreFixture : ::testing::Test {
  Log log = Log::capture();
  MemoryFileStore memory;
  FaultyFileStore files{memory};
  std::shared_ptr<LocalCredentials> credentials = std::make_shared<LocalCredentials>();
  PvpRecordStore store{files, credentials, &log};
  std::string token = credentials->issueIdToken("uid-local-0001");
};

TEST_F(StoreFixture, RecordsArePutWholeAndReadBackAndMissingOnesAreNull) {
  EXPECT_EQ(store.handle("GET", "PVP/Bob%20Smith.json", "", token).body, "null");
  RestReply put = store.handle("PUT", "/PVP/Bob%20Smith.json", R"({"SkillActive":[1]})", token);
  EXPECT_EQ(put.status, 200);
  EXPECT_EQ(put.body, R"({"SkillActive":[1]})");
  EXPECT_TRUE(memory.exists("localcloud/pvp/Bob_20Smith.json"));
  RestReply got = store.handle("GET", "PVP/Bob%20Smith.json", "", token);
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.body, R"({"SkillActive":[1]})");
  EXPECT_EQ(store.handle("PUT", "PVP/Bob%20Smith.json", "{}", token).status, 200);
  EXPECT_EQ(store.handle("GET", "PVP/Bob%20Smith.json", "", token).body, "{}");
}

TEST_F(StoreFixture, RequestsWithoutAKnownTokenOrAGoodNameAreRefused) {
  struct Case {
    std::string method, path, body, token;
    int status;
  };
  std::string big(PvpRecordStore::kMaxRecordBytes + 1, ' ');
  for (const Case& c : std::vector<Case>{
           {"GET", "PVP/a.json", "", "", 401},
           {"PUT", "PVP/a.json", "{}", "made-up", 401},
           {"GET", "PVP/a.b.json", "", token, 400},       // '.' in the name
           {"GET", "PVP/a%2Fb.json", "", token, 400},     // an escaped '/'
           {"PUT", "PVP/%2E%2E.json", "{}", token, 400},  // ".."
           {"GET", "PVP/..%2F..%2Fprofile.json", "", token, 400},
           {"GET", "PVP/a%zz.json", "", token, 400},
           {"GET", "PVP/.json", "", token, 400},
           {"GET", "PVP/a/b.json", "", token, 400},
           {"GET", "OTHER/a.json", "", token, 400},
           {"GET", "PVP/a.json?x=1", "", token, 400},
           {"GET", "PVP/a.txt", "", token, 400},
           {"POST", "PVP/a.json", "{}", token, 405},
           {"DELETE", "PVP/a.json", "", token, 405},
           {"PUT", "PVP/a.json", "{not json", token, 400},
           {"PUT", "PVP/a.json", big, token, 413},
       }) {
    RestReply r = store.handle(c.method, c.path, c.body, c.token);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path;
    EXPECT_NE(r.body.find("\"error\""), std::string::npos) << c.path;
  }
  EXPECT_TRUE(memory.allNames().empty());
}

TEST_F(StoreFixture, StorageFaultsAnswer500AndKeepTheOldRecord) {
  ASSERT_EQ(store.handle("PUT", "PVP/a.json", "[1]", token).status, 200);
  files.failNextReplace();
  EXPECT_EQ(store.handle("PUT", "PVP/a.json", "[2]", token).status, 500);
  files.failNextRead();
  EXPECT_EQ(store.handle("GET", "PVP/a.json", "", token).status, 500);
  EXPECT_EQ(store.handle("GET", "PVP/a.json", "", token).body, "[1]");
  EXPECT_TRUE(log.contains("PVP store", LogLevel::Error));
}

TEST(PvpRecordStore, EveryGoodNameHasItsOwnSafeFileName) {
  std::set<std::string> seen;
  for (const std::string& name :
       std::vector<std::string>{"a b", "a_20b", "a_b", "A b", "\xC3\xA9t\xC3\xA9", "~", std::string(64, '%')}) {
    ASSERT_TRUE(isValidPlayerName(name)) << name;
    std::string file = PvpRecordStore::fileNameFor(name);
    EXPECT_TRUE(FileStore::normalizeName(std::string(PvpRecordStore::kFolder) + "/" + file)) << file;
    EXPECT_TRUE(seen.insert(file).second) << file;
  }
}

// --- over loopback

TEST(LocalPvpServer, TheRestClientReachesItOverLoopback) {
  testing::ScratchFolder folder;
  DiskFileStore files(folder.path());
  Log log = Log::capture();
  Dispatcher dispatcher;
  auto credentials = std::make_shared<LocalCredentials>();
  std::string token = credentials->issueIdToken("uid-local-0001");
  LocalPvpServer server(std::make_shared<PvpRecordStore>(files, credentials, &log), &log);
  ASSERT_TRUE(server.start());
  EXPECT_TRUE(server.running());
  EXPECT_EQ(server.baseUrl().rfind("http://127.0.0.1:", 0), 0u);

  RestSettings settings;
  settings.baseUrl = server.baseUrl();
  CurlRestClient client(dispatcher, settings, &log);
  std::vector<std::string> answers;
  auto answer = [&](int status, const std::string& body) { answers.push_back(std::to_string(status) + " " + body); };
  auto failed = [&](const RestFailure& f) {
    answers.push_back(std::string(restFailureKindName(f.kind)) + " " + std::to_string(f.httpStatus));
  };
  auto next = [&](auto start) {
    size_t before = answers.size();
    start();
    EXPECT_TRUE(testing::drainUntil(dispatcher, [&] { return answers.size() > before; }));
    return answers.back();
  };

  std::string path = *pvpRecordPath("Ren\xC3\xA9 One");
  EXPECT_EQ(next([&] { client.get(path, token, answer, failed); }), "200 null");
  EXPECT_EQ(next([&] { client.put(path, R"({"pvpWin":3})", token, answer, failed); }), R"(200 {"pvpWin":3})");
  EXPECT_EQ(next([&] { client.get(path, token, answer, failed); }), R"(200 {"pvpWin":3})");
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "localcloud/pvp/Ren_C3_A9_20One.json"));

  EXPECT_EQ(next([&] { client.get(path, "stolen", answer, failed); }), "HttpStatus 401");
  EXPECT_EQ(next([&] { client.get(path, "", answer, failed); }), "HttpStatus 401");
  EXPECT_EQ(next([&] { client.put("PVP/a%2F..%2Fx.json", "{}", token, answer, failed); }), "HttpStatus 400");
  EXPECT_EQ(next([&] { client.put(path, "not json", token, answer, failed); }), "HttpStatus 400");
  EXPECT_EQ(next([&] { client.get(path, token, answer, failed); }), R"(200 {"pvpWin":3})");
}

}  // namespace
}  // namespace fw
