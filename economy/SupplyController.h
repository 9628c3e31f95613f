#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/routines/Scheduler.h"
#include "records/Resources.h"

namespace fw {

class Game;

class SupplyController {
 public:
  explicit SupplyController(Game& game);

  Game& game;

  Ref<Resources> resources = New<Resources>();
  // The five worker upgrades bought (saved).
  Array<bool> workerupgrade = Array<bool>::New(5);
  // The research prices (scene-sized).
  Array<int32_t> researchCost;

  // Automation switches of the twenty conversion chains (saved, set by the
  // town panel); while one is on, the frame step starts its chain whenever
  // the chain is idle, staffed and supplied.
  bool autoCoinToGold = false, autoGenerateKN = false, autoGoldToHerb = false, autoGenerateHP = false,
       autoGenerateMP = false, autoGenerateNS = false, autoGenerateNM = false, autoGenerateOB = false,
       autoGenerateFS = false, autoGenerateFM = false, autoGenerateIS = false, autoGenerateIM = false,
       autoGenerateLS = false, autoGenerateLM = false, autoGenerateWS = false, autoGenerateWM = false,
       autoGenerateCS = false, autoGenerateCM = false, autoGenerateHS = false, autoGenerateHM = false;
  // A chain's cycle is running (not saved). Set by whoever starts the chain,
  // cleared by the chain's routine at the end of its cycle.
  bool generatingGold = false, generatingKN = false, generatingHerb = false, generatingHP = false, generatingMP = false,
       generatingNS = false, generatingNM = false, generatingOB = false, generatingFS = false, generatingFM = false,
       generatingIS = false, generatingIM = false, generatingLS = false, generatingLM = false, generatingWS = false,
       generatingWM = false, generatingCS = false, generatingCM = false, generatingHS = false, generatingHM = false;

  // One conversion cycle of a chain; the caller starts it on its own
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

  // Every field of the resources at its new-account value, and the research
  // prices.
  void baseResources();

 private:
  Routine convert(int chain, double amount);
};

}  // namespace fw
