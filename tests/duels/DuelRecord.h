// Opponent records authored for the duel tests (tests/duels/data), read as
// a downloaded record is.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/savefile/JsonCodec.h"
#include "records/PvpStats.h"

namespace fw::test {

inline Ref<PvpStats> opponentRecord(const std::string& file) {
  std::ifstream in(std::string(FW_SOURCE_DIR) + "/tests/duels/data/" + file);
  std::stringstream text;
  text << in.rdbuf();
  Ref<PvpStats> record;
  const JsonResult read = readJson(text.str(), record);
  EXPECT_TRUE(read.ok) << file << ": " << read.error;
  EXPECT_TRUE(record) << file;
  return record;
}

}  // namespace fw::test
