// The town tab's texts: the supply panel with its net rates, the bag, the
// upgrade and research panels, and the five tab buttons that switch them.
#include <array>
#include <string>

#include "economy/ConversionChains.h"
#include "economy/Research.h"
#include "economy/SupplyController.h"
#include "economy/TownBag.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

using R = Resources;

// Upgrade rows by chain slot.
constexpr std::array<const char*, kConversionChains> kUpgradeLabels = {
    " Gold per Ore conversion  |  Level: ",         " Herb per Gold conversion  |  Level: ",
    " HP per Herb conversion  |  Level: ",          " MP per Herb conversion  |  Level: ",
    " N. Stone per N. Rock conversion  |  Level: ", " N. Marble per N. Stone conversion  |  Level: ",
    " Knowledge per Gold conversion  |  Level: ",   " Orb per Knowledge conversion  |  Level: ",
    " F. Stone per F. Rock conversion  |  Level: ", " F. Marble per F. Stone conversion  |  Level: ",
    " I. Stone per I. Rock conversion  |  Level: ", " I. Marble per I. Stone conversion  |  Level: ",
    " L. Stone per L. Rock conversion  |  Level: ", " L. Marble per L. Stone conversion  |  Level: ",
    " W. Stone per W. Rock conversion  |  Level: ", " W. Marble per W. Stone conversion  |  Level: ",
    " C. Stone per C. Rock conversion  |  Level: ", " C. Marble per C. Stone conversion  |  Level: ",
    " H. Stone per H. Rock conversion  |  Level: ", " H. Marble per H. Stone conversion  |  Level: ",
};

// The element letters of the stone and marble slots, from slot 4 on.
constexpr char kElementLetters[] = "NFILWCH";

// An index outside the array is skipped, so a panel with fewer texts than there are rows shows the
// rows it has room for.
void writeAt(const Array<Ref<Node>>& texts, int32_t i, std::string s) {
  if (texts.inRange(i)) setText(texts[i], std::move(s));
}

// What slot k's rate text shows: the net rate of a good that other chains
// consume, the gross rate of an end product.
double shownRate(const Resources& r, int32_t slot) {
  // The cases read the adjusted fields that netRates fills, so netRates has to run first or these
  // slots show the rates of an earlier pass. A chain whose product becomes the input of another
  // chain needs a case here and a line in netRates.
  switch (slot) {
    case 0: return r.goldPerSecAdjusted;
    case 1: return r.healingHerbPerSecAdjusted;
    case 6: return r.knowledgePerSecAdjusted;
    case 4: return r.NStonePerSecAdjusted;
    case 8: return r.FStonePerSecAdjusted;
    case 10: return r.IStonePerSecAdjusted;
    case 12: return r.LStonePerSecAdjusted;
    case 14: return r.WStonePerSecAdjusted;
    case 16: return r.CStonePerSecAdjusted;
    case 18: return r.HStonePerSecAdjusted;
    default: return r.*chainAtSlot(slot).rates[0];
  }
}

// Fills the adjusted rates from the gross rates and the chains' input amounts. It starts from the
// gross fields each time and never from the adjusted ones, so repeated calls don't subtract twice.
void netRates(Resources& r) {
  // Every chain but the gold chain takes its input amount of gold.
  double gold = r.goldPerSec;
  // With 100 gold made per second and amounts of 30 for HP and 20 for MP, the other amounts being
  // 0, the net gold is 50. The result can go below zero, and supplyText colours it by its sign.
  for (double R::*taken : {&R::healingHerbAmount, &R::hpPoolAmount, &R::mpPoolAmount, &R::NStoneAmount,
                           &R::NMarbleAmount, &R::knowledgeAmount, &R::orbAmount, &R::FStoneAmount, &R::FMarbleAmount,
                           &R::IStoneAmount, &R::IMarbleAmount, &R::LStoneAmount, &R::LMarbleAmount, &R::WStoneAmount,
                           &R::WMarbleAmount, &R::CStoneAmount, &R::CMarbleAmount, &R::HStoneAmount, &R::HMarbleAmount})
    gold -= r.*taken;
  r.goldPerSecAdjusted = gold;
  // Herbs feed both potion chains, and the same two amounts were already taken from the gold
  // above. With 60 herbs made and amounts of 30 and 20, the net is 10.
  r.healingHerbPerSecAdjusted = r.healingHerbPerSec - r.hpPoolAmount - r.mpPoolAmount;
  r.knowledgePerSecAdjusted = r.knowledgePerSec - r.orbAmount;
  // Each stone is consumed by the marble chain of its own element, so 8 stones made against a
  // marble amount of 3 leave 5.
  r.NStonePerSecAdjusted = r.NStonePerSec - r.NMarbleAmount;
  r.FStonePerSecAdjusted = r.FStonePerSec - r.FMarbleAmount;
  r.IStonePerSecAdjusted = r.IStonePerSec - r.IMarbleAmount;
  r.LStonePerSecAdjusted = r.LStonePerSec - r.LMarbleAmount;
  r.WStonePerSecAdjusted = r.WStonePerSec - r.WMarbleAmount;
  r.CStonePerSecAdjusted = r.CStonePerSec - r.CMarbleAmount;
  r.HStonePerSecAdjusted = r.HStonePerSec - r.HMarbleAmount;
}

