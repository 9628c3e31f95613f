// The economy record of one character.
#pragma once

#include "platform/savefile/Schema.h"

namespace fw {

// Every currency, material, worker count and supply level, and for each of
// the twenty conversion chains its stock, level, price, workers and last
// rates. One instance exists while the game runs; the save stores it whole.
// A few members differ in type from their siblings, and the stored form keeps
// them so (see the group comments).
struct Resources {
  // Currencies, drops and materials.
  double gem = 0, tierTicket = 0, platinum = 0, diamond = 0, booster = 0, astatine = 0, astatinelocked = 0, ascend = 0,
         soul = 0, essence = 0, coin = 0, normalRock = 0, fireRock = 0, IceRock = 0, LightningRock = 0, WindRock = 0,
         ChaosRock = 0, HolyRock = 0, parts = 0;

  // Workers. workerCost is a double while workerBaseCost is an int.
  int32_t worker = 0, workerCounter = 0;
  double workerCost = 0;
  int32_t workerBaseCost = 0, workerIncrement = 0, workerOwned = 0;
  double workerScaling = 0;

  // Gold chain (from ores).
  double gold = 0;
  int32_t goldCounter = 0;
  double goldCost = 0;
  int32_t goldBaseCost = 0, goldIncrement = 0, goldOwned = 0, goldWorker = 0;
  double goldPerSec = 0, goldPerSecAdjusted = 0;

  // Knowledge chain.
  double knowledge = 0;
  int32_t knowledgeCounter = 0;
  double knowledgeCost = 0;
  int32_t knowledgeBaseCost = 0, knowledgeIncrement = 0, knowledgeOwned = 0, knowledgeWorker = 0;
  double knowledgePerSec = 0, knowledgeAmount = 0, knowledgePerSecAdjusted = 0;

  // Orb chain.
  double orb = 0;
  int32_t orbCounter = 0;
  double orbCost = 0;
  int32_t orbBaseCost = 0, orbIncrement = 0, orbOwned = 0, orbWorker = 0;
  double orbPerSec = 0, orbAmount = 0, orblifetime = 0;

  // Healing herb chain.
  double healingHerb = 0;
  int32_t healingHerbCounter = 0;
  double healingHerbCost = 0;
  int32_t healingHerbBaseCost = 0, healingHerbIncrement = 0, healingHerbOwned = 0, healingHerbWorker = 0;
  double healingHerbPerSec = 0, healingHerbAmount = 0, healingHerbPerSecAdjusted = 0;

  // HP supply pool chain.
  double hpPool = 0;
  int32_t hpPoolCounter = 0;
  double hpPoolCost = 0;
  int32_t hpPoolBaseCost = 0, hpPoolIncrement = 0, hpPoolOwned = 0, hpPoolWorker = 0;
  double hpPoolPerSec = 0, hpPoolAmount = 0, hpPoolGlobal = 0;

  // MP supply pool chain.
  double mpPool = 0;
  int32_t mpPoolCounter = 0;
  double mpPoolCost = 0;
  int32_t mpPoolBaseCost = 0, mpPoolIncrement = 0, mpPoolOwned = 0, mpPoolWorker = 0;
  double mpPoolPerSec = 0, mpPoolAmount = 0, mpPoolGlobal = 0;

  // Normal stone chain.
  double NStone = 0;
  int32_t NStoneCounter = 0;
  double NStoneCost = 0;
  int32_t NStoneBaseCost = 0, NStoneIncrement = 0, NStoneOwned = 0, NStoneWorker = 0;
  double NStonePerSec = 0, NStoneAmount = 0, NStonePerSecAdjusted = 0, NStonelifetime = 0;

  // Normal marble chain.
  double NMarble = 0;
  int32_t NMarbleCounter = 0;
  double NMarbleCost = 0;
  int32_t NMarbleBaseCost = 0, NMarbleIncrement = 0, NMarbleOwned = 0, NMarbleWorker = 0, NMarbleScaling = 0;
  double NMarblePerSec = 0, NMarbleAmount = 0, NMarblelifetime = 0;

  // Fire stone chain.
  double FStone = 0;
  int32_t FStoneCounter = 0;
  double FStoneCost = 0;
  int32_t FStoneBaseCost = 0, FStoneIncrement = 0, FStoneOwned = 0, FStoneWorker = 0;
  double FStonePerSec = 0, FStoneAmount = 0, FStonePerSecAdjusted = 0, FStonelifetime = 0;

  // Fire marble chain.
  double FMarble = 0;
  int32_t FMarbleCounter = 0;
  double FMarbleCost = 0;
  int32_t FMarbleBaseCost = 0, FMarbleIncrement = 0, FMarbleOwned = 0, FMarbleWorker = 0, FMarbleScaling = 0;
  double FMarblePerSec = 0, FMarbleAmount = 0, FMarblelifetime = 0;

