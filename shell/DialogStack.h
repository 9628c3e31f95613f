// The game screen's dialogs as one stack. The modal dialogs live in one
// container, drawn over the tabs and the HUD in the order they were shown,
// the one shown last in front; each has a backdrop over the canvas that
// takes the taps it covers. The message boxes lie over them in a container
// of their own, and the quit menu over all of them. The back key steps back
// from the page drawn in front of the game screen, be it one of these or a
// page that opens inside a tab (a skill slot's information, the skill shop,
// the gear trade), as that page's own close control would.
//
// A DialogStack is a view of the game screen: it holds the nodes the scene
// made, and keeps nothing of its own, so any copy acts on the same screen.
#pragma once

#include <functional>
#include <vector>

#include "platform/screen/Node.h"

namespace fw {

class DialogStack {
 public:
  // The container of the stacked dialogs and the quit menu, both on the
  // game screen; a scene may lack either.
  DialogStack(Ref<Node> dialogs, Ref<Node> quitMenu);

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
  // The open modal dialog that `dialog` holds of its own (a page laid over
  // it, with a backdrop of its own), the front one, or null.
  static Ref<Node> openDialogWithin(const Ref<Node>& dialog);
  // A panel's own control that steps back from it: its "Back" child, else
  // its "Close" child or the one in its "Frame" (a message box), where that
  // is a button; or null.
  static Ref<Node> closeControl(const Node& panel);
  // The control that steps back from a dialog one level: the back control
  // of the dialog it holds open, else its own close control.
  static Ref<Node> backControl(const Ref<Node>& dialog);
  // Presses that control. False when there is none or it does not take
  // taps now (it, or a panel around it, is not interactable): the dialog
  // stays.
  static bool pressClose(const Ref<Node>& dialog);

  // A panel without a close control of its own that steps back all the
  // same while it shows (the tooltip, which the next press closes; the
  // top-button row, which folds with the button that unfolded it; the
  // offline report, which closes as its rewards are taken).
  struct Closer {
    Ref<Node> panel;
    std::function<void()> close;
  };
  // The page drawn in front of the others on the game screen: of its open
  // panels (a canvas group, shown and taking touches, as is every group
  // around it), the last one drawn that is a modal dialog or holds a close
  // control of its own; or one of `closers` drawn after it while it shows.
  // Null when nothing lies over the game.
  Ref<Node> frontPage(const std::vector<Closer>& closers = {}) const;

  // A screen of the window's own (an advert, a leaderboard) lies over the
  // game screen that holds the stack, and takes touches.
  bool screenInFront() const;
  // The back key. With a screen of the window's own in front it does
  // nothing: the key is that screen's. Otherwise the front page steps back
  // one level as its own close control would (the quit menu first, as it
  // lies over all the others); a front page without a close control that
  // takes taps keeps the key, and nothing behind it steps back. False when nothing lies over the game, and the caller
  // decides what the key does then.
  bool back(const std::vector<Closer>& closers = {}) const;
  // Closes every open stacked dialog and the quit menu with the pages they
  // hold open, each as its own controls would where it has them; the
  // message boxes stay.
  void closeAll() const;

 private:
  // The child of the canvas root that holds the stack, or null.
  Ref<Node> gameScreen() const;

  Ref<Node> dialogs_, quitMenu_;
};

}  // namespace fw
