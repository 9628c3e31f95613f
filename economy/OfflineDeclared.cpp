// Operations the offline credit calls that belong to the pets.
#include "maps/PetController.h"

namespace fw {

Routine PetController::rollExplore(int32_t roll, int32_t slot) {
  // TODO(pets): `roll` payouts of exploring slot `slot`, 0.05 s apart.
  (void)roll;
  (void)slot;
  co_return;
}

}  // namespace fw
