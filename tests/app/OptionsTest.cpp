// The command line: what each option sets, and a clear error for every
// wrong argument.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Run.h"

namespace fw {
namespace {

using Args = std::vector<std::string>;

// Options are given both as two arguments and as one with an equals sign, and values must come
// through unchanged.
TEST(Options, DefaultsAndEveryOption) {
  ParsedOptions none = parseOptions({});
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none.options.headless);
  // Without --seconds the run length falls back to 60.
  EXPECT_DOUBLE_EQ(none.options.headlessSeconds(), 60);
  EXPECT_DOUBLE_EQ(none.options.speed, 1);
  EXPECT_FALSE(none.options.seed.has_value());
  EXPECT_EQ(none.options.screenshotFrames, 10);

  // The seed is 2^64 - 1, the greatest a uint64_t holds. The folder's space needs no quoting,
  // since the arguments are already split.
  ParsedOptions all = parseOptions({"--headless", "--seconds", "2.5", "--speed=3", "--seed", "18446744073709551615",
                                    "--data-dir", "/tmp/fw saves", "--demo-scene"});
  ASSERT_TRUE(all.ok()) << all.error;
  const Options& o = all.options;
  EXPECT_TRUE(o.headless);
  EXPECT_DOUBLE_EQ(o.headlessSeconds(), 2.5);
  EXPECT_DOUBLE_EQ(o.speed, 3);
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  EXPECT_EQ(o.dataDir, "/tmp/fw saves");
  EXPECT_TRUE(o.demoScene);

