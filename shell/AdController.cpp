#include "shell/AdController.h"

namespace fw {

AdController::AdController(Game& g) : game(g) {}

void AdController::ShowReAd(int32_t id) {
  // TODO(shell): request the rewarded advert and grant case `id` when it
  // was watched.
  (void)id;
}

}  // namespace fw
