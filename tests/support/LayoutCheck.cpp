#include "support/LayoutCheck.h"

#ifdef FW_WITH_WINDOW

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "frontend/Pictures.h"
#include "platform/screen/Contrast.h"
#include "platform/screen/Screen.h"
#include "shell/FloatingObjects.h"

namespace fw::test {

namespace {

// Rounding of measured widths and of positions summed from halves.
constexpr float kSlack = 1;
// A rectangle that wraps text holds this many average characters a line.
constexpr float kWrapChars = 8;
// A picture at least this opaque hides what it covers.
constexpr float kOpaque = 0.5f;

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

// Floating texts and loot icons fly over the field by design.
bool flying(const Node& n) {
  for (const Node* a = &n; a; a = a->parent())
    if (a->getBehaviour<CombatText>() || a->getBehaviour<lootDropIcon>()) return true;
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

// The panel a node is shown on, scroll lists or not: what a picture has to
// share with a text to run over it rather than lie on another layer.
const Node* pagePanel(const Node& n) {
  for (const Node* a = n.parent(); a; a = a->parent())
    if (a->image() && a->canvasGroup()) return a;
  return nullptr;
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
};

struct TextBox {
  size_t shown;  // index into the drawn items
  Rect ink;      // where its lines are drawn, clipped
};

}  // namespace

std::vector<LayoutFault> LayoutCheck::check(const Screen& screen, const std::string& page) {
  ++pages_;
  const ImFont& font = font_.font();
  const Rect canvas{-Screen::canvasWidth / 2, -Screen::canvasHeight / 2, Screen::canvasWidth / 2,
                    Screen::canvasHeight / 2};
  std::vector<LayoutFault> faults;
  const auto fault = [&](const Node& n, std::string what) { faults.push_back({page, nodePath(n), std::move(what)}); };

  std::vector<Shown> shown;
  screen.forEachDrawn([&](const DrawItem& item) {
    const Node& n = *item.node;
    // A dialog's backdrop hides the page beneath it: that is a page of its
    // own, checked without the dialog.
    if (item.backdrop && item.alpha >= 0.5f) shown.clear();
    if (!(item.alpha > 0.001f) || flying(n)) return;
    const bool drawsSomething =
        n.image() || (n.text() && !n.text()->text.empty()) || n.button() || n.toggle() || n.slider() || n.inputField();
    if (!drawsSomething) return;
    Rect visible = item.rect.intersect(item.clip);
    if (!hasArea(visible) || !hasArea(visible.intersect(canvas))) return;
    shown.push_back({&n, item.rect, visible, item.alpha, std::fabs(item.scale.y)});
  });

  const auto outside = [&](const Node& n, const Rect& shows) {
    if (!inside(shows, canvas)) fault(n, "partly outside the canvas");
    if (const Node* panel = holdingPanel(n); panel && !inside(shows, panel->worldRect()))
      fault(n, "partly outside its panel " + nodePath(*panel));
  };

  // Texts, with where their lines land.
  std::vector<TextBox> texts;
  for (size_t i = 0; i < shown.size(); ++i) {
    const Shown& s = shown[i];
    const Node& n = *s.node;
    if (n.image() && !n.image()->sprite.empty() && !findPicture(n.image()->sprite))
      fault(n, "names a missing picture \"" + n.image()->sprite.name + " " + std::to_string(n.image()->sprite.index) +
                   "\"");

    // What shows of a text is its lines; of anything else its rectangle.
    const bool text = n.text() && !n.text()->text.empty() && !n.inputField();
    if (!text) {
      outside(n, s.visible);
      continue;
    }
    const Text& t = *n.text();
    const float w = s.rect.width();
    const float h = s.rect.height();
    const float size = fittedTextSize(font, t.text, static_cast<float>(t.fontSize) * s.scale,
                                      static_cast<float>(t.minFontSize) * s.scale, w, h);
    ++texts_;
    const std::vector<TextLine> lines = layoutLines(font, size, t.text, w);
    float widest = 0;
    bool splits = false;
    for (const TextLine& l : lines) {
      widest = std::max(widest, l.width);
      splits |= l.splitsWord;
    }
    const std::string what = quoted(t.text) + " at " + number(size);
    if (!textFits(font, size, t.text, w, h))
      fault(n, what + " does not fit " + rectText(s.rect) + ": " + std::to_string(lines.size()) +
                   " lines, the widest " + number(widest) + (splits ? ", a word split" : ""));
    const size_t paragraphs = static_cast<size_t>(std::count(t.text.begin(), t.text.end(), '\n')) + 1;
    if (lines.size() > paragraphs && w < kWrapChars * averageCharWidth(font, size))
      fault(n, what + " wraps in a rectangle narrower than eight characters (" + number(w) + ")");
    if (size < kMinTextSize - 0.01f) fault(n, what + " is smaller than " + number(kMinTextSize));
    if (showsInternalName(t.text)) fault(n, what + " shows an asset name or id");

    // Where the lines are drawn: the alignment's row and column.
    const float total = size * static_cast<float>(lines.size());
    const int column = static_cast<int>(t.align) % 3;
    const int row = static_cast<int>(t.align) / 3;
    const float top = row == 0 ? s.rect.yMax : row == 1 ? s.rect.center().y + total / 2 : s.rect.yMin + total;
    const float left = column == 0 ? s.rect.xMin : column == 1 ? s.rect.center().x - widest / 2 : s.rect.xMax - widest;
    Rect ink = Rect{left, top - total, left + widest, top}.intersect(s.visible);
    if (!hasArea(ink)) continue;
    outside(n, ink);
    texts.push_back({i, ink});
  }

  // A text that a later opaque picture covers at its centre is hidden, as
  // a page under an overlay; one of the same panel that covers part of it
  // runs over it.
  std::vector<bool> hidden(texts.size(), false);
  for (size_t k = 0; k < texts.size(); ++k) {
    const Node& n = *shown[texts[k].shown].node;
    const Rect& ink = texts[k].ink;
    for (size_t j = texts[k].shown + 1; j < shown.size() && !hidden[k]; ++j) {
      const Shown& c = shown[j];
      if (!c.node->image() || c.node->isDescendantOf(n)) continue;
      if (!(c.node->image()->color.a * c.alpha >= kOpaque)) continue;
      const Rect over = c.visible.intersect(ink);
      if (!hasArea(over)) continue;
      if (c.visible.contains(ink.center()) || covers(c.visible, ink)) {
        hidden[k] = true;
      } else if (pagePanel(*c.node) == pagePanel(n) && !c.node->text()) {
        fault(n, quoted(n.text()->text) + " is partly covered by " + nodePath(*c.node));
      }
    }
  }
  // Tap targets never overlap: of two controls over each other, a tap
  // reaches only one. A control a later opaque picture covers at its
  // centre is hidden, as a text is.
  std::vector<size_t> controls;
  for (size_t i = 0; i < shown.size(); ++i)
    if (takesTaps(*shown[i].node)) controls.push_back(i);
  const auto coveredAtCentre = [&](size_t i) {
    const Node& n = *shown[i].node;
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const Shown& c = shown[j];
      if (c.node->image() && !c.node->isDescendantOf(n) && c.node->image()->color.a * c.alpha >= kOpaque &&
          c.visible.contains(shown[i].visible.center()))
        return true;
    }
    return false;
  };
  std::vector<bool> controlHidden(controls.size());
  for (size_t k = 0; k < controls.size(); ++k) controlHidden[k] = coveredAtCentre(controls[k]);
  for (size_t a = 0; a < controls.size(); ++a) {
    if (controlHidden[a]) continue;
    const Node& na = *shown[controls[a]].node;
    for (size_t b = a + 1; b < controls.size(); ++b) {
      if (controlHidden[b]) continue;
      const Node& nb = *shown[controls[b]].node;
      if (na.isDescendantOf(nb) || nb.isDescendantOf(na)) continue;
      if (hasArea(shown[controls[a]].visible.intersect(shown[controls[b]].visible)))
        fault(nb, "a control over the control " + nodePath(na));
    }
  }

