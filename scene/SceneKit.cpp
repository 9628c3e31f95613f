/*
 * Turns measurements into boxes, boxes into nodes, and attaches to some nodes a check that runs
 * again when the game's state changes. The layout half is pure arithmetic on edges, with y growing
 * upwards; the builders stack on one another, from a bare node through a coloured box to panels,
 * buttons and overlays. A canvas group's alpha is the state shared between the halves: closing a
 * panel and the followers write it, and the page tests read it to tell open from closed. Followed
 * nodes and page buttons must be built before the part that refers to them, since a null one
 * throws.
 */
#include "scene/SceneKit.h"

#include <algorithm>
#include <utility>

#include "platform/core/App.h"
#include "platform/screen/Contrast.h"
#include "platform/screen/Screen.h"
#include "shell/ActingFace.h"

namespace fw {

// ---------------------------------------------------------------------------
// Layout

Box Stack::next(float length) {
  // In a column 100 high centred on 0 with a gap of 12, next(20) returns 50 down to 30 and leaves
  // used_ at 32, so the following slot starts at 18. Nothing compares the length with the room
  // left, so slots asked for beyond it run past the area.
  if (column_) {
    const float top = area_.top() - used_;
    used_ += length + gap_;
    return Box::spanning(area_.left(), top - length, area_.right(), top);
  }
  const float left = area_.left() + used_;
  used_ += length + gap_;
  return Box::spanning(left, area_.bottom(), left + length, area_.top());
}

Box Stack::last(float length) {
  // The far end has its own counter, so next() and last() can be called in any order without
  // moving each other's slots.
  if (column_) {
    const float bottom = area_.bottom() + usedFar_;
    usedFar_ += length + gap_;
    return Box::spanning(area_.left(), bottom, area_.right(), bottom + length);
  }
  const float right = area_.right() - usedFar_;
  usedFar_ += length + gap_;
  return Box::spanning(right - length, area_.bottom(), right, area_.top());
}

// Both counters already include a gap after their last slot, so the rest starts one gap clear of
// its neighbours. It takes nothing: calling it twice gives the same box.
Box Stack::rest() const {
  if (column_) return Box::spanning(area_.left(), area_.bottom() + usedFar_, area_.right(), area_.top() - used_);
  return Box::spanning(area_.left() + used_, area_.bottom(), area_.right() - usedFar_, area_.top());
}

std::vector<Box> Stack::split(int32_t n) {
  std::vector<Box> out;
  if (n <= 0) return out;
  const Box r = rest();
  const float whole = column_ ? r.size.y : r.size.x;
  // Only the n - 1 gaps between slots are taken off: 100 units, a gap of 12 and three slots give
  // (100 - 24) / 3, about 25.3 each. The size is worked out before next() moves the counter.
  // Afterwards the trailing gap is counted too, so rest() is then one gap less than nothing; take
  // footers with last() before splitting.
  const float each = (whole - gap_ * static_cast<float>(n - 1)) / static_cast<float>(n);
  for (int32_t i = 0; i < n; ++i) out.push_back(next(each));
  return out;
}

Box gridCell(const Box& area, int32_t columns, int32_t rows, int32_t index, float gap) {
  // At least one column and one row, which keeps the divisions below from dividing by zero.
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  const float w = (area.size.x - gap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
  const float h = (area.size.y - gap * static_cast<float>(rows - 1)) / static_cast<float>(rows);
  // With 3 columns, index 5 is column 2 of row 1, both counted from 0. An index of columns * rows
  // or more lands below the area.
  const int32_t c = index % columns;
  const int32_t r = index / columns;
  const float left = area.left() + static_cast<float>(c) * (w + gap);
  const float top = area.top() - static_cast<float>(r) * (h + gap);
  return Box::spanning(left, top - h, left + w, top);
}

void place(Node& n, const Box& b) {
  n.setPosition(b.at);
  n.setSize(b.size);
}

void markDecision(Node& n) {
  // The test looks at ancestors too, so a node inside an already marked part gets no second mark.
  if (!hasLayoutRole(n, LayoutRole::Kind::Decision)) n.addBehaviour<LayoutRole>(LayoutRole::Kind::Decision);
}

void markGuidance(Node& n) {
  if (!hasLayoutRole(n, LayoutRole::Kind::Guidance)) n.addBehaviour<LayoutRole>(LayoutRole::Kind::Guidance);
}

bool hasLayoutRole(const Node& n, LayoutRole::Kind kind) {
  for (const Node* a = &n; a; a = a->parent())
    if (const LayoutRole* role = a->getBehaviour<LayoutRole>(); role && role->kind == kind) return true;
  return false;
}

Text& shrinkToFit(Text& t, int32_t minSize) {
  // The floor never exceeds the text's own size: a 20-unit text with a minimum of 22 keeps 20. Set
  // fontSize before calling this, as a later change does not move the floor.
  t.minFontSize = std::min(minSize, t.fontSize);
  return t;
}

// ---------------------------------------------------------------------------
// Nodes

Ref<Node> addNode(Node& parent, std::string name, Vec2 pos, Vec2 size) {
  Ref<Node> n = Node::create(std::move(name));
  n->setPosition(pos);
  n->setSize(size);
  parent.append(n);
  return n;
}

Ref<Node> addBox(Node& parent, std::string name, Vec2 pos, Vec2 size, Color face) {
  Ref<Node> n = addNode(parent, std::move(name), pos, size);
  n->addImage().color = face;
  return n;
}

Ref<Node> addPanel(Node& parent, std::string name, Vec2 pos, Vec2 size, Color face) {
  Ref<Node> n = addBox(parent, std::move(name), pos, size, face);
  n->addCanvasGroup();
  return n;
}

Ref<Node> addPicture(Node& parent, std::string name, Vec2 pos, Vec2 size, Sprite sprite, Color tint) {
  Ref<Node> n = addNode(parent, std::move(name), pos, size);
  Image& im = n->addImage();
  im.sprite = std::move(sprite);
  im.color = tint;
  n->setTakesTouch(false);
  return n;
}

Text& addLabel(Node& n, std::string text, int32_t fontSize, Color color, TextAlign align) {
  Text& t = n.addText();
  t.setText(std::move(text));
  t.fontSize = fontSize;
  t.color = color;
  t.align = align;
  return t;
}

Ref<Node> addCaption(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string text, int32_t fontSize,
                     TextAlign align, Color color) {
  Ref<Node> n = addNode(parent, std::move(name), pos, size);
  addLabel(*n, std::move(text), fontSize, color, align);
  n->setTakesTouch(false);
  return n;
}

Color inkOn(Color face) { return readableInk(face, kit::kDarkInk, kit::kPanelInk); }

Ref<Node> addClosedPanel(Node& parent, std::string name, Vec2 pos, Vec2 size, Color face, int32_t renderLayer) {
  Ref<Node> p = addBox(parent, std::move(name), pos, size, face);
  p->addCanvasGroup().renderLayer = renderLayer;
  // Closing reuses the canvas group made above, so the render layer set on it stays.
  closePanelNode(*p);
  return p;
}

void closePanelNode(Node& n) {
  // Works on a node without a group as well, by giving it one. The node stays active; pageOpen
  // tells it is closed by the alpha.
  CanvasGroup& g = n.canvasGroup() ? *n.canvasGroup() : n.addCanvasGroup();
  g.setAlpha(0);
  g.setInput(false);
}

Ref<Node> addList(Node& parent, std::string name, Vec2 pos, Vec2 size, int32_t columns, float spacing, Color face) {
  Ref<Node> l = addNode(parent, std::move(name), pos, size);
  if (face.a > 0) l->addImage().color = face;
  ScrollList& s = l->addScrollList();
  s.setColumns(columns);
  s.setSpacing(spacing);
  return l;
}

Ref<Node> addScrollingText(Node& parent, std::string name, const Box& box, float textHeight, int32_t fontSize) {
  Ref<Node> list = addNode(parent, std::move(name), box);
  list->addScrollList();
  // Clear of the list's scroll bar.
  Ref<Node> text = addCaption(*list, "Text", {0, 0}, {box.size.x - 10, textHeight}, "", fontSize, TextAlign::UpperLeft);
  // The fit is against the caption's own textHeight, not the list's visible height, so a text
  // shrinks once it outgrows textHeight.
  shrinkToFit(*text->text());
  return text;
}

Ref<Node> addCellHolder(Node& parent, std::string name, Vec2 pos, float side, Color face,
                        std::function<void()> onClick) {
  Ref<Node> h = addBox(parent, std::move(name), pos, {side, side}, face);
  h->addScrollList().setColumns(1);
  // Without a handler the holder gets no button component at all.
  if (onClick) h->addButton().onClick = std::move(onClick);
  return h;
}

Ref<Node> addTextButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption, Color face,
                        int32_t fontSize) {
  Ref<Node> b = addBox(parent, std::move(name), pos, size, face);
  b->addButton();
  // The inset comes off both sides: a 140 x 72 button has a label of 128 x 60.
  Ref<Node> label = addNode(*b, "Label", {0, 0}, {size.x - 2 * kit::kLabelInset, size.y - 2 * kit::kLabelInset});
  shrinkToFit(addLabel(*label, std::move(caption), fontSize, inkOn(face)));
  label->setTakesTouch(false);
  return b;
}

Ref<Node> addPressButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption, Color face,
                         int32_t fontSize, std::function<void()> onClick) {
  Ref<Node> b = addTextButton(parent, std::move(name), pos, size, std::move(caption), face, fontSize);
  b->button()->onClick = std::move(onClick);
  return b;
}

