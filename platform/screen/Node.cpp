/*
 * Keeps a tree of nodes with their components, and works out layout, world placement, change
 * notices, destruction and copying. A parent owns its children through Refs, while the way back up
 * is a raw pointer that attach, detachFromParent and the destructor keep in step. World transforms
 * are not stored but composed from the root at each request. Changes to rows, sizes or activity
 * pass through ScrollList::relayout, which rewrites the positions of a list's active children.
 * Copying takes two passes: cloneInto builds the nodes and fills the map, then cloneBehaviours
 * uses it.
 */
#include "platform/screen/Node.h"

#include <algorithm>
#include <cmath>

#include "platform/screen/Screen.h"

namespace fw {

namespace {

// The horizontal scale a rotation about the vertical axis gives when the
// canvas is seen face on. Whole and half turns are exact, so a mirrored
// picture keeps its width to the last bit.
float horizontalFactor(float degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 here and the next step brings it to 270,
  // where the exact cases below can match it.
  double d = std::fmod(static_cast<double>(degrees), 360.0);
  if (d < 0) d += 360.0;
  if (d == 0) return 1;
  if (d == 180) return -1;
  if (d == 90 || d == 270) return 0;
  return static_cast<float>(std::cos(d * 3.14159265358979323846 / 180.0));
}

float clamp01(float v) {
  // NaN fails both comparisons below and would otherwise come out unchanged.
  if (std::isnan(v)) return 0;
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace

// Rectangles that do not overlap give an inverted result: x ranges 0 to 10 and 20 to 30 yield xMin
// 20 and xMax 10, so callers must test for that.
Rect Rect::intersect(const Rect& o) const {
  return {std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax), std::min(yMax, o.yMax)};
}

// ---------------------------------------------------------------------------
// Components

void Image::setFillAmount(float f) { fill_ = clamp01(f); }

void Toggle::setIsOn(bool on, bool notify) {
  if (on_ == on) return;
  // Stored before the handler runs, so a handler that sets the same value again returns at the
  // check above instead of recursing.
  on_ = on;
  if (notify && onValueChanged) {
    // A copy, so that a handler that rebinds the toggle does not destroy
    // itself while it runs.
    auto handler = onValueChanged;
    handler(on);
  }
}

float Slider::normalizedValue() const {
  float range = max_ - min_;
  // Written as a negation so that a NaN range is caught along with an empty or reversed one; each
  // would spoil the division.
  if (!(range > 0) || !std::isfinite(range)) return 0;
  return clamp01((value_ - min_) / range);
}

// Every setter of the slider ends here, so the limits, the rounding and the notice are handled in
// one place. The handler hears the value after clamping, and only when it differs from the stored
// one.
void Slider::apply(float v, bool notify) {
  if (std::isnan(v)) v = min_;
  if (v < min_) v = min_;
  else if (v > max_) v = max_;
  if (whole_ && std::isfinite(v)) {
    // Rounding can step over a limit that is not whole. With limits 0.5 and 3.5, a value of 3.5
    // rounds to 4 and is brought back to 3, while 0.5 rounds to 0 and is raised to 1.
    float r = std::nearbyint(v);
    if (r > max_) r = std::floor(max_);
    if (r < min_) r = std::ceil(min_);
    v = r;
  }
  if (v == value_) return;
  value_ = v;
  if (notify && onValueChanged) {
    auto handler = onValueChanged;
    handler(v);
  }
}

void Slider::setValue(float v, bool notify) { apply(v, notify); }

// The current value is applied again under the new limit: raising the minimum from 0 to 5 moves a
// value of 3 to 5, and the handler is told if notify is set.
void Slider::setMinValue(float m, bool notify) {
  min_ = m;
  apply(value_, notify);
}

void Slider::setMaxValue(float m, bool notify) {
  max_ = m;
  apply(value_, notify);
}

void Slider::setWholeNumbers(bool whole, bool notify) {
  whole_ = whole;
  apply(value_, notify);
}

// With limits 10 and 30, t = 0.25 gives 15; with whole numbers on, apply may still round the
// result.
void Slider::setNormalizedValue(float t, bool notify) { apply(min_ + clamp01(t) * (max_ - min_), notify); }

float ScrollList::maxScrollOffset() const { return std::max(0.0f, content_ - node_->height()); }

void ScrollList::setScrollOffset(float offset) {
  // NaN is replaced here because the clamp in relayout would let it through into every row's
  // position.
  offset_ = std::isnan(offset) ? 0 : offset;
  relayout();
}

void ScrollList::setSpacing(float s) {
  spacing_ = s;
  relayout();
}

void ScrollList::setColumns(int32_t c) {
  columns_ = c < 1 ? 1 : c;
  relayout();
}

// Places the active children from the top edge down, with y growing upwards from the list's
// centre. Hidden children take no space and keep their old position.
void ScrollList::relayout() {
  Node& list = *node_;
  const size_t cols = static_cast<size_t>(columns_);
  // A list lays out again at every row shown or hidden (a full bag's
  // clean-up hides dozens in one step), so one column, the common case,
  // walks its rows twice and allocates nothing.
  if (cols == 1) {
    content_ = 0;
    bool first = true;
    for (const auto& c : list.children_)
      if (c->active_) {
        content_ += c->size_.y + (first ? 0 : spacing_);
        first = false;
      }
    // Clamped only once content_ is up to date, so a list that has become shorter pulls its offset
    // back into range.
    offset_ = std::clamp(offset_, 0.0f, maxScrollOffset());
    // For a list 100 high at offset 0, with rows of 40 and 80 and spacing 10, top starts at 50,
    // the first row's centre is 30, top drops to 0 and the second centre is -40.
    float top = list.size_.y * 0.5f + offset_;
    for (const auto& c : list.children_)
      if (c->active_) {
        c->pos_ = {0, top - c->size_.y * 0.5f};
        top -= c->size_.y + spacing_;
      }
    return;
  }

  rows_.clear();
  float cellWidth = 0;
  for (const auto& c : list.children_)
    if (c->active_) {
      rows_.push_back(c.get());
      cellWidth = std::max(cellWidth, c->size_.x);
    }
  // The division rounds up so that a part-filled last line counts: 7 rows in 3 columns make 3
  // lines. Each line is as high as its tallest cell.
  lineHeights_.assign((rows_.size() + cols - 1) / cols, 0.0f);
  for (size_t i = 0; i < rows_.size(); ++i)
    lineHeights_[i / cols] = std::max(lineHeights_[i / cols], rows_[i]->size_.y);
  content_ = 0;
  for (size_t l = 0; l < lineHeights_.size(); ++l) content_ += lineHeights_[l] + (l > 0 ? spacing_ : 0);
  offset_ = std::clamp(offset_, 0.0f, maxScrollOffset());

  float top = list.size_.y * 0.5f + offset_;
  for (size_t l = 0; l < lineHeights_.size(); ++l) {
    float centreY = top - lineHeights_[l] * 0.5f;
    for (size_t c = 0; c < cols && l * cols + c < rows_.size(); ++c) {
      // Columns are centred on the list: 3 columns with cells 50 wide and spacing 10 sit at -60, 0
      // and 60. A short last line fills from the left.
      float x = (static_cast<float>(c) - static_cast<float>(cols - 1) * 0.5f) * (cellWidth + spacing_);
      rows_[l * cols + c]->pos_ = {x, centreY};
    }
    top -= lineHeights_[l] + spacing_;
  }
}

void Particles::play(bool withChildren) { setPlaying(true, withChildren); }
void Particles::stop(bool withChildren) { setPlaying(false, withChildren); }

void Particles::setPlaying(bool on, bool withChildren) {
  playing_ = on;
  if (withChildren)
    for (Particles* p : node_->getBehavioursInChildren<Particles>(true)) p->playing_ = on;
}

void CanvasGroup::setAlpha(float a) {
  const bool wasShown = alpha_ > 0;
  alpha_ = clamp01(a);
  // Only a crossing between zero and above zero is reported: 0.2 to 0.9 is silent, 0.5 to 0 is
  // not. A group not yet tied to a node just stores its alpha.
  if (!node_ || wasShown == (alpha_ > 0)) return;
  node_->noteChange();
  node_->noteChildChange();
}

// ---------------------------------------------------------------------------
// Watchers

Behaviour::~Behaviour() { unwatchAll(); }

// The link is held on both sides: the node keeps a raw pointer, so the behaviour must take itself
// off before it dies, which its destructor does. The behaviour's own side is weak and does not
// keep the node alive.
void Behaviour::watch(Node& n) {
  n.watchers_.push_back(this);
  watched_.push_back(n.weak_from_this());
}

void Behaviour::unwatchAll() {
  for (const std::weak_ptr<Node>& w : watched_) {
    const Ref<Node> n = w.lock();
    if (!n) continue;
    auto& list = n->watchers_;
    // While the node is telling its watchers, the entry is blanked instead of erased, since
    // erasing would shift the list under tellWatchers' index and skip a watcher.
    if (n->telling_ > 0) std::replace(list.begin(), list.end(), this, static_cast<Behaviour*>(nullptr));
    else list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  watched_.clear();
}

void Node::tellWatchers() {
  // A watcher may destroy this node or stop watching while it is told.
  const Ref<Node> keep = weak_from_this().lock();
  // A count, not a flag, because a watcher's reaction can set off another round on the same node.
  // Blanked entries are swept out only when the outermost round ends.
  ++telling_;
  // The size is read again at each step, so growth of the list is harmless and a watcher added
  // during the round is told in it too.
  for (size_t i = 0; i < watchers_.size(); ++i)
    if (Behaviour* b = watchers_[i]) b->onWatchedChange(*this);
  if (--telling_ == 0) watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), nullptr), watchers_.end());
}