  // Ice stone chain.
  double IStone = 0;
  int32_t IStoneCounter = 0;
  double IStoneCost = 0;
  int32_t IStoneBaseCost = 0, IStoneIncrement = 0, IStoneOwned = 0, IStoneWorker = 0;
  double IStonePerSec = 0, IStoneAmount = 0, IStonePerSecAdjusted = 0, IStonelifetime = 0;

  // Ice marble chain.
  double IMarble = 0;
  int32_t IMarbleCounter = 0;
  double IMarbleCost = 0;
  int32_t IMarbleBaseCost = 0, IMarbleIncrement = 0, IMarbleOwned = 0, IMarbleWorker = 0, IMarbleScaling = 0;
  double IMarblePerSec = 0, IMarbleAmount = 0, IMarblelifetime = 0;

  // Lightning stone chain.
  double LStone = 0;
  int32_t LStoneCounter = 0;
  double LStoneCost = 0;
  int32_t LStoneBaseCost = 0, LStoneIncrement = 0, LStoneOwned = 0, LStoneWorker = 0;
  double LStonePerSec = 0, LStoneAmount = 0, LStonePerSecAdjusted = 0, LStonelifetime = 0;

  // Lightning marble chain.
  double LMarble = 0;
  int32_t LMarbleCounter = 0;
  double LMarbleCost = 0;
  int32_t LMarbleBaseCost = 0, LMarbleIncrement = 0, LMarbleOwned = 0, LMarbleWorker = 0, LMarbleScaling = 0;
  double LMarblePerSec = 0, LMarbleAmount = 0, LMarblelifetime = 0;

  // Wind stone chain.
  double WStone = 0;
  int32_t WStoneCounter = 0;
  double WStoneCost = 0;
  int32_t WStoneBaseCost = 0, WStoneIncrement = 0, WStoneOwned = 0, WStoneWorker = 0;
  double WStonePerSec = 0, WStoneAmount = 0, WStonePerSecAdjusted = 0, WStonelifetime = 0;

  // Wind marble chain.
  double WMarble = 0;
  int32_t WMarbleCounter = 0;
  double WMarbleCost = 0;
  int32_t WMarbleBaseCost = 0, WMarbleIncrement = 0, WMarbleOwned = 0, WMarbleWorker = 0, WMarbleScaling = 0;
  double WMarblePerSec = 0, WMarbleAmount = 0, WMarblelifetime = 0;

  // Chaos stone chain.
  double CStone = 0;
  int32_t CStoneCounter = 0;
  double CStoneCost = 0;
  int32_t CStoneBaseCost = 0, CStoneIncrement = 0, CStoneOwned = 0, CStoneWorker = 0;
  double CStonePerSec = 0, CStoneAmount = 0, CStonePerSecAdjusted = 0, CStonelifetime = 0;

  // Chaos marble chain. CMarbleScaling is a double; the other marble scalings are ints.
  double CMarble = 0;
  int32_t CMarbleCounter = 0;
  double CMarbleCost = 0;
  int32_t CMarbleBaseCost = 0, CMarbleIncrement = 0, CMarbleOwned = 0, CMarbleWorker = 0;
  double CMarbleScaling = 0, CMarblePerSec = 0, CMarbleAmount = 0, CMarblelifetime = 0;

  // Holy stone chain.
  double HStone = 0;
  int32_t HStoneCounter = 0;
  double HStoneCost = 0;
  int32_t HStoneBaseCost = 0, HStoneIncrement = 0, HStoneOwned = 0, HStoneWorker = 0;
  double HStonePerSec = 0, HStoneAmount = 0, HStonePerSecAdjusted = 0, HStonelifetime = 0;

  // Holy marble chain.
  double HMarble = 0;
  int32_t HMarbleCounter = 0;
  double HMarbleCost = 0;
  int32_t HMarbleBaseCost = 0, HMarbleIncrement = 0, HMarbleOwned = 0, HMarbleWorker = 0, HMarbleScaling = 0;
  double HMarblePerSec = 0, HMarbleAmount = 0, HMarblelifetime = 0;

  // HP pool maximum. hpPoolMaxCost is an int, unlike the chain costs.
  double hpPoolMax = 0;
  int32_t hpPoolMaxCounter = 0, hpPoolMaxCost = 0, hpPoolMaxBaseCost = 0, hpPoolMaxIncrement = 0, hpPoolMaxOwned = 0;

  // MP pool maximum; mpPoolMaxCost is an int too.
  double mpPoolMax = 0;
  int32_t mpPoolMaxCounter = 0, mpPoolMaxCost = 0, mpPoolMaxBaseCost = 0, mpPoolMaxIncrement = 0, mpPoolMaxOwned = 0;

  // All ascend points ever earned.
  double ascendLifetime = 0;

  static const ClassInfo& classInfo();
};

}  // namespace fw
