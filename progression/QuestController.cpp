/*
 * Runs three shops: perks and ascend slots paid in Ascend Points, and unlock slots paid in
 * astatine. Perks are bought and sold level by level through addPerk and removePerk, while both
 * slot lists go through claimSlot, which takes the payment, raises the prices and calls back to
 * rewrite the texts. All of them draw on the one Resources record of the supply controller, so a
 * purchase in one shop changes what another can afford. initPerks has to fill the perk records
 * before their row texts are written, since those texts are built from the records.
 */
#include "progression/QuestController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/SupplyController.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "platform/services/Analytics.h"
#include "platform/services/Services.h"
#include "progression/QuestRows.h"
#include "records/Resources.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Refusal.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// `cost` is the Ascend Points one level takes, `cap` the level where buying ends, and `bonus` is
// shown as a percentage. Row 8, for example, adds 100% per level at 100 points each, up to level
// 100. The row's position is the perk's slot number, and updatePerks picks slots 0 and 24 by
// number, so rows must not be reordered.
struct PerkRow {
  const char* info;
  double bonus, cost, cap;
};
// clang-format off
constexpr PerkRow kPerkTable[QuestController::kPerks] = {
    {"Game Speed Up", 0.1, 1, 1000},          {"Battle Time Up", 0.1, 1, 1000},
    {"Drop Quality Up", 0.1, 1, 1000},        {"Drop Quantity Up", 0.1, 1, 1000},
    {"Damage Up", 1, 1, 10000},               {"Armor Up", 1, 1, 10000},
    {"HP Up", 1, 1, 10000},                   {"MP Up", 1, 1, 10000},
    {"Worker Effectiveness", 100, 100, 100},  {"HP Supply", 10, 1, 10000},
    {"MP Supply", 10, 1, 10000},              {"Passive Multiplier", 1, 1, 1000},
    {"Training Multiplier", 1, 10, 1000},     {"Tree Multiplier", 1, 100, 1000},
    {"Smelt Parts Multiplier", 1, 1, 1000},   {"Gear Multiplier", 1, 100, 1000},
    {"Pet Pieces drop quantity", 100, 1000, 10}, {"Ore drop quantity", 100, 100, 10},
    {"Gear drop quantity", 100, 100, 10},     {"Soul drop quantity", 100, 100, 10},
    {"Essence drop quantity", 100, 100, 10},  {"Map drop quantity", 100, 100, 10},
    {"Astatine drop quantity", 100, 100, 10}, {"Rock drop quantity", 100, 100, 10},
    {"Quest reward quantity", 100, 100, 10},
};

// Each prefix leaves its bracket open; the functions that append the price and the bag close it.
const char* const kUnlockPrefix[QuestController::kUnlockSlots] = {
    "New Item Drop: Game Speed Up +1% \n(Cost: ",
    "New Item Drop: Base Enemy Level +1 \n(Cost: ",
    "New Item Drop: Skip Enemy Chance +1% \n(Cost: ",
    "New Item Drop: Hero Attack Speed +1% \n(Cost: ",
    "New Item Drop: Hero Dodge Chance +1% \n(Cost: ",
    "New Item Drop: Battle Time Up +1% \n(Cost: ",
    "New Item Drop: Drop Quantity +1% \n(Cost: ",
    "New Item Drop: Drop Quality +1% \n(Cost: ",
    "New Item Drop: Hero HP +1% \n(Cost: ",
    "New Item Drop: Hero EXP +1% \n(Cost: ",
    "New Item Drop: Hero MP +1% \n(Cost: ",
};

// Slot 4 reads differently when written by the login-style pass.
const char* const kAscendPrefix[QuestController::kAscendSlots + 1] = {
    "",
    "Increase Passive Points per level +100% \n(Cost: ",
    "Increase Pet pieces drop quantity +100% \n(Cost: ",
    "Increase Ores drop quantity +100% \n(Cost: ",
    "Increase Rock drop quantity +100% \n(Cost: ",
    "Increase Gear drop quantity +100% \n(Cost: ",
    "Increase Soul drop quantity +100% \n(Cost: ",
    "Increase Essence drop quantity +100% \n(Cost: ",
    "Increase Quest reward quantity +100% \n(Cost: ",
    "Increase Map drop quantity +100% \n(Cost: ",
    "Increase Astatine drop quantity +100% \n(Cost: ",
};
constexpr const char* kAscendPrefix4Populate = "Increase Rock points +100% \n(Cost: ";
// clang-format on

