// The game screen's dialogs as one stack: the one shown last lies in front,
// each covers the screen below with a backdrop that takes its taps, and the
// back key walks back through them before it opens the quit menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "platform/screen/Screen.h"
#include "progression/DailyController.h"
#include "scene/SceneKit.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/PlayerSteps.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/ShellScreen.h"
#include "support/TestGame.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;

class OverlayStack : public ::testing::Test {
 protected:
  OverlayStack() { game.gameController().gameStarted = true; }

  void step() { game.step(kFrame); }
  void tap(const Node& n) {
    game.screen().tap(n);
    step();
  }
  void tapAt(Vec2 p) {
    game.screen().pointerDown(p.x, p.y);
    game.screen().pointerUp(p.x, p.y);
    step();
  }
  void back() {
    game.screen().backKey();
    step();
  }
  Node& find(const std::string& path) {
    Ref<Node> n = game.screen().root().find(path);
    EXPECT_TRUE(n) << path;
    return *n;
  }
  static bool open(const Ref<Node>& n) { return panelAlpha(n) == 1 && n->canvasGroup()->blocksRaycasts; }
  // The dialogs in the order they are drawn, back to front, of those given.
  std::vector<const Node*> drawnOrder(const std::vector<Ref<Node>>& among) const {
    std::vector<const Node*> out;
    game.screen().forEachDrawn([&](const DrawItem& item) {
      for (const Ref<Node>& n : among)
        if (item.node == n.get() && item.alpha > 0) out.push_back(n.get());
    });
    return out;
  }
  int32_t boxes() const { return ui.mainCanvas->childCount(); }
  // The floating message with this text is on screen, drawn over `over`.
  void seenOver(const std::string& text, const Ref<Node>& over) {
    const Node* shown = nullptr;
    bool afterDialog = !over;
    game.screen().forEachDrawn([&](const DrawItem& item) {
      if (item.node == over.get()) afterDialog = true;
      const Text* t = item.node->text();
      if (t && t->text == text && item.alpha > 0 && afterDialog) shown = item.node;
    });
    EXPECT_NE(shown, nullptr) << text;
  }
  void nothingShown() {
    EXPECT_EQ(test::floatingTexts(game).size(), 0u);
    EXPECT_EQ(test::popupTexts(game), std::vector<std::string>{});
  }
  // The dialog in front, of those open.
  const Node* frontOpenDialog() const {
    for (int32_t i = ui.overlayStack->childCount() - 1; i >= 0; --i)
      if (open(ui.overlayStack->child(i))) return ui.overlayStack->child(i).get();
    return nullptr;
  }

  test::TestGame g{false, true};
  Game& game = *g.game;
  UIController& ui = game.uiController();
};

// ---------------------------------------------------------------------------
// Order

TEST_F(OverlayStack, TheDialogShownLastLiesInFrontWhateverTheOrder) {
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
  // Every ordered pair, and both orders of three that the issue met.
  std::vector<std::vector<int>> orders;
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b)
      if (a != b) orders.push_back({a, b});
  orders.push_back({0, 1, 2});
  orders.push_back({2, 1, 0});
  for (const std::vector<int>& order : orders) {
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
    fresh.game->screen().forEachDrawn([&](const DrawItem& item) {
      if (std::find(expected.begin(), expected.end(), item.node) != expected.end() && item.alpha > 0)
        drawn.push_back(item.node);
    });
    EXPECT_EQ(drawn, expected) << trace;
    // The front dialog's centre is its own, not the one beneath.
    Node* hit = fresh.game->screen().hitTest(shown.back()->worldPosition());
    bool inFront = false;
    for (const Node* n = hit; n; n = n->parent()) inFront = inFront || n == shown.back().get();
    EXPECT_TRUE(inFront) << trace;
  }
}

TEST_F(OverlayStack, MessageBoxesLieOverTheDialogsAndTheQuitMenuOverThemAll) {
  ui.showSettingPanel();
  ui.newPopUP("\nHello\n", {1000, 325});
  ui.showQuitMenu();
  ui.showToolTipPanel();
  step();
  const Ref<Node> box = ui.mainCanvas->child(0);
  EXPECT_EQ(drawnOrder({ui.tooltipPanel, ui.quitPanel, box, ui.settingsPanel}),
            (std::vector<const Node*>{ui.settingsPanel.get(), box.get(), ui.quitPanel.get(), ui.tooltipPanel.get()}));
  // A dialog shown after the box still lies beneath it.
  ui.shopPanelOpen();
  EXPECT_EQ(drawnOrder({box, ui.shopPanel}), (std::vector<const Node*>{ui.shopPanel.get(), box.get()}));
}