// A node outside the copied subtree maps to itself, so a copied behaviour still points at shared
// nodes. A null handle comes back null.
Ref<Node> CloneMap::operator()(const Ref<Node>& original) const {
  auto it = copies_.find(original.get());
  return it == copies_.end() ? original : it->second;
}

// ---------------------------------------------------------------------------
// Node: tree

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // A child may outlive its parent through a Ref held elsewhere, and its raw parent pointer would
  // then dangle.
  for (auto& c : children_) c->parent_ = nullptr;
}

const Ref<Node>& Node::child(int32_t i) const {
  if (i < 0 || i >= childCount()) throwIndex(i, childCount());
  return children_[static_cast<size_t>(i)];
}

int32_t Node::siblingIndex() const {
  if (!parent_) return 0;
  const auto& sibs = parent_->children_;
  for (size_t i = 0; i < sibs.size(); ++i)
    if (sibs[i].get() == this) return static_cast<int32_t>(i);
  return 0;
}

// The index is the place the node has after the move: in A, B, C, D, moving A to 2 gives B, C, A,
// D. Values out of range are clamped.
void Node::setSiblingIndex(int32_t i) {
  if (!parent_) return;
  auto& sibs = parent_->children_;
  int32_t from = siblingIndex();
  int32_t to = std::clamp(i, 0, static_cast<int32_t>(sibs.size()) - 1);
  if (from == to) return;
  Ref<Node> self = sibs[static_cast<size_t>(from)];
  sibs.erase(sibs.begin() + from);
  sibs.insert(sibs.begin() + to, std::move(self));
  if (parent_->scroll_) parent_->scroll_->relayout();
}

