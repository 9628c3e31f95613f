#include "scene/DemoScene.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"

namespace fw {

namespace {

void setText(const Ref<Node>& n, std::string text) { n->text()->setText(std::move(text)); }

// A box of `size` at the centre of `b`.
Box centred(const Box& b, Vec2 size) { return {b.at, size}; }

}  // namespace

// Tells a short press from a long one: press and release arrive from the
// input layer, the time between from the frames.
class HoldArea final : public Behaviour, public PressHandler, public ReleaseHandler {
 public:
  explicit HoldArea(Ref<Node> status) : status_(std::move(status)) {}
  void onPress(const PointerEvent&) override {
    held_ = true;
    heldFor_ = 0;
    setText(status_, "Holding...");
  }
  void onRelease(const PointerEvent&) override {
    if (!held_) return;
    held_ = false;
    setText(status_,
            (heldFor_ >= DemoScene::kLongPressSeconds ? "Long press (" : "Short press (") + f1(heldFor_) + " s" + ")");
  }
  void tick(float dt) {
    if (held_) heldFor_ += dt;
  }

 private:
  Ref<Node> status_;
  bool held_ = false;
  float heldFor_ = 0;
};

// A chip that follows the pointer while dragged and goes back home unless a
// slot takes it. While it moves, touches pass through it to what lies below,
// so the drop finds the slot and not the chip.
class DragChip final : public Behaviour, public DragHandler {
 public:
  void onDragBegin(const PointerEvent&) override {
    placed_ = false;
    home_ = node().position();
    homeParent_ = node().parent();
    node().canvasGroup()->blocksRaycasts = false;
    node().setAsLastSibling();
  }
  void onDrag(const PointerEvent& e) override { node().setWorldPosition(e.position); }
  void onDragEnd(const PointerEvent&) override {
    node().canvasGroup()->blocksRaycasts = true;
    if (placed_ || !homeParent_) return;
    node().setParent(homeParent_, false);
    node().setPosition(home_);
  }
  void placed() { placed_ = true; }

 private:
  bool placed_ = false;
  Vec2 home_;
  Node* homeParent_ = nullptr;
};

class DropSlot final : public Behaviour, public DropHandler {
 public:
  explicit DropSlot(Ref<Node> status) : status_(std::move(status)) {}
  void onDrop(const PointerEvent& e) override {
    DragChip* chip = e.dragged ? e.dragged->getBehaviour<DragChip>() : nullptr;
    if (!chip) return;
    chip->placed();
    e.dragged->setParent(&node(), false);
    e.dragged->setPosition(0, 0);
    setText(status_, "Dropped in the slot");
  }

