// The back key on every page of the game screen that the page walk opens
// (support/PageWalk.h), on a fresh account and on a grown one, as the
// PageLayout test builds them: a page that lies over the game closes, as a
// tap on its own close control would, and leaves the pages behind it open
// without opening the quit menu; a tab's own page has nothing over the
// game, so the key opens the quit menu and a second press closes it.
//
// What lies in front is found as the player sees it: the last drawn of the
// open panels whose close control a tap reaches (its "Close", its "Back",
// a message box's OK), unless the tooltip or the unfolded top-button row is
// drawn after it, or a screen of the window's own (an advert, a
// leaderboard) lies over the game screen.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/screen/Screen.h"
#include "shell/PanelSwitch.h"
#include "shell/PlayerSteps.h"
#include "shell/UIController.h"
#include "support/PageWalk.h"
#include "support/Taps.h"
#include "support/TestGame.h"

namespace fw {
namespace {

constexpr double kSettle = 0.3;

// The pages of a tab and of its sub-tabs: nothing of them lies over the
// game. A holder's list (the gear or maps of one slot) is the tab's own
// list, and a socket's pick is the jewel page, as its sub-tab shows it.
const std::set<std::string> kTabPages = {
    "Fight/Stats",     "Fight/Bosses",    "Fight/PVP",      "Fight/More",        "Fight/Raids",   "Fight/Dungeons",
    "Fight/Titans",    "Skills/Hero",     "Skills/Pet 1",   "Skills/Pet 2",      "Skills/Pet 3",  "Skills/Pet 4",
    "Town/Supply",     "Town/Bag",        "Town/Upgrade",   "Town/Research",     "Town/Auto",     "Items/Gear",
    "Items/Gear slot", "Items/Rings",     "Items/Jewels",   "Items/Socket pick", "Items/Maps",    "Items/Map slot",
    "Quests/One-time", "Quests/Per kill", "Quests/Unlocks", "Quests/Perks",      "Quests/Ascend", "Quests/Ascend info",
    "Hero/Training",   "Hero/Attributes", "Hero/Stats",     "Hero/Tree",
};

// Pages whose back key leads to a page that was not open beneath them: the
// page one level up, open again once the key has closed the page.
struct LevelUp {
  const char* page;
  const char* opens;  // below "GameScreen/"
};
const LevelUp kLevelsUp[] = {
    {"Skills/Shop info", "Tabs/SkillsTab/SkillCardPage/SkillPanel/Dock/ShopList"},
    {"Skills/Shop refused", "Tabs/SkillsTab/SkillCardPage/SkillPanel/Dock/ShopList"},
    {"Log/Help topic", "LogPanel/Help"},
};

// Seen: active, not destroyed, every canvas group from the root seen.
bool seen(const Node& n) {
  for (const Node* p = &n; p; p = p->parent()) {
    if (!p->activeSelf() || p->isDestroyed()) return false;
    if (p->canvasGroup() && p->canvasGroup()->alpha() <= 0) return false;
  }
  return true;
}
// Seen and taking touches, as is every group around it.
bool open(const Node& n) {
  if (!seen(n)) return false;
  for (const Node* p = &n; p; p = p->parent())
    if (p->canvasGroup() && p->canvasGroup()->letsTouchesThrough()) return false;
  return true;
}

// The control a player taps to close the panel, or null.
Ref<Node> closeOf(const Node& panel) {
  for (const char* path : {"Close", "Back", "Frame/Close"})
    if (Ref<Node> c = panel.find(path); c && c->button()) return c;
  return nullptr;
}

struct Seen {
  Ref<Node> front;                // null: nothing over the game
  std::vector<Ref<Node>> behind;  // the other open pages, and the tab shown
};

Seen inFront(Game& game) {
  const Screen& screen = game.screen();
  const UIController& ui = game.uiController();
  const Ref<Node> gameScreen = screen.find("GameScreen");
  Seen s;
  std::vector<Ref<Node>> pages;
  screen.forEachDrawn([&](const DrawItem& item) {
    const Node& n = *item.node;
    if (!n.canvasGroup() || item.alpha <= 0) return;
    const Ref<Node> ref = std::const_pointer_cast<Node>(n.shared_from_this());
    if (n.parent() == &screen.root() && ref != gameScreen) {
      // A screen of the window's own, drawn over the game screen.
      if (open(n)) s.front = ref;
      return;
    }
    if (ref == ui.tooltipPanel || (ref == ui.topbuttonspanel && ui.topbuttonspanelopen)) {
      s.front = ref;
      return;
    }
    if (!open(n)) return;
    if (n.parent() && n.parent()->name() == "Tabs") s.behind.push_back(ref);
    if (const Ref<Node> close = closeOf(n)) {
      pages.push_back(ref);
      if (test::reachable(screen, *close)) s.front = ref;
    }
  });
  for (const Ref<Node>& p : pages)
    if (p != s.front && !(s.front && p->isDescendantOf(*s.front))) s.behind.push_back(p);
  return s;
}

void backKey(test::PageWalk& walk) {
  walk.game().screen().backKey();
  walk.wait(kSettle);
}

// Walks every page on the account and adds the name of each that opened to
// `opened`.
void checkEveryPage(Game& game, const std::string& account, std::set<std::string>& opened) {
  SCOPED_TRACE(account);
  const UIController& ui = game.uiController();
  test::ServicePanels panels(game);
  test::PageWalk walk(game);
  const auto stillOpen = [](const Seen& s, const char* when) {
    for (const Ref<Node>& b : s.behind) EXPECT_TRUE(open(*b)) << test::nodePath(*b) << " closed " << when;
  };
  for (const test::Page& p : test::gamePages()) {
    if (!walk.open(p)) continue;
    opened.insert(p.name);
    SCOPED_TRACE(p.name);
    const Seen before = inFront(game);
    const bool tabPage = kTabPages.count(p.name) > 0;
    if (before.front) {
      EXPECT_FALSE(tabPage) << test::nodePath(*before.front) << " lies over a tab's page";
      backKey(walk);
      EXPECT_FALSE(open(*before.front) && seen(*before.front)) << test::nodePath(*before.front) << " stayed";
      stillOpen(before, "with the page in front");
      for (const LevelUp& up : kLevelsUp)
        if (p.name == up.page) {
          const Ref<Node> level = walk.resolve(up.opens);
          EXPECT_TRUE(level && open(*level)) << up.opens << " is not open one level up";
        }
      EXPECT_FALSE(open(*ui.quitPanel)) << "the quit menu opened";
      continue;
    }
    EXPECT_TRUE(tabPage) << "nothing lies over the game";
    backKey(walk);
    EXPECT_TRUE(open(*ui.quitPanel)) << "no quit menu with nothing over the game";
    stillOpen(before, "under the quit menu");
    backKey(walk);
    EXPECT_FALSE(seen(*ui.quitPanel)) << "a second press left the quit menu open";
    stillOpen(before, "with the quit menu");
  }
}

TEST(BackKeyOnEveryPage, ClosesThePageInFrontAndOpensTheQuitMenuOnlyWithNothingOverTheGame) {
  std::set<std::string> opened;
  test::TestGame fresh{false, true};
  fresh.random->thenSeeded(5);
  startNewAccount(*fresh.game, 1);
  checkEveryPage(*fresh.game, "fresh account", opened);

  test::TestGame played{false, true};
  played.random->thenSeeded(7);
  test::playAndGrow(*played.game);
  checkEveryPage(*played.game, "grown account", opened);

  // Every page the walk names, and so every page this test names, was
  // tried on one account or the other.
  for (const test::Page& p : test::gamePages()) EXPECT_TRUE(opened.count(p.name)) << p.name << " never opened";
  for (const std::string& name : kTabPages) EXPECT_TRUE(test::findPage(name)) << name << " is no page of the walk";
  for (const LevelUp& up : kLevelsUp) EXPECT_TRUE(test::findPage(up.page)) << up.page << " is no page of the walk";
}

}  // namespace
}  // namespace fw
