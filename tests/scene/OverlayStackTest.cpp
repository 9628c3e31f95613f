// The game screen's dialogs as the player meets them: the message boxes and
// the quit menu over the stack of dialogs, the tabs, the HUD and the
// floating messages beneath it, each dialog in front dimming the one behind
// it, the two panels without a backdrop, a box that opens during a press,
// the title's options, the back key before the game starts; then what each
// control that seemed dead does, and the live values of a new account. The
// stack's order, its backdrops and the back key in each state are tested
// with the stack itself (tests/shell/DialogStackTest.cpp).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "persistence/SaveLoadController.h"
#include "platform/screen/Screen.h"
#include "progression/DailyController.h"
#include "scene/SceneKit.h"
#include "shell/GameController.h"
#include "shell/HoldButton.h"
#include "shell/PanelSwitch.h"
#include "shell/PlayerSteps.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"
#include "support/PageWalk.h"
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
  // The floating message with this text is on screen, drawn over `over`: a
  // message that answers the player's touch is seen over the dialog whose
  // control was touched.
  void seenOver(const std::string& text, const Ref<Node>& over) {
    const Node* shown = nullptr;
    bool afterPage = !over;
    game.screen().forEachDrawn([&](const DrawItem& item) {
      if (item.node == over.get()) afterPage = true;
      const Text* t = item.node->text();
      if (t && t->text() == text && item.alpha > 0 && afterPage) shown = item.node;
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
    EXPECT_EQ(message->text()->text(), c.text);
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
  EXPECT_FALSE(ui.topbuttonspanelopen);  // the choice folds it
  // Unfolded again while the log is open, it lies beneath the log.
  ui.topbuttonsPanel();
  EXPECT_EQ(drawnOrder({ui.logPanel, ui.topbuttonspanel}),
            (std::vector<const Node*>{ui.topbuttonspanel.get(), ui.logPanel.get()}));
}

// ---------------------------------------------------------------------------
// Backdrops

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

// The title's options close with Back, with their close (X) at the top
// right, and with the back key, before the game starts as after.
TEST_F(OverlayStack, TheTitlesOptionsCoverItsButtonsUntilClosed) {
  GameController& gc = game.gameController();
  gc.gameStarted = false;
  setPanel(gc.loginPanel, true);
  const Ref<Node> close = gc.optionPanel->findChild("Close");
  ASSERT_TRUE(close);
  EXPECT_EQ(close->size(), (Vec2{kit::kCloseSide, kit::kCloseSide}));
  const Rect panel = gc.optionPanel->worldRect();
  EXPECT_FLOAT_EQ(close->worldRect().xMax, panel.xMax - kit::kMargin);
  EXPECT_FLOAT_EQ(close->worldRect().yMax, panel.yMax - kit::kMargin);
  const std::function<void()> closers[] = {
      [&] { tap(*gc.optionPanel->findChild("Back")); },
      [&] { tap(*close); },
      [&] { back(); },
  };
  for (const auto& closeOptions : closers) {
    gc.Options();
    step();
    Node& quit = find("GameScreen/LoginScreens/LoginPanel/Quit");
    tap(quit);
    EXPECT_FALSE(game.app().quitRequested());
    EXPECT_EQ(game.screen().hitTest(quit.worldPosition()), gc.optionPanel.get());
    closeOptions();
    EXPECT_EQ(panelAlpha(gc.optionPanel), 0);
    EXPECT_EQ(panelAlpha(ui.quitPanel), 0) << "the key opened the quit menu on the title";
  }
  // A question asked over the options goes first.
  gc.Options();
  game.saveLoadController().resetCharacter(1);
  step();
  back();
  EXPECT_EQ(panelAlpha(ui.confirmPanel), 0);
  EXPECT_TRUE(open(gc.optionPanel));
  back();
  EXPECT_EQ(panelAlpha(gc.optionPanel), 0);
  // The character screen goes back to the login as its Back does; on the
  // login the key does nothing.
  gc.openSelectScreen();
  step();
  ASSERT_TRUE(open(gc.characterPanel));
  back();
  EXPECT_EQ(panelAlpha(gc.characterPanel), 0);
  EXPECT_TRUE(open(gc.loginPanel));
  back();
  EXPECT_TRUE(open(gc.loginPanel));
  EXPECT_EQ(panelAlpha(ui.quitPanel), 0);
}

// The battle's floating messages lie beneath every dialog, its backdrop and
// the message boxes; those that answer a touch rise at the same place in
// front. Both are laid out in the canvas's units (where and how large the
// window draws them: tests/frontend/GameScreenDrawTest.cpp).
TEST_F(OverlayStack, FloatingMessagesRiseBeneathTheDialogsAndTheirBackdrops) {
  const Rect canvas = game.screen().root().worldRect();
  EXPECT_EQ(ui.noticeLayer->worldRect(), canvas);
  EXPECT_EQ(ui.answerLayer->worldRect(), canvas);
  ui.showSettingPanel();
  ui.newPopUP("\nHello\n", {1000, 325});
  const std::string text = "Max World level reached!";
  game.gameController().floatingMessage(text, Color::white);
  step();
  int32_t at = 0, message = -1, settings = -1, box = -1;
  game.screen().forEachDrawn([&](const DrawItem& item) {
    const Text* t = item.node->text();
    if (t && t->text() == text) message = at;
    if (item.node == ui.settingsPanel.get()) settings = at;
    if (item.node == ui.mainCanvas->child(0).get()) box = at;
    ++at;
  });
  ASSERT_GE(message, 0);
  EXPECT_LT(message, settings) << "over the settings and their backdrop";
  EXPECT_LT(message, box) << "over the message box";
}

// Each dialog in front dims everything behind it, the dialog behind it
// included: its backdrop is drawn after every part of the other.
TEST_F(OverlayStack, EachDialogInFrontDimsTheDialogBehindIt) {
  const Ref<Node> savesPage = ui.settingsPanel->findChild("SavesPage");
  ASSERT_TRUE(savesPage);
  SaveLoadController& saves = game.saveLoadController();
  struct Case {
    const char* what;
    std::function<void()> show;
    Ref<Node> front;
  };
  const Case cases[] = {
      {"the saves page", [&] { tap(*ui.settingsPanel->findChild("Saves")); }, savesPage},
      {"the cloud save question", [&] { saves.confirmPopup(1); }, ui.confirmPanel},
      {"the cloud load question", [&] { saves.confirmPopup(0); }, ui.confirmPanel},
      {"the hard reset question", [&] { saves.confirmPopup(2); }, ui.confirmPanel},
      {"the delete question", [&] { saves.confirmDeleteFile(); }, ui.confirmPanel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.showSettingPanel();
    c.show();
    step();
    int32_t at = 0, backdrop = -1, lastBehind = -1;
    game.screen().forEachDrawn([&](const DrawItem& item) {
      const Node& n = *item.node;
      if (&n == c.front.get() && item.backdrop) backdrop = at;
      else if ((&n == ui.settingsPanel.get() || n.isDescendantOf(*ui.settingsPanel)) && &n != c.front.get() &&
               !n.isDescendantOf(*c.front) && item.alpha > 0)
        lastBehind = at;
      ++at;
    });
    ASSERT_GE(backdrop, 0) << "no backdrop";
    EXPECT_GT(backdrop, lastBehind);
    // Its backdrop takes the taps meant for the dialog behind it.
    const Ref<Node> settingsClose = ui.settingsPanel->findChild("Close");
    tap(*settingsClose);
    EXPECT_TRUE(open(ui.settingsPanel));
    closePanel(ui.confirmPanel);
    closePanel(savesPage);
    ui.closeSettingPanel();
  }
}

// ---------------------------------------------------------------------------
// The back key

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
// no rule defines is not on the screen at all. A button that also carries a
// behaviour (a slot that takes dropped cards, a pet's cell) still has to
// act on a tap, and so does a hold button (an item cell), which acts through
// its action. The cells exist once there are items, so the walk also looks
// at a grown account.
TEST(OverlayStackControls, EveryButtonOnTheGameScreenIsBoundToAHandler) {
  const auto actsOnTap = [](const Node& n) {
    if (n.button() && n.button()->onClick) return true;
    for (const auto& b : n.behaviours()) {
      if (const auto* hold = dynamic_cast<const HoldButtonEventHandler*>(b.get())) {
        if (hold->OnButtonHeld) return true;
      } else if (dynamic_cast<const TapHandler*>(b.get())) {
        return true;
      }
    }
    return false;
  };
  std::vector<std::string> unbound;
  int32_t holdButtons = 0;
  std::function<void(const Node&, const std::string&)> walk = [&](const Node& n, const std::string& path) {
    const std::string here = path + "/" + n.name();
    const bool hold = n.getBehaviour<HoldButtonEventHandler>() != nullptr;
    holdButtons += hold ? 1 : 0;
    if ((n.button() || hold) && !actsOnTap(n)) unbound.push_back(here);
    for (const auto& c : n.children()) walk(*c, here);
  };
  test::TestGame fresh{false, true};
  walk(fresh.game->screen().root(), "fresh account");
  test::TestGame grown{false, true};
  grown.random->thenSeeded(7);
  startNewAccount(*grown.game, 1);
  test::growAccount(*grown.game);
  grown.game->step(kFrame);
  walk(grown.game->screen().root(), "grown account");
  EXPECT_GT(holdButtons, 0) << "the grown account shows item cells";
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
  EXPECT_EQ(ui.goldText->text()->text().rfind("$", 0), 0u) << ui.goldText->text()->text();
  bool onTownPage = false;
  for (const Node* n = ui.goldText.get(); n; n = n->parent()) onTownPage = onTownPage || n == ui.Panels[2].get();
  EXPECT_TRUE(onTownPage);
  // The hero tab opens on filled training rows, before any battle has ended.
  EXPECT_EQ(game.battleController().enemyKilledCount, 0);
  ui.ShowPanel(5);
  game.step(kFrame);
  ASSERT_GT(ui.heroTrainText.lengthOrZero(), 0);
  EXPECT_EQ(ui.heroTrainText[0]->text()->text().rfind("Physical Damage +", 0), 0u)
      << ui.heroTrainText[0]->text()->text();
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