// Every message box reads from the upper centre, a notice of one line as a
// text of many, and its label keeps the frame's width inside the margins,
// above the close button, so that each line reads on a line of its own.
TEST_F(OverlayStack, EveryMessageBoxIsAlignedToTheUpperCentreAcrossItsFrame) {
  std::string many = "\n            A heading\n";
  for (int32_t i = 0; i < 18; ++i) many += "\n-A line of its own, as a list of hints has.";
  const struct {
    const char* what;
    std::string text;
    Vec2 size;
  } cases[] = {
      {"a one-line notice", "\nA notice\n", {1000, 325}},
      {"three line breaks", "\nOne\nTwo\n", {1000, 400}},
      {"four line breaks", "\nOne\nTwo\nThree\n", {1000, 500}},
      {"a text of twenty lines", many, {1000, 1500}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui.newPopUP(c.text, c.size);
    step();
    const Ref<Node> frame = ui.mainCanvas->child(boxes() - 1)->findChild("Frame");
    ASSERT_TRUE(frame);
    const Ref<Node> message = frame->findChild("Message");
    const Ref<Node> close = frame->findChild("Close");
    ASSERT_TRUE(message && message->text() && close);
    EXPECT_EQ(message->text()->text, c.text);
    EXPECT_EQ(message->text()->align, TextAlign::UpperCenter);
    EXPECT_FLOAT_EQ(message->width(), c.size.x - 2 * kit::kMargin);
    EXPECT_FLOAT_EQ(message->worldRect().yMax, frame->worldRect().yMax - kit::kMargin);
    EXPECT_GE(message->worldRect().yMin, close->worldRect().yMax) << "over the close button";
  }
}

TEST_F(OverlayStack, TheTabsAndTheHudLieBeneathEveryDialog) {
  ui.showSettingPanel();
  EXPECT_EQ(drawnOrder({ui.settingsPanel, ui.Panels[0], ui.topbuttonspanel, ui.heroVitals}).back(),
            ui.settingsPanel.get());
  // The top-button row belongs to the HUD: a dialog opened from it covers it.
  ui.closeSettingPanel();
  ui.topbuttonsPanel();
  tap(*ui.topbuttonspanel->findChild("Help"));
  EXPECT_TRUE(open(ui.logPanel));
  EXPECT_TRUE(ui.topbuttonspanelopen);  // only its own toggle closes it
  EXPECT_EQ(drawnOrder({ui.logPanel, ui.topbuttonspanel}),
            (std::vector<const Node*>{ui.topbuttonspanel.get(), ui.logPanel.get()}));
}

// ---------------------------------------------------------------------------
// Backdrops

TEST_F(OverlayStack, TapsUnderABackdropReachNothing) {
  struct Case {
    const char* name;
    std::function<void(UIController&)> show;
  };
  const Case cases[] = {
      {"settings", [](UIController& u) { u.showSettingPanel(); }},
      {"quit menu", [](UIController& u) { u.showQuitMenu(); }},
      {"shop", [](UIController& u) { u.shopPanelOpen(); }},
      {"log", [](UIController& u) { u.combatLogOpen(); }},
      {"report", [](UIController& u) { u.bugPanelOpen(); }},
      {"daily", [](UIController& u) { u.showDailyPanel(); }},
      {"confirmation", [](UIController& u) { u.showConfirmPanel(); }},
      {"rewards", [](UIController& u) { u.showRewardPanel(); }},
      {"pet details", [](UIController& u) { u.showPetPopupPanel(); }},
      {"advert dialog", [](UIController& u) { u.showAdConfirmPanel(); }},
      {"talent confirmation", [](UIController& u) { u.showpassiveConfirmPanel(); }},
      {"welcome", [](UIController& u) { u.showPopUpPanel(); }},
      {"patch notes", [](UIController& u) { u.openPatch(); }},
      {"message box",
       [](UIController& u) {
         u.newPopUP("\nA notice\n", {1000, 325});
       }},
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
    EXPECT_EQ(u.currentPanel, 0) << c.name;
    EXPECT_FALSE(u.topbuttonspanelopen) << c.name;
    if (std::string(c.name) != "shop") EXPECT_EQ(panelAlpha(u.shopPanel), 0) << c.name;
    // A tap on the backdrop itself, in a corner, closes nothing either.
    gm.screen().pointerDown(-530, -950);
    gm.screen().pointerUp(-530, -950);
    gm.step(kFrame);
    Node* corner = gm.screen().hitTest({-530, -950});
    ASSERT_NE(corner, nullptr) << c.name;
    EXPECT_TRUE(corner->canvasGroup() && corner->canvasGroup()->modal) << c.name;
  }
}

TEST_F(OverlayStack, TheTooltipAndTheTopButtonRowHaveNoBackdrop) {
  ui.showToolTipPanel();
  tap(*ui.botButtons[5]);
  EXPECT_EQ(ui.currentPanel, 5);
  EXPECT_EQ(panelAlpha(ui.tooltipPanel), 0);  // the tab switch closed it

  ui.topbuttonsPanel();
  tap(*ui.botButtons[2]);
  EXPECT_EQ(ui.currentPanel, 2);
  tap(find("GameScreen/TopBar/Buttons/More"));
  EXPECT_FALSE(ui.topbuttonspanelopen);
}

TEST_F(OverlayStack, TheTalentConfirmationKeepsTheTreeFromPanning) {
  ui.showpassiveConfirmPanel();
  step();
  Node* hit = game.screen().hitTest({0, -600});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit, ui.passiveConfirmPanel.get());
  EXPECT_FALSE(hit->scrollList());
}

