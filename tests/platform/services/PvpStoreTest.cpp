#include "platform/services/PvpStore.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/files/FileStore.h"
#include "platform/savefile/JsonCodec.h"
#include "platform/savefile/NrbfSample.h"
#include "platform/services/Auth.h"
#include "platform/services/ServicesTestSupport.h"
#include "records/PvpStats.h"

namespace fw {
namespace {

struct StoreFixture : ::testing::Test {
  StoreFixture() { store.readRecordsAs(PvpStats::classInfo()); }

  Log log = Log::capture();
  MemoryFileStore memory;
  FaultyFileStore files{memory};
  std::shared_ptr<LocalCredentials> credentials = std::make_shared<LocalCredentials>();
  PvpRecordStore store{files, credentials, &log};
  std::string token = credentials->issueIdToken("uid-local-0001");
};

TEST_F(StoreFixture, RecordsArePutWholeAndReadBackAndMissingOnesAreNull) {
  EXPECT_EQ(store.handle("GET", "PVP/Bob%20Smith.json", "", token).body, "null");
  RestReply put = store.handle("PUT", "/PVP/Bob%20Smith.json", R"({"SkillActive":[null]})", token);
  EXPECT_EQ(put.status, 200);
  EXPECT_EQ(put.body, R"({"SkillActive":[null]})");
  EXPECT_TRUE(memory.exists("localcloud/pvp/Bob_20Smith.json"));
  RestReply got = store.handle("GET", "PVP/Bob%20Smith.json", "", token);
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.body, R"({"SkillActive":[null]})");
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
  ASSERT_EQ(store.handle("PUT", "PVP/a.json", R"({"pvpWin":1})", token).status, 200);
  files.failNextReplace();
  EXPECT_EQ(store.handle("PUT", "PVP/a.json", R"({"pvpWin":2})", token).status, 500);
  files.failNextRead();
  EXPECT_EQ(store.handle("GET", "PVP/a.json", "", token).status, 500);
  EXPECT_EQ(store.handle("GET", "PVP/a.json", "", token).body, R"({"pvpWin":1})");
  EXPECT_TRUE(log.contains("PVP store", LogLevel::Error));
}

// The store keeps exactly what the game reads of a downloaded record: a body
// the game would refuse is answered 400 and leaves nothing behind, not even
// a claim on the name.
TEST_F(StoreFixture, ABodyTheGameWouldNotReadIsRefusedAndNothingIsKept) {
  auto nested = [](size_t levels) {  // the record's own object is the first level
    return "{\"extra\":" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + ",\"mHP\":1}";
  };
  struct Case {
    const char* what;
    std::string body;
  };
  for (const Case& c : std::vector<Case>{
           {"a member's key twice", R"({"mHP":200,"mHP":9})"},
           {"a member's key twice inside a skill", R"({"SkillActive":[{"name":"a","name":"b"}]})"},
           {"nesting 65", nested(kMaxJsonDepth + 1)},
           {"a value of the wrong kind", R"({"mHP":"200"})"},
           {"the wrong kind inside a skill", R"({"SkillActive":[{"name":7}]})"},
           {"an int out of range", R"({"pvpWin":4294967296})"},
           {"NaN as the game's writer spells it", R"({"mHP":"NaN"})"},
           {"an infinity inside a skill", R"({"SkillActive":[{"critChance":"-Infinity"}]})"},
           {"a number past the double range", R"({"mHP":1e999})"},
           {"not an object", "[1]"},
           {"a bare number", "5"},
           {"truncated", R"({"mHP":1,)"},
           {"bytes after the record", R"({"mHP":1} {})"},
           {"not UTF-8", "{\"SkillActive\":[{\"name\":\"\xFF\"}]}"},
           {"empty", ""},
       }) {
    SCOPED_TRACE(c.what);
    RestReply r = store.handle("PUT", "PVP/a.json", c.body, token);
    EXPECT_EQ(r.status, 400);
    EXPECT_NE(r.body.find("The game would not read the record: "), std::string::npos) << r.body;
    EXPECT_TRUE(memory.allNames().empty());
  }

  SampleShape shape;
  shape.oddFloats = false;
  shape.maxDepth = 3;
  for (const Case& c : std::vector<Case>{
           {"a filled record", writeJson(makeSample<PvpStats>(shape))},
           {"a blank record", "{}"},
           {"nesting 64", nested(kMaxJsonDepth)},
           {"an unknown key twice, which the game skips", R"({"x":1,"x":2,"mHP":4})"},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(store.handle("PUT", "PVP/a.json", c.body, token).status, 200);
    EXPECT_EQ(store.handle("GET", "PVP/a.json", "", token).body, c.body);
  }
  EXPECT_EQ(memory.allNames(), (std::vector<std::string>{"localcloud/pvp/a.json", "localcloud/pvp/a.json.owner"}));
}

TEST(PvpRecordStore, ANameIsClaimedOnlyWithItsRecord) {
  namespace fs = std::filesystem;
  testing::ScratchFolder folder;
  DiskFileStore files(folder.path());
  Log log = Log::capture();
  auto credentials = std::make_shared<LocalCredentials>();
  PvpRecordStore store(files, credentials, &log);
  store.readRecordsAs(PvpStats::classInfo());
  const std::string token = credentials->issueIdToken("uid-local-0001");
  const std::string other = credentials->issueIdToken("uid-local-0002");
  // A folder where the record's file goes: the record cannot be written.
  const fs::path record = folder.path() / "localcloud/pvp/a.json";
  fs::create_directories(record / "in-the-way");
  EXPECT_EQ(store.handle("PUT", "PVP/a.json", R"({"mHP":1})", token).status, 500);
  EXPECT_FALSE(fs::exists(folder.path() / "localcloud/pvp/a.json.owner"));
  // The name is still free: the first player who stores a record owns it.
  fs::remove_all(record);
  EXPECT_EQ(store.handle("PUT", "PVP/a.json", R"({"mHP":3})", other).status, 200);
  EXPECT_EQ(store.handle("PUT", "PVP/a.json", R"({"mHP":4})", token).status, 403);
  EXPECT_EQ(store.handle("GET", "PVP/a.json", "", token).body, R"({"mHP":3})");
}

TEST(PvpRecordStore, WithoutARecordClassNothingIsStored) {
  MemoryFileStore files;
  Log log = Log::capture();
  auto credentials = std::make_shared<LocalCredentials>();
  PvpRecordStore store(files, credentials, &log);
  EXPECT_EQ(store.handle("PUT", "PVP/a.json", "{}", credentials->issueIdToken("uid")).status, 500);
  EXPECT_TRUE(files.allNames().empty());
  EXPECT_TRUE(log.contains("no record class", LogLevel::Error));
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
  auto store = std::make_shared<PvpRecordStore>(files, credentials, &log);
  store->readRecordsAs(PvpStats::classInfo());
  LocalPvpServer server(store, &log);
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

// --- stalls: idle connections, bodiless and truncated requests

// A plain TCP connection to the server, so that a test can send exactly
// the bytes a stalling client would. Every wait is bounded.
class RawConnection {
 public:
  explicit RawConnection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  // Whether the server has sent something or closed, without waiting.
  bool readable() const {
    pollfd p{fd_, POLLIN, 0};
    return fd_ >= 0 && ::poll(&p, 1, 0) > 0;
  }
  bool send(std::string_view bytes) {
    return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // What arrives until the server closes the connection, a whole reply
  // (headers and the Content-Length they give) is in, or `limit` passes.
  struct Received {
    std::string bytes;
    bool closed = false;
    std::chrono::milliseconds after{0};
  };
  Received receive(std::chrono::milliseconds limit) {
    Received r;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + limit;
    for (;;) {
      const auto now = std::chrono::steady_clock::now();
      r.after = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
      if (fd_ < 0 || now >= end || whole(r.bytes)) return r;
      pollfd p{fd_, POLLIN, 0};
      const int ready =
          ::poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(end - now).count()));
      if (ready <= 0) continue;
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        r.closed = true;
        r.after = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        return r;
      }
      r.bytes.append(buf, static_cast<size_t>(n));
    }
  }

 private:
  static bool whole(const std::string& reply) {
    const size_t head = reply.find("\r\n\r\n");
    if (head == std::string::npos) return false;
    const size_t at = reply.find("Content-Length: ");
    if (at == std::string::npos || at > head) return true;
    return reply.size() >= head + 4 + std::stoul(reply.substr(at + 16));
  }

  int fd_ = -1;
};

std::string statusLine(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

struct ServerFixture : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(server.start()); }
  std::string request(const std::string& head) {
    return head + "\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token + "\r\n";
  }