 private:
  Ref<Node> status_;
};

DemoScene::DemoScene(Screen& screen) : screen_(screen) {
  panel_ = addNode(screen.root(), "DemoPanel", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
  panel_->addImage().color = kit::kPageFace;
  Node& p = *panel_;

  // One row after another down the whole screen, spread evenly over it.
  const float rows[] = {80, 50, 110, 50, 180, 110, 90, 80, 70, 100, 110, 60, 200, 60, 120, 90};
  const Box inner = innerBox(p.size());
  float used = 0;
  for (float r : rows) used += r;
  const float gap = (inner.size.y - used) / static_cast<float>(std::size(rows) - 1);
  Stack column = Stack::column(inner, gap);
  int32_t nextRow = 0;
  const auto row = [&column, &rows, &nextRow] { return column.next(rows[nextRow++]); };

  addLabel(*addNode(p, "Heading", row()), "Component demo", kit::kHeading, kit::kPanelInk, TextAlign::UpperCenter);
  const Box backBox = centred(row(), {900, rows[1]});

  // Texts in three alignments, each on its own card.
  const TextAlign aligns[] = {TextAlign::UpperLeft, TextAlign::MiddleCenter, TextAlign::LowerRight};
  const char* alignNames[] = {"upper left", "middle", "lower right"};
  const std::vector<Box> cards = Stack::row(row()).split(3);
  for (int i = 0; i < 3; ++i) {
    Ref<Node> card = addNode(p, "Align" + intText(i), cards[static_cast<size_t>(i)]);
    card->addImage().color = kit::kCardFace;
    addLabel(*card, alignNames[i], kit::kBodyText, kit::kPanelInk, aligns[i]);
  }

  // A bar whose fill follows the slider.
  const Box barBox = centred(row(), {900, rows[3]});
  Ref<Node> bar = addNode(p, "HealthBar", barBox);
  bar->addImage().color = kit::kWell;
  Ref<Node> fill = addNode(*bar, "Fill", {0, 0}, barBox.size);
  fill->addImage().color = kit::kHpFill;
  fill->image()->setFillAmount(0.5f);

  // Sprites until art exists: shapes with their names; the enemy faces left.
  struct Pic {
    const char* name;
    int32_t index;
    Color tint;
  };
  // kit-lint: the demo's pictures are drawn by hand, in their own tints.
  const Pic pics[] = {{"hero", -1, Color::fromBytes(220, 170, 90)},
                      {"pet", 2, Color::fromBytes(120, 200, 230)},
                      {"enemy", -1, Color::fromBytes(200, 90, 110)}};
  const std::vector<Box> picBoxes = Stack::row(row()).split(3);
  for (size_t i = 0; i < std::size(pics); ++i) {
    Ref<Node> s = addNode(p, pics[i].name, centred(picBoxes[i], {180, 180}));
    s->addImage().sprite = Sprite{pics[i].name, pics[i].index};
    s->image()->color = pics[i].tint;
  }
  p.findChild("enemy")->setRotationY(180);

  // Each control on the left half, its status on the right.
  const auto halves = [&row] { return Stack::row(row()).split(2); };

  // Button with a tap counter, and one that is switched off.
  const std::vector<Box> tapRow = halves();
  Ref<Node> taps = addNode(p, "TapStatus", centred(tapRow[1], {420, 100}));
  addLabel(*taps, "Taps: 0", kit::kBodyText, kit::kPanelInk, TextAlign::MiddleLeft);
  const Box tapBox = centred(tapRow[0], {420, 110});
  Ref<Node> tap = addTextButton(p, "TapButton", tapBox.at, tapBox.size, "Tap me", kit::kButtonFace);
  auto count = std::make_shared<int>(0);
  tap->button()->onClick = [taps, count] { setText(taps, "Taps: " + intText(++*count)); };

  // Toggle with its label beside it.
  Stack toggleRow = Stack::row(centred(row(), {90 + kit::kGap + 600, rows[6]}));
  const Box toggleBox = toggleRow.next(90);
  Ref<Node> toggleLabel = addNode(p, "SoundLabel", toggleRow.rest());
  addLabel(*toggleLabel, "Sound off", kit::kBodyText, kit::kPanelInk, TextAlign::MiddleLeft);
  Ref<Node> toggle = addNode(p, "SoundToggle", toggleBox);
  toggle->addToggle().onValueChanged = [toggleLabel](bool on) { setText(toggleLabel, on ? "Sound on" : "Sound off"); };

  // Slider 0..100 in whole steps; it also sets the bar's fill.
  Stack sliderRow = Stack::row(centred(row(), {900, rows[7]}));
  const Box sliderBox = sliderRow.next(600);
  Ref<Node> sliderLabel = addNode(p, "VolumeLabel", sliderRow.rest());
  addLabel(*sliderLabel, "Volume 50", kit::kBodyText, kit::kPanelInk, TextAlign::MiddleLeft);
  Ref<Node> slider = addNode(p, "VolumeSlider", centred(sliderBox, {sliderBox.size.x, 60}));
  Slider& s = slider->addSlider();
  s.setMaxValue(100, false);
  s.setWholeNumbers(true, false);
  s.setValue(50, false);
  s.onValueChanged = [sliderLabel, fill](float v) {
    setText(sliderLabel, "Volume " + f0(v));
    fill->image()->setFillAmount(v / 100);
  };

  // Input field: Enter (or a press elsewhere) greets the name.
  Ref<Node> greeting = addNode(p, "Greeting", centred(row(), {900, rows[8]}));
  addLabel(*greeting, "Type a name and press Enter", kit::kBodyText, kit::kPanelDim);
  Ref<Node> field = addNode(p, "NameField", centred(row(), {700, rows[9]}));
  InputField& f = field->addInputField();
  f.characterLimit = 16;
  f.onEndEdit = [greeting](const std::string& name) {
    setText(greeting, name.empty() ? "Type a name and press Enter" : "Hello, " + name);
  };
  addLabel(*field, "", kit::kBodyText, kit::kDarkInk, TextAlign::MiddleLeft);

  // Long press area.
  const std::vector<Box> holdRow = halves();
  Ref<Node> holdStatus = addNode(p, "HoldStatus", centred(holdRow[1], {440, 100}));
  addLabel(*holdStatus, "Press and hold", kit::kBodyText, kit::kPanelInk, TextAlign::MiddleLeft);
  const Box holdBox = centred(holdRow[0], {420, 110});
  Ref<Node> holdButton = addNode(p, "HoldButton", holdBox);
  holdButton->addImage().color = kit::kDeepButtonFace;
  addLabel(*addNode(*holdButton, "Label", {0, 0}, holdBox.size), "Hold me", kit::kHeading, inkOn(kit::kDeepButtonFace));
  holdButton->findChild("Label")->setTakesTouch(false);
  hold_ = &holdButton->addBehaviour<HoldArea>(holdStatus);

  // Drag the chip into the slot.
  Ref<Node> dragStatus = addNode(p, "DragStatus", centred(row(), {900, rows[11]}));
  addLabel(*dragStatus, "Drag the chip into the slot", kit::kBodyText, kit::kPanelDim);
  const std::vector<Box> dragRow = halves();
  Ref<Node> slot = addNode(p, "Slot", centred(dragRow[1], {220, 200}));
  slot->addImage().color = kit::kCardFace;
  slot->addBehaviour<DropSlot>(dragStatus);
  Ref<Node> chip = addNode(p, "Chip", centred(dragRow[0], {140, 140}));
  // kit-lint: the chip is a picture drawn by hand, in its own tint.
  chip->addImage().color = Color::fromBytes(90, 210, 200);
  chip->addCanvasGroup();
  chip->addBehaviour<DragChip>();

  // A scroll list of buttons; the wheel or a drag scrolls it.
  Ref<Node> listStatus = addNode(p, "ListStatus", centred(row(), {900, rows[13]}));
  addLabel(*listStatus, "Scroll the list, tap a row", kit::kBodyText, kit::kPanelDim);
  const Box listBox = centred(row(), {900, rows[14]});
  Ref<Node> list = addNode(p, "List", listBox);
  list->addImage().color = kit::kWell;
  list->addScrollList().setSpacing(kit::kGap);
  for (int i = 1; i <= kRows; ++i) {
    std::string caption = "Row " + intText(i);
    // Alternate faces, so that the rows tell apart as they scroll by.
    Color face = i % 2 ? kit::kRowFace : kit::kCardFace;
    Ref<Node> line = addTextButton(*list, "Row" + intText(i), {0, 0}, {listBox.size.x - 2 * kit::kGap, 56}, caption,
                                   face, kit::kBodyText);
    line->button()->onClick = [listStatus, caption] { setText(listStatus, caption + " tapped"); };
  }

  // Particles, a popup that plays its opening, and a switched-off button.
  const std::vector<Box> buttonRow = Stack::row(row()).split(3);
  const auto buttonAt = [&buttonRow](size_t i) { return centred(buttonRow[i], {300, buttonRow[i].size.y}); };
  const Box burstBox = buttonAt(0);
  Ref<Node> burst = addTextButton(p, "BurstButton", burstBox.at, burstBox.size, "Burst", kit::kButtonFace);
  Ref<Node> sparks = addNode(*burst, "Sparks", {0, 0}, {300, 300});
  sparks->addParticles().startColor = Color::yellow;
  burst->button()->onClick = [sparks] { sparks->particles()->play(); };

  // The popup stands in the middle of the screen, over everything.
  Ref<Node> popup = addNode(p, "Popup", {0, 0}, {760, 520});
  popup->addImage().color = kit::kDialogFace;
  CanvasGroup& g = popup->addCanvasGroup();
  g.renderLayer = 5;
  g.setAlpha(0.95f);
  Stack popupColumn = Stack::column(innerBox(popup->size()));
  addLabel(*addNode(*popup, "Message", popupColumn.next(200)), "A popup above everything else", kit::kHeading,
           kit::kPanelInk);
  const Box closeBox = centred(popupColumn.last(100), {300, 100});
  Ref<Node> close = addTextButton(*popup, "CloseButton", closeBox.at, closeBox.size, "Close", kit::kButtonFace);
  close->button()->onClick = [popup] { popup->setActive(false); };
  popup->setActive(false);

  const Box openBox = buttonAt(1);
  Ref<Node> open = addTextButton(p, "PopupButton", openBox.at, openBox.size, "Popup", kit::kButtonFace);
  open->button()->onClick = [popup] {
    popup->setActive(true);
    popup->canvasGroup()->playOpening();
  };
  // A button the game greys, as it shows.
  const Box offBox = buttonAt(2);
  Ref<Node> off = addTextButton(p, "DisabledButton", offBox.at, offBox.size, "Disabled", kit::kButtonFace);
  showActing(*off, false, kit::kButtonFace);

  backLabel_ = addNode(p, "BackStatus", backBox);
  addLabel(*backLabel_, "Escape is the back key", kit::kBodyText, kit::kPanelDim);
}

void DemoScene::update(float dt) {
  hold_->tick(dt);
  if (screen_.backKeyDown()) setText(backLabel_, "Back key pressed " + intText(++backPresses_) + "x");
}

}  // namespace fw
