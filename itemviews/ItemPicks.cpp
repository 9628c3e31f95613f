// The picks of a tapped cell in the gear, jewel and ring lists.
#include "shell/UIController.h"

namespace fw {

void UIController::PickEquip(int32_t index, const Ref<EquipItem>& equipItem) {
  // TODO(itemviews): equip the tapped piece into the picked gear slot.
  pickRequests.push_back({EquipmentSlot::Head, index, equipItem});
}

void UIController::PickJewel(int32_t index, const Ref<EquipItem>& equipItem) {
  // TODO(itemviews): socket the tapped jewel into the picked socket.
  pickRequests.push_back({EquipmentSlot::Jewel, index, equipItem});
}

void UIController::pickRing(int32_t index, const Ref<EquipItem>& equipItem) {
  // TODO(itemviews): wear the tapped ring in the picked ring slot.
  pickRequests.push_back({EquipmentSlot::Ring, index, equipItem});
}

}  // namespace fw
