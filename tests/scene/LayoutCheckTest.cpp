// The layout check on small screens built for each fault it names, on real
// pages with a picture laid over them, and on the layouts it has to pass: a
// label on its own button, a page under an overlay, rows a list clips, a
// floating number over the field, a gate's cover over a control, a glyph
// button with a badge of its own.
#ifdef FW_WITH_WINDOW
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"
#include "shell/FloatingObjects.h"
#include "shell/PanelSwitch.h"
#include "shell/PlayerSteps.h"
#include "support/LayoutCheck.h"
#include "support/PageWalk.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// A canvas with a panel of 600 x 400 at its centre, as the pages have; or,
// given a page's name, that page of a fresh account as the page walk opens
// it.
struct Canvas {
  explicit Canvas(const char* page = nullptr) {
    if (!page) {
      panel = addPanel(own.root(), "Panel", {0, 0}, {600, 400}, Color::fromBytes(40, 46, 62));
      return;
    }
    account = std::make_unique<test::TestGame>(false, true);
    account->random->thenSeeded(5);
    startNewAccount(*account->game, 1);
    const test::Page* p = test::findPage(page);
    opened = p && test::PageWalk(*account->game).open(*p);
    onPage = true;
  }
  Screen& screen() { return onPage ? account->game->screen() : own; }
  // A node of the page, by its path from the canvas.
  Node& at(const char* path) {
    Ref<Node> n = screen().find(path);
    if (!n) throw std::runtime_error(std::string("no node ") + path);
    return *n;
  }
  // A box of that size laid over the centre of `target`, drawn after the
  // whole game screen, as the canvas's last child.
  Ref<Node> boxOver(const char* name, const Node& target, Vec2 size, Vec2 offset = {}) {
    const Vec2 c = target.worldRect().center();
    return addBox(screen().root(), name, {c.x + offset.x, c.y + offset.y}, size, Color::fromBytes(200, 60, 60));
  }
  Ref<Node> text(Node& parent, const char* name, Vec2 at, Vec2 size, std::string s, int32_t font = 30) {
    return addCaption(parent, name, at, size, std::move(s), font, TextAlign::MiddleLeft);
  }
  Ref<Node> text(const char* name, Vec2 at, Vec2 size, std::string s, int32_t font = 30) {
    return text(*panel, name, at, size, std::move(s), font);
  }

  std::unique_ptr<test::TestGame> account;  // the page's, or one a behaviour needs
  Screen own;
  Ref<Node> panel;
  bool onPage = false;
  bool opened = false;
};

class LayoutCheckTest : public ::testing::Test {
 protected:
  TextFont font;
  test::LayoutCheck checker{font};
};

// On the fresh account's pages.
constexpr const char* kFirstBuy = "GameScreen/Tabs/TownTab/TownPage/UpgradePanel/Levels/Level0/Buy";
constexpr const char* kFirstBuyLabel = "GameScreen/Tabs/TownTab/TownPage/UpgradePanel/Levels/Level0/Buy/Label";
constexpr Color kGold = Color::fromBytes(220, 190, 110);
constexpr const char* kOresCaption = "GameScreen/Tabs/TownTab/TownPage/BagPanel/Counters/Stock0/Caption";

