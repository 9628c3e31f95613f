#include "persistence/GoogleController.h"

namespace fw {

GoogleController::GoogleController(Game& g) : game(g) {}

void GoogleController::postToLeaderboardPVP(int32_t newScore) {
  // TODO(persistence): the duel leaderboard post.
  (void)newScore;
}

}  // namespace fw

namespace fw {

void GoogleController::SignIn() {
  // TODO(persistence): the Play Games sign-in and its completion.
}

void GoogleController::OpenSave(int32_t saving, std::function<void(bool finished)> done) {
  // TODO(persistence): sign in when needed, open "CloudDataOne" .. "Three"
  // of the selected slot and write (saving 1) or load (0) it; call `done`
  // once the transfer has finished or failed.
  (void)saving;
  (void)done;
}

}  // namespace fw
