/*
 * Runs the town's economy: the starting stocks, the prices of supply levels and workers, and the
 * ticks that turn one resource into another. The chains' rows hold pointers to fields of Resources
 * and to this class's switches, so one body serves all twenty. A tick goes through convert, which
 * takes the inputs, fills a bar frame by frame, then asks product for the yield and credits it.
 * Chains are numbered two ways: by table position for ticks, and by slot, through chainAtSlot, for
 * levels, workers and buttons.
 */
#include "economy/SupplyController.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleController.h"
#include "economy/ConversionChains.h"
#include "economy/Research.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/PetController.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// The first research's button, which the knowledge tick shows with the
// Research tab (economy/Research.h).
constexpr int32_t kFirstResearch = 23;
constexpr int32_t kHpSupplyPerk = 9, kMpSupplyPerk = 10;

// The buy buttons in the colouring's order, by chain slot; the worker last.
constexpr int32_t kButtonSlots[kConversionChains] = {0,  1,  2,  3,  6,  7,  4,  5,  8,  9,
                                                     10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

void colourButton(const Array<Ref<Node>>& buttons, int32_t element, double stock, double price) {
  if (!buttons.inRange(element) || !buttons[element]) return;
  // NaN on either side compares false and so stays white.
  if (Text* t = firstText(buttons[element])) t->color = stock >= price ? Color::green : Color::white;
}

}  // namespace

// Gives the price array its length but not its prices. resourcecost has to run, or a loaded array
// take its place, before researchPrice returns real prices, since every slot is already in range.
SupplyController::SupplyController(Game& g) : game(g), researchCost(Array<int32_t>::New(kResearchSlots)) {}

// ---------------------------------------------------------------------------
// Starting stocks

void SupplyController::baseResources() {
  Resources& r = *resources;
  // The pointers to the total and the two scalings are null for chains without them. A counter of
  // 1 and a scaling of 10 mean that a new marble chain yields a tenth of the amount: 50 * 1 / 10 =
  // 5.
  for (const ConversionChain& c : kConversionChainTable) {
    r.*c.product = 0;
    r.*c.counter = 1;
    r.*c.cost = c.startCost;
    r.*c.baseCost = c.startBaseCost;
    r.*c.increment = 1;
    r.*c.owned = 0;
    r.*c.workers = 0;
    if (c.total) r.*c.total = 0;
    if (c.intScaling) r.*c.intScaling = 10;
    if (c.doubleScaling) r.*c.doubleScaling = 10.0;
  }
  r.hpPoolGlobal = 0;
  r.mpPoolGlobal = 0;
  for (double Resources::*stock :
       {&Resources::platinum, &Resources::diamond, &Resources::soul, &Resources::essence, &Resources::coin,
        &Resources::normalRock, &Resources::fireRock, &Resources::IceRock, &Resources::LightningRock,
        &Resources::WindRock, &Resources::ChaosRock, &Resources::HolyRock, &Resources::parts})
    r.*stock = 0;
  r.worker = 0;
  r.workerCost = 4.0;
  r.workerBaseCost = 4;
  r.workerIncrement = 1;
  r.workerOwned = 0;
  r.workerScaling = 1.0;
  r.hpPoolMax = 0;
  r.hpPoolMaxCounter = 1;
  r.hpPoolMaxCost = 8;
  r.hpPoolMaxBaseCost = 8;
  r.hpPoolMaxIncrement = 1;
  r.hpPoolMaxOwned = 0;
  r.mpPoolMax = 0;
  r.mpPoolMaxCounter = 1;
  r.mpPoolMaxCost = 16;
  r.mpPoolMaxBaseCost = 16;
  r.mpPoolMaxIncrement = 1;
  r.mpPoolMaxOwned = 0;
  resourcecost();
}

void SupplyController::resourcecost() {
  // An old or damaged save may have left a short table; the new account gets
  // a whole one.
  if (researchCost.lengthOrZero() < kResearchSlots) researchCost = Array<int32_t>::New(kResearchSlots);
  for (int32_t i = 0; i < kResearchSlots; ++i) researchCost[i] = kResearch[static_cast<size_t>(i)].price;
}

