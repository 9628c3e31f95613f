// The stack of dialogs (shell/DialogStack.h): first on a screen made here,
// then on the game screen, whose dialogs, message boxes and quit menu it
// holds: the one shown last lies in front, each covers the screen below with
// a backdrop that takes its taps, and the back key walks back through them
// before it opens the quit menu.
#include "shell/DialogStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "support/ShellScreen.h"
#include "support/TestGame.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;

// Appends the node as the last child, so among siblings on one render layer a node added later is
// drawn in front. The order of the calls therefore sets the order on the screen.
Ref<Node> add(Node& parent, std::string name) {
  Ref<Node> n = Node::create(std::move(name));
  parent.append(n);
  return n;
}

// A canvas with a game screen that holds the three containers, and a log
// of the close controls pressed.
struct Stacks {
  Screen screen;
  // The order of these members builds the scene: each initialiser appends to a node made before
  // it. The boxes come to lie over the dialogs and the quit layer over both, and the tests on the
  // back key rely on this.
  Ref<Node> gameScreen = add(screen.root(), "GameScreen");
  Ref<Node> dialogs = add(*gameScreen, "Dialogs");
  Ref<Node> boxes = add(*gameScreen, "Boxes");
  Ref<Node> quitLayer = add(*gameScreen, "QuitLayer");
  // This calls closable before the member pressed is constructed. That works because closable only
  // stores a handler that refers to it; the list is first touched when a close control is pressed.
  Ref<Node> quitMenu = closable(*quitLayer, "Quit");
  // Takes the dialogs' container and the quit menu, so both have to be declared before it.
  DialogStack stack{dialogs, quitMenu};
  std::vector<std::string> pressed;

  // closable leaves its panel open. Without this the quit menu would lie in front from the start
  // and take the back key in every case.
  Stacks() { closePanel(quitMenu); }

  // A panel under `parent`, open, whose close control logs the panel's
  // name and closes it.
  Ref<Node> closable(Node& parent, const std::string& name) {
    Ref<Node> panel = add(parent, name);
    setPanel(panel, true);
    Ref<Node> close = add(*panel, "Close");
    // The handler holds a plain pointer to the panel. The panel owns the close control and with it
    // this handler, so a counted reference here would form a cycle that keeps the panel alive.
    // closePanel needs a reference, which is made at the moment of the press.
    close->addButton().onClick = [this, name, p = panel.get()] {
      pressed.push_back(name);
      closePanel(p->shared_from_this());
    };
    return panel;
  }
  // A dialog of the stack, shown.
  Ref<Node> dialog(const std::string& name) {
    // Made under the root and then handed to the stack, whose add moves it into the dialogs'
    // container. show then opens it and brings it to the front.
    Ref<Node> d = closable(screen.root(), name);
    stack.add(d);
    DialogStack::show(d);
    return d;
  }
  // A page of a tab: a closable panel beneath the three containers.
  Ref<Node> tabPage(const std::string& name, Node* in = nullptr) {
    if (!in) {
      // The tabs' container is made only when a case asks for a page. It goes in at index 0, so it
      // lies beneath the three containers although it is created after them.
      if (!tabs) {
        tabs = Node::create("Tabs");
        gameScreen->insert(0, tabs);
      }
      in = tabs.get();
    }
    return closable(*in, name);
  }
  Ref<Node> tabs;
  // A message box: its close control lies in its frame.
  Ref<Node> box(const std::string& name) {
    // Unlike a dialog, a box is not registered with the stack, its close control lies one level
    // deeper, and pressing it destroys the box where a dialog would only be closed.
    Ref<Node> b = add(*boxes, name);
    b->addCanvasGroup();
    Ref<Node> frame = add(*b, "Frame");
    Ref<Node> close = add(*frame, "Close");
    close->addButton().onClick = [this, name, p = b.get()] {
      pressed.push_back(name);
      p->destroy();
    };
    return b;
  }
};

