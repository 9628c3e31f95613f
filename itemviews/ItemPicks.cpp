// The gear panel: the gear slot holders, the gear list and the picks of a
// tapped cell in the gear, jewel and ring lists.
#include "equipment/CellMoves.h"
#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "maps/InventoryController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// The holders repeat in groups of kTypes: a holder's index modulo 6 is the type of piece it lists,
// so holders 2, 8, 14, 20 and 26 list type 2.
constexpr int32_t kGearHolders = 30;
constexpr int32_t kTypes = 6;
// Gear slots 0 to 5 have jewel sockets, three each in one flat array. Slot s owns sockets 3s to 3s
// + 2, so slot 4 owns 12, 13 and 14.
constexpr int32_t kSocketedSlots = 6;
constexpr int32_t kSocketsPerSlot = 3;
constexpr int32_t kRingHolders = 4;

const Color kGreen{0, 1, 0, 1};
const Color kRed{1, 0, 0, 1};

// Takes out the first entry with the item's id; a bag without it loses
// nothing.
void takeOut(List<Ref<EquipItem>>& bag, const Ref<EquipItem>& item) {
  if (!bag || !item) return;
  for (int32_t i = 0; i < bag.Count(); ++i)
    if (bag[i] && bag[i]->equipID == item->equipID) {
      // Entries are matched by equipID rather than by handle, so another object with the same id
      // counts as the item. Returning at once limits the loss to one entry and ends the loop
      // before its index goes stale.
      bag.RemoveAt(i);
      return;
    }
}

void addTo(List<Ref<EquipItem>>& bag, const Ref<EquipItem>& item) {
  // An unset bag gets its list on first use. The parameter is a reference, so the new list lands
  // in the owner's field.
  if (!bag) bag = List<Ref<EquipItem>>::New();
  bag.Add(item);
}

}  // namespace

// The jewels of gear slot s go back to the jewel bag, socket by socket:
// no jewel stays in the sockets of a slot whose piece leaves.
static void returnJewels(Game& game, int32_t slot) {
  UIController& ui = game.uiController();
  if (slot < 0 || slot >= kSocketedSlots) return;
  List<Ref<EquipItem>>& jewels = game.inventoryController().jewelInv;
  // Slot 2 walks sockets 6, 7 and 8. The range check above keeps slots 6 to 29, which have no
  // sockets, from reaching past the layout.
  for (int32_t k = kSocketsPerSlot * slot; k < kSocketsPerSlot * slot + kSocketsPerSlot; ++k) {
    const Ref<Node> holder = ui.equipSlotJewelPicked.entryOrZero(k);
    if (!holder || holder->childCount() == 0) continue;
    const Ref<Node> cell = holder->child(0);
    // The record goes to the bag and the cell to the list as a pair; doing one without the other
    // would leave the shown list and the bag out of step.
    addTo(jewels, itemOf(cell));
    backToList(cell, ui.jewelContent);
  }
}

// Answers a tap on a gear slot. A worn piece opens the information panel, while an empty slot goes
// straight to the list of pieces that fit.
void UIController::PopulateEquip(int32_t slotID) {
  if (slotID < 0 || slotID >= kGearHolders || !equipSlotUIPicked.inRange(slotID)) return;
  // Has to be set first, because updateEquipInfo and openEquipParent take the slot from this field
  // and not from a parameter.
  lastSlotPickedEquip = slotID;
  equipChange = false;
  // The trade inputs share this information panel and switch its upgrade controls off, so they are
  // switched on again here.
  equipInfoServesTrade(false);
  setText(EquipText, "");
  if (const Ref<EquipItem> worn = wornItem(equipSlotUIPicked[slotID])) {
    updateEquipInfo(worn);
    showPanel(equipInfoParent);
    return;
  }
  equipChange = true;
  openEquipParent();
}