void Node::setAsLastSibling() {
  if (parent_) setSiblingIndex(parent_->childCount() - 1);
}

void Node::append(const Ref<Node>& c) {
  if (!c) throwNullHandle("Node::append");
  c->attach(this, -1, false);
}

// Here the index names a gap among the present children, unlike in setSiblingIndex: in A, B, C, D,
// inserting A at 2 gives B, A, C, D. An index equal to childCount() appends.
void Node::insert(int32_t index, const Ref<Node>& c) {
  if (!c) throwNullHandle("Node::insert");
  if (index < 0 || index > childCount()) throwIndex(index, childCount());
  // Counted among the children as they are now, so that moving a child
  // further down lands it where the caller pointed.
  if (c->parent_ == this && c->siblingIndex() < index) --index;
  c->attach(this, index, false);
}

void Node::setParent(Node* newParent, bool keepWorldPosition) { attach(newParent, -1, keepWorldPosition); }

bool Node::isDescendantOf(const Node& ancestor) const {
  for (const Node* n = parent_; n; n = n->parent_)
    if (n == &ancestor) return true;
  return false;
}

// Throws before attach has changed anything, so a refused move leaves the tree as it was. The last
// check keeps the tree free of loops, on which the walks up through parent_ would not end.
void Node::checkCanAttachTo(const Node* newParent) const {
  if (destroyed_) throw ScreenError("a destroyed node cannot be attached: \"" + name_ + "\"");
  if (!newParent) return;
  if (newParent->destroyed_)
    throw ScreenError("cannot attach \"" + name_ + "\" to destroyed \"" + newParent->name_ + "\"");
  if (newParent == this || newParent->isDescendantOf(*this))
    throw ScreenError("cannot attach \"" + name_ + "\" under itself");
}

