#pragma once

#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"
#include "records/Resources.h"

namespace fw {

class Game;

class SupplyController {
 public:
  FW_SCENE_FIELD_LIST;
  explicit SupplyController(Game& game);

  Game& game;

  Ref<Resources> resources = New<Resources>();
  // The knowledge price of each research (saved). A loaded game brings its
  // own array, which may be short: a price it lacks is the starting price.
  Array<int32_t> researchCost;
  // The supply panel's 21 buy buttons: the twenty levels, in the order the
  // colouring uses, then the worker.
  FW_SCENE_NODES(supplyBuyButton);

  // Per chain, its automation switch (saved; on while the chain has workers)
  // and whether a tick of it is running (not saved; set by the frame step
  // that starts the tick, cleared by the tick at its end).
  bool autoCoinToGold = false, generatingGold = false, autoGoldToHerb = false, generatingHerb = false,
       autoGenerateHP = false, generatingHP = false, autoGenerateMP = false, generatingMP = false,
       autoGenerateKN = false, generatingKN = false, autoGenerateOB = false, generatingOB = false,
       autoGenerateNS = false, generatingNS = false, autoGenerateNM = false, generatingNM = false,
       autoGenerateFS = false, generatingFS = false, autoGenerateFM = false, generatingFM = false,
       autoGenerateIS = false, generatingIS = false, autoGenerateIM = false, generatingIM = false,
       autoGenerateLS = false, generatingLS = false, autoGenerateLM = false, generatingLM = false,
       autoGenerateWS = false, generatingWS = false, autoGenerateWM = false, generatingWM = false,
       autoGenerateCS = false, generatingCS = false, autoGenerateCM = false, generatingCM = false,
       autoGenerateHS = false, generatingHS = false, autoGenerateHM = false, generatingHM = false;

  // The five worker upgrades bought (saved).
  Array<bool> workerupgrade = Array<bool>::New(5);

  // One conversion tick of a chain; the caller starts it on its own
  // scheduler. The first step takes `amount` from each of the chain's inputs
  // (ConversionChains.h), so the caller checks them first.
  Routine coinToGold(double amount);
  Routine goldToKnowledge(double amount);
  Routine goldToHealingHerb(double amount);
  Routine herbToHP(double amount);
  Routine herbToMP(double amount);
  Routine nrToNS(double amount);
  Routine nsToNM(double amount);
  Routine goldToOrb(double amount);
  Routine frTofS(double amount);
  Routine fsTofM(double amount);
  Routine irToiS(double amount);
  Routine isToiM(double amount);
  Routine lrTolS(double amount);
  Routine lsTolM(double amount);
  Routine wrTowS(double amount);
  Routine wsTowM(double amount);
  Routine crTocS(double amount);
  Routine csTocM(double amount);
  Routine hrTohS(double amount);
  Routine hsTohM(double amount);

  // A new account's economy, and the research prices.
  void baseResources();
  void resourcecost();

  // Slot 0 a worker for ores, 1 to 20 a chain's supply level for gold.
  void purchaseSupply(int32_t slot);
  // Moves a free worker to chain `slot` (0 to 19) or back.
  void addWorker(int32_t slot);
  void removeWorker(int32_t slot);
  // Colours the buy buttons by what the bag can pay.
  void checkUprade();

  // Research `slot`, 0 to 36, for knowledge (economy/Research.cpp).
  void purchaseResearch(int32_t slot);
  // The price in force for research `slot`.
  double researchPrice(int32_t slot) const;

 private:
  Routine convert(int chain, double amount);
  double product(int chain, double amount) const;
};

}  // namespace fw