void UIController::openEquipParent() {
  if (equipTradeBool) {
    openEquipParentTrade();
    return;
  }
  closePanel(equipInfoParent);
  // Holder 14 gives 14 % 6 = 2. An index outside the holders falls back to type 0.
  const int32_t type =
      lastSlotPickedEquip >= 0 && lastSlotPickedEquip < kGearHolders ? lastSlotPickedEquip % kTypes : 0;
  const Ref<Node> worn = wornCell(equipSlotUIPicked.entryOrZero(lastSlotPickedEquip));
  const EquipSlot* wornSlot = worn ? slotOf(*worn) : nullptr;
  int32_t listed = 0;
  if (equipSlotParentContent)
    for (const Ref<Node>& child : equipSlotParentContent->children()) {
      const EquipSlot* s = slotOf(*child);
      if (!s || s->slotPos != type) {
        child->setActive(false);
        continue;
      }
      child->setActive(true);
      // With nothing worn, each listed cell is white. Otherwise an equal or higher rating is green
      // and a lower one red: against a worn 50, a 50 is green and a 49 red.
      colourRating(child, !wornSlot ? Color::white : s->ratingFloat >= wornSlot->ratingFloat ? kGreen : kRed);
      ++listed;
    }
  if (listed > 0) {
    // PopulateEquip clears the flag when a piece is worn, so a list opened after that needs it set
    // here for the tooltip to compare against the worn piece.
    equipChange = true;
    showPanel(equipSlotParent);
  } else {
    // PopulateEquip raises the flag before calling for an empty slot. No list opens in this
    // branch, so the flag goes down again.
    equipChange = false;
    game.gameController().floatingMessage("No equipment for this slot available.", Color::white);
  }
}

// Moves the tapped cell into the picked slot and sends a worn piece back to the bag and list. In
// trade mode the tap fills a trade input instead.
void UIController::PickEquip(int32_t index, const Ref<EquipItem>& equipItem) {
  (void)equipItem;
  if (equipTradeBool) {
    PickEquipTrade(index);
    return;
  }
  const Ref<Node> holder = equipSlotUIPicked.entryOrZero(lastSlotPickedEquip);
  const Ref<Node> picked = childAt(equipSlotParentContent, index);
  // The swap can handle a holder with no cell or one. These checks come before the first change,
  // so a refused pick leaves the bag and the cells as they were.
  if (!holder || !picked || holder->childCount() > 1) return;
  List<Ref<EquipItem>>& bag = game.inventoryController().equipInv;
  // A swap takes one record out and puts one in, so the bag cannot grow and the size check of
  // removeEquip isn't needed. The cell is already held by handle, since returning the old cell
  // changes the list that index refers to.
  takeOut(bag, itemOf(picked));
  if (holder->childCount() == 1) {
    const Ref<Node> old = holder->child(0);
    addTo(bag, itemOf(old));
    backToList(old, equipSlotParentContent);
  }
  setTouch(picked, false);
  picked->setParent(holder.get(), false);
  picked->setActive(true);
  colourRating(picked, Color::white);
  // A slot that was empty may still hold jewels: they go back as for a swap.
  returnJewels(game, lastSlotPickedEquip);
  // Called once the gear cell and the jewels are in their final places, the same order as in
  // removeEquip and PickJewel.
  game.equipController().takeWornArrays();
  // Must follow the move into the holder: updateEquipInfo shows sockets by the piece worn in the
  // slot, not by its argument.
  updateEquipInfo(itemOf(picked));
  showPanel(equipInfoParent);
  closePanel(equipSlotParent);
  equipChange = false;
}

void UIController::removeEquip() {
  const Ref<Node> holder = equipSlotUIPicked.entryOrZero(lastSlotPickedEquip);
  if (!holder || holder->childCount() == 0) return;
  List<Ref<EquipItem>>& bag = game.inventoryController().equipInv;
  // A removal adds a record without taking one out, so a full bag refuses it before anything has
  // moved. An unset bag counts as empty.
  if (bag.countOrZero() >= kBagSize) {
    GameController& gc = game.gameController();
    CreateCombatText("Gear inventory is full!", gc.screenMessagePoint(), {0, 1, 0}, 60, Color::white,
                     FloatingKind::ScreenNotice);
    return;
  }
  const Ref<Node> cell = holder->child(0);
  addTo(bag, itemOf(cell));
  backToList(cell, equipSlotParentContent);
  closePanel(equipInfoParent);
  returnJewels(game, lastSlotPickedEquip);
  // An empty slot shows no sockets.
  if (lastSlotPickedEquip >= 0 && lastSlotPickedEquip < kSocketedSlots)
    for (int32_t k = kSocketsPerSlot * lastSlotPickedEquip; k < kSocketsPerSlot * (lastSlotPickedEquip + 1); ++k)
      setActive(equipSlotJewelPicked.entryOrZero(k), false);
  game.equipController().takeWornArrays();
}

void UIController::openGear() { showPanel(gearPanel); }

