#include "platform/services/PvpStore.h"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/files/DiskFileStore.h"
#include "platform/files/MemoryFileStore.h"
#include "platform/savefile/JsonCodec.h"
#include "platform/savefile/NrbfSample.h"
#include "platform/services/Auth.h"
#include "platform/services/LocalPvpServer.h"
#include "platform/services/PvpHttpServer.h"
#include "platform/services/ServicesTestSupport.h"
#include "records/PvpStats.h"
#include "support/FaultyFileStore.h"
#include "support/HeldFiles.h"
#include "support/PvpServerConnection.h"
#include "support/SeenAsOps.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

struct StoreFixture : ::testing::Test {
  StoreFixture() { store.readRecordsAs(PvpStats::classInfo()); }

  Log log = Log::capture();
  std::shared_ptr<MemoryFiles> held = std::make_shared<MemoryFiles>();
  MemoryFileStore memory{held};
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
  EXPECT_TRUE(memory.exists("localcloud/pvp/Bob_20Smith.json").there());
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
  EXPECT_TRUE(allNames(*held).empty());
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
    EXPECT_TRUE(allNames(*held).empty());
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
  EXPECT_EQ(allNames(*held), (std::vector<std::string>{"localcloud/pvp/a.json", "localcloud/pvp/a.json.owner"}));
}

// The store on a folder on disk, where the file system's own rules apply.
struct StoreOnDisk : ::testing::Test {
  StoreOnDisk() { store.readRecordsAs(PvpStats::classInfo()); }

  testing::ScratchFolder folder;
  DiskFileStore files{folder.path()};
  Log log = Log::capture();
  std::shared_ptr<LocalCredentials> credentials = std::make_shared<LocalCredentials>();
  PvpRecordStore store{files, credentials, &log};
  const std::string token = credentials->issueIdToken("uid-local-0001");
};

TEST_F(StoreOnDisk, ANameIsClaimedOnlyWithItsRecord) {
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

// A record is kept only with its owner entry: when the entry cannot be
// written the record is taken back (or, for a record kept before records
// had owners, put back as it was), so a 500 leaves nothing for the next
// player's PUT to claim.
TEST_F(StoreOnDisk, ARecordWhoseOwnerCannotBeWrittenIsTakenBack) {
  const std::string other = credentials->issueIdToken("uid-local-0002");
  const fs::path pvp = folder.path() / PvpRecordStore::kFolder;
  for (std::optional<std::string> before : {std::optional<std::string>(), std::optional<std::string>(R"({"mHP":1})")}) {
    SCOPED_TRACE(before ? "over an unowned record" : "a new record");
    fs::remove_all(folder.path() / "localcloud");
    fs::create_directories(pvp);
    if (before) std::ofstream(pvp / "a.json") << *before;
    // A folder where the owner entry goes: it cannot be written.
    fs::create_directories(pvp / "a.json.owner" / "in-the-way");
    EXPECT_EQ(store.handle("PUT", "PVP/a.json", R"({"mHP":2})", token).status, 500);
    EXPECT_EQ(store.handle("GET", "PVP/a.json", "", token).body, before.value_or("null"));
    EXPECT_TRUE(log.contains("PVP store", LogLevel::Error));
    fs::remove_all(pvp / "a.json.owner");
    // The next player finds the name as it was, and owns what it stores.
    EXPECT_EQ(store.handle("PUT", "PVP/a.json", R"({"mHP":3})", other).status, 200);
    EXPECT_EQ(store.handle("PUT", "PVP/a.json", R"({"mHP":4})", token).status, 403);
    EXPECT_EQ(store.handle("GET", "PVP/a.json", "", token).body, R"({"mHP":3})");
  }
}

TEST(PvpRecordStore, WithoutARecordClassNothingIsStored) {
  auto held = std::make_shared<MemoryFiles>();
  MemoryFileStore files{held};
  Log log = Log::capture();
  auto credentials = std::make_shared<LocalCredentials>();
  PvpRecordStore store(files, credentials, &log);
  EXPECT_EQ(store.handle("PUT", "PVP/a.json", "{}", credentials->issueIdToken("uid")).status, 500);
  EXPECT_TRUE(allNames(*held).empty());
  EXPECT_TRUE(log.contains("no record class", LogLevel::Error));
}

// A name's file names must fit the files' limit on a name's part, the owner
// entry's included; the names that fit keep the form their records were
// stored under.
TEST(PvpRecordStore, EveryGoodNameHasItsOwnSafeFileName) {
  const std::string e = "\xC3\xA9";  // two bytes, both escaped
  auto times = [](const std::string& part, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += part;
    return out;
  };
  struct Case {
    std::string name;
    std::string file;  // "" when only its fit and uniqueness matter
  };
  const std::vector<Case> cases = {
      {"a b", "a_20b.json"},
      {"a_20b", "a_5F20b.json"},
      {"a_b", "a_5Fb.json"},
      {"A b", "A_20b.json"},
      {e + "t" + e, "_C3_A9t_C3_A9.json"},
      {"~", "_7E.json"},
      {std::string(63, '%'), times("_25", 63) + ".json"},  // the longest that keeps the first form
      {times(e, 31) + "a", times("_C3_A9", 31) + "a.json"},
      {std::string(64, '%'), "_x" + times("25", 64) + ".json"},
      {times(e, 32), "_x" + times("c3a9", 32) + ".json"},
      {times(e, 31) + "ab", ""},
      {times(e, 31) + "%", ""},
      {"_x" + times(e, 31), ""},  // looks like the second form, written in the first
      {std::string(64, 'x'), std::string(64, 'x') + ".json"},
  };
  std::set<std::string> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(isValidPlayerName(c.name));
    const std::string file = PvpRecordStore::fileNameFor(c.name);
    if (!c.file.empty()) {
      EXPECT_EQ(file, c.file);
    }
    for (const std::string& kept : {file, file + ".owner"})
      EXPECT_TRUE(FileStore::normalizeName(std::string(PvpRecordStore::kFolder) + "/" + kept)) << kept;
    EXPECT_TRUE(seen.insert(file).second) << file;
  }
}

TEST_F(StoreOnDisk, LongEscapedNamesAreStoredAndOldRecordsStillRead) {
  std::string longName;
  for (int i = 0; i < 32; ++i) longName += "\xC3\xA9";
  const std::string longPath = *pvpRecordPath(longName);
  EXPECT_EQ(store.handle("PUT", longPath, R"({"mHP":5})", token).status, 200);
  EXPECT_EQ(store.handle("GET", longPath, "", token).body, R"({"mHP":5})");
  EXPECT_TRUE(fs::exists(folder.path() / PvpRecordStore::kFolder / (PvpRecordStore::fileNameFor(longName) + ".owner")));
  // The same name one byte shorter is another player's.
  EXPECT_EQ(store.handle("GET", *pvpRecordPath(longName.substr(0, 62) + "a"), "", token).body, "null");

  // Records stored before long names had their own form read as they were.
  const fs::path pvp = folder.path() / PvpRecordStore::kFolder;
  std::ofstream(pvp / "Ren_C3_A9_20One.json") << R"({"pvpWin":3})";
  std::ofstream(pvp / "Ren_C3_A9_20One.json.owner") << "uid-local-0002";
  EXPECT_EQ(store.handle("GET", *pvpRecordPath("Ren\xC3\xA9 One"), "", token).body, R"({"pvpWin":3})");
  EXPECT_EQ(store.handle("PUT", *pvpRecordPath("Ren\xC3\xA9 One"), "{}", token).status, 403);
  EXPECT_FALSE(log.contains("PVP store", LogLevel::Error));
}

// The store's connections leave the game its descriptors: the whole limit
// where the open-file limit has room for both, what is left beside the
// game's share where it has not.
TEST(LocalPvpServer, ItsConnectionLimitLeavesTheGameItsDescriptors) {
  constexpr unsigned full = LocalPvpServer::kConnectionLimit;
  constexpr uint64_t game = LocalPvpServer::kDescriptorsForTheGame;
  struct Case {
    uint64_t openFiles;
    unsigned connections;
  };
  for (const Case& c : std::vector<Case>{{1u << 20, full},
                                         {full + game, full},
                                         {full + game - 1, full - 1},
                                         {1024, full},
                                         {game + 100, 100},
                                         {game, PvpHttpServer::kWorkerThreads},
                                         {64, PvpHttpServer::kWorkerThreads},
                                         {std::numeric_limits<uint64_t>::max(), full}}) {
    EXPECT_EQ(LocalPvpServer::connectionLimitFor(c.openFiles), c.connections) << c.openFiles;
  }
}

// --- on its socket

// Timeouts that no test meets unless it waits for one: a connection that
// the server should close or let in at once, against one that waits for
// these, is told apart by a bound of seconds, however loaded the machine.
PvpServerLimits patientLimits() {
  PvpServerLimits limits;
  limits.idle = limits.head = limits.bodyGrace = std::chrono::seconds(60);
  return limits;
}

// The watch's deadlines short, so that the tests of them wait little, and
// the library's own idle timeout as long as the patient server's, so that
// what closes a slow connection within a test's bound is the watch alone.
PvpServerLimits quickLimits() {
  PvpServerLimits limits = patientLimits();
  limits.head = std::chrono::milliseconds(600);
  limits.bodyGrace = std::chrono::milliseconds(600);
  return limits;
}

// The process's own listening sockets, by family: each socket once,
// however many descriptors it has.
std::multiset<int> listeningFamilies() {
  std::multiset<int> families;
  std::set<ino_t> seen;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(e.path().filename().string());
    int listening = 0, family = 0;
    socklen_t n = sizeof listening;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &n) != 0 || !listening) continue;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !seen.insert(st.st_ino).second) continue;
    n = sizeof family;
    if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &family, &n) == 0) families.insert(family);
  }
  return families;
}

