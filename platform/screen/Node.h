// The retained screen model: nodes with ordered children, a layout, the
// built-in components the game's panels use, and game-side behaviours.
//
// Controllers write this model and never draw; the window front-end reads it
// and nothing else, and tests read it to check what the player would see.
// The input layer that presses it lives in Screen.h.
//
// Index
//   Values ........ Vec2, Rect, Color, Sprite
//   Components .... Text, Image, Button, Toggle, Slider, InputField,
//                   ScrollList, CanvasGroup, Particles
//   Pointer ....... PointerEvent and the handler interfaces behaviours implement
//   Behaviour ..... the base of game-side components, CloneMap
//   Node .......... tree, activity, layout, touch, components, lifetime
//
// Layout convention. The canvas is 1080 x 1920 canvas units. A node's
// position is the offset of its centre from its parent's centre, x to the
// right and y up; width and height are in the parent's units before the
// node's own scale. The canvas root sits at (0, 0), so canvas coordinates
// (the ones pointer events use) run from (-540, -960) at the lower left to
// (540, 960) at the upper right. A node's world rectangle is its size times
// the scales of it and its ancestors, centred on its world position; a
// rotation about the vertical axis shows as a horizontal scale of cos(angle),
// so 180 degrees mirrors the node and its children left to right.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"

namespace fw {

class Node;
class Screen;

// A programming error in the use of the screen model: a node moved under its
// own descendant or into a destroyed node, an unknown template.
struct ScreenError : std::logic_error {
  using std::logic_error::logic_error;
};

// ---------------------------------------------------------------------------
// Values

struct Vec2 {
  float x = 0;
  float y = 0;
  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr bool operator==(Vec2, Vec2) = default;
};

// An axis-aligned rectangle on the canvas (y up).
struct Rect {
  float xMin = 0;
  float yMin = 0;
  float xMax = 0;
  float yMax = 0;
  float width() const { return xMax - xMin; }
  float height() const { return yMax - yMin; }
  Vec2 center() const { return {(xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f}; }
  // Edges count as inside; a rectangle without area contains nothing.
  bool contains(Vec2 p) const {
    return xMax > xMin && yMax > yMin && p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax;
  }
  Rect intersect(const Rect& o) const;
  // Large enough to hold anything on the canvas: the clip of an unclipped node.
  static Rect everything() { return {-1e30f, -1e30f, 1e30f, 1e30f}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A colour with channels from 0 to 1.
struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
  // From 8-bit channels, each divided by 255.
  static constexpr Color fromBytes(int r, int g, int b, int a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
  }
  friend constexpr bool operator==(Color, Color) = default;

  static const Color white, black, red, green, blue, cyan, magenta, grey, yellow;
};
inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
inline constexpr Color Color::cyan{0, 1, 1, 1};
inline constexpr Color Color::magenta{1, 0, 1, 1};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::yellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};

// A picture: the name of a picture or sheet, and the frame within a sheet.
// The window maps names to textures; the model only carries them.
struct Sprite {
  std::string name;    // empty: no picture
  int32_t index = -1;  // frame within the sheet; -1 when the name alone picks it
  bool empty() const { return name.empty(); }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

// ---------------------------------------------------------------------------
// Components. A node has at most one of each kind (Node::addText and so on).
// Plain fields where any value is valid, accessors where the control keeps
// its value in range or runs a handler.

enum class TextAlign : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// How a text looks, apart from what it says: one value, copied whole.
struct TextStyle {
  Color color = Color::black;
  int32_t fontSize = 14;
  TextAlign align = TextAlign::UpperLeft;
  // Best fit: where the text does not fit its rectangle at fontSize, the
  // window draws it at the largest smaller size that fits, down to this one
  // and no further. 0 keeps fontSize always.
  int32_t minFontSize = 0;
  // A plate of this colour behind the text's lines, so that it reads over
  // whatever lies beneath it (a notice over the battle); transparent: none.
  Color plate;
};

class Text : public TextStyle {
 public:
  Text() = default;
  // A copy belongs to no node until a node takes it (Screen::clone); one
  // copied over a node's text is written as setText writes it.
  Text(const Text& o) : TextStyle(o), text_(o.text_) {}
  Text& operator=(const Text& o) {
    TextStyle::operator=(o);
    setText(o.text_);
    return *this;
  }

  const std::string& text() const { return text_; }
  // What the text says is written only here, so that the behaviours that
  // watch its node (Behaviour::watch) hear every change of it.
  void setText(std::string t);

