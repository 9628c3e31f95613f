/*
 * Tests the REST layer from its text rules up to its clients: escaping and checking of names,
 * paths and base addresses, then the curl client against real servers on loopback TCP and
 * Unix-domain sockets, then the scripted and unavailable clients. A client hands its result to a
 * Dispatcher, and the request's answer or failure callback runs when the test drains that
 * dispatcher. The client tests therefore start requests, drain, and then check what the callbacks
 * stored, often in an Outcome. Server handlers run on threads of their own, so what they share
 * with a test is guarded by a mutex.
 */
#include "platform/services/Rest.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/ServicesTestSupport.h"
#include "support/RunUntilIdle.h"

namespace fw {
namespace {

// --- names and paths

TEST(RestNames, PathSegmentsEscapeEverythingButUnreservedCharacters) {
  struct Case {
    std::string plain, escaped;
  };
  // Escaping works on bytes: the two UTF-8 bytes of one accented letter become two escapes,
  // %C3%A9. A slash is escaped while dots stay, so "x/../y" turns into the single segment
  // "x%2F..%2Fy", which cannot climb out of its folder.
  for (const Case& c : std::vector<Case>{{"Vaskor111", "Vaskor111"},
                                         {"a b", "a%20b"},
                                         {"x/../y", "x%2F..%2Fy"},
                                         {"q?r#s%", "q%3Fr%23s%25"},
                                         {"~A-z_0.", "~A-z_0."},
                                         {"\xC3\xA9", "%C3%A9"}}) {
    EXPECT_EQ(escapePathSegment(c.plain), c.escaped);
    // The way back must give the same bytes, so that two different names cannot share one escaped
    // form.
    EXPECT_EQ(unescapePathSegment(c.escaped), c.plain);
  }
  // An escape needs two hex digits: these have none, one, a wrong one, and one cut off by the end
  // of the text. The result is then empty rather than a partly decoded name.
  for (const char* bad : {"%", "%4", "%G0", "a%2"}) EXPECT_FALSE(unescapePathSegment(bad)) << bad;
}

TEST(RestNames, PlayerNamesThatCouldChangeThePathOrAreNotTextAreRefused) {
  // The name of 64 characters sits exactly on the length limit; the refused list below has the
  // same name with 65.
  for (const std::string& good :
       std::vector<std::string>{"Vaskor111", "Quenby1", "Bob Smith", "Ren\xC3\xA9", "x-y_z~!", std::string(64, 'n')}) {
    EXPECT_EQ(playerNameError(good), "") << good;
    EXPECT_EQ(pvpRecordPath(good), "PVP/" + escapePathSegment(good) + ".json");
  }
  // The length 5 keeps the zero byte and the x after it, which a plain C string would drop. The
  // last four are text faults: a lead byte with nothing after it, an overlong form of the slash,
  // an encoded surrogate, and the control character U+0085, which is well-formed UTF-8 but no
  // printable text.
  for (const std::string& bad :
       {std::string(), std::string(65, 'n'), std::string("a/b"), std::string(".."), std::string("a.json"),
        std::string("back\\slash"), std::string("$x"), std::string("[0]"), std::string("#1"),
        std::string("line\nbreak"), std::string("nul\0x", 5), std::string("\xC3"), std::string("\xC0\xAF"),
        std::string("\xED\xA0\x80"), std::string("\xC2\x85")}) {
    EXPECT_NE(playerNameError(bad), "") << bad;
    // A refused name yields no path at all, so a caller cannot build a request from it by mistake.
    EXPECT_FALSE(pvpRecordPath(bad)) << bad;
  }
  EXPECT_EQ(pvpRecordPath("Bob Smith"), "PVP/Bob%20Smith.json");
}

TEST(RestNames, PathsMustStayUnderTheBaseAddress) {
  for (const char* good : {"PVP/a.json", "PVP/Bob%20Smith.json", "a/b/c"}) EXPECT_EQ(restPathError(good), "") << good;
  // The check looks through escapes: "%2e%2E" decodes to ".." and is refused like the plain form,
  // in either case of the hex digits. Empty segments are refused at the start, in the middle and
  // at the end, and so are a query or a fragment.
  for (const char* bad : {"", "/PVP/a.json", "PVP//a.json", "PVP/../x", "PVP/%2e%2E/x", "./x", "PVP/a.json?auth=x",
                          "PVP/a#b", "PVP/a b", "PVP/a\\b", "PVP/%zz", "PVP/"}) {
    EXPECT_NE(restPathError(bad), "") << bad;
  }
}

TEST(RestNames, BaseAddressesAreHttpsOrLoopbackHttp) {
  for (const char* good : {"https://db.example.org", "https://db.example.org/root/", "http://127.0.0.1:8080",
                           "http://localhost:1", "http://[::1]:99"}) {
    EXPECT_EQ(baseUrlError(good), "") << good;
  }
  for (const char* bad : {"", "ftp://x", "http://db.example.org", "http://127.0.0.1.evil.org", "https://",
                          "https://user:pw@host", "https://host/?q", "https:// host"}) {
    EXPECT_NE(baseUrlError(bad), "") << bad;
  }
}

// --- the curl client against servers on loopback

// A bare HTTP server on 127.0.0.1 for the client tests.
class TestServer {
 public:
  // The routes function is called once, inside the constructor, and is not kept. What the handlers
  // themselves capture must outlive the server.
  explicit TestServer(const std::function<void(httplib::Server&)>& routes) {
    // Ahead of the test's routes, which may catch every path.
    server_.Get("/.ready", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    routes(server_);
    // The system picks a free port, so tests running side by side do not collide. Binding before
    // the thread starts means that url() is right as soon as the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The socket listens from the bind on; the answer to the first request
    // shows that the accepting loop runs, so that stop() will end it.
    httplib::Client("127.0.0.1", port_).Get("/.ready");
  }
  ~TestServer() {
    // The listening call returns only once the server is stopped, so joining first would wait
    // forever.
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// A gate that a slow handler waits at until the test opens it; the test can
// wait for a request to reach it.
class Gate {
 public:
  // Reports the arrival before it blocks. Since the state is kept in a flag, an open() that came
  // earlier lets the caller straight through. After 10 seconds it returns anyway, so a failed test
  // cannot hang the server.
  void wait() {
    std::unique_lock lock(mutex_);
    reached_ = true;
    cv_.notify_all();
    cv_.wait_for(lock, std::chrono::seconds(10), [&] { return open_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    // The handler and the test wait on one condition variable for different flags, so all waiters
    // are woken and each checks its own.
    cv_.notify_all();
  }
  // Returns false if no request has arrived within 10 seconds.
  bool waitUntilReached() {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return reached_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
  bool reached_ = false;
};

// What the callbacks of one request left behind: a status with its body, or a failure. Both are
// empty until a callback has run.
struct Outcome {
  std::optional<int> status;
  std::string body;
  std::optional<RestFailure> failure;
  bool done() const { return status || failure; }
};

struct CurlFixture : ::testing::Test {
  Dispatcher dispatcher;
  Log log = Log::capture();
  Gate gate;
  std::mutex seenMutex;
  std::vector<std::string> seen;  // what the server received
  // Declared last, so it is built after the gate, the mutex and the list that its handlers use,
  // and is stopped and joined before they are destroyed.
  TestServer server{[this](httplib::Server& s) {
    // Local to this setup function, so the handlers hold copies of it; a reference would dangle
    // once the setup returns. A header that was not sent reads as empty text, which gives "auth="
    // with nothing after it.
    auto note = [this](const httplib::Request& r) {
      std::lock_guard lock(seenMutex);
      seen.push_back(r.method + " " + r.target + " auth=" + r.get_header_value("Authorization") +
                     " type=" + r.get_header_value("Content-Type") + " body=" + r.body);
    };
    s.Get("/doc.json", [note](const httplib::Request& r, httplib::Response& res) {
      note(r);
      res.set_content(R"({"a":1})", "application/json");
    });
    s.Put("/doc.json", [note](const httplib::Request& r, httplib::Response& res) {
      note(r);
      res.set_content(r.body, "application/json");
    });
    s.Get("/missing.json", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content(R"({"error":"no"})", "application/json");
    });
    // 4096 bytes, four times the 1024 that settings() allows for an answer.
    s.Get("/big.json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "application/json");
    });
    s.Get("/slow.json", [this](const httplib::Request&, httplib::Response& res) {
      gate.wait();
      res.set_content("slow", "application/json");
    });
  }};

  // The body runs before the members are destroyed. A slow handler still at the gate would
  // otherwise hold up the server's shutdown until its 10 seconds are over.
  ~CurlFixture() override { gate.open(); }

  RestSettings settings(std::string base = {}) {
    RestSettings s;
    s.baseUrl = base.empty() ? server.url() : base;
    s.connectTimeoutMs = 2000;
    s.totalTimeoutMs = 5000;
    s.maxAnswerBytes = 1024;
    return s;
  }
  // The callback keeps a reference, so the Outcome has to live until no later drain can deliver to
  // it.
  RestAnswer answer(Outcome& o) {
    return [&o](int status, const std::string& body) {
      o.status = status;
      o.body = body;
    };
  }
  RestFailed failed(Outcome& o) {
    return [&o](const RestFailure& f) { o.failure = f; };
  }
  // A failed assertion here leaves this helper and not the test, so callers assert the status or
  // failure again before they read it.
  void wait(Outcome& o) {
    ASSERT_TRUE(testing::drainUntil(dispatcher, [&] { return o.done(); }));
  }
};

TEST_F(CurlFixture, GetAndPutReachTheServerAndAnswerOnTheMainThreadAfterADrain) {
  // The base ends in a slash here, yet the server must see "/doc.json" and not "//doc.json".
  CurlRestClient client(dispatcher, settings(server.url() + "/"), &log);
  Outcome got, put;
  client.get("doc.json", "tok123", answer(got), failed(got));
  client.put("doc.json", R"({"b":2})", "tok123", answer(put), failed(put));
  // Whatever the worker has done by now, nothing reached the game yet.
  EXPECT_FALSE(got.done());
  EXPECT_FALSE(put.done());
  // Waits for both results to be posted without running them. The check after it shows that a
  // finished request alone calls nothing; the drain does.
  ASSERT_TRUE(testing::waitForPosts(dispatcher, 2));
  EXPECT_FALSE(got.done());
  dispatcher.drain();
  ASSERT_TRUE(got.status && put.status);
  EXPECT_EQ(*got.status, 200);
  EXPECT_EQ(got.body, R"({"a":1})");
  EXPECT_EQ(put.body, R"({"b":2})");
  std::lock_guard lock(seenMutex);
  // The two requests may reach the server in either order, so the list is sorted before it is
  // compared.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"GET /doc.json auth=Bearer tok123 type= body=",
                                            "PUT /doc.json auth=Bearer tok123 type=application/json; charset=utf-8 "
                                            "body={\"b\":2}"}));
}

TEST_F(CurlFixture, HttpErrorsAndOversizedAnswersReachTheFailureCallback) {
  CurlRestClient client(dispatcher, settings(), &log);
  Outcome missing, big, noToken;
  client.get("missing.json", "t", answer(missing), failed(missing));
  client.get("big.json", "t", answer(big), failed(big));
  // An empty token is allowed: the request goes out without an Authorization header and is
  // answered as usual.
  client.get("doc.json", "", answer(noToken), failed(noToken));
  wait(missing);
  wait(big);
  wait(noToken);
  ASSERT_TRUE(missing.failure);
  EXPECT_EQ(missing.failure->kind, RestFailureKind::HttpStatus);
  EXPECT_EQ(missing.failure->httpStatus, 404);
  EXPECT_EQ(missing.failure->body, R"({"error":"no"})");
  ASSERT_TRUE(big.failure);
  EXPECT_EQ(big.failure->kind, RestFailureKind::TooLarge);
  ASSERT_TRUE(noToken.status);
  std::lock_guard lock(seenMutex);
  // The handlers for the missing and the big document note nothing, so the last entry is the
  // request without a token.
  EXPECT_EQ(seen.back(), "GET /doc.json auth= type= body=");
}

TEST_F(CurlFixture, ASlowServerTimesOutAndDoesNotHoldUpOtherRequests) {
  RestSettings s = settings();
  // The gate stays shut for the whole test, so the slow request can end only by this limit, well
  // before the gate's own 10 seconds.
  s.totalTimeoutMs = 300;
  CurlRestClient client(dispatcher, s, &log);
  Outcome slow, fast;
  client.get("slow.json", "t", answer(slow), failed(slow));
  client.get("doc.json", "t", answer(fast), failed(fast));
  wait(fast);
  EXPECT_FALSE(slow.done());  // answers come as they finish, not in request order
  wait(slow);
  ASSERT_TRUE(slow.failure);
  EXPECT_EQ(slow.failure->kind, RestFailureKind::Timeout);
  EXPECT_NE(slow.failure->message.find("GET slow.json"), std::string::npos);
}

TEST_F(CurlFixture, ARefusedConnectionFailsClearly) {
  // A port that was just free: bound, then closed, with nobody listening.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  // The address was bound with port 0, which lets the system choose; this reads back the port it
  // chose.
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  ::close(fd);

  CurlRestClient client(dispatcher, settings("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port))), &log);
  Outcome o;
  client.put("doc.json", "{}", "t", answer(o), failed(o));
  wait(o);
  ASSERT_TRUE(o.failure);
  EXPECT_EQ(o.failure->kind, RestFailureKind::ConnectionFailed);
  EXPECT_NE(o.failure->message.find("Could not reach the database"), std::string::npos);
}

TEST_F(CurlFixture, RefusedAddressesFailWithoutSendingAnything) {
  CurlRestClient insecure(dispatcher, settings("http://db.example.org"), &log);
  CurlRestClient client(dispatcher, settings(), &log);
  Outcome a, b;
  insecure.get("doc.json", "secret", answer(a), failed(a));
  client.get("../doc.json", "t", answer(b), failed(b));
  // Even a request refused before any connection reports through the dispatcher, so a caller's
  // callback never runs inside its own get().
  EXPECT_FALSE(a.done());
  test::runUntilIdle(dispatcher);
  ASSERT_TRUE(a.failure && b.failure);
  EXPECT_EQ(a.failure->kind, RestFailureKind::BadAddress);
  EXPECT_EQ(b.failure->kind, RestFailureKind::BadAddress);
  EXPECT_TRUE(log.contains("Only https://", LogLevel::Error));
  std::lock_guard lock(seenMutex);
  EXPECT_TRUE(seen.empty());
}

TEST_F(CurlFixture, AClientDestroyedMidTransferDeliversNothing) {
  // Outside the inner block, so that it outlives the client and a late callback would show up in
  // it.
  Outcome o;
  {
    CurlRestClient client(dispatcher, settings(), &log);
    client.get("slow.json", "t", answer(o), failed(o));
    // Makes sure that the request is in the server's hands, so that the client is destroyed in the
    // middle of a transfer and not before it began.
    ASSERT_TRUE(gate.waitUntilReached());
  }
  test::runUntilIdle(dispatcher);
  EXPECT_FALSE(o.done());
}

// A Unix-domain socket whose queue of connections is full refuses a
// connect at once, where a TCP port would let the client wait. The client
// tries again within its connect timeout: a request is answered once the
// queue has room, and fails only when it has none for that long.
TEST_F(CurlFixture, AConnectThatAFullSocketRefusedIsTriedAgainWithinTheConnectTimeout) {
  testing::ScratchFolder folder;
  const std::string path = (folder.path() / "s").string();
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The field in the address is short and also holds the closing zero, so the path must be
  // strictly shorter; the copy below takes that zero along.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // A queue of one, taken.
  ASSERT_EQ(::listen(listener, 0), 0);
  int filler = testing::connectToSocket(path);
  ASSERT_GE(filler, 0);

  // The base address still supplies the URL, but the connection goes to the socket path set below.
  RestSettings s = settings("http://localhost");
  s.unixSocketPath = path;
  s.connectTimeoutMs = 400;
  {
    CurlRestClient client(dispatcher, s, &log);
    Outcome o;
    const auto start = std::chrono::steady_clock::now();
    client.get("doc.json", "t", answer(o), failed(o));
    wait(o);
    ASSERT_TRUE(o.failure);
    EXPECT_EQ(o.failure->kind, RestFailureKind::ConnectionFailed);
    // Tried until the next pause (64 ms at most) would pass the timeout.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(s.connectTimeoutMs - 64));
  }

  // The queue has room once the client has been refused: the connection
  // it then lets in is answered. A connect marks the socket's access time
  // whether the queue lets it in or not, so with that time set back the
  // next mark is the client's first try.
  struct statvfs mount {};
  ASSERT_EQ(::statvfs(path.c_str(), &mount), 0);
  if (mount.f_flag & ST_NOATIME) GTEST_SKIP() << "the temporary folder is mounted noatime: a connect leaves no mark";
  // Sets the access time to zero and leaves the modification time alone. Being older than the
  // modification time, it is also updated on a mount with relatime.
  const timespec setBack[2] = {{0, 0}, {0, UTIME_OMIT}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), setBack, 0), 0);
  auto tried = [&] {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_atim.tv_sec != 0 || st.st_atim.tv_nsec != 0);
  };
  ASSERT_FALSE(tried());
  s.connectTimeoutMs = 5000;
  CurlRestClient client(dispatcher, s, &log);
  Outcome o;
  client.get("doc.json", "t", answer(o), failed(o));
  // The queue may be emptied only after the first try. Room made earlier would let the client in
  // at once, and no retry would be tested.
  ASSERT_TRUE(testing::pollUntil(tried, std::chrono::seconds(10)));
  // Connections are accepted in order, so the first one taken is the filler, and that makes room
  // for the client's next try.
  std::thread accepter([&] {
    ::close(::accept(listener, nullptr, nullptr));
    ::close(filler);
    // A client that gave up after its refusal never comes again.
    pollfd waiting{listener, POLLIN, 0};
    // Without this limit the accept below could block forever, and the join with it.
    if (::poll(&waiting, 1, 10000) <= 0) return;
    const int fd = ::accept(listener, nullptr, nullptr);
    std::string head;
    char buffer[1024];
    pollfd p{fd, POLLIN, 0};
    // The header may arrive in pieces, so its closing blank line is looked for in all the text
    // gathered so far. A GET has no body to read after it.
    while (head.find("\r\n\r\n") == std::string::npos && ::poll(&p, 1, 5000) > 0) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      head.append(buffer, static_cast<size_t>(n));
    }
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 7\r\n\r\n{\"a\":1}";
    // If the client has already gone, the flag turns the signal that would end the test process
    // into a plain error.
    [[maybe_unused]] const ssize_t sent = ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::close(fd);
  });
  wait(o);
  // The thread uses locals of this test by reference, so it is joined before an assertion below
  // can leave the test.
  accepter.join();
  ::close(listener);
  ASSERT_TRUE(o.status) << (o.failure ? o.failure->message : "");
  EXPECT_EQ(o.body, R"({"a":1})");
}

// Over a Unix-domain socket the client sends nothing to a server that is
// not the player's own: another user's process that took the socket's
// name gets no byte of the request, its bearer token included, and the
// failure says whose the server is. The player's own at the same name is
// answered.
TEST_F(CurlFixture, OverAUnixSocketNothingIsSentToAnotherUsersServer) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a process of the super-user can become another user";
  testing::ScratchFolder folder;
  // Another user may make a socket there.
  std::filesystem::permissions(folder.path(), std::filesystem::perms(0777));
  RestSettings s = settings("http://localhost");
  s.unixSocketPath = (folder.path() / "pvp.socket").string();
  s.maxAnswerBytes = 4096;
  struct Case {
    const char* whose;
    uid_t uid;
  };
  constexpr uid_t nobody = 65534;
  // The player's own server comes first as a control: it shows that the server does record what it
  // hears, so the empty record in the other case means that nothing was sent.
  for (const Case& c : {Case{"the player's", ::geteuid()}, Case{"nobody's", nobody}}) {
    SCOPED_TRACE(c.whose);
    testing::ServerAtTheName other(s.unixSocketPath, c.uid);
    ASSERT_TRUE(other.listening());
    CurlRestClient client(dispatcher, s, &log);
    Outcome o;
    client.get("PVP/a.json", "secret-token", answer(o), failed(o));
    wait(o);
    const std::string heard = other.received();
    if (c.uid == ::geteuid()) {
      ASSERT_TRUE(o.status) << (o.failure ? o.failure->message : "");
      EXPECT_EQ(o.body, testing::ServerAtTheName::kMadeUp);
      EXPECT_NE(heard.find("Authorization: Bearer secret-token"), std::string::npos) << heard;
      continue;
    }
    ASSERT_TRUE(o.failure);
    EXPECT_EQ(o.failure->kind, RestFailureKind::ConnectionFailed);
    EXPECT_NE(o.failure->message.find("(uid 65534), not by you"), std::string::npos) << o.failure->message;
    EXPECT_NE(o.failure->message.find("GET PVP/a.json"), std::string::npos) << o.failure->message;
    EXPECT_EQ(heard, "");
  }
}

// --- scripted and unavailable clients

TEST(ScriptedRestClient, RecordsCallsAndReleasesHeldAnswersInAnyOrder) {
  Dispatcher dispatcher;
  // The script picks a reply by path: a status of 500, a failure without any status, or the path
  // itself as a JSON string, which tells later which request was answered.
  ScriptedRestClient client(dispatcher, [](const RestCall& c) {
    if (c.path == "PVP/gone.json") return RestReply{500, "oops", std::nullopt};
    if (c.path == "PVP/down.json") return RestReply::fail(RestFailureKind::Timeout);
    return RestReply::ok("\"" + c.path + "\"");
  });
  client.holdAnswers(true);
  std::vector<std::string> order;
  for (const char* path : {"PVP/a.json", "PVP/b.json", "PVP/gone.json", "PVP/down.json"}) {
    client.get(
        path, "tok", [&](int, const std::string& body) { order.push_back(body); },
        [&](const RestFailure& f) {
          order.push_back(std::string(restFailureKindName(f.kind)) + " " + std::to_string(f.httpStatus));
        });
  }
  // Both callbacks are null, so the release of this answer must add nothing to the order and do no
  // harm.
  client.put("PVP/a.json", "{}", "tok", nullptr, nullptr);
  // Calls are recorded when they are made, although their answers are still held.
  EXPECT_EQ(client.calls().size(), 5u);
  EXPECT_EQ(client.calls()[4].method, "PUT");
  EXPECT_EQ(client.calls()[4].body, "{}");
  EXPECT_EQ(client.calls()[0].token, "tok");
  test::runUntilIdle(dispatcher);
  EXPECT_TRUE(order.empty());
  client.releaseAnswer(1);
  // The index counts the answers still held, not the calls. Releasing 1 took b.json out of a, b,
  // gone, down and the PUT; index 2 of the remaining a, gone, down and PUT is down.json, hence
  // "Timeout 0". The rest then follow in request order.
  client.releaseAnswer(2);
  client.releaseAll();
  test::runUntilIdle(dispatcher);
  EXPECT_EQ(order, (std::vector<std::string>{"\"PVP/b.json\"", "Timeout 0", "\"PVP/a.json\"", "HttpStatus 500"}));
}

TEST(ScriptedRestClient, RefusesBadPathsAndAnswersNullByDefault) {
  Dispatcher dispatcher;
  // Without a script, a request with a good path is answered with the JSON text null.
  ScriptedRestClient client(dispatcher);
  Outcome bad, fine;
  client.get("/etc/passwd", "", nullptr, [&](const RestFailure& f) { bad.failure = f; });
  client.get(
      "PVP/x.json", "", [&](int s, const std::string& b) { fine.status = s, fine.body = b; }, nullptr);
  test::runUntilIdle(dispatcher);
  EXPECT_EQ(bad.failure->kind, RestFailureKind::BadAddress);
  EXPECT_EQ(fine.body, "null");
}

TEST(UnavailableRestClient, EveryRequestFailsUnavailable) {
  Dispatcher dispatcher;
  UnavailableRestClient client(dispatcher);
  std::vector<RestFailureKind> kinds;
  client.get("PVP/a.json", "t", nullptr, [&](const RestFailure& f) { kinds.push_back(f.kind); });
  client.put("PVP/a.json", "{}", "t", nullptr, [&](const RestFailure& f) { kinds.push_back(f.kind); });
  // The failure waits for a drain here too, so code that uses this client sees the same order of
  // events as with the curl client.
  EXPECT_TRUE(kinds.empty());
  test::runUntilIdle(dispatcher);
  EXPECT_EQ(kinds, (std::vector<RestFailureKind>{RestFailureKind::Unavailable, RestFailureKind::Unavailable}));
}

}  // namespace
}  // namespace fw