// A slot the array lacks falls back to the table, which is indexed without a check, so the caller
// must keep the slot within 0 to 36, as purchaseResearch does.
double SupplyController::researchPrice(int32_t slot) const {
  if (researchCost.inRange(slot)) return static_cast<double>(researchCost[slot]);
  return static_cast<double>(kResearch[static_cast<size_t>(slot)].price);
}

// ---------------------------------------------------------------------------
// Supply levels and workers

void SupplyController::purchaseSupply(int32_t slot) {
  Resources& r = *resources;
  GameController& gc = game.gameController();
  if (slot == 0) {
    if (r.coin >= r.workerCost) {
      r.coin -= r.workerCost;
      r.worker += r.workerIncrement;
      r.workerOwned += 1;
      // Worked out from the count owned, not from the last price: the first worker costs 4, then
      // 8, then 16. The cost must be set again whenever workerOwned changes.
      r.workerCost = 4 * std::pow(2.0, static_cast<double>(r.workerOwned));
    } else {
      gc.floatingMessage("Not enough..", Color::white);
    }
  } else if (slot >= 1 && slot <= kConversionChains) {
    // Slot 0 is the worker here, so the chains are shifted by one; addWorker and removeWorker take
    // the chain's slot unshifted.
    const ConversionChain& c = chainAtSlot(slot - 1);
    if (r.gold >= r.*c.cost) {
      r.gold -= r.*c.cost;
      r.*c.counter += r.*c.increment;
      r.*c.owned += 1;
      // With a growth of 1.5, a base cost of 8 and 2 levels owned, the next level costs 2.25 * 8 =
      // 18.
      r.*c.cost = std::pow(c.growth, static_cast<double>(r.*c.owned)) * static_cast<double>(r.*c.baseCost);
    } else {
      gc.floatingMessage("Not enough..", Color::white);
    }
  }
  game.uiController().supplyText();
}

void SupplyController::addWorker(int32_t slot) {
  if (slot >= 0 && slot < kConversionChains) {
    Resources& r = *resources;
    const ConversionChain& c = chainAtSlot(slot);
    if (r.worker >= 1) {
      // Workers only move between the free count and the chain's, so each step pairs a subtraction
      // with an addition. The switch goes on with the first worker, and removeWorker turns it off
      // with the last.
      r.worker -= 1;
      r.*c.workers += 1;
      this->*c.automated = true;
    } else {
      game.gameController().floatingMessage("No workers available", Color::white);
    }
  }
  game.uiController().supplyText();
}

void SupplyController::removeWorker(int32_t slot) {
  if (slot >= 0 && slot < kConversionChains) {
    Resources& r = *resources;
    const ConversionChain& c = chainAtSlot(slot);
    if (r.*c.workers >= 1) {
      r.worker += 1;
      r.*c.workers -= 1;
      if (r.*c.workers == 0) this->*c.automated = false;
    } else {
      GameController& gc = game.gameController();
      const bool first = slot == 0;
      const Vec3 at = first ? gc.floatextpos : gc.screenMessagePoint();
      const Vec3 along = first ? gc.floatextspeed : Vec3{0, 1, 0};
      game.uiController().CreateCombatText("No workers available", at, along, 60, Color::white,
                                           first ? FloatingKind::Notice : FloatingKind::ScreenNotice);
    }
  }
  game.uiController().supplyText();
}

void SupplyController::checkUprade() {
  const Resources& r = *resources;
  // The loop counts buttons, and kButtonSlots gives the chain each one buys: button 4 is coloured
  // by the price of slot 6. Button 20, after the loop, is the worker's and is paid in coin, not
  // gold.
  for (int32_t e = 0; e < kConversionChains; ++e)
    colourButton(supplyBuyButton, e, r.gold, r.*chainAtSlot(kButtonSlots[e]).cost);
  colourButton(supplyBuyButton, kConversionChains, r.coin, r.workerCost);
}

// ---------------------------------------------------------------------------
// Conversion ticks