  testing::ScratchFolder folder;
  DiskFileStore files{folder.path()};
  Log log = Log::capture();
  std::shared_ptr<LocalCredentials> credentials = std::make_shared<LocalCredentials>();
  std::string token = credentials->issueIdToken("uid-local-0001");
  std::shared_ptr<PvpRecordStore> store = [this] {
    auto s = std::make_shared<PvpRecordStore>(files, credentials, &log);
    s->readRecordsAs(PvpStats::classInfo());
    return s;
  }();
  LocalPvpServer server{store, &log};
  const std::chrono::milliseconds deadline{LocalPvpServer::kRequestDeadlineMs};
};

TEST_F(ServerFixture, ConnectionsThatIdleOrStopHalfWayDoNotHoldARequest) {
  const std::string get = request("GET /PVP/a.json HTTP/1.1") + "\r\n";
  auto idle = [&](size_t count) {
    std::vector<std::unique_ptr<RawConnection>> held;
    for (size_t i = 0; i < count; ++i) {
      held.push_back(std::make_unique<RawConnection>(server.port()));
      EXPECT_TRUE(held.back()->connected());
      // Half of them stop inside their headers, the others never send.
      if (i % 2) EXPECT_TRUE(held.back()->send(get.substr(0, get.size() / 2)));
    }
    return held;
  };
  for (size_t count : {4, 20}) {
    SCOPED_TRACE(std::to_string(count) + " idle connections: another request is answered at once");
    auto held = idle(count);
    RawConnection c(server.port());
    ASSERT_TRUE(c.send(get));
    RawConnection::Received r = c.receive(deadline);
    EXPECT_EQ(statusLine(r.bytes), "HTTP/1.1 200 OK");
    EXPECT_TRUE(r.bytes.ends_with("\r\n\r\nnull")) << r.bytes;
    EXPECT_LT(r.after, deadline / 2);
  }
}

