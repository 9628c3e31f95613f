/*
 * Lays out the town's conversion chains as constant data: each row holds pointers to members, so
 * one loop can drive any chain by applying them to a SupplyController and its Resources. The rows
 * stand in the order the frame step visits them, which differs from the slot order because
 * knowledge, slot 6, comes second. chainAtSlot bridges the two orders through kRowOfSlot, so
 * moving a row means changing that array as well. The macros build the stone and marble rows from
 * a letter and are undefined after the table.
 */
#include "economy/ConversionChains.h"

namespace fw {

namespace {
using R = Resources;
using S = SupplyController;

// The single-precision factors of the gold, herb and knowledge prices,
// widened, as the stored prices were always computed with them.
constexpr double kGrowth18 = static_cast<double>(1.8f);
// The widened value is about 1.89999998, not 1.9, so writing a plain 1.9 here would shift the
// prices.
constexpr double kGrowth19 = static_cast<double>(1.9f);
}  // namespace

// Pastes a name stem into five member pointers, in the order counter, cost, baseCost, increment,
// owned. Those fields must stay neighbours in ConversionChain, since the rows are filled by
// position.
#define FW_FAMILY(p) &R::p##Counter, &R::p##Cost, &R::p##BaseCost, &R::p##Increment, &R::p##Owned
// X is the element's letter: N yields autoGenerateNS, NStoneWorker and NStonePerSec. The rock is
// passed apart because its name does not follow from the letter. The routine argument serves
// twice, as the name text and as the member pointer.
#define FW_STONE(routine, slot, X, rock)                                                                         \
  {                                                                                                              \
#routine, slot, ChainKind::Plain, &S::autoGenerate##X##S, &S::generating##X##S, &R::X##StoneWorker, nullptr, \
        nullptr,                                                                                                 \
        {&R::gold, &R::rock },                                                                                   \
         {&R::X##StonePerSec, &R::X##StoneAmount }, &S::routine, &R::X##Stone, &R::X##Stonelifetime, nullptr,    \
          FW_FAMILY(X##Stone), 1.5, 1000.0, 1000                                                                 \
  }
// Adds the stone of the same letter as third input and its running total as stoneTotal. The table
// gives each marble row one scaling pointer and null for the other: the C row uses the double, the
// rest the int.
#define FW_MARBLE(routine, slot, X, rock, intScaling, doubleScaling)                                                  \
  {                                                                                                                   \
#routine, slot, ChainKind::Marble, &S::autoGenerate##X##M, &S::generating##X##M, &R::X##MarbleWorker, intScaling, \
        doubleScaling,                                                                                                \
        {&R::gold, &R::rock, &R::X##Stone },                                                                          \
         {&R::X##MarblePerSec, &R::X##MarbleAmount }, &S::routine, &R::X##Marble, &R::X##Marblelifetime,              \
          &R::X##Stonelifetime, FW_FAMILY(X##Marble), 1.5, 10000.0, 10000                                             \
  }

// clang-format off
const std::array<ConversionChain, kConversionChains> kConversionChainTable{{
    {"coinToGold", 0, ChainKind::Plain, &S::autoCoinToGold, &S::generatingGold, &R::goldWorker, nullptr, nullptr,
     {&R::coin}, {&R::goldPerSec}, &S::coinToGold, &R::gold, nullptr, nullptr, FW_FAMILY(gold), kGrowth18, 50.0, 50},
    {"goldToKnowledge", 6, ChainKind::Plain, &S::autoGenerateKN, &S::generatingKN, &R::knowledgeWorker, nullptr,
     nullptr, {&R::gold}, {&R::knowledgePerSec, &R::knowledgeAmount}, &S::goldToKnowledge, &R::knowledge, nullptr,
     nullptr, FW_FAMILY(knowledge), kGrowth19, 100.0, 75},
    {"goldToHealingHerb", 1, ChainKind::Plain, &S::autoGoldToHerb, &S::generatingHerb, &R::healingHerbWorker,
     nullptr, nullptr, {&R::gold}, {&R::healingHerbPerSec, &R::healingHerbAmount}, &S::goldToHealingHerb,
     &R::healingHerb, nullptr, nullptr, FW_FAMILY(healingHerb), kGrowth18, 100.0, 100},
    {"herbToHP", 2, ChainKind::Pool, &S::autoGenerateHP, &S::generatingHP, &R::hpPoolWorker, nullptr, nullptr,
     {&R::gold, &R::healingHerb}, {&R::hpPoolPerSec, &R::hpPoolAmount}, &S::herbToHP, &R::hpPool, nullptr, nullptr,
     FW_FAMILY(hpPool), 1.5, 200.0, 200},
    {"herbToMP", 3, ChainKind::Pool, &S::autoGenerateMP, &S::generatingMP, &R::mpPoolWorker, nullptr, nullptr,
     {&R::gold, &R::healingHerb}, {&R::mpPoolPerSec, &R::mpPoolAmount}, &S::herbToMP, &R::mpPool, nullptr, nullptr,
     FW_FAMILY(mpPool), 1.5, 300.0, 300},
    FW_STONE(nrToNS, 4, N, normalRock),
    FW_MARBLE(nsToNM, 5, N, normalRock, &R::NMarbleScaling, nullptr),
    {"goldToOrb", 7, ChainKind::Plain, &S::autoGenerateOB, &S::generatingOB, &R::orbWorker, nullptr, nullptr,
     {&R::gold, &R::knowledge}, {&R::orbPerSec, &R::orbAmount}, &S::goldToOrb, &R::orb, &R::orblifetime, nullptr,
     FW_FAMILY(orb), 1.5, 500.0, 500},
    FW_STONE(frTofS, 8, F, fireRock),
    FW_MARBLE(fsTofM, 9, F, fireRock, &R::FMarbleScaling, nullptr),
    FW_STONE(irToiS, 10, I, IceRock),
    FW_MARBLE(isToiM, 11, I, IceRock, &R::IMarbleScaling, nullptr),
    FW_STONE(lrTolS, 12, L, LightningRock),
    FW_MARBLE(lsTolM, 13, L, LightningRock, &R::LMarbleScaling, nullptr),
    FW_STONE(wrTowS, 14, W, WindRock),
    FW_MARBLE(wsTowM, 15, W, WindRock, &R::WMarbleScaling, nullptr),
    FW_STONE(crTocS, 16, C, ChaosRock),
    FW_MARBLE(csTocM, 17, C, ChaosRock, nullptr, &R::CMarbleScaling),
    FW_STONE(hrTohS, 18, H, HolyRock),
    FW_MARBLE(hsTohM, 19, H, HolyRock, &R::HMarbleScaling, nullptr),
}};
// clang-format on

#undef FW_MARBLE
#undef FW_STONE
#undef FW_FAMILY

namespace {
// Table position of each slot.
constexpr std::array<int32_t, kConversionChains> kRowOfSlot = {0,  2,  3,  4,  5,  6,  1,  7,  8,  9,
                                                               10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
}  // namespace

const ConversionChain& chainAtSlot(int32_t slot) {
  // Slot 6 reads position 1, goldToKnowledge; slot 1 reads position 2, goldToHealingHerb; from
  // slot 7 on both numbers agree. Neither index is checked, so the caller must pass 0 to 19.
  return kConversionChainTable[static_cast<size_t>(kRowOfSlot[static_cast<size_t>(slot)])];
}

}  // namespace fw
