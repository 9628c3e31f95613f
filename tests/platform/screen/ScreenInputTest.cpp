// The input layer: hit-testing, taps, drags and drops, the wheel, text entry
// and the back key, pressed through the same calls the window makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/Screen.h"

namespace fw {
namespace {

// Gives each test its own screen and two logs: clicks for the buttons, log for handlers that
// record events. Boxes are centred on their position and y grows upward, so a box of 200 by 200 at
// (0, 0) reaches from -100 to 100 on both axes.
class ScreenInput : public ::testing::Test {
 protected:
  // A touchable box: an image of the given size at (x, y) under parent.
  Ref<Node> box(Node& parent, const std::string& name, float x = 0, float y = 0, float w = 100, float h = 100) {
    Ref<Node> n = Node::create(name);
    n->setPosition(x, y);
    n->setSize(w, h);
    n->addImage();
    parent.append(n);
    return n;
  }
  Ref<Node> button(Node& parent, const std::string& name, float x = 0, float y = 0) {
    Ref<Node> n = box(parent, name, x, y);
    // The name is captured by value, because the click comes long after the parameter is gone.
    n->addButton().onClick = [this, name] { clicks.push_back(name); };
    return n;
  }
  std::string hitName(float x, float y) const {
    Node* n = screen.hitTest({x, y});
    // An empty name stands for touching nothing, which tests compare with "".
    return n ? n->name() : "";
  }