// Clients that send their requests a byte at a time, each byte well within
// any timeout for the next read, hold nothing: each is answered 408 and let
// go at its request's deadline, and another client's request is answered at
// once while they trickle.
TEST_F(ServerFixture, ClientsThatTrickleTheirRequestsHoldNoOtherRequest) {
  using Clock = std::chrono::steady_clock;
  const std::string get = request("GET /PVP/a.json HTTP/1.1") + "\r\n";
  const std::string putHead = request("PUT /PVP/a.json HTTP/1.1") + "Content-Length: 64\r\n\r\n";
  const std::string put = putHead + std::string(64, ' ');
  const std::chrono::milliseconds tick{100};
  struct Trickler {
    std::unique_ptr<RawConnection> connection;
    const std::string* bytes;
    size_t sent = 0;
    Clock::time_point connected;
    std::optional<std::chrono::milliseconds> letGoAfter;
    std::string answer;
  };
  for (size_t count : {8, 16}) {
    SCOPED_TRACE(std::to_string(count) + " trickling clients");
    std::vector<Trickler> tricklers(count);
    for (size_t i = 0; i < count; ++i) {
      Trickler& t = tricklers[i];
      t.connection = std::make_unique<RawConnection>(server.port());
      t.connected = Clock::now();
      // Half of them trickle their headers, the others the body after them.
      t.bytes = i % 2 ? &put : &get;
      t.sent = i % 2 ? putHead.size() + 1 : 1;
      ASSERT_TRUE(t.connection->send(std::string_view(*t.bytes).substr(0, t.sent)));
    }
    bool asked = false;
    const auto start = Clock::now();
    const auto giveUp = start + deadline * 2;
    auto trickling = [&] {
      return std::any_of(tricklers.begin(), tricklers.end(), [](const Trickler& t) { return !t.letGoAfter; });
    };
    while (trickling() && Clock::now() < giveUp) {
      std::this_thread::sleep_for(tick);
      for (Trickler& t : tricklers) {
        if (t.letGoAfter) continue;
        if (t.connection->readable()) {
          t.letGoAfter = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t.connected);
          t.answer = statusLine(t.connection->receive(deadline).bytes);
        } else if (t.sent < t.bytes->size()) {
          t.connection->send(std::string_view(*t.bytes).substr(t.sent++, 1));
        }
      }
      // Half-way through: every one of them is still inside its request.
      if (!asked && Clock::now() - start >= deadline / 2) {
        asked = true;
        RawConnection other(server.port());
        ASSERT_TRUE(other.send(get));
        RawConnection::Received r = other.receive(deadline);
        EXPECT_EQ(statusLine(r.bytes), "HTTP/1.1 200 OK");
        EXPECT_LT(r.after, deadline / 4);
      }
    }
    EXPECT_TRUE(asked);
    for (const Trickler& t : tricklers) {
      ASSERT_TRUE(t.letGoAfter);
      EXPECT_GE(*t.letGoAfter, deadline - tick);
      EXPECT_LT(*t.letGoAfter, deadline + std::chrono::milliseconds(500));
      EXPECT_EQ(t.answer, "HTTP/1.1 408 Request Timeout");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "localcloud/pvp/a.json"));
}

