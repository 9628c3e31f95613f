/*
 * Runs a held control as a routine on the scheduler, owned by this object. onPress picks the
 * routine by tooltipRequired; release and tap change flags that the routine reads when its wait
 * ends. Destruction stops the routines, because they use this object's fields.
 */
#include "shell/HoldButton.h"

#include "shell/Game.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

HoldButtonEventHandler::~HoldButtonEventHandler() { game_.scheduler().stopAll(this); }

void HoldButtonEventHandler::onDestroy() { game_.scheduler().stopAll(this); }

void HoldButtonEventHandler::onPress(const PointerEvent&) {
  if (tooltipRequired) {
    tooltipTriggered = false;
    game_.uiController().closeToolTipPanel();
    updateButtonSpeed = 0.01f;
    fingermoved = false;
    pressed = true;
    game_.scheduler().start(this, InvokeUpdate(), 0, "InvokeUpdate");
  } else {
    updateButtonSpeed = 0.5f;
    pressed = true;
    game_.scheduler().start(this, InvokeRepeat(), 0, "InvokeRepeat");
  }
}

void HoldButtonEventHandler::onRelease(const PointerEvent&) { pressed = false; }

void HoldButtonEventHandler::onTap(const PointerEvent&) {
  timePassed = 0;
  fingermoved = true;
  pressed = false;
  // A tooltip opened by this press swallows the tap, so the action does not run as well.
  if (!tooltipTriggered && OnButtonHeld) OnButtonHeld();
}

Routine HoldButtonEventHandler::InvokeRepeat() {
  tooltipTriggered = false;
  timePassed = 0;
  while (pressed) {
    // Waits of 0.5, 0.4, 0.3, 0.2 and 0.1 seconds put the fifth action about 1.5 seconds into the
    // hold.
    co_await waitSeconds(updateButtonSpeed);
    // The release can come during the wait; without this second look a quick tap would act twice.
    if (pressed && OnButtonHeld) OnButtonHeld();
    // No floor: from the sixth repeat on every wait is a frame.
    updateButtonSpeed -= 0.1f;
  }
}

Routine HoldButtonEventHandler::InvokeUpdate() {
  tooltipTriggered = false;
  timePassed = 0;
  while (pressed && !fingermoved && timePassed < 0.05f) {
    co_await waitSeconds(updateButtonSpeed);
    // Adds the requested 0.01 seconds, not measured time, so long frames stretch the hold.
    timePassed += updateButtonSpeed;
  }
  if (fingermoved) co_return;
  if (!tooltipRequired) {
    if (OnButtonHeld) OnButtonHeld();
    co_return;
  }
  if (!(timePassed >= 0.05f)) co_return;
  // With no child there is no tooltip to show, and the tap still runs the action.
  if (node().childCount() == 0) {
    tooltipTriggered = false;
    co_return;
  }
  tooltipTriggered = true;
  if (equipToolTip) showEquipToolTip();
  else if (mapToolTip) showMapToolTip();
}

// showEquipToolTip and showMapToolTip: itemviews/Tooltips.cpp.

void UIController::showToolTipPanel() {
  if (!tooltipPanel) return;
  setPanelAlpha(tooltipPanel, 1);
  tooltipPanel->canvasGroup()->playOpening();
}

void UIController::closeToolTipPanel() { setPanelAlpha(tooltipPanel, 0); }

}  // namespace fw
