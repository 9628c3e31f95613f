#include "shell/DialogStack.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/screen/Screen.h"
#include "shell/PanelSwitch.h"

namespace fw {

namespace {

// One render layer for every stacked dialog: the order they were shown in
// decides which lies in front.
constexpr int32_t kStackedLayer = 5;

}  // namespace

DialogStack::DialogStack(Ref<Node> dialogs, Ref<Node> quitMenu)
    : dialogs_(std::move(dialogs)), quitMenu_(std::move(quitMenu)) {}

void DialogStack::add(const Ref<Node>& panel) const {
  if (!panel || !dialogs_) return;
  panel->setParent(dialogs_.get(), false);
  CanvasGroup& g = panel->canvasGroup() ? *panel->canvasGroup() : panel->addCanvasGroup();
  g.modal = true;
  g.renderLayer = kStackedLayer;
}

void DialogStack::show(const Ref<Node>& panel, bool animate) {
  if (!panel) return;
  setPanel(panel, true, animate);
  panel->setAsLastSibling();
}

bool DialogStack::isOpen(const Node& n) {
  const CanvasGroup* g = n.canvasGroup();
  return n.activeInHierarchy() && !n.isDestroyed() && (!g || (g->alpha() > 0 && !g->letsTouchesThrough()));
}
bool DialogStack::isOpen(const Ref<Node>& n) { return n && isOpen(*n); }

Ref<Node> DialogStack::openDialogWithin(const Ref<Node>& dialog) {
  if (!dialog) return nullptr;
  Ref<Node> found;
  eachChildInDrawOrder(*dialog, true, [&](const Ref<Node>& c) {
    if (!isOpen(c)) return false;
    found = c->canvasGroup() && c->canvasGroup()->modal ? c : openDialogWithin(c);
    return found != nullptr;
  });
  return found;
}

Ref<Node> DialogStack::closeControl(const Node& panel) {
  // A page with both a Back and an X (the skill shop's kind) steps back to
  // the page it came from by its Back; its X closes what it stands on too.
  const Ref<Node> frame = panel.findChild("Frame");
  for (const Ref<Node>& control :
       {panel.findChild("Back"), panel.findChild("Close"), frame ? frame->findChild("Close") : Ref<Node>()})
    if (control && control->button()) return control;
  return nullptr;
}

Ref<Node> DialogStack::backControl(const Ref<Node>& dialog) {
  if (!dialog) return nullptr;
  if (Ref<Node> inner = openDialogWithin(dialog)) return backControl(inner);
  return closeControl(*dialog);
}

bool DialogStack::pressClose(const Ref<Node>& dialog) {
  const Ref<Node> control = backControl(dialog);
  if (!control || !control->button()->interactable || !control->button()->onClick) return false;
  for (const Node* n = control.get(); n; n = n->parent())
    if (n->canvasGroup() && !n->canvasGroup()->interactable) return false;
  auto click = control->button()->onClick;  // the handler may rebind or destroy the button
  click();
  return true;
}

namespace {

// Walks the open panels below `n` in the order the screen draws them,
// keeping the last one that is a page.
void lastPageDrawn(const Ref<Node>& n, bool takesTouches, const std::vector<DialogStack::Closer>& closers,
                   Ref<Node>& front) {
  if (!n->activeSelf() || n->isDestroyed()) return;
  if (const CanvasGroup* g = n->canvasGroup()) {
    if (g->alpha() <= 0) return;
    takesTouches = takesTouches && !g->letsTouchesThrough();
    const bool closer = std::any_of(closers.begin(), closers.end(), [&](const auto& c) { return c.panel == n; });
    if (closer || (takesTouches && (g->modal || DialogStack::closeControl(*n)))) front = n;
  }
  eachChildInDrawOrder(*n, false, [&](const Ref<Node>& k) {
    lastPageDrawn(k, takesTouches, closers, front);
    return false;
  });
}

}  // namespace

Ref<Node> DialogStack::gameScreen() const {
  Ref<Node> screen = dialogs_ ? dialogs_ : quitMenu_;
  while (screen && screen->parent() && screen->parent()->parent()) screen = screen->parent()->shared_from_this();
  return screen && screen->parent() ? screen : nullptr;
}

Ref<Node> DialogStack::frontPage(const std::vector<Closer>& closers) const {
  Ref<Node> front;
  if (const Ref<Node> screen = gameScreen()) lastPageDrawn(screen, true, closers, front);
  return front;
}

bool DialogStack::screenInFront() const {
  const Ref<Node> screen = gameScreen();
  if (!screen) return false;
  // What the canvas draws over the game screen comes before it, front first.
  bool covered = false;
  eachChildInDrawOrder(*screen->parent(), true, [&](const Ref<Node>& other) {
    if (other == screen) return true;
    covered = isOpen(*other);
    return covered;
  });
  return covered;
}

bool DialogStack::back(const std::vector<Closer>& closers) const {
  if (screenInFront()) return true;
  const Ref<Node> front = frontPage(closers);
  if (!front) return false;
  for (const Closer& c : closers)
    if (c.panel == front) {
      c.close();
      return true;
    }
  pressClose(front);
  return true;
}

void DialogStack::closeAll() const {
  std::vector<Ref<Node>> open;
  if (dialogs_)
    for (const Ref<Node>& d : dialogs_->children())
      if (isOpen(d)) open.push_back(d);
  if (isOpen(quitMenu_)) open.push_back(quitMenu_);
  for (const Ref<Node>& d : open) {
    // A level at a time, as the back key would, so that a page of the
    // dialog's own (the settings' saves) closes too and does not greet the
    // player the next time the dialog opens. A press that leaves the same
    // level open ends the walk.
    while (isOpen(d)) {
      const Ref<Node> level = openDialogWithin(d);
      if (!pressClose(d) || (level && openDialogWithin(d) == level) || !level) break;
    }
    for (Ref<Node> inner = openDialogWithin(d); inner; inner = openDialogWithin(d)) setPanel(inner, false);
    if (isOpen(d)) setPanel(d, false);
  }
}

}  // namespace fw
