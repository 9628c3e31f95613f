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

DialogStack::DialogStack(Ref<Node> dialogs, Ref<Node> boxes, Ref<Node> quitMenu)
    : dialogs_(std::move(dialogs)), boxes_(std::move(boxes)), quitMenu_(std::move(quitMenu)) {}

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

Ref<Node> DialogStack::frontOpen(const Ref<Node>& container) {
  if (!container) return nullptr;
  // In drawing order: a higher render layer lies in front whatever the
  // order of the children, and among equals the later one.
  Ref<Node> front;
  for (const Ref<Node>& c : container->children())
    if (isOpen(c) && (!front || layerOf(*c) >= layerOf(*front))) front = c;
  return front;
}

Ref<Node> DialogStack::openDialogWithin(const Ref<Node>& dialog) {
  if (!dialog) return nullptr;
  std::vector<Ref<Node>> kids = dialog->children();
  // Front first: the order frontOpen picks in.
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

Ref<Node> DialogStack::backControl(const Ref<Node>& dialog) {
  if (!dialog) return nullptr;
  if (Ref<Node> inner = openDialogWithin(dialog)) return backControl(inner);
  Ref<Node> control = dialog->findChild("Close");
  if (!control)
    if (Ref<Node> frame = dialog->findChild("Frame")) control = frame->findChild("Close");
  if (!control) control = dialog->findChild("Back");
  return control;
}

bool DialogStack::pressClose(const Ref<Node>& dialog) {
  const Ref<Node> control = backControl(dialog);
  if (!control || !control->button() || !control->button()->interactable || !control->button()->onClick) return false;
  auto click = control->button()->onClick;  // the handler may rebind or destroy the button
  click();
  return true;
}

bool DialogStack::screenInFront() const {
  // The game screen: the child of the canvas root that holds the stack.
  const Node* gameScreen = dialogs_.get();
  while (gameScreen && gameScreen->parent() && gameScreen->parent()->parent()) gameScreen = gameScreen->parent();
  if (!gameScreen || !gameScreen->parent()) return false;
  const Node& root = *gameScreen->parent();
  const int32_t layer = gameScreen->canvasGroup() ? gameScreen->canvasGroup()->renderLayer : 0;
  for (int32_t i = 0; i < root.childCount(); ++i) {
    const Node& other = *root.child(i);
    if (&other == gameScreen || !isOpen(other)) continue;
    const int32_t otherLayer = other.canvasGroup() ? other.canvasGroup()->renderLayer : 0;
    if (otherLayer > layer || (otherLayer == layer && other.siblingIndex() > gameScreen->siblingIndex())) return true;
  }
  return false;
}

bool DialogStack::back() const {
  if (screenInFront()) return true;
  for (const Ref<Node>& front : {isOpen(quitMenu_) ? quitMenu_ : nullptr, frontOpen(boxes_), frontOpen(dialogs_)})
    if (front) {
      pressClose(front);
      return true;
    }
  return false;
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