TEST_F(OverlayStack, AMessageBoxOpeningDuringAPressTakesItOnlyWhereItCoversTheControl) {
  // The bottom button lies outside the box's frame: its tap goes through.
  game.screen().press(*ui.botButtons[5]);
  step();
  ui.newPopUP("\nA notice\n", {1000, 325});
  step();
  game.screen().release(*ui.botButtons[5]);
  step();
  EXPECT_EQ(ui.currentPanel, 5);
  // A tap that starts after the box opened is the backdrop's.
  tap(*ui.botButtons[2]);
  EXPECT_EQ(ui.currentPanel, 5);

  // The boss page button lies under the frame: the box takes the release.
  tap(*ui.mainCanvas->child(0)->find("Frame/Close"));
  tap(*ui.botButtons[0]);
  Node& bossButton = find("GameScreen/Tabs/CombatTab/PageBoss");
  game.screen().press(bossButton);
  step();
  ui.newPopUP("\nA notice\n", {1000, 1500});
  step();
  game.screen().release(bossButton);
  step();
  EXPECT_EQ(panelAlpha(ui.bossPanel), 0);
}

TEST_F(OverlayStack, TheTitlesOptionsCoverItsButtonsUntilBack) {
  GameController& gc = game.gameController();
  setPanel(gc.loginPanel, true);
  gc.Options();
  step();
  Node& quit = find("GameScreen/LoginScreens/LoginPanel/Quit");
  tap(quit);
  EXPECT_FALSE(game.app().quitRequested());
  EXPECT_EQ(game.screen().hitTest(quit.worldPosition()), gc.optionPanel.get());
  tap(*gc.optionPanel->findChild("Back"));
  EXPECT_EQ(panelAlpha(gc.optionPanel), 0);
}

// ---------------------------------------------------------------------------
// The back key

TEST_F(OverlayStack, TheBackKeyInEachState) {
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
         EXPECT_EQ(panelAlpha(u.quitPanel), 0);
         EXPECT_EQ(boxCount(u), 1);
       }},
      {"the welcome closes as its X does", [](UIController& u) { u.showPopUpPanel(); },
       [](UIController& u, Game&) { EXPECT_EQ(panelAlpha(u.popupPanel), 0); }},
      {"the rewards have no close control: they stay", [](UIController& u) { u.showRewardPanel(); },
       [](UIController& u, Game&) {
         EXPECT_TRUE(open(u.rewardPanel));
         EXPECT_EQ(panelAlpha(u.quitPanel), 0);
       }},
      {"the tooltip is not a dialog: the quit menu opens", [](UIController& u) { u.showToolTipPanel(); },
       [](UIController& u, Game&) { EXPECT_TRUE(open(u.quitPanel)); }},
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

TEST_F(OverlayStack, TheBackKeyWaitsForTheGameToStartAndASecondOneClosesTheQuitMenu) {
  game.gameController().gameStarted = false;
  back();
  EXPECT_EQ(panelAlpha(ui.quitPanel), 0);
  game.gameController().gameStarted = true;
  ui.shopPanelOpen();
  back();
  EXPECT_EQ(panelAlpha(ui.shopPanel), 0);
  EXPECT_EQ(panelAlpha(ui.quitPanel), 0);
  back();
  EXPECT_TRUE(open(ui.quitPanel));
  back();
  EXPECT_EQ(panelAlpha(ui.quitPanel), 0);
}

// ---------------------------------------------------------------------------
// Controls

// What each control that seemed dead does, as its rule says: a message
// where the rule shows one, seen over the dialog it answers, and nothing
// where the rule does nothing.

TEST_F(OverlayStack, AscendBelowLevelFiftySaysSo) {
  ui.ShowPanel(4);
  ui.questAscendButton();
  tap(*ui.questAscendPanel->findChild("Proceed"));
  seenOver("Beat level 50!", ui.Panels[4]);
}

TEST_F(OverlayStack, TheTreeConfirmWithoutPointsSaysSoOverTheOpenPanel) {
  game.statsController().heroStats->talentPoints = 0;
  ui.showpassiveConfirmPanel();
  step();
  tap(*ui.passiveConfirmPanel->findChild("Confirm"));
  EXPECT_TRUE(open(ui.passiveConfirmPanel));
  seenOver("No tree points available!", ui.passiveConfirmPanel);
}