  // Contrast against what lies beneath the text's centre: the last face
  // drawn before it there (a picture's many colours are left alone).
  for (size_t k = 0; k < texts.size(); ++k) {
    if (hidden[k]) continue;
    const Shown& t = shown[texts[k].shown];
    for (size_t j = texts[k].shown; j-- > 0;) {
      const Shown& c = shown[j];
      if (!c.node->image() || !(c.node->image()->color.a * c.alpha >= kOpaque)) continue;
      if (!c.visible.contains(texts[k].ink.center())) continue;
      if (!c.node->image()->sprite.empty()) break;
      const Text& text = *t.node->text();
      const float ratio = contrastRatio(text.color, c.node->image()->color);
      const float size = static_cast<float>(text.fontSize) * t.scale;
      const float least = size >= 40 ? 3.0f : 4.5f;
      if (ratio < least)
        fault(*t.node, quoted(text.text) + " has a contrast of " + number(ratio) + " : 1 on " + nodePath(*c.node) +
                           ", under " + number(least));
      break;
    }
  }

  for (size_t a = 0; a < texts.size(); ++a) {
    if (hidden[a]) continue;
    const Node& na = *shown[texts[a].shown].node;
    for (size_t b = a + 1; b < texts.size(); ++b) {
      if (hidden[b]) continue;
      const Node& nb = *shown[texts[b].shown].node;
      if (na.isDescendantOf(nb) || nb.isDescendantOf(na)) continue;
      if (hasArea(texts[a].ink.intersect(texts[b].ink)))
        fault(nb, quoted(nb.text()->text) + " overlaps " + nodePath(na) + " " + quoted(na.text()->text));
    }
  }
  return faults;
}

}  // namespace fw::test

#endif  // FW_WITH_WINDOW
