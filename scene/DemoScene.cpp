#include "scene/DemoScene.h"

#include <string>

#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"

namespace fw {

namespace {

constexpr Color kPanel = Color::fromBytes(30, 34, 44);
constexpr Color kCard = Color::fromBytes(48, 55, 72);

void setText(const Ref<Node>& n, std::string text) { n->text()->text = std::move(text); }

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
  panel_->addImage().color = kPanel;
  Node& p = *panel_;

  addLabel(*addNode(p, "Heading", {0, 910}, {1000, 80}), "Component demo", 60, kPanelInk, TextAlign::UpperCenter);

  // Texts in three alignments, each on its own card.
  const TextAlign aligns[] = {TextAlign::UpperLeft, TextAlign::MiddleCenter, TextAlign::LowerRight};
  const char* alignNames[] = {"upper left", "middle", "lower right"};
  for (int i = 0; i < 3; ++i) {
    Ref<Node> card = addNode(p, "Align" + intText(i), {-340.0f + 340.0f * i, 750}, {320, 110});
    card->addImage().color = kCard;
    addLabel(*card, alignNames[i], 34, kPanelInk, aligns[i]);
  }

  // A bar whose fill follows the slider.
  Ref<Node> bar = addNode(p, "HealthBar", {0, 650}, {900, 50});
  bar->addImage().color = Color::fromBytes(90, 24, 30);
  Ref<Node> fill = addNode(*bar, "Fill", {0, 0}, {900, 50});
  fill->addImage().color = Color::fromBytes(70, 200, 90);
  fill->image()->setFillAmount(0.5f);

  // Sprites until art exists: shapes with their names; the enemy faces left.
  struct Pic {
    const char* name;
    int32_t index;
    Color tint;
    float x;
  };
  const Pic pics[] = {{"hero", -1, Color::fromBytes(220, 170, 90), -300},
                      {"pet", 2, Color::fromBytes(120, 200, 230), 0},
                      {"enemy", -1, Color::fromBytes(200, 90, 110), 300}};
  for (const Pic& pic : pics) {
    Ref<Node> s = addNode(p, pic.name, {pic.x, 500}, {180, 180});
    s->addImage().sprite = Sprite{pic.name, pic.index};
    s->image()->color = pic.tint;
  }
  p.findChild("enemy")->setRotationY(180);

  // Button with a tap counter, and one that is switched off.
  Ref<Node> taps = addNode(p, "TapStatus", {260, 340}, {420, 100});
  addLabel(*taps, "Taps: 0", 44, kPanelInk, TextAlign::MiddleLeft);
  Ref<Node> tap = addTextButton(p, "TapButton", {-250, 340}, {420, 110}, "Tap me", Color::fromBytes(240, 200, 90));
  auto count = std::make_shared<int>(0);
  tap->button()->onClick = [taps, count] { setText(taps, "Taps: " + intText(++*count)); };

  // Toggle with its label.
  Ref<Node> toggleLabel = addNode(p, "SoundLabel", {100, 210}, {600, 90});
  addLabel(*toggleLabel, "Sound off", 44, kPanelInk, TextAlign::MiddleLeft);
  Ref<Node> toggle = addNode(p, "SoundToggle", {-300, 210}, {90, 90});
  toggle->addToggle().onValueChanged = [toggleLabel](bool on) { setText(toggleLabel, on ? "Sound on" : "Sound off"); };

  // Slider 0..100 in whole steps; it also sets the bar's fill.
  Ref<Node> sliderLabel = addNode(p, "VolumeLabel", {370, 90}, {320, 80});
  addLabel(*sliderLabel, "Volume 50", 40, kPanelInk, TextAlign::MiddleLeft);
  Ref<Node> slider = addNode(p, "VolumeSlider", {-150, 90}, {600, 60});
  Slider& s = slider->addSlider();
  s.setMaxValue(100, false);
  s.setWholeNumbers(true, false);
  s.setValue(50, false);
  s.onValueChanged = [sliderLabel, fill](float v) {
    setText(sliderLabel, "Volume " + f0(v));
    fill->image()->setFillAmount(v / 100);
  };

  // Input field: Enter (or a press elsewhere) greets the name.
  Ref<Node> greeting = addNode(p, "Greeting", {0, -60}, {900, 70});
  addLabel(*greeting, "Type a name and press Enter", 38, kPanelDim);
  Ref<Node> field = addNode(p, "NameField", {0, -150}, {700, 100});
  InputField& f = field->addInputField();
  f.characterLimit = 16;
  f.onEndEdit = [greeting](const std::string& name) {
    setText(greeting, name.empty() ? "Type a name and press Enter" : "Hello, " + name);
  };
  addLabel(*field, "", 44, Color::fromBytes(20, 22, 30), TextAlign::MiddleLeft);

