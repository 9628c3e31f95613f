// The game screen's dialogs as one stack. The modal dialogs live in one
// container, drawn over the tabs and the HUD in the order they were shown,
// the one shown last in front; each has a backdrop over the canvas that
// takes the taps it covers. The message boxes lie over them in a container
// of their own, and the quit menu over all of them. The back key walks back
// through them, front first.
//
// A DialogStack is a view of the three: it holds the nodes the scene made,
// and keeps nothing of its own, so any copy acts on the same screen.
#pragma once

#include "platform/screen/Node.h"

namespace fw {

class DialogStack {
 public:
  // The container of the stacked dialogs, the message boxes' container and
  // the quit menu; a scene may lack any of them.
  DialogStack(Ref<Node> dialogs, Ref<Node> boxes, Ref<Node> quitMenu);

  // Makes `panel` one of the stacked dialogs: it moves into the stack, as
  // the last of them, and is modal.
  void add(const Ref<Node>& panel) const;
  // Shows a dialog in front of the others of its container, with its
  // opening animation when `animate`.
  static void show(const Ref<Node>& panel, bool animate = true);

  // Open: active, not destroyed and, with a canvas group, seen and taking
  // touches.
  static bool isOpen(const Node& n);
  static bool isOpen(const Ref<Node>& n);
  // The open child drawn in front of the others, or null.
  static Ref<Node> frontOpen(const Ref<Node>& container);
  // The open modal dialog that `dialog` holds of its own (a page laid over
  // it, with a backdrop of its own), the front one, or null.
  static Ref<Node> openDialogWithin(const Ref<Node>& dialog);
  // The control that steps back from a dialog one level: the back control
  // of the dialog it holds open, else its own close control, its "Close"
  // child, the one in its "Frame" (a message box), or its "Back" child.
  static Ref<Node> backControl(const Ref<Node>& dialog);
  // Presses that control. False when there is none or it does not take
  // taps now: the dialog stays.
  static bool pressClose(const Ref<Node>& dialog);

  // A screen of the window's own (an advert, a leaderboard) lies over the
  // game screen that holds the stack, and takes touches.
  bool screenInFront() const;
  // The back key. With a screen of the window's own in front it does
  // nothing: the key is that screen's. Otherwise the quit menu, else the
  // front message box, else the front dialog steps back one level as its
  // own back or close control would. False when none of them is open, and the caller decides
  // what the key does then.
  bool back() const;
  // Closes every open stacked dialog and the quit menu with the pages they
  // hold open, each as its own controls would where it has them; the
  // message boxes stay.
  void closeAll() const;

 private:
  Ref<Node> dialogs_, boxes_, quitMenu_;
};

}  // namespace fw
