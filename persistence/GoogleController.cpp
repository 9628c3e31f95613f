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

}  // namespace fw
