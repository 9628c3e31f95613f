/*
 * Walks one tree of nodes to list what is drawn and to find what a touch lands on, and turns
 * queued input reports into calls on controls and behaviours. Both walks carry the inherited
 * transform, clip and flags downwards. The reporting methods only fill queue_; dispatchInput()
 * later runs the due first-active hooks and replays the reports in order. A down stores its
 * receivers in gesture_, and the drag, release and tap that follow go to those. Handlers may
 * destroy nodes at almost every step, hence the Refs, the copies and the repeated isDestroyed()
 * checks.
 */
#include "platform/screen/Screen.h"

#include <algorithm>

namespace fw {

namespace {

// What a node inherits from the nodes around it while the tree is walked.
struct Walk {
  Node::Xform xform;
  Rect clip = Rect::everything();  // the clip of the node's children
  float alpha = 1;
  bool interactable = true;
  bool camera = false;
};

// Alpha multiplies on the way down, so two nested groups at 0.5 give 0.25. A non-interactable
// group cannot be overruled further down, and neither can a node that follows the camera.
Walk enter(const Walk& parent, const Node& n) {
  Walk w = parent;
  w.xform = n.under(parent.xform);
  if (const CanvasGroup* g = n.canvasGroup()) {
    w.alpha *= g->alpha();
    w.interactable = w.interactable && g->interactable;
  }
  // The list's rectangle narrows the clip only in the returned Walk, so it limits the children;
  // the list itself is still measured against parent.clip.
  if (n.scrollList()) w.clip = w.clip.intersect(n.rectFor(w.xform));
  w.camera = w.camera || n.followsCamera();
  return w;
}

bool isModal(const Node& n) { return n.canvasGroup() && n.canvasGroup()->modal; }

void drawWalk(const Node& n, const Walk& parent, const std::function<void(const DrawItem&)>& visit) {
  if (!n.activeSelf() || n.isDestroyed()) return;
  Walk w = enter(parent, n);
  visit(DrawItem{
      &n, n.rectFor(w.xform), {w.xform.sx, w.xform.sy}, w.alpha, parent.clip, w.interactable, isModal(n), w.camera});
  // Returning false keeps the iteration going, as a true would end it at that child.
  eachChildInDrawOrder(n, false, [&](const Ref<Node>& c) {
    drawWalk(*c, w, visit);
    return false;
  });
}

// Which modal dialogs' backdrops take touches; null: all of them.
using BackdropFilter = std::function<bool(const Node&)>;

// Children are searched top first and before the node itself, the reverse of drawing, so the first
// hit is the top-most one. A child may stick out of its parent and still be hit, because the
// parent's rectangle is tested only afterwards.
Node* hitWalk(const Node& n, const Walk& parent, Vec2 p, const BackdropFilter* backdrops) {
  if (!n.activeSelf() || n.isDestroyed()) return nullptr;
  if (n.canvasGroup() && n.canvasGroup()->letsTouchesThrough()) return nullptr;
  Walk w = enter(parent, n);
  Node* hit = nullptr;
  eachChildInDrawOrder(n, true, [&](const Ref<Node>& c) { return (hit = hitWalk(*c, w, p, backdrops)) != nullptr; });
  if (hit) return hit;
  if (n.takesTouch() && parent.clip.contains(p) && n.rectFor(w.xform).contains(p)) return const_cast<Node*>(&n);
  // Reached when nothing inside the dialog was hit. No rectangle is tested, so the dialog takes
  // the touch wherever p lies and what is drawn beneath it is not searched.
  if (isModal(n) && (!backdrops || (*backdrops)(n))) return const_cast<Node*>(&n);
  return nullptr;
}

// Stops at the same nodes as hitWalk(), so a dialog that the hit test would not enter is not
// listed. The weak pointers let a dialog go while the press lasts.
void collectBackdrops(const Node& n, std::vector<std::weak_ptr<Node>>& out) {
  if (!n.activeSelf() || n.isDestroyed()) return;
  if (n.canvasGroup() && n.canvasGroup()->letsTouchesThrough()) return;
  if (isModal(n)) out.push_back(std::const_pointer_cast<Node>(n.shared_from_this()));
  for (const auto& c : n.children()) collectBackdrops(*c, out);
}

bool groupsInteractable(const Node& n) {
  for (const Node* a = &n; a; a = a->parent())
    if (a->canvasGroup() && !a->canvasGroup()->interactable) return false;
  return true;
}

template <class I>
bool has(const Node& n) {
  return n.getBehaviour<I>() != nullptr;
}

// These predicates look only at what a node has, not at whether it is interactable. A disabled
// button therefore still claims the tap and keeps it from a receiver above; usable() decides at
// delivery.
bool takesPress(const Node& n) { return n.slider() || has<PressHandler>(n); }
bool takesRelease(const Node& n) { return has<ReleaseHandler>(n); }
bool takesTap(const Node& n) { return n.button() || n.toggle() || n.inputField() || has<TapHandler>(n); }
bool takesDrag(const Node& n) { return n.slider() || n.scrollList() || has<DragHandler>(n); }
bool takesDrop(const Node& n) { return has<DropHandler>(n); }
bool takesMove(const Node& n) { return has<MoveHandler>(n); }
bool takesWheel(const Node& n) { return n.scrollList() != nullptr; }

// The first node from n up that takes the report; a cover on the way ends
// the climb, so what it lies over or inside hears nothing.
Node* findUp(Node* n, bool (*takes)(const Node&)) {
  for (; n; n = n->parent()) {
    // The node is asked before its seal counts, so a cover that takes the report itself still
    // receives it.
    if (takes(*n)) return n;
    if (n->sealsTouches()) return nullptr;
  }
  return nullptr;
}

// The owning reference keeps the node object alive while handlers detach or destroy it.
Ref<Node> refOf(Node* n) { return n ? n->shared_from_this() : nullptr; }

// Runs f on every behaviour of n that implements I, as they were when the
// event arrived; stops when a handler destroys the node.
template <class I, class F>
void each(Node& n, F&& f) {
  // Collected before the first call, since a handler that adds a behaviour could invalidate an
  // iteration over the node's own list.
  std::vector<I*> handlers;
  for (const auto& b : n.behaviours())
    if (auto* h = dynamic_cast<I*>(b.get())) handlers.push_back(h);
  for (I* h : handlers) {
    if (n.isDestroyed()) return;
    f(*h);
  }
}

// Where along a slider the pointer lies, 0 at its left edge.
float sliderPosition(const Node& n, Vec2 p) {
  Rect r = n.worldRect();
  // The negated test also catches a NaN width, and a zero width never reaches the division.
  if (!(r.width() > 0)) return 0;
  float t = (p.x - r.xMin) / r.width();
  // With a left edge of 100 and a width of 200, p.x = 150 gives 0.25, or 0.75 when mirrored. A
  // pointer outside the rectangle gives a value outside 0 to 1.
  return n.worldScale().x < 0 ? 1 - t : t;
}

bool usable(const Node& n, bool controlInteractable) { return controlInteractable && groupsInteractable(n); }

// In UTF-8 the bytes after a character's first have the form 10xxxxxx, which this mask singles
// out.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

int32_t codePoints(const std::string& s) {
  int32_t n = 0;
  for (unsigned char c : s)
    if (!isContinuation(c)) ++n;
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------
// Screen: model

Screen::Screen() : root_(Node::create("Canvas")) {
  root_->size_ = {canvasWidth, canvasHeight};
  root_->screen_ = this;
  // The first dispatch thus starts at the root and reaches whatever active nodes have been
  // attached by then.
  pending_.push_back(root_);
}

// Behaviours and handlers may hold Refs to nodes above them (a card to the
// list it returns to), which would keep the tree alive for ever; the screen
// lets go of them all when it goes. No hook runs: the game is ending.
Screen::~Screen() {
  releaseAll(*root_);
  graveyard_.clear();
  // rootRef() shares ownership, so the root may outlive the screen and must not keep pointing at
  // it.
  root_->screen_ = nullptr;
}

// Inactive nodes are visited too, because a Ref captured anywhere in the tree can close a cycle.
void Screen::releaseAll(Node& n) {
  n.behaviours_.clear();
  n.onFirstActive_ = nullptr;
  if (n.button_) n.button_->onClick = nullptr;
  if (n.toggle_) n.toggle_->onValueChanged = nullptr;
  if (n.slider_) n.slider_->onValueChanged = nullptr;
  if (n.input_) n.input_->onEndEdit = nullptr;
  for (const auto& c : n.children_) releaseAll(*c);
}

void Screen::setScreenSize(int32_t width, int32_t height) {
  screenWidth_ = width;
  screenHeight_ = height;
}

// Registering a name again replaces its builder.
void Screen::registerTemplate(std::string name, Builder builder) { templates_[std::move(name)] = std::move(builder); }

bool Screen::hasTemplate(std::string_view name) const { return templates_.find(name) != templates_.end(); }

Ref<Node> Screen::instantiate(std::string_view name, Node& parent, bool keepWorldPosition) {
  auto it = templates_.find(name);
  // An empty builder counts as unknown, since calling it would throw std::bad_function_call
  // instead.
  if (it == templates_.end() || !it->second) throw ScreenError("unknown screen template \"" + std::string(name) + "\"");
  Builder build = it->second;  // a builder may register templates itself
  Ref<Node> n = build();
  if (!n) throw ScreenError("screen template \"" + std::string(name) + "\" built nothing");
  n->attach(&parent, -1, keepWorldPosition);
  return n;
}

Ref<Node> Screen::clone(const Node& original, Node& parent, bool keepWorldPosition) {
  CloneMap map;
  // Nodes first, behaviours second, with one map shared by both passes.
  Ref<Node> c = original.cloneInto(map);
  c->cloneBehaviours(original, map);
  // The copy starts where the original shows; attaching then keeps that.
  if (keepWorldPosition) c->placeAt(original.worldXform(), Node::Xform{});
  c->attach(&parent, -1, keepWorldPosition);
  return c;
}

// Ownership moves instead of ending here, so a behaviour whose handler is still running stays
// alive until the graveyard is cleared.
void Screen::bury(std::vector<std::unique_ptr<Behaviour>>& behaviours) {
  for (auto& b : behaviours) graveyard_.push_back(std::move(b));
  behaviours.clear();
}

void Screen::forEachDrawn(const std::function<void(const DrawItem&)>& visit) const { drawWalk(*root_, Walk{}, visit); }

Node* Screen::hitTest(Vec2 p) const { return hitWalk(*root_, Walk{}, p, nullptr); }

Node* Screen::hitTestAtRelease(Vec2 p, const std::vector<std::weak_ptr<Node>>& backdropsAtPress) const {
  // A dialog that has since been freed locks to null, which matches no dialog in the tree.
  const BackdropFilter upAtPress = [&](const Node& dialog) {
    for (const auto& b : backdropsAtPress)
      if (b.lock().get() == &dialog) return true;
    return false;
  };
  return hitWalk(*root_, Walk{}, p, &upAtPress);
}

// ---------------------------------------------------------------------------
// Screen: first-active hooks

void Screen::runFirstActive() {
  // Hooks may make further nodes due. They land in the emptied pending_ and are handled by another
  // round before any input is.
  while (!pending_.empty()) {
    std::vector<Ref<Node>> batch;
    batch.swap(pending_);
    for (const auto& n : batch)
      if (n->activeInHierarchy() && n->screen() == this) startSubtree(*n);
  }
}

// Runs a node's behaviours, then its own hook, then its children. started_ and firstActiveDone_
// keep a second visit from repeating anything, as when a node and its parent are both pending.
void Screen::startSubtree(Node& n) {
  if (!n.active_ || n.destroyed_) return;
  // By index: a hook may add behaviours, or destroy the node (which empties
  // the list).
  for (size_t i = 0; i < n.behaviours_.size(); ++i) {
    Behaviour* b = n.behaviours_[i].get();
    if (b->started_) continue;
    b->started_ = true;
    b->onFirstEnable();
  }
  if (!n.firstActiveDone_ && !n.destroyed_) {
    n.firstActiveDone_ = true;
    if (n.onFirstActive_) {
      // Copied because the hook may replace onFirstActive_, which would destroy the function while
      // it runs.
      auto hook = n.onFirstActive_;
      hook(n);
    }
  }
  if (!n.active_ || n.destroyed_) return;
  // Hooks may change the child list, so a copy is walked, and a child that has moved to another
  // parent meanwhile is skipped.
  std::vector<Ref<Node>> kids = n.children_;
  for (const auto& c : kids)
    if (c->parent_ == &n) startSubtree(*c);
}

// ---------------------------------------------------------------------------
// Screen: input reports

void Screen::pointerDown(float x, float y) { queue({Event::Down, {x, y}}); }
void Screen::pointerMove(float x, float y) { queue({Event::Move, {x, y}}); }
void Screen::pointerUp(float x, float y) { queue({Event::Up, {x, y}}); }
void Screen::wheel(float x, float y, float delta) { queue({Event::Wheel, {x, y}, delta}); }
void Screen::textInput(std::string utf8) { queue({Event::TextIn, {}, 0, std::move(utf8)}); }
void Screen::key(Key k) { queue({Event::KeyIn, {}, 0, {}, k}); }
void Screen::backKey() { queue({Event::Back, {}}); }

void Screen::dispatchInput() {
  backKeyDown_ = false;
  // This frees behaviours for good, so dispatchInput() must not be called from inside a
  // behaviour's handler.
  graveyard_.clear();
  runFirstActive();
  std::vector<Event> events;
  // Reports queued by handlers during the loop wait for the next dispatch.
  events.swap(queue_);
  dispatching_ = true;
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::Down: handleDown(e.p); break;
      case Event::Move: handleMove(e.p); break;
      case Event::Up: handleUp(e.p); break;
      case Event::Wheel: handleWheel(e.p, e.delta); break;
      case Event::TextIn: handleText(e.text); break;
      case Event::KeyIn: handleKey(e.keyCode); break;
      // Back goes to no node; it only raises a flag to be polled, so two in one dispatch count as
      // one.
      case Event::Back: backKeyDown_ = true; break;
    }
  }
  dispatching_ = false;
}

PointerEvent Screen::event(const Gesture& g, Vec2 p, Vec2 delta) const {
  return {p, g.pressPos, delta, g.hit.get(), g.dragging ? g.dragTarget.get() : nullptr};
}

void Screen::handleDown(Vec2 p) {
  // A second down without an up first closes the old press where it was last seen, so its release
  // and drag-end handlers still run.
  if (gesture_.active) handleUp(gesture_.lastPos);
  lastPointer_ = p;
  Node* hit = hitTest(p);
  Node* tapTarget = findUp(hit, takesTap);
  // Pressing anywhere but on the focused field ends its edit, before any press handler runs.
  if (focused_ && focused_.get() != tapTarget) endEdit();

  gesture_ = Gesture{};
  gesture_.active = true;
  gesture_.pressPos = gesture_.lastPos = p;
  gesture_.hit = refOf(hit);
  gesture_.releaseTarget = refOf(findUp(hit, takesRelease));
  gesture_.tapTarget = refOf(tapTarget);
  gesture_.dragTarget = refOf(findUp(hit, takesDrag));
  collectBackdrops(*root_, gesture_.backdrops);

  Ref<Node> target = refOf(findUp(hit, takesPress));
  if (!target) return;
  PointerEvent e = event(gesture_, p, {});
  if (Slider* s = target->slider(); s && usable(*target, s->interactable))
    s->setNormalizedValue(sliderPosition(*target, p), true);
  each<PressHandler>(*target, [&](PressHandler& h) { h.onPress(e); });
}

void Screen::handleMove(Vec2 p) {
  // Measured from the last reported position, whether or not the pointer was pressed then.
  Vec2 delta = p - lastPointer_;
  lastPointer_ = p;
  if (Ref<Node> over = refOf(findUp(hitTest(p), takesMove))) {
    PointerEvent e = event(gesture_, p, delta);
    each<MoveHandler>(*over, [&](MoveHandler& h) { h.onPointerMove(e); });
  }
  if (!gesture_.active) return;
  Ref<Node> dragged = gesture_.dragTarget;
  bool live = dragged && !dragged->isDestroyed();
  if (!gesture_.dragging) {
    float dx = p.x - gesture_.pressPos.x;
    float dy = p.y - gesture_.pressPos.y;
    // Compares squares: a move of (6, 8) gives 100 and is not yet a drag, (6, 9) gives 117 and is.
    // The distance runs from the press, so small moves add up.
    if (dx * dx + dy * dy > dragThreshold * dragThreshold) {
      // Set even when nothing takes the drag, because it also rules out the tap.
      gesture_.dragging = true;
      if (live) {
        PointerEvent e = event(gesture_, p, delta);
        each<DragHandler>(*dragged, [&](DragHandler& h) { h.onDragBegin(e); });
      }
    }
  }
  // The move that begins a drag also delivers its first onDrag, with that move's delta alone. The
  // second check is for an onDragBegin that destroyed the node.
  if (gesture_.dragging && live && !dragged->isDestroyed()) dragNode(*dragged, event(gesture_, p, delta));
  gesture_.lastPos = p;
}

void Screen::dragNode(Node& n, const PointerEvent& e) {
  // A slider jumps to the pointer's position, while a list adds up deltas; only the slider asks
  // whether it is usable.
  if (Slider* s = n.slider(); s && usable(n, s->interactable))
    s->setNormalizedValue(sliderPosition(n, e.position), true);
  if (ScrollList* l = n.scrollList()) l->setScrollOffset(l->scrollOffset() + e.delta.y);
  each<DragHandler>(n, [&](DragHandler& h) { h.onDrag(e); });
}

void Screen::handleUp(Vec2 p) {
  if (!gesture_.active) return;
  // A release away from the last reported position moves there first, so
  // that a long jump still counts as a drag.
  if (!(p == gesture_.lastPos)) handleMove(p);
  // Taken out before the release handlers run, so they already find isPressed() false.
  Gesture g = std::move(gesture_);
  gesture_ = Gesture{};
  PointerEvent e = event(g, p, {});

  if (g.releaseTarget && !g.releaseTarget->isDestroyed())
    each<ReleaseHandler>(*g.releaseTarget, [&](ReleaseHandler& h) { h.onRelease(e); });

  if (!g.dragging && g.tapTarget && !g.tapTarget->isDestroyed()) {
    // Compares receivers, not hit nodes: a down on a button's label and an up on its background
    // both climb to the button. The release handlers have run by now, so the test sees their
    // changes.
    if (findUp(hitTestAtRelease(p, g.backdrops), takesTap) == g.tapTarget.get()) tapNode(*g.tapTarget, e);
  }

  if (g.dragging && g.dragTarget && !g.dragTarget->isDestroyed()) {
    // The climb starts at whatever lies under the pointer, which can be the dragged node itself if
    // it takes touches.
    if (Ref<Node> zone = refOf(findUp(hitTest(p), takesDrop)))
      each<DropHandler>(*zone, [&](DropHandler& h) { h.onDrop(e); });
    if (!g.dragTarget->isDestroyed()) each<DragHandler>(*g.dragTarget, [&](DragHandler& h) { h.onDragEnd(e); });
  }
}

// One node may hold several controls, served in turn, and each callback may destroy it. Tap
// handlers run even when the controls are not usable.
void Screen::tapNode(Node& n, const PointerEvent& e) {
  if (Button* b = n.button(); b && b->onClick && usable(n, b->interactable)) {
    auto click = b->onClick;  // the handler may rebind or destroy the button
    click();
  }
  if (n.isDestroyed()) return;
  if (Toggle* t = n.toggle(); t && usable(n, t->interactable)) t->setIsOn(!t->isOn(), true);
  if (n.isDestroyed()) return;
  if (InputField* f = n.inputField(); f && usable(n, f->interactable)) focus(n);
  each<TapHandler>(n, [&](TapHandler& h) { h.onTap(e); });
}

void Screen::handleWheel(Vec2 p, float delta) {
  // A positive delta lowers the offset: from 200, a delta of 50 asks for 150.
  if (Node* n = findUp(hitTest(p), takesWheel))
    n->scrollList()->setScrollOffset(n->scrollList()->scrollOffset() - delta);
}

// ---------------------------------------------------------------------------
// Screen: text entry

InputField* Screen::liveFocus() {
  if (!focused_) return nullptr;
  InputField* f = focused_->inputField();
  if (!f || !focused_->activeInHierarchy()) {
    // The field went away or was hidden: it loses focus without an end edit.
    if (f) f->focused_ = false;
    focused_ = nullptr;
    return nullptr;
  }
  // A field that is merely not usable keeps its focus, but text and keys are dropped until it is
  // usable again.
  return usable(*focused_, f->interactable) ? f : nullptr;
}

void Screen::focus(Node& field) {
  if (focused_.get() == &field) return;
  // The old field's onEndEdit runs before the new field takes focus.
  if (focused_) endEdit();
  focused_ = field.shared_from_this();
  field.inputField()->focused_ = true;
}

void Screen::endEdit() {
  Ref<Node> n = std::move(focused_);
  focused_ = nullptr;
  if (!n) return;
  InputField* f = n->inputField();
  if (!f) return;
  f->focused_ = false;
  if (n->isDestroyed() || !f->onEndEdit) return;
  // Handler and text are copied because the handler may rebind onEndEdit or change the field.
  auto handler = f->onEndEdit;
  std::string text = f->text_;
  handler(text);
}

void Screen::handleText(const std::string& s) {
  InputField* f = liveFocus();
  if (!f) return;
  int32_t count = codePoints(f->text_);
  for (size_t i = 0; i < s.size();) {
    // Takes a whole character per pass, so the limit cannot split one. With a limit of 5 and 4
    // characters present, "éa" adds the é and drops the a. A limit of 0 or less means none.
    size_t end = i + 1;
    while (end < s.size() && isContinuation(static_cast<unsigned char>(s[end]))) ++end;
    unsigned char lead = static_cast<unsigned char>(s[i]);
    // A single-line field: control characters (a pasted line break) are dropped.
    bool control = lead < 0x20 || lead == 0x7F;
    if (!control) {
      if (f->characterLimit > 0 && count >= f->characterLimit) break;
      f->text_.append(s, i, end - i);
      ++count;
    }
    i = end;
  }
}

void Screen::handleKey(Key k) {
  InputField* f = liveFocus();
  if (!f) return;
  switch (k) {
    case Key::Backspace: {
      std::string& t = f->text_;
      while (!t.empty() && isContinuation(static_cast<unsigned char>(t.back()))) t.pop_back();
      // Removes the first byte once the loop has taken those behind it: "aé" (61 C3 A9) loses A9,
      // then C3, and leaves "a".
      if (!t.empty()) t.pop_back();
      break;
    }
    case Key::Enter: endEdit(); break;
  }
}

// ---------------------------------------------------------------------------
// Screen: a finger at a node

void Screen::tap(const Node& n) {
  // The position is read now but hit-tested at dispatch, so a node covering the centre by then
  // takes the tap instead.
  Vec2 c = n.worldPosition();
  pointerDown(c.x, c.y);
  pointerUp(c.x, c.y);
}

void Screen::press(const Node& n) {
  Vec2 c = n.worldPosition();
  pointerDown(c.x, c.y);
}

void Screen::release(const Node& n) {
  Vec2 c = n.worldPosition();
  pointerUp(c.x, c.y);
}

void Screen::drag(const Node& from, const Node& to) { drag(from.worldPosition(), to.worldPosition()); }

void Screen::drag(Vec2 from, Vec2 to) {
  // Points no more than dragThreshold apart make a press that never becomes a drag.
  pointerDown(from.x, from.y);
  pointerMove(to.x, to.y);
  pointerUp(to.x, to.y);
}

void Screen::type(const Node& field, std::string_view text) {
  // The text arrives only if this tap gives the field focus, and it is appended to what the field
  // already holds.
  tap(field);
  textInput(std::string(text));
  key(Key::Enter);
}

}  // namespace fw