 private:
  friend class Node;
  Node* node_ = nullptr;  // null for a text no node holds
  std::string text_;
};

class Image {
 public:
  Sprite sprite;
  Color color = Color::white;  // tint

  // How much of the picture shows, from 0 to 1. Values outside are stored as
  // the nearer bound, and not-a-number as 0, so a bar fed 0 / 0 shows empty.
  float fillAmount() const { return fill_; }
  void setFillAmount(float f);

 private:
  float fill_ = 1;
};

struct Button {
  bool interactable = true;
  std::function<void()> onClick;  // runs on a tap while interactable
};

class Toggle {
 public:
  bool interactable = true;
  std::function<void(bool)> onValueChanged;

  bool isOn() const { return on_; }
  // The handler runs only when notify is set and the value changes. A tap
  // flips the toggle with notify.
  void setIsOn(bool on, bool notify);

 private:
  bool on_ = false;
};

class Slider {
 public:
  bool interactable = true;
  std::function<void(float)> onValueChanged;

  float value() const { return value_; }
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  // Where the value lies between min and max, 0 to 1 (0 for an empty or
  // unbounded range): where the window draws the handle.
  float normalizedValue() const;

  // Every setter keeps the value inside [min, max] (and whole with
  // wholeNumbers, rounded to nearest, halves to even); not-a-number gives min.
  // With notify the handler runs when the kept value changes, also when a
  // new bound moves it.
  void setValue(float v, bool notify);
  void setMinValue(float m, bool notify);
  void setMaxValue(float m, bool notify);
  void setWholeNumbers(bool whole, bool notify);
  void setNormalizedValue(float t, bool notify);

 private:
  void apply(float v, bool notify);
  float value_ = 0;
  float min_ = 0;
  float max_ = 1;
  bool whole_ = false;
};

class InputField {
 public:
  bool interactable = true;
  // Most characters (code points) the player can type; 0 for no limit.
  int32_t characterLimit = 0;
  // Runs when an edit ends: Enter, or a press somewhere else.
  std::function<void(const std::string&)> onEndEdit;

  const std::string& text() const { return text_; }
  // From code: no handler runs. The limit does not apply.
  void setText(std::string t) { text_ = std::move(t); }
  bool isFocused() const { return focused_; }

 private:
  friend class Screen;
  friend class Node;
  std::string text_;
  bool focused_ = false;
};

// A vertical list whose rows are the node's active children, laid out from
// the top edge down, `columns` to a row, `spacing` apart; the node's own
// rectangle is the viewport, which clips its rows for drawing and touches.
// The list owns its rows' positions: it sets them whenever a row is added,
// moved, shown, hidden or resized, or the list scrolls.
class ScrollList {
 public:
  // How far the content is scrolled up from its start, 0 to maxScrollOffset.
  float scrollOffset() const { return offset_; }
  void setScrollOffset(float offset);
  float contentHeight() const { return content_; }
  float maxScrollOffset() const;
  float spacing() const { return spacing_; }
  void setSpacing(float s);
  int32_t columns() const { return columns_; }
  void setColumns(int32_t c);

 private:
  friend class Node;
  void relayout();
  Node* node_ = nullptr;
  float offset_ = 0;
  float content_ = 0;
  float spacing_ = 0;
  int32_t columns_ = 1;
  // Scratch of a layout in columns, kept so that laying out again allocates
  // nothing once the list has been laid out at its size.
  std::vector<Node*> rows_;
  std::vector<float> lineHeights_;
};

// Transparency and the touch switch of a panel and everything under it.
class CanvasGroup {
 public:
  bool interactable = true;    // off: controls inside ignore taps, drags and text
  bool blocksRaycasts = true;  // off: touches pass through the whole subtree
  // Drawing order among siblings: a higher layer is drawn over a lower one,
  // equal layers in child order.
  int32_t renderLayer = 0;
  // A dialog: while it is seen, a dark backdrop over the whole canvas lies
  // beneath it, and while it blocks touches the backdrop takes every touch
  // that nothing inside it takes, so nothing drawn before it is reachable.
  bool modal = false;
  static constexpr Color backdropColor{0, 0, 0, 0.6f};

