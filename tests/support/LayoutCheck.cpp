#include "support/LayoutCheck.h"

#ifdef FW_WITH_WINDOW

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "frontend/DrawList.h"
#include "frontend/Pictures.h"
#include "platform/screen/Contrast.h"
#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"
#include "shell/FloatingObjects.h"

namespace fw::test {

namespace {

// Rounding of measured widths and of positions summed from halves.
constexpr float kSlack = 1;
// A rectangle that wraps text holds this many average characters a line.
constexpr float kWrapChars = 8;
// A picture at least this opaque hides what it covers.
constexpr float kOpaque = 0.5f;
// Anything fainter draws nothing the player sees.
constexpr float kFaint = 0.001f;
// A tap target's least height, and its least width once it carries words.
constexpr float kControlSide = 72;
constexpr float kLabelledWidth = 120;

bool hasArea(const Rect& r) { return r.width() > kSlack && r.height() > kSlack; }

bool inside(const Rect& in, const Rect& out) {
  return in.xMin >= out.xMin - kSlack && in.xMax <= out.xMax + kSlack && in.yMin >= out.yMin - kSlack &&
         in.yMax <= out.yMax + kSlack;
}

bool covers(const Rect& cover, const Rect& r) {
  return cover.xMin <= r.xMin + kSlack && cover.xMax >= r.xMax - kSlack && cover.yMin <= r.yMin + kSlack &&
         cover.yMax >= r.yMax - kSlack;
}

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", std::round(v * 10) / 10);
  return buf;
}

std::string rectText(const Rect& r) { return number(r.width()) + " x " + number(r.height()); }

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s.substr(0, 60)) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  if (s.size() > 60) out += "...";
  return out + "\"";
}

// Floating texts fly over the field by design.
bool floating(const Node& n) {
  for (const Node* a = &n; a; a = a->parent())
    if (a->getBehaviour<CombatText>()) return true;
  return false;
}

// Loot icons rest at the top of the field by design: none is checked as a
// text, but each is a picture that may lie over one.
bool lootIcon(const Node& n) {
  for (const Node* a = &n; a; a = a->parent())
    if (a->getBehaviour<lootDropIcon>()) return true;
  return false;
}

// The panel whose rectangle holds the node: the nearest ancestor with a face
// and a canvas group. Null when a scroll list lies in between (it clips its
// rows) or there is none (the canvas holds it).
const Node* holdingPanel(const Node& n) {
  for (const Node* a = n.parent(); a; a = a->parent()) {
    if (a->scrollList()) return nullptr;
    if (a->image() && a->canvasGroup()) return a;
  }
  return nullptr;
}

// What a picture drawn after `n` lays over it: the outermost node with a
// face on the way from `cover` up to the nearest node that holds them both
// (the picture itself, or the block, card or panel it lies in).
const Node* coverOver(const Node& cover, const Node& n) {
  const Node* outermost = nullptr;
  for (const Node* a = &cover; a && !n.isDescendantOf(*a); a = a->parent())
    if (a->image()) outermost = a;
  return outermost;
}

// Whether that cover is meant to hide what lies under it: a layer of its
// own, with a face and a canvas group (a panel, a dialog, an overlay, a bar
// of the HUD, a progress gate's cover). A loose picture, a block or a card
// of the same panel, or a loot icon, runs over what it covers instead.
bool meantToHide(const Node* cover) { return cover && cover->canvasGroup() && !lootIcon(*cover); }

// Whether a tap on `n` where it shows reaches it: no canvas group around
// it lets touches through.
bool catchesTaps(const Node& n) {
  if (!n.takesTouch()) return false;
  for (const Node* a = &n; a; a = a->parent())
    if (a->canvasGroup() && a->canvasGroup()->letsTouchesThrough()) return false;
  return true;
}

