// The town bag: every stock the bag panel counts, with its caption, in the
// order of the bag's counters.
#pragma once

#include <array>
#include <string>

#include "records/Resources.h"

namespace fw {

struct BagStock {
  double Resources::*stock;
  const char* caption;
};

extern const std::array<BagStock, 36> kTownBag;

// "Ores 12, Gold 3.5", the stocks that are not 0 to the cent, in bag
// order; "none".
std::string nonZeroStocks(const Resources& r);

}  // namespace fw
