// The game's random source, injected through Platform so that a run can be
// seeded, replayed and scripted.
//
// Range(int a, int b) draws an integer in [a, b) (b excluded); when a >= b the
// result is a. Range(float a, float b) draws a float in [a, b] with both ends
// included; when a > b the result lies in [b, a]. Range(0, 100) with int
// literals is the integer draw: write 0.0f, 100.0f for the float one, or use
// RangeInt / RangeFloat, which say it in their name. Mixed or double
// arguments do not compile, so a roll never picks its kind by accident.
//
// Every call is one draw, the degenerate a >= b included: a scripted source
// expects an entry for it, so scripts follow the game's calls one to one.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fw {

class Random {
 public:
  virtual ~Random() = default;

  int32_t Range(int32_t a, int32_t b) { return drawInt(a, b); }
  float Range(float a, float b) { return drawFloat(a, b); }
  float Range(double a, double b) = delete;  // say float (0.4f) or int

  int32_t RangeInt(int32_t a, int32_t b) { return drawInt(a, b); }
  float RangeFloat(float a, float b) { return drawFloat(a, b); }

 protected:
  virtual int32_t drawInt(int32_t a, int32_t b) = 0;
  virtual float drawFloat(float a, float b) = 0;
};

// PCG32 (XSH-RR output, 64-bit state, fixed stream): small, fast and the same
// sequence on every platform. The whole state is one 64-bit number, so a game
// can store it and replay a run from it.
//
// Integers are unbiased (multiply-shift with rejection); a >= b returns a
// without using the generator. Floats take a 24-bit
// fraction k / (2^24 - 1), so k = 0 gives exactly a and k = 2^24 - 1 exactly
// b: each end comes with probability 2^-24, like any other of the 2^24
// steps. The point is computed in double and rounded to float once, then held
// inside the bounds against that rounding.
class SeededRandom final : public Random {
 public:
  explicit SeededRandom(uint64_t seed);
  // Seeded from the operating system, for a real game.
  static std::unique_ptr<SeededRandom> fromEntropy();

  uint64_t state() const { return state_; }
  void setState(uint64_t s) { state_ = s; }

  uint32_t nextU32();

 protected:
  int32_t drawInt(int32_t a, int32_t b) override;
  float drawFloat(float a, float b) override;

 private:
  uint64_t state_ = 0;
};

// A scripted draw that did not match what the code asked for. Thrown out of
// the game code into the test, which then fails with this message.
struct ScriptError : std::logic_error {
  using std::logic_error::logic_error;
};

enum class DrawKind : uint8_t { Int, Float };

// One draw as it was made. Bounds and value are held as double, which holds
// every int32 and every float exactly.
struct RandomDraw {
  DrawKind kind = DrawKind::Int;
  double a = 0;
  double b = 0;
  double value = 0;
  bool scripted = true;  // false: came from the fallback source
};

// A test double that returns scripted values in order and checks that each
// draw is of the scripted kind and range. A draw of another kind or range, or
// past the end of the script (unless a fallback is set), throws ScriptError
// naming the draw. Values outside their range are refused when scripted, or,
// for entries that accept any range, when drawn.
class ScriptedRandom final : public Random {
 public:
  ScriptedRandom();
  ~ScriptedRandom() override;

  // The next draw must be Range(a, b) on ints and gets `value`.
  ScriptedRandom& expectInt(int32_t a, int32_t b, int32_t value);
  // The next draw must be an int draw, of any range that holds `value`.
  ScriptedRandom& anyInt(int32_t value);
  ScriptedRandom& expectFloat(float a, float b, float value);
  ScriptedRandom& anyFloat(float value);
  // Once the script is used up, further draws come from a seeded source
  // instead of failing. They are logged too, marked as not scripted.
  ScriptedRandom& thenSeeded(uint64_t seed);

  // Every draw made so far, in order.
  const std::vector<RandomDraw>& log() const { return log_; }
  size_t remaining() const { return script_.size(); }
  // Throws ScriptError when scripted entries were never drawn.
  void expectDone() const;

 protected:
  int32_t drawInt(int32_t a, int32_t b) override;
  float drawFloat(float a, float b) override;

 private:
  struct Entry {
    DrawKind kind;
    bool anyRange;
    double a, b, value;
  };
  void add(DrawKind kind, bool anyRange, double a, double b, double value);
  double draw(DrawKind kind, double a, double b);

  std::deque<Entry> script_;
  std::vector<RandomDraw> log_;
  size_t scriptedCount_ = 0;
  std::unique_ptr<SeededRandom> fallback_;
};

}  // namespace fw