TEST(LocalPvpServer, TheRestClientReachesItOnItsSocketAndNoPortIsOpened) {
  testing::ScratchFolder folder;
  DiskFileStore files(folder.path());
  Log log = Log::capture();
  Dispatcher dispatcher;
  auto credentials = std::make_shared<LocalCredentials>();
  std::string token = credentials->issueIdToken("uid-local-0001");
  auto store = std::make_shared<PvpRecordStore>(files, credentials, &log);
  store->readRecordsAs(PvpStats::classInfo());
  const std::multiset<int> before = listeningFamilies();
  LocalPvpServer server(store, files, &log);
  ASSERT_TRUE(server.start());
  EXPECT_TRUE(server.running());

  // One listening socket more, of the Unix domain; no port.
  std::multiset<int> now = listeningFamilies();
  for (int family : before) now.erase(now.find(family));
  EXPECT_EQ(now, std::multiset<int>{AF_UNIX});
  // The socket is the user's alone, in a folder of the user's alone.
  const fs::path socketFile = folder.path() / "localcloud/store/pvp.socket";
  EXPECT_EQ(server.socketFile(), socketFile.string());
  struct stat st {};
  ASSERT_EQ(::stat(socketFile.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(socketFile.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  // The files' listing passes over it.
  EXPECT_TRUE(files.list("localcloud/store")->empty());
  EXPECT_LT(server.socketPath().size(), sizeof(sockaddr_un::sun_path));

  CurlRestClient client(dispatcher, server.restSettings(), &log);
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
  EXPECT_TRUE(fs::exists(folder.path() / "localcloud/pvp/Ren_C3_A9_20One.json"));
  // The longest name of bytes that all need escaping, as the game sends it.
  std::string longName;
  for (int i = 0; i < 32; ++i) longName += "\xC3\xA9";
  const std::string longPath = *pvpRecordPath(longName);
  EXPECT_EQ(next([&] { client.put(longPath, R"({"pvpWin":4})", token, answer, failed); }), R"(200 {"pvpWin":4})");
  EXPECT_EQ(next([&] { client.get(longPath, token, answer, failed); }), R"(200 {"pvpWin":4})");

  EXPECT_EQ(next([&] { client.get(path, "stolen", answer, failed); }), "HttpStatus 401");
  EXPECT_EQ(next([&] { client.get(path, "", answer, failed); }), "HttpStatus 401");
  EXPECT_EQ(next([&] { client.put("PVP/a%2F..%2Fx.json", "{}", token, answer, failed); }), "HttpStatus 400");
  EXPECT_EQ(next([&] { client.put(path, "not json", token, answer, failed); }), "HttpStatus 400");
  EXPECT_EQ(next([&] { client.get(path, token, answer, failed); }), R"(200 {"pvpWin":3})");
}

// What a connection to the socket's file gets from a process of another
// user (nobody's), through the file's path as that user sees it: refused
// by the system at the store's folder, and at the socket itself where the
// folder is opened. The same process as the test's own user connects.
TEST(LocalPvpServer, AnotherUsersConnectionIsRefusedByTheSystem) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a process of the super-user can become another user";
  testing::ScratchFolder folder;
  DiskFileStore files(folder.path());
  auto store = std::make_shared<PvpRecordStore>(files, std::make_shared<LocalCredentials>());
  LocalPvpServer server(store, files);
  ASSERT_TRUE(server.start());
  const fs::path socketFile = server.socketFile();
  // The data folder and localcloud/ as open to others as they commonly are.
  fs::permissions(folder.path(), fs::perms(0755));
  fs::permissions(folder.path() / "localcloud", fs::perms(0755));

  // 0: connected; else the errno of the refusal.
  auto connectAs = [&](uid_t uid) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (uid != 0 && (::syscall(SYS_setresgid, uid, uid, uid) != 0 || ::syscall(SYS_setresuid, uid, uid, uid) != 0))
        ::_exit(255);
      const int fd = testing::connectToSocket(socketFile.string());
      ::_exit(fd >= 0 ? 0 : errno);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  constexpr uid_t nobody = 65534;
  EXPECT_EQ(connectAs(0), 0);
  EXPECT_EQ(connectAs(nobody), EACCES);
  fs::permissions(socketFile.parent_path(), fs::perms(0755));
  EXPECT_EQ(connectAs(nobody), EACCES);
  EXPECT_EQ(connectAs(0), 0);
}

// A localcloud/ that another user made first, or that others may write,
// is not the store's: it does not start, says which folder and how to
// mend it, and makes nothing there. With the super-user the folder is
// really nobody's; otherwise fstat shows it so.
TEST(LocalPvpServer, DoesNotStartInAFolderNotThePlayersAlone) {
  for (const bool nobodys : {false, true}) {
    if (nobodys && ::geteuid() != 0) continue;
    SCOPED_TRACE(nobodys ? "nobody's, open to all" : "seen as open to all");
    testing::ScratchFolder folder;
    const fs::path cloud = folder.path() / "localcloud";
    fs::create_directories(cloud);
    auto ops = std::make_shared<test::SeenAsOps>();
    if (nobodys) {
      ASSERT_EQ(::chown(cloud.c_str(), 65534, 65534), 0);
      fs::permissions(cloud, fs::perms(0777));
    } else {
      ops->show("localcloud", test::SeenAsOps::Seen{std::nullopt, 01777});
    }
    DiskFileStore files(folder.path(), ops);
    Log log = Log::capture();
    auto store = std::make_shared<PvpRecordStore>(files, std::make_shared<LocalCredentials>());
    LocalPvpServer server(store, files, &log);
    EXPECT_FALSE(server.start());
    EXPECT_TRUE(log.contains("could not start serving", LogLevel::Error));
    EXPECT_TRUE(log.contains("\"" + cloud.string() + "\""));
    EXPECT_TRUE(log.contains(nobodys ? "belongs to another user (uid 65534)" : "chmod 700 '" + cloud.string() + "'"));
    EXPECT_TRUE(fs::is_empty(cloud));
  }
}

// The records of `files` with a player who may write them.
struct PlayersRecords {
  PlayersRecords(FileStore& files, Log* log) : store(std::make_shared<PvpRecordStore>(files, credentials, log)) {
    store->readRecordsAs(PvpStats::classInfo());
  }
  std::shared_ptr<LocalCredentials> credentials = std::make_shared<LocalCredentials>();
  const std::string token = credentials->issueIdToken("uid-local-0001");
  std::shared_ptr<PvpRecordStore> store;
};

// A records folder that the file store refuses (another user's, one
// others may write) or that does not open is no empty one: a GET is
// answered an error, never `null`, and the game's client fails it as any
// other request the store refuses, so that the game does not take it for
// "no record". A PUT is refused as before.
TEST(LocalPvpServer, ARecordsFolderItMayNotReadIsAnErrorNotAMissingRecord) {
  struct Case {
    const char* what;
    std::function<void(test::SeenAsOps&, const fs::path& records)> refuse;
  };
  const std::vector<Case> cases = {
      {"another user's",
       [](test::SeenAsOps& ops, const fs::path&) {
         ops.show("pvp", {65534, std::nullopt});
       }},
      {"open to others",
       [](test::SeenAsOps& ops, const fs::path&) {
         ops.show("pvp", {std::nullopt, 0777});
       }},
      {"not a folder",
       [](test::SeenAsOps&, const fs::path& records) {
         fs::remove_all(records);
         std::ofstream(records) << "in the way";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchFolder folder;
    auto ops = std::make_shared<test::SeenAsOps>();
    DiskFileStore files(folder.path(), ops);
    Log log = Log::capture();
    Dispatcher dispatcher;
    const PlayersRecords records(files, &log);
    const std::string& token = records.token;
    LocalPvpServer server(records.store, files, &log);
    ASSERT_TRUE(server.start());
    CurlRestClient client(dispatcher, server.restSettings(), &log);
    auto next = [&](auto start) {
      std::optional<std::string> outcome;
      start([&](int status, const std::string& body) { outcome = std::to_string(status) + " " + body; },
            [&](const RestFailure& f) {
              outcome = std::string(restFailureKindName(f.kind)) + " " + std::to_string(f.httpStatus);
            });
      EXPECT_TRUE(testing::drainUntil(dispatcher, [&] { return outcome.has_value(); }));
      return outcome.value_or("");
    };
    auto get = [&](const std::string& path) {
      return next([&](RestAnswer answer, RestFailed failed) { client.get(path, token, answer, failed); });
    };
    ASSERT_EQ(records.store->handle("PUT", "PVP/a.json", R"({"mHP":1})", token).status, 200);
    c.refuse(*ops, folder.path() / PvpRecordStore::kFolder);

    for (const std::string path : {"PVP/a.json", "PVP/b.json"}) {
      SCOPED_TRACE(path);
      const RestReply reply = records.store->handle("GET", path, "", token);
      EXPECT_EQ(reply.status, 500);
      EXPECT_NE(reply.body.find("\"error\""), std::string::npos) << reply.body;
      EXPECT_EQ(get(path), "HttpStatus 500");
    }
    EXPECT_EQ(records.store->handle("PUT", "PVP/a.json", R"({"mHP":2})", token).status, 500);
    EXPECT_TRUE(log.contains("PVP store", LogLevel::Error));
  }
}

// The socket's name is the store's alone: a socket that a run which ended
// left there is replaced, and nothing else is, be it a file, a link in
// place of the folder, or a socket that another store answers on.
TEST(LocalPvpServer, OnlyASocketLeftByAnEndedRunIsReplaced) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& storeFolder)> prepare;
    bool starts;
  };
  testing::ScratchFolder elsewhere;
  const std::vector<Case> cases = {
      {"nothing there", [](const fs::path&) {}, true},
      {"the socket of a run that ended",
       [](const fs::path& at) {
         fs::create_directories(at);
         // Bound and closed: the file stays, and nobody answers on it.
         const std::string path = (at / "pvp.socket").string();
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un a{};
         a.sun_family = AF_UNIX;
         ASSERT_LT(path.size(), sizeof a.sun_path);
         std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
         ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0) << path;
         ::close(fd);
       },
       true},
      {"the store's folder open to others",
       [](const fs::path& at) {
         fs::create_directories(at);
         fs::permissions(at, fs::perms(0755));
       },
       true},
      {"a file at the socket's name",
       [](const fs::path& at) {
         fs::create_directories(at);
         std::ofstream(at / "pvp.socket") << "kept";
       },
       false},
      {"a link in place of the store's folder",
       [&](const fs::path& at) {
         fs::create_directories(at.parent_path());
         fs::create_directory_symlink(elsewhere.path(), at);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScratchFolder folder;
    const fs::path storeFolder = folder.path() / LocalPvpServer::kSocketFolder;
    c.prepare(storeFolder);
    DiskFileStore files(folder.path());
    Log log = Log::capture();
    auto store = std::make_shared<PvpRecordStore>(files, std::make_shared<LocalCredentials>());
    LocalPvpServer server(store, files, &log);
    EXPECT_EQ(server.start(), c.starts);
    if (!c.starts) {
      EXPECT_TRUE(log.contains("could not start serving", LogLevel::Error));
      continue;
    }
    struct stat st {};
    ASSERT_EQ(::stat(storeFolder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    const int fd = testing::connectToSocket(server.socketPath());
    EXPECT_GE(fd, 0);
    if (fd >= 0) ::close(fd);
  }
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));

  // A store that serves is left serving; its socket goes with it.
  testing::ScratchFolder folder;
  DiskFileStore files(folder.path());
  auto store = std::make_shared<PvpRecordStore>(files, std::make_shared<LocalCredentials>());
  auto first = std::make_unique<LocalPvpServer>(store, files);
  ASSERT_TRUE(first->start());
  Log log = Log::capture();
  LocalPvpServer second(store, files, &log);
  EXPECT_FALSE(second.start());
  EXPECT_TRUE(log.contains("another store serves this data folder", LogLevel::Error));
  const int fd = testing::connectToSocket(first->socketPath());
  EXPECT_GE(fd, 0);
  if (fd >= 0) ::close(fd);
  const std::string socketFile = first->socketFile();
  first.reset();
  EXPECT_FALSE(fs::exists(fs::symlink_status(socketFile)));
}

// A socket of this process's bound at `path`, listening: its descriptor.
int listenAt(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof a.sun_path) return -1;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

size_t linesHolding(const Log& log, const std::string& text) {
  const std::vector<LogLine> lines = log.lines();
  return static_cast<size_t>(std::count_if(
      lines.begin(), lines.end(), [&](const LogLine& line) { return line.text.find(text) != std::string::npos; }));
}

constexpr const char* kFolderOpened = "The local PVP store's socket folder is open to others";
constexpr const char* kNameTaken = "is no longer at its name";

// A socket folder opened to others while the store runs lets another user
// put a server of theirs at the socket's name. The store cannot stop
// that, but it judges the folder and looks up its socket's name at each
// connection it takes, so the log says it once when it happens, with the
// reason, and once more when it is over. A store that stops leaves
// whatever took its name alone.
TEST(LocalPvpServer, ItsLogSaysWhenItsSocketFolderIsOpenedOrItsNameTaken) {
  testing::ScratchFolder folder;
  DiskFileStore files(folder.path());
  Log log = Log::capture();
  auto store = std::make_shared<PvpRecordStore>(files, std::make_shared<LocalCredentials>());
  auto server = std::make_unique<LocalPvpServer>(store, files, &log);
  ASSERT_TRUE(server->start());
  const std::string name = server->socketFile();
  const fs::path socketFolder = fs::path(name).parent_path();
  // The store's socket by a second name, which nobody takes.
  const std::string kept = (socketFolder / "kept").string();
  ASSERT_EQ(::link(name.c_str(), kept.c_str()), 0) << std::strerror(errno);
  // A connection the store takes, and what its log then holds.
  const auto afterAConnection = [&](const std::string& text,
                                    std::chrono::milliseconds within = std::chrono::seconds(2)) {
    const int fd = testing::connectToSocket(kept);
    EXPECT_GE(fd, 0);
    if (fd >= 0) ::close(fd);
    return testing::pollUntil([&] { return log.contains(text); }, within);
  };
  EXPECT_FALSE(afterAConnection(kFolderOpened, std::chrono::milliseconds(200)));

  fs::permissions(socketFolder, fs::perms(0777));
  EXPECT_TRUE(afterAConnection(kFolderOpened));
  EXPECT_TRUE(log.contains(socketFolder.string() + "\" may be written by other users (mode 0777)", LogLevel::Warning));
  EXPECT_TRUE(afterAConnection("chmod 700"));
  EXPECT_EQ(linesHolding(log, kFolderOpened), 1u);

  ASSERT_EQ(::unlink(name.c_str()), 0);
  EXPECT_TRUE(afterAConnection(name + " " + kNameTaken + ": it was removed"));
  const int other = listenAt(name);
  ASSERT_GE(other, 0);
  EXPECT_TRUE(afterAConnection(name + " " + kNameTaken + ": another socket, of uid " + std::to_string(::geteuid()) +
                               ", is in its place"));

  fs::permissions(socketFolder, fs::perms(0700));
  EXPECT_TRUE(
      afterAConnection("The local PVP store's socket folder " + socketFolder.string() + " is yours alone again"));
  ASSERT_EQ(::rename(kept.c_str(), name.c_str()), 0);
  ASSERT_EQ(::link(name.c_str(), kept.c_str()), 0);
  EXPECT_TRUE(afterAConnection("The local PVP store's socket is at " + name + " again"));
  EXPECT_EQ(linesHolding(log, kFolderOpened), 1u);
  EXPECT_EQ(linesHolding(log, kNameTaken), 2u);

  ::unlink(name.c_str());
  const int another = listenAt(name);
  ASSERT_GE(another, 0);
  server.reset();
  EXPECT_TRUE(fs::exists(fs::symlink_status(name)));
  ::close(other);
  ::close(another);
}

// With no connection at all, the watch's rounds look too.
TEST(LocalPvpServer, ItsWatchLooksAtItsSocketFolderBetweenConnections) {
  testing::ScratchFolder folder;
  DiskFileStore files(folder.path());
  Log log = Log::capture();
  auto store = std::make_shared<PvpRecordStore>(files, std::make_shared<LocalCredentials>());
  PvpServerLimits limits;
  limits.head = limits.bodyGrace = std::chrono::milliseconds(100);
  LocalPvpServer server(store, files, &log, limits);
  ASSERT_TRUE(server.start());
  fs::permissions(fs::path(server.socketFile()).parent_path(), fs::perms(0777));
  EXPECT_TRUE(testing::pollUntil([&] { return log.contains(kFolderOpened); }, std::chrono::seconds(3)));
  ASSERT_EQ(::unlink(server.socketFile().c_str()), 0);
  EXPECT_TRUE(testing::pollUntil([&] { return log.contains(kNameTaken); }, std::chrono::seconds(3)));
}

// The attack itself: with the socket's folder opened mid-run, another
// user (nobody) removes the store's socket and serves at its name. The
// game's client, which reaches the socket through the folder's
// descriptor, sends it nothing, its token included, and says whose the
// server is; the store's log says what became of its folder and its name.
TEST(LocalPvpServer, TheGamesClientSendsNothingToAnotherUsersServerAtTheSocketsName) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a process of the super-user can become another user";
  testing::ScratchFolder folder;
  DiskFileStore files(folder.path());
  Log log = Log::capture();
  Dispatcher dispatcher;
  const PlayersRecords records(files, &log);
  const std::string& token = records.token;
  PvpServerLimits limits;
  limits.head = limits.bodyGrace = std::chrono::milliseconds(200);
  LocalPvpServer server(records.store, files, &log, limits);
  ASSERT_TRUE(server.start());
  CurlRestClient client(dispatcher, server.restSettings(), &log);
  fs::permissions(folder.path(), fs::perms(0755));
  fs::permissions(folder.path() / "localcloud", fs::perms(0755));
  fs::permissions(fs::path(server.socketFile()).parent_path(), fs::perms(0777));

  constexpr uid_t nobody = 65534;
  testing::ServerAtTheName other(server.socketFile(), nobody);
  ASSERT_TRUE(other.listening());
  std::optional<RestFailure> failure;
  std::optional<std::string> answered;
  client.get(
      "PVP/a.json", token, [&](int, const std::string& body) { answered = body; },
      [&](const RestFailure& f) { failure = f; });
  ASSERT_TRUE(testing::drainUntil(dispatcher, [&] { return failure || answered; }));
  ASSERT_TRUE(failure) << answered.value_or("");
  EXPECT_EQ(failure->kind, RestFailureKind::ConnectionFailed);
  EXPECT_NE(failure->message.find("(uid 65534), not by you, and nothing was sent to it"), std::string::npos)
      << failure->message;
  EXPECT_EQ(other.received(), "");
  EXPECT_TRUE(testing::pollUntil(
      [&] { return log.contains(kNameTaken + std::string(": another socket, of uid 65534, is in its place")); },
      std::chrono::seconds(3)));
  EXPECT_TRUE(log.contains(kFolderOpened, LogLevel::Warning));
}

// --- the transport: raw connections

// A plain connection to the server's socket, so that a test can send
// exactly the bytes a client would, stall or stop half way. Every wait is
// for something the server does, and bounded.
class RawConnection {
 public:
  explicit RawConnection(const std::string& socket) : fd_(testing::connectToSocket(socket)) {}
  ~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  bool send(std::string_view bytes) {
    return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // The client sends no more; it still reads.
  void stopSending() { ::shutdown(fd_, SHUT_WR); }
  // What arrives until the server closes the connection, `count` whole
  // replies (headers and the Content-Length they give) are in, or `limit`
  // passes.
  struct Received {
    std::string bytes;
    bool closed = false;
    std::chrono::milliseconds after{0};
  };
  Received receive(std::chrono::milliseconds limit, size_t count = 1) {
    Received r;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + limit;
    for (;;) {
      const auto now = std::chrono::steady_clock::now();
      r.after = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
      if (fd_ < 0 || now >= end || statusLines(r.bytes).size() >= count) return r;
      pollfd p{fd_, POLLIN, 0};
      const int ready =
          ::poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(end - now).count()));
      if (ready <= 0) continue;
      char buf[65536];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        r.closed = true;
        r.after = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        return r;
      }
      r.bytes.append(buf, static_cast<size_t>(n));
    }
  }
  // Whether the server has closed the connection by `limit`, reading
  // nothing of what it sent.
  bool hungUpWithin(std::chrono::milliseconds limit) {
    pollfd p{fd_, POLLRDHUP, 0};
    return fd_ >= 0 && ::poll(&p, 1, static_cast<int>(limit.count())) > 0 && (p.revents & (POLLRDHUP | POLLHUP));
  }
  // Whether the server has closed the connection by `limit`, reading what
  // it still sends.
  bool closedWithin(std::chrono::milliseconds limit) {
    Received r = receive(limit, std::numeric_limits<size_t>::max());
    return r.closed;
  }
  // Whether the server has read every byte sent by `limit`: what a
  // Unix-domain socket has sent and its peer has not yet read is its
  // output queue (SIOCOUTQ). No waiter is told when it empties, so it is
  // asked again each millisecond.
  bool taken(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      int queued = 0;
      if (fd_ < 0 || ::ioctl(fd_, SIOCOUTQ, &queued) != 0) return false;
      if (queued == 0) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // The status lines of the whole replies at the front of `bytes`.
  static std::vector<std::string> statusLines(std::string_view bytes) {
    std::vector<std::string> lines;
    for (;;) {
      const size_t head = bytes.find("\r\n\r\n");
      if (head == std::string_view::npos) return lines;
      const std::string_view headers = bytes.substr(0, head + 2);
      size_t length = 0;
      if (const size_t at = headers.find("Content-Length: "); at != std::string_view::npos)
        length = std::stoul(std::string(headers.substr(at + 16, headers.find("\r\n", at) - at - 16)));
      if (bytes.size() < head + 4 + length) return lines;
      lines.emplace_back(headers.substr(0, headers.find("\r\n")));
      bytes.remove_prefix(head + 4 + length);
    }
  }

 private:
  int fd_ = -1;
};

