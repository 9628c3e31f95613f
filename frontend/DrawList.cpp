#include "frontend/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <numbers>
#include <unordered_set>

#include "frontend/Pictures.h"
#include "frontend/TextLayout.h"
#include "platform/screen/Contrast.h"
#include "platform/screen/Screen.h"

namespace fw {

namespace {

// The fixed look of the built-in controls, until the game's art replaces it.
constexpr Color kButtonFace{0.86f, 0.86f, 0.89f, 1};
constexpr Color kFrame{0.18f, 0.19f, 0.24f, 1};
constexpr Color kBoxFace{0.97f, 0.97f, 0.97f, 1};
constexpr Color kCheck{0.20f, 0.62f, 0.32f, 1};
constexpr Color kTrack{0.30f, 0.31f, 0.36f, 1};
constexpr Color kTrackFill{0.35f, 0.65f, 0.95f, 1};
constexpr Color kHandle{0.98f, 0.98f, 1.00f, 1};
constexpr Color kFocusFrame{0.25f, 0.50f, 0.95f, 1};
constexpr Color kScrollTrack{1, 1, 1, 0.12f};
constexpr Color kScrollThumb{1, 1, 1, 0.45f};

// Sizes of the decorations, in canvas units.
constexpr float kFrameWidth = SceneDrawer::kFrameWidth;
constexpr float kFocusFrameWidth = 5;
constexpr float kScrollBarWidth = 12;
constexpr float kMinThumb = 40;
constexpr float kFieldPadding = 12;
constexpr float kDotSize = 14;

Color withAlpha(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

// Black or white, whichever reads better on `c`.
Color contrastOn(Color c) { return readableInk(c, Color{0.05f, 0.05f, 0.08f, 1}, Color::white); }

// Part of a rectangle from one side: the left, or the right when mirrored.
Rect fromSide(const Rect& r, float fraction, bool mirrored) {
  float w = r.width() * fraction;
  return mirrored ? Rect{r.xMax - w, r.yMin, r.xMax, r.yMax} : Rect{r.xMin, r.yMin, r.xMin + w, r.yMax};
}

Rect inset(const Rect& r, float d) { return {r.xMin + d, r.yMin + d, r.xMax - d, r.yMax - d}; }

// Whether a text lies in the group of plated texts whose plates are drawn
// first (Node::platesFirst); asked only of a text on a plate.
bool inPlateGroup(const Node& n) {
  for (const Node* a = &n; a; a = a->parent())
    if (a->platesFirst()) return true;
  return false;
}

// Writes the commands of one node.
struct Emitter {
  std::vector<DrawCommand>& out;
  const Viewport& vp;
  const Node& node;
  Rect rect;  // canvas units, after any opening animation
  float alpha;
  float scale;  // the node's vertical world scale, opening included
  PixelRect clip;
  double time;
  const ImFont* font;
  // Where the plates of the group drawn plates first go, apart from the
  // rest (SceneDrawer::build); null: the plate lies just beneath its text.
  std::vector<DrawCommand>* plates;

  DrawCommand& add(DrawPart part, DrawShape shape, const Rect& r, Color c) {
    DrawCommand cmd;
    cmd.part = part;
    cmd.shape = shape;
    cmd.node = &node;
    cmd.rect = vp.toPixels(r);
    cmd.clip = clip;
    cmd.color = withAlpha(c, alpha);
    out.push_back(std::move(cmd));
    return out.back();
  }
  // Every size below is in canvas units, like rect.
  void fill(DrawPart part, const Rect& r, Color c, float rounding = 0) {
    if (!(r.width() > 0) || !(r.height() > 0)) return;
    add(part, DrawShape::Fill, r, c).rounding = rounding * vp.scale;
  }
  void outline(DrawPart part, const Rect& r, Color c, float width, float rounding = 0) {
    DrawCommand& cmd = add(part, DrawShape::Outline, r, c);
    cmd.thickness = std::max(1.0f, width * vp.scale);
    cmd.rounding = rounding * vp.scale;
  }
  void disc(DrawPart part, Vec2 centre, float diameter, Color c) {
    float h = diameter * 0.5f;
    add(part, DrawShape::Disc, {centre.x - h, centre.y - h, centre.x + h, centre.y + h}, c);
  }
  DrawCommand& label(DrawPart part, const Rect& r, Color c, std::string text, float font, TextAlign align) {
    DrawCommand& cmd = add(part, DrawShape::Label, r, c);
    cmd.text = std::move(text);
    cmd.fontPixels = font * vp.scale;
    cmd.align = align;
    return cmd;
  }

  // A size in the node's own units, in canvas units: decorations and font
  // sizes grow with the node's scale.
  float units(float local) const { return local * scale; }
  bool mirrored(const DrawItem& item) const { return item.scale.x < 0; }
  float smaller() const { return std::min(rect.width(), rect.height()); }

  void image(const DrawItem& item) {
    const Image& im = *node.image();
    Rect shown = fromSide(rect, im.fillAmount(), mirrored(item));
    if (im.sprite.empty()) {
      fill(DrawPart::Image, shown, im.color);
      return;
    }
    if (const std::vector<PictureBit>* bits = findPicture(im.sprite)) {
      picture(*bits, im.color, mirrored(item));
      return;
    }
    fill(DrawPart::SpriteShape, shown, im.color, smaller() * 0.2f);
    std::string name = im.sprite.name;
    if (im.sprite.index >= 0) name += " " + std::to_string(im.sprite.index);
    float font = std::min(rect.height() * 0.25f, units(32));
    label(DrawPart::SpriteLabel, rect, contrastOn(im.color), std::move(name), font, TextAlign::MiddleCenter);
  }

  // The pieces in the node's rectangle, tinted by the image's colour.
  void picture(const std::vector<PictureBit>& bits, Color tint, bool mirror) {
    const float w = rect.width();
    const float h = rect.height();
    for (const PictureBit& b : bits) {
      const float x0 = mirror ? 1 - b.x1 : b.x0;
      const float x1 = mirror ? 1 - b.x0 : b.x1;
      Rect r{rect.xMin + x0 * w, rect.yMin + b.y0 * h, rect.xMin + x1 * w, rect.yMin + b.y1 * h};
      Color c{b.colour.r * tint.r, b.colour.g * tint.g, b.colour.b * tint.b, b.colour.a * tint.a};
      switch (b.shape) {
        case DrawShape::Disc: add(DrawPart::Picture, DrawShape::Disc, r, c); break;
        case DrawShape::Outline:
          outline(DrawPart::Picture, r, c, b.thick * smaller(), std::min(r.width(), r.height()) * b.round);
          break;
        default: fill(DrawPart::Picture, r, c, std::min(r.width(), r.height()) * b.round); break;
      }
    }
  }

  void button() {
    // A face of its own is rounded; a frame round the button's image keeps
    // the image's square corners.
    float rounding = node.image() ? 0 : units(10);
    if (!node.image()) fill(DrawPart::ButtonFace, rect, kButtonFace, rounding);
    outline(DrawPart::ButtonFrame, rect, kFrame, units(kFrameWidth), rounding);
  }

  void toggle() {
    const Toggle& t = *node.toggle();
    float side = smaller() * 0.8f;
    float gap = (rect.height() - side) * 0.5f;
    Rect box{rect.xMin + gap, rect.yMin + gap, rect.xMin + gap + side, rect.yMax - gap};
    fill(DrawPart::ToggleBox, box, kBoxFace, units(4));
    outline(DrawPart::ToggleBox, box, kFrame, units(kFrameWidth), units(4));
    if (t.isOn()) fill(DrawPart::ToggleCheck, inset(box, side * 0.22f), kCheck, units(3));
  }

  void slider(const DrawItem& item) {
    const Slider& s = *node.slider();
    float t = s.normalizedValue();
    // A slider that takes no touch is a gauge the game moves (a loading or
    // points bar): its track fills the rectangle, and it has no knob.
    if (!node.takesTouch()) {
      fill(DrawPart::SliderTrack, rect, kTrack, units(6));
      fill(DrawPart::SliderFill, fromSide(rect, t, mirrored(item)), kTrackFill, units(6));
      return;
    }
    float cy = rect.center().y;
    float half = rect.height() * 0.125f;
    Rect track{rect.xMin, cy - half, rect.xMax, cy + half};
    fill(DrawPart::SliderTrack, track, kTrack, half);
    fill(DrawPart::SliderFill, fromSide(track, t, mirrored(item)), kTrackFill, half);
    float x = mirrored(item) ? rect.xMax - rect.width() * t : rect.xMin + rect.width() * t;
    disc(DrawPart::SliderHandle, {x, cy}, rect.height() * 0.8f, kHandle);
  }

  void field() {
    const InputField& f = *node.inputField();
    if (!node.image()) fill(DrawPart::FieldBox, rect, kBoxFace, units(6));
    if (f.isFocused()) outline(DrawPart::FieldFrame, rect, kFocusFrame, units(kFocusFrameWidth), units(6));
    else outline(DrawPart::FieldFrame, rect, kFrame, units(kFrameWidth), units(6));
    // The node's own text, if any, is the style of what is typed.
    const Text* style = node.text();
    Color c = style ? style->color : Color::black;
    float font = style ? units(static_cast<float>(style->fontSize)) : rect.height() * 0.5f;
    float pad = units(kFieldPadding);
    Rect inner{rect.xMin + pad, rect.yMin, rect.xMax - pad, rect.yMax};
    DrawCommand& cmd = label(DrawPart::FieldText, inner, c, f.text(), font, TextAlign::MiddleLeft);
    cmd.caret = f.isFocused() && std::fmod(time, SceneDrawer::kCaretPeriod) < SceneDrawer::kCaretPeriod * 0.5;
  }

  void text() {
    const Text& t = *node.text();
    if (t.text().empty()) return;
    float size = units(static_cast<float>(t.fontSize));
    if (font && t.minFontSize > 0)
      size =
          fittedTextSize(*font, t.text(), size, units(static_cast<float>(t.minFontSize)), rect.width(), rect.height());
    if (t.plate.a > 0) plate(t, size);
    label(DrawPart::Text, rect, t.color, t.text(), size, t.align);
  }

  // The plate round a text's lines, with a margin of a quarter of a line
  // at the sides and an eighth above and below: the lines as the painter
  // lays them out, or the whole rectangle without a font to measure with.
  void plate(const Text& t, float size) {
    const Rect lines = font ? linesIn(layoutLines(*font, size, t.text(), rect.width()), size, t.align, rect) : rect;
    const float side = size * 0.25f;
    const float edge = size * 0.125f;
    const size_t before = out.size();
    fill(DrawPart::TextPlate, {lines.xMin - side, lines.yMin - edge, lines.xMax + side, lines.yMax + edge}, t.plate,
         side);
    if (!plates || out.size() == before) return;
    plates->push_back(std::move(out.back()));
    out.pop_back();
  }

  void scrollBar() {
    const ScrollList& l = *node.scrollList();
    float visible = node.height();
    if (!(l.maxScrollOffset() > 0) || !(l.contentHeight() > 0) || !(visible > 0)) return;
    float w = units(kScrollBarWidth);
    Rect track{rect.xMax - w, rect.yMin, rect.xMax, rect.yMax};
    fill(DrawPart::ScrollTrack, track, kScrollTrack, w * 0.5f);
    float length = std::max(track.height() * std::min(1.0f, visible / l.contentHeight()), units(kMinThumb));
    length = std::min(length, track.height());
    float t = std::clamp(l.scrollOffset() / l.maxScrollOffset(), 0.0f, 1.0f);
    float top = track.yMax - (track.height() - length) * t;
    fill(DrawPart::ScrollThumb, {track.xMin, top - length, track.xMax, top}, kScrollThumb, w * 0.5f);
  }

  void particles(double sinceStart) {
    const Particles& p = *node.particles();
    double t = std::fmod(std::max(0.0, sinceStart), SceneDrawer::kBurstPeriod);
    if (t >= SceneDrawer::kBurstSeconds) return;
    float k = static_cast<float>(t / SceneDrawer::kBurstSeconds);
    float reach = std::max(rect.width(), rect.height()) * 0.5f * k;
    Vec2 c = rect.center();
    Color color = p.startColor;
    color.a *= 1 - k;
    for (int i = 0; i < SceneDrawer::kBurstDots; ++i) {
      double a = 2 * std::numbers::pi * i / SceneDrawer::kBurstDots;
      Vec2 at{c.x + reach * static_cast<float>(std::cos(a)), c.y + reach * static_cast<float>(std::sin(a))};
      disc(DrawPart::Particle, at, units(kDotSize), color);
    }
  }
};

}  // namespace

bool SceneDrawer::greyedControl(const DrawItem& item) {
  const Node& n = *item.node;
  // A slider that takes no touch is a bar that shows a value (the loading
  // bar, the daily points): it keeps its look.
  bool gauge = n.slider() && !n.takesTouch();
  bool control = n.button() || n.toggle() || (n.slider() && !gauge) || n.inputField();
  if (!control) return false;
  bool own = n.button()   ? n.button()->interactable
             : n.toggle() ? n.toggle()->interactable
             : n.slider() ? n.slider()->interactable
                          : n.inputField()->interactable;
  return !own || !item.interactable;
}

double SceneDrawer::burstStart(const Node& n, double time) {
  auto [it, fresh] = bursts_.try_emplace(&n);
  Burst& b = it->second;
  // A new node at the address of a freed one, or an effect that was not
  // drawn last frame, starts a new burst.
  if (fresh || b.node.expired() || b.seenFrame + 1 != frame_) {
    b.node = n.weak_from_this();
    b.start = time;
  }
  b.seenFrame = frame_;
  return b.start;
}

double SceneDrawer::openingProgress(const Node& n, double time) {
  auto [it, fresh] = openings_.try_emplace(&n);
  Opening& o = it->second;
  if (fresh || o.node.expired()) o = Opening{n.weak_from_this()};
  int32_t requested = n.canvasGroup()->openings();
  if (requested != o.played) {
    o.played = requested;
    o.start = time;
  }
  return std::clamp((time - o.start) / kOpeningSeconds, 0.0, 1.0);
}

void SceneDrawer::dimOnce(std::vector<DrawCommand>& out, const std::vector<size_t>& dims) {
  // From the front back: each backdrop adds only what the ones in front of
  // it leave of its own dimming, so what lies beneath a dialog is dimmed
  // as deeply as the deepest of the backdrops over it asks, and no more.
  float above = 0;  // the dimming of the backdrops in front, together
  for (auto it = dims.rbegin(); it != dims.rend(); ++it) {
    Color& c = out[*it].color;
    const float wanted = std::max(c.a, above);
    // Beneath a backdrop that hides all, nothing more is seen to dim.
    c.a = above >= 1 ? 0 : 1 - (1 - wanted) / (1 - above);
    above = wanted;
  }
  std::erase_if(out, [](const DrawCommand& c) { return c.part == DrawPart::Backdrop && !(c.color.a > 0); });
}

std::vector<DrawCommand> SceneDrawer::build(const Screen& screen, const Viewport& vp, double time) {
  ++frame_;
  std::vector<DrawCommand> out;
  PixelRect canvas = vp.canvasPixels();
  DrawCommand bg;
  bg.rect = bg.clip = canvas;
  bg.color = kCanvasColor;
  out.push_back(bg);

  // Controls that do not take input: they and what lies on them are greyed.
  std::unordered_set<const Node*> greyed;
  // The backdrops, in drawing order, by their place in `out`.
  std::vector<size_t> dims;
  // The camera moves only what it films; the rest stays where it lies.
  Viewport fixed = vp;
  fixed.camera = {};
  // The plates of the group drawn plates first, and where the first of
  // its texts on one is drawn.
  std::vector<DrawCommand> plates;
  size_t firstPlated = 0;

  screen.forEachDrawn([&](const DrawItem& item) {
    const Node& n = *item.node;
    // Asked every frame, so that a request is seen in the frame it is made.
    const double opened = n.canvasGroup() ? openingProgress(n, time) : 1;
    const Rect rect = item.rect;
    const Rect clipRect = item.clip;
    float alpha = item.alpha;
    if (!(alpha > 0)) return;
    if (item.backdrop && opened > 0) {
      // Over the whole canvas, whatever the dialog's own clip.
      DrawCommand cmd;
      cmd.part = DrawPart::Backdrop;
      cmd.node = &n;
      cmd.rect = cmd.clip = canvas;
      cmd.color = withAlpha(CanvasGroup::backdropColor, alpha * static_cast<float>(opened));
      dims.push_back(out.size());
      out.push_back(std::move(cmd));
    }
    if (greyedControl(item)) greyed.insert(&n);
    if (!greyed.empty()) {
      for (const Node* a = &n; a; a = a->parent())
        if (greyed.count(a)) {
          alpha *= kGreyedAlpha;
          break;
        }
    }
    const Viewport& seen = item.followsCamera ? vp : fixed;
    PixelRect clip = canvas.intersect(seen.toPixels(clipRect));
    if (clip.empty()) return;

    const bool grouped = n.text() && n.text()->plate.a > 0 && inPlateGroup(n);
    Emitter e{out, seen, n, rect, alpha, std::fabs(item.scale.y), clip, time, font_, grouped ? &plates : nullptr};
    if (n.image()) e.image(item);
    if (n.button()) e.button();
    if (n.toggle()) e.toggle();
    if (n.slider()) e.slider(item);
    if (n.inputField()) e.field();
    else if (n.text()) {
      const bool none = plates.empty();
      e.text();
      if (none && !plates.empty()) firstPlated = out.size() - 1;
    }
    if (n.scrollList()) e.scrollBar();
    if (n.particles() && n.particles()->isPlaying()) e.particles(time - burstStart(n, time));
  });

  // The group's plates all lie beneath the first of its texts drawn on
  // one, so that none covers a text of the group: two notices rising at
  // one point both read, whichever layer each shows on.
  if (!plates.empty()) {
    for (size_t& d : dims)
      if (d >= firstPlated) d += plates.size();
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(firstPlated), std::make_move_iterator(plates.begin()),
               std::make_move_iterator(plates.end()));
  }
  dimOnce(out, dims);
  std::erase_if(bursts_, [&](const auto& kv) { return kv.second.seenFrame != frame_; });
  std::erase_if(openings_, [](const auto& kv) { return kv.second.node.expired(); });
  return out;
}

}  // namespace fw
