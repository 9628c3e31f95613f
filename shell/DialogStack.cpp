#include "shell/DialogStack.h"

#include <utility>
#include <vector>

#include "shell/PanelSwitch.h"

namespace fw {

namespace {

// One render layer for every stacked dialog: the order they were shown in
// decides which lies in front.
constexpr int32_t kStackedLayer = 5;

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
  for (int32_t i = container->childCount() - 1; i >= 0; --i)
    if (isOpen(container->child(i))) return container->child(i);
  return nullptr;
}

void DialogStack::pressClose(const Ref<Node>& dialog) {
  Ref<Node> close = dialog->findChild("Close");
  if (!close)
    if (Ref<Node> frame = dialog->findChild("Frame")) close = frame->findChild("Close");
  if (!close || !close->button() || !close->button()->interactable || !close->button()->onClick) return;
  auto click = close->button()->onClick;  // the handler may rebind or destroy the button
  click();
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
    pressClose(d);
    if (isOpen(d)) setPanel(d, false);
  }
}

}  // namespace fw
