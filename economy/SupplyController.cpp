#include "economy/SupplyController.h"

#include "economy/ConversionChains.h"

namespace fw {

namespace {
using R = Resources;
using S = SupplyController;
}  // namespace

// clang-format off
const std::array<ConversionChain, kConversionChains> kConversionChainTable{{
    {"coinToGold", &S::autoCoinToGold, &S::generatingGold, &R::goldWorker, nullptr, nullptr, {&R::coin},
     {&R::goldPerSec}, &S::coinToGold},
    {"goldToKnowledge", &S::autoGenerateKN, &S::generatingKN, &R::knowledgeWorker, nullptr, nullptr, {&R::gold},
     {&R::knowledgePerSec, &R::knowledgeAmount}, &S::goldToKnowledge},
    {"goldToHealingHerb", &S::autoGoldToHerb, &S::generatingHerb, &R::healingHerbWorker, nullptr, nullptr,
     {&R::gold}, {&R::healingHerbPerSec, &R::healingHerbAmount}, &S::goldToHealingHerb},
    {"herbToHP", &S::autoGenerateHP, &S::generatingHP, &R::hpPoolWorker, nullptr, nullptr,
     {&R::gold, &R::healingHerb}, {&R::hpPoolPerSec, &R::hpPoolAmount}, &S::herbToHP},
    {"herbToMP", &S::autoGenerateMP, &S::generatingMP, &R::mpPoolWorker, nullptr, nullptr,
     {&R::gold, &R::healingHerb}, {&R::mpPoolPerSec, &R::mpPoolAmount}, &S::herbToMP},
    {"nrToNS", &S::autoGenerateNS, &S::generatingNS, &R::NStoneWorker, nullptr, nullptr,
     {&R::gold, &R::normalRock}, {&R::NStonePerSec, &R::NStoneAmount}, &S::nrToNS},
    {"nsToNM", &S::autoGenerateNM, &S::generatingNM, &R::NMarbleWorker, &R::NMarbleScaling, nullptr,
     {&R::gold, &R::normalRock, &R::NStone}, {&R::NMarblePerSec, &R::NMarbleAmount}, &S::nsToNM},
    {"goldToOrb", &S::autoGenerateOB, &S::generatingOB, &R::orbWorker, nullptr, nullptr, {&R::gold, &R::knowledge},
     {&R::orbPerSec, &R::orbAmount}, &S::goldToOrb},
    {"frTofS", &S::autoGenerateFS, &S::generatingFS, &R::FStoneWorker, nullptr, nullptr, {&R::gold, &R::fireRock},
     {&R::FStonePerSec, &R::FStoneAmount}, &S::frTofS},
    {"fsTofM", &S::autoGenerateFM, &S::generatingFM, &R::FMarbleWorker, &R::FMarbleScaling, nullptr,
     {&R::gold, &R::fireRock, &R::FStone}, {&R::FMarblePerSec, &R::FMarbleAmount}, &S::fsTofM},
    {"irToiS", &S::autoGenerateIS, &S::generatingIS, &R::IStoneWorker, nullptr, nullptr, {&R::gold, &R::IceRock},
     {&R::IStonePerSec, &R::IStoneAmount}, &S::irToiS},
    {"isToiM", &S::autoGenerateIM, &S::generatingIM, &R::IMarbleWorker, &R::IMarbleScaling, nullptr,
     {&R::gold, &R::IceRock, &R::IStone}, {&R::IMarblePerSec, &R::IMarbleAmount}, &S::isToiM},
    {"lrTolS", &S::autoGenerateLS, &S::generatingLS, &R::LStoneWorker, nullptr, nullptr,
     {&R::gold, &R::LightningRock}, {&R::LStonePerSec, &R::LStoneAmount}, &S::lrTolS},
    {"lsTolM", &S::autoGenerateLM, &S::generatingLM, &R::LMarbleWorker, &R::LMarbleScaling, nullptr,
     {&R::gold, &R::LightningRock, &R::LStone}, {&R::LMarblePerSec, &R::LMarbleAmount}, &S::lsTolM},
    {"wrTowS", &S::autoGenerateWS, &S::generatingWS, &R::WStoneWorker, nullptr, nullptr, {&R::gold, &R::WindRock},
     {&R::WStonePerSec, &R::WStoneAmount}, &S::wrTowS},
    {"wsTowM", &S::autoGenerateWM, &S::generatingWM, &R::WMarbleWorker, &R::WMarbleScaling, nullptr,
     {&R::gold, &R::WindRock, &R::WStone}, {&R::WMarblePerSec, &R::WMarbleAmount}, &S::wsTowM},
    {"crTocS", &S::autoGenerateCS, &S::generatingCS, &R::CStoneWorker, nullptr, nullptr, {&R::gold, &R::ChaosRock},
     {&R::CStonePerSec, &R::CStoneAmount}, &S::crTocS},
    {"csTocM", &S::autoGenerateCM, &S::generatingCM, &R::CMarbleWorker, nullptr, &R::CMarbleScaling,
     {&R::gold, &R::ChaosRock, &R::CStone}, {&R::CMarblePerSec, &R::CMarbleAmount}, &S::csTocM},
    {"hrTohS", &S::autoGenerateHS, &S::generatingHS, &R::HStoneWorker, nullptr, nullptr, {&R::gold, &R::HolyRock},
     {&R::HStonePerSec, &R::HStoneAmount}, &S::hrTohS},
    {"hsTohM", &S::autoGenerateHM, &S::generatingHM, &R::HMarbleWorker, &R::HMarbleScaling, nullptr,
     {&R::gold, &R::HolyRock, &R::HStone}, {&R::HMarblePerSec, &R::HMarbleAmount}, &S::hsTohM},
}};
// clang-format on

SupplyController::SupplyController(Game& g) : game(g) {}

Routine SupplyController::convert(int chain, double amount) {
  const ConversionChain& c = kConversionChainTable[static_cast<size_t>(chain)];
  Resources& r = *resources;
  for (double Resources::*input : c.inputs)
    if (input) r.*input -= amount;
  // TODO(economy): the conversion cycle: its wait, the chain's output, its
  // per-second figures, and then clearing the chain's busy flag.
  co_return;
}

Routine SupplyController::coinToGold(double amount) { return convert(0, amount); }
Routine SupplyController::goldToKnowledge(double amount) { return convert(1, amount); }
Routine SupplyController::goldToHealingHerb(double amount) { return convert(2, amount); }
Routine SupplyController::herbToHP(double amount) { return convert(3, amount); }
Routine SupplyController::herbToMP(double amount) { return convert(4, amount); }
Routine SupplyController::nrToNS(double amount) { return convert(5, amount); }
Routine SupplyController::nsToNM(double amount) { return convert(6, amount); }
Routine SupplyController::goldToOrb(double amount) { return convert(7, amount); }
Routine SupplyController::frTofS(double amount) { return convert(8, amount); }
Routine SupplyController::fsTofM(double amount) { return convert(9, amount); }
Routine SupplyController::irToiS(double amount) { return convert(10, amount); }
Routine SupplyController::isToiM(double amount) { return convert(11, amount); }
Routine SupplyController::lrTolS(double amount) { return convert(12, amount); }
Routine SupplyController::lsTolM(double amount) { return convert(13, amount); }
Routine SupplyController::wrTowS(double amount) { return convert(14, amount); }
Routine SupplyController::wsTowM(double amount) { return convert(15, amount); }
Routine SupplyController::crTocS(double amount) { return convert(16, amount); }
Routine SupplyController::csTocM(double amount) { return convert(17, amount); }
Routine SupplyController::hrTohS(double amount) { return convert(18, amount); }
Routine SupplyController::hsTohM(double amount) { return convert(19, amount); }

}  // namespace fw

namespace fw {

void SupplyController::baseResources() {
  // TODO(economy): every resource at its new-account value and the research
  // prices.
}

}  // namespace fw