TEST_F(LayoutCheckTest, EachFaultIsNamedByItsNodePath) {
  struct Fault {
    std::string path;
    std::string what;
  };
  struct Case {
    const char* name;
    std::function<void(Canvas&)> build;
    std::vector<Fault> faults;   // each fault the build adds, by its path and a part of what it says
    const char* page = nullptr;  // built over this page of a fresh account, not over the empty canvas
  };
  const Case cases[] = {
      {"too long for its box",
       [](Canvas& t) {
         t.text("Long", {0, 0}, {200, 40}, "Buy supplies to refill HP");
       },
       {{"Panel/Long", "does not fit"}}},
      {"a word split",
       [](Canvas& t) {
         t.text("Split", {0, 0}, {300, 200}, "Knowledgeable", 60);
       },
       {{"Panel/Split", "a word split"}}},
      {"a word a line",
       [](Canvas& t) {
         t.text("Narrow", {0, 0}, {80, 300}, "Fire World now", 24);
       },
       {{"Panel/Narrow", "narrower than eight characters"}}},
      {"small print",
       [](Canvas& t) {
         t.text("Tiny", {0, 0}, {300, 40}, "Lv 200", 20);
       },
       {{"Panel/Tiny", "smaller than 22"}}},
      {"small by its scale",
       [](Canvas& t) {
         t.text("Scaled", {0, 0}, {300, 60}, "Lv 200", 40)->setScale(0.5f, 0.5f);
       },
       {{"Panel/Scaled", "smaller than 22"}}},
      {"an asset name",
       [](Canvas& t) {
         t.text("Board", {0, 0}, {300, 40}, "board-pvp");
       },
       {{"Panel/Board", "asset name or id"}}},
      {"an id",
       [](Canvas& t) {
         t.text("Ad", {0, 0}, {500, 40}, "Placement: rewardedVideo");
       },
       {{"Panel/Ad", "asset name or id"}}},
      {"out of its panel",
       [](Canvas& t) {
         addBox(*t.panel, "Out", {280, 0}, {100, 100}, Color::white);
       },
       {{"Panel/Out", "outside its panel Panel"}}},
      {"out of the canvas",
       [](Canvas& t) {
         addBox(t.screen().root(), "Edge", {0, 950}, {300, 60}, Color::white);
       },
       {{"Edge", "outside the canvas"}}},
      {"two texts over each other",
       [](Canvas& t) {
         t.text("First", {-50, 0}, {300, 40}, "Current level: 3");
         t.text("Second", {50, 0}, {300, 40}, "Tier: 1-5");
       },
       {{"Panel/Second", "overlaps Panel/First"}}},
      {"a box over part of a text",
       [](Canvas& t) {
         t.text("Label", {0, 0}, {400, 40}, "Battle texts on");
         addBox(*t.panel, "Box", {-170, 0}, {80, 80}, Color::white);
       },
       {{"Panel/Label", "partly covered by Panel/Box"}}},
      {"a control over another",
       [](Canvas& t) {
         addPressButton(*t.panel, "Claim", {0, 0}, {200, 72}, "Claim", kit::kPanelInk, 30, [] {});
         addNode(*t.panel, "Auto", {90, 30}, {72, 72})->addToggle();
       },
       {{"Panel/Auto", "a control over the control Panel/Claim"}}},
      // Controls too small to hit, and labels that run out of their faces.
      {"a button too low",
       [](Canvas& t) {
         addPressButton(*t.panel, "Shop", {0, 0}, {190, 40}, "Skill shop", kGold, 24, [] {});
       },
       {{"Panel/Shop", "a control of 190 x 40, under the least of 120 x 72"}}},
      {"a button of words too narrow",
       [](Canvas& t) {
         addPressButton(*t.panel, "Sort", {0, 0}, {90, 72}, "Sort", kGold, 30, [] {});
       },
       {{"Panel/Sort", "a control of 90 x 72, under the least of 120 x 72"}}},
      {"a glyph button too small",
       [](Canvas& t) {
         addPressButton(*t.panel, "Close", {0, 0}, {56, 56}, "X", kGold, 30, [] {});
       },
       {{"Panel/Close", "a control of 56 x 56, under the least of 72 x 72"}}},
      {"a label wider than its button",
       [](Canvas& t) {
         addPressButton(*t.panel, "Buy", {0, 0}, {200, 72}, "Less Enemy Armor", kGold, 30, [] {})
             ->findChild("Label")
             ->setSize(300, 72);
       },
       {{"Panel/Buy/Label", "runs out of the face of Panel/Buy (200 x 72)"}}},
      {"two lines as high as their button",
       [](Canvas& t) {
         addPressButton(*t.panel, "Kind", {0, 0}, {150, 48}, "More Crit\nChance", kGold, 24, [] {})
             ->findChild("Label")
             ->setSize(150, 48);
       },
       {{"Panel/Kind/Label", "runs out of the face of Panel/Kind (150 x 48)"},
        {"Panel/Kind", "under the least of 120 x 72"}}},
      // A picture that takes no taps over a face, away from the label, and a
      // faint one over a label, still lie over what the player aims at and
      // reads.
      {"a picture over a button's face away from its label",
       [](Canvas& t) {
         addPressButton(*t.panel, "Claim", {0, 0}, {300, 72}, "Claim", kGold, 30, [] {});
         addBox(*t.panel, "Badge", {120, 0}, {40, 40}, Color::fromBytes(220, 40, 40))->setTakesTouch(false);
       },
       {{"Panel/Claim", "its face is partly covered by Panel/Badge"}}},
      {"a faint picture over a button's label",
       [](Canvas& t) {
         addPressButton(*t.panel, "Buy", {0, 0}, {300, 72}, "Buy all damage", kGold, 30, [] {});
         addBox(*t.panel, "Veil", {-60, 0}, {60, 60}, Color{1, 1, 1, 0.3f})->setTakesTouch(false);
       },
       {{"Panel/Buy/Label", "\"Buy all damage\" is partly covered by Panel/Veil"}}},
      {"green on gold",
       [](Canvas& t) {
         Ref<Node> hire =
             addPressButton(*t.panel, "Hire", {0, 0}, {200, 72}, "Hire", Color::fromBytes(220, 190, 110), 30, [] {});
         hire->findChild("Label")->text()->color = Color::green;
       },
       {{"Panel/Hire/Label", "has a contrast of"}}},
      // A short label broken over lines, a decision behind a scroll, and
      // guidance lines over a control and over each other.
      {"two words on two lines",
       [](Canvas& t) {
         addPressButton(*t.panel, "Upgrade", {0, 0}, {130, 72}, "Upgrade skill", kGold, 24, [] {});
       },
       {{"Panel/Upgrade/Label", "\"Upgrade skill\" is a label of two words on 2 lines"}}},
      {"figures of a decision below the fold",
       [](Canvas& t) {
         Ref<Node> figures = addScrollingText(*t.panel, "Figures", {{0, 0}, {500, 60}}, 300, 24);
         setText(figures, "Cost: 10 Orbs\nSlot bonus: +5%\nMastery: 3/10\nTier: 2");
         markDecision(*figures);
       },
       {{"Panel/Figures/Text", "a part of a decision, is not in view without scrolling"}}},
      {"a choice of a decision in a list's hidden rows",
       [](Canvas& t) {
         Ref<Node> list = addList(*t.panel, "Choices", {0, 0}, {500, 160}, 1, 12);
         for (const char* row : {"Rarity", "Element", "Slot"}) addBox(*list, row, {}, {480, 72}, kit::kCardFace);
         markDecision(*list);
       },
       {{"Panel/Choices/Slot", "a part of a decision is not in view without scrolling"}}},
      {"a guidance line over a button and another line",
       [](Canvas& t) {
         addPressButton(*t.panel, "Surrender", {200, 0}, {160, 72}, "Surrender", kGold, 30, [] {});
         markGuidance(*t.text("Town", {-80, 10}, {420, 44}, "Open the Town", 24));
         markGuidance(*t.text("Deaths", {-80, -20}, {300, 44}, "See the log", 24));
       },
       {{"Panel/Town", "a guidance line over the control Panel/Surrender"},
        {"Panel/Deaths", "a guidance line over the guidance line Panel/Town"}}},
      {"a missing picture",
       [](Canvas& t) {
         addPicture(*t.panel, "Pet", {0, 0}, {100, 100}, Sprite{"pic/pet", 40});
       },
       {{"Panel/Pet", "missing picture \"pic/pet 40\""}}},

      // Pictures over what they are not meant to hide, wherever the picture
      // belongs: a tap on the button lands on the box.
      {"a box over a button of a page",
       [](Canvas& t) {
         t.boxOver("Box", t.at(kFirstBuy), {60, 40});
       },
       {{kFirstBuy, "lies under Box, which takes the taps there"}, {kFirstBuyLabel, "\"Buy\" is covered by Box"}},
       "Town/Upgrade"},
      {"a badge over a short caption of a page",
       [](Canvas& t) {
         Node& caption = t.at(kOresCaption);
         Node& card = *caption.parent();
         const Rect r = caption.worldRect();
         addBox(card, "Badge", {r.xMin + 30 - card.worldRect().center().x, r.center().y - card.worldRect().center().y},
                {36, 36}, Color::fromBytes(220, 40, 40));
       },
       {{kOresCaption, "\"Ores\" is covered by GameScreen/Tabs/TownTab/TownPage/BagPanel/Counters/Stock0/Badge"}},
       "Town/Bag"},
      {"a loot icon over a text",
       [](Canvas& t) {
         t.text("Exp", {0, 0}, {400, 40}, "Level 3: 40.0%");
         t.account = std::make_unique<test::TestGame>();
         addPicture(*t.panel, "LootIcon", {-150, 0}, {70, 70}, Sprite{"pic/loot", 0})
             ->addBehaviour<lootDropIcon>(*t.account->game);
       },
       {{"Panel/Exp", "is partly covered by Panel/LootIcon"}}},
      // A gate's cover is a layer of its own, but the block it lies in
      // covers the title.
      {"a gate in a block over a title",
       [](Canvas& t) {
         t.text("Title", {0, 150}, {200, 60}, "Hero skills");
         Ref<Node> block = addBox(*t.panel, "Block", {0, 80}, {560, 200}, Color::fromBytes(34, 40, 56));
         addBox(*block, "Gate", {0, 50}, {180, 76}, Color::fromBytes(12, 14, 20, 230))->addCanvasGroup();
       },
       {{"Panel/Title", "\"Hero skills\" is covered by Panel/Block"}}},

      // Contrast against what the window shows under the text.
      {"white on a yellow tile with a picture",
       [](Canvas& t) {
         Ref<Node> tile = addBox(*t.panel, "Tile", {0, 0}, {80, 80}, Color::yellow);
         addPicture(*tile, "Item", {0, 0}, {70, 70}, Sprite{"pic/loot", 0}, Color::yellow);
         addCaption(*tile, "Tier", {0, 26}, {70, 26}, "T4 R", 24, TextAlign::MiddleLeft, Color::white);
       },
       {{"Panel/Tile/Tier", "\"T4 R\" at 24 has a contrast of"}}},
      {"a heading shrunk below 40",
       [](Canvas& t) {
         Text& heading = *t.text("Heading", {0, 0}, {220, 60}, "Current level", 44)->text();
         shrinkToFit(heading).color = Color::grey;
       },
       {{"Panel/Heading", "under 4.5"}}},
      {"a faint text",
       [](Canvas& t) {
         t.text("Hint", {0, 0}, {400, 40}, "Tap to continue")->text()->color = Color{1, 1, 1, 0.3f};
       },
       {{"Panel/Hint", "has a contrast of"}}},
      {"a greyed gold button",
       [](Canvas& t) {
         addPressButton(*t.panel, "Claim", {0, 0}, {200, 72}, "Claim", Color::fromBytes(220, 190, 110), 30, [] {})
             ->button()
             ->interactable = false;
       },
       {{"Panel/Claim/Label", "under 3"}}},
      {"white typed into a light field",
       [](Canvas& t) {
         Ref<Node> field = addNode(*t.panel, "Name", {0, 0}, {400, 72});
         field->addInputField().setText("Ferro");
         addLabel(*field, "", 30, Color::white);  // the style of what is typed
       },
       {{"Panel/Name", "\"Ferro\" at 30 has a contrast of"}}},
  };
  const auto line = [](const test::LayoutFault& f) { return f.path + ": " + f.what; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas t(c.page);
    if (c.page) {
      ASSERT_TRUE(t.opened) << c.page;
    }
    // What the page shows already is not the case's.
    std::set<std::string> before;
    if (c.page)
      for (const test::LayoutFault& f : checker.check(t.screen(), "page")) before.insert(line(f));
    c.build(t);
    std::vector<test::LayoutFault> faults;
    for (test::LayoutFault& f : checker.check(t.screen(), "page"))
      if (!before.count(line(f))) faults.push_back(std::move(f));
    std::string seen;
    for (const test::LayoutFault& f : faults) seen += "\n  " + line(f);
    EXPECT_EQ(faults.size(), c.faults.size()) << seen;
    for (const Fault& want : c.faults) {
      const auto found = std::find_if(faults.begin(), faults.end(), [&](const test::LayoutFault& f) {
        return f.page == "page" && f.path == want.path && f.what.find(want.what) != std::string::npos;
      });
      EXPECT_NE(found, faults.end()) << want.path << ": ..." << want.what << "... among" << seen;
    }
  }
}