double SupplyController::product(int chain, double amount) const {
  const ConversionChain& c = kConversionChainTable[static_cast<size_t>(chain)];
  const Resources& r = *resources;
  const int32_t counter = r.*c.counter;
  if (c.kind == ChainKind::Marble) {
    const double scaling = c.intScaling ? static_cast<double>(r.*c.intScaling) : r.*c.doubleScaling;
    return amount * static_cast<double>(counter) / scaling;
  }
  if (c.kind == ChainKind::Plain) return amount * static_cast<double>(counter);
  // The pools: the talent tree, pets, titan rewards, equipment and the perk,
  // each a percentage, multiplied in that order.
  const bool hp = c.slot == 2;
  // A bonus record that is null counts as 0 percent, which leaves its factor at 1.
  const auto pick = [hp](const auto& sum) { return sum ? (hp ? sum->hpsupply : sum->mpsupply) : 0.0f; };
  const float tree = pick(game.treeController().treeAdditive);
  const float pets = pick(game.petController().petAdditive);
  const float gear = pick(game.equipController().equipAdditive);
  const double global = hp ? r.hpPoolGlobal : r.mpPoolGlobal;
  // The bonuses compound: an amount of 10 at counter 2 gives 20, a tree bonus of 50 makes it 30,
  // and a pet bonus of 10 makes it 33, not 32. The float casts round each factor, so dropping one
  // could change the last digits of the result.
  double p = amount * static_cast<double>(static_cast<float>(counter));
  p = p * static_cast<double>(1.0f + tree / 100.0f);
  p = p * static_cast<double>(1.0f + pets / 100.0f);
  p = p * (1 + global / 100);
  p = p * static_cast<double>(1.0f + gear / 100.0f);
  p = p * static_cast<double>(perkFactor(game.questController().perk, hp ? kHpSupplyPerk : kMpSupplyPerk));
  return p;
}

// Takes the inputs before its first wait, so no other tick can spend the same stock meanwhile. It
// doesn't check that they suffice.
Routine SupplyController::convert(int chain, double amount) {
  const ConversionChain& c = kConversionChainTable[static_cast<size_t>(chain)];
  {
    Resources& r = *resources;
    for (double Resources::*input : c.inputs)
      if (input) r.*input -= amount;
    if (c.stoneTotal) r.*c.stoneTotal -= amount;
  }
  // The speed of the tick's start holds for the whole tick.
  const float speed = game.battleController().gameSpeed;
  // At speed 2 the loop ends once the summed frame times pass 0.5. The end test is strict, so a
  // progress of exactly 1 waits one more frame.
  const float rate = 1.0f / (1.0f / speed);
  float progress = 0;
  UIController& ui = game.uiController();
  for (;;) {
    if (ui.supplyCastBar.inRange(c.slot)) setFill(ui.supplyCastBar[c.slot], std::clamp(progress, 0.0f, 1.0f));
    progress += rate * game.scheduler().deltaTime();
    co_await nextFrame();
    if (progress > 1) break;
  }

  // A load during the tick put another record in place; the product goes to
  // the record current now, at the levels current now.
  Resources& r = *resources;
  const double made = product(chain, amount);
  r.*c.product += made;
  // The orb total is tested before the addition, so a tick may carry it past kOrbTotalCap; after
  // that it stands still while the stock keeps growing.
  if (c.total && (c.total != &Resources::orblifetime || r.orblifetime <= kOrbTotalCap)) r.*c.total += made;
  r.*c.rates[0] = made;
  if (c.rates[1]) r.*c.rates[1] = amount;
  // Goes by the stock after the product is credited: 9 knowledge shows nothing, anything above
  // does. Once the tab shows, the pending test keeps the first research's button from coming back
  // after its purchase has hidden it.
  if (c.slot == 6 && revealPending(ui.hideSupplyBool, kResearchTab) && r.knowledge > kResearchTabKnowledge) {
    reveal(ui.hideSupply, ui.hideSupplyBool, kResearchTab);
    reveal(ui.hideSupply, ui.hideSupplyBool, kFirstResearch);
  }
  if (c.slot == 0 && r.gold > kKnowledgeRowGold) {
    reveal(ui.hideSupply, ui.hideSupplyBool, kKnowledgeRow);
    reveal(ui.hideSupply, ui.hideSupplyBool, kKnowledgeUpgrade);
  }
  this->*c.busy = false;
  ui.supplyText();
}

// The numbers are positions in kConversionChainTable, not slots, so reordering that table means
// changing them too.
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
