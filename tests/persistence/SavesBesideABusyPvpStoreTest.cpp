// The game's saves beside a local PVP store that a local process holds at
// its connection limit. The connections past the limit wait in the
// system's queue and take none of the process's descriptors, so the files a
// save writes can still be opened.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "persistence/SessionKit.h"
#include "platform/files/DiskFileStore.h"
#include "platform/services/Auth.h"
#include "platform/services/LocalPvpServer.h"
#include "platform/services/PvpStore.h"
#include "platform/services/ServicesTestSupport.h"
#include "records/PvpStats.h"
#include "support/TempFolder.h"

namespace fw {
namespace {

size_t openDescriptors() {
  size_t n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d)) ++n;
    ::closedir(d);
    n -= 3;  // ".", ".." and the listing's own
  }
  return n;
}

// The process's soft open-file limit for a while.
class SoftOpenFileLimit {
 public:
  explicit SoftOpenFileLimit(rlim_t soft) {
    ::getrlimit(RLIMIT_NOFILE, &before_);
    rlimit lowered = before_;
    lowered.rlim_cur = std::min(soft, before_.rlim_max);
    ok_ = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0 && lowered.rlim_cur == soft;
  }
  ~SoftOpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &before_); }
  SoftOpenFileLimit(const SoftOpenFileLimit&) = delete;
  SoftOpenFileLimit& operator=(const SoftOpenFileLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit before_{};
  bool ok_ = false;
};

TEST(SavesBesideABusyPvpStore, ASaveSequenceSucceedsWhileTheStoreIsHeldAtItsLimit) {
  test::TempFolder folder;
  DiskFileStore disk(folder.path());
  test::Session s(disk);
  s.play(0);
  auto credentials = std::make_shared<LocalCredentials>();
  auto store = std::make_shared<PvpRecordStore>(disk, credentials);
  store->readRecordsAs(PvpStats::classInfo());
  LocalPvpServer server(store, disk);
  ASSERT_TRUE(server.start());

  // Twice the limit held idle. The process may hold what it holds now, its
  // own ends of those connections, the store's limit and a few for the
  // save: a store that took every connection would leave the save none.
  constexpr size_t kHeld = 2 * LocalPvpServer::kConnectionLimit;
  constexpr size_t kForTheSave = 24;
  const size_t inUse = openDescriptors();
  SoftOpenFileLimit limit(inUse + kHeld + LocalPvpServer::kConnectionLimit + kForTheSave);
  ASSERT_TRUE(limit.ok());
  std::vector<int> held;
  for (size_t i = 0; i < kHeld; ++i) {
    // A store that takes more than its share leaves these none either.
    const int fd = testing::connectToSocket(server.socketPath());
    if (fd < 0) break;
    held.push_back(fd);
  }
  EXPECT_EQ(held.size(), kHeld);
  // The store takes its share of them before its idle timeout lets any
  // go, and no more.
  const size_t full = inUse + kHeld + LocalPvpServer::kConnectionLimit;
  const auto until = std::chrono::steady_clock::now() + PvpServerLimits{}.idle;
  bool taken = false;
  while (!(taken = openDescriptors() >= full) && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  EXPECT_TRUE(taken);
  EXPECT_LE(openDescriptors(), full);

  s.gc().savebackUps();
  s.gc().saveGame();
  EXPECT_TRUE(s.saves().lastSaveFailures().empty());
  for (const std::string& t : s.popups()) EXPECT_EQ(t.find("Failed to Save game"), std::string::npos) << t;
  for (int fd : held) ::close(fd);
}

}  // namespace
}  // namespace fw
