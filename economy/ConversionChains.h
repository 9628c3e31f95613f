// The twenty conversion chains of the town as one table: the switches, the
// workers and inputs of each chain and the rates that read 0 while it is not
// automated. The frame step that starts chains and the chains' own routines
// both read it, so a chain's inputs are named in one place.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "economy/SupplyController.h"
#include "records/Resources.h"

namespace fw {

struct ConversionChain {
  const char* name;  // the chain's routine
  bool SupplyController::*automated;
  bool SupplyController::*busy;
  int32_t Resources::*workers;
  // Marble chains: workers x scaling, an int product except for the chaos
  // marble chain, whose scaling is a double. Null for the other chains.
  int32_t Resources::*intScaling;
  double Resources::*doubleScaling;
  std::array<double Resources::*, 3> inputs;  // unused entries null
  std::array<double Resources::*, 2> rates;   // unused entries null
  Routine (SupplyController::*routine)(double amount);
};

inline constexpr int kConversionChains = 20;

extern const std::array<ConversionChain, kConversionChains> kConversionChainTable;

}  // namespace fw
