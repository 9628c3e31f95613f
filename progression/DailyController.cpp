#include "progression/DailyController.h"

namespace fw {

DailyController::DailyController(Game& g) : game(g) {}

void DailyController::dailyTrack(int32_t task) {
  // TODO(daily): one step of the task.
  (void)task;
}

}  // namespace fw

namespace fw {

void DailyController::checkDaily() {
  // TODO(daily): a new day of tasks, or the countdown and labels restored.
}

}  // namespace fw
