// A press-and-hold control in one of two roles. A repeat control runs its
// action on a tap and again and again, faster and faster, while held. A
// tooltip control (a cell of the gear or map lists) runs its action on a tap
// and opens the item's tooltip instead when held briefly.
#pragma once

#include <functional>

#include "platform/routines/Scheduler.h"
#include "platform/screen/Node.h"

namespace fw {

class Game;

class HoldButtonEventHandler final : public Behaviour, public PressHandler, public ReleaseHandler, public TapHandler {
 public:
  explicit HoldButtonEventHandler(Game& game) : game_(game) {}
  ~HoldButtonEventHandler() override;

  std::function<void()> OnButtonHeld;
  bool tooltipRequired = false;
  bool equipToolTip = false;
  bool mapToolTip = false;

  float updateButtonSpeed = 0;
  float timePassed = 0;
  bool tooltipTriggered = false;
  // The current press has ended with a click.
  bool fingermoved = false;
  bool pressed = false;

  void onPress(const PointerEvent& e) override;
  // A press that ends without a click (the finger slid off, or the press
  // became a drag of a list) ends the hold too.
  void onRelease(const PointerEvent& e) override;
  void onTap(const PointerEvent& e) override;
  void onDestroy() override;

  // The tooltips of the held cell's gear piece or map
  // (itemviews/Tooltips.cpp).
  void showEquipToolTip();
  void showMapToolTip();

 private:
  Routine InvokeRepeat();
  Routine InvokeUpdate();
  Game& game_;
};

}  // namespace fw
