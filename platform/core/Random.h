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
// Every call is one draw, the degenerate a >= b included, so a source that
// replays a list of draws follows the game's calls one to one.
#pragma once

#include <cstdint>
#include <memory>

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

}  // namespace fw