TEST_F(OverlayStack, ChoosingASkillWithNoCardSaysSo) {
  ui.ShowPanel(1);
  ui.openSParent();
  step();
  seenOver("No skills available", ui.Panels[1]);
}

TEST_F(OverlayStack, AnEmptyOrUnknownPromoCodeSaysSoOverTheShop) {
  ui.shopPanelOpen();
  tap(*ui.shopPanel->findChild("PromoPage"));
  for (const char* typed : {"", "nonsense"}) {
    test::clearFloatingTexts(game);
    if (*typed) {
      game.screen().type(*ui.promoPanel->findChild("Entry"), typed);
      step();
    }
    tap(*ui.promoPanel->findChild("Claim"));
    seenOver("Invalid promo code! Check discord! " + game.app().webLinks().communityChat, ui.shopPanel);
  }
}

TEST_F(OverlayStack, WhereTheRuleDoesNothingNothingHappens) {
  // A daily task below its goal: the claim does nothing.
  ui.showDailyPanel();
  step();
  const int32_t points = game.dailyController().points;
  tap(*game.dailyController().dailies[1]->findChild("Button"));
  EXPECT_EQ(game.dailyController().points, points);
  nothingShown();
  ui.closeDailyPanel();

  // The skill shop before any kind's quest is claimed offers nothing, and
  // its purchase with no kind picked does nothing.
  ui.skillBuyButtonInitialize();
  for (int32_t k = 0; k < ui.skillBuyButtonObj.Length(); ++k) EXPECT_FALSE(ui.skillBuyButtonObj[k]->activeSelf()) << k;
  ui.skillBuyPicked = false;
  ui.skillPurchaseButton();
  step();
  nothingShown();

  // The web-page buttons off the phone: nothing opens on the screen.
  ui.showSettingPanel();
  step();
  for (const char* name : {"IconCredits", "Testing", "HelpPage"}) {
    tap(*ui.settingsPanel->findChild(name));
    nothingShown();
    EXPECT_EQ(frontOpenDialog(), ui.settingsPanel.get()) << name;
  }
}

// Every button the game screen shows runs something when tapped: one that
// no rule defines is not on the screen at all.
TEST(OverlayStackControls, EveryButtonOnTheGameScreenIsBoundToAHandler) {
  test::TestGame g{false, true};
  std::vector<std::string> unbound;
  std::function<void(const Node&, const std::string&)> walk = [&](const Node& n, const std::string& path) {
    const std::string here = path + "/" + n.name();
    if (n.button() && !n.button()->onClick && n.behaviours().empty()) unbound.push_back(here);
    for (const auto& c : n.children()) walk(*c, here);
  };
  walk(g.game->screen().root(), "");
  EXPECT_EQ(unbound, std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// Live values on a new account

TEST(OverlayStackValues, ANewAccountShowsOnlyWrittenValues) {
  test::TestGame g{false, true};
  g.random->thenSeeded(47);
  Game& game = *g.game;
  UIController& ui = game.uiController();
  startNewAccount(game, 1);
  // The top bar holds no counter that nothing writes.
  EXPECT_EQ(game.screen().find("GameScreen/TopBar/Resources"), nullptr);
  // The town's gold counter, written while the town is open, on its page.
  ui.ShowPanel(2);
  game.step(kFrame);
  ASSERT_TRUE(ui.goldText);
  EXPECT_EQ(ui.goldText->text()->text.rfind("$", 0), 0u) << ui.goldText->text()->text;
  bool onTownPage = false;
  for (const Node* n = ui.goldText.get(); n; n = n->parent()) onTownPage = onTownPage || n == ui.Panels[2].get();
  EXPECT_TRUE(onTownPage);
  // The hero tab opens on filled training rows, before any battle has ended.
  EXPECT_EQ(game.battleController().enemyKilledCount, 0);
  ui.ShowPanel(5);
  game.step(kFrame);
  ASSERT_GT(ui.heroTrainText.lengthOrZero(), 0);
  EXPECT_EQ(ui.heroTrainText[0]->text()->text.rfind("Physical Damage +", 0), 0u) << ui.heroTrainText[0]->text()->text;
}

TEST(OverlayStackValues, TheHeroTabKeepsThePageThePlayerChose) {
  test::TestGame g{false, true};
  Game& game = *g.game;
  UIController& ui = game.uiController();
  ui.ShowPanel(5);
  ui.heroStatsButton();
  game.step(kFrame);
  EXPECT_EQ(panelAlpha(ui.heroTrainPanel), 0);
  EXPECT_EQ(panelAlpha(ui.heroStatPanel), 1);
}

}  // namespace
}  // namespace fw
