// How the window lays a text out in its rectangle: where its lines break and
// how wide each is, and the size a text that shrinks to fit is drawn at.
// The painter draws with these and the layout checks measure with them, so
// what a check passes is what the window shows. The font atlas builds
// without a window (TextFont), so tests and tools measure with the very font
// the window draws with.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/Node.h"

struct ImFont;
struct ImFontAtlas;

namespace fw {

// The scalable font texts are drawn in.
inline constexpr const char* kTextFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TextLine {
  size_t begin = 0;  // byte offsets into the text
  size_t end = 0;
  float width = 0;
  bool splitsWord = false;  // the line ends inside a word too wide for it
};

// Breaks a text drawn at `size` into lines at '\n' and where a word would
// pass `wrapWidth` (0: only at '\n'). A word wider than the width is split
// where the width ends (a glyph wider than it keeps a line of its own); a
// '\n' at the very end ends the last line without opening another. Sizes and widths are in any
// one unit: pixels in the window, canvas units in the checks.
std::vector<TextLine> layoutLines(const ImFont& font, float size, std::string_view text, float wrapWidth);

// Where a text's lines are drawn in its rectangle `box` (canvas units, y
// up), as the painter places them by the alignment's row and column: the
// widest line's width by the lines' height.
Rect linesIn(const std::vector<TextLine>& lines, float size, TextAlign align, const Rect& box);

// Whether the text at `size`, wrapped to `width`, fits a box of width x
// height: every word whole on its line, every line as wide as the box at
// most, and its lines as high.
bool textFits(const ImFont& font, float size, std::string_view text, float width, float height);

// The size a text that shrinks to fit is drawn at: `size` where it fits,
// else the largest smaller size, in steps of one unit, down to `minSize`
// that fits; `minSize` when none does. A minimum of 0 (or at least the
// size) turns the shrinking off.
float fittedTextSize(const ImFont& font, std::string_view text, float size, float minSize, float width, float height);

// The mean advance of a lowercase letter at `size`: the "average character"
// a rectangle that wraps text has to hold eight of.
float averageCharWidth(const ImFont& font, float size);

// Adds the text font to an atlas: the file at `path`, or, when it is
// missing, ImGui's small built-in font with `warning` saying what to install.
ImFont* addTextFont(ImFontAtlas& atlas, const std::string& path, std::string& warning);

// The text font in an atlas of its own, built without a window.
class TextFont {
 public:
  explicit TextFont(const std::string& path = kTextFontPath);
  ~TextFont();
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;

  const ImFont& font() const { return *font_; }
  // Not empty when the file was missing and the built-in font stands in.
  const std::string& warning() const { return warning_; }

 private:
  std::unique_ptr<ImFontAtlas> atlas_;
  ImFont* font_ = nullptr;
  std::string warning_;
};

}  // namespace fw
