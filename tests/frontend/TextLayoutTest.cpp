// How the window lays a text out and how far a text that shrinks to fit is
// made smaller, measured with the window's own font; and that the drawer
// draws such a text at the size the layout gives.
#ifdef FW_WITH_WINDOW
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/DrawList.h"
#include "frontend/TextLayout.h"
#include "platform/screen/Screen.h"

namespace fw {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  // The width of `s` on one line at `size`.
  float width(const std::string& s, float size) const { return layoutLines(font.font(), size, s, 0).at(0).width; }
  std::vector<std::string> lines(const std::string& s, float size, float wrap) const {
    std::vector<std::string> out;
    for (const TextLine& l : layoutLines(font.font(), size, s, wrap)) out.push_back(s.substr(l.begin, l.end - l.begin));
    return out;
  }
  TextFont font;
};

TEST_F(TextLayoutTest, TheWindowsFontBuildsWithoutAWindow) {
  EXPECT_EQ(font.warning(), "");
  // Widths grow with the size: twice the size, twice as wide.
  EXPECT_NEAR(width("Battle log", 60), 2 * width("Battle log", 30), 0.5f);
}

TEST_F(TextLayoutTest, LinesBreakBetweenWordsAndAtLineBreaks) {
  const float two = width("Buy supplies", 30);
  struct Case {
    std::string text;
    float wrap;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Buy supplies to refill", two + 1, {"Buy supplies", "to refill"}},
      {"Buy supplies to refill", 0, {"Buy supplies to refill"}},
      {"Level: 1\nMax HP: 50", 0, {"Level: 1", "Max HP: 50"}},
      // A final line break ends the last line; an empty line in between
      // stays.
      {"Hero HP: 5.9a\n", 0, {"Hero HP: 5.9a"}},
      {"Attack 1\n\nSkills", 0, {"Attack 1", "", "Skills"}},
      // A word wider than the width is split where the width ends.
      {"Knowledge", width("Knowle", 30) + 1, {"Knowle", "dge"}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines(c.text, 30, c.wrap), c.lines) << c.text;
  // A split word does not fit, however much room the lines have.
  EXPECT_TRUE(layoutLines(font.font(), 30, "Knowledge", width("Knowle", 30) + 1)[0].splitsWord);
  EXPECT_FALSE(textFits(font.font(), 30, "Knowledge", width("Knowle", 30) + 1, 500));
  EXPECT_TRUE(textFits(font.font(), 30, "Buy supplies to refill", two + 1, 80));
  EXPECT_FALSE(layoutLines(font.font(), 30, "Buy supplies to refill", two + 1)[0].splitsWord);
}

TEST_F(TextLayoutTest, AShrinkingTextTakesTheLargestSizeThatFitsDownToItsMinimum) {
  const std::string word = "Lightning";
  const float at40 = width(word, 40);
  // A box of three quarters of the word's width at 40 holds it at 30, and
  // the one-unit steps stop at the first size that fits: 30, not 29.
  const float box = at40 * 0.75f;
  const float fitted = fittedTextSize(font.font(), word, 40, 22, box, 60);
  EXPECT_TRUE(textFits(font.font(), fitted, word, box, 60));
  EXPECT_FALSE(textFits(font.font(), fitted + 1, word, box, 60));
  EXPECT_NEAR(fitted, 30, 1);
  // Room enough: the size stays.
  EXPECT_EQ(fittedTextSize(font.font(), word, 40, 22, at40 + 2, 60), 40);
  // Too little room even at the minimum: the minimum, and no further.
  EXPECT_EQ(fittedTextSize(font.font(), word, 40, 22, at40 * 0.3f, 60), 22);
  // A minimum of 0 turns the shrinking off.
  EXPECT_EQ(fittedTextSize(font.font(), word, 40, 0, at40 * 0.3f, 60), 40);
  // Too many lines for the height shrinks too: two lines of 40 in 70.
  EXPECT_LT(fittedTextSize(font.font(), "Fire\nBoss", 40, 22, 400, 70), 36);
}

TEST_F(TextLayoutTest, TheDrawerDrawsAShrinkingTextAtTheSizeThatFits) {
  Screen screen;
  Ref<Node> n = Node::create("Label");
  n->setSize(width("Lightning", 40) * 0.75f, 60);
  screen.root().append(n);
  Text& t = n->addText();
  t.setText("Lightning");
  t.fontSize = 40;
  t.minFontSize = 22;
  const Viewport vp = Viewport::letterbox(540, 960);
  const auto drawnAt = [&](SceneDrawer& d) {
    for (const DrawCommand& c : d.build(screen, vp, 0))
      if (c.node == n.get() && c.part == DrawPart::Text) return c.fontPixels / vp.scale;
    return 0.0f;
  };
  SceneDrawer withFont;
  withFont.setFont(&font.font());
  EXPECT_EQ(drawnAt(withFont), fittedTextSize(font.font(), t.text(), 40, 22, n->width(), n->height()));
  EXPECT_LT(drawnAt(withFont), 40);
  // Without a font to measure with, every text keeps its size.
  SceneDrawer plain;
  EXPECT_EQ(drawnAt(plain), 40);
}

}  // namespace
}  // namespace fw

#endif  // FW_WITH_WINDOW