void UIController::gearPanelPick(int32_t slot) {
  if (!gearPanels.inRange(slot)) return;
  // The wanted panel is closed along with the others and then shown, which leaves one of them open
  // whatever was open before. An out-of-range number leaves the current panel alone.
  for (const Ref<Node>& p : gearPanels) closePanel(p);
  showPanel(gearPanels[slot]);
}

void UIController::tradeEquipButton() { showPanel(equipTradeTransform); }

void UIController::craftEquipButton() { showPanel(equipCraftPanel); }

void UIController::smeltEquipButton(int32_t slot) {
  if (slot == 0) showPanel(equipSmeltPanel);
  else closePanel(equipSmeltPanel);
}

// slotID counts sockets across the slots, so 7 is the second socket of gear slot 2. It is stored
// for PickJewel, which receives only the jewel's index.
void UIController::openJewelPickPanel(int32_t slotID) {
  if (!equipSlotJewelPicked.inRange(slotID)) return;
  if (jewelContent && jewelContent->childCount() > 0) {
    lastSlotPickedEquipJewel = slotID;
    showPanel(jewelPickParent);
    closePanel(equipInfoParent);
  } else {
    game.gameController().floatingMessage("No jewels available", Color::white);
  }
}

void UIController::PickJewel(int32_t index, const Ref<EquipItem>& equipItem) {
  (void)equipItem;
  const Ref<Node> socket = equipSlotJewelPicked.entryOrZero(lastSlotPickedEquipJewel);
  const Ref<Node> picked = childAt(jewelContent, index);
  if (!socket || !picked || socket->childCount() > 1) return;
  List<Ref<EquipItem>>& jewels = game.inventoryController().jewelInv;
  // Filling an empty socket shrinks the jewel bag by one; replacing a jewel leaves its count as it
  // was, since the old one is added below.
  takeOut(jewels, itemOf(picked));
  setTouch(picked, false);
  if (socket->childCount() == 1) {
    const Ref<Node> old = socket->child(0);
    addTo(jewels, itemOf(old));
    backToList(old, jewelContent);
  }
  picked->setParent(socket.get(), false);
  picked->setActive(true);
  colourRating(picked, Color::white);
  game.equipController().takeWornArrays();
  showPanel(equipInfoParent);
  closePanel(jewelPickParent);
}

void UIController::openRingPickPanel(int32_t slotID) {
  if (!equipSlotRingPicked.inRange(slotID)) return;
  int32_t offered = 0;
  if (ringContent)
    for (const Ref<Node>& child : ringContent->children()) {
      const Ref<EquipItem> ring = itemOf(child);
      // A ring that is not enabled is neither counted nor touched, so its cell keeps the active
      // state it had.
      if (!ring || !ring->enabled) continue;
      child->setActive(true);
      ++offered;
    }
  if (offered > 0) {
    lastSlotPickedEquipRing = slotID;
    showPanel(ringContentParent);
  } else {
    game.gameController().floatingMessage("No rings available", Color::white);
  }
}

// Swaps ring cells between the list and the picked holder. No bag is changed here, unlike for gear
// and jewels; what is stored is the list of worn names at the end.
void UIController::pickRing(int32_t index, const Ref<EquipItem>& equipItem) {
  (void)equipItem;
  const Ref<Node> holder = equipSlotRingPicked.entryOrZero(lastSlotPickedEquipRing);
  const Ref<Node> picked = childAt(ringContent, index);
  if (!holder || !picked || holder->childCount() > 1) return;
  setTouch(picked, false);
  // Taken before the new cell goes in, because after that the holder has two children and the old
  // one could no longer be told by count.
  const Ref<Node> old = holder->childCount() == 1 ? holder->child(0) : nullptr;
  picked->setParent(holder.get(), false);
  if (old) backToList(old, ringContent);
  picked->setActive(true);
  closePanel(ringContentParent);
  EquipController& ec = game.equipController();
  // Rebuilt from the four holders on each pick, so position k always names the ring in holder k
  // and an empty holder leaves its position unset.
  Array<String> names = Array<String>::New(kRingHolders);
  for (int32_t k = 0; k < kRingHolders; ++k) {
    const Ref<Node> h = equipSlotRingPicked.entryOrZero(k);
    const Ref<EquipItem> ring = h && h->childCount() > 0 ? itemOf(h->child(0)) : nullptr;
    if (ring) names[k] = ring->equipname;
  }
  ec.equipActiveRingName = names;
}

}  // namespace fw