  // Multiplies into the alpha of everything inside; clamped to [0, 1],
  // not-a-number gives 0. Going to or from 0 shows or hides the node to the
  // behaviours that watch it or its parent (Behaviour::watch), as
  // Node::setActive does.
  float alpha() const { return alpha_; }
  void setAlpha(float a);
  // The panel's input switch: interactable and blocksRaycasts together.
  void setInput(bool on) {
    interactable = on;
    blocksRaycasts = on;
  }
  // Touches pass through when raycasts are off, or when the group is both
  // invisible and not interactable.
  bool letsTouchesThrough() const { return !blocksRaycasts || (alpha_ == 0 && !interactable); }

  // Asks the window to play the panel's opening animation; the model only
  // counts the requests.
  void playOpening() { ++openings_; }
  int32_t openings() const { return openings_; }

 private:
  friend class Node;
  Node* node_ = nullptr;
  float alpha_ = 1;
  int32_t openings_ = 0;
};

class Particles {
 public:
  Color startColor = Color::white;
  // With children, every particle effect in the subtree, inactive nodes too.
  void play(bool withChildren = true);
  void stop(bool withChildren = true);
  bool isPlaying() const { return playing_; }

 private:
  friend class Node;
  void setPlaying(bool on, bool withChildren);
  Node* node_ = nullptr;
  bool playing_ = false;
};

// ---------------------------------------------------------------------------
// Pointer events. A behaviour receives them by implementing the interfaces
// below; the input layer sends each event to the first node, from the one
// under the pointer up through its ancestors, that has a receiver for it.

struct PointerEvent {
  Vec2 position;            // canvas coordinates now
  Vec2 pressPosition;       // where the press began
  Vec2 delta;               // movement since the previous pointer report
  Node* pressed = nullptr;  // the node the press went down on (null: none)
  Node* dragged = nullptr;  // the node receiving the drag (null: no drag)
};

struct PressHandler {
  virtual ~PressHandler() = default;
  virtual void onPress(const PointerEvent& e) = 0;
};
// The release of a press that went down on this node, wherever it ends.
struct ReleaseHandler {
  virtual ~ReleaseHandler() = default;
  virtual void onRelease(const PointerEvent& e) = 0;
};
// A press and a release on the same node without a drag in between.
struct TapHandler {
  virtual ~TapHandler() = default;
  virtual void onTap(const PointerEvent& e) = 0;
};
// Every pointer movement over the node, pressed or not.
struct MoveHandler {
  virtual ~MoveHandler() = default;
  virtual void onPointerMove(const PointerEvent& e) = 0;
};
// Once a press has moved past the drag threshold: begin, then one drag per
// movement, then end after the release (after the drop).
struct DragHandler {
  virtual ~DragHandler() = default;
  virtual void onDragBegin(const PointerEvent& e) = 0;
  virtual void onDrag(const PointerEvent& e) = 0;
  virtual void onDragEnd(const PointerEvent& e) = 0;
};
// The release of a drag over this node; e.dragged names the dragged node.
struct DropHandler {
  virtual ~DropHandler() = default;
  virtual void onDrop(const PointerEvent& e) = 0;
};

// ---------------------------------------------------------------------------
// Behaviours: the game's own components (a skill card, a drop zone, a hold
// button). The node owns them. A behaviour may keep Refs to the nodes it
// writes, even to nodes above it: destroy() and the end of the screen
// release behaviours and handlers, which breaks the cycles such Refs make.
// A subtree that is dropped without either (never attached, never
// destroyed) has to hold no such cycle.

class CloneMap;

class Behaviour {
 public:
  virtual ~Behaviour();
  Node& node() const { return *node_; }

  // Asks to be told (onWatchedChange) of the changes to `n` that change what
  // shows of it: `n` shown or hidden (its active flag, its canvas group's
  // alpha to or from 0), destroyed, a child of it added, removed, shown or
  // hidden, and its text written (Text::setText). The watch ends when this
  // behaviour's node is destroyed or the behaviour freed. Watching the
  // screen's state node (Screen::state) hears Screen::noteStateChanged.
  void watch(Node& n);
  // Runs, at once, after each such change of a watched node.
  virtual void onWatchedChange(Node& changed) { (void)changed; }

  // Runs once, in the first frame the node is active in the screen's tree
  // (at the start of the input phase), so a node made and filled in by a
  // controller has its fields set by then.
  virtual void onFirstEnable() {}
  // Runs each time the node's size changes (a setSize to the size it has
  // runs nothing), so that a behaviour that places the node's children
  // after its size does so only then.
  virtual void onResize() {}
  // Runs once when the node or an ancestor is destroyed.
  virtual void onDestroy() {}
  // The copy that Screen::clone gives the copied node; null (the default)
  // leaves it out. Refs to nodes of the copied subtree go through `map`.
  virtual std::unique_ptr<Behaviour> clone(const CloneMap& map) const {
    (void)map;
    return nullptr;
  }