void showActing(Node& button, bool acts, Color face) {
  const ButtonLook acting{face, inkOn(face)};
  // A repeated call replaces only the acting look on the behaviour already there, so looks do not
  // pile up. The looks are stored before setActing, which needs them to pick the matching face.
  if (ActingFace* looks = button.getBehaviour<ActingFace>()) looks->acting = acting;
  else button.addBehaviour<ActingFace>(acting, ButtonLook{kit::kGreyedFace, inkOn(kit::kGreyedFace)});
  setActing(button, acts);
}

// A 900 x 700 dialog has an inside of 852 x 652, so its title row runs from y 326 down to 230.
Box dialogHead(Vec2 size) { return Stack::column(innerBox(size)).next(kit::kCloseSide); }

Box dialogTitleBox(Vec2 size) {
  const Box head = dialogHead(size);
  // For that dialog the title is 852 - 2 * (96 + 12) = 636 wide, so it stays centred and still
  // clears the X.
  return {head.at, {head.size.x - 2 * (kit::kCloseSide + kit::kGap), head.size.y}};
}

Box dialogCloseBox(Vec2 size) { return Stack::row(dialogHead(size)).last(kit::kCloseSide); }

Ref<Node> addCloseButton(Node& dialog, std::function<void()> onClick) {
  const Box x = dialogCloseBox(dialog.size());
  return addPressButton(dialog, "Close", x.at, x.size, "X", kit::kButtonFace, kit::kTitleText, std::move(onClick));
}

