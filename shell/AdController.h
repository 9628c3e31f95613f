// Rewarded adverts and their seven reward cases, the second advert network's
// banner and rewarded requests, and the promo codes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"
#include "platform/services/Adverts.h"

namespace fw {

class Game;

class AdController {
 public:
  FW_SCENE_FIELD_LIST;
  // Plain seconds an advert request waits for the advert service before it
  // counts as unavailable.
  static constexpr float kReadyTimeout = 30;

  explicit AdController(Game& game);
  ~AdController();
  AdController(const AdController&) = delete;
  AdController& operator=(const AdController&) = delete;

  Game& game;

  // ---- Fields, in their declared order.
  // The promo-code entry (scene).
  FW_SCENE_NODE(promoText);
  // Per promo code: claimed in this save.
  Array<bool> promoClaimed = Array<bool>::New(50);
  // The second network's ids.
  std::string appID = "ferrowind-mobile-app";
  std::string bannerID = "ferrowind-banner-unit";
  std::string rewardedID = "ferrowind-rewarded-unit";
  // The advert service's game id, test mode and placements.
  std::string gameId = "ferrowind";
  bool testMode = true;
  std::string videoId = "video";
  std::string rewardedId = "rewardedVideo";
  std::string bannerId = "banner";
  // The reward case of the advert asked for last.
  int32_t rewardCase = 0;
  // Marks the second network's requests as tests.
  std::string testDeviceId = "ferrowind-test-device";

  // Asks for the advert of reward case `id`: on the phone build one advert
  // at a time; elsewhere granted or refused at once.
  void ShowReAd(int32_t id);
  // Waits (up to kReadyTimeout) for the advert service, then shows the
  // advert; started by ShowReAd.
  Routine WaitForReAd();
  // The shown advert's result: the asked reward on Finished.
  void AdFinished(AdResult result);
  // An advert request waits for the service or for its answer.
  bool advertPending() const { return pending_ != 0; }
  // The request on its way is for reward case `reward`.
  bool advertPendingFor(int32_t reward) const { return pending_ != 0 && rewardCase == reward; }

  // The second network's requests; no rule calls them.
  void showBanner();
  void showRewardAd();

  // The claim button of the promo page.
  void checkPromoText();

 private:
  void grant(int32_t reward);
  void unavailable();

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  uint64_t pending_ = 0;
  uint64_t lastRequest_ = 0;
};

}  // namespace fw
