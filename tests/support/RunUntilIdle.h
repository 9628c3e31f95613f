// Runs a dispatcher's work to its end, as a test wants before it looks at
// the outcome of answers that post more work.
#pragma once

#include <cstddef>

#include "platform/routines/Dispatcher.h"

namespace fw::test {

// Drains until nothing is pending; stops after maxRounds drains so that
// work which keeps posting more cannot hang a test. How many ran.
inline size_t runUntilIdle(Dispatcher& dispatcher, size_t maxRounds = 10000) {
  size_t ran = 0;
  for (size_t round = 0; round < maxRounds && dispatcher.pending() > 0; ++round) ran += dispatcher.drain();
  return ran;
}

}  // namespace fw::test