constexpr int32_t kUnlockInfoText = QuestController::kUnlockSlots;

// The three forms of a perk row's text.
enum PerkForm : int32_t { kLoaded = 0, kBought = 1, kSold = 2 };

// Unlock prices grow fivefold per claim; past the int's range they stay at
// its top rather than wrap to a negative price that any stock would pay.
int32_t timesFiveSat(int32_t v) {
  // The product is taken in 64 bits so it can't overflow before the clamp. A price of 500000000
  // would become 2500000000 and is held at 2147483647.
  const int64_t r = static_cast<int64_t>(v) * 5;
  return static_cast<int32_t>(
      std::clamp<int64_t>(r, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

QuestController::QuestController(Game& g) : game(g) {}

// ---- The perk shop.

void QuestController::writeAscendTotal() {
  const Resources* r = game.supplyController().resources.get();
  if (!r) return;
  const GameController& gc = game.gameController();
  setText(AscendTotal, gc.convertValue(r->ascend) + " / " + gc.convertValue(r->ascendLifetime) + " Ascend Points");
}

void QuestController::perkRowText(int32_t slot, int32_t form) {
  const Ref<Node> row = questObjPerk.entryOrZero(slot);
  const Ref<Perk> p = perk.entryOrZero(slot);
  // The text goes into child 1, so a row with fewer than two children is left alone.
  if (!row || !p || row->childCount() < 2) return;
  std::string t = std::string(p->info.str()) + " +" + general(p->bonus) +
                  "% (Total: " + game.gameController().convertValue(p->totalBonus()) + "%) \nCost: " + general(p->cost);
  if (form == kLoaded) {
    t += " Ascend Point \nCap: ";
  } else if (form == kBought) {
    t += " Ascend Point\nCap: ";
  } else {
    // Only the sold form prints the stock, and it shows 0 when there is no Resources record.
    const Resources* r = game.supplyController().resources.get();
    t += " Ascend Point  |  Bag: " + general(r ? r->ascend : 0.0) + "\nCap: ";
  }
  t += general(p->level) + " / " + general(p->cap);
  setText(row->child(1), std::move(t));
}

void QuestController::PopulateQuestPerkText() {
  writeAscendTotal();
  for (int32_t k = 0; k < questObjPerk.lengthOrZero(); ++k) {
    // The loop follows the rows, not the perks: a row without a perk is still switched on but
    // keeps its text.
    if (!questObjPerk[k]) continue;
    questObjPerk[k]->setActive(true);
    perkRowText(k, kLoaded);
  }
}

void QuestController::addPerk(int32_t slot) {
  if (slot < 0 || slot >= kPerks) return refuseNumber(game, "perk", slot, "perk purchase");
  const Ref<Perk> p = perk.entryOrZero(slot);
  Resources* r = game.supplyController().resources.get();
  if (!p || !r) return;
  // `m` is how many levels one press asks for.
  const double m = game.uiController().perkSlotScaler;
  // The full price of m levels, even when fewer remain below the cap.
  if (r->ascend < p->cost * m) {
    game.gameController().floatingMessage("Not enough Ascend Points!", Color::white);
    return;
  }
  // A level above the cap matches none of the three branches, so nothing is charged.
  if (p->level + m <= p->cap) {
    r->ascend -= p->cost * m;
    p->level += m;
    perkRowText(slot, kBought);
    writeAscendTotal();
    updatePerks(slot);
  } else if (p->level == p->cap) {
    game.uiController().newPopUP("Max Level Reached!", {1000, 325});
  } else if (p->level < p->cap) {
    // Only the levels up to the cap are charged. At cost 10, cap 1000, level 995 and m = 10, the
    // player must hold 100 points but pays 50 for five levels.
    r->ascend -= (p->cap - p->level) * p->cost;
    p->level = p->cap;
    updatePerks(slot);
    perkRowText(slot, kBought);
    writeAscendTotal();
  }
}

void QuestController::removePerk(int32_t slot) {
  if (slot < 0 || slot >= kPerks) return refuseNumber(game, "perk", slot, "perk sale");
  const Ref<Perk> p = perk.entryOrZero(slot);
  Resources* r = game.supplyController().resources.get();
  if (!p || !r) return;
  if (!(p->level > 0)) {
    game.gameController().floatingMessage("Not enough levels!", Color::white);
    return;
  }
  // One level is sold whatever the perk multiplier, at the same price addPerk takes for it. Stock
  // and level change before the row is written because the sold form prints both.
  r->ascend += p->cost;
  p->level -= 1;
  perkRowText(slot, kSold);
  updatePerks(slot);
}

// Slot 24 is the quest reward quantity and slot 0 the game speed; other slots need no step here.
void QuestController::updatePerks(int32_t slot) {
  if (slot == 24) updatePerQuestQty();
  else if (slot == 0) game.gameController().setGameSpeed();
}

void QuestController::resetPerks() {
  // The stock is set from the lifetime total, not added up from the levels: with 40 points ever
  // earned it becomes 41, whatever is held or spent at the time.
  if (Resources* r = game.supplyController().resources.get()) r->ascend = r->ascendLifetime + 1;
  // The levels must be zero before the texts are written and before the two updatePerks calls
  // below recompute from them.
  initPerks();
  PopulateQuestPerkText();
  // The two perks that act at once would otherwise keep the refunded
  // levels' game speed and quest rewards until something recomputed them.
  updatePerks(0);
  updatePerks(24);
}

// ---- Unlock and ascend slots.

void QuestController::combatNote(const std::string& text) {
  const GameController& gc = game.gameController();
  game.uiController().CreateCombatText(text, gc.floatextpos, gc.floatextspeed, 60, Color::white, FloatingKind::Notice);
}

void QuestController::markClaimed(const Array<Ref<Node>>& objects, const Array<Ref<Node>>& texts,
                                  const Array<Ref<Node>>& buttons, int32_t slot) {
  setActive(objects.entryOrZero(slot), false);
  stopButton(buttons.entryOrZero(slot));
  colourText(texts.entryOrZero(slot), Color::green);
}

void QuestController::PopulateQuestUnlText() {
  const Resources* r = game.supplyController().resources.get();
  // Without a Resources record this pass still writes the prices and shows an empty bag, whereas
  // updateUnlCost leaves the texts as they are.
  const double astatine = r ? r->astatine : 0.0;
  for (int32_t k = 0; k < kUnlockSlots; ++k) {
    if (!questGoalUnl.inRange(k)) continue;
    setActive(questObjUnl.entryOrZero(k), true);
    setText(questTextUnl.entryOrZero(k),
            kUnlockPrefix[k] + intText(questGoalUnl[k]) + " Astatine  |  Bag: " + general(astatine) + ")");
  }
  // The loop above switches on the claimed slots' objects too, so this has to come after it to
  // hide them again.
  recolourClaimed({questGoalUnl, questCompletedUnl, questObjUnl, questTextUnl, questClaimButtonUnl, 0});
}

void QuestController::updateUnlCost() {
  const Resources* r = game.supplyController().resources.get();
  if (!r) return;
  const GameController& gc = game.gameController();
  for (int32_t k = 0; k < kUnlockSlots; ++k) {
    if (!questGoalUnl.inRange(k)) continue;
    setText(questTextUnl.entryOrZero(k), kUnlockPrefix[k] + gc.convertValue(questGoalUnl[k]) +
                                             " Astatine  |  Bag: " + gc.convertValue(r->astatine) + ")");
  }
  setText(questTextUnl.entryOrZero(kUnlockInfoText),
          "Astatine only drops while a Map is active. \nUnlock costs increases by x5 after each purchase. \nAscend "
          "to unlock and use Astatine gathered this run: " +
              gc.convertValue(r->astatinelocked));
}

void QuestController::ClaimQuestUnl(int32_t slot) {
  if (slot < 0 || slot >= kUnlockSlots) return refuseNumber(game, "unlock slot", slot, "unlock claim");
  Resources* r = game.supplyController().resources.get();
  if (!r) return;
  // The stock is passed by reference, so claimSlot takes the price straight out of the record.
  claimSlot({questGoalUnl, questCompletedUnl, questObjUnl, questTextUnl, questClaimButtonUnl, 0}, slot, r->astatine,
            "Not enough Astatine!", "Unlocked Slot ", timesFiveSat, [this] { updateUnlCost(); });
}

void QuestController::writeAscendSlots(bool afterClaim) {
  const Resources* r = game.supplyController().resources.get();
  const double held = r ? r->ascend : 0.0;
  for (int32_t k = 1; k <= kAscendSlots; ++k) {
    if (!questGoalAscend.inRange(k)) continue;
    const char* prefix = !afterClaim && k == 4 ? kAscendPrefix4Populate : kAscendPrefix[k];
    setText(questTextAscend.entryOrZero(k),
            prefix + intText(questGoalAscend[k]) + " Ascend Point  |  Bag: " + general(held) + ")");
  }
}

void QuestController::updateAscendCost() {
  const int32_t level = game.gameController().currentEnemyLevel;
  // One point, plus one for each full 100 levels: level 50 gives 1 and level 250 gives 3.
  const int32_t points = toIntSat(std::floor(static_cast<float>(level) / 100.0f)) + 1;
  setText(questTextAscend.entryOrZero(0),
          "Ascend after beating level 50 enemy. \nAscend cost increases by 1 per purchase.  \nAscend to receive "
          "these points: " +
              intText(points));
  writeAscendSlots(true);
}

void QuestController::PopulateQuestAscendText() {
  for (int32_t k = 1; k <= kAscendSlots; ++k) setActive(questObjAscend.entryOrZero(k), true);
  writeAscendSlots(false);
  recolourClaimed({questGoalAscend, questCompletedAscend, questObjAscend, questTextAscend, questClaimButtonAscend, 1});
}

void QuestController::ClaimQuestAscend(int32_t slot) {
  // Slot 0 is refused here, unlike in the unlock list, because ascend slots start at 1.
  if (slot < 1 || slot > kAscendSlots) return refuseNumber(game, "ascend slot", slot, "ascend claim");
  Resources* r = game.supplyController().resources.get();
  if (!r) return;
  claimSlot(
      {questGoalAscend, questCompletedAscend, questObjAscend, questTextAscend, questClaimButtonAscend, 1}, slot,
      r->ascend, "Not enough Ascend Points!", "Ascend Slot ", [](int32_t price) { return wrapAdd(price, 1); },
      [this] { updateAscendCost(); });
}

// Both slot lists: a claim spends the stock, marks the slot, reports it and
// reprices every slot; a press on a claimed slot only recolours.
void QuestController::claimSlot(const SlotList& list, int32_t slot, double& stock, const char* refusal,
                                const char* eventName, int32_t (*reprice)(int32_t),
                                const std::function<void()>& refresh) {
  // Goal and claim flag are indexed directly below, so a slot that either array lacks is passed
  // over.
  if (!list.goal.inRange(slot) || !list.done.inRange(slot)) return;
  // Whether a slot is still for sale is read from its button, not from `done`. recolourClaimed
  // must therefore have stopped the buttons of saved claims before a press arrives.
  if (buttonTakesInput(list.buttons.entryOrZero(slot))) {
    if (stock >= list.goal[slot]) {
      stock -= list.goal[slot];
      list.done[slot] = true;
      setActive(list.objects.entryOrZero(slot), false);
      stopButton(list.buttons.entryOrZero(slot));
      if (Analytics* a = game.services().analytics.get()) a->levelComplete(eventName + intText(slot));
      // The whole list is repriced, claimed slots included, and only after the old price was paid.
      // If every slot costs 100, one unlock claim moves them all to 500 and one ascend claim to
      // 101.
      for (int32_t& price : list.goal) price = reprice(price);
      combatNote("Claimed!");
      // The texts are rewritten after the repricing so that they show the new prices.
      refresh();
    } else {
      combatNote(refusal);
    }
  }
  // This also turns the text of a slot claimed just now green, which the claim branch doesn't do
  // itself.
  recolourClaimed(list);
}

void QuestController::recolourClaimed(const SlotList& list) {
  // Starting at `first` keeps entry 0 of the ascend lists, which is no slot, from being marked.
  for (int32_t k = list.first; k < list.done.lengthOrZero(); ++k)
    if (list.done[k]) markClaimed(list.objects, list.texts, list.buttons, k);
}

void QuestController::initPerks() {
  // This pass clears the level of every perk held, even beyond the table's 25 rows; the next one
  // covers the table only.
  for (const Ref<Perk>& p : perk)
    if (p) p->level = 0;
  for (int32_t k = 0; k < kPerks; ++k) {
    const Ref<Perk> p = perk.entryOrZero(k);
    if (!p) continue;
    // Text, bonus, cost and cap are overwritten on each call, so the table here wins over whatever
    // values the records held before.
    p->info = String(kPerkTable[k].info);
    p->bonus = kPerkTable[k].bonus;
    p->cost = kPerkTable[k].cost;
    p->cap = kPerkTable[k].cap;
  }
}

}  // namespace fw