  // Long press area.
  Ref<Node> holdStatus = addNode(p, "HoldStatus", {260, -290}, {440, 100});
  addLabel(*holdStatus, "Press and hold", 40, kPanelInk, TextAlign::MiddleLeft);
  Ref<Node> holdButton = addNode(p, "HoldButton", {-250, -290}, {420, 110});
  holdButton->addImage().color = Color::fromBytes(150, 120, 220);
  addLabel(*addNode(*holdButton, "Label", {0, 0}, {420, 110}), "Hold me", 44, kPanelInk);
  holdButton->findChild("Label")->setTakesTouch(false);
  hold_ = &holdButton->addBehaviour<HoldArea>(holdStatus);

  // Drag the chip into the slot.
  Ref<Node> dragStatus = addNode(p, "DragStatus", {0, -420}, {900, 60});
  addLabel(*dragStatus, "Drag the chip into the slot", 38, kPanelDim);
  Ref<Node> slot = addNode(p, "Slot", {250, -560}, {220, 200});
  slot->addImage().color = kCard;
  slot->addBehaviour<DropSlot>(dragStatus);
  Ref<Node> chip = addNode(p, "Chip", {-250, -560}, {140, 140});
  chip->addImage().color = Color::fromBytes(90, 210, 200);
  chip->addCanvasGroup();
  chip->addBehaviour<DragChip>();

  // A scroll list of buttons; the wheel or a drag scrolls it.
  Ref<Node> listStatus = addNode(p, "ListStatus", {0, -700}, {900, 60});
  addLabel(*listStatus, "Scroll the list, tap a row", 38, kPanelDim);
  Ref<Node> list = addNode(p, "List", {0, -790}, {900, 120});
  list->addImage().color = Color::fromBytes(22, 25, 33);
  list->addScrollList().setSpacing(8);
  for (int i = 1; i <= kRows; ++i) {
    std::string caption = "Row " + intText(i);
    Color face = i % 2 ? Color::fromBytes(200, 205, 220) : Color::fromBytes(170, 178, 196);
    Ref<Node> row = addTextButton(*list, "Row" + intText(i), {0, 0}, {880, 56}, caption, face, 34);
    row->button()->onClick = [listStatus, caption] { setText(listStatus, caption + " tapped"); };
  }

  // Particles, a popup that plays its opening, and a switched-off button.
  Ref<Node> burst = addTextButton(p, "BurstButton", {-340, -900}, {300, 90}, "Burst", Color::fromBytes(250, 150, 80));
  Ref<Node> sparks = addNode(*burst, "Sparks", {0, 0}, {300, 300});
  sparks->addParticles().startColor = Color::yellow;
  burst->button()->onClick = [sparks] { sparks->particles()->play(); };

  Ref<Node> popup = addNode(p, "Popup", {0, 0}, {760, 520});
  popup->addImage().color = Color::fromBytes(60, 70, 100);
  CanvasGroup& g = popup->addCanvasGroup();
  g.renderLayer = 5;
  g.setAlpha(0.95f);
  addLabel(*addNode(*popup, "Message", {0, 90}, {700, 200}), "A popup above everything else", 46, kPanelInk);
  Ref<Node> close =
      addTextButton(*popup, "CloseButton", {0, -150}, {300, 100}, "Close", Color::fromBytes(240, 200, 90));
  close->button()->onClick = [popup] { popup->setActive(false); };
  popup->setActive(false);

  Ref<Node> open = addTextButton(p, "PopupButton", {0, -900}, {300, 90}, "Popup", Color::fromBytes(120, 200, 230));
  open->button()->onClick = [popup] {
    popup->setActive(true);
    popup->canvasGroup()->playOpening();
  };
  Ref<Node> off =
      addTextButton(p, "DisabledButton", {340, -900}, {300, 90}, "Disabled", Color::fromBytes(200, 200, 200));
  off->button()->interactable = false;

  backLabel_ = addNode(p, "BackStatus", {0, 840}, {900, 50});
  addLabel(*backLabel_, "Escape is the back key", 32, kPanelDim);
}

void DemoScene::update(float dt) {
  hold_->tick(dt);
  if (screen_.backKeyDown()) setText(backLabel_, "Back key pressed " + intText(++backPresses_) + "x");
}

}  // namespace fw
