// The trade roll: three gear pieces make one new piece whose tier follows
// their mean and whose rarity, sockets and type each come from one of them.
#include "equipment/AttributeTable.h"
#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "maps/InventoryController.h"
#include "platform/core/IntMath.h"
#include "platform/core/Random.h"
#include "progression/DailyController.h"
#include "shell/Game.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"

namespace fw {

namespace {

constexpr int32_t kTradeTask = 3;
constexpr int32_t kGearTypes = 6;
// The trade's base of the attribute roll in every world.
constexpr float kTradeBase = 1.06f;

}  // namespace

void EquipController::rollTradeEquipment(const Ref<EquipItem>& eq1, const Ref<EquipItem>& eq2,
                                         const Ref<EquipItem>& eq3) {
  if (!eq1 || !eq2 || !eq3) return;
  rolledAttributeTrade = Array<bool>::New(kAttributeCount);
  rolledEquipItemTrade = New<EquipItem>();
  EquipItem& piece = *rolledEquipItemTrade;
  // Unlike the drops' counter this one never restarts: it wraps like the
  // int it is.
  piece.equipID = equipID;
  equipID = wrapAdd(equipID, 1);

  // The mean tier, one up, in whole numbers: never more than the highest
  // input's tier + 1.
  const int32_t sum = wrapAdd(wrapAdd(eq1->tier, eq2->tier), eq3->tier);
  const int32_t t = wrapAdd(sum / 3, 1);
  tierFactorTrade = static_cast<float>(t);
  piece.tier = t;

  const EquipItem* inputs[] = {eq1.get(), eq2.get(), eq3.get()};
  Random& random = game.random();
  piece.EquipRarity = inputs[random.Range(0, 3)]->EquipRarity;
  piece.equipJewelSlot = inputs[random.Range(0, 3)]->equipJewelSlot;
  piece.EquipmentSlot = inputs[random.Range(0, 3)]->EquipmentSlot;

  rarityRollTrade = static_cast<int32_t>(piece.EquipRarity) + 1;
  const int32_t type = static_cast<int32_t>(piece.EquipmentSlot);
  piece.equipSlotID = type >= 0 && type < kGearTypes ? type : 0;

  // A rarity outside the enumeration gives no attribute: a count past the
  // eligible indexes would never end.
  if (rarityRollTrade >= 1 && rarityRollTrade <= 6)
    attributeRoll(piece, rolledAttributeTrade, rarityRollTrade, tierFactorTrade, kTradeBase,
                  game.worldController().maxWorld, equipAttributesTrade, true);

  UIController& ui = game.uiController();
  if (Ref<Node> cell = newCell(rolledEquipItemTrade, piece.equipSlotID, ui.equipSlotTraded.get())) {
    EquipSlot& s = *slotOf(*cell);
    s.slotPos = piece.equipSlotID;
    s.ratingFloat = piece.rating;
    s.drawSlot();
  }
  game.dailyController().dailyTrack(kTradeTask);
  List<Ref<EquipItem>>& bag = game.inventoryController().equipInv;
  if (!bag) bag = List<Ref<EquipItem>>::New();
  bag.Add(rolledEquipItemTrade);
  ui.checkRating();
}

}  // namespace fw
