// The pet view inside an active pet cell.
#pragma once

#include "platform/Node.h"
#include "platform/Ref.h"
#include "records/PetItem.h"
#include "records/UnitStats.h"

namespace fw {

class PetSlot : public Behaviour {
 public:
  Ref<PetItem> petitem;
  Ref<UnitStats> petstats;
};

}  // namespace fw