// An asset name or an internal id where the player reads words: a sprite
// path, a whole label in kebab case ("board-pvp"), or a word in camel case
// ("rewardedVideo").
bool showsInternalName(const std::string& text) {
  if (text.find("pic/") != std::string::npos) return true;
  const auto kebab = [](const std::string& s) {
    if (s.find('-') == std::string::npos || s.front() == '-' || s.back() == '-') return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::islower(static_cast<unsigned char>(c)) || c == '-'; });
  };
  if (kebab(text)) return true;
  std::string word;
  const auto camel = [](const std::string& w) {
    if (w.size() < 4 || !std::islower(static_cast<unsigned char>(w[0]))) return false;
    bool upper = false;
    for (char c : w) {
      if (!std::isalpha(static_cast<unsigned char>(c))) return false;
      upper |= std::isupper(static_cast<unsigned char>(c)) != 0;
    }
    return upper;
  };
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word += c;
      continue;
    }
    if (camel(word)) return true;
    word.clear();
  }
  return false;
}

// `top` drawn over `under` with its alpha, as the window's renderer blends.
Color over(Color under, Color top) {
  const float a = std::clamp(top.a, 0.0f, 1.0f);
  return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

bool inRounded(const PixelRect& r, float radius, float x, float y) {
  if (!(x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1)) return false;
  radius = std::clamp(radius, 0.0f, std::min(r.width(), r.height()) / 2);
  const float cx = std::clamp(x, r.x0 + radius, r.x1 - radius);
  const float cy = std::clamp(y, r.y0 + radius, r.y1 - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// Whether the shape a command draws covers the pixel point (x, y).
bool paints(const DrawCommand& c, float x, float y) {
  if (!(x >= c.clip.x0 && x < c.clip.x1 && y >= c.clip.y0 && y < c.clip.y1)) return false;
  switch (c.shape) {
    case DrawShape::Fill: return inRounded(c.rect, c.rounding, x, y);
    case DrawShape::Disc: {
      const float radius = std::min(c.rect.width(), c.rect.height()) / 2;
      const float dx = x - (c.rect.x0 + c.rect.x1) / 2;
      const float dy = y - (c.rect.y0 + c.rect.y1) / 2;
      return dx * dx + dy * dy <= radius * radius;
    }
    case DrawShape::Outline: {
      const float h = c.thickness / 2;
      const PixelRect outer{c.rect.x0 - h, c.rect.y0 - h, c.rect.x1 + h, c.rect.y1 + h};
      const PixelRect inner{c.rect.x0 + h, c.rect.y0 + h, c.rect.x1 - h, c.rect.y1 - h};
      return inRounded(outer, c.rounding + h, x, y) &&
             (inner.empty() || !inRounded(inner, std::max(c.rounding - h, 0.0f), x, y));
    }
    case DrawShape::Label: return false;
  }
  return false;
}

// The colour the window shows at (x, y) under the command `before`: every
// face drawn before it there, back to front, each with its alpha. `top`
// becomes the topmost command that painted there (null: the canvas).
Color colourUnder(const std::vector<DrawCommand>& commands, size_t before, float x, float y, const DrawCommand*& top) {
  Color c = SceneDrawer::kCanvasColor;
  top = nullptr;
  for (size_t i = 0; i < before; ++i) {
    if (!paints(commands[i], x, y)) continue;
    c = over(c, commands[i].color);
    top = &commands[i];
  }
  return c;
}

// A control a tap works: a button, toggle, slider or field that is
// interactable.
bool takesTaps(const Node& n) {
  return (n.button() && n.button()->interactable) || (n.toggle() && n.toggle()->interactable) ||
         (n.slider() && n.slider()->interactable) || (n.inputField() && n.inputField()->interactable);
}

struct Shown {
  const Node* node;
  Rect rect;     // the node's rectangle
  Rect visible;  // the part its clip leaves
  float alpha;
  float scale;
  bool loot;  // a loot icon: only a picture over others
};

struct TextBox {
  size_t shown;  // index into the drawn items
  Rect ink;      // where its lines are drawn, clipped
  Rect lines;    // where its lines are drawn, whole
  size_t count;  // how many lines it is drawn on
  bool fits;     // it fits its rectangle (one that does not is named so)
};

// A drawn part of a decision, whether or not its list shows it now.
struct DecisionPart {
  const Node* node;
  Rect rect;  // the node's rectangle, where its list's scroll puts it
  Rect clip;  // what the lists around it leave in view
  float scale;
};

// How far the lists around `n` have scrolled its rectangle up, in canvas
// units: at their starts it lies this much lower.
float scrolledBy(const Node& n) {
  float up = 0;
  for (const Node* a = n.parent(); a; a = a->parent())
    if (const ScrollList* list = a->scrollList(); list && a->height() > 0)
      up += list->scrollOffset() * a->worldRect().height() / a->height();
  return up;
}

// How many words a text holds.
size_t wordCount(const std::string& text) {
  size_t n = 0;
  bool in = false;
  for (char c : text) {
    const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
    n += !space && !in;
    in = !space;
  }
  return n;
}

// Words, not a glyph: a label of more than one character ("X", "+" and "-"
// sit on square buttons).
bool words(const std::string& text) {
  return std::count_if(text.begin(), text.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); }) >
         1;
}

// One page's check: what shows, gathered once, and a function a pass.
class PageCheck {
 public:
  PageCheck(const ImFont& font, const Screen& screen, const std::string& page, int32_t& texts)
      : font_(font), screen_(screen), page_(page), textsChecked_(texts) {}

  std::vector<LayoutFault> run() {
    gatherShown();
    checkTexts();
    checkCoveredTexts();
    checkControlsUnder();
    checkCoveredControls();
    checkControlsOverlap();
    checkControlSizes();
    checkLabelsInFaces();
    checkContrast();
    checkTextsOverlap();
    checkShortLabelsOnOneLine();
    checkDecisionsInView();
    checkGuidanceClear();
    return std::move(faults_);
  }

 private:
  static constexpr Rect kCanvas{-Screen::canvasWidth / 2, -Screen::canvasHeight / 2, Screen::canvasWidth / 2,
                                Screen::canvasHeight / 2};

  void fault(const Node& n, std::string what) { faults_.push_back({page_, nodePath(n), std::move(what)}); }

  // What the window draws, in drawing order, from the last modal backdrop on.
  void gatherShown() {
    screen_.forEachDrawn([&](const DrawItem& item) {
      const Node& n = *item.node;
      if (SceneDrawer::greyedControl(item)) greyed_.insert(&n);
      // A dialog's backdrop hides the page beneath it: that is a page of its
      // own, checked without the dialog.
      if (item.backdrop && item.alpha >= 0.5f) {
        shown_.clear();
        decisions_.clear();
      }
      if (!(item.alpha > 0.001f) || floating(n)) return;
      const bool drawsSomething = n.image() || (n.text() && !n.text()->text().empty()) || n.button() || n.toggle() ||
                                  n.slider() || n.inputField();
      if (!drawsSomething) return;
      // Before its clip leaves it out: a part scrolled out of view is one.
      if (hasLayoutRole(n, LayoutRole::Kind::Decision))
        decisions_.push_back({&n, item.rect, item.clip, std::fabs(item.scale.y)});
      Rect visible = item.rect.intersect(item.clip);
      if (!hasArea(visible) || !hasArea(visible.intersect(kCanvas))) return;
      shown_.push_back({&n, item.rect, visible, item.alpha, std::fabs(item.scale.y), lootIcon(n)});
    });
    for (size_t i = 0; i < shown_.size(); ++i)
      if (!shown_[i].loot && takesTaps(*shown_[i].node)) controls_.push_back(i);
  }

  void outside(const Node& n, const Rect& shows) {
    if (!inside(shows, kCanvas)) fault(n, "partly outside the canvas");
    if (const Node* panel = holdingPanel(n); panel && !inside(shows, panel->worldRect()))
      fault(n, "partly outside its panel " + nodePath(*panel));
  }

  // Each text fits, reads and stays in its panel; each other node stays in
  // its panel and names a picture that is drawn. Gathers where the texts'
  // lines land.
  void checkTexts() {
    for (size_t i = 0; i < shown_.size(); ++i) {
      const Shown& s = shown_[i];
      if (s.loot) continue;
      const Node& n = *s.node;
      if (n.image() && !n.image()->sprite.empty() && !findPicture(n.image()->sprite))
        fault(n, "names a missing picture \"" + n.image()->sprite.name + " " + std::to_string(n.image()->sprite.index) +
                     "\"");

      // What shows of a text is its lines; of anything else its rectangle.
      const bool text = n.text() && !n.text()->text().empty() && !n.inputField();
      if (!text) {
        outside(n, s.visible);
        continue;
      }
      const Text& t = *n.text();
      const float w = s.rect.width();
      const float h = s.rect.height();
      const float size = drawnSize(t, s.rect, s.scale);
      ++textsChecked_;
      const std::vector<TextLine> lines = layoutLines(font_, size, t.text(), w);
      float widest = 0;
      bool splits = false;
      for (const TextLine& l : lines) {
        widest = std::max(widest, l.width);
        splits |= l.splitsWord;
      }
      const std::string what = quoted(t.text()) + " at " + number(size);
      const bool fits = textFits(font_, size, t.text(), w, h);
      if (!fits)
        fault(n, what + " does not fit " + rectText(s.rect) + ": " + std::to_string(lines.size()) +
                     " lines, the widest " + number(widest) + (splits ? ", a word split" : ""));
      const size_t paragraphs = static_cast<size_t>(std::count(t.text().begin(), t.text().end(), '\n')) + 1;
      if (lines.size() > paragraphs && w < kWrapChars * averageCharWidth(font_, size))
        fault(n, what + " wraps in a rectangle narrower than eight characters (" + number(w) + ")");
      if (size < kMinTextSize - 0.01f) fault(n, what + " is smaller than " + number(kMinTextSize));
      if (showsInternalName(t.text())) fault(n, what + " shows an asset name or id");

      const Rect whole = linesIn(lines, size, t.align, s.rect);
      Rect ink = whole.intersect(s.visible);
      if (!hasArea(ink)) continue;
      outside(n, ink);
      texts_.push_back({i, ink, whole, lines.size(), fits});
    }
    textHidden_.resize(texts_.size());
    for (size_t k = 0; k < texts_.size(); ++k) textHidden_[k] = hidden(texts_[k].shown, texts_[k].ink);
    controlHidden_.resize(controls_.size());
    for (size_t k = 0; k < controls_.size(); ++k)
      controlHidden_[k] = hidden(controls_[k], shown_[controls_[k]].visible);
  }

  // The size the window draws a text at in that rectangle: its own, or as
  // much smaller as it needs to fit, down to its least.
  float drawnSize(const Text& t, const Rect& r, float scale) const {
    return fittedTextSize(font_, t.text(), static_cast<float>(t.fontSize) * scale,
                          static_cast<float>(t.minFontSize) * scale, r.width(), r.height());
  }

  bool opaque(const Shown& c) const { return c.node->image() && c.node->image()->color.a * c.alpha >= kOpaque; }
  // A picture over a text or a control covers it however faint, as long as
  // it draws at all: only an opaque one can hide it by design.
  bool drawn(const Shown& c) const { return c.node->image() && c.node->image()->color.a * c.alpha > kFaint; }

  // What is meant to hide a text or a control hides it: an opaque picture
  // of a layer of its own (meantToHide) over its centre, or over all of it.
  // Hidden, it is left out of every other check, as a page under a dialog.
  bool hidden(size_t i, const Rect& area) const {
    const Node& n = *shown_[i].node;
    for (size_t j = i + 1; j < shown_.size(); ++j) {
      const Shown& c = shown_[j];
      if (!opaque(c) || c.node->isDescendantOf(n)) continue;
      if ((c.visible.contains(area.center()) || covers(c.visible, area)) && meantToHide(coverOver(*c.node, n)))
        return true;
    }
    return false;
  }

  // Any other picture drawn over part of a text runs over it, faint or
  // not; each cover is named once.
  void checkCoveredTexts() {
    for (size_t k = 0; k < texts_.size(); ++k) {
      if (textHidden_[k]) continue;
      const Node& n = *shown_[texts_[k].shown].node;
      const Rect& ink = texts_[k].ink;
      std::set<const Node*>& named = coversNamed_[&n];
      for (size_t j = texts_[k].shown + 1; j < shown_.size(); ++j) {
        const Shown& c = shown_[j];
        if (!drawn(c) || c.node->isDescendantOf(n) || !hasArea(c.visible.intersect(ink))) continue;
        const Node* cover = coverOver(*c.node, n);
        if (meantToHide(cover) || !named.insert(cover).second) continue;
        const bool whole = c.visible.contains(ink.center()) || covers(c.visible, ink);
        fault(n, quoted(n.text()->text()) + (whole ? " is covered by " : " is partly covered by ") + nodePath(*cover));
      }
    }
  }

  // A picture that takes no taps over part of a control's face, away from
  // its label, hides part of what the player aims at all the same (one
  // over the label is named with the label). The face judged is the
  // control's own rectangle, whatever lies over it.
  void checkCoveredControls() {
    for (size_t k = 0; k < controls_.size(); ++k) {
      if (controlHidden_[k]) continue;
      const Shown& s = shown_[controls_[k]];
      const Node& n = *s.node;
      std::set<const Node*> named;
      for (const auto& [text, onText] : coversNamed_)
        if (text == &n || text->isDescendantOf(n)) named.insert(onText.begin(), onText.end());
      for (size_t j = controls_[k] + 1; j < shown_.size(); ++j) {
        const Shown& c = shown_[j];
        if (!drawn(c) || catchesTaps(*c.node) || c.node->isDescendantOf(n)) continue;
        if (!hasArea(c.visible.intersect(s.visible))) continue;
        const Node* cover = coverOver(*c.node, n);
        if (meantToHide(cover) || !named.insert(cover).second) continue;
        fault(n, "its face is partly covered by " + nodePath(*cover));
      }
    }
  }

  // A control is big enough to hit: as high as the guide's buttons, and as
  // wide once it carries words; a square glyph button or a cell at least
  // as wide as high.
  void checkControlSizes() {
    for (size_t k = 0; k < controls_.size(); ++k) {
      if (controlHidden_[k]) continue;
      const Shown& s = shown_[controls_[k]];
      const Node& n = *s.node;
      // Its own label: its text or its child's (a cell's item has texts of
      // its own).
      bool labelled = false;
      for (const TextBox& t : texts_) {
        const Node& label = *shown_[t.shown].node;
        labelled |= (&label == &n || label.parent() == &n) && words(label.text()->text());
      }
      const float wide = labelled ? kLabelledWidth : kControlSide;
      if (s.rect.height() < kControlSide - kSlack || s.rect.width() < wide - kSlack)
        fault(n, "a control of " + rectText(s.rect) + ", under the least of " + number(wide) + " x " +
                     number(kControlSide));
    }
  }

  // A control's label stays inside the control's face: its lines, where
  // they are drawn, within the control's own rectangle less the frame the
  // window draws round it (a label as high as the face runs over it).
  void checkLabelsInFaces() {
    std::map<const Node*, size_t> control;  // a control's node, to its index into shown_
    for (size_t k = 0; k < controls_.size(); ++k)
      if (!controlHidden_[k]) control[shown_[controls_[k]].node] = controls_[k];
    for (size_t k = 0; k < texts_.size(); ++k) {
      if (textHidden_[k]) continue;
      const Node& label = *shown_[texts_[k].shown].node;
      for (const Node* a = &label; a; a = a->parent()) {
        const auto found = control.find(a);
        if (found == control.end()) continue;
        const Shown& c = shown_[found->second];
        const float frame = SceneDrawer::kFrameWidth * c.scale;
        const Rect face{c.rect.xMin + frame, c.rect.yMin + frame, c.rect.xMax - frame, c.rect.yMax - frame};
        if (!inside(texts_[k].lines, face))
          fault(label, quoted(label.text()->text()) + " runs out of the face of " + nodePath(*a) + " (" +
                           rectText(c.rect) + ")");
        break;
      }
    }
  }

  // No node that takes taps lies over a control, unless it belongs to a
  // layer in front.
  void checkControlsUnder() {
    for (size_t k = 0; k < controls_.size(); ++k) {
      if (controlHidden_[k]) continue;
      const size_t i = controls_[k];
      const Node& n = *shown_[i].node;
      for (size_t j = i + 1; j < shown_.size(); ++j) {
        const Shown& c = shown_[j];
        if (takesTaps(*c.node) || !catchesTaps(*c.node) || c.node->isDescendantOf(n)) continue;
        if (!hasArea(c.visible.intersect(shown_[i].visible)) || meantToHide(coverOver(*c.node, n))) continue;
        fault(n, "lies under " + nodePath(*c.node) + ", which takes the taps there");
      }
    }
  }

  // Tap targets never overlap: of two controls over each other, a tap
  // reaches only one.
  void checkControlsOverlap() {
    for (size_t a = 0; a < controls_.size(); ++a) {
      if (controlHidden_[a]) continue;
      const Node& na = *shown_[controls_[a]].node;
      for (size_t b = a + 1; b < controls_.size(); ++b) {
        if (controlHidden_[b]) continue;
        const Node& nb = *shown_[controls_[b]].node;
        if (na.isDescendantOf(nb) || nb.isDescendantOf(na)) continue;
        if (hasArea(shown_[controls_[a]].visible.intersect(shown_[controls_[b]].visible)))
          fault(nb, "a control over the control " + nodePath(na));
      }
    }
  }

  // Contrast, as the window draws: the frame's draw list at one pixel a
  // canvas unit, once the panels' openings have played, so that the text
  // has the size, the alpha (its own, its panels', a greyed control's) and
  // the faces beneath it that the player sees.
  void checkContrast() {
    SceneDrawer drawer;
    drawer.setFont(&font_);
    Viewport vp;
    vp.scale = 1;
    vp.left = vp.top = 0;
    drawer.build(screen_, vp, 0);
    const std::vector<DrawCommand> commands = drawer.build(screen_, vp, 1);
    std::set<const Node*> read;  // the texts and the fields not hidden
    for (size_t k = 0; k < texts_.size(); ++k)
      if (!textHidden_[k]) read.insert(shown_[texts_[k].shown].node);
    for (size_t i = 0; i < shown_.size(); ++i)
      if (shown_[i].node->inputField() && !shown_[i].loot && !hidden(i, shown_[i].visible)) read.insert(shown_[i].node);
    for (size_t i = 0; i < commands.size(); ++i) {
      const DrawCommand& cmd = commands[i];
      if (cmd.shape != DrawShape::Label || (cmd.part != DrawPart::Text && cmd.part != DrawPart::FieldText)) continue;
      if (cmd.text.empty() || !(cmd.fontPixels >= 1) || !(cmd.color.a > 0.001f)) continue;
      if (!read.count(cmd.node)) continue;
      const Vec2 low = vp.toCanvas(cmd.rect.x0, cmd.rect.y1);
      const Vec2 high = vp.toCanvas(cmd.rect.x1, cmd.rect.y0);
      const Rect box{low.x, low.y, high.x, high.y};
      const std::vector<TextLine> lines = layoutLines(font_, cmd.fontPixels, cmd.text, box.width());
      const PixelRect ink = vp.toPixels(linesIn(lines, cmd.fontPixels, cmd.align, box)).intersect(cmd.clip);
      if (ink.empty()) continue;
      // The worst of nine points spread over the lines: each part of the
      // text has to read on what lies under it.
      float worst = 1e9f;
      const DrawCommand* beneath = nullptr;
      for (float fy : {1.0f / 6, 0.5f, 5.0f / 6})
        for (float fx : {1.0f / 6, 0.5f, 5.0f / 6}) {
          const DrawCommand* top = nullptr;
          const Color face = colourUnder(commands, i, ink.x0 + ink.width() * fx, ink.y0 + ink.height() * fy, top);
          const float ratio = contrastRatio(over(face, cmd.color), face);
          if (ratio < worst) {
            worst = ratio;
            beneath = top;
          }
        }
      // A greyed control's label is drawn at half its alpha: it has to stay
      // legible (3 : 1) while it looks out of use; at half alpha no ink
      // reaches 4.5 : 1 but on a nearly black face.
      bool dimmed = false;
      for (const Node* a = cmd.node; a && !dimmed; a = a->parent()) dimmed = greyed_.count(a) > 0;
      const float least = cmd.fontPixels >= 40 || dimmed ? 3.0f : 4.5f;
      if (worst < least)
        fault(*cmd.node, quoted(cmd.text) + " at " + number(cmd.fontPixels) + " has a contrast of " + number(worst) +
                             " : 1 on " + (beneath && beneath->node ? nodePath(*beneath->node) : "the canvas") +
                             ", under " + number(least));
    }
  }

  // No two texts overlap.
  void checkTextsOverlap() {
    for (size_t a = 0; a < texts_.size(); ++a) {
      if (textHidden_[a]) continue;
      const Node& na = *shown_[texts_[a].shown].node;
      for (size_t b = a + 1; b < texts_.size(); ++b) {
        if (textHidden_[b]) continue;
        const Node& nb = *shown_[texts_[b].shown].node;
        if (na.isDescendantOf(nb) || nb.isDescendantOf(na)) continue;
        if (hasArea(texts_[a].ink.intersect(texts_[b].ink)))
          fault(nb, quoted(nb.text()->text()) + " overlaps " + nodePath(na) + " " + quoted(na.text()->text()));
      }
    }
  }

  // A label of one or two words reads on one line: a line break the label
  // does not hold itself shows that its rectangle is too narrow for it (one
  // that does not fit at all is named so already).
  void checkShortLabelsOnOneLine() {
    for (size_t k = 0; k < texts_.size(); ++k) {
      if (textHidden_[k]) continue;
      const Node& n = *shown_[texts_[k].shown].node;
      const std::string& text = n.text()->text();
      if (texts_[k].fits && texts_[k].count > 1 && wordCount(text) <= 2 && text.find('\n') == std::string::npos)
        fault(n, quoted(text) + " is a label of two words on " + std::to_string(texts_[k].count) + " lines");
    }
  }

  // What a page marks as a part of a decision (markDecision) shows whole
  // without scrolling: each text's lines and each other node's rectangle,
  // where its lists at their starts would put it, lie inside what the
  // lists around it leave in view and on the canvas.
  void checkDecisionsInView() {
    for (const DecisionPart& d : decisions_) {
      const Node& n = *d.node;
      Rect area = d.rect;
      if (n.text() && !n.text()->text().empty() && !n.inputField()) {
        const Text& t = *n.text();
        const float size = drawnSize(t, d.rect, d.scale);
        area = linesIn(layoutLines(font_, size, t.text(), d.rect.width()), size, t.align, d.rect);
      }
      const float down = scrolledBy(n);
      area = {area.xMin, area.yMin - down, area.xMax, area.yMax - down};
      if (!inside(area, d.clip.intersect(kCanvas)))
        fault(n,
              (n.text() ? quoted(n.text()->text()) + ", a part of a decision," : std::string("a part of a decision")) +
                  " is not in view without scrolling");
    }
  }

  // A guidance line (markGuidance) lies over no control and over no other
  // guidance line shown with it: its rectangle, where the line may run.
  void checkGuidanceClear() {
    std::vector<size_t> lines;
    for (size_t i = 0; i < shown_.size(); ++i) {
      const Node& n = *shown_[i].node;
      if (shown_[i].loot || !hasLayoutRole(n, LayoutRole::Kind::Guidance)) continue;
      // One rectangle a line: its outermost node that draws.
      const Node* outer = &n;
      for (const Node* a = n.parent(); a && hasLayoutRole(*a, LayoutRole::Kind::Guidance); a = a->parent()) outer = a;
      if (outer == &n && !hidden(i, shown_[i].visible)) lines.push_back(i);
    }
    for (size_t a = 0; a < lines.size(); ++a) {
      const Shown& line = shown_[lines[a]];
      for (size_t k = 0; k < controls_.size(); ++k)
        if (!controlHidden_[k] && hasArea(line.visible.intersect(shown_[controls_[k]].visible)))
          fault(*line.node, "a guidance line over the control " + nodePath(*shown_[controls_[k]].node));
      for (size_t b = a + 1; b < lines.size(); ++b)
        if (hasArea(line.visible.intersect(shown_[lines[b]].visible)))
          fault(*shown_[lines[b]].node, "a guidance line over the guidance line " + nodePath(*line.node));
    }
  }

  const ImFont& font_;
  const Screen& screen_;
  const std::string& page_;
  int32_t& textsChecked_;
  std::vector<LayoutFault> faults_;
  std::vector<Shown> shown_;
  std::vector<DecisionPart> decisions_;
  std::set<const Node*> greyed_;  // controls drawn greyed, with what lies on them
  std::vector<TextBox> texts_;
  std::vector<bool> textHidden_;
  std::vector<size_t> controls_;  // indices into shown_ of the controls a tap works
  std::vector<bool> controlHidden_;
  std::map<const Node*, std::set<const Node*>> coversNamed_;  // a text's covers, named
};

}  // namespace

std::vector<LayoutFault> LayoutCheck::check(const Screen& screen, const std::string& page) {
  ++pages_;
  return PageCheck(font_.font(), screen, page, texts_).run();
}

}  // namespace fw::test

#endif  // FW_WITH_WINDOW
