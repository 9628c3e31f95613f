// A random source for tests that returns scripted values in order and
// checks each draw the game makes against the script.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Random.h"

namespace fw {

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
