#include "scene/AdvertPanel.h"

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"

namespace fw {

namespace {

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
  dialog->addImage().color = kit::kDialogFace;
  // The title and the placement at the top, the two buttons at the foot,
  // the status line in the middle of what they leave.
  Stack column = Stack::column(innerBox(dialog->size()));
  addLabel(*addNode(*dialog, "Title", column.next(90)), "Simulated advert", kit::kHeading, kit::kPanelInk);
  addLabel(*addNode(*dialog, "Placement", column.next(60)), placementName(placement), kit::kBodyText, kit::kPanelDim);
  const std::vector<Box> buttons = Stack::row(column.last(110)).split(2);
  const Box middle = column.rest();
  status_ = addNode(*dialog, "Status", middle.at, {middle.size.x, 80});
  addLabel(*status_, "Watch it to the end for the reward.", kit::kBodyText, kit::kPanelInk);
  // Watching is the action the dialog offers; skipping is the quiet way out.
  watchButton_ = addTextButton(*dialog, "WatchButton", buttons[0].at, {320, buttons[0].size.y}, "Watch",
                               kit::kButtonFace, kit::kHeading);
  watchButton_->button()->onClick = [this] { watch(); };
  Ref<Node> skip = addTextButton(*dialog, "SkipButton", buttons[1].at, {320, buttons[1].size.y}, "Skip",
                                 kit::kDeepButtonFace, kit::kHeading);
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
    status_->text()->setText("The advert ends in " + intText(left) + " s");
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