// The description line of the chain in `slot`.
std::string description(const GameController& gc, const Resources& r, int32_t slot) {
  const ConversionChain& c = chainAtSlot(slot);
  const int32_t w = r.*c.workers;
  const std::string workers = intText(w);
  const std::string made = intText(wrapMul(r.*c.counter, w));
  // The rate at the end of the line comes from shownRate and may be net, while `made` is the
  // workers' gross output. For slot 0, 3 workers with a counter of 4 read "12 Gold per second"
  // even when the other chains use up more gold than that and the rate is negative.
  const std::string rate = general(shownRate(r, slot)) + "/s";
  const auto conv = [&gc](double x) { return gc.convertValue(x); };
  switch (slot) {
    case 0:
      return "Convert " + workers + " Ore to " + made + " Gold per second.\nW: " + workers +
             "  |  Bag: " + conv(r.coin) + " Ore(s)  |  Gold: " + rate;
    case 1:
      return "Convert " + workers + " Gold to " + made + " Healing Herb(s) per second.\nW: " + workers +
             "  |  Bag: " + conv(r.gold) + " Gold  |  Herbs: " + rate;
    case 6:
      return "Convert " + workers + " Gold to " + made + " Knowledge per second.\nW: " + workers +
             "  |  Bag: " + conv(r.gold) + " Gold  |  KN: " + rate;
    case 2:
    case 3:
      return "Convert " + workers + " Herb & Gold to " + made +
             (slot == 2 ? " Health Potion per second.\nW: " : " Mana Potion per second.\nW: ") + workers +
             "  |  Bag: " + f0(r.healingHerb) + (slot == 2 ? " Herbs  |  HP: " : " Herbs  |  MP: ") + rate;
    case 7:
      return "Convert " + workers + " Knowledge & Gold to " + made + " Orb per second.\nW: " + workers +
             "  |  Bag: " + conv(r.gold) + " Gold : " + conv(r.knowledge) + " KN  |  Orb: " + rate;
    // What remains are the rock, stone and marble chains: slots 4 and 5, and those from 8 on.
    default: break;
  }
  // Slots 4 and 5 map to index 0, "N". From 8 on each element takes two slots: 8 and 9 give 1,
  // "F", and 18 and 19 give 6, "H".
  const std::string x(1, kElementLetters[slot < 8 ? 0 : (slot - 8) / 2 + 1]);
  const std::string rock = f0(r.*c.inputs[1]);
  if (c.kind != ChainKind::Marble)
    return "Convert " + workers + " " + x + ". Rock & Gold to " + made + " " + x +
           ". Stone per second.\nW: " + workers + "  |  Bag: " + rock + " " + x + ". Rock(s) : " + conv(r.gold) +
           " Gold  |  " + x + "S: " + rate;
  // A marble chain scales its workers by one of two fields, and intScaling wins when it is set.
  // With 3 workers and a scaling of 10 the text says 30. The double branch goes through general,
  // so a fractional product isn't cut to a whole number.
  const std::string moved =
      c.intScaling ? intText(wrapMul(w, r.*c.intScaling)) : general(static_cast<double>(w) * r.*c.doubleScaling);
  return "Convert " + moved + " " + x + ". Rock & Stone & Gold to " + made + " " + x +
         ". Marble per second.\nW: " + workers + "  |  Bag: " + rock + " " + x + ". Rock(s) : " + f0(r.*c.inputs[2]) +
         " Stone : " + conv(r.gold) + " Gold  |  " + x + "M: " + rate;
}

}  // namespace

