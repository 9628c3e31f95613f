// The layout check on small screens built for each fault it names, and on
// the layouts it has to pass: a label on its own button, a page under an
// overlay, rows a list clips, a floating number over the field.
#ifdef FW_WITH_WINDOW
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"
#include "shell/FloatingObjects.h"
#include "support/LayoutCheck.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// A canvas with a panel of 600 x 400 at its centre, as the pages have.
struct Canvas {
  Screen screen;
  Ref<Node> panel = addPanel(screen.root(), "Panel", {0, 0}, {600, 400}, Color::fromBytes(40, 46, 62));
  Ref<Node> text(Node& parent, const char* name, Vec2 at, Vec2 size, std::string s, int32_t font = 30) {
    return addCaption(parent, name, at, size, std::move(s), font, TextAlign::MiddleLeft);
  }
  Ref<Node> text(const char* name, Vec2 at, Vec2 size, std::string s, int32_t font = 30) {
    return text(*panel, name, at, size, std::move(s), font);
  }
};

class LayoutCheckTest : public ::testing::Test {
 protected:
  TextFont font;
  test::LayoutCheck checker{font};
};

TEST_F(LayoutCheckTest, EachFaultIsNamedByItsNodePath) {
  struct Case {
    const char* name;
    std::function<void(Canvas&)> build;
    const char* path;
    const char* what;
  };
  const Case cases[] = {
      {"too long for its box",
       [](Canvas& t) {
         t.text("Long", {0, 0}, {200, 40}, "Buy supplies to refill HP");
       },
       "Panel/Long", "does not fit"},
      {"a word split",
       [](Canvas& t) {
         t.text("Split", {0, 0}, {300, 200}, "Knowledgeable", 60);
       },
       "Panel/Split", "a word split"},
      {"a word a line",
       [](Canvas& t) {
         t.text("Narrow", {0, 0}, {80, 300}, "Fire World now", 24);
       },
       "Panel/Narrow", "narrower than eight characters"},
      {"small print",
       [](Canvas& t) {
         t.text("Tiny", {0, 0}, {300, 40}, "Lv 200", 20);
       },
       "Panel/Tiny", "smaller than 22"},
      {"small by its scale",
       [](Canvas& t) {
         t.text("Scaled", {0, 0}, {300, 60}, "Lv 200", 40)->setScale(0.5f, 0.5f);
       },
       "Panel/Scaled", "smaller than 22"},
      {"an asset name",
       [](Canvas& t) {
         t.text("Board", {0, 0}, {300, 40}, "board-pvp");
       },
       "Panel/Board", "asset name or id"},
      {"an id",
       [](Canvas& t) {
         t.text("Ad", {0, 0}, {500, 40}, "Placement: rewardedVideo");
       },
       "Panel/Ad", "asset name or id"},
      {"out of its panel",
       [](Canvas& t) {
         addBox(*t.panel, "Out", {280, 0}, {100, 100}, Color::white);
       },
       "Panel/Out", "outside its panel Panel"},
      {"out of the canvas",
       [](Canvas& t) {
         addBox(t.screen.root(), "Edge", {0, 950}, {300, 60}, Color::white);
       },
       "Edge", "outside the canvas"},
      {"two texts over each other",
       [](Canvas& t) {
         t.text("First", {-50, 0}, {300, 40}, "Current level: 3");
         t.text("Second", {50, 0}, {300, 40}, "Tier: 1-5");
       },
       "Panel/Second", "overlaps Panel/First"},
      {"a box over part of a text",
       [](Canvas& t) {
         t.text("Label", {0, 0}, {400, 40}, "Battle texts on");
         addBox(*t.panel, "Box", {-170, 0}, {80, 80}, Color::white);
       },
       "Panel/Label", "partly covered by Panel/Box"},
      {"a control over another",
       [](Canvas& t) {
         addPressButton(*t.panel, "Claim", {0, 0}, {200, 72}, "Claim", kPanelInk, 30, [] {});
         addNode(*t.panel, "Auto", {90, 30}, {56, 56})->addToggle();
       },
       "Panel/Auto", "a control over the control Panel/Claim"},
      {"green on gold",
       [](Canvas& t) {
         Ref<Node> hire =
             addPressButton(*t.panel, "Hire", {0, 0}, {200, 72}, "Hire", Color::fromBytes(220, 190, 110), 30, [] {});
         hire->findChild("Label")->text()->color = Color::green;
       },
       "Panel/Hire/Label", "has a contrast of"},
      {"a missing picture",
       [](Canvas& t) {
         addPicture(*t.panel, "Pet", {0, 0}, {100, 100}, Sprite{"pic/pet", 40});
       },
       "Panel/Pet", "missing picture \"pic/pet 40\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas t;
    c.build(t);
    const std::vector<test::LayoutFault> faults = checker.check(t.screen, "page");
    ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "no fault" : faults[0].path + ": " + faults[0].what);
    EXPECT_EQ(faults[0].page, "page");
    EXPECT_EQ(faults[0].path, c.path);
    EXPECT_NE(faults[0].what.find(c.what), std::string::npos) << faults[0].what;
  }
}

TEST_F(LayoutCheckTest, LayoutsByDesignPass) {
  Canvas t;
  Node& panel = *t.panel;
  // A label on its own button, shrinking to fit.
  addPressButton(panel, "Buy", {-150, 120}, {200, 72}, "Buy all damage", kPanelInk, 36, [] {});
  // Rows a list clips: the third lies half outside the list.
  Ref<Node> list = addList(panel, "Rows", {0, -60}, {560, 200}, 1, 12);
  for (const char* row : {"Row1", "Row2", "Row3"})
    t.text(*addBox(*list, row, {}, {540, 80}, Color::black), "Text", {}, {500, 60}, row);
  // A page under a panel is hidden, so its overlap is nobody's.
  t.text("Under1", {150, 120}, {200, 40}, "Gold");
  t.text("Under2", {170, 120}, {200, 40}, "Ores");
  Ref<Node> dialog = addPanel(t.screen.root(), "Dialog", {150, 120}, {300, 100}, Color::fromBytes(48, 55, 78));
  t.text(*dialog, "Title", {0, 0}, {260, 60}, "Shop");
  // A floating number flies over everything.
  test::TestGame g;
  Ref<Node> floating = t.text("CombatText", {-150, 120}, {200, 60}, "1.2a", 40);
  floating->addBehaviour<CombatText>(*g.game);
  for (const test::LayoutFault& f : checker.check(t.screen, "page")) ADD_FAILURE() << f.path << ": " << f.what;
  EXPECT_EQ(checker.pagesChecked(), 1);
  // The button's label, the three rows, the panel's title, and the page
  // beneath it; the floating number is not read.
  EXPECT_EQ(checker.textsChecked(), 7);

  // A modal dialog's backdrop hides the whole page beneath, faults and all.
  t.text("Tiny", {0, -150}, {300, 40}, "Lv 200", 12);
  Ref<Node> modal = addPanel(t.screen.root(), "Modal", {0, 0}, {500, 300}, Color::fromBytes(48, 55, 78));
  modal->canvasGroup()->modal = true;
  t.text(*modal, "Question", {0, 0}, {400, 60}, "Are you sure?");
  for (const test::LayoutFault& f : checker.check(t.screen, "dialog")) ADD_FAILURE() << f.path << ": " << f.what;
  EXPECT_EQ(checker.textsChecked(), 8);
}

}  // namespace
}  // namespace fw

#endif  // FW_WITH_WINDOW
