// The pet cell's own part: the pet's record and stat record.
#pragma once

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "records/PetItem.h"
#include "records/UnitStats.h"

namespace fw {

class PetController;

class PetSlot final : public Behaviour {
 public:
  Ref<PetItem> petitem;
  Ref<UnitStats> petstats;
  // The cell's root object; its place among its siblings is the cell's place
  // in the pool. The node carrying this view when unset.
  Node* parent = nullptr;
  // The controller the cell reports to; a cell the scene left unwired
  // does nothing when tapped.
  PetController* pets = nullptr;

  Node& root() const { return parent ? *parent : node(); }
  // A tap on the cell in the pool: it goes into the slot opened last.
  void petCall();
  // Fills the pet popup with this pet and shows it.
  void updatePetInfo();
};

}  // namespace fw