void Node::attach(Node* newParent, int32_t index, bool keepWorldPosition) {
  checkCanAttachTo(newParent);
  Ref<Node> self = shared_from_this();  // the old parent may hold the last Ref
  Xform world;
  // Must be read before detaching, since it is composed through the old parent.
  if (keepWorldPosition) world = worldXform();
  detachFromParent();
  // The new parent's transform is read after the detach, because the old list's relayout may have
  // moved it.
  if (keepWorldPosition) placeAt(world, newParent ? newParent->worldXform() : Xform{});
  if (!newParent) return;
  auto& sibs = newParent->children_;
  size_t at = index < 0 || static_cast<size_t>(index) > sibs.size() ? sibs.size() : static_cast<size_t>(index);
  sibs.insert(sibs.begin() + static_cast<std::ptrdiff_t>(at), self);
  parent_ = newParent;
  // In a scroll list this overwrites the position of an active child, including one just set to
  // keep its world place.
  if (newParent->scroll_) newParent->scroll_->relayout();
  noteMaybeActivated();
  noteChildChange();
}

// Solves the equations of under() for this node's own values: under a parent at x 100 with scale
// 2, a world x of 140 gives a position of 20.
void Node::placeAt(const Xform& world, const Xform& p) {
  // A zero scale above cannot be undone; that coordinate keeps its value.
  if (p.sx != 0) pos_.x = (world.x - p.x) / p.sx;
  if (p.sy != 0) pos_.y = (world.y - p.y) / p.sy;
  // The node's own turn stays as it is, so its factor is divided out too; at a quarter turn it is
  // 0 and scale_.x is left alone.
  float f = p.sx * horizontalFactor(rotY_);
  if (f != 0) scale_.x = world.sx / f;
  if (p.sy != 0) scale_.y = world.sy / p.sy;
}

void Node::detachFromParent() {
  if (!parent_) return;
  // Kept in a local because parent_ is cleared first. Erasing drops the parent's Ref, so attach
  // and destroy hold one of their own across this call.
  Node* old = parent_;
  auto& sibs = old->children_;
  auto it = std::find_if(sibs.begin(), sibs.end(), [this](const Ref<Node>& c) { return c.get() == this; });
  parent_ = nullptr;
  if (it != sibs.end()) sibs.erase(it);
  if (old->scroll_) old->scroll_->relayout();
  old->noteChange();
}

Ref<Node> Node::findChild(std::string_view childName) const {
  for (const auto& c : children_)
    if (c->name_ == childName) return c;
  return nullptr;
}

// Empty pieces are skipped, so "/a//b" means the same as "a/b" and an empty path gives this node.
// Each step takes the first child of that name and does not go back to try a later one.
Ref<Node> Node::find(std::string_view path) const {
  Ref<Node> at = std::const_pointer_cast<Node>(shared_from_this());
  while (at && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (!part.empty()) at = at->findChild(part);
  }
  return at;
}

