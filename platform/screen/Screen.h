// platform/screen offers the retained screen model that controllers write
// and the window and the tests read and press: the node tree with its
// components and behaviours (Node.h), templates, the camera and the input
// layer (this file), and the lists of the nodes a controller writes
// (SceneFields.h). It never knows how anything is drawn (that is the
// window's), what a node means to the game, or any file.
//
// One game's screen: the canvas root of the node tree (Node.h), templates,
// the camera, the screen size, and the input layer through which the window
// and the tests press the model.
//
// Input. The window (and a test) reports raw input in canvas coordinates:
// pointerDown/Move/Up, wheel, textInput, key and backKey. Reports are queued
// and handled together, in order, by dispatchInput(), which the game's frame
// calls first; so what a frame sees does not depend on when the window
// polled. dispatchInput() first runs the first-active hooks that are due,
// then the input.
//
// A pointer report goes to the node under the pointer: the top-most node in
// drawing order that takes touch, is active and lies inside every scroll
// list around it, skipping subtrees whose canvas group lets touches through.
// From that node the report goes up to the first node with a receiver:
//   press    on the down;
//   release  on the up, to the receiver found at the down;
//   tap      on the up, when the up finds the same tap receiver as the down
//            and the press never became a drag (buttons click, toggles flip
//            with notify, input fields take focus);
//   drag     once the pressed pointer has moved more than dragThreshold from
//            where it went down: begin, one drag per move, and after the
//            release, the drop to the first node at or above the one under
//            the pointer that takes drops, then the drag's end;
//   move     every pointer move, to the node under the pointer.
// Sliders take presses and drags, scroll lists drags and the wheel.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/Node.h"

namespace fw {

enum class Key : uint8_t { Backspace, Enter };

// What the window needs to draw one node: everything else it reads from the
// node and its components.
struct DrawItem {
  const Node* node = nullptr;
  Rect rect;                   // the node's world rectangle on the canvas
  Vec2 scale;                  // world scale; x < 0 means mirrored
  float alpha = 1;             // product of the canvas-group alphas from the root
  Rect clip;                   // where it may draw: the scroll lists around it
  bool interactable = true;    // every canvas group around it interactable
  bool backdrop = false;       // a modal dialog: draw its backdrop over the canvas first
  bool followsCamera = false;  // it or a node around it is filmed by the camera
};

// The order in which the screen draws a node's children, each with what it
// holds before the next: by their canvas groups' render layers (0 without
// one), and among equal layers in child order. Top first walks it the other
// way round: the order in which a touch finds them, and the back key the
// page in front. Calls f(child), a const Ref<Node>&, on each until f
// returns true, and says whether it did.
inline int32_t renderLayerOf(const Node& n) { return n.canvasGroup() ? n.canvasGroup()->renderLayer : 0; }
template <class F>
bool eachChildInDrawOrder(const Node& n, bool topFirst, F&& f) {
  const auto& kids = n.children();
  bool layered = false;
  for (const auto& k : kids)
    if (renderLayerOf(*k) != renderLayerOf(*kids.front())) {
      layered = true;
      break;
    }
  if (!layered) {
    if (topFirst) {
      for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (f(*it)) return true;
    } else {
      for (const auto& k : kids)
        if (f(k)) return true;
    }
    return false;
  }
  std::vector<size_t> order(kids.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return renderLayerOf(*kids[a]) < renderLayerOf(*kids[b]); });
  if (topFirst) std::reverse(order.begin(), order.end());
  for (size_t i : order)
    if (f(kids[i])) return true;
  return false;
}

class Screen {
 public:
  static constexpr float canvasWidth = 1080;
  static constexpr float canvasHeight = 1920;
  // How far (canvas units) a pressed pointer moves before the press is a drag.
  static constexpr float dragThreshold = 10;

  Screen();
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // The canvas: 1080 x 1920, centred on (0, 0).
  Node& root() const { return *root_; }
  const Ref<Node>& rootRef() const { return root_; }
  // A path of child names from the root ("MainPanel/Hero/HPBar"), or null.
  Ref<Node> find(std::string_view path) const { return root_->find(path); }

  // ---- The game's state beside the tree
  // What the screen shows may read the game's state where no node holds it
  // (a saved flag, a research): the game announces each change of that
  // state here (a load, a research, a reset), and the behaviours watching
  // state() hear it as a change of that node, which lies outside the tree.
  Node& state() const { return *state_; }
  void noteStateChanged() { state_->noteChange(); }

  // The device's screen in pixels (the canvas stays 1080 x 1920).
  int32_t screenWidth() const { return screenWidth_; }
  int32_t screenHeight() const { return screenHeight_; }
  void setScreenSize(int32_t width, int32_t height);

  // Where the camera looks from; the window offsets the nodes it films
  // (Node::followsCamera) by it, and nothing else.
  Vec2 cameraPosition() const { return camera_; }
  void setCameraPosition(Vec2 p) { camera_ = p; }

