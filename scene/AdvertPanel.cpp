#include "scene/AdvertPanel.h"

#include <cctype>
#include <string>
#include <utility>

#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"

namespace fw {

namespace {

constexpr Color kDialog = Color::fromBytes(44, 50, 68);

// A placement id in words: "rewardedVideo" reads "Rewarded video advert".
std::string placementName(const std::string& placement) {
  std::string words;
  for (unsigned char c : placement) {
    if (c == '_' || c == '-') c = ' ';
    if (std::isupper(c) && !words.empty() && words.back() != ' ') words += ' ';
    words += static_cast<char>(words.empty() ? std::toupper(c) : std::tolower(c));
  }
  return words.empty() ? "Advert" : words + " advert";
}

}  // namespace

AdvertPanel::AdvertPanel(Screen& screen, Scheduler& scheduler) : screen_(screen), scheduler_(scheduler) {}

AdvertPanel::~AdvertPanel() {
  if (isOpen()) finish(AdResult::Failed);
}

void AdvertPanel::present(const std::string& placement, std::function<void(AdResult)> answer) {
  if (isOpen()) {
    if (answer) answer(AdResult::Failed);
    return;
  }
  answer_ = std::move(answer);
  panel_ = addOverlay(screen_, "AdvertPanel", kRenderLayer);
  Ref<Node> dialog = addNode(*panel_, "Dialog", {0, 0}, {860, 640});
  dialog->addImage().color = kDialog;
  addLabel(*addNode(*dialog, "Title", {0, 230}, {800, 90}), "Simulated advert", kit::kHeading, kPanelInk);
  addLabel(*addNode(*dialog, "Placement", {0, 140}, {800, 60}), placementName(placement), kit::kBodyText, kPanelDim);
  status_ = addNode(*dialog, "Status", {0, 30}, {800, 80});
  addLabel(*status_, "Watch it to the end for the reward.", kit::kBodyText, kPanelInk);
  watchButton_ =
      addTextButton(*dialog, "WatchButton", {-200, -190}, {320, 110}, "Watch", Color::fromBytes(120, 210, 140), kit::kHeading);
  watchButton_->button()->onClick = [this] { watch(); };
  Ref<Node> skip =
      addTextButton(*dialog, "SkipButton", {200, -190}, {320, 110}, "Skip", Color::fromBytes(200, 205, 220), kit::kHeading);
  skip->button()->onClick = [this] { finish(AdResult::Skipped); };
  backKey_ = scheduler_.onUpdate(this, [this](float) {
    if (screen_.backKeyDown()) finish(AdResult::Skipped);
  });
}

void AdvertPanel::watch() {
  // Skipping stays possible while the advert plays, as it does for a video.
  watchButton_->setActive(false);
  countdown_ = scheduler_.start(this, countdown(), 0, "AdvertPanel.countdown");
}

Routine AdvertPanel::countdown() {
  for (int left = kWatchSeconds; left > 0; --left) {
    status_->text()->text = "The advert ends in " + intText(left) + " s";
    co_await waitSeconds(1);
  }
  finish(AdResult::Finished);
}

void AdvertPanel::finish(AdResult result) {
  std::function<void(AdResult)> answer = std::exchange(answer_, {});
  scheduler_.stop(countdown_);
  scheduler_.removeCallback(backKey_);
  if (panel_) std::exchange(panel_, {})->destroy();
  status_ = {};
  watchButton_ = {};
  if (answer) answer(result);
}

}  // namespace fw