Ref<Node> addOverlay(Screen& screen, std::string name, int32_t renderLayer) {
  Ref<Node> overlay = addBox(screen.root(), std::move(name), {0, 0}, {Screen::canvasWidth, Screen::canvasHeight},
                             Color::fromBytes(0, 0, 0, 170));
  overlay->addCanvasGroup().renderLayer = renderLayer;
  return overlay;
}

// ---------------------------------------------------------------------------
// Parts that follow the game's state

namespace {

// Runs one update function at first enable and then at each notice from a followed node, the
// screen's state or the display settings. It keeps no result, so the update must read everything
// afresh.
class StateFollower final : public Behaviour {
 public:
  StateFollower(std::function<void()> update, Follows follows)
      : update_(std::move(update)), follows_(std::move(follows)) {}
  void onFirstEnable() override {
    for (const Ref<Node>& n : follows_.nodes) watch(*n);
    // What it reads of the game's state beside the nodes (a saved flag, a
    // research) changes at the events the game announces on the screen.
    if (Screen* s = node().screen()) watch(s->state());
    if (AppSettings* app = follows_.display)
      subscription_ = app->onDisplayChange([alive = std::weak_ptr<bool>(alive_), this] {
        // The callback holds a bare this, so the token is tested before anything of the follower
        // is touched.
        if (!alive.expired()) check();
      });
    // Checked last, with every watch already in place.
    check();
  }
  void onWatchedChange(Node&) override { check(); }
  // Only while the game runs: when the screen is freed at the game's end,
  // the app may be gone already, and the token keeps it from calling.
  void onDestroy() override {
    // A subscription of 0 means none was made; it is cleared afterwards so that it is not given
    // back twice.
    if (subscription_ && follows_.display) follows_.display->unsubscribe(subscription_);
    subscription_ = 0;
  }

