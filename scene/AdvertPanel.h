// The desktop's stand-in for a rewarded video. When the game shows an
// advert, the local advert layer asks this panel, which covers the whole
// screen and lets the player either watch a simulated advert (a short
// countdown, then Finished) or skip it (Skipped at once; the back key
// skips too). One advert at a time: a request while the panel is open
// fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/routines/Scheduler.h"
#include "platform/screen/Node.h"
#include "platform/services/Adverts.h"

namespace fw {

class Screen;

class AdvertPanel final : public AdvertPresenter {
 public:
  // Real seconds a simulated advert plays before it counts as watched.
  static constexpr int kWatchSeconds = 3;
  // Above every other panel of the canvas root.
  static constexpr int32_t kRenderLayer = 1000;

  // The screen and the scheduler must outlive the panel.
  AdvertPanel(Screen& screen, Scheduler& scheduler);
  // An advert still open when the panel goes fails, so its caller always
  // hears an answer.
  ~AdvertPanel() override;
  AdvertPanel(const AdvertPanel&) = delete;
  AdvertPanel& operator=(const AdvertPanel&) = delete;

  void present(const std::string& placement, std::function<void(AdResult)> answer) override;

  // "AdvertPanel" under the canvas root while an advert is asked for, else
  // null. Its children: "Dialog" with "Title", "Placement", "Status",
  // "WatchButton" and "SkipButton".
  const Ref<Node>& panel() const { return panel_; }
  bool isOpen() const { return static_cast<bool>(panel_); }

 private:
  void watch();
  Routine countdown();
  // Closes the panel, then gives the answer.
  void finish(AdResult result);

  Screen& screen_;
  Scheduler& scheduler_;
  Ref<Node> panel_;
  Ref<Node> status_;
  Ref<Node> watchButton_;
  std::function<void(AdResult)> answer_;
  RoutineHandle countdown_;
  CallbackId backKey_;
};

}  // namespace fw
