#pragma once

#include <cstdint>
#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "records/EquipItem.h"

namespace fw {

class Game;

class EquipController {
 public:
  explicit EquipController(Game& game);

  Game& game;

  // The sum of everything worn, recomputed before each battle start.
  Ref<EquipItem> equipAdditive = New<EquipItem>();

  // Rebuilds equipAdditive from everything worn.
  void calculateEquipment();
  // The reward of a titan win in titan slot 0 to 11.
  void titanLoot(int32_t slot);

  // ---- Start-up and loading.
  // The worn gear; a new account wears nothing.
  Array<Ref<EquipItem>> equipActive;
  Array<Ref<EquipItem>> equipActiveJewel;
  Array<Ref<EquipItem>> equipRing = Array<Ref<EquipItem>>::New(100);
  Array<String> equipActiveRingName = Array<String>::New(4);
  Array<int32_t> equipslotlevel = Array<int32_t>::New(30);
  Array<bool> smeltrarity = Array<bool>::New(5);
  int32_t equipID = 0;
  int32_t smelttier = 0;
  int32_t smeltrating = 0;
  // The titan-ring objects (scene objects), each holding a ring item.
  Array<Ref<Node>> equipRingList;
  // Puts the items of equipRing back into the ring objects.
  void updateObjScript();
  // The gear auto-smelt rating slider; loading sets its maximum.
  Ref<Node> ratingsmeltslider;
  // Re-reads the worn ring of each ring object and labels it with its tier.
  void getObjScript();
  // After a load: the slot objects of worn gear, jewels and the bags.
  void populateEquipsOnBoot();
  // After a load: each ring named in the stored worn-ring names into its slot.
  void setRings();
  // After a load: the stored auto-smelt settings back on their controls.
  void setSmelt();
};

}  // namespace fw