// Only the root's screen_ is consulted, so a subtree that hangs under no screen gives null.
Screen* Node::screen() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return n->screen_;
}

// ---------------------------------------------------------------------------
// Node: activity and layout

void Node::setActive(bool on) {
  if (active_ == on) return;
  active_ = on;
  // Needed in both directions: a hidden row gives up its space and a shown one takes it back.
  layoutChanged();
  if (on) noteMaybeActivated();
  noteChange();
  noteChildChange();
}

bool Node::activeInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_ || n->destroyed_) return false;
  return true;
}

// Queues this node alone, not its subtree, and only if every ancestor is active and it belongs to
// a screen. Callers set active_ or parent_ first, since both checks depend on them.
void Node::noteMaybeActivated() {
  if (!activeInHierarchy()) return;
  if (Screen* s = screen()) s->pending_.push_back(shared_from_this());
}

void Node::layoutChanged() {
  if (parent_ && parent_->scroll_) parent_->scroll_->relayout();
}

void Node::setSize(Vec2 s) {
  const bool changed = s != size_;
  size_ = s;
  layoutChanged();
  if (scroll_) scroll_->relayout();
  // The relayouts above run even for an unchanged size; onResize is kept for a real change. The
  // loop below also stops if a behaviour destroys the node.
  if (!changed) return;
  // By index: a behaviour may add another while it lays out.
  for (size_t i = 0; i < behaviours_.size() && !destroyed_; ++i) behaviours_[i]->onResize();
}

// The parent's scale stretches the offset, but its turn is already folded into sx: under a parent
// at x 100 with sx -2, a position of 20 lands at 60. A mirrored node thus has a negative sx.
Node::Xform Node::under(const Xform& p) const {
  return {p.x + p.sx * pos_.x, p.y + p.sy * pos_.y, p.sx * scale_.x * horizontalFactor(rotY_), p.sy * scale_.y};
}

Node::Xform Node::worldXform() const { return under(parent_ ? parent_->worldXform() : Xform{}); }

Rect Node::rectFor(const Xform& x) const {
  // The absolute value keeps xMin below xMax when the node is mirrored.
  float hw = std::fabs(x.sx * size_.x) * 0.5f;
  float hh = std::fabs(x.sy * size_.y) * 0.5f;
  return {x.x - hw, x.y - hh, x.x + hw, x.y + hh};
}

Vec2 Node::worldPosition() const {
  Xform x = worldXform();
  return {x.x, x.y};
}

void Node::setWorldPosition(Vec2 p) {
  Xform parent = parent_ ? parent_->worldXform() : Xform{};
  if (parent.sx != 0) pos_.x = (p.x - parent.x) / parent.sx;
  if (parent.sy != 0) pos_.y = (p.y - parent.y) / parent.sy;
}

Vec2 Node::worldScale() const {
  Xform x = worldXform();
  return {x.sx, x.sy};
}

Rect Node::worldRect() const { return rectFor(worldXform()); }

// ---------------------------------------------------------------------------
// Node: components

namespace {
// A second call returns the component already there and leaves takesTouch alone, so a flag changed
// since the first call is not reset.
template <class C>
C& addOnce(std::unique_ptr<C>& slot, bool& takesTouch, bool touches) {
  if (!slot) {
    slot = std::make_unique<C>();
    if (touches) takesTouch = true;
  }
  return *slot;
}
}  // namespace

Text& Node::addText() {
  if (!text_) addOnce(text_, takesTouch_, true).node_ = this;
  return *text_;
}
Image& Node::addImage() { return addOnce(image_, takesTouch_, true); }
Button& Node::addButton() { return addOnce(button_, takesTouch_, true); }
Toggle& Node::addToggle() { return addOnce(toggle_, takesTouch_, true); }
Slider& Node::addSlider() { return addOnce(slider_, takesTouch_, true); }
InputField& Node::addInputField() { return addOnce(input_, takesTouch_, true); }
CanvasGroup& Node::addCanvasGroup() {
  if (!group_) addOnce(group_, takesTouch_, false).node_ = this;
  return *group_;
}