TEST_F(ServerFixture, ARequestWhoseHeadersFrameNoBodyIsAnsweredAtOnce) {
  struct Case {
    std::string head;  // without the blank line that ends the headers
    std::string status;
  };
  const std::vector<Case> cases = {
      {request("PUT /PVP/a.json HTTP/1.1"), "HTTP/1.1 411 Length Required"},
      {request("POST /PVP/a.json HTTP/1.1"), "HTTP/1.1 405 Method Not Allowed"},
      {request("PATCH /PVP/a.json HTTP/1.1"), "HTTP/1.1 405 Method Not Allowed"},
      {"DELETE /PVP/a.json HTTP/1.1\r\nHost: 127.0.0.1\r\n", "HTTP/1.1 401 Unauthorized"},
      {request("PUT /PVP/a.json HTTP/1.1") + "Content-Length: 0\r\n", "HTTP/1.1 400 Bad Request"},  // not JSON
  };
  const std::string get = request("GET /PVP/a.json HTTP/1.1") + "\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    RawConnection conn(server.port());
    ASSERT_TRUE(conn.send(c.head + "\r\n"));
    RawConnection::Received r = conn.receive(deadline);
    EXPECT_EQ(statusLine(r.bytes), c.status);
    EXPECT_NE(r.bytes.find("{\"error\":"), std::string::npos) << r.bytes;
    EXPECT_LT(r.after, deadline / 2);
    // Nothing was left unread: the connection carries the next request.
    ASSERT_TRUE(conn.send(get));
    r = conn.receive(deadline);
    EXPECT_EQ(statusLine(r.bytes), "HTTP/1.1 200 OK");
    EXPECT_LT(r.after, deadline / 2);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "localcloud/pvp/a.json"));
}

TEST_F(ServerFixture, ABodyThatStopsShortIsGivenUpAtItsDeadline) {
  // Both at once: neither waits for the other.
  RawConnection put(server.port()), post(server.port());
  ASSERT_TRUE(put.send(request("PUT /PVP/a.json HTTP/1.1") + "Content-Length: 100\r\n\r\n{\"mHP\":"));
  ASSERT_TRUE(post.send(request("POST /PVP/a.json HTTP/1.1") + "Content-Length: 100\r\n\r\n"));
  for (RawConnection* c : {&put, &post}) {
    RawConnection::Received r = c->receive(deadline * 3);
    EXPECT_EQ(statusLine(r.bytes), "HTTP/1.1 408 Request Timeout");
    EXPECT_LT(r.after, deadline + std::chrono::milliseconds(1000));
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "localcloud/pvp/a.json"));
}

}  // namespace
}  // namespace fw