TEST_F(LayoutCheckTest, LayoutsByDesignPass) {
  Canvas t;
  Node& panel = *t.panel;
  // A label on its own button, shrinking to fit.
  addPressButton(panel, "Buy", {-150, 120}, {200, 72}, "Buy all damage", kit::kPanelInk, 36, [] {});
  // Rows a list clips: the third lies half outside the list.
  Ref<Node> list = addList(panel, "Rows", {0, -60}, {560, 200}, 1, 12);
  for (const char* row : {"Row1", "Row2", "Row3"})
    t.text(*addBox(*list, row, {}, {540, 80}, Color::black), "Text", {}, {500, 60}, row);
  // A page under a panel is hidden, so its overlap is nobody's.
  t.text("Under1", {150, 120}, {200, 40}, "Gold");
  t.text("Under2", {170, 120}, {200, 40}, "Ores");
  Ref<Node> dialog = addPanel(t.screen().root(), "Dialog", {150, 120}, {300, 100}, Color::fromBytes(48, 55, 78));
  t.text(*dialog, "Title", {0, 0}, {260, 60}, "Shop");
  // A gate's cover, a layer of its own, hides the control it lies over.
  addPressButton(t.screen().root(), "Locked", {0, 600}, {200, 72}, "Open", kit::kPanelInk, 30, [] {});
  addBox(t.screen().root(), "Gate", {0, 600}, {200, 72}, Color::fromBytes(12, 14, 20, 230))->addCanvasGroup();
  // A square glyph button with a badge of its own on its face.
  Ref<Node> close = addPressButton(t.screen().root(), "Close", {400, -700}, {72, 72}, "X", kGold, 30, [] {});
  addBox(*close, "Badge", {24, 24}, {20, 20}, Color::fromBytes(220, 40, 40))->setTakesTouch(false);
  // A floating number flies over everything.
  test::TestGame g;
  Ref<Node> floating = t.text("CombatText", {-150, 120}, {200, 60}, "1.2a", 40);
  floating->addBehaviour<CombatText>(*g.game);
  for (const test::LayoutFault& f : checker.check(t.screen(), "page")) ADD_FAILURE() << f.path << ": " << f.what;
  EXPECT_EQ(checker.pagesChecked(), 1);
  // The button's label, the three rows, the panel's title, the page
  // beneath it, the gated button's label and the glyph; the floating
  // number is not read.
  EXPECT_EQ(checker.textsChecked(), 9);

  // A modal dialog's backdrop hides the whole page beneath, faults and all.
  t.text("Tiny", {0, -150}, {300, 40}, "Lv 200", 12);
  Ref<Node> modal = addPanel(t.screen().root(), "Modal", {0, 0}, {500, 300}, Color::fromBytes(48, 55, 78));
  modal->canvasGroup()->modal = true;
  t.text(*modal, "Question", {0, 0}, {400, 60}, "Are you sure?");
  for (const test::LayoutFault& f : checker.check(t.screen(), "dialog")) ADD_FAILURE() << f.path << ": " << f.what;
  EXPECT_EQ(checker.textsChecked(), 10);
}

}  // namespace
}  // namespace fw

#endif  // FW_WITH_WINDOW