 private:
  void check() {
    // Updates such as showWhile's write straight to the node, so none runs once it is destroyed.
    if (node().isDestroyed()) return;
    update_();
  }
  std::function<void()> update_;
  Follows follows_;
  SubscriptionId subscription_ = 0;
  // The only owning pointer to the token; the display callback has a weak one, which expires with
  // this follower.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

constexpr float kMarkHeight = 10;
constexpr float kMarkInset = 6;

}  // namespace

void followState(Node& n, std::function<void()> update, Follows follows) {
  // A part that followed nothing in place of a node the scene lacks would
  // go stale without a sign: the scene is wrong, so its build stops.
  for (const Ref<Node>& f : follows.nodes)
    if (!f) throw ScreenError("\"" + n.name() + "\" follows a node that does not exist");
  // The follower dereferences its nodes without a test, relying on the loop above. An empty list
  // is allowed: the part then follows the screen's state and any display settings given.
  n.addBehaviour<StateFollower>(std::move(update), std::move(follows));
}

void showWhile(Node& n, std::function<bool()> when, Follows follows) {
  // The follower lives on the node, which outlives every check.
  followState(
      n, [shown = &n, when = std::move(when)] { shown->canvasGroup()->setAlpha(when() ? 1.0f : 0.0f); },
      std::move(follows));
  // Hidden until then, but active, so that its first frame comes and the
  // check runs whether it shows or not.
  CanvasGroup& g = n.canvasGroup() ? *n.canvasGroup() : n.addCanvasGroup();
  // The check reads the canvas group without testing for it, so the group must exist before the
  // first frame. Later checks change the alpha alone; input stays off even while the node shows.
  g.setAlpha(0);
  g.setInput(false);
  n.setTakesTouch(false);
}

void showWhileHolding(Node& holder) {
  // The follower lives on the holder, so the holder outlives every check.
  showWhile(holder, [h = &holder] { return h->childCount() > 0; }, {{holder.shared_from_this()}});
}

bool pageOpen(const Ref<Node>& page) {
  // Only the page's own node and group are asked, not the nodes it lies in.
  if (!page || !page->activeSelf() || page->isDestroyed()) return false;
  const CanvasGroup* g = page->canvasGroup();
  // A page without a canvas group counts as open, and so does one at any alpha above 0, such as
  // halfway through a fade.
  return !g || g->alpha() > 0;
}

bool pageInFront(const Array<Ref<Node>>& pages, int32_t index) {
  // With pages 0 and 2 open, page 2 is in front and page 0 is not, although it is open.
  for (int32_t over = index + 1; over < pages.lengthOrZero(); ++over)
    if (pageOpen(pages[over])) return false;
  return pageOpen(pages.entryOrZero(index));
}

Ref<Node> addEmptyNote(Node& parent, std::string name, const Box& box, std::string text, std::function<bool()> empty,
                       Follows follows) {
  Ref<Node> note = addCaption(parent, std::move(name), box.at, box.size, std::move(text), kit::kSmallText,
                              TextAlign::MiddleCenter, kit::kPanelDim);
  shrinkToFit(*note->text());
  showWhile(*note, std::move(empty), std::move(follows));
  return note;
}

void markOpenPage(const std::vector<PageMark>& row) {
  for (const PageMark& m : row) {
    // Thrown when the row reaches that button, so the ones before it already have their bars.
    if (!m.button) throw ScreenError("a page button to mark does not exist");
    Node& b = *m.button;
    // The ink is chosen once, from the face at build time; a face recoloured later leaves the bar
    // as it is.
    const Color ink = b.image() ? inkOn(b.image()->color) : kit::kPanelInk;
    const Vec2 size{b.width() * 0.6f, kMarkHeight};
    // On a 140 x 72 button the bar is 84 wide and centred at -36 + 6 + 5 = -25, so it spans -30 to
    // -20.
    Ref<Node> bar = addBox(b, "OpenMark", {0, -b.height() / 2 + kMarkInset + kMarkHeight / 2}, size, ink);
    // Beneath the label, so that it never covers a letter.
    bar->setAsFirstSibling();
    showWhile(*bar, m.open, m.follows);
  }
}

void markOpenPage(const std::vector<Ref<Node>>& buttons, const std::vector<Ref<Node>>& pages) {
  std::vector<PageMark> row;
  // Pairs run to the shorter list: three buttons with two pages mark the first two. Each test
  // keeps its own reference to its page.
  for (size_t i = 0; i < buttons.size() && i < pages.size(); ++i)
    row.push_back({buttons[i], [page = pages[i]] { return pageOpen(page); }, {{pages[i]}}});
  markOpenPage(row);
}

}  // namespace fw
