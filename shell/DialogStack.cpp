#include "shell/DialogStack.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "shell/PanelSwitch.h"

namespace fw {

namespace {

// One render layer for every stacked dialog: the order they were shown in
// decides which lies in front.
constexpr int32_t kStackedLayer = 5;

int32_t layerOf(const Node& n) { return n.canvasGroup() ? n.canvasGroup()->renderLayer : 0; }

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
  std::vector<Ref<Node>> kids = dialog->children();
  // Front first: a higher render layer lies in front whatever the order of
  // the children.
  std::stable_sort(kids.begin(), kids.end(),
                   [](const Ref<Node>& a, const Ref<Node>& b) { return layerOf(*a) > layerOf(*b); });
  for (auto it = kids.begin(); it != kids.end();) {
    // Among equal layers the later child lies in front.
    auto end = std::find_if(it, kids.end(), [&](const Ref<Node>& k) { return layerOf(*k) != layerOf(**it); });
    for (auto k = end; k != it;) {
      const Ref<Node>& c = *--k;
      if (!isOpen(c)) continue;
      if (c->canvasGroup() && c->canvasGroup()->modal) return c;
      if (Ref<Node> inner = openDialogWithin(c)) return inner;
    }
    it = end;
  }
  return nullptr;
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

// Walks the open panels below `n` in drawing order (a parent before its
// children, siblings by render layer, then in child order), keeping the
// last one that is a page.
void lastPageDrawn(const Ref<Node>& n, bool takesTouches, const std::vector<DialogStack::Closer>& closers,
                   Ref<Node>& front) {
  if (!n->activeSelf() || n->isDestroyed()) return;
  if (const CanvasGroup* g = n->canvasGroup()) {
    if (g->alpha() <= 0) return;
    takesTouches = takesTouches && !g->letsTouchesThrough();
    const bool closer = std::any_of(closers.begin(), closers.end(), [&](const auto& c) { return c.panel == n; });
    if (closer || (takesTouches && (g->modal || DialogStack::closeControl(*n)))) front = n;
  }
  std::vector<Ref<Node>> kids = n->children();
  std::stable_sort(kids.begin(), kids.end(),
                   [](const Ref<Node>& a, const Ref<Node>& b) { return layerOf(*a) < layerOf(*b); });
  for (const Ref<Node>& k : kids) lastPageDrawn(k, takesTouches, closers, front);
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
  const Node& root = *screen->parent();
  const int32_t layer = layerOf(*screen);
  for (int32_t i = 0; i < root.childCount(); ++i) {
    const Node& other = *root.child(i);
    if (&other == screen.get() || !isOpen(other)) continue;
    const int32_t otherLayer = layerOf(other);
    if (otherLayer > layer || (otherLayer == layer && other.siblingIndex() > screen->siblingIndex())) return true;
  }
  return false;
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