// Each case builds its own scene, sends one back and compares the log of pressed controls. An
// empty log with a true answer means that the key was used up without closing anything.
TEST(DialogStack, TheBackKeyClosesTheFrontOneAndSaysWhenNoneIsOpen) {
  struct Case {
    const char* name;
    std::function<void(Stacks&)> before;
    bool used;  // what back() answers
    std::vector<std::string> pressed;
  };
  const std::vector<Case> cases = {
      {"nothing open", [](Stacks&) {}, false, {}},
      {"one dialog", [](Stacks& s) { s.dialog("A"); }, true, {"A"}},
      {"the dialog shown last",
       [](Stacks& s) {
         // A is shown again after B, so it moves in front and must be the one that closes,
         // although B was made later.
         Ref<Node> a = s.dialog("A");
         s.dialog("B");
         DialogStack::show(a);
       },
       true,
       {"A"}},
      {"a message box over the dialogs",
       [](Stacks& s) {
         // The box is made before the dialog and still goes first: the order of the containers
         // counts here, not the order in time.
         s.box("Box");
         s.dialog("A");
       },
       true,
       {"Box"}},
      {"the later of two boxes",
       [](Stacks& s) {
         s.box("First");
         s.box("Second");
       },
       true,
       {"Second"}},
      {"the quit menu over all",
       [](Stacks& s) {
         s.dialog("A");
         s.box("Box");
         DialogStack::show(s.quitMenu);
       },
       true,
       {"Quit"}},
      {"a closed dialog is passed over",
       [](Stacks& s) {
         s.dialog("A");
         closePanel(s.dialog("B"));
       },
       true,
       {"A"}},
      {"a hidden one too",
       [](Stacks& s) {
         s.dialog("A");
         // The panel's own state is still open here; it is switched off as a node. The back key
         // has to pass over it as it does over a closed one.
         s.dialog("B")->setActive(false);
       },
       true,
       {"A"}},
      {"one that lets touches through too",
       [](Stacks& s) {
         s.dialog("A");
         // This panel is fully visible, but taps go through it to what lies below, so it does not
         // count as open.
         s.dialog("B")->canvasGroup()->blocksRaycasts = false;
       },
       true,
       {"A"}},
      {"a page of a tab lies beneath every dialog",
       [](Stacks& s) {
         s.tabPage("Page");
         s.dialog("A");
       },
       true,
       {"A"}},
      {"with none over it, it closes", [](Stacks& s) { s.tabPage("Page"); }, true, {"Page"}},
      {"a page laid over it goes first",
       [](Stacks& s) {
         Ref<Node> page = s.tabPage("Page");
         s.tabPage("Over", page.get());
       },
       true,
       {"Over"}},
      {"an open page inside a closed one is not seen",
       [](Stacks& s) {
         Ref<Node> page = s.tabPage("Page");
         s.tabPage("Inner", page.get());
         // The inner page remains open by its own state. Only its closed parent hides it, so the
         // search has to respect the panels around a page as well. With nothing found, back
         // answers false and no control is pressed.
         closePanel(page);
       },
       false,
       {}},
      {"a dialog without a close control stays",
       [](Stacks& s) { s.dialog("A")->findChild("Close")->destroy(); },
       true,
       {}},
      {"so does one whose close control takes no taps",
       [](Stacks& s) { s.dialog("A")->findChild("Close")->button()->interactable = false; },
       true,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stacks s;
    c.before(s);
    // The answer tells the caller whether the key was taken. It is true even for a dialog that
    // cannot be closed, so such a dialog keeps the key from reaching what lies below.
    EXPECT_EQ(s.stack.back(), c.used);
    EXPECT_EQ(s.pressed, c.pressed);
  }
}

// Of the pages a dialog holds open, its back control steps back from the one
// drawn in front: on a higher render layer, else shown later (a page shown
// moves after its siblings).
TEST(DialogStack, ADialogStepsBackFromThePageItHoldsInFront) {
  struct Page {
    const char* name;
    int32_t layer;
    bool open = true;
    // False makes a plain panel, which is not a page to step back from itself but may hold one, as
    // in the case with Inner.
    bool modal = true;
    const char* in = nullptr;  // the page it lies in, else the dialog
  };
  struct Case {
    const char* what;
    std::vector<Page> pages;
    // Stands for pages opened again later. Only their place among the siblings changes, not their
    // layer.
    std::vector<const char*> shown;  // shown again, in this order, after they are made
    const char* front;               // null: the dialog's own close control
  };
  const std::vector<Case> cases = {
      {"the later of two on one layer", {{"P", 5}, {"Q", 5}}, {}, "Q"},
      {"the later of three", {{"P", 5}, {"Q", 5}, {"R", 5}}, {}, "R"},
      {"the one shown last", {{"P", 5}, {"Q", 5}, {"R", 5}}, {"R", "P"}, "P"},
      {"a closed later one is passed over", {{"P", 5}, {"Q", 5, false}}, {}, "P"},
      {"a higher layer, made first", {{"P", 6}, {"Q", 5}}, {}, "P"},
      {"a lower layer, shown last", {{"P", 6}, {"Q", 5}}, {"Q"}, "P"},
      {"a page within a later panel that is no dialog",
       {{"P", 5}, {"Panel", 5, true, false}, {"Inner", 0, true, true, "Panel"}},
       {},
       "Inner"},
      {"none open", {{"P", 5, false}, {"Q", 5, false}}, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stacks s;
    const Ref<Node> dialog = s.dialog("A");
    for (const Page& p : c.pages) {
      // The enclosing page is looked up by name in the dialog, so a case has to list it before the
      // pages that lie in it.
      const Ref<Node> page = s.closable(p.in ? *dialog->find(p.in) : *dialog, p.name);
      page->canvasGroup()->modal = p.modal;
      page->canvasGroup()->renderLayer = p.layer;
      if (!p.open) closePanel(page);
    }
    // Moves the page behind its siblings in the list, which draws it in front of those on its
    // layer. With R and then P moved, the order is Q, R, P and P is the front one.
    for (const char* name : c.shown) dialog->find(name)->setAsLastSibling();
    // The page the screen draws last of the open modal ones is the front one.
    const Node* drawnLast = nullptr;
    // A second way to find the front page, independent of the stack: drawing runs from back to
    // front, so the last open modal page met is the one on top. openDialogWithin must name the
    // same node, or the key would close a page the player sees covered.
    s.screen.forEachDrawn([&](const DrawItem& item) {
      const CanvasGroup* g = item.node->canvasGroup();
      if (item.node != dialog.get() && g && g->modal && item.alpha > 0) drawnLast = item.node;
    });
    // Null when the dialog holds no open page. The comparison below uses an empty name for that.
    const Ref<Node> within = DialogStack::openDialogWithin(dialog);
    EXPECT_EQ(within ? within->name() : "", c.front ? c.front : "");
    EXPECT_EQ(within.get(), drawnLast);
    // Called on the dialog, but it presses the control of the front page if there is one, and the
    // dialog's own only otherwise. The log shows which of the two it was.
    EXPECT_TRUE(DialogStack::pressClose(dialog));
    EXPECT_EQ(s.pressed, std::vector<std::string>{c.front ? c.front : "A"});
  }
}

// A screen that does not belong to the stack keeps the key if it is open and drawn over the game:
// on a higher render layer, or on the same layer and later among the siblings. On a lower layer
// its later place does not help it.
TEST(DialogStack, AScreenOfTheWindowsOwnInFrontKeepsTheKey) {
  struct Case {
    const char* name;
    int32_t layer;  // the game screen's is 10
    bool afterTheGame;
    bool open;
    bool kept;
  };
  const Case cases[] = {
      {"a higher layer", 11, false, true, true},
      {"the same layer, drawn after", 10, true, true, true},
      {"the same layer, drawn before", 10, false, true, false},
      {"a lower layer, drawn after", 9, true, true, false},
      {"a higher layer, closed", 11, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stacks s;
    // The game screen gets a layer of its own so that the cases can lie above it at 11, level with
    // it at 10 and below it at 9.
    s.gameScreen->addCanvasGroup().renderLayer = 10;
    s.dialog("A");
    Ref<Node> other = Node::create("Advert");
    // Inserting at the child count puts the screen after the game, inserting at 0 puts it before.
    // This decides only the cases that share layer 10.
    s.screen.root().insert(c.afterTheGame ? s.screen.root().childCount() : 0, other);
    other->addCanvasGroup().renderLayer = c.layer;
    setPanel(other, c.open);
    EXPECT_EQ(s.stack.screenInFront(), c.kept);
    // back answers true in both situations. When the other screen keeps the key, dialog A stays
    // open and nothing is pressed, and the caller must not take the key for unused and open the
    // quit menu.
    EXPECT_TRUE(s.stack.back());
    EXPECT_EQ(s.pressed, c.kept ? std::vector<std::string>{} : std::vector<std::string>{"A"});
  }
}

TEST(DialogStack, AddedPanelsAreModalDialogsDrawnInTheOrderShown) {
  Stacks s;
  Ref<Node> a = add(s.screen.root(), "A");
  Ref<Node> b = add(s.screen.root(), "B");
  // B starts on a high layer of its own. Unless add brought the panels to one layer, B would be
  // drawn over C whatever the order of showing.
  b->addCanvasGroup().renderLayer = 30;
  Ref<Node> c = add(*s.gameScreen, "C");
  for (const Ref<Node>& n : {a, b, c}) {
    s.stack.add(n);
    EXPECT_EQ(n->parent(), s.dialogs.get()) << n->name();
    EXPECT_TRUE(n->canvasGroup()->modal) << n->name();
    // Closed again so that the calls of show below are what opens the panels and sets their order.
    closePanel(n);
  }
  EXPECT_EQ(a->canvasGroup()->renderLayer, b->canvasGroup()->renderLayer);
  DialogStack::show(c, false);
  DialogStack::show(a);
  DialogStack::show(b);
  // C was shown first and is now shown again, so it must move from the back to the front: A, B, C.
  DialogStack::show(c, false);
  std::vector<std::string> drawn;
  s.screen.forEachDrawn([&](const DrawItem& item) {
    if (item.node->parent() == s.dialogs.get() && item.alpha > 0) drawn.push_back(item.node->name());
  });
  EXPECT_EQ(drawn, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(s.stack.frontPage(), c);
  // The opening plays where asked.
  EXPECT_EQ(a->canvasGroup()->openings(), 1);
  // The second argument false shows the panel without its opening effect, so C's count stays 0
  // after two calls, while A, shown with the default, counts one.
  EXPECT_EQ(c->canvasGroup()->openings(), 0);

  // Without a container nothing moves; a missing panel is skipped.
  DialogStack none{nullptr, nullptr};
  Ref<Node> loose = add(s.screen.root(), "Loose");
  none.add(loose);
  EXPECT_EQ(loose->parent(), &s.screen.root());
  none.add(nullptr);
  DialogStack::show(nullptr);
  EXPECT_FALSE(none.back());
  EXPECT_FALSE(none.screenInFront());
}

// ---------------------------------------------------------------------------
// On the game screen

bool open(const Ref<Node>& n) { return panelAlpha(n) == 1 && n->canvasGroup()->blocksRaycasts; }

// The dialogs have fixed places when the game is built, so their order on the screen has to come
// from showing them. Trying each pair both ways round catches a dialog that lies in front only
// because of where it was built.
TEST(DialogStackOnTheGameScreen, TheDialogShownLastLiesInFrontWhateverTheOrder) {
  struct Dialog {
    const char* name;
    std::function<void(UIController&)> show;
    Ref<Node> UIController::*panel;
  };
  const std::vector<Dialog> dialogs = {
      {"log", [](UIController& u) { u.combatLogOpen(); }, &UIController::logPanel},
      {"shop", [](UIController& u) { u.shopPanelOpen(); }, &UIController::shopPanel},
      {"settings", [](UIController& u) { u.showSettingPanel(); }, &UIController::settingsPanel},
      {"daily", [](UIController& u) { u.showDailyPanel(); }, &UIController::dailyPanel},
      {"report", [](UIController& u) { u.bugPanelOpen(); }, &UIController::bugPanel},
  };
  // Every ordered pair, and three dialogs in one order and its reverse.
  std::vector<std::vector<int>> orders;
  // Five dialogs give 5 * 4 = 20 ordered pairs; with the two orders of three that makes 22 runs.
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b)
      if (a != b) orders.push_back({a, b});
  orders.push_back({0, 1, 2});
  orders.push_back({2, 1, 0});
  for (const std::vector<int>& order : orders) {
    // A new game for each order, as dialogs left open or moved by the run before would change the
    // result.
    test::TestGame fresh{false, true};
    UIController& u = fresh.game->uiController();
    std::string trace;
    std::vector<Ref<Node>> shown;
    for (int i : order) {
      dialogs[i].show(u);
      shown.push_back(u.*dialogs[i].panel);
      trace += std::string(dialogs[i].name) + " ";
    }
    std::vector<const Node*> expected;
    for (const Ref<Node>& n : shown) expected.push_back(n.get());
    std::vector<const Node*> drawn;
    // Collects just the dialogs of this run, from back to front. The list has to equal the order
    // in which they were shown, so a dialog drawn twice, missing or out of place fails.
    fresh.game->screen().forEachDrawn([&](const DrawItem& item) {
      if (std::find(expected.begin(), expected.end(), item.node) != expected.end() && item.alpha > 0)
        drawn.push_back(item.node);
    });
    EXPECT_EQ(drawn, expected) << trace;
    // The front dialog's centre is its own, not the one beneath.
    Node* hit = fresh.game->screen().hitTest(shown.back()->worldPosition());
    bool inFront = false;
    // The node hit at the centre is often a control inside the dialog, so the parents are followed
    // up to the root until the dialog is met. A hit on a lower dialog would end at the root
    // without finding it.
    for (const Node* n = hit; n; n = n->parent()) inFront = inFront || n == shown.back().get();
    EXPECT_TRUE(inFront) << trace;
  }
}

// Shows one dialog at a time, then taps controls that lie beneath its backdrop. It covers the
// registered dialogs and a message box, because both have to shield the screen below.
TEST(DialogStackOnTheGameScreen, TapsUnderABackdropReachNothing) {
  struct Case {
    const char* name;
    std::function<void(UIController&)> show;
    // The dialog shown.
    std::function<Ref<Node>(UIController&)> dialog;
  };
  // Turns a pointer to a member into a function that returns the panel. The message box is no
  // member of the controller and is looked up on the main canvas, so the table needs functions for
  // all its cases.
  const auto panel = [](Ref<Node> UIController::*p) { return [p](UIController& u) { return u.*p; }; };
  const Case cases[] = {
      {"settings", [](UIController& u) { u.showSettingPanel(); }, panel(&UIController::settingsPanel)},
      {"quit menu", [](UIController& u) { u.showQuitMenu(); }, panel(&UIController::quitPanel)},
      {"shop", [](UIController& u) { u.shopPanelOpen(); }, panel(&UIController::shopPanel)},
      {"log", [](UIController& u) { u.combatLogOpen(); }, panel(&UIController::logPanel)},
      {"report", [](UIController& u) { u.bugPanelOpen(); }, panel(&UIController::bugPanel)},
      {"daily", [](UIController& u) { u.showDailyPanel(); }, panel(&UIController::dailyPanel)},
      {"confirmation", [](UIController& u) { u.showConfirmPanel(); }, panel(&UIController::confirmPanel)},
      {"rewards", [](UIController& u) { u.showRewardPanel(); }, panel(&UIController::rewardPanel)},
      {"pet details", [](UIController& u) { u.showPetPopupPanel(); }, panel(&UIController::petPopupPanel)},
      {"advert dialog", [](UIController& u) { u.showAdConfirmPanel(); }, panel(&UIController::adConfirmPanel)},
      {"talent confirmation", [](UIController& u) { u.showpassiveConfirmPanel(); },
       panel(&UIController::passiveConfirmPanel)},
      {"welcome", [](UIController& u) { u.showPopUpPanel(); }, panel(&UIController::popupPanel)},
      {"patch notes", [](UIController& u) { u.openPatch(); }, panel(&UIController::patchnotes)},
      {"message box",
       [](UIController& u) {
         u.newPopUP("\nA notice\n", {1000, 325});
       },
       [](UIController& u) { return u.mainCanvas->child(0); }},
  };
  for (const Case& c : cases) {
    test::TestGame fresh{false, true};
    Game& gm = *fresh.game;
    UIController& u = gm.uiController();
    gm.gameController().gameStarted = true;
    c.show(u);
    gm.step(kFrame);
    // A bottom tab, a top button and the quit row's toggle, all beneath.
    for (const char* path :
         {"GameScreen/BottomBar/Hero", "GameScreen/TopBar/Buttons/Shop", "GameScreen/TopBar/Buttons/More"}) {
      gm.screen().tap(*gm.screen().find(path));
      gm.step(kFrame);
    }
    // Panel 0 is the state before the taps, so the bottom tab was not reached; likewise the row of
    // top buttons must not have unfolded.
    EXPECT_EQ(u.currentPanel, 0) << c.name;
    EXPECT_FALSE(u.topbuttonspanelopen) << c.name;
    // In the shop's own case the shop is open because the case opened it, so only the other cases
    // can show that the shop button was not reached.
    if (std::string(c.name) != "shop") {
      EXPECT_EQ(panelAlpha(u.shopPanel), 0) << c.name;
    }
    // A tap on the backdrop itself, in a corner, reaches the dialog shown
    // and closes nothing either.
    const Ref<Node> dialog = c.dialog(u);
    ASSERT_TRUE(dialog) << c.name;
    // The hit in the corner has to be the dialog's own node and not a child of it, which shows
    // that the backdrop belongs to the dialog and covers the screen to its edge.
    EXPECT_EQ(gm.screen().hitTest({-530, -950}), dialog.get()) << c.name;
    gm.screen().pointerDown(-530, -950);
    gm.screen().pointerUp(-530, -950);
    gm.step(kFrame);
    // A message box disappears by being destroyed, a panel by being closed, so both are checked.
    // The destroyed state comes first, since a destroyed node should not be asked for its panel
    // state.
    EXPECT_TRUE(!dialog->isDestroyed() && open(dialog)) << c.name;
  }
}

// Each case sets up a state, presses the key once through the screen and checks both what closed
// and what stayed. The quit menu is tested in many cases because it may open only when nothing
// else has taken the key.
TEST(DialogStackOnTheGameScreen, TheBackKeyInEachState) {
  using Check = std::function<void(UIController&, Game&)>;
  struct Case {
    const char* name;
    std::function<void(UIController&)> before;
    Check after;
  };
  const auto boxCount = [](UIController& u) { return u.mainCanvas->childCount(); };
  const std::vector<Case> cases = {
      {"nothing open: the quit menu opens", [](UIController&) {},
       [](UIController& u, Game&) { EXPECT_TRUE(open(u.quitPanel)); }},
      {"the quit menu closes", [](UIController& u) { u.showQuitMenu(); },
       [](UIController& u, Game&) { EXPECT_EQ(panelAlpha(u.quitPanel), 0); }},
      {"settings close, no quit menu", [](UIController& u) { u.showSettingPanel(); },
       [](UIController& u, Game&) {
         EXPECT_EQ(panelAlpha(u.settingsPanel), 0);
         EXPECT_EQ(panelAlpha(u.quitPanel), 0);
       }},
      {"the shop closes as its X does", [](UIController& u) { u.shopPanelOpen(); },
       [](UIController& u, Game&) {
         EXPECT_EQ(panelAlpha(u.shopPanel), 0);
         EXPECT_EQ(panelAlpha(u.quitPanel), 0);
       }},
      {"the log over the settings: only the log closes",
       [](UIController& u) {
         u.showSettingPanel();
         u.combatLogOpen();
         u.combatLogPanel();
       },
       [](UIController& u, Game&) {
         EXPECT_EQ(panelAlpha(u.logPanel), 0);
         // The flag has to fall together with the panel. Hiding the panel alone would leave the
         // controller believing that the log is still open.
         EXPECT_FALSE(u.logOpened);
         EXPECT_TRUE(open(u.settingsPanel));
       }},
      {"the settings over the log: only the settings close",
       [](UIController& u) {
         u.combatLogOpen();
         u.showSettingPanel();
       },
       [](UIController& u, Game&) {
         EXPECT_EQ(panelAlpha(u.settingsPanel), 0);
         EXPECT_TRUE(open(u.logPanel));
       }},
      {"a message box over the settings: only the box goes",
       [](UIController& u) {
         u.showSettingPanel();
         u.newPopUP("\nA notice\n", {1000, 325});
       },
       [&](UIController& u, Game&) {
         // The box is destroyed, so the main canvas is empty again, while the settings beneath it
         // must have survived the same press.
         EXPECT_EQ(boxCount(u), 0);
         EXPECT_TRUE(open(u.settingsPanel));
       }},
      {"two message boxes: the front one goes",
       [](UIController& u) {
         u.newPopUP("\nFirst\n", {1000, 325});
         u.newPopUP("\nSecond\n", {1000, 325});
       },
       [](UIController&, Game& gm) { EXPECT_EQ(test::popupTexts(gm), std::vector<std::string>{"\nFirst\n"}); }},
      {"the quit menu over a message box: only the quit menu closes",
       [](UIController& u) {
         u.newPopUP("\nA notice\n", {1000, 325});
         u.showQuitMenu();
       },
       [&](UIController& u, Game&) {
         // The quit menu was shown over the box and goes first. The box stays for the next press.
         EXPECT_EQ(panelAlpha(u.quitPanel), 0);
         EXPECT_EQ(boxCount(u), 1);
       }},
      {"the welcome closes as its X does", [](UIController& u) { u.showPopUpPanel(); },
       [](UIController& u, Game&) { EXPECT_EQ(panelAlpha(u.popupPanel), 0); }},
      {"the rewards have no close control: they close as they are taken", [](UIController& u) { u.showRewardPanel(); },
       [](UIController& u, Game&) {
         EXPECT_EQ(panelAlpha(u.rewardPanel), 0);
         EXPECT_EQ(panelAlpha(u.quitPanel), 0);
       }},
      {"the tooltip closes as the next press would, and nothing else",
       [](UIController& u) {
         u.showSettingPanel();
         u.showToolTipPanel();
       },
       [](UIController& u, Game&) {
         // The tooltip takes the press for itself: neither the settings under it nor the quit menu
         // may react to the same key.
         EXPECT_EQ(panelAlpha(u.tooltipPanel), 0);
         EXPECT_TRUE(open(u.settingsPanel));
         EXPECT_EQ(panelAlpha(u.quitPanel), 0);
       }},
      {"a page of the tab shown closes as its X does, and nothing else",
       [](UIController& u) {
         // Opens tab 1 first and then a page that belongs to it. The check that currentPanel is
         // still 1 shows that the key closed the page and did not leave the tab.
         u.ShowPanel(1);
         setPanel(u.sBuyPanel, true);
       },
       [](UIController& u, Game&) {
         EXPECT_EQ(panelAlpha(u.sBuyPanel), 0);
         EXPECT_EQ(u.currentPanel, 1);
         EXPECT_EQ(panelAlpha(u.quitPanel), 0);
       }},
      {"the top-button row, drawn over that page, folds before it closes",
       [](UIController& u) {
         u.ShowPanel(1);
         setPanel(u.sBuyPanel, true);
         u.topbuttonsPanel();
       },
       [](UIController& u, Game&) {
         // Two things could close here. The row is drawn over the page, so it folds and the page
         // waits for the next press.
         EXPECT_FALSE(u.topbuttonspanelopen);
         EXPECT_TRUE(open(u.sBuyPanel));
       }},
      {"a screen of the window's own in front keeps the key",
       [](UIController& u) { addOverlay(*u.mainCanvas->screen(), "AdvertStandIn", 1000); },
       [](UIController& u, Game&) { EXPECT_EQ(panelAlpha(u.quitPanel), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestGame fresh{false, true};
    Game& gm = *fresh.game;
    gm.gameController().gameStarted = true;
    c.before(gm.uiController());
    gm.step(kFrame);
    gm.screen().backKey();
    gm.step(kFrame);
    c.after(gm.uiController(), gm);
  }
}

// The back key steps back one level a press, as the front dialog's own
// back or close control does: the settings' saves page steps back to the
// settings, a question asked from it back to the page.
TEST(DialogStackOnTheGameScreen, TheBackKeyStepsBackOneLevelAPress) {
  using Shown = std::function<bool(UIController&)>;
  // Looks the page up at each call, because each case below builds a new game with nodes of its
  // own.
  const auto savesPage = [](UIController& u) { return u.settingsPanel->findChild("SavesPage"); };
  // Both predicates name the whole state and not just one panel, so a press that closes the
  // settings together with the page fails here instead of passing as a step back.
  const Shown settingsOnly = [=](UIController& u) { return open(u.settingsPanel) && !open(savesPage(u)); };
  const Shown saves = [=](UIController& u) { return open(u.settingsPanel) && open(savesPage(u)); };
  const Shown nothing = [](UIController& u) {
    return !open(u.settingsPanel) && !open(u.confirmPanel) && u.mainCanvas->childCount() == 0;
  };
  // The controls the player taps, in order.
  using Control = std::function<Ref<Node>(Game&)>;
  // The controls are functions for the same reason as the page: the nodes to tap do not exist
  // until the case's game has been built.
  const Control settings = [](Game& gm) { return gm.screen().find("GameScreen/TopBar/Buttons/Settings"); };
  const Control toSaves = [](Game& gm) { return gm.uiController().settingsPanel->findChild("Saves"); };
  const Control cloudLoad = [=](Game& gm) { return savesPage(gm.uiController())->findChild("CloudLoad"); };
  struct Case {
    const char* name;
    std::vector<Control> taps;
    // An extra action after the taps, for what cannot be reached by tapping, such as the message
    // box; null where none is needed.
    std::function<void(UIController&)> then;
    // One predicate for each press, in order. The question from the saves page needs three: back
    // to the page, back to the settings, then nothing open.
    std::vector<Shown> afterEachKey;
  };
  const std::vector<Case> cases = {
      {"the saves page", {settings, toSaves}, nullptr, {settingsOnly, nothing}},
      {"a question from the saves page",
       {settings, toSaves, cloudLoad},
       nullptr,
       {[=](UIController& u) { return saves(u) && !open(u.confirmPanel); }, settingsOnly, nothing}},
      {"a message box over the saves page",
       {settings, toSaves},
       [](UIController& u) {
         u.newPopUP("\nA notice\n", {1000, 325});
       },
       {[=](UIController& u) { return saves(u) && u.mainCanvas->childCount() == 0; }, settingsOnly, nothing}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestGame fresh{false, true};
    Game& gm = *fresh.game;
    UIController& u = gm.uiController();
    gm.gameController().gameStarted = true;
    gm.step(kFrame);
    for (const Control& control : c.taps) {
      const Ref<Node> n = control(gm);
      ASSERT_TRUE(n);
      gm.screen().tap(*n);
      gm.step(kFrame);
    }
    // Only the case with a third tap asks a question, so only there must the confirmation be open.
    // If the tap had missed, the presses that follow would be counted from the wrong level.
    if (c.taps.size() > 2) {
      ASSERT_TRUE(open(u.confirmPanel));
    }
    ASSERT_TRUE(saves(u));
    if (c.then) c.then(u);
    gm.step(kFrame);
    for (size_t k = 0; k < c.afterEachKey.size(); ++k) {
      gm.screen().backKey();
      gm.step(kFrame);
      EXPECT_TRUE(c.afterEachKey[k](u)) << "after key " << k + 1;
      // Checked after each press, even the one that closes the last dialog: closing and opening
      // the quit menu are separate presses. The saves page alone therefore needs two to close and
      // a third for the menu.
      EXPECT_FALSE(open(u.quitPanel)) << "after key " << k + 1;
    }
    // With nothing left open the key opens the quit menu.
    gm.screen().backKey();
    gm.step(kFrame);
    EXPECT_TRUE(open(u.quitPanel));
  }
}

// A loading started from the saves page (a cloud load, a hard reset)
// closes the settings with the page: the next time they open, they show
// their own controls, not the page.
TEST(DialogStackOnTheGameScreen, ClosingEveryDialogClosesThePagesTheyHoldOpen) {
  test::TestGame fresh{false, true};
  Game& gm = *fresh.game;
  UIController& u = gm.uiController();
  gm.gameController().gameStarted = true;
  u.showSettingPanel();
  // Opens the page directly, without the taps of the test before, as only the closing is of
  // interest here.
  setPanel(u.settingsPanel->findChild("SavesPage"), true);
  gm.step(kFrame);
  u.dialogStack().closeAll();
  EXPECT_FALSE(open(u.settingsPanel));
  // The page's own state is checked, not whether it can be seen. Under closed settings an open
  // page is invisible too, but it would come back together with them.
  EXPECT_FALSE(open(u.settingsPanel->findChild("SavesPage")));
}

}  // namespace
}  // namespace fw
