/*
 * Pins down two sources of random draws that share the Range calls: a seeded generator that
 * replays from its 64-bit state, and a scripted one that hands out prepared values. Script entries
 * are queued first and then consumed in order, one per draw. A draw of another kind or range, or
 * one past the last entry, throws ScriptError, unless thenSeeded lets a seeded generator take over
 * after the script. Scripted and seeded draws both go into the log.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include "support/ScriptedRandom.h"

namespace fw {
namespace {

// Int literals pick the integer draw; double or mixed arguments do not compile.
template <class A, class B>
concept RangeTakes = requires(Random& r, A a, B b) {
  // Only overload resolution is tested here; the call never runs.
  r.Range(a, b);
};
// The return type shows which overload was picked. It matters because integer draws exclude the
// upper bound and float draws can return it.
static_assert(std::is_same_v<decltype(std::declval<Random&>().Range(0, 100)), int32_t>);
static_assert(std::is_same_v<decltype(std::declval<Random&>().Range(0.0f, 100.0f)), float>);
static_assert(!RangeTakes<double, double>);
static_assert(!RangeTakes<int, float>);

TEST(SeededRandom, SequenceIsFixedAndReplaysFromItsState) {
  // The sequence is part of replays and must never change: PCG32 outputs.
  SeededRandom r(42);
  EXPECT_EQ(r.nextU32(), 0xc2f57bd6u);
  EXPECT_EQ(r.nextU32(), 0x6b07c4a9u);
  EXPECT_EQ(r.nextU32(), 0x72b7b29bu);
  EXPECT_EQ(r.nextU32(), 0x44215383u);
  // An output has 32 bits and the state 64, so matching outputs alone would not prove that the
  // state matches.
  EXPECT_EQ(r.state(), 0xdb7d5d08fbb86588u);

  const uint64_t saved = r.state();
  std::vector<double> first;
  // Alternating the kinds also checks that each kind moves the state equally far on replay.
  // Integers up to 100 convert to floating point exactly, so nothing is lost in the comparison.
  for (int i = 0; i < 50; ++i) first.push_back(i % 2 ? r.Range(1, 101) : r.Range(0.0f, 100.0f));
  r.setState(saved);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(first[i], i % 2 ? r.Range(1, 101) : r.Range(0.0f, 100.0f)) << i;
}

TEST(SeededRandom, IntegersStayInHalfOpenRange) {
  SeededRandom r(7);
  struct Case {
    int32_t a, b;
  };
  for (const Case c : {Case{0, 2}, Case{1, 101}, Case{0, 7}, Case{-3, 3}}) {
    std::set<int32_t> seen;
    // With at most 100 possible values, 2000 draws make a missing one very unlikely, and the fixed
    // seed gives the same result on each run.
    for (int i = 0; i < 2000; ++i) {
      const int32_t v = r.Range(c.a, c.b);
      ASSERT_GE(v, c.a);
      ASSERT_LT(v, c.b);
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.b - c.a)) << "every value of [" << c.a << ", " << c.b << ") comes";
  }
  // An empty or reversed integer range yields its first bound.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(9, 3), 9);
  constexpr int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  // This range holds 2^32 - 1 values, so its width does not fit in int32_t.
  for (int i = 0; i < 100; ++i) EXPECT_LT(r.Range(lo, hi), hi);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(r.Range(hi - 1, hi), hi - 1);
}

TEST(SeededRandom, IntegersAreEvenlySpread) {
  SeededRandom r(2024);
  int counts[7] = {};
  constexpr int draws = 70000;
  for (int i = 0; i < draws; ++i) ++counts[r.Range(0, 7)];
  // Each value is expected 10000 times, with 500 either way allowed.
  for (int c : counts) EXPECT_NEAR(c, draws / 7, draws / 7 / 20);  // within 5 %
}

TEST(SeededRandom, FloatsCoverBothEnds) {
  SeededRandom r(1);
  // State 0 yields the output 0, the lowest fraction.
  r.setState(0);
  EXPECT_EQ(r.Range(0.4f, 1.2f), 0.4f);
  // This state yields 0xFFFFFFFF, the highest fraction: the top is reachable.
  constexpr uint64_t topState = 0x07ff'fe00'0000'0000ULL;
  r.setState(topState);
  EXPECT_EQ(r.nextU32(), 0xFFFFFFFFu);
  // The draw above moved the state on, so it is set again before each check of the top.
  r.setState(topState);
  EXPECT_EQ(r.Range(0.4f, 1.2f), 1.2f);
  r.setState(topState);
  EXPECT_EQ(r.Range(-0.06f, 0.06f), 0.06f);
  r.setState(0);
  // The width of this range is twice FLT_MAX, which overflows to infinity if computed as a float.
  EXPECT_EQ(r.Range(-FLT_MAX, FLT_MAX), -FLT_MAX);

  struct Case {
    float a, b;
  };
  for (const Case c : {Case{0, 1}, Case{0.4f, 1.2f}, Case{-0.06f, 0.06f}, Case{0, 100}, Case{-FLT_MAX, FLT_MAX},
                       Case{1e-30f, 1e30f}}) {
    for (int i = 0; i < 2000; ++i) {
      const float v = r.Range(c.a, c.b);
      ASSERT_GE(v, c.a);
      ASSERT_LE(v, c.b);
    }
  }
  EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
  // Reversed bounds give a value between them.
  for (int i = 0; i < 100; ++i) {
    const float v = r.Range(2.0f, 1.0f);
    ASSERT_GE(v, 1.0f);
    ASSERT_LE(v, 2.0f);
  }
}

TEST(ScriptedRandom, ReturnsScriptedValuesAndLogsEachDraw) {
  ScriptedRandom r;
  // Three entries demand exact bounds; the last two accept any bounds of their kind.
  r.expectInt(1, 101, 100).expectFloat(0, 100, 100).expectInt(0, 7, 0).anyInt(3).anyFloat(0.5f);
  EXPECT_EQ(r.Range(1, 101), 100);
  EXPECT_EQ(r.Range(0.0f, 100.0f), 100.0f);
  // RangeInt draws from the same queue and matches an integer entry just as Range does.
  EXPECT_EQ(r.RangeInt(0, 7), 0);
  EXPECT_EQ(r.Range(0, 9), 3);
  EXPECT_EQ(r.Range(0.4f, 1.2f), 0.5f);
  EXPECT_EQ(r.remaining(), 0u);
  r.expectDone();

  ASSERT_EQ(r.log().size(), 5u);
  EXPECT_EQ(r.log()[1].kind, DrawKind::Float);
  EXPECT_EQ(r.log()[3].kind, DrawKind::Int);
  // The log holds the bounds the caller asked for, even when the entry named none.
  EXPECT_EQ(r.log()[3].b, 9);
  EXPECT_EQ(r.log()[4].a, 0.4f);
  EXPECT_EQ(r.log()[4].value, 0.5);
}

TEST(ScriptedRandom, MismatchedDrawsThrowNamingTheDraw) {
  struct Case {
    std::function<void(ScriptedRandom&)> run;
    const char* message;
  };
  const Case cases[] = {
      {[](ScriptedRandom& r) {
         // The first draw matches and uses up entry 1, so the float request meets the second
         // integer entry and is reported as draw #2.
         r.expectInt(1, 101, 5).expectInt(1, 101, 6);
         r.Range(1, 101);
         r.Range(0.0f, 100.0f);
       },
       "random draw #2: asked for float in [0, 100], but the script expects int in [1, 101)"},
      {[](ScriptedRandom& r) {
         // The kind agrees here, but the upper bounds 9 and 7 differ, and that alone is a
         // mismatch.
         r.expectInt(0, 7, 6);
         r.Range(0, 9);
       },
       "random draw #1: asked for int in [0, 9), but the script expects int in [0, 7)"},
      {[](ScriptedRandom& r) {
         r.expectFloat(-0.06f, 0.06f, 0);
         r.Range(-0.06f, 0.05f);
       },
       "random draw #1: asked for float in [-0.06, 0.05], but the script expects float in [-0.06, 0.06]"},
      {[](ScriptedRandom& r) {
         r.anyFloat(1);
         r.Range(0, 1);
       },
       "random draw #1: asked for int in [0, 1), but the script expects float of any range"},
      {[](ScriptedRandom& r) {
         r.expectInt(0, 2, 1);
         r.Range(0, 2);
         r.Range(0, 2);
       },
       "random draw #2: asked for int in [0, 2), but the script has only 1 draw(s)"},
      // A value that fits any range is checked when drawn.
      {[](ScriptedRandom& r) {
         // Without a range the 7 is accepted into the script, then fails at the draw because [0,
         // 7) ends at 6.
         r.anyInt(7);
         r.Range(0, 7);
       },
       "random draw #1: asked for int in [0, 7), but the scripted value 7 is outside it"},
      {[](ScriptedRandom& r) {
         r.anyFloat(1.5f);
         r.Range(0.0f, 1.0f);
       },
       "random draw #1: asked for float in [0, 1], but the scripted value 1.5 is outside it"},
      {[](ScriptedRandom& r) {
         // One of three entries is drawn, which leaves two, and the message names the first of
         // those by its place in the script.
         r.expectInt(0, 2, 1).expectFloat(0, 1, 1).anyInt(0);
         r.Range(0, 2);
         r.expectDone();
       },
       "2 scripted random draw(s) never made; the first, entry #2, expects float in [0, 1]"},
  };
  for (const Case& c : cases) {
    ScriptedRandom r;
    try {
      c.run(r);
      // This records a failure without throwing, so the remaining cases still run.
      ADD_FAILURE() << "no error; expected: " << c.message;
    } catch (const ScriptError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(ScriptedRandom, RefusesValuesOutsideTheirRangeWhenScripted) {
  ScriptedRandom r;
  EXPECT_THROW(r.expectInt(0, 7, 7), ScriptError);
  EXPECT_THROW(r.expectInt(0, 7, -1), ScriptError);
  EXPECT_THROW(r.expectInt(5, 5, 4), ScriptError);
  // This literal is the next float above 1, the smallest possible step outside the range.
  EXPECT_THROW(r.expectFloat(0, 1, 1.0000001f), ScriptError);
  // NaN compares false with both bounds, so a check for "below a or above b" would let it through.
  EXPECT_THROW(r.expectFloat(0, 1, std::numeric_limits<float>::quiet_NaN()), ScriptError);
  EXPECT_THROW(r.anyFloat(std::numeric_limits<float>::quiet_NaN()), ScriptError);
  // Refused values never join the queue, nor do they use up a number: after six refusals the next
  // error still speaks of entry #1.
  EXPECT_EQ(r.remaining(), 0u);
  try {
    r.expectInt(0, 7, 7);
  } catch (const ScriptError& e) {
    EXPECT_STREQ(e.what(), "script entry #1: value 7 can never come from int in [0, 7)");
  }

  // The ends of each range are allowed, and a >= b allows a only.
  r.expectInt(0, 7, 0).expectInt(0, 7, 6).expectInt(5, 5, 5).expectInt(9, 3, 9);
  // Reversed float bounds accept a value between them, here 1.5, while reversed integer bounds
  // accept only the first.
  r.expectFloat(0, 1, 0).expectFloat(0, 1, 1).expectFloat(2, 1, 1.5f);
  EXPECT_EQ(r.Range(0, 7), 0);
  EXPECT_EQ(r.Range(0, 7), 6);
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(9, 3), 9);
  EXPECT_EQ(r.Range(0.0f, 1.0f), 0.0f);
  EXPECT_EQ(r.Range(0.0f, 1.0f), 1.0f);
  EXPECT_EQ(r.Range(2.0f, 1.0f), 1.5f);
}

TEST(ScriptedRandom, FallsBackToASeededSourceAfterTheScript) {
  ScriptedRandom r;
  r.expectInt(0, 7, 4).thenSeeded(99);
  SeededRandom same(99);
  EXPECT_EQ(r.Range(0, 7), 4);
  for (int i = 0; i < 10; ++i) {
    // Both sources must make the same draws in the same order, or their states drift apart and
    // later values differ.
    EXPECT_EQ(r.Range(1, 101), same.Range(1, 101));
    EXPECT_EQ(r.Range(0.0f, 1.0f), same.Range(0.0f, 1.0f));
  }
  // One scripted draw plus ten rounds of two seeded draws makes 21.
  ASSERT_EQ(r.log().size(), 21u);
  EXPECT_TRUE(r.log()[0].scripted);
  EXPECT_FALSE(r.log()[1].scripted);
}

}  // namespace
}  // namespace fw