// Refreshes the whole town tab in one pass: net rates, supply rows, upgrade and research texts,
// then the bag.
void UIController::supplyText() {
  // With the town closed nothing below runs, so the adjusted rates in Resources also keep their
  // last values until the next call with it open.
  if (!townOpened) return;
  const GameController& gc = game.gameController();
  SupplyController& supply = game.supplyController();
  Resources& r = *supply.resources;
  // Has to come before the loops, because shownRate and the colour test read the fields it writes.
  netRates(r);
  for (int32_t k = 0; k < kConversionChains; ++k) {
    writeAt(townSupplyTextSec, k, gc.convertValue(shownRate(r, k)) + "/s");
    writeAt(townSupplyTextWorker, k, intText(r.*chainAtSlot(k).workers));
  }
  // Only the gold rate is coloured: red while the other chains take more gold than is made, green
  // for a surplus and white at exactly 0.
  if (townSupplyTextSec.inRange(0))
    if (Text* t = firstText(townSupplyTextSec[0]))
      t->color = r.goldPerSecAdjusted < 0 ? Color::red : r.goldPerSecAdjusted > 0 ? Color::green : Color::white;
  setText(townSupplyWorkerText, "WORKERS: " + intText(r.worker) + " / " + intText(r.workerOwned));
  writeAt(townSupplyText, 0,
          "Hire a new worker (W). Current: " + intText(r.worker) + "/" + intText(r.workerOwned) +
              "\nCost: " + gc.convertValue(r.workerCost) + " Ore(s)  |  Bag: " + gc.convertValue(r.coin) + " Ore(s)");
  // Entry 0 holds the hiring text, so the description of chain slot k goes to entry k + 1. The
  // rate and worker arrays above have no such offset.
  for (int32_t k = 0; k < kConversionChains; ++k) writeAt(townSupplyText, k + 1, description(gc, r, k));
  townUpgradeTextUpdate();
  townResearchTextUpdate();
  supply.checkUprade();
  UpdateInventory();
}

// The stock texts are written only while the town is open, but the hero training text is refreshed
// on every call, so an early return for a closed town would leave that one stale.
void UIController::UpdateInventory() {
  if (townOpened) {
    const GameController& gc = game.gameController();
    const Resources& r = *game.supplyController().resources;
    setText(goldText, "$" + gc.convertValue(r.gold));
    for (size_t i = 0; i < kTownBag.size(); ++i)
      writeAt(resourcesText, static_cast<int32_t>(i), gc.convertValue(r.*kTownBag[i].stock));
  }
  updateHeroTrainText();
}

void UIController::townUpgradeTextUpdate() {
  const GameController& gc = game.gameController();
  const Resources& r = *game.supplyController().resources;
  const std::string bag = " Gold  |  Bag: " + gc.convertValue(r.gold) + " Gold";
  // k picks the chain, its label and its text alike, so kUpgradeLabels has to keep the slot order
  // of chainAtSlot.
  for (int32_t k = 0; k < kConversionChains; ++k) {
    const ConversionChain& c = chainAtSlot(k);
    writeAt(townUpgradeText, k,
            "+" + intText(r.*c.increment) + kUpgradeLabels[static_cast<size_t>(k)] + intText(r.*c.owned) +
                "\nCost: " + gc.convertValue(r.*c.cost) + bag);
  }
}

void UIController::townResearchTextUpdate() {
  const GameController& gc = game.gameController();
  const SupplyController& supply = game.supplyController();
  const std::string bag = " Knowledge  |  Bag: " + gc.convertValue(supply.resources->knowledge) + " Knowledge";
  // The price is asked from the supply controller on each refresh, and i must mean the same
  // research in kResearch, in researchPrice and in the text array.
  for (int32_t i = 0; i < kResearchSlots; ++i)
    writeAt(townResearchText, i,
            kResearch[static_cast<size_t>(i)].description + gc.convertValue(supply.researchPrice(i)) + bag);
}

namespace {
// Sets each of the five panels on or off by comparing it with the chosen one, so opening one
// closes the rest. A new town panel has to join this list, or it would stay open beside the
// others.
void showTownPanel(UIController& ui, const Ref<Node>& chosen) {
  for (const Ref<Node>* p :
       {&ui.townSupplyPanel, &ui.townBagPanel, &ui.townUpgradePanel, &ui.townResearchPanel, &ui.townAutoPanel})
    setPanel(*p, *p == chosen);
}
}  // namespace

void UIController::townSupplyButton() {
  // Texts are written before the panel is shown, so it doesn't appear with old numbers. supplyText
  // does nothing while townOpened is false, yet the panel is still switched.
  supplyText();
  showTownPanel(*this, townSupplyPanel);
}

void UIController::townBagButton() {
  UpdateInventory();
  showTownPanel(*this, townBagPanel);
}

void UIController::townUpgradeButton() {
  townUpgradeTextUpdate();
  showTownPanel(*this, townUpgradePanel);
}

void UIController::townResearchButton() {
  townResearchTextUpdate();
  showTownPanel(*this, townResearchPanel);
}

void UIController::townAutoButton() {
  townResearchTextUpdate();
  showTownPanel(*this, townAutoPanel);
}

}  // namespace fw
