// The trade panel: three input slots filled by hand from the gear list or
// by the automatic fill, the trade of their pieces for one, and the result
// holder with its information panel.
#include <algorithm>

#include "equipment/CellMoves.h"
#include "equipment/EquipController.h"
#include "maps/InventoryController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Refusal.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr int32_t kInputs = 3;

// The piece lying in an input slot or the result holder: its one child's.
Ref<EquipItem> heldItem(const Ref<Node>& holder) {
  return holder && holder->childCount() == 1 ? itemOf(holder->child(0)) : nullptr;
}

// Lowest tier first; entries without a record last.
bool lowerTier(const Ref<EquipItem>& a, const Ref<EquipItem>& b) {
  // Two entries without a record are equal, as a && !b is false both ways round. That keeps the
  // strict weak ordering the sort requires.
  if (!a || !b) return a && !b;
  return a->tier < b->tier;
}

}  // namespace

// The controls are made unresponsive rather than hidden, and one may carry a button, a toggle or
// both. The setting lasts until the next call, so each way into the shared panel calls this with
// its own value.
void UIController::equipInfoServesTrade(bool trade) {
  for (const Ref<Node>& control : equipInfoUpgradeControls) {
    if (!control) continue;
    if (Button* b = control->button()) b->interactable = !trade;
    if (Toggle* t = control->toggle()) t->interactable = !trade;
  }
}

// Numbers 0 to 2 are the inputs; 3 and above stand for the result holder.
void UIController::PopulateEquipTrade(int32_t slotID) {
  if (slotID < 0) {
    refuseNumber(game, "trade slot", slotID, "trade panel");
    return;
  }
  if (slotID < kInputs) {
    lastSlotPickedEquipTrade = slotID;
    // An empty input skips updateEquipInfo, so without this the panel would still show the text of
    // the piece looked at before.
    setText(EquipText, "");
    equipInfoServesTrade(true);
    if (const Ref<EquipItem> piece = heldItem(equipSlotTradePicked.entryOrZero(slotID))) updateEquipInfo(piece);
    // Sends the next openEquipParent and PickEquip to their trade versions, until PickEquipTrade
    // clears it.
    equipTradeBool = true;
    showPanel(equipInfoParent);
    closePanel(equipTradeTransform);
    return;
  }
  if (const Ref<EquipItem> result = heldItem(equipSlotTraded)) {
    updateEquipTradeInfo(result);
    showPanel(equipTradeInfo);
    closePanel(equipTradeTransform);
  } else {
    game.gameController().floatingMessage("No gear in slot", Color::white);
  }
}

// Lists the gear without a filter by type, since an input takes a piece of any slot. Cells hidden
// or coloured by openEquipParent are shown again in white.
void UIController::openEquipParentTrade() {
  if (!equipSlotParentContent || equipSlotParentContent->childCount() == 0) {
    game.gameController().floatingMessage("No equipment for available for trading.", Color::white);
    return;
  }
  closePanel(equipInfoParent);
  for (const Ref<Node>& child : equipSlotParentContent->children()) {
    child->setActive(true);
    colourRating(child, Color::white);
  }
  showPanel(equipSlotParent);
}

// Moves the tapped cell into the picked input. The record stays in the gear bag while its cell
// lies there; tradeEquipEnter is what removes it.
void UIController::PickEquipTrade(int32_t index) {
  equipTradeBool = false;
  const Ref<Node> input = equipSlotTradePicked.entryOrZero(lastSlotPickedEquipTrade);
  const Ref<Node> picked = childAt(equipSlotParentContent, index);
  if (!input || !picked || input->childCount() > 1) return;
  setTouch(picked, false);
  // The old cell leaves before the new one enters, so the input ends with one child, the count
  // heldItem asks for.
  if (input->childCount() == 1) backToList(input->child(0), equipSlotParentContent);
  intoHolder(picked, input);
  showPanel(equipTradeTransform);
  closePanel(equipSlotParent);
}

// Fills the inputs with the lowest-tier unlocked pieces, replacing what was put there by hand.
void UIController::autoEquipTrade() {
  List<Ref<EquipItem>>& bag = game.inventoryController().equipInv;
  // Sorts the bag itself and not a copy, so the new order remains afterwards. The stable sort
  // keeps pieces of equal tier in the order they had.
  if (bag) std::stable_sort(bag.items().begin(), bag.items().end(), lowerTier);
  // An unset bag counts as 0 and leaves here, so the loop over it below has a list. Locked pieces
  // are included in this count.
  if (bag.countOrZero() <= 2) {
    game.gameController().floatingMessage("Not enough gear for trading!", Color::white);
    return;
  }
  for (const Ref<Node>& input : equipSlotTradePicked)
    if (input && input->childCount() == 1) backToList(input->child(0), equipSlotParentContent);
  if (!equipSlotParentContent) return;
  for (const Ref<EquipItem>& piece : bag) {
    if (!piece || piece->locked) continue;
    // The cell is found by id and moved after the inner loop has ended, so the list's children do
    // not change while they are being walked.
    Ref<Node> cell;
    for (const Ref<Node>& child : equipSlotParentContent->children()) {
      const Ref<EquipItem> shown = itemOf(child);
      if (shown && shown->equipID == piece->equipID) {
        cell = child;
        break;
      }
    }
    if (!cell) continue;
    Ref<Node> empty;
    for (const Ref<Node>& input : equipSlotTradePicked)
      if (input && input->childCount() == 0) {
        empty = input;
        break;
      }
    if (!empty) return;
    cell->setActive(true);
    intoHolder(cell, empty);
  }
}

void UIController::tradeEquipEnter() {
  int32_t filled = 0;
  for (const Ref<Node>& input : equipSlotTradePicked)
    if (input && input->childCount() >= 1) ++filled;
  // Both tests are needed: with four inputs and three filled, the first would pass and the
  // indexing below could meet an empty one.
  if (filled != kInputs || equipSlotTradePicked.lengthOrZero() != kInputs) return;
  Ref<EquipItem> pieces[kInputs];
  for (int32_t i = 0; i < kInputs; ++i) {
    pieces[i] = itemOf(equipSlotTradePicked[i]->child(0));
    // A cell without a piece trades nothing and loses nothing.
    if (!pieces[i]) return;
  }
  EquipController& ec = game.equipController();
  // The pieces are held by handle in the local array, so the roll and the removals below do not
  // depend on the cells still being in their inputs.
  ec.rollTradeEquipment(pieces[0], pieces[1], pieces[2]);
  List<Ref<EquipItem>>& bag = game.inventoryController().equipInv;
  for (int32_t i = 0; i < kInputs; ++i) {
    // Record and cell leave together; a record left behind would still count towards the minimum
    // in autoEquipTrade.
    if (bag) bag.Remove(pieces[i]);
    ec.gearPoolAdd(equipSlotTradePicked[i]->child(0));
  }
  // Runs once the three records are out of the bag.
  checkRating();
  // With an earlier result still in the holder, its first cell goes to the list. Two cells thus
  // become one, which PopulateEquipTrade needs to show a result.
  if (equipSlotTraded && equipSlotTraded->childCount() >= 2)
    backToList(equipSlotTraded->child(0), equipSlotParentContent);
  if (equipSlotTraded && equipSlotTraded->childCount() >= 1) setTouch(equipSlotTraded->child(0), false);
  // Refills the inputs for the next trade, or tells the player when two or fewer pieces remain.
  autoEquipTrade();
}

void UIController::equipTradeCloseButton() {
  closePanel(equipTradeInfo);
  showPanel(equipTradeTransform);
}

}  // namespace fw
