/*
 * Checks that showing an advert hands its result to the caller later, through the dispatcher, and
 * not inside the call. Results come from an automatic answer or from a presenter that the test
 * answers by hand; without either, or before initialising, the result is a failure. The tests read
 * the results before and after draining the dispatcher, which separates the moment of the answer
 * from its delivery.
 */
#include "platform/services/Adverts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/RunUntilIdle.h"

namespace fw {
namespace {

// Stands in for the confirmation panel: keeps the answer for the test.
struct PanelPresenter : AdvertPresenter {
  std::vector<std::string> asked;
  std::function<void(AdResult)> answer;
  // Keeps the callback instead of calling it, so the test decides when the answer comes, how
  // often, and whether the advert layer still exists by then.
  void present(const std::string& placement, std::function<void(AdResult)> a) override {
    asked.push_back(placement);
    answer = std::move(a);
  }
};

// The dispatcher and the log are declared before the adverts because members are built in that
// order and the adverts take both.
struct AdvertsFixture : ::testing::Test {
  Dispatcher dispatcher;
  Log log = Log::capture();
  LocalAdverts adverts{dispatcher, &log};
  std::vector<AdResult> results;
  Adverts::Done done = [this](AdResult r) { results.push_back(r); };
};

TEST_F(AdvertsFixture, NothingIsReadyBeforeInitialisingAndAnUnreadyShowFails) {
  EXPECT_FALSE(adverts.isReady("rewardedVideo"));
  // A good answer is ready, so the failure below can come only from the missing initialisation.
  adverts.setAutomaticAnswer(AdResult::Finished);
  adverts.show("rewardedVideo", done);
  test::runUntilIdle(dispatcher);
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});

  adverts.initialize("1234567", true);
  EXPECT_TRUE(adverts.initialized());
  EXPECT_EQ(adverts.gameId(), "1234567");
  EXPECT_TRUE(adverts.testMode());
  EXPECT_TRUE(adverts.isReady("rewardedVideo"));
  EXPECT_TRUE(adverts.hasShowableAdvert("rewardedVideo"));
}

TEST_F(AdvertsFixture, AutomaticAnswersArriveOnTheNextDrain) {
  adverts.initialize("g", false);
  // Each show keeps the answer set at that moment. Had the answer been read at delivery, all three
  // results would be Failed, the last one set.
  for (AdResult r : {AdResult::Finished, AdResult::Skipped, AdResult::Failed}) {
    adverts.setAutomaticAnswer(r);
    adverts.show("rewardedVideo", done);
  }
  EXPECT_TRUE(results.empty());
  test::runUntilIdle(dispatcher);
  EXPECT_EQ(results, (std::vector<AdResult>{AdResult::Finished, AdResult::Skipped, AdResult::Failed}));
  EXPECT_EQ(adverts.shown().size(), 3u);
}

TEST_F(AdvertsFixture, ThePresenterAnswersOnceAndNeverInsideTheCall) {
  auto panel = std::make_shared<PanelPresenter>();
  adverts.setPresenter(panel);
  adverts.initialize("g", false);
  adverts.show("rewardedVideo", done);
  // The presenter is asked inside show, before any drain. The assertion also stops the test before
  // it would call an empty answer function.
  ASSERT_EQ(panel->asked, std::vector<std::string>{"rewardedVideo"});
  panel->answer(AdResult::Skipped);
  panel->answer(AdResult::Finished);  // a second press counts for nothing
  // The answer has been given but waits in the dispatcher, so the caller's code does not run
  // inside the presenter's call.
  EXPECT_TRUE(results.empty());
  test::runUntilIdle(dispatcher);
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Skipped});
}

TEST_F(AdvertsFixture, WithoutPresenterOrAnswerTheAdvertFailsAndSaysWhy) {
  adverts.initialize("g", false);
  adverts.show("rewardedVideo", done);
  test::runUntilIdle(dispatcher);
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
  EXPECT_TRUE(log.contains("nothing can show", LogLevel::Warning));
}

TEST_F(AdvertsFixture, AnAnswerAfterTheLayerIsGoneReachesNobody) {
  auto panel = std::make_shared<PanelPresenter>();
  {
    // The panel outlives this layer and keeps its callback, so the answer after the block arrives
    // when the layer is gone and must be dropped.
    LocalAdverts shortLived(dispatcher);
    shortLived.setPresenter(panel);
    shortLived.initialize("g", false);
    shortLived.show("rewardedVideo", done);
  }
  panel->answer(AdResult::Finished);
  test::runUntilIdle(dispatcher);
  EXPECT_TRUE(results.empty());
}

TEST_F(AdvertsFixture, BannerAndSecondNetworkRequestsOnlyLog) {
  adverts.initializeMobileAds("app-id");
  adverts.requestBanner("banner-unit", "test-device");
  EXPECT_FALSE(adverts.loadRewardedAdvert("rewarded-unit", "test-device"));
  adverts.showRewardedAdvert();
  EXPECT_TRUE(log.contains("banner banner-unit requested"));
  // Nothing was queued, so these requests will bring no later result either.
  EXPECT_EQ(dispatcher.pending(), 0u);
}

TEST(UnavailableAdverts, AreNeverReadyAndFail) {
  Dispatcher dispatcher;
  UnavailableAdverts adverts(dispatcher);
  adverts.initialize("g", true);
  EXPECT_FALSE(adverts.isReady("rewardedVideo"));
  // Empty until the callback runs, which tells "no answer yet" apart from a Failed result.
  std::optional<AdResult> result;
  adverts.show("rewardedVideo", [&](AdResult r) { result = r; });
  EXPECT_FALSE(result);
  test::runUntilIdle(dispatcher);
  EXPECT_EQ(result, AdResult::Failed);
}

}  // namespace
}  // namespace fw
