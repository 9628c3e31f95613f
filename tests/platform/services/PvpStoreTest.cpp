#include "platform/services/PvpStore.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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
  LocalPvpServer server{std::make_shared<PvpRecordStore>(files, credentials, &log), &log};
  const std::chrono::milliseconds readTimeout{LocalPvpServer::kReadTimeoutMs};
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
  {
    SCOPED_TRACE("a few idle connections: a worker is free at once");
    auto held = idle(4);
    RawConnection c(server.port());
    ASSERT_TRUE(c.send(get));
    RawConnection::Received r = c.receive(readTimeout);
    EXPECT_EQ(statusLine(r.bytes), "HTTP/1.1 200 OK");
    EXPECT_TRUE(r.bytes.ends_with("\r\n\r\nnull")) << r.bytes;
    EXPECT_LT(r.after, readTimeout / 2);
  }
  {
    SCOPED_TRACE("more idle connections than workers: they are let go within the read timeout");
    auto held = idle(LocalPvpServer::kWorkerThreads + 2);
    RawConnection c(server.port());
    ASSERT_TRUE(c.send(get));
    RawConnection::Received r = c.receive(readTimeout * 2);
    EXPECT_EQ(statusLine(r.bytes), "HTTP/1.1 200 OK");
    EXPECT_LT(r.after, readTimeout + std::chrono::milliseconds(500));
  }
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
    RawConnection::Received r = conn.receive(readTimeout);
    EXPECT_EQ(statusLine(r.bytes), c.status);
    EXPECT_NE(r.bytes.find("{\"error\":"), std::string::npos) << r.bytes;
    EXPECT_LT(r.after, readTimeout / 2);
    // Nothing was left unread: the connection carries the next request.
    ASSERT_TRUE(conn.send(get));
    r = conn.receive(readTimeout);
    EXPECT_EQ(statusLine(r.bytes), "HTTP/1.1 200 OK");
    EXPECT_LT(r.after, readTimeout / 2);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "localcloud/pvp/a.json"));
}

TEST_F(ServerFixture, ABodyThatStopsShortIsGivenUpAfterTheReadTimeout) {
  // Both at once: neither waits for the other.
  RawConnection put(server.port()), post(server.port());
  ASSERT_TRUE(put.send(request("PUT /PVP/a.json HTTP/1.1") + "Content-Length: 100\r\n\r\n{\"mHP\":"));
  ASSERT_TRUE(post.send(request("POST /PVP/a.json HTTP/1.1") + "Content-Length: 100\r\n\r\n"));
  for (RawConnection* c : {&put, &post}) {
    RawConnection::Received r = c->receive(readTimeout * 3);
    EXPECT_TRUE(r.closed || !r.bytes.empty());
    EXPECT_LT(r.after, readTimeout + std::chrono::milliseconds(1000));
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "localcloud/pvp/a.json"));
}

}  // namespace
}  // namespace fw
