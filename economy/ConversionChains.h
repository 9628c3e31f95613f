// The twenty conversion chains of the town as one table: the switches, the
// workers, inputs and product of each chain, its supply level with its
// prices, and the rates that read 0 while it is not automated. The frame step
// that starts chains, the chains' own routines, the purchases and the town
// texts all read it, so a chain is described in one place.
#pragma once

#include <array>
#include <cstdint>

#include "economy/SupplyController.h"
#include "records/Resources.h"

namespace fw {

enum class ChainKind : uint8_t {
  Plain,   // product = amount x level
  Pool,    // as Plain, times the HP or MP supply bonuses
  Marble,  // product = amount x level / scaling
};

struct ConversionChain {
  const char* name;  // the chain's routine
  // The chain's slot: its worker buttons, cast bar, supply and upgrade rows.
  int32_t slot;
  ChainKind kind;
  bool SupplyController::*automated;
  bool SupplyController::*busy;
  int32_t Resources::*workers;
  // Marble chains: workers x scaling, an int product except for the chaos
  // marble chain, whose scaling is a double. Null for the other chains.
  int32_t Resources::*intScaling;
  double Resources::*doubleScaling;
  std::array<double Resources::*, 3> inputs;  // unused entries null
  std::array<double Resources::*, 2> rates;   // per tick and input; unused entries null
  Routine (SupplyController::*routine)(double amount);
  double Resources::*product;
  // The running total the product adds to, and the stone total a marble
  // tick takes from; null where the chain has none.
  double Resources::*total;
  double Resources::*stoneTotal;
  // The supply level and its price.
  int32_t Resources::*counter;
  double Resources::*cost;
  int32_t Resources::*baseCost;
  int32_t Resources::*increment;
  int32_t Resources::*owned;
  double growth;  // price growth per level bought
  double startCost;
  int32_t startBaseCost;
};

inline constexpr int kConversionChains = 20;
// orblifetime stops growing past this, in a tick and in the offline credit.
inline constexpr double kOrbTotalCap = 1932735232.0;

// In the order the frame step visits them (gold, knowledge, herbs, the pools,
// the normal stones and marbles, orbs, then the elements' stone and marble).
extern const std::array<ConversionChain, kConversionChains> kConversionChainTable;

// The chain of a slot, 0 to 19.
const ConversionChain& chainAtSlot(int32_t slot);

}  // namespace fw