// The system calls of the server fixture's files: as the system makes
// them, but for syncs that can be made slow, as a busy disk makes them.
class SlowSync final : public DiskOps {
 public:
  // The next sync takes this long more.
  void slowNext(std::chrono::milliseconds by) { slowBy_.store(by.count()); }
  // Until told again, each sync of a file (not of a folder) takes this
  // long more: one of each PUT of a record already claimed.
  void slowEachFile(std::chrono::milliseconds by) { slowEach_.store(by.count()); }
  int fsync(int fd) override {
    auto ms = slowBy_.exchange(0);
    struct stat st {};
    if (ms == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ms = slowEach_.load();
    if (ms > 0) {
      slowing_.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      slowing_.fetch_sub(1);
    }
    return DiskOps::fsync(fd);
  }
  // Whether a slow sync is under way.
  bool slowing() const { return slowing_.load() > 0; }
  // Whether `count` of them are under way at once by `limit`, asked each
  // millisecond.
  bool slowingWithin(std::chrono::milliseconds limit, int count = 1) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (slowing_.load() < count) {
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

 private:
  std::atomic<std::chrono::milliseconds::rep> slowBy_{0};
  std::atomic<std::chrono::milliseconds::rep> slowEach_{0};
  std::atomic<int> slowing_{0};
};

// A server with patientLimits(), unless a fixture below gives others.
struct ServerFixture : ::testing::Test {
  void SetUp() override {
    server = std::make_unique<LocalPvpServer>(store, files, &log, limits);
    ASSERT_TRUE(server->start());
  }
  std::string request(const std::string& head) {
    return head + "\r\nHost: localhost\r\nAuthorization: Bearer " + token + "\r\n";
  }
  std::string put(const std::string& body, const std::string& name = "a") {
    return request("PUT /PVP/" + name + ".json HTTP/1.1") + "Content-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
  }
  // The record kept under `name`, empty when there is none.
  std::string kept(const std::string& name) {
    FileValue<Bytes> bytes = files.readAll(std::string(PvpRecordStore::kFolder) + "/" + name + ".json");
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
  bool stored() const { return fs::exists(folder.path() / "localcloud/pvp/a.json"); }
  std::unique_ptr<RawConnection> connect() { return std::make_unique<RawConnection>(server->socketPath()); }

  testing::ScratchFolder folder;
  std::shared_ptr<SlowSync> disk = std::make_shared<SlowSync>();
  DiskFileStore files{folder.path(), disk};
  Log log = Log::capture();
  std::shared_ptr<LocalCredentials> credentials = std::make_shared<LocalCredentials>();
  std::string token = credentials->issueIdToken("uid-local-0001");
  std::shared_ptr<PvpRecordStore> store = [this] {
    auto s = std::make_shared<PvpRecordStore>(files, credentials, &log);
    s->readRecordsAs(PvpStats::classInfo());
    return s;
  }();
  PvpServerLimits limits = patientLimits();
  std::unique_ptr<LocalPvpServer> server;
  const std::string get = request("GET /PVP/a.json HTTP/1.1") + "\r\n";
  // The longest an answer or a close that should come may take: each wait
  // ends with it. A third of the patient server's timeouts, so that what
  // "at once" means there: one that waits for a timeout fails.
  const std::chrono::milliseconds readTimeout{20000};
};

// For tests of what the server does beside connections that must stay
// open meanwhile: no timeout ends them.
struct PatientServer : ServerFixture {
  // With the limit's worth of connections `held`, some of them in a
  // request whose first bytes they sent (the index and the bytes): each
  // new client's GET is answered at once, the connections held the longest
  // without a request making way, and each begun one is answered once it
  // sends the rest. The first of them is gone within a few new clients:
  // the server orders the connections by when its threads saw them start,
  // which a loaded machine may put a few places from the order they were
  // opened in, never the hundreds that a server letting the newest go
  // first would take.
  void expectNewClientsLetIn(std::vector<std::unique_ptr<RawConnection>>& held,
                             const std::vector<std::pair<size_t, std::string>>& begun) {
    constexpr size_t kAtLeast = 3, kAtMost = 50;
    // Each stays open, so that each needs a place made of its own.
    std::vector<std::unique_ptr<RawConnection>> clients;
    while (clients.size() < kAtLeast || !held[0]->hungUpWithin(std::chrono::milliseconds(0))) {
      ASSERT_LT(clients.size(), kAtMost) << "the connection held the longest is still open";
      clients.push_back(connect());
      ASSERT_TRUE(clients.back()->send(get));
      ASSERT_EQ(RawConnection::statusLines(clients.back()->receive(readTimeout).bytes),
                std::vector<std::string>{"HTTP/1.1 200 OK"});
    }
    for (const auto& [index, bytes] : begun) {
      SCOPED_TRACE(bytes);
      ASSERT_TRUE(held[index]->send(get.substr(bytes.size())));
      EXPECT_EQ(RawConnection::statusLines(held[index]->receive(readTimeout).bytes),
                std::vector<std::string>{"HTTP/1.1 200 OK"});
    }
  }
};

// For the tests of the watch's deadlines (quickLimits()): a connection
// that keeps to none is closed past its deadline by at most lateBy, well
// before the library's own idle timeout or the end of its request could
// close it instead.
struct QuickServer : ServerFixture {
  QuickServer() { limits = quickLimits(); }
  // A sixth of the head timeout: a connection that trickles sends a byte
  // each time this passes with the connection still open.
  const std::chrono::milliseconds trickleEvery = quickLimits().head / 6;
  const std::chrono::milliseconds lateBy{3000};
};

// Each case is one connection: steps of bytes sent and the replies they
// bring, then whether the server closes it, and whether a record was kept.
// Each answer and close comes at once, where a request framed wrongly
// would wait for more bytes until a timeout of the server's.
TEST_F(ServerFixture, TheTransportFramesEachRequestByItsContentLengthOnly) {
  const std::chrono::milliseconds answerBy = readTimeout;
  const std::string record = R"({"mHP":7})";
  // A record of exactly the limit: the game's reader takes trailing blanks.
  const std::string atLimit =
      record.substr(0, record.size() - 1) + std::string(PvpRecordStore::kMaxRecordBytes - record.size(), ' ') + "}";
  const std::string overLimit = request("PUT /PVP/a.json HTTP/1.1") +
                                "Content-Length: " + std::to_string(PvpRecordStore::kMaxRecordBytes + 1) + "\r\n";
  struct Step {
    std::string send;
    std::vector<std::string> replies;  // status lines, in order
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool closes = false;
    bool stored = false;
  };
  const std::vector<Case> cases = {
      {"pipelined requests are answered in turn",
       {{put(record) + get + request("GET /PVP/b.json HTTP/1.1") + "\r\n" + get,
         {"HTTP/1.1 200 OK", "HTTP/1.1 200 OK", "HTTP/1.1 200 OK", "HTTP/1.1 200 OK"}},
        {get, {"HTTP/1.1 200 OK"}}},
       false,
       true},
      {"a pipelined request behind a refused one is still answered",
       {{request("PUT /PVP/a.json HTTP/1.1") + "\r\n" + get, {"HTTP/1.1 411 Length Required", "HTTP/1.1 200 OK"}}}},
      {"Transfer-Encoding: chunked",
       {{request("PUT /PVP/a.json HTTP/1.1") + "Transfer-Encoding: chunked\r\n\r\n9\r\n" + record + "\r\n0\r\n\r\n",
         {"HTTP/1.1 411 Length Required"}}},
       true},
      {"Transfer-Encoding beside a Content-Length",
       {{request("PUT /PVP/a.json HTTP/1.1") + "Transfer-Encoding: chunked\r\nContent-Length: 9\r\n\r\n" + record,
         {"HTTP/1.1 411 Length Required"}}},
       true},
      {"two Content-Lengths that differ",
       {{request("PUT /PVP/a.json HTTP/1.1") + "Content-Length: 9\r\nContent-Length: 4\r\n\r\n" + record,
         {"HTTP/1.1 400 Bad Request"}}},
       true},
      {"two Content-Lengths that differ, the longer second",
       {{request("PUT /PVP/a.json HTTP/1.1") + "Content-Length: 4\r\ncontent-length: 9\r\n\r\n" + record,
         {"HTTP/1.1 400 Bad Request"}}},
       true},
      {"the same Content-Length twice",
       {{request("PUT /PVP/a.json HTTP/1.1") + "Content-Length: 9\r\nContent-Length: 9\r\n\r\n" + record,
         {"HTTP/1.1 200 OK"}}},
       false,
       true},
      {"a Content-Length that is no number",
       {{request("PUT /PVP/a.json HTTP/1.1") + "Content-Length: 9x\r\n\r\n" + record, {"HTTP/1.1 400 Bad Request"}}},
       true},
      {"Transfer-Encoding other than chunked",
       {{request("PUT /PVP/a.json HTTP/1.1") + "Transfer-Encoding: gzip\r\n\r\n" + record,
         {"HTTP/1.1 411 Length Required"}}},
       true},
      {"Expect: 100-continue with an unknown token",
       {{"PUT /PVP/a.json HTTP/1.1\r\nHost: localhost\r\nAuthorization: Bearer made-up\r\n"
         "Expect: 100-continue\r\nContent-Length: 9\r\n\r\n",
         {"HTTP/1.1 401 Unauthorized"}}},
       true},
      {"Expect: 100-continue without a token",
       {{"PUT /PVP/a.json HTTP/1.1\r\nHost: localhost\r\nExpect: 100-continue\r\nContent-Length: 9\r\n\r\n",
         {"HTTP/1.1 401 Unauthorized"}}},
       true},
      {"Expect: 100-continue for a name the store refuses",
       {{request("PUT /PVP/a.b.json HTTP/1.1") + "Expect: 100-continue\r\nContent-Length: 9\r\n\r\n",
         {"HTTP/1.1 400 Bad Request"}}},
       true},
      {"Expect: 100-continue before a body that is read",
       {{request("PUT /PVP/a.json HTTP/1.1") + "Expect: 100-Continue\r\nContent-Length: 9\r\n\r\n",
         {"HTTP/1.1 100 Continue"}},
        {record, {"HTTP/1.1 200 OK"}}},
       false,
       true},
      {"Expect: 100-continue before a body over the limit",
       {{overLimit + "Expect: 100-continue\r\n\r\n", {"HTTP/1.1 413 Content Too Large"}}},
       true},
      {"a Content-Length over the limit, answered before the body",
       {{overLimit + "\r\n", {"HTTP/1.1 413 Content Too Large"}}},
       true},
      {"a body of exactly the limit", {{put(atLimit), {"HTTP/1.1 200 OK"}}}, false, true},
      {"a GET with a body that nothing reads, skipped by its length",
       {{request("GET /PVP/a.json HTTP/1.1") + "Content-Length: 3\r\n\r\nGET", {"HTTP/1.1 200 OK"}}}},
      {"a target with a query", {{request("GET /PVP/a.json?x=1 HTTP/1.1") + "\r\n", {"HTTP/1.1 400 Bad Request"}}}},
      // The library's own refusal, not the store's JSON.
      {"a head larger than a connection's memory",
       {{request("GET /PVP/a.json HTTP/1.1") + "X-Long: " + std::string(PvpHttpServer::kConnectionMemoryBytes, 'x') +
             "\r\n\r\n",
         {"HTTP/1.1 431 Request Header Fields Too Large"}}},
       true},
      {"Connection: Close",
       {{request("GET /PVP/a.json HTTP/1.1") + "Connection: Close\r\n\r\n", {"HTTP/1.1 200 OK"}}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder.path() / PvpRecordStore::kFolder);
    RawConnection conn(server->socketPath());
    ASSERT_TRUE(conn.connected());
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      ASSERT_TRUE(conn.send(step.send));
      RawConnection::Received r = conn.receive(answerBy, step.replies.size());
      EXPECT_EQ(RawConnection::statusLines(r.bytes), step.replies) << r.bytes.substr(0, 400);
      EXPECT_LT(r.after, answerBy);
      // Every answer but the interim one is the store's JSON, or the
      // library's own refusal of a head it cannot take, which closes.
      if (!step.replies.empty() && step.replies.back() != "HTTP/1.1 100 Continue") {
        if (r.bytes.find("Content-Type: application/json") != std::string::npos) {
          EXPECT_TRUE(r.bytes.ends_with("}") || r.bytes.ends_with("null"));
        } else {
          EXPECT_TRUE(c.closes) << r.bytes;
        }
      }
    }
    if (c.closes) {
      EXPECT_TRUE(conn.closedWithin(answerBy));
    } else {
      // Still open: it carries another request.
      ASSERT_TRUE(conn.send(get));
      EXPECT_EQ(RawConnection::statusLines(conn.receive(answerBy).bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
    }
    EXPECT_EQ(stored(), c.stored);
  }
}

// Connections that send nothing and connections that trickle a request a
// byte at a time hold no thread: a new client is answered at once beside
// them, long before any of them is closed.
TEST_F(ServerFixture, IdleAndTricklingConnectionsHoldNobodyUp) {
  constexpr size_t kIdle = 200, kTrickling = 4;
  std::vector<std::unique_ptr<RawConnection>> held;
  for (size_t i = 0; i < kIdle + kTrickling; ++i) {
    held.push_back(connect());
    ASSERT_TRUE(held.back()->connected());
    if (i >= kIdle) {
      ASSERT_TRUE(held.back()->send(get.substr(0, 1 + i - kIdle)));
    }
  }
  auto c = connect();
  ASSERT_TRUE(c->send(put(R"({"mHP":7})") + get));
  EXPECT_EQ(RawConnection::statusLines(c->receive(readTimeout, 2).bytes),
            (std::vector<std::string>{"HTTP/1.1 200 OK", "HTTP/1.1 200 OK"}));
  for (auto& h : held) EXPECT_FALSE(h->hungUpWithin(std::chrono::milliseconds(0)));
}

// Connections that send nothing are closed at the head timeout, and so
// are those that trickle a request a byte at a time, however steadily
// their bytes come: unanswered, long before their heads are in.
TEST_F(QuickServer, IdleAndTricklingConnectionsAreClosedInTime) {
  constexpr size_t kIdle = 200, kTrickling = 4;
  std::vector<std::unique_ptr<RawConnection>> idle, trickling;
  for (size_t i = 0; i < kIdle + kTrickling; ++i) {
    auto c = connect();
    ASSERT_TRUE(c->connected());
    (i < kIdle ? idle : trickling).push_back(std::move(c));
  }
  size_t trickled = 0;
  auto trickle = [&] {
    // One the server has closed meanwhile refuses the byte; the next wait
    // finds it closed.
    for (auto& t : trickling) t->send(get.substr(trickled, 1));
    ++trickled;
  };
  trickle();
  const auto firstByte = std::chrono::steady_clock::now();

  // A byte to each at its pace, until the server closes the first; its
  // head is not half sent by then.
  while (!trickling.front()->closedWithin(trickleEvery)) {
    trickle();
    ASSERT_LT(std::chrono::steady_clock::now() - firstByte, limits.head + lateBy);
  }
  const auto closedAfter = std::chrono::steady_clock::now() - firstByte;
  EXPECT_GE(closedAfter, limits.head - trickleEvery);
  EXPECT_LT(trickled, get.size() / 2);
  for (auto& t : trickling) {
    RawConnection::Received left = t->receive(lateBy, std::numeric_limits<size_t>::max());
    EXPECT_TRUE(left.closed);
    EXPECT_EQ(left.bytes, "");
  }
  for (auto& i : idle) EXPECT_TRUE(i->closedWithin(lateBy));
}

// Each connection reaches the library as the Unix-domain socket it is, so
// requests leave nothing in the log. A message of the library that
// clients bring about over and over is logged a few times and then left
// out, and another one still gets in after it.
TEST_F(ServerFixture, RequestsLeaveNothingInTheLogAndALibraryMessageSaidOverAndOverKeepsNoOtherOut) {
  auto lines = [&](std::string_view text) {
    size_t n = 0;
    for (const LogLine& line : log.lines()) n += line.text.find(text) != std::string::npos;
    return n;
  };
  for (int i = 0; i < 20; ++i) {
    auto c = connect();
    ASSERT_TRUE(c->send(i % 2 ? get : put(R"({"mHP":7})")));
    EXPECT_EQ(RawConnection::statusLines(c->receive(readTimeout).bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
  }
  EXPECT_EQ(lines("PVP store: "), 0u);

  // A head larger than a connection's memory, refused by the library with
  // a line in the log each time.
  const std::string tooLarge = request("GET /PVP/a.json HTTP/1.1") +
                               "X-Long: " + std::string(PvpHttpServer::kConnectionMemoryBytes, 'x') + "\r\n\r\n";
  constexpr size_t kRepeats = 40;
  for (size_t i = 0; i < kRepeats; ++i) {
    auto c = connect();
    ASSERT_TRUE(c->send(tooLarge));
    ASSERT_EQ(RawConnection::statusLines(c->receive(readTimeout).bytes),
              std::vector<std::string>{"HTTP/1.1 431 Request Header Fields Too Large"});
  }
  // The message the given number of times, and once more with the word
  // that the rest is left out.
  const size_t said = lines("HTTP response code is 431");
  EXPECT_EQ(said, PvpHttpServer::kLibraryMessageRepeats + 1);
  EXPECT_EQ(lines("further messages like this one are left out"), 1u);
  auto c = connect();
  ASSERT_TRUE(c->send(request("PUT /PVP/a.json HTTP/1.1") + "Content-Length: 9x\r\n\r\n"));
  ASSERT_EQ(RawConnection::statusLines(c->receive(readTimeout).bytes),
            std::vector<std::string>{"HTTP/1.1 400 Bad Request"});
  EXPECT_EQ(lines("Failed to parse `Content-Length' header"), 1u);
  EXPECT_EQ(lines("HTTP response code is 431"), said);
}

// The answer's time starts once the answer exists: a PUT whose write and
// sync take longer than an answer's grace, by the most the watch may be
// late, is answered 200, where a deadline kept from before the write
// would have cut it unanswered though the record was stored.
TEST_F(QuickServer, AnAnswerIsTimedFromWhenItExists) {
  const auto slow = limits.bodyGrace + lateBy;
  disk->slowNext(slow);
  auto c = connect();
  ASSERT_TRUE(c->send(put(R"({"mHP":7})")));
  RawConnection::Received r = c->receive(slow + readTimeout);
  EXPECT_EQ(RawConnection::statusLines(r.bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
  EXPECT_GE(r.after, slow);
  EXPECT_TRUE(stored());
}

// The game's own limits: what a client of the game is given.
struct GameServer : ServerFixture {
  GameServer() { limits = PvpServerLimits{}; }
  // A PUT of the record "slow" whose sync takes `slow`, under way, and a
  // second PUT of the same record sent once the first is in the store,
  // its bytes all read.
  void twoPutsOfASlowRecord(std::chrono::milliseconds slow) {
    disk->slowNext(slow);
    first = connect();
    ASSERT_TRUE(first->send(put(R"({"mHP":2})", "slow")));
    ASSERT_TRUE(disk->slowingWithin(readTimeout));
    second = connect();
    ASSERT_TRUE(second->send(put(R"({"mHP":3})", "slow")));
    ASSERT_TRUE(second->taken(readTimeout));
  }
  // Counts the answers of `sent`, each 200 or a 503 that says when to try
  // again.
  static void takeAnswers(const std::vector<std::unique_ptr<RawConnection>>& sent, std::chrono::milliseconds wait,
                          size_t& answered, size_t& refused) {
    for (const auto& c : sent) {
      RawConnection::Received r = c->receive(wait);
      const std::vector<std::string> lines = RawConnection::statusLines(r.bytes);
      ASSERT_EQ(lines.size(), 1u) << r.bytes;
      if (lines[0] == "HTTP/1.1 200 OK") {
        ++answered;
      } else {
        EXPECT_EQ(lines[0], "HTTP/1.1 503 Service Unavailable");
        EXPECT_NE(r.bytes.find("\r\nRetry-After: 1\r\n"), std::string::npos) << r.bytes;
        ++refused;
      }
    }
  }
  std::unique_ptr<RawConnection> first, second;
};

// A slow write holds up only the requests of its own record, in their
// turn. Beside a record whose sync takes longer than a request's head is
// given, PUTs of other records sent at once are each answered and stored,
// where a store that waited on the slow one would leave their heads unread
// until the watch closed them; a GET of another record is answered long
// before the sync ends; and a second PUT of the slow record waits for the
// first and is applied after it.
TEST_F(GameServer, ASlowWriteHoldsUpOnlyTheRequestsOfItsRecord) {
  const std::chrono::milliseconds slow(4000), atOnce(1500);
  ASSERT_EQ(store->handle("PUT", "PVP/other.json", R"({"mHP":1})", token).status, 200);
  ASSERT_NO_FATAL_FAILURE(twoPutsOfASlowRecord(slow));

  // Each connected before any sends, so that the library holds them all
  // when the requests come.
  constexpr int kOthers = 12;
  std::vector<std::unique_ptr<RawConnection>> others;
  for (int i = 0; i < kOthers; ++i) others.push_back(connect());
  auto reader = connect();
  for (int i = 0; i < kOthers; ++i)
    ASSERT_TRUE(others[static_cast<size_t>(i)]->send(
        put(R"({"mHP":)" + std::to_string(10 + i) + "}", "p" + std::to_string(i))));
  ASSERT_TRUE(reader->send(request("GET /PVP/other.json HTTP/1.1") + "\r\n"));
  RawConnection::Received read = reader->receive(readTimeout);
  EXPECT_EQ(RawConnection::statusLines(read.bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
  EXPECT_TRUE(read.bytes.ends_with(R"({"mHP":1})"));
  EXPECT_LT(read.after, atOnce);
  for (int i = 0; i < kOthers; ++i) {
    SCOPED_TRACE(i);
    const std::string body = R"({"mHP":)" + std::to_string(10 + i) + "}";
    RawConnection::Received r = others[static_cast<size_t>(i)]->receive(readTimeout);
    EXPECT_EQ(RawConnection::statusLines(r.bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
    EXPECT_EQ(kept("p" + std::to_string(i)), body);
  }

  // Looked at before the sync is asked whether it still goes on: an
  // answer seen while it does came too soon.
  const bool secondAnswered = !second->receive(std::chrono::milliseconds(0)).bytes.empty();
  if (disk->slowing()) {
    EXPECT_FALSE(secondAnswered);
  }
  RawConnection::Received one = first->receive(slow + readTimeout);
  EXPECT_EQ(RawConnection::statusLines(one.bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
  EXPECT_TRUE(one.bytes.ends_with(R"({"mHP":2})"));
  RawConnection::Received two = second->receive(readTimeout);
  EXPECT_EQ(RawConnection::statusLines(two.bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
  EXPECT_EQ(kept("slow"), R"({"mHP":3})");
}

// A server that stops while a request waits for the store behind a slow
// write lets its connection go, with nothing of it kept, and stops once
// the write it began is done.
TEST_F(GameServer, AServerThatStopsLetsGoTheRequestsWaitingForTheStore) {
  ASSERT_NO_FATAL_FAILURE(twoPutsOfASlowRecord(std::chrono::milliseconds(1000)));
  server.reset();
  // Closed unanswered, or answered 503 had the server stopped before the
  // library gave it to the store.
  RawConnection::Received r = second->receive(readTimeout, std::numeric_limits<size_t>::max());
  EXPECT_TRUE(r.closed);
  if (!r.bytes.empty()) {
    EXPECT_EQ(RawConnection::statusLines(r.bytes), std::vector<std::string>{"HTTP/1.1 503 Service Unavailable"});
  }
  EXPECT_EQ(kept("slow"), R"({"mHP":2})");
}

// Records take turns. Beside more records than the store has threads,
// each with many PUTs waiting and a slow sync, a PUT and a GET of other
// records are each answered within a turn or two of theirs, where a store
// that kept serving a record while its requests kept coming would leave
// them waiting for whole queues; and every PUT waiting is answered.
TEST_F(GameServer, BesideMoreBusyRecordsThanThreadsAnotherRecordIsServedInItsTurn) {
  const std::chrono::milliseconds sync(250), inTurn(1200);
  constexpr size_t kBusy = PvpHttpServer::kStoreThreads + 1, kEach = 10;
  std::vector<std::string> busy;
  for (size_t i = 0; i < kBusy; ++i) busy.push_back("busy" + std::to_string(i));
  for (const std::string& name : busy)
    ASSERT_EQ(store->handle("PUT", "PVP/" + name + ".json", R"({"mHP":1})", token).status, 200);
  ASSERT_EQ(store->handle("PUT", "PVP/late.json", R"({"mHP":1})", token).status, 200);
  ASSERT_EQ(store->handle("PUT", "PVP/other.json", R"({"mHP":1})", token).status, 200);
  disk->slowEachFile(sync);
  std::vector<std::unique_ptr<RawConnection>> waiting;
  for (size_t n = 0; n < kEach; ++n) {
    for (const std::string& name : busy) {
      waiting.push_back(connect());
      ASSERT_TRUE(waiting.back()->send(put(R"({"mHP":)" + std::to_string(n) + "}", name)));
    }
  }
  for (const auto& c : waiting) ASSERT_TRUE(c->taken(readTimeout));

  auto late = connect(), reader = connect();
  ASSERT_TRUE(late->send(put(R"({"mHP":2})", "late")));
  ASSERT_TRUE(reader->send(request("GET /PVP/other.json HTTP/1.1") + "\r\n"));
  RawConnection::Received read = reader->receive(readTimeout);
  EXPECT_EQ(RawConnection::statusLines(read.bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
  EXPECT_LT(read.after, inTurn);
  RawConnection::Received wrote = late->receive(readTimeout);
  EXPECT_EQ(RawConnection::statusLines(wrote.bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
  EXPECT_LT(wrote.after, inTurn);
  disk->slowEachFile(std::chrono::milliseconds(0));
  for (const auto& c : waiting)
    EXPECT_EQ(RawConnection::statusLines(c->receive(readTimeout).bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
  EXPECT_EQ(kept("late"), R"({"mHP":2})");
}

// A read of a record whose own write neither runs nor waits waits for no
// other record's write: beside as many writes as the store has threads,
// each with a sync longer than "at once", a GET of another record is
// answered at once, and the writes are each answered after.
TEST_F(GameServer, AReadWaitsForNoOtherRecordsWrite) {
  const std::chrono::milliseconds sync(3000), atOnce(1500);
  ASSERT_EQ(store->handle("PUT", "PVP/other.json", R"({"mHP":1})", token).status, 200);
  std::vector<std::unique_ptr<RawConnection>> writers;
  for (unsigned i = 0; i < PvpHttpServer::kStoreThreads; ++i) {
    const std::string name = "slow" + std::to_string(i);
    ASSERT_EQ(store->handle("PUT", "PVP/" + name + ".json", R"({"mHP":1})", token).status, 200);
    writers.push_back(connect());
  }
  disk->slowEachFile(sync);
  for (unsigned i = 0; i < PvpHttpServer::kStoreThreads; ++i)
    ASSERT_TRUE(writers[i]->send(put(R"({"mHP":2})", "slow" + std::to_string(i))));
  ASSERT_TRUE(disk->slowingWithin(readTimeout, PvpHttpServer::kWriteThreads));
  auto reader = connect();
  ASSERT_TRUE(reader->send(request("GET /PVP/other.json HTTP/1.1") + "\r\n"));
  RawConnection::Received read = reader->receive(readTimeout);
  EXPECT_EQ(RawConnection::statusLines(read.bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
  EXPECT_TRUE(read.bytes.ends_with(R"({"mHP":1})"));
  EXPECT_LT(read.after, atOnce);
  disk->slowEachFile(std::chrono::milliseconds(0));
  for (unsigned i = 0; i < PvpHttpServer::kStoreThreads; ++i) {
    EXPECT_EQ(RawConnection::statusLines(writers[i]->receive(sync + readTimeout).bytes),
              std::vector<std::string>{"HTTP/1.1 200 OK"});
    EXPECT_EQ(kept("slow" + std::to_string(i)), R"({"mHP":2})");
  }
}

// The requests waiting for one record are bounded. Beside a slow write,
// more PUTs of its record than the server takes connections: those past
// `recordWaiting` are answered 503 with Retry-After at once, their
// connections then idle, so that new clients get in and are answered
// while the write goes on, where connections held for the record would
// keep them out; those that waited are each answered once it is done.
TEST_F(GameServer, TheRequestsWaitingForOneRecordAreBoundedSoNewClientsGetIn) {
  const std::chrono::milliseconds slow(6000), atOnce(1500);
  ASSERT_EQ(store->handle("PUT", "PVP/other.json", R"({"mHP":1})", token).status, 200);
  disk->slowNext(slow);
  first = connect();
  ASSERT_TRUE(first->send(put(R"({"mHP":0})", "slow")));
  ASSERT_TRUE(disk->slowingWithin(readTimeout));
  const size_t kMore = server->connectionLimit() + 50;
  std::vector<std::unique_ptr<RawConnection>> more;
  for (size_t i = 0; i < kMore; ++i) {
    more.push_back(connect());
    ASSERT_TRUE(more.back()->send(put(R"({"mHP":)" + std::to_string(i + 1) + "}", "slow")));
  }
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    auto client = connect();
    ASSERT_TRUE(client->send(request("GET /PVP/other.json HTTP/1.1") + "\r\n"));
    RawConnection::Received read = client->receive(atOnce);
    EXPECT_EQ(RawConnection::statusLines(read.bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
  }
  // Every request of the record came while the write went on: looked at
  // before the answers are, so that none came after it.
  const bool allWhileSlow = disk->slowing();
  size_t answered = 0, refused = 0;
  ASSERT_NO_FATAL_FAILURE(takeAnswers(more, slow + readTimeout, answered, refused));
  EXPECT_EQ(RawConnection::statusLines(first->receive(readTimeout).bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
  if (allWhileSlow) {
    EXPECT_EQ(answered, limits.recordWaiting);
    EXPECT_EQ(refused, kMore - limits.recordWaiting);
  }
}

// However many records are busy behind a slow disk, the requests that
// wait for the store hold no more than their bound of the connections:
// beside more PUTs of many slow records than the server has connections,
// each of its records under its own bound, those past the store's bound
// are answered 503 at once, and new clients are answered at once.
TEST_F(GameServer, TheRequestsWaitingForAllRecordsAreBoundedSoNewClientsGetIn) {
  const std::chrono::milliseconds slow(6000), atOnce(1500);
  constexpr size_t kRecords = 12, kEach = 24;
  static_assert(kEach < PvpServerLimits{}.recordWaiting);
  ASSERT_EQ(store->handle("PUT", "PVP/other.json", R"({"mHP":1})", token).status, 200);
  for (size_t r = 0; r < kRecords; ++r)
    ASSERT_EQ(store->handle("PUT", "PVP/busy" + std::to_string(r) + ".json", R"({"mHP":1})", token).status, 200);
  disk->slowEachFile(slow);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::unique_ptr<RawConnection>> more;
  for (size_t n = 0; n < kEach; ++n)
    for (size_t r = 0; r < kRecords; ++r) {
      more.push_back(connect());
      ASSERT_TRUE(more.back()->send(put(R"({"mHP":)" + std::to_string(n + 2) + "}", "busy" + std::to_string(r))));
    }
  ASSERT_GT(more.size(), server->connectionLimit());
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    auto client = connect();
    ASSERT_TRUE(client->send(request("GET /PVP/other.json HTTP/1.1") + "\r\n"));
    RawConnection::Received read = client->receive(atOnce);
    EXPECT_EQ(RawConnection::statusLines(read.bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
  }
  // Sent before the first slow syncs could end, no write but those under
  // way has left the store's queue since.
  const bool allWhileSlow = std::chrono::steady_clock::now() - start < slow;
  disk->slowEachFile(std::chrono::milliseconds(0));
  size_t answered = 0, refused = 0;
  ASSERT_NO_FATAL_FAILURE(takeAnswers(more, slow + readTimeout, answered, refused));
  EXPECT_EQ(answered + refused, more.size());
  if (allWhileSlow) {
    EXPECT_LE(answered, limits.storeWaiting + PvpHttpServer::kWriteThreads);
  }
  EXPECT_GT(refused, 0u);
}

// A head must come whole within the head timeout and a body at the
// minimum rate after a grace, however the client spreads its bytes: the
// connection is closed unanswered, and nothing is kept.
TEST_F(QuickServer, SlowHeadsAndBodiesAreClosedUnanswered) {
  const std::string bodyHead = request("PUT /PVP/a.json HTTP/1.1") + "Content-Length: 100\r\n\r\n";
  struct Case {
    const char* what;
    std::string first;    // sent at once
    std::string trickle;  // then a byte at a time, at the trickling pace
    std::chrono::milliseconds timeout;
    // The client sends no more after the first bytes: the library may
    // close the connection as soon as it reads that, before the timeout.
    bool halfClose = false;
  };
  const std::vector<Case> cases = {
      {"a head trickled", "", get, limits.head},
      {"a head stopped half way", get.substr(0, 20), "", limits.head},
      {"a body trickled", bodyHead + "{", std::string(99, ' '), limits.bodyGrace},
      {"a body stopped short", bodyHead + "{\"mHP\":", "", limits.bodyGrace},
      {"a body cut short by the client's half-close", bodyHead + "{\"mHP\":", "", limits.bodyGrace, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto conn = connect();
    ASSERT_TRUE(conn->send(c.first.empty() ? c.trickle.substr(0, 1) : c.first));
    if (c.halfClose) conn->stopSending();
    const auto start = std::chrono::steady_clock::now();
    size_t sent = c.first.empty() ? 1 : 0;
    RawConnection::Received r;
    while (std::chrono::steady_clock::now() - start < c.timeout + lateBy) {
      r = conn->receive(trickleEvery, std::numeric_limits<size_t>::max());
      if (r.closed || !r.bytes.empty()) break;
      // Closed since the wait, the connection refuses the byte: the next
      // wait finds it closed.
      if (sent < c.trickle.size() && conn->send(c.trickle.substr(sent, 1))) ++sent;
    }
    EXPECT_TRUE(r.closed);
    EXPECT_EQ(r.bytes, "");
    const auto after = std::chrono::steady_clock::now() - start;
    if (!c.halfClose) {
      EXPECT_GE(after, c.timeout - trickleEvery);
    }
    EXPECT_LT(after, c.timeout + lateBy);
    EXPECT_LT(sent, std::max<size_t>(c.trickle.size(), 1));
    EXPECT_FALSE(stored());
  }
}

// At the connection limit the connections held the longest without a
// byte sent make way for new ones: a client behind more of them than the
// limit is answered at once. One that has begun its request is never
// closed to make room, however old it is: its request line in, or only
// bytes of it that the library has read and not yet made a line of. Nor
// are the requests of a client beside connections opened over and over.
TEST_F(PatientServer, ConnectionsThatSentNothingMakeWayForANewClient) {
  const size_t kHeld = server->connectionLimit() + 100;
  std::vector<std::unique_ptr<RawConnection>> held;
  const std::vector<std::pair<size_t, std::string>> begun = {{1, get.substr(0, get.size() / 2)}, {2, get.substr(0, 9)}};
  while (held.size() < kHeld) {
    held.push_back(connect());
    ASSERT_TRUE(held.back()->connected());
    for (const auto& [index, bytes] : begun) {
      if (held.size() == index + 1) {
        ASSERT_TRUE(held[index]->send(bytes));
        ASSERT_TRUE(held[index]->taken(readTimeout));
      }
    }
  }
  expectNewClientsLetIn(held, begun);

  // Another thread opens connections over and over, each held until the
  // limit's worth more are open; every PUT beside them is answered. A
  // connection that the server closes before the PUT goes out on it had
  // sent nothing and made way, as the client's thread waited on a loaded
  // machine: the PUT goes out on a new one.
  struct Churn {
    explicit Churn(LocalPvpServer& server)
        : thread([this, &server] {
            std::deque<int> open;
            while (churning.load()) {
              const int fd = testing::connectToSocket(server.socketPath());
              if (fd >= 0) open.push_back(fd);
              if (open.size() > server.connectionLimit()) {
                ::close(open.front());
                open.pop_front();
              }
            }
            for (int fd : open) ::close(fd);
          }) {}
    ~Churn() {
      churning.store(false);
      thread.join();
    }
    std::atomic<bool> churning{true};
    std::thread thread;
  };
  int answered = 0;
  {
    Churn churn(*server);
    for (int i = 0; i < 50; ++i) {
      std::unique_ptr<RawConnection> c;
      for (int tries = 0; !c || !c->send(put(R"({"mHP":)" + std::to_string(i) + "}")); ++tries) {
        ASSERT_LT(tries, 100) << "no connection took the PUT";
        c = connect();
      }
      answered +=
          RawConnection::statusLines(c->receive(readTimeout).bytes) == std::vector<std::string>{"HTTP/1.1 200 OK"};
    }
  }
  EXPECT_EQ(answered, 50);
}

// Connections idle between requests make way at the limit as new ones
// that sent nothing do (HTTP lets a server close a kept-alive connection
// between requests), the longest idle first: a client behind the limit's
// worth of them, each answered and kept open, is answered at once, be
// their requests PUTs or GETs. One whose next request has begun keeps its
// place: its request line sent after the answer, or the start of it sent
// with the request before, which the library read with that one.
TEST_F(PatientServer, ConnectionsIdleBetweenRequestsMakeWayForANewClient) {
  const std::string line = "GET /PVP/a.json HTTP/1.1\r\n";
  const std::string start = get.substr(0, 9);
  std::vector<std::unique_ptr<RawConnection>> held;
  while (held.size() < server->connectionLimit()) {
    held.push_back(connect());
    const std::string first = held.size() % 2 ? put(R"({"mHP":7})") : get;
    ASSERT_TRUE(held.back()->send(held.size() == 3 ? first + start : first));
    ASSERT_EQ(RawConnection::statusLines(held.back()->receive(readTimeout).bytes),
              std::vector<std::string>{"HTTP/1.1 200 OK"});
  }
  ASSERT_TRUE(held[2]->taken(readTimeout));
  ASSERT_TRUE(held[1]->send(line));
  expectNewClientsLetIn(held, {{1, line}, {2, start}});
}

// Long bodies being read are held within the server's budget: the PUTs
// that would take more of it are answered 503 from their head, and the
// budget comes back as the bodies are let go.
TEST_F(PatientServer, BodiesHeldAtOnceStayWithinTheBudget) {
  constexpr size_t kFit = PvpHttpServer::kBufferedBytes / PvpRecordStore::kMaxRecordBytes;
  const std::string head = request("PUT /PVP/a.json HTTP/1.1") + "Expect: 100-continue\r\nContent-Length: " +
                           std::to_string(PvpRecordStore::kMaxRecordBytes) + "\r\n\r\n";
  std::vector<std::unique_ptr<RawConnection>> held;
  for (size_t i = 0; i < kFit; ++i) {
    held.push_back(connect());
    ASSERT_TRUE(held.back()->send(head));
    // Answered 100 once its body has its place.
    ASSERT_EQ(RawConnection::statusLines(held.back()->receive(readTimeout).bytes),
              std::vector<std::string>{"HTTP/1.1 100 Continue"});
  }
  auto over = connect();
  ASSERT_TRUE(over->send(head));
  RawConnection::Received r = over->receive(readTimeout);
  EXPECT_EQ(RawConnection::statusLines(r.bytes), std::vector<std::string>{"HTTP/1.1 503 Service Unavailable"});
  // A GET needs no body of its own, and a short record (a few KiB) is
  // the connection's own: neither waits for the long ones.
  auto c = connect();
  ASSERT_TRUE(c->send(get));
  EXPECT_EQ(RawConnection::statusLines(c->receive(readTimeout).bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
  auto shortPut = connect();
  ASSERT_TRUE(shortPut->send(put("{" + std::string(PvpHttpServer::kShortBodyBytes - 2, ' ') + "}")));
  EXPECT_EQ(RawConnection::statusLines(shortPut->receive(readTimeout).bytes),
            std::vector<std::string>{"HTTP/1.1 200 OK"});
  // One body comes whole, a blank record of the limit's length: its
  // place is free again once it is answered.
  ASSERT_TRUE(held.back()->send("{" + std::string(PvpRecordStore::kMaxRecordBytes - 2, ' ') + "}"));
  EXPECT_EQ(RawConnection::statusLines(held.back()->receive(readTimeout).bytes),
            std::vector<std::string>{"HTTP/1.1 200 OK"});
  auto next = connect();
  ASSERT_TRUE(next->send(put(R"({"mHP":7})")));
  EXPECT_EQ(RawConnection::statusLines(next->receive(readTimeout).bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
}

// A faster minimum rate, so that a long answer left unread is given up
// within seconds, and a longer grace: a record of 1 MiB, read at once, has
// five seconds however loaded the machine, and one left unread is given
// up well before the library's own idle timeout would close it.
struct BriskServer : QuickServer {
  BriskServer() {
    limits.bodyGrace = std::chrono::seconds(3);
    limits.bodyBytesPerSecond = 512u << 10;
  }
};

// An answer is sent at the minimum rate after a grace, or the connection
// is closed: a client that asks for a long record and reads none of it
// holds its connection and the bytes of the answer no longer than that,
// and one that reads gets it whole.
TEST_F(BriskServer, AnAnswerLeftUnreadIsGivenUpAtTheMinimumRate) {
  // Stored as a PUT stores it, without a client's time of its own.
  const std::string record = "{" + std::string(PvpRecordStore::kMaxRecordBytes - 2, ' ') + "}";
  ASSERT_TRUE(store->handle("PUT", "PVP/a.json", record, token).status == 200);
  auto reader = connect();
  ASSERT_TRUE(reader->send(get));
  EXPECT_EQ(RawConnection::statusLines(reader->receive(readTimeout).bytes),
            std::vector<std::string>{"HTTP/1.1 200 OK"});

  // More than the socket's buffers hold: the answer waits on the client.
  auto stalled = connect();
  ASSERT_TRUE(stalled->send(get));
  const auto allowed = limits.bodyGrace + std::chrono::milliseconds(record.size() * 1000 / limits.bodyBytesPerSecond);
  EXPECT_FALSE(stalled->hungUpWithin(limits.bodyGrace / 2));
  EXPECT_TRUE(stalled->hungUpWithin(allowed + lateBy));
  RawConnection::Received cut = stalled->receive(readTimeout, std::numeric_limits<size_t>::max());
  EXPECT_TRUE(cut.closed);
  EXPECT_LT(cut.bytes.size(), record.size());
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
      {"DELETE /PVP/a.json HTTP/1.1\r\nHost: localhost\r\n", "HTTP/1.1 401 Unauthorized"},
      {request("PUT /PVP/a.json HTTP/1.1") + "Content-Length: 0\r\n", "HTTP/1.1 400 Bad Request"},  // not JSON
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    RawConnection conn(server->socketPath());
    ASSERT_TRUE(conn.send(c.head + "\r\n"));
    RawConnection::Received r = conn.receive(readTimeout);
    EXPECT_EQ(RawConnection::statusLines(r.bytes), std::vector<std::string>{c.status});
    EXPECT_NE(r.bytes.find("{\"error\":"), std::string::npos) << r.bytes;
    // Nothing was left unread: the connection carries the next request.
    ASSERT_TRUE(conn.send(get));
    EXPECT_EQ(RawConnection::statusLines(conn.receive(readTimeout).bytes), std::vector<std::string>{"HTTP/1.1 200 OK"});
  }
  EXPECT_FALSE(stored());
}

// The server without a socket: the bytes of one connection and what it
// sends back, as the fuzz target drives it.
TEST(PvpServerConnection, ServesTheBytesOfOneConnectionInTurn) {
  auto held = std::make_shared<MemoryFiles>();
  MemoryFileStore files{held};
  auto credentials = std::make_shared<LocalCredentials>();
  const std::string token = credentials->issueIdToken("uid-local-0001");
  auto store = std::make_shared<PvpRecordStore>(files, credentials);
  store->readRecordsAs(PvpStats::classInfo());
  const std::string head = " HTTP/1.1\r\nAuthorization: Bearer " + token + "\r\n";
  std::string in = "PUT /PVP/a.json" + head + "Content-Length: 9\r\n\r\n{\"mHP\":2}";
  for (int i = 0; i < 3; ++i) in += "GET /PVP/a.json" + head + "\r\n";
  in += "PUT /PVP/b.json" + head + "\r\n";  // no length: refused, and the next one still read
  in += "PUT /PVP/b.json" + head + "Content-Length: 50\r\n\r\n{\"mHP\":";  // cut short: never answered
  const std::string out = servePvpConnection(store, in);
  EXPECT_EQ(RawConnection::statusLines(out),
            (std::vector<std::string>{"HTTP/1.1 200 OK", "HTTP/1.1 200 OK", "HTTP/1.1 200 OK", "HTTP/1.1 200 OK",
                                      "HTTP/1.1 411 Length Required"}));
  EXPECT_EQ(allNames(*held), (std::vector<std::string>{"localcloud/pvp/a.json", "localcloud/pvp/a.json.owner"}));
}

// The stand-alone server waits with epoll: a connection whose descriptor
// is past the 1,024 that select() can wait on is served the same.
TEST(PvpServerConnection, ServesAConnectionPastDescriptor1024) {
  constexpr rlim_t kOpenFiles = 1200;
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  // A hard limit under it is raised where the process may (the
  // super-user's can, as on CI's machine), and both are put back after.
  rlimit raised = before;
  raised.rlim_cur = std::max(before.rlim_cur, kOpenFiles);
  raised.rlim_max = std::max(before.rlim_max, kOpenFiles);
  if (::setrlimit(RLIMIT_NOFILE, &raised) != 0)
    GTEST_SKIP() << "the hard open-file limit is " << before.rlim_max
                 << ", under 1,200, and this process may not raise it";
  struct PutBack {
    rlimit limit;
    ~PutBack() { ::setrlimit(RLIMIT_NOFILE, &limit); }
  } putBack{before};
  std::vector<int> filler;
  for (int fd = ::dup(0); fd >= 0 && fd < 1100; fd = ::dup(0)) filler.push_back(fd);
  MemoryFileStore files;
  auto credentials = std::make_shared<LocalCredentials>();
  auto store = std::make_shared<PvpRecordStore>(files, credentials);
  store->readRecordsAs(PvpStats::classInfo());
  const std::string out = servePvpConnection(
      store, "GET /PVP/a.json HTTP/1.1\r\nAuthorization: Bearer " + credentials->issueIdToken("uid") + "\r\n\r\n");
  for (int fd : filler) ::close(fd);
  EXPECT_EQ(RawConnection::statusLines(out), std::vector<std::string>{"HTTP/1.1 200 OK"});
}

// The store takes a connection for one that has sent nothing from the
// count of what the library has read of it (the socket's peek offset):
// each read of the installed library must take the count down by the
// bytes it takes, and none may peek. A peek at the count's offset, past
// every byte, finds nothing, so a library that peeked to read a request
// would never answer it: each connection is answered, and the count is
// every byte it sent, be they one request or more, whole or cut short.
TEST(PvpServerConnection, TheLibraryReadsEachByteOnceAndNeverPeeks) {
  MemoryFileStore files;
  auto credentials = std::make_shared<LocalCredentials>();
  auto store = std::make_shared<PvpRecordStore>(files, credentials);
  store->readRecordsAs(PvpStats::classInfo());
  const std::string head = " HTTP/1.1\r\nAuthorization: Bearer " + credentials->issueIdToken("uid") + "\r\n";
  const std::string get = "GET /PVP/a.json" + head + "\r\n";
  const std::string put = "PUT /PVP/a.json" + head + "Content-Length: 9\r\n\r\n{\"mHP\":2}";
  const std::string longPut =
      "PUT /PVP/a.json" + head + "Content-Length: 60000\r\n\r\n{" + std::string(59998, ' ') + "}";
  struct Case {
    std::string bytes;
    size_t answers;
  };
  const std::vector<Case> cases = {
      {get, 1},
      {put, 1},
      {longPut, 1},  // past the connection's memory: read in turns
      {put + get + get, 3},
      {get + get.substr(0, 9), 1},  // the next one begun: read, never answered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 40));
    const ServedPvpConnection served = servePvpConnectionCounted(store, c.bytes);
    EXPECT_EQ(RawConnection::statusLines(served.replies), std::vector<std::string>(c.answers, "HTTP/1.1 200 OK"));
    ASSERT_TRUE(served.read.has_value()) << "the kernel does not count what is read";
    EXPECT_EQ(*served.read, c.bytes.size());
  }
}

// A start that fails, wherever it fails, leaves no descriptor of the
// store's socket but the caller's, and no other descriptor: the library
// closes the one it was given when it fails past its options, and the
// server closes it only when the library did not. Each start has one
// descriptor more to make than the one before, until one starts.
TEST(PvpHttpServer, AStartThatFailsLeavesOnlyTheCallersDescriptorOfItsSocket) {
  testing::ScratchFolder folder;
  const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (folder.path() / "s").string();
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listening, 16), 0);
  struct stat socketFile {};
  ASSERT_EQ(::fstat(listening, &socketFile), 0);
  const auto descriptors = [&] {
    std::pair<size_t, size_t> open{0, 0};  // all, and those of the socket
    for (const fs::directory_entry& e : fs::directory_iterator("/proc/self/fd")) {
      struct stat st {};
      ++open.first;
      if (::stat(e.path().c_str(), &st) == 0 && st.st_ino == socketFile.st_ino && st.st_dev == socketFile.st_dev)
        ++open.second;
    }
    return open;
  };
  const auto before = descriptors();
  ASSERT_EQ(before.second, 1u);

  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  struct PutBack {
    rlimit limit;
    ~PutBack() { ::setrlimit(RLIMIT_NOFILE, &limit); }
  } putBack{limit};
  MemoryFileStore files;
  auto store = std::make_shared<PvpRecordStore>(files, std::make_shared<LocalCredentials>());
  // A start and stop with descriptors to spare first: UBSan checks a
  // virtual call's object through a pipe of its own the first time it meets
  // the object's type, and with no descriptor left it would take the object
  // for a bad one. Once met, a type is not looked at again.
  {
    const int spareSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(spareSocket, 0);
    sockaddr_un spareAddress = address;
    const std::string sparePath = (folder.path() / "t").string();
    std::memcpy(spareAddress.sun_path, sparePath.c_str(), sparePath.size() + 1);
    ASSERT_EQ(::bind(spareSocket, reinterpret_cast<const sockaddr*>(&spareAddress), sizeof spareAddress), 0);
    ASSERT_EQ(::listen(spareSocket, 16), 0);
    {
      PvpHttpServer server(store, nullptr, patientLimits());
      ASSERT_TRUE(server.serve(spareSocket));
    }
    ::close(spareSocket);
  }
  bool started = false;
  size_t failed = 0;
  for (rlim_t spare = 0; !started && spare < 64; ++spare) {
    SCOPED_TRACE(spare);
    // Every descriptor below the limit taken but `spare` of them.
    std::vector<int> filler;
    int highest = -1;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc/self/fd"))
      highest = std::max(highest, std::stoi(e.path().filename().string()));
    for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) {
      if (fd > highest) {
        ::close(fd);
        break;
      }
      filler.push_back(fd);
    }
    rlimit tight = limit;
    tight.rlim_cur = static_cast<rlim_t>(highest) + 1 + spare;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    {
      PvpHttpServer server(store, nullptr, patientLimits());
      started = server.serve(listening);
      ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    for (int fd : filler) ::close(fd);
    failed += !started;
    EXPECT_EQ(descriptors(), before);
  }
  EXPECT_TRUE(started);
  // Past the server's own descriptors, into the library's workers.
  EXPECT_GT(failed, 4u);
  EXPECT_EQ(descriptors(), before);
  ::close(listening);
}

// A kernel that does not count what is read of a connection
// (SO_PEEK_OFF, refused here by a seccomp filter in a process of its own)
// leaves the store unable to make room at its limit: the log says so
// once, at start, and the store still serves.
TEST(LocalPvpServer, WithoutTheKernelsReadCountTheLogSaysSoOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto serveWithoutTheCount = [] {
    sock_filter refuse[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_setsockopt, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SO_PEEK_OFF, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(refuse)), refuse};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0)
      std::_Exit(2);
    testing::ScratchFolder folder;
    DiskFileStore files(folder.path());
    Log log = Log::capture();
    auto credentials = std::make_shared<LocalCredentials>();
    auto store = std::make_shared<PvpRecordStore>(files, credentials, &log);
    store->readRecordsAs(PvpStats::classInfo());
    LocalPvpServer server(store, files, &log, patientLimits());
    if (!server.start()) std::_Exit(3);
    for (int i = 0; i < 3; ++i) {
      RawConnection c(server.socketPath());
      c.send("GET /PVP/a.json HTTP/1.1\r\nAuthorization: Bearer " + credentials->issueIdToken("uid") + "\r\n\r\n");
      if (RawConnection::statusLines(c.receive(std::chrono::seconds(10)).bytes) !=
          std::vector<std::string>{"HTTP/1.1 200 OK"})
        std::_Exit(4);
    }
    size_t said = 0;
    for (const LogLine& line : log.lines())
      said += line.text.find("does not count what is read of a connection (SO_PEEK_OFF)") != std::string::npos;
    std::_Exit(said == 1 ? 0 : 10 + static_cast<int>(said));
  };
  EXPECT_EXIT(serveWithoutTheCount(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace fw