  // ---- Templates
  using Builder = std::function<Ref<Node>()>;
  // A builder makes a fresh subtree each time it is called.
  void registerTemplate(std::string name, Builder builder);
  bool hasTemplate(std::string_view name) const;
  // Builds the template and appends it as parent's last child, keeping its
  // own layout relative to the parent (or, with keepWorldPosition, treating
  // its position as a canvas position). Throws ScreenError for an unknown
  // name.
  Ref<Node> instantiate(std::string_view name, Node& parent, bool keepWorldPosition = false);
  // A deep copy of `original` (components with their handlers, clonable
  // behaviours, the first-active hooks, not yet run) appended to `parent`.
  Ref<Node> clone(const Node& original, Node& parent, bool keepWorldPosition = false);

  // ---- Drawing and hit-testing
  // Active nodes in drawing order: a parent before its children, siblings in
  // child order except that a higher canvas-group render layer comes later.
  void forEachDrawn(const std::function<void(const DrawItem&)>& visit) const;
  // The node a touch at p lands on, or null. Outside everything a modal
  // dialog holds, the touch lands on the dialog itself (its backdrop).
  Node* hitTest(Vec2 p) const;

  // ---- Input reports (queued until dispatchInput)
  void pointerDown(float x, float y);
  void pointerMove(float x, float y);
  void pointerUp(float x, float y);
  // delta in canvas units; positive scrolls toward the top of a list.
  void wheel(float x, float y, float delta);
  // UTF-8 text typed into the focused input field.
  void textInput(std::string utf8);
  void key(Key k);
  // The device back key (Escape on the desktop).
  void backKey();

  void dispatchInput();
  // True while dispatchInput() hands the player's touches and keys to their
  // handlers: what runs then answers the player.
  bool dispatching() const { return dispatching_; }
  // True from the dispatch that handled a back key until the next dispatch.
  bool backKeyDown() const { return backKeyDown_; }
  // The input field taking text, or null.
  Node* focusedField() const { return focused_.get(); }
  bool isPressed() const { return gesture_.active; }

  // ---- A finger at a node: queue the reports a finger would make at the
  // node's centre, so that they go through hit-testing like the player's.
  // The tests press with them, and so do the runs that play a slot's start
  // as a player would (shell/PlayerSteps.h, the headless run's offline
  // rewards in app/Run.cpp).
  void tap(const Node& n);
  void press(const Node& n);
  void release(const Node& n);
  void drag(const Node& from, const Node& to);
  void drag(Vec2 from, Vec2 to);
  // Taps the field, types the text and presses Enter.
  void type(const Node& field, std::string_view text);

 private:
  friend class Node;

  struct Event {
    enum Kind : uint8_t { Down, Move, Up, Wheel, TextIn, KeyIn, Back } kind = Down;
    Vec2 p = {};
    float delta = 0;
    std::string text = {};
    Key keyCode = Key::Enter;
  };
  struct Gesture {
    bool active = false;
    bool dragging = false;
    Vec2 pressPos;
    Vec2 lastPos;
    Ref<Node> hit;
    Ref<Node> releaseTarget;
    Ref<Node> tapTarget;
    Ref<Node> dragTarget;
    // The dialogs whose backdrops were up when the press began: a dialog
    // that opens during the press takes its release only where the dialog
    // itself lies, not across its backdrop.
    std::vector<std::weak_ptr<Node>> backdrops;
  };

  void queue(Event e) { queue_.push_back(std::move(e)); }
  void runFirstActive();
  void startSubtree(Node& n);
  Node* hitTestAtRelease(Vec2 p, const std::vector<std::weak_ptr<Node>>& backdropsAtPress) const;
  void handleDown(Vec2 p);
  void handleMove(Vec2 p);
  void handleUp(Vec2 p);
  void handleWheel(Vec2 p, float delta);
  void handleText(const std::string& s);
  void handleKey(Key k);
  InputField* liveFocus();
  void focus(Node& field);
  void endEdit();
  void tapNode(Node& n, const PointerEvent& e);
  void dragNode(Node& n, const PointerEvent& e);
  PointerEvent event(const Gesture& g, Vec2 p, Vec2 delta) const;
  void bury(std::vector<std::unique_ptr<Behaviour>>& behaviours);
  static void releaseAll(Node& n);

  Ref<Node> root_;
  Ref<Node> state_ = Node::create("GameState");
  int32_t screenWidth_ = 1080;
  int32_t screenHeight_ = 1920;
  Vec2 camera_;
  std::map<std::string, Builder, std::less<>> templates_;

  std::vector<Event> queue_;
  Gesture gesture_;
  Vec2 lastPointer_;
  Ref<Node> focused_;
  bool backKeyDown_ = false;
  bool dispatching_ = false;
  // Nodes that may have first-active hooks due.
  std::vector<Ref<Node>> pending_;
  // Behaviours of destroyed nodes, freed at the next dispatch: a behaviour
  // may destroy its own node from inside one of its handlers.
  std::vector<std::unique_ptr<Behaviour>> graveyard_;
};

}  // namespace fw
