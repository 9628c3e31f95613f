/*
 * Stands in for the game's random source and hands out the values a test has queued, in order, as
 * long as each draw matches its entry. Integer and float draws both end in draw, which uses the
 * front entry, then the seeded fallback if one is set, and otherwise throws. A value is checked
 * when queued and again when drawn, since an entry for any range meets its range only then. A draw
 * that throws a ScriptError leaves script and log as they were.
 */
#include "support/ScriptedRandom.h"

#include <algorithm>

#include "platform/core/NumberText.h"

namespace fw {

namespace {

const char* kindName(DrawKind k) { return k == DrawKind::Int ? "int" : "float"; }

std::string numberText(DrawKind k, double v) {
  return k == DrawKind::Int ? intText(static_cast<int64_t>(v)) : general(static_cast<float>(v));
}

std::string rangeText(DrawKind k, double a, double b) {
  const std::string inner = numberText(k, a) + ", " + numberText(k, b);
  // Integer ranges leave out their upper bound and float ranges include it, so the texts read "[1,
  // 4)" and "[1, 4]".
  return k == DrawKind::Int ? "[" + inner + ")" : "[" + inner + "]";
}

std::string drawText(DrawKind k, double a, double b) { return std::string(kindName(k)) + " in " + rangeText(k, a, b); }

std::string expectedText(DrawKind k, bool anyRange, double a, double b) {
  return anyRange ? std::string(kindName(k)) + " of any range" : drawText(k, a, b);
}

// Whether v is a value that Range(a, b) can return.
bool inRange(DrawKind k, double a, double b, double v) {
  // An integer range that is empty or reversed yields its first bound: (3, 3) allows only 3, while
  // (1, 4) allows 1 to 3.
  if (k == DrawKind::Int) return a >= b ? v == a : (v >= a && v < b);
  return v >= std::min(a, b) && v <= std::max(a, b);  // false for NaN
}

}  // namespace

ScriptedRandom::ScriptedRandom() = default;
ScriptedRandom::~ScriptedRandom() = default;

// Entries are numbered over the whole script, used ones included: with two drawn and one waiting,
// a refused value is reported as #4.
void ScriptedRandom::add(DrawKind kind, bool anyRange, double a, double b, double value) {
  // NaN is outside every range, so an any-range entry is checked for it too.
  if (anyRange ? value != value : !inRange(kind, a, b, value))
    throw ScriptError("script entry #" + std::to_string(scriptedCount_ + script_.size() + 1) + ": value " +
                      numberText(kind, value) + " can never come from " +
                      (anyRange ? std::string("a ") + kindName(kind) + " draw" : drawText(kind, a, b)));
  script_.push_back({kind, anyRange, a, b, value});
}

ScriptedRandom& ScriptedRandom::expectInt(int32_t a, int32_t b, int32_t value) {
  add(DrawKind::Int, false, a, b, value);
  return *this;
}
ScriptedRandom& ScriptedRandom::anyInt(int32_t value) {
  // The zero bounds are placeholders; with anyRange set they are neither compared nor printed.
  add(DrawKind::Int, true, 0, 0, value);
  return *this;
}
ScriptedRandom& ScriptedRandom::expectFloat(float a, float b, float value) {
  add(DrawKind::Float, false, a, b, value);
  return *this;
}
ScriptedRandom& ScriptedRandom::anyFloat(float value) {
  add(DrawKind::Float, true, 0, 0, value);
  return *this;
}

ScriptedRandom& ScriptedRandom::thenSeeded(uint64_t seed) {
  fallback_ = std::make_unique<SeededRandom>(seed);
  return *this;
}

// The destructor does not check for leftovers, so a test must call this itself after its last
// expected draw.
void ScriptedRandom::expectDone() const {
  if (script_.empty()) return;
  const Entry& e = script_.front();
  throw ScriptError(std::to_string(script_.size()) + " scripted random draw(s) never made; the first, entry #" +
                    std::to_string(scriptedCount_ + 1) + ", expects " + expectedText(e.kind, e.anyRange, e.a, e.b));
}

// Makes one draw: checks it against the next entry, or hands it to the
// fallback once the script is used up, and logs it.
double ScriptedRandom::draw(DrawKind kind, double a, double b) {
  // Counts every logged draw, the fallback's too, so this number can run ahead of the script's
  // entry number.
  auto head = [&] { return "random draw #" + std::to_string(log_.size() + 1) + ": asked for " + drawText(kind, a, b); };
  double v;
  const bool scripted = !script_.empty();
  if (scripted) {
    const Entry e = script_.front();
    if (e.kind != kind || (!e.anyRange && (e.a != a || e.b != b)))
      throw ScriptError(head() + ", but the script expects " + expectedText(e.kind, e.anyRange, e.a, e.b));
    // This decides for entries of any range: a scripted 5 passes for integers in (0, 10) but not
    // in (0, 5). The entry is removed only after both checks.
    if (!inRange(kind, a, b, e.value))
      throw ScriptError(head() + ", but the scripted value " + numberText(kind, e.value) + " is outside it");
    v = e.value;
    script_.pop_front();
    ++scriptedCount_;
  } else if (fallback_) {
    v = kind == DrawKind::Int ? fallback_->RangeInt(static_cast<int32_t>(a), static_cast<int32_t>(b))
                              : fallback_->RangeFloat(static_cast<float>(a), static_cast<float>(b));
  } else {
    throw ScriptError(head() + ", but the script has only " + std::to_string(scriptedCount_) + " draw(s)");
  }
  log_.push_back({kind, a, b, v, scripted});
  return v;
}

int32_t ScriptedRandom::drawInt(int32_t a, int32_t b) { return static_cast<int32_t>(draw(DrawKind::Int, a, b)); }

float ScriptedRandom::drawFloat(float a, float b) { return static_cast<float>(draw(DrawKind::Float, a, b)); }

}  // namespace fw