ScrollList& Node::addScrollList() {
  if (!scroll_) {
    addOnce(scroll_, takesTouch_, true).node_ = this;
    // Must follow the setting of node_, which relayout dereferences; it places children that were
    // there before the list was added.
    scroll_->relayout();
  }
  return *scroll_;
}

Particles& Node::addParticles() {
  if (!particles_) addOnce(particles_, takesTouch_, false).node_ = this;
  return *particles_;
}

// ---------------------------------------------------------------------------
// Node: lifetime and copies

void Node::markDestroyed(std::vector<Node*>& out) {
  destroyed_ = true;
  out.push_back(this);
  for (auto& c : children_) c->markDestroyed(out);
}

void Node::destroy() {
  if (destroyed_) return;
  Ref<Node> self = shared_from_this();
  // Looked up before detaching, because the screen is found through the root.
  Screen* s = screen();
  detachFromParent();
  std::vector<Node*> gone;
  // The whole subtree is marked before any onDestroy runs, so a handler that calls destroy() on
  // one of these nodes returns at once and none is handled twice.
  markDestroyed(gone);
  for (Node* n : gone)
    for (size_t i = 0; i < n->behaviours_.size(); ++i) n->behaviours_[i]->onDestroy();
  // The watchers outside the subtree hear that it is gone; those inside it
  // go with it.
  for (Node* n : gone)
    for (const auto& b : n->behaviours_) b->unwatchAll();
  for (Node* n : gone) n->noteChange();
  for (Node* n : gone) {
    if (s) s->bury(n->behaviours_);
    else n->behaviours_.clear();
  }
}

// Copies nodes and components but leaves behaviours out, since a behaviour may refer to a node
// that is copied later; cloneBehaviours needs the finished map. The copy's root has no parent.
Ref<Node> Node::cloneInto(CloneMap& map) const {
  Ref<Node> c = create(name_);
  c->active_ = active_;
  c->takesTouch_ = takesTouch_;
  c->sealsTouches_ = sealsTouches_;
  c->followsCamera_ = followsCamera_;
  c->platesFirst_ = platesFirst_;
  c->pos_ = pos_;
  c->size_ = size_;
  c->scale_ = scale_;
  c->rotY_ = rotY_;
  c->onFirstActive_ = onFirstActive_;
  auto copy = [](const auto& from, auto& to) {
    if (from) to = std::make_unique<std::decay_t<decltype(*from)>>(*from);
  };
  copy(text_, c->text_);
  copy(image_, c->image_);
  copy(button_, c->button_);
  copy(toggle_, c->toggle_);
  copy(slider_, c->slider_);
  copy(input_, c->input_);
  copy(scroll_, c->scroll_);
  copy(group_, c->group_);
  copy(particles_, c->particles_);
  if (c->input_) c->input_->focused_ = false;
  // The copied components may still carry the original's node pointer; without these lines a
  // copied list would lay out the original's children.
  if (c->text_) c->text_->node_ = c.get();
  if (c->scroll_) c->scroll_->node_ = c.get();
  if (c->particles_) c->particles_->node_ = c.get();
  if (c->group_) c->group_->node_ = c.get();
  map.copies_[this] = c;
  for (const auto& child : children_) {
    Ref<Node> cc = child->cloneInto(map);
    cc->parent_ = c.get();
    c->children_.push_back(std::move(cc));
  }
  // Waits until the children are in place, as it positions them.
  if (c->scroll_) c->scroll_->relayout();
  return c;
}

// Walks both trees in step by index, so the copy's children must still match the original's in
// number and order.
void Node::cloneBehaviours(const Node& original, const CloneMap& map) {
  for (const auto& b : original.behaviours_) {
    std::unique_ptr<Behaviour> copy = b->clone(map);
    // A behaviour whose clone() returns null is left out of the copy.
    if (!copy) continue;
    copy->node_ = this;
    copy->started_ = false;
    behaviours_.push_back(std::move(copy));
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->cloneBehaviours(*original.children_[i], map);
}

}  // namespace fw