 private:
  friend class Node;
  friend class Screen;
  void unwatchAll();
  Node* node_ = nullptr;
  bool started_ = false;
  std::vector<std::weak_ptr<Node>> watched_;
};

// Translates Refs held by a cloned behaviour: a node inside the copied
// subtree becomes its copy, any other node stays as it is.
class CloneMap {
 public:
  Ref<Node> operator()(const Ref<Node>& original) const;

 private:
  friend class Node;
  std::unordered_map<const Node*, Ref<Node>> copies_;
};

// ---------------------------------------------------------------------------
// Node

class Node : public std::enable_shared_from_this<Node> {
  friend class Text;
  friend class CanvasGroup;
  friend class Behaviour;

 public:
  // Nodes live in Refs: make them with Node::create (or New<Node>).
  explicit Node(std::string name = {});
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  static Ref<Node> create(std::string name = {}) { return std::make_shared<Node>(std::move(name)); }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  // ---- Tree
  Node* parent() const { return parent_; }
  int32_t childCount() const { return static_cast<int32_t>(children_.size()); }
  // Throws HandleError past the end.
  const Ref<Node>& child(int32_t i) const;
  const std::vector<Ref<Node>>& children() const { return children_; }
  // Position among the parent's children; 0 without a parent.
  int32_t siblingIndex() const;
  // Clamped to the parent's children.
  void setSiblingIndex(int32_t i);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();
  // Adds `c` as the last child (or at `index`), keeping its local layout. A
  // child of another node leaves that node first.
  void append(const Ref<Node>& c);
  void insert(int32_t index, const Ref<Node>& c);
  // Moves this node to the end of newParent's children (null: detaches it),
  // also when newParent is already its parent. keepWorldPosition keeps where
  // it shows and how large; otherwise its local layout is kept.
  void setParent(Node* newParent, bool keepWorldPosition);
  bool isDescendantOf(const Node& ancestor) const;
  // The first direct child with that name, inactive ones included.
  Ref<Node> findChild(std::string_view childName) const;
  // Down a path of child names ("MainPanel/Hero/HPBar"), inactive nodes
  // included; "" is this node.
  Ref<Node> find(std::string_view path) const;

  // ---- Activity
  bool activeSelf() const { return active_; }
  void setActive(bool on);
  // Active itself, with every ancestor active, and not destroyed.
  bool activeInHierarchy() const;
  // Runs once, after the node's behaviours' onFirstEnable, in the first frame
  // the node is active in the screen's tree.
  void setOnFirstActive(std::function<void(Node&)> hook) { onFirstActive_ = std::move(hook); }

  // ---- Layout (see the convention at the top of this file)
  Vec2 position() const { return pos_; }
  void setPosition(Vec2 p) { pos_ = p; }
  void setPosition(float x, float y) { pos_ = {x, y}; }
  Vec2 size() const { return size_; }
  float width() const { return size_.x; }
  float height() const { return size_.y; }
  void setSize(Vec2 s);
  void setSize(float w, float h) { setSize(Vec2{w, h}); }
  Vec2 scale() const { return scale_; }
  void setScale(Vec2 s) { scale_ = s; }
  void setScale(float x, float y) { scale_ = {x, y}; }
  // Degrees about the vertical axis (180: mirrored left to right).
  float rotationY() const { return rotY_; }
  void setRotationY(float degrees) { rotY_ = degrees; }
  // A world transform: the centre on the canvas and the signed scale.
  struct Xform {
    float x = 0;
    float y = 0;
    float sx = 1;
    float sy = 1;
  };
  Xform worldXform() const;
  // This node's world transform under a parent whose transform is `p`.
  Xform under(const Xform& p) const;
  Rect rectFor(const Xform& x) const;
  Vec2 worldPosition() const;
  void setWorldPosition(Vec2 p);
  // Signed: a negative x means mirrored.
  Vec2 worldScale() const;
  Rect worldRect() const;

