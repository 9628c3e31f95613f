// The drawing of one frame as plain data: which rectangle, dot or text goes
// where, in window pixels and in what colour. It is built from the screen
// model alone (through Screen::forEachDrawn, so the model decides what is
// visible) and painted by ImGuiPainter; tests read it without a display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/Viewport.h"
#include "platform/screen/Node.h"

struct ImFont;

namespace fw {

class Screen;
struct DrawItem;

// What a command shows, so that tests (and a reader) can find it.
enum class DrawPart : uint8_t {
  Canvas,       // the canvas background inside the bars
  Image,        // an image without a sprite: a tinted rectangle, filled from one side
  SpriteShape,  // an image with a sprite, until art exists: a rounded tinted shape
  SpriteLabel,  // the sprite's name on its shape
  Picture,      // a piece of one of the game's own pictures (Pictures.h)
  TextPlate,    // the plate behind a text's lines (Text::plate)
  Text,
  ButtonFace,  // a button without an image of its own
  ButtonFrame,
  Backdrop,  // the dark layer over the whole canvas beneath a modal dialog
  ToggleBox,
  ToggleCheck,
  SliderTrack,
  SliderFill,
  SliderHandle,
  FieldBox,
  FieldFrame,
  FieldText,  // the field's text, with the caret while it has focus
  ScrollTrack,
  ScrollThumb,
  Particle,
};

enum class DrawShape : uint8_t { Fill, Outline, Disc, Label };

struct DrawCommand {
  DrawPart part = DrawPart::Canvas;
  DrawShape shape = DrawShape::Fill;
  const Node* node = nullptr;  // the node it belongs to (null: the canvas)
  PixelRect rect;              // a disc fills the circle inside its rectangle
  PixelRect clip;              // nothing is drawn outside
  Color color;                 // alpha already multiplied by the panels' alpha
  float rounding = 0;          // corner radius in pixels
  float thickness = 0;         // outline width in pixels
  // Labels: the text is laid out inside rect, wrapped to its width.
  std::string text;
  float fontPixels = 0;
  TextAlign align = TextAlign::UpperLeft;
  bool caret = false;  // draw the caret after the text
  friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

// Builds the draw list frame after frame. It remembers the little the model
// leaves to the window: when a particle effect started playing and which
// opening requests of a panel have been played.
class SceneDrawer {
 public:
  static constexpr Color kCanvasColor{0.11f, 0.12f, 0.15f, 1};
  // A panel's opening: the dimming of its backdrop fades in, while the
  // panel itself is drawn whole, in front and where it lies, from its first
  // frame: what a tap finds is what the player sees, a box opening over
  // another one included.
  static constexpr double kOpeningSeconds = 0.2;
  // A playing particle effect bursts once every kBurstPeriod seconds; each
  // burst's dots fly out for kBurstSeconds and fade.
  static constexpr double kBurstSeconds = 0.6;
  static constexpr double kBurstPeriod = 1.0;
  static constexpr int kBurstDots = 12;
  // The caret blinks: on for the first half of each period.
  static constexpr double kCaretPeriod = 1.0;
  // A control that does not take input, with everything on it (its label),
  // is drawn at this share of its alpha: greyed.
  static constexpr float kGreyedAlpha = 0.5f;
  // The frame drawn round a control's face, centred on its edge, in canvas
  // units at the control's scale.
  static constexpr float kFrameWidth = 3;
  // Whether the item is such a control: a button, toggle, slider or field
  // whose own switch or a panel around it keeps it from taking input.
  static bool greyedControl(const DrawItem& item);

  // `time` is the window's clock in seconds; it only moves animations. The
  // viewport's camera offsets only the nodes the camera films
  // (Node::followsCamera); everything else is drawn where it lies.
  std::vector<DrawCommand> build(const Screen& screen, const Viewport& viewport, double time);
  // The font texts are drawn in, which a text that shrinks to fit is
  // measured with (TextLayout.h); without one every text keeps its size.
  void setFont(const ImFont* font) { font_ = font; }

 private:
  struct Burst {
    std::weak_ptr<const Node> node;
    double start = 0;
    uint64_t seenFrame = 0;
  };
  struct Opening {
    std::weak_ptr<const Node> node;
    int32_t played = 0;
    double start = -1e9;
  };
  // The game beneath a stack of dialogs is dimmed once, beneath the front
  // one, and each dialog behind it as the game is, not again for every
  // dialog in front of it: only the front backdrop dims, and while it fades
  // in, the ones behind it make up what it does not dim yet, so nothing
  // brightens for a moment.
  static void dimOnce(std::vector<DrawCommand>& out, const std::vector<size_t>& dims);
  double burstStart(const Node& n, double time);
  // The progress of the panel's opening, 0 to 1 (1 when none runs).
  double openingProgress(const Node& n, double time);

  const ImFont* font_ = nullptr;
  uint64_t frame_ = 0;
  std::unordered_map<const Node*, Burst> bursts_;
  std::unordered_map<const Node*, Opening> openings_;
};

}  // namespace fw
