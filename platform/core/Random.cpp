/*
 * Produces a repeatable sequence from one 64-bit state and maps it to integer and float ranges.
 * Both draws take their bits from nextU32(), which advances the state, so the same seed and order
 * of calls give the same results. An integer draw may advance it several times.
 */
#include "platform/core/Random.h"

#include <algorithm>
#include <random>

namespace fw {

// ---------------------------------------------------------------------------
// SeededRandom

namespace {
constexpr uint64_t PcgMultiplier = 6364136223846793005ULL;
constexpr uint64_t PcgIncrement = 1442695040888963407ULL;
constexpr uint32_t FractionSteps = (1u << 24) - 1;
}  // namespace

SeededRandom::SeededRandom(uint64_t seed) {
  // The reference seeding of PCG32: one step, add the seed, one more step.
  nextU32();
  state_ += seed;
  nextU32();
}

std::unique_ptr<SeededRandom> SeededRandom::fromEntropy() {
  std::random_device device;
  const uint64_t seed = (static_cast<uint64_t>(device()) << 32) | device();
  return std::make_unique<SeededRandom>(seed);
}

uint32_t SeededRandom::nextU32() {
  const uint64_t old = state_;
  state_ = old * PcgMultiplier + PcgIncrement;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
  const auto rot = static_cast<uint32_t>(old >> 59);
  // For a rotation of 0 the left shift would be 32, which is undefined; the mask makes it 0.
  return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31));
}

int32_t SeededRandom::drawInt(int32_t a, int32_t b) {
  if (a >= b) return a;
  // The span can be up to 2^32 - 1, so it is held unsigned.
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
  uint64_t m = static_cast<uint64_t>(nextU32()) * span;
  if (static_cast<uint32_t>(m) < span) {
    // This is 2^32 mod span, the number of low words to redraw so that each result is equally
    // likely. For a span of 6 it is 4, so low words 0 to 3 are rejected.
    const uint32_t threshold = (0u - span) % span;
    while (static_cast<uint32_t>(m) < threshold) m = static_cast<uint64_t>(nextU32()) * span;
  }
  return static_cast<int32_t>(a + static_cast<int64_t>(m >> 32));
}

float SeededRandom::drawFloat(float a, float b) {
  const uint32_t k = nextU32() >> 8;
  if (k == 0) return a;
  if (k == FractionSteps) return b;
  const double t = static_cast<double>(k) / FractionSteps;
  const double da = a;
  const auto r = static_cast<float>(da + (static_cast<double>(b) - da) * t);
  return std::clamp(r, std::min(a, b), std::max(a, b));
}

}  // namespace fw
