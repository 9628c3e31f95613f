#include "app/OpenFiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "platform/services/PvpStore.h"

namespace fw {
namespace {

TEST(OpenFiles, TheGameTakesItsHardLimitAndSaysSoWhenItIsTooLowForTheStoreBeside) {
  const OpenFiles raised = raiseOpenFileLimit();
  rlimit now{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
  EXPECT_EQ(now.rlim_cur, now.rlim_max);
  EXPECT_EQ(raised.limit, now.rlim_cur);

  const OpenFiles plenty = splitOpenFiles(1u << 20);
  EXPECT_EQ(plenty.pvpConnections, LocalPvpServer::kConnectionLimit);
  EXPECT_EQ(plenty.warning, "");
  const OpenFiles low = splitOpenFiles(300);
  EXPECT_EQ(low.pvpConnections, 300 - LocalPvpServer::kDescriptorsForTheGame);
  EXPECT_EQ(low.warning,
            "the open-file limit is 300, too low for the game's files and 256 connections of the local PVP store: "
            "the store takes at most 44 (raise the limit with ulimit -Hn)");
}

}  // namespace
}  // namespace fw
