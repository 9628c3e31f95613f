// The pet view inside an active pet cell.
#pragma once

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "records/PetItem.h"
#include "records/UnitStats.h"

namespace fw {

class PetSlot : public Behaviour {
 public:
  Ref<PetItem> petitem;
  Ref<UnitStats> petstats;
};

}  // namespace fw
