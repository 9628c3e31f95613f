// Rewarded video adverts, and the banner and rewarded requests of the
// second advert network that the game initialises too.
//
// Contents
//   Adverts ............ the interface
//   AdvertPresenter .... the screen that stands in for a video on the desktop
//   LocalAdverts ....... the desktop layer: the player confirms a simulated advert
//   UnavailableAdverts . the browser build: never ready
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ServicesBase.h"

namespace fw {

class Log;

enum class AdResult : uint8_t { Finished, Skipped, Failed };

const char* adResultName(AdResult result);

class Adverts {
 public:
  using Done = std::function<void(AdResult)>;

  virtual ~Adverts() = default;

  // Main thread, all of them.
  virtual void initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool isReady(const std::string& placement) const = 0;
  // Whether the ready placement holds an advert that can be shown.
  virtual bool hasShowableAdvert(const std::string& placement) const = 0;
  // Shows the placement's advert; the result arrives later on the main
  // thread, exactly once.
  virtual void show(const std::string& placement, Done done) = 0;

  // The second network: initialised at start; a banner at the top of the
  // screen; a rewarded advert loaded and then shown. The test device id
  // marks requests as tests.
  virtual void initializeMobileAds(const std::string& appId) = 0;
  virtual void requestBanner(const std::string& unitId, const std::string& testDeviceId) = 0;
  // Whether the advert loaded.
  virtual bool loadRewardedAdvert(const std::string& unitId, const std::string& testDeviceId) = 0;
  virtual void showRewardedAdvert() = 0;
};

// What the desktop shows in place of a video: a panel that asks the player
// to watch (Finished) or skip (Skipped) a simulated advert. The screen code
// implements it; `answer` may be called later, from the main thread, and
// only its first call counts.
class AdvertPresenter {
 public:
  virtual ~AdvertPresenter() = default;
  virtual void present(const std::string& placement, std::function<void(AdResult)> answer) = 0;
};

class LocalAdverts final : public Adverts {
 public:
  LocalAdverts(Dispatcher& dispatcher, Log* log = nullptr);

  void initialize(const std::string& gameId, bool testMode) override;
  // Any placement is ready once initialised.
  bool isReady(const std::string& placement) const override;
  bool hasShowableAdvert(const std::string& placement) const override;
  // Answered by the automatic answer when one is set, else by the
  // presenter; with neither the advert fails.
  void show(const std::string& placement, Done done) override;

  // The banner and the second network's rewarded advert do not exist on the
  // desktop: each request is logged, and no rewarded advert ever loads.
  void initializeMobileAds(const std::string& appId) override;
  void requestBanner(const std::string& unitId, const std::string& testDeviceId) override;
  bool loadRewardedAdvert(const std::string& unitId, const std::string& testDeviceId) override;
  void showRewardedAdvert() override;

  void setPresenter(std::shared_ptr<AdvertPresenter> presenter) { presenter_ = std::move(presenter); }
  // Tests and headless runs: every advert ends this way without asking.
  void setAutomaticAnswer(std::optional<AdResult> answer) { automatic_ = answer; }

  bool initialized() const { return initialized_; }
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }
  // The placements shown, oldest first.
  const std::vector<std::string>& shown() const { return shown_; }

 private:
  Log* log_;
  bool initialized_ = false;
  std::string gameId_;
  bool testMode_ = false;
  std::optional<AdResult> automatic_;
  std::shared_ptr<AdvertPresenter> presenter_;
  std::vector<std::string> shown_;
  CompletionPoster poster_;
};

class UnavailableAdverts final : public Adverts {
 public:
  explicit UnavailableAdverts(Dispatcher& dispatcher) : poster_(dispatcher) {}
  void initialize(const std::string&, bool) override {}
  bool isReady(const std::string&) const override { return false; }
  bool hasShowableAdvert(const std::string&) const override { return false; }
  // Fails.
  void show(const std::string& placement, Done done) override;
  void initializeMobileAds(const std::string&) override {}
  void requestBanner(const std::string&, const std::string&) override {}
  bool loadRewardedAdvert(const std::string&, const std::string&) override { return false; }
  void showRewardedAdvert() override {}

 private:
  CompletionPoster poster_;
};

}  // namespace fw