  ParsedOptions shot = parseOptions({"--screenshot", "out.png", "--frames", "3"});
  ASSERT_TRUE(shot.ok()) << shot.error;
  EXPECT_EQ(shot.options.screenshot, "out.png");
  EXPECT_EQ(shot.options.screenshotFrames, 3);
  EXPECT_TRUE(parseOptions({"-h"}).options.help);
  // Zero seconds is a valid run of no frames, while a speed of 0 is refused in the next test.
  EXPECT_TRUE(parseOptions({"--seconds", "0"}).ok());
  EXPECT_EQ(parseOptions({"--pvp-database", "https://db.example.org/game"}).options.pvpDatabase,
            "https://db.example.org/game");
  // Plain http is accepted for this loopback address; the next test has it refused for a host
  // elsewhere.
  EXPECT_TRUE(parseOptions({"--pvp-database=http://127.0.0.1:8080"}).ok());
  EXPECT_FALSE(none.options.verbose);
  EXPECT_TRUE(parseOptions({"--verbose"}).options.verbose);
  EXPECT_EQ(parseOptions({"--speed", "100"}).options.speed, 100);
  // The ending is matched whatever its case, and the name is kept as typed.
  EXPECT_EQ(parseOptions({"--screenshot", "shots/Window.PNG"}).options.screenshot, "shots/Window.PNG");
}

TEST(Options, WrongArgumentsSayWhatIsWrong) {
  // `says` is a part of the expected message, so several cases give just its beginning.
  struct Case {
    Args args;
    const char* says;
  };
  // Covers missing, malformed and out-of-range values as well as options that do not go together.
  // 18446744073709551616 is one more than a seed can hold, "5s" begins with a number but is not
  // one, and ".png" has an ending but no name before it.
  const Case cases[] = {
      {{"--seconds"}, "--seconds needs a value"},
      {{"--seconds", "soon"}, "--seconds wants a number of seconds"},
      {{"--seconds", "-1"}, "--seconds wants"},
      {{"--seconds", "inf"}, "--seconds wants"},
      {{"--seconds", "5s"}, "--seconds wants"},
      {{"--speed", "0"}, "--speed wants a whole number, 1 or more"},
      {{"--speed", "nan"}, "--speed wants"},
      // A part of a frame cannot be stepped.
      {{"--speed", "2.5"}, "--speed wants a whole number"},
      {{"--speed", "-4"}, "--speed wants"},
      {{"--speed", "99999999999"}, "--speed wants"},
      {{"--seed", "-3"}, "--seed wants a whole number"},
      {{"--seed", "18446744073709551616"}, "--seed wants"},
      {{"--seed", "1.5"}, "--seed wants"},
      {{"--data-dir", ""}, "--data-dir wants a folder"},
      {{"--data-dir="}, "--data-dir wants a folder"},
      {{"--screenshot", "a.png", "--frames", "0"}, "--frames wants"},
      {{"--frames", "5"}, "--frames goes with --screenshot"},
      {{"--headless", "--screenshot", "a.png"}, "--screenshot needs the window"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--verbose=1"}, "--verbose takes no value"},
      // The file is always a PNG.
      {{"--screenshot", "shot.jpg"}, "--screenshot wants a file name ending in .png, not \"shot.jpg\""},
      {{"--screenshot", "shot"}, "--screenshot wants a file name ending in .png"},
      {{"--screenshot", ".png"}, "--screenshot wants a file name ending in .png"},
      {{"--screenshot", "shot.png.gz"}, "--screenshot wants"},
      {{"--pvp-database", "http://db.example.org"}, "--pvp-database wants an https:// address"},
      {{"--pvp-database", "ftp://x"}, "--pvp-database wants"},
      {{"--fast"}, "unknown option --fast"},
      {{"save.dat"}, "unexpected argument save.dat"},
  };
  for (const Case& c : cases) {
    ParsedOptions p = parseOptions(c.args);
    // An empty error fails here as well, so an argument wrongly accepted without a message is
    // caught.
    EXPECT_NE(p.error.find(c.says), std::string::npos) << "got: " << p.error;
  }
}

// frameDelta bounds the time one frame may advance the game; frameInterval turns a frame rate into
// seconds per frame.
TEST(FramePacing, StallsAreClampedAndRatesFallBackTo60) {
  EXPECT_FLOAT_EQ(frameDelta(1.0 / 60), 1.0f / 60);
  // A stall of 12 s advances the game by no more than kMaxFrameSeconds.
  EXPECT_FLOAT_EQ(frameDelta(12.0), static_cast<float>(kMaxFrameSeconds));
  EXPECT_FLOAT_EQ(frameDelta(-0.5), 0);
  // NaN compares false with everything, so a clamp made of plain comparisons could let it through;
  // it must count as no time.
  EXPECT_FLOAT_EQ(frameDelta(std::nan("")), 0);
  EXPECT_DOUBLE_EQ(frameInterval(30), 1.0 / 30);
  EXPECT_DOUBLE_EQ(frameInterval(60), 1.0 / 60);
  // A rate of zero or less has no usable interval, so 60 takes its place and nothing is divided by
  // zero.
  EXPECT_DOUBLE_EQ(frameInterval(0), 1.0 / 60);
  EXPECT_DOUBLE_EQ(frameInterval(-1), 1.0 / 60);
}

// Seconds are multiplied by 60 and rounded to the nearest frame, not cut off.
TEST(FramePacing, AHeadlessRunPlaysTheNearestWholeFrame) {
  struct Case {
    double seconds;
    int64_t frames;
  };
  // 0.008 s is 0.48 of a frame and gives 0, while 0.0084 s is 0.504 and gives 1. 1e300 is far
  // beyond an int64_t, where a plain conversion would be undefined, so the count stops at
  // INT64_MAX.
  const Case cases[] = {
      {0, 0},
      {0.5, 30},
      {2, 120},
      {0.008, 0},
      {0.0084, 1},
      // A hundred hours: the clock's float frames add up to a little more
      // than 360,000 s, and the count must still be whole.
      {360000, 21600000},
      {1e300, INT64_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(headlessFrames(c.seconds), c.frames) << c.seconds;
}

// The slower of the two rates sets the interval, provided both are known.
TEST(FramePacing, TheWindowDrawsNoFasterThanTheDisplayRefreshes) {
  struct Case {
    int target, refresh;
    double interval;
  };
  // A target of 120 on a 60 Hz display gives 1/60, but on 144 Hz it keeps 1/120. A target of -1
  // sets no rate of its own, so the display's 50 decides.
  const Case cases[] = {
      {60, 144, 1.0 / 60}, {120, 60, 1.0 / 60}, {120, 144, 1.0 / 120},
      {30, 60, 1.0 / 30},  {300, 0, 1.0 / 60},  // refresh unknown: about 60
      {-1, 50, 1.0 / 50},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(windowFrameInterval(c.target, c.refresh), c.interval) << c.target << " " << c.refresh;
}

}  // namespace
}  // namespace fw