  // ---- Touch
  // Whether the node itself catches touches; its children decide for
  // themselves. Adding an image, a text or a control turns it on. To let
  // touches pass through a whole subtree (a dragged card with its labels),
  // turn off blocksRaycasts of a canvas group on it.
  bool takesTouch() const { return takesTouch_; }
  void setTakesTouch(bool on) { takesTouch_ = on; }
  // A cover (a lock over a slot): every touch that lands on the node or on
  // a node inside it ends there, so the nodes it lies over or inside take
  // no tap, press, drag, drop or wheel through it. Turns touch on.
  bool sealsTouches() const { return sealsTouches_; }
  void setSealsTouches(bool on) {
    sealsTouches_ = on;
    if (on) takesTouch_ = true;
  }

  // ---- Camera
  // The part of the screen the camera films (the battle field's figures):
  // the window draws the node and everything inside it offset by the
  // screen's camera (Screen::cameraPosition), and the rest of the screen
  // where it lies. Taps find every node where it lies, camera or not.
  bool followsCamera() const { return followsCamera_; }
  void setFollowsCamera(bool on) { followsCamera_ = on; }

  // ---- Plates
  // One group of texts on plates (TextStyle::plate): the texts inside every
  // node so marked, on whichever render layer each lies. The window draws
  // the group's plates together, just beneath the first of its texts, and
  // then its texts, so that no plate of the group covers one of its texts
  // (two notices rising at one point both read). A plate outside the group
  // is drawn just beneath its own text.
  bool platesFirst() const { return platesFirst_; }
  void setPlatesFirst(bool on) { platesFirst_ = on; }

  // ---- Components: null when absent; add* returns the one already there.
  Text* text() const { return text_.get(); }
  Image* image() const { return image_.get(); }
  Button* button() const { return button_.get(); }
  Toggle* toggle() const { return toggle_.get(); }
  Slider* slider() const { return slider_.get(); }
  InputField* inputField() const { return input_.get(); }
  ScrollList* scrollList() const { return scroll_.get(); }
  CanvasGroup* canvasGroup() const { return group_.get(); }
  Particles* particles() const { return particles_.get(); }
  Text& addText();
  Image& addImage();
  Button& addButton();
  Toggle& addToggle();
  Slider& addSlider();
  InputField& addInputField();
  ScrollList& addScrollList();
  CanvasGroup& addCanvasGroup();
  Particles& addParticles();

  // ---- Behaviours. T may also be a built-in component (Text, Image, ...) or
  // one of the pointer interfaces. "InChildren" searches this node and its
  // descendants depth-first, in child order.
  template <class T, class... A>
  T& addBehaviour(A&&... args);
  template <class T>
  T* getBehaviour() const;
  template <class T>
  T* getBehaviourInChildren(bool includeInactive) const;
  template <class T>
  std::vector<T*> getBehavioursInChildren(bool includeInactive) const;
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

  // ---- Lifetime
  // Detaches the node at once and marks it and its subtree destroyed; each
  // behaviour gets onDestroy and is then released. A held Ref stays valid
  // and reports isDestroyed(). Destroying twice does nothing.
  void destroy();
  bool isDestroyed() const { return destroyed_; }

  // The screen whose tree holds this node, or null.
  Screen* screen() const;

 private:
  friend class Screen;
  friend class ScrollList;

  void attach(Node* newParent, int32_t index, bool keepWorldPosition);
  // Sets position and scale so that under `parent` the node shows as `world`.
  void placeAt(const Xform& world, const Xform& parent);
  void detachFromParent();
  void checkCanAttachTo(const Node* newParent) const;
  void layoutChanged();       // tells the parent's list to lay out again
  void noteMaybeActivated();  // queues the first-active hooks when due
  // Tells this node's watchers, or its parent's, of a change; nothing when
  // none watches.
  void noteChange() {
    if (!watchers_.empty()) tellWatchers();
  }
  void noteChildChange() {
    if (parent_) parent_->noteChange();
  }
  void tellWatchers();
  void markDestroyed(std::vector<Node*>& out);
  Ref<Node> cloneInto(CloneMap& map) const;
  void cloneBehaviours(const Node& original, const CloneMap& map);

  template <class T>
  T* component() const;
  template <class T>
  void collect(bool includeInactive, std::vector<T*>& out) const;
  template <class T>
  T* firstInChildren(bool includeInactive) const;

