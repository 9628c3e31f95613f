// A demo screen that holds every kind of component the screen model has:
// panels with alpha and render layers, texts in every alignment, images with
// fill, sprites (one mirrored), a button, a disabled button, a toggle, a
// slider, an input field, a scroll list of buttons, a long-press area, a
// drag-and-drop pair, particles and a popup with an opening animation. Each
// control writes what it received into a status text, so a person at the
// window and a test see the same thing. Started with `ferrowind --demo-scene`.
#pragma once

#include "platform/core/Ref.h"

namespace fw {

class Node;
class Screen;
class HoldArea;

class DemoScene {
 public:
  // Presses longer than this count as long.
  static constexpr float kLongPressSeconds = 0.5f;
  static constexpr int kRows = 20;

  // Builds "DemoPanel" as the last child of the canvas root.
  explicit DemoScene(Screen& screen);

  // Once per frame, after the input phase: the hold timer and the back key.
  void update(float dt);

  const Ref<Node>& panel() const { return panel_; }

 private:
  Screen& screen_;
  Ref<Node> panel_;
  Ref<Node> backLabel_;
  HoldArea* hold_ = nullptr;
  int backPresses_ = 0;
};

}  // namespace fw