  Screen screen;
  std::vector<std::string> clicks;
  std::vector<std::string> log;
};

// Writes every pointer event it receives into a shared log.
struct Recorder : Behaviour, PressHandler, ReleaseHandler, TapHandler, DragHandler, DropHandler {
  explicit Recorder(std::vector<std::string>* log) : log(log) {}
  void note(const char* what) { log->push_back(node().name() + ":" + what); }
  void onPress(const PointerEvent&) override { note("press"); }
  void onRelease(const PointerEvent&) override { note("release"); }
  void onTap(const PointerEvent&) override { note("tap"); }
  void onDragBegin(const PointerEvent&) override { note("begin"); }
  void onDrag(const PointerEvent&) override { note("drag"); }
  void onDragEnd(const PointerEvent&) override { note("end"); }
  // The node under the pointer gets this, not the one being dragged, so the line names both:
  // "other:drop hold" means that hold was let go over other.
  void onDrop(const PointerEvent& e) override {
    log->push_back(node().name() + ":drop " + (e.dragged ? e.dragged->name() : "none"));
  }
  std::vector<std::string>* log;
};

TEST_F(ScreenInput, AModalDialogsBackdropTakesEveryTouchBeneathIt) {
  // Reaches from -350 to -250, clear of the dialog, which spans -200 to 200. Only the modal flag
  // can put the dialog in the way there.
  Ref<Node> under = button(screen.root(), "under", -300, -300);
  Ref<Node> dialog = box(screen.root(), "dialog", 0, 0, 400, 400);
  Ref<Node> inside = button(*dialog, "inside", 0, 0);
  CanvasGroup& g = dialog->addCanvasGroup();
  g.modal = true;
  EXPECT_EQ(hitName(-300, -300), "dialog");  // far outside its rectangle
  screen.tap(*under);
  screen.tap(*inside);
  screen.dispatchInput();
  EXPECT_EQ(clicks, (std::vector<std::string>{"inside"}));
  // Closed, it lets everything through again.
  g.setInput(false);
  g.setAlpha(0);
  EXPECT_EQ(hitName(-300, -300), "under");
}

TEST_F(ScreenInput, ADialogOpeningDuringAPressTakesTheReleaseOnlyWhereItLies) {
  // The two buttons differ in one thing: far lies outside the dialog's rectangle, near inside it.
  Ref<Node> far = button(screen.root(), "far", -300, -300);
  Ref<Node> near = button(screen.root(), "near", 0, 0);
  Ref<Node> dialog = box(screen.root(), "dialog", 0, 0, 400, 400);
  CanvasGroup& g = dialog->addCanvasGroup();
  g.modal = true;
  g.setInput(false);
  g.setAlpha(0);
  for (const Ref<Node>& pressed : {far, near}) {
    g.setInput(false);
    screen.press(*pressed);
    // Settles the press while the dialog's input is off. Left in the queue, it would be handled
    // together with the release, after the dialog had opened.
    screen.dispatchInput();
    g.setInput(true);
    g.setAlpha(1);
    screen.release(*pressed);
    screen.dispatchInput();
  }
  // The far button's release fell on the backdrop only; the near one's on
  // the dialog itself.
  EXPECT_EQ(clicks, (std::vector<std::string>{"far"}));
}

TEST_F(ScreenInput, InputWaitsForTheDispatch) {
  Ref<Node> ok = button(screen.root(), "ok");
  screen.tap(*ok);
  EXPECT_TRUE(clicks.empty());
  screen.dispatchInput();
  EXPECT_EQ(clicks, (std::vector<std::string>{"ok"}));
  // The first dispatch used up the tap, so a second one must not click again.
  screen.dispatchInput();
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ScreenInput, HitTestingTakesTheTopNodeThatTakesTouch) {
  Node& root = screen.root();
  Ref<Node> back = box(root, "back", 0, 0, 400, 400);
  Ref<Node> front = box(root, "front", 0, 0, 200, 200);
  // Spans 125 to 175 on both axes, beyond the front box, which ends at 100. So (150, 150) meets
  // the child, and (150, 0) misses it and meets the box behind.
  Ref<Node> child = box(*back, "child", 150, 150, 50, 50);
  EXPECT_EQ(hitName(0, 0), "front");
  EXPECT_EQ(hitName(150, 150), "child");
  EXPECT_EQ(hitName(150, 0), "back");
  EXPECT_EQ(hitName(300, 0), "");
  EXPECT_EQ(hitName(100, 100), "front");  // edges count

  // A higher render layer lies over later siblings.
  back->addCanvasGroup().renderLayer = 5;
  EXPECT_EQ(hitName(0, 0), "back");
  back->canvasGroup()->renderLayer = 0;

  front->setActive(false);
  EXPECT_EQ(hitName(0, 0), "back");
  front->setActive(true);
  // Unlike setActive(false), this leaves the node in place and active; touches just pass through
  // it to what lies beneath.
  front->setTakesTouch(false);
  EXPECT_EQ(hitName(0, 0), "back");
  front->setTakesTouch(true);

  // The group lets touches through in two cases: when blocks is false, or when it is both at alpha
  // 0 and not interactable. Either of those last two alone still stops the touch, as the rows with
  // alpha 0 and true, and with alpha 1 and false, show.
  struct Case {
    float alpha;
    bool interactable, blocks;
    const char* hit;
  } cases[] = {
      {1, true, true, "front"}, {1, true, false, "back"},  {0, false, true, "back"},
      {0, true, true, "front"}, {1, false, true, "front"}, {0.5f, false, true, "front"},
  };
  CanvasGroup& group = front->addCanvasGroup();
  Ref<Node> inner = box(*front, "inner", 0, 0, 20, 20);
  for (const Case& c : cases) {
    group.setAlpha(c.alpha);
    group.interactable = c.interactable;
    group.blocksRaycasts = c.blocks;
    // The group decides for everything under it.
    std::string expect = std::string(c.hit) == "front" ? "inner" : c.hit;
    EXPECT_EQ(hitName(0, 0), expect) << c.alpha << c.interactable << c.blocks;
  }
  inner->destroy();
  // The last row left interactable false. As in the row with alpha 1, false and true, the group
  // still takes the touch.
  group.setAlpha(1);
  group.blocksRaycasts = true;
  EXPECT_EQ(hitName(0, 0), "front");
}

TEST_F(ScreenInput, ScrollListClipsItsRowsAndScrolls) {
  Ref<Node> listNode = box(screen.root(), "list", 0, 0, 200, 200);
  ScrollList& list = listNode->addScrollList();
  // The list places its rows itself, from the top down: rows of height 100 in a viewport from 100
  // to -100 put the middles of row0, row1 and row2 at 50, -50 and -150.
  for (int i = 0; i < 5; ++i) box(*listNode, "row" + std::to_string(i), 0, 0, 200, 100);
  EXPECT_EQ(hitName(0, 50), "row0");
  EXPECT_EQ(hitName(0, -50), "row1");
  EXPECT_EQ(hitName(0, -150), "");  // row2 lies below the viewport

  screen.wheel(0, 0, -100);  // toward the end of the list
  screen.dispatchInput();
  EXPECT_EQ(list.scrollOffset(), 100);
  EXPECT_EQ(hitName(0, 50), "row1");

  // Dragging the content up scrolls further; the rows get no tap.
  Ref<Node> row = listNode->child(2);
  // At offset 100 this row's middle is at -50, right where the drag below starts, so a tap wrongly
  // made of that drag would show up in clicks.
  row->addButton().onClick = [this] { clicks.push_back("row2"); };
  // Moves 100 up, which adds 100 to the offset. Five rows less the viewport leave 300 to scroll,
  // so the end of the list does not cut the result short.
  screen.drag(Vec2{0, -50}, Vec2{0, 50});
  screen.dispatchInput();
  EXPECT_EQ(list.scrollOffset(), 200);
  EXPECT_TRUE(clicks.empty());
  screen.wheel(500, 0, 100);  // outside the list
  screen.dispatchInput();
  EXPECT_EQ(list.scrollOffset(), 200);
}

TEST_F(ScreenInput, ButtonsClickOnATapOverTheSameNodeOnly) {
  Ref<Node> ok = button(screen.root(), "ok", -200);
  Ref<Node> cancel = button(screen.root(), "cancel", 200);
  Ref<Node> label = box(*ok, "label", 0, 0, 50, 20);
  label->addText().setText("OK");
  screen.tap(*label);  // the label takes the touch, its button the tap
  // Pressed on one button and released on the other, this clicks neither; the single click
  // expected comes from the tap on the label.
  screen.press(*ok);
  screen.release(*cancel);
  screen.dispatchInput();
  EXPECT_EQ(clicks, (std::vector<std::string>{"ok"}));

  clicks.clear();
  // Two ways to switch a button off: its own flag, and a group on its node.
  ok->button()->interactable = false;
  cancel->addCanvasGroup().interactable = false;
  screen.tap(*ok);
  screen.tap(*cancel);
  screen.dispatchInput();
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ScreenInput, APressThatMovesPastTheThresholdIsNoTap) {
  Ref<Node> cell = box(screen.root(), "cell", 0, 0, 200, 200);
  cell->addBehaviour<Recorder>(&log);
  struct Case {
    // The threshold itself is still a tap; a drag starts when the distance is greater.
    float dx;
    bool tap;
  } cases[] = {{0, true}, {Screen::dragThreshold, true}, {Screen::dragThreshold + 0.5f, false}, {60, false}};
  for (const Case& c : cases) {
    log.clear();
    screen.pointerDown(0, 0);
    screen.pointerMove(c.dx, 0);
    screen.pointerMove(0, 0);  // back over the start: still a drag
    screen.pointerUp(0, 0);
    screen.dispatchInput();
    // Both moves arrive as drags, with the begin just ahead of the first. At the end the order is
    // release, drop, end, and the drop lands on the cell itself because the pointer is back over
    // it.
    std::vector<std::string> expect =
        c.tap ? std::vector<std::string>{"cell:press", "cell:release", "cell:tap"}
              : std::vector<std::string>{"cell:press",   "cell:begin",     "cell:drag", "cell:drag",
                                         "cell:release", "cell:drop cell", "cell:end"};
    EXPECT_EQ(log, expect) << c.dx;
  }
  // A release far away without moves still counts as a drag.
  log.clear();
  screen.pointerDown(0, 0);
  // With no move before it, the release has to supply the begin and one drag itself. The cell
  // reaches up to 100, so at 90 the drop still falls on it.
  screen.pointerUp(0, 90);
  screen.dispatchInput();
  EXPECT_EQ(log, (std::vector<std::string>{"cell:press", "cell:begin", "cell:drag", "cell:release", "cell:drop cell",
                                           "cell:end"}));
}

TEST_F(ScreenInput, ReleaseGoesToThePressedNodeWhereverItEnds) {
  Ref<Node> hold = box(screen.root(), "hold", -200);
  hold->addBehaviour<Recorder>(&log);
  Ref<Node> other = box(screen.root(), "other", 200);
  other->addBehaviour<Recorder>(&log);
  screen.press(*hold);
  screen.dispatchInput();
  EXPECT_TRUE(screen.isPressed());
  // The pointer is now over the other box, yet the release and the end go to the pressed one. The
  // other box gets the drop alone, and gets it before the end.
  screen.pointerUp(200, 0);
  screen.dispatchInput();
  EXPECT_EQ(log, (std::vector<std::string>{"hold:press", "hold:begin", "hold:drag", "hold:release", "other:drop hold",
                                           "hold:end"}));
  EXPECT_FALSE(screen.isPressed());
}

// A card that leaves its container while dragged and goes back to it, or to
// the zone that took it, when the drag ends.
struct DragCard : Behaviour, DragHandler {
  // Set when the drag begins and used when it ends. In between, a Zone may point it at itself,
  // which works because the drop is delivered before the end of the drag.
  Node* returnTo = nullptr;
  std::vector<Vec2> positions;
  void onDragBegin(const PointerEvent&) override {
    returnTo = node().parent();
    node().setParent(returnTo->parent(), true);
    // The card follows the pointer, so if it still took touch it would be the node found under the
    // pointer at the drop, hiding the zone.
    node().setTakesTouch(false);
  }
  void onDrag(const PointerEvent& e) override {
    node().setWorldPosition(e.position);
    positions.push_back(node().worldPosition());
  }
  void onDragEnd(const PointerEvent&) override {
    node().setParent(returnTo, false);
    node().setPosition(0, 0);  // a container shows its card in its middle
    node().setTakesTouch(true);
  }
};
// Logs each drop it gets, but takes the card only while it has no child, so it holds one at most.
// It does not move the card; it changes returnTo and leaves the move to onDragEnd.
struct Zone : Behaviour, DropHandler {
  explicit Zone(std::vector<std::string>* log) : log(log) {}
  void onDrop(const PointerEvent& e) override {
    log->push_back("drop on " + node().name());
    // Null when nothing is dragged or when the dragged node is no DragCard; the drop is then
    // logged and otherwise ignored.
    DragCard* card = e.dragged ? e.dragged->getBehaviour<DragCard>() : nullptr;
    if (card && node().childCount() == 0) card->returnTo = &node();
  }
  std::vector<std::string>* log;
};

TEST_F(ScreenInput, DropsReachTheNearestAcceptingNodeAtOrAboveThePointer) {
  Ref<Node> panel = box(screen.root(), "panel", 0, 0, 1000, 1000);
  Ref<Node> list = box(*panel, "list", -300, 0, 300, 300);
  Ref<Node> card = box(*list, "card");
  DragCard& drag = card->addBehaviour<DragCard>();
  Ref<Node> slot = box(*panel, "slot", 300, 0, 200, 200);
  slot->addBehaviour<Zone>(&log);
  Ref<Node> slotFrame = box(*slot, "frame", 0, 0, 150, 150);  // a picture inside the zone

  // The frame has no drop handler, so the drop climbs to its parent, the slot. The frame also
  // counts as the slot's child, which is why the card is refused.
  screen.drag(*card, *slotFrame);
  screen.dispatchInput();
  EXPECT_EQ(log, (std::vector<std::string>{"drop on slot"}));
  EXPECT_EQ(card->parent(), list.get());  // the slot has a child: refused
  EXPECT_TRUE(card->takesTouch());
  ASSERT_EQ(drag.positions.size(), 1u);
  EXPECT_EQ(drag.positions[0], slotFrame->worldPosition());  // the card's centre follows the pointer

  slotFrame->destroy();
  log.clear();
  screen.drag(*card, *slot);
  // This gesture starts on the bare panel, which has no handlers. Queued in the same dispatch, it
  // must neither log a drop nor disturb the card that was just placed.
  screen.pointerDown(0, 400);  // a drop outside any zone
  screen.pointerMove(0, 300);
  screen.pointerUp(0, 300);
  screen.dispatchInput();
  EXPECT_EQ(log, (std::vector<std::string>{"drop on slot"}));
  EXPECT_EQ(slot->childCount(), 1);
  EXPECT_EQ(card->parent(), slot.get());

  // Dragged out of the slot and dropped on nothing: back into the slot.
  screen.drag(card->worldPosition(), Vec2{0, -400});
  screen.dispatchInput();
  // onDragBegin took the slot as the new returnTo, so the card goes back there and not to the list
  // it first came from.
  EXPECT_EQ(card->parent(), slot.get());
}

// Destroys its node while its own onTap is still running, so the behaviour has to stay alive until
// the call returns; it is let go in a later dispatch.
struct SelfDestroying : Behaviour, TapHandler {
  void onTap(const PointerEvent&) override { node().destroy(); }
};

TEST_F(ScreenInput, TogglesSlidersAndSelfDestroyingHandlers) {
  Ref<Node> toggleNode = box(screen.root(), "toggle", -300, 600);
  std::vector<bool> flips;
  toggleNode->addToggle().onValueChanged = [&flips](bool on) { flips.push_back(on); };
  screen.tap(*toggleNode);
  screen.tap(*toggleNode);
  screen.dispatchInput();
  EXPECT_EQ(flips, (std::vector<bool>{true, false}));

  // Spans -200 to 200, so x = -100 is 100 of 400 along, which is 25 of 100, and x = 100 gives 75.
  // At 900 the value stops at 100, and the release there reports nothing more because the value
  // has not changed.
  Ref<Node> sliderNode = box(screen.root(), "slider", 0, 0, 400, 40);
  Slider& slider = sliderNode->addSlider();
  slider.setMaxValue(100, false);
  std::vector<float> values;
  slider.onValueChanged = [&values](float v) { values.push_back(v); };
  screen.pointerDown(-100, 0);  // a quarter of the way along
  screen.pointerMove(100, 0);
  screen.pointerMove(900, 0);  // past the end
  screen.pointerUp(900, 0);
  screen.dispatchInput();
  EXPECT_EQ(values, (std::vector<float>{25, 75, 100}));

  Ref<Node> popup = box(screen.root(), "popup", 300, 600);
  popup->addBehaviour<SelfDestroying>();
  screen.tap(*popup);
  screen.dispatchInput();
  EXPECT_TRUE(popup->isDestroyed());
  screen.dispatchInput();  // its behaviour is freed here
  EXPECT_TRUE(popup->behaviours().empty());
}

TEST_F(ScreenInput, BackKeyIsDownForOneFrame) {
  // The key waits in the queue like other input: one dispatch makes it down, and the next, with no
  // new key, clears it.
  screen.backKey();
  EXPECT_FALSE(screen.backKeyDown());
  screen.dispatchInput();
  EXPECT_TRUE(screen.backKeyDown());
  screen.dispatchInput();
  EXPECT_FALSE(screen.backKeyDown());
}

TEST_F(ScreenInput, TextGoesToTheFocusedFieldUntilTheEditEnds) {
  Ref<Node> promo = box(screen.root(), "promo", 0, 300, 400, 80);
  InputField& field = promo->addInputField();
  std::vector<std::string> ended;
  field.onEndEdit = [&ended](const std::string& t) { ended.push_back(t); };
  Ref<Node> claim = button(screen.root(), "claim", 0, -300);

  screen.textInput("lost");  // no focus yet
  // Does a whole edit in one call: it focuses the field, enters the text and ends the edit, so the
  // field has no focus afterwards.
  screen.type(*promo, "kelwaruno");
  screen.dispatchInput();
  EXPECT_EQ(ended, (std::vector<std::string>{"kelwaruno"}));
  EXPECT_FALSE(field.isFocused());

  // Editing, then a tap elsewhere: the edit ends before the button clicks.
  field.onEndEdit = [&](const std::string& t) {
    ended.push_back(t);
    clicks.push_back("end edit");
  };
  screen.tap(*promo);
  // Takes the last "o" off "kelwaruno". The text then adds the accented letter and "!", and the
  // next backspace removes the "!" again.
  screen.key(Key::Backspace);
  screen.textInput("\xC3\xA9\n!");  // a two-byte letter; the line break is dropped
  screen.key(Key::Backspace);
  screen.dispatchInput();
  EXPECT_TRUE(field.isFocused());
  EXPECT_EQ(screen.focusedField(), promo.get());
  EXPECT_EQ(field.text(), "kelwarun\xC3\xA9");
  // Removes the accented letter as one character, both bytes together; taking one byte would leave
  // broken UTF-8 behind instead of "kelwarun".
  screen.key(Key::Backspace);
  screen.tap(*claim);
  screen.dispatchInput();
  EXPECT_EQ(clicks, (std::vector<std::string>{"end edit", "claim"}));
  EXPECT_EQ(ended.back(), "kelwarun");

  // Emptied first, so that the limit of 3 is filled by the new text alone: "abc" goes in and the
  // rest is dropped.
  field.setText("");
  field.characterLimit = 3;
  screen.type(*promo, "abcdef");
  screen.dispatchInput();
  EXPECT_EQ(field.text(), "abc");
}

}  // namespace
}  // namespace fw