  std::string name_;
  Node* parent_ = nullptr;  // the parent owns this node; cleared when it goes
  std::vector<Ref<Node>> children_;
  bool active_ = true;
  bool destroyed_ = false;
  bool firstActiveDone_ = false;
  bool takesTouch_ = false;
  bool sealsTouches_ = false;
  bool followsCamera_ = false;
  bool platesFirst_ = false;
  Vec2 pos_;
  Vec2 size_{100, 100};
  Vec2 scale_{1, 1};
  float rotY_ = 0;
  std::function<void(Node&)> onFirstActive_;
  Screen* screen_ = nullptr;  // set on the canvas root only

  std::unique_ptr<Text> text_;
  std::unique_ptr<Image> image_;
  std::unique_ptr<Button> button_;
  std::unique_ptr<Toggle> toggle_;
  std::unique_ptr<Slider> slider_;
  std::unique_ptr<InputField> input_;
  std::unique_ptr<ScrollList> scroll_;
  std::unique_ptr<CanvasGroup> group_;
  std::unique_ptr<Particles> particles_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  // The behaviours watching this node; null where one stopped watching
  // while they were being told, cleared once the telling is over.
  std::vector<Behaviour*> watchers_;
  int32_t telling_ = 0;
};

// ---------------------------------------------------------------------------
// Inline and template definitions

inline void Text::setText(std::string t) {
  text_ = std::move(t);
  if (node_) node_->noteChange();
}

template <class T, class... A>
T& Node::addBehaviour(A&&... args) {
  static_assert(std::is_base_of_v<Behaviour, T>, "addBehaviour needs a class derived from fw::Behaviour");
  auto owned = std::make_unique<T>(std::forward<A>(args)...);
  T& b = *owned;
  owned->node_ = this;
  behaviours_.push_back(std::move(owned));
  noteMaybeActivated();
  return b;
}

template <class T>
inline constexpr bool isBuiltInComponent =
    std::is_same_v<T, Text> || std::is_same_v<T, Image> || std::is_same_v<T, Button> || std::is_same_v<T, Toggle> ||
    std::is_same_v<T, Slider> || std::is_same_v<T, InputField> || std::is_same_v<T, ScrollList> ||
    std::is_same_v<T, CanvasGroup> || std::is_same_v<T, Particles>;

template <class T>
T* Node::component() const {
  if constexpr (std::is_same_v<T, Text>) return text_.get();
  else if constexpr (std::is_same_v<T, Image>) return image_.get();
  else if constexpr (std::is_same_v<T, Button>) return button_.get();
  else if constexpr (std::is_same_v<T, Toggle>) return toggle_.get();
  else if constexpr (std::is_same_v<T, Slider>) return slider_.get();
  else if constexpr (std::is_same_v<T, InputField>) return input_.get();
  else if constexpr (std::is_same_v<T, ScrollList>) return scroll_.get();
  else if constexpr (std::is_same_v<T, CanvasGroup>) return group_.get();
  else if constexpr (std::is_same_v<T, Particles>) return particles_.get();
  else {
    static_assert(std::is_polymorphic_v<T>, "a behaviour or pointer interface type is needed");
    // A final behaviour is found by its exact type, cheaper than a cast:
    // rules look some up on every hit.
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Behaviour, T>) {
      for (const auto& b : behaviours_)
        if (typeid(*b) == typeid(T)) return static_cast<T*>(b.get());
    } else {
      for (const auto& b : behaviours_)
        if (auto* p = dynamic_cast<T*>(b.get())) return p;
    }
    return nullptr;
  }
}

template <class T>
T* Node::getBehaviour() const {
  return component<T>();
}

template <class T>
T* Node::firstInChildren(bool includeInactive) const {
  if (!includeInactive && !active_) return nullptr;
  if (T* p = component<T>()) return p;
  for (const auto& c : children_)
    if (T* p = c->firstInChildren<T>(includeInactive)) return p;
  return nullptr;
}

template <class T>
T* Node::getBehaviourInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  return firstInChildren<T>(includeInactive);
}

template <class T>
void Node::collect(bool includeInactive, std::vector<T*>& out) const {
  if (!includeInactive && !active_) return;
  if constexpr (isBuiltInComponent<T>) {
    if (T* p = component<T>()) out.push_back(p);
  } else {
    // A node may carry several behaviours of one type.
    for (const auto& b : behaviours_)
      if (auto* p = dynamic_cast<T*>(b.get())) out.push_back(p);
  }
  for (const auto& c : children_) c->collect<T>(includeInactive, out);
}

template <class T>
std::vector<T*> Node::getBehavioursInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  collect<T>(includeInactive, out);
  return out;
}

}  // namespace fw
