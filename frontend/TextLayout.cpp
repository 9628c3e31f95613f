/*
 * Breaks text into lines, measures them and finds a size that fits a box. layoutLines() is the
 * base: textFits() judges its result and fittedTextSize() repeats that test at falling sizes.
 * Fonts come from addTextFont(), which leaves building the atlas to its caller.
 */
#include "frontend/TextLayout.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

namespace fw {

namespace {

// Glyphs are rasterised once at this size and scaled for every text size.
constexpr float kBakedFontPixels = 48;

// Latin, punctuation, currency, arrows, maths, shapes and symbols: what game
// texts use beyond ASCII.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F, 0x20A0, 0x20CF, 0x2190,
    0x21FF, 0x2200, 0x22FF, 0x25A0, 0x25FF, 0x2600, 0x26FF, 0,
};

// Slack for the rounding of widths measured at another scale.
constexpr float kSlack = 0.5f;

}  // namespace

// Here y grows upwards, so the first line is at yMax. Two lines of 20 centred on y 50 span 30 to
// 70.
Rect linesIn(const std::vector<TextLine>& lines, float size, TextAlign align, const Rect& box) {
  float widest = 0;
  for (const TextLine& l : lines) widest = std::max(widest, l.width);
  const float total = size * static_cast<float>(lines.size());
  const int column = static_cast<int>(align) % 3;
  const int row = static_cast<int>(align) / 3;
  const float top = row == 0 ? box.yMax : row == 1 ? box.center().y + total / 2 : box.yMin + total;
  const float left = column == 0 ? box.xMin : column == 1 ? box.center().x - widest / 2 : box.xMax - widest;
  return {left, top - total, left + widest, top};
}

// Offsets in the result are bytes into text. A wrapWidth of zero or less breaks only at '\n', and
// empty text still gives one empty line.
std::vector<TextLine> layoutLines(const ImFont& font, float size, std::string_view text, float wrapWidth) {
  std::vector<TextLine> lines;
  const char* const start = text.data();
  const char* p = start;
  const char* end = p + text.size();
  float scale = size / font.FontSize;
  for (;;) {
    const char* para = std::find(p, end, '\n');
    const char* s = p;
    do {
      const char* cut = wrapWidth > 0 ? font.CalcWordWrapPositionA(scale, s, para, wrapWidth) : para;
      // A single glyph wider than the box still shows, whole.
      if (cut == s && s < para) do
          ++cut;
        while (cut < para && (static_cast<unsigned char>(*cut) & 0xC0) == 0x80);
      const char* e = cut;
      while (e > s && (e[-1] == ' ' || e[-1] == '\t')) --e;
      const auto blank = [](char c) { return c == ' ' || c == '\t'; };
      // True when a break has no blank on either side, so it falls inside a run of characters
      // rather than between words.
      const bool splits = cut < para && e == cut && !blank(*cut);
      lines.push_back({static_cast<size_t>(s - start), static_cast<size_t>(e - start),
                       font.CalcTextSizeA(size, FLT_MAX, 0, s, e).x, splits});
      // Blanks at a wrap belong to neither line.
      s = cut;
      while (s < para && (*s == ' ' || *s == '\t')) ++s;
    } while (s < para);
    // A final line break ends the last line; it opens no empty one.
    if (para == end || para + 1 == end) return lines;
    p = para + 1;
  }
}

bool textFits(const ImFont& font, float size, std::string_view text, float width, float height) {
  std::vector<TextLine> lines = layoutLines(font, size, text, width);
  if (size * static_cast<float>(lines.size()) > height + kSlack) return false;
  for (const TextLine& l : lines)
    if (l.width > width + kSlack || l.splitsWord) return false;
  return true;
}

float fittedTextSize(const ImFont& font, std::string_view text, float size, float minSize, float width, float height) {
  // Without a positive minimum below size there is no room to shrink, so size is returned even if
  // the text does not fit.
  if (!(minSize > 0) || !(minSize < size) || textFits(font, size, text, width, height)) return size;
  // Tries whole sizes downwards: from 20.5 the first is 20. If none fits, minSize is returned
  // untested.
  for (float s = std::ceil(size) - 1; s > minSize; s -= 1)
    if (textFits(font, s, text, width, height)) return s;
  return minSize;
}

float averageCharWidth(const ImFont& font, float size) {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
  return font.CalcTextSizeA(size, FLT_MAX, 0, kLetters.data(), kLetters.data() + kLetters.size()).x /
         static_cast<float>(kLetters.size());
}

ImFont* addTextFont(ImFontAtlas& atlas, const std::string& path, std::string& warning) {
  ImFont* font = nullptr;
  std::error_code ec;
  // The error_code overload reports failure instead of throwing, so an unreadable path ends in the
  // fallback font.
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    // The atlas keeps the pointer to kGlyphRanges until it is built, so the table must outlive
    // this call.
    font = atlas.AddFontFromFileTTF(path.c_str(), kBakedFontPixels, &config, kGlyphRanges);
  }
  if (!font) {
    warning =
        "The text font " + path + " is missing (Debian package fonts-dejavu-core); texts use a small built-in font.";
    font = atlas.AddFontDefault();
  }
  return font;
}

TextFont::TextFont(const std::string& path) : atlas_(std::make_unique<ImFontAtlas>()) {
  font_ = addTextFont(*atlas_, path, warning_);
  atlas_->Build();
}

// Defined where ImFontAtlas is a complete type, which unique_ptr needs to delete it.
TextFont::~TextFont() = default;

}  // namespace fw
