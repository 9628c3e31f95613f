// The game screen's menus as the player reaches them: the settings overlay,
// the quit menu, the help pages, and the shop's advert and promo pages.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "economy/SupplyController.h"
#include "persistence/SaveLoadController.h"
#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"
#include "shell/AdController.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;

class GameMenus : public ::testing::Test {
 protected:
  void tap(const Node& n) {
    game.screen().tap(n);
    game.step(kFrame);
  }
  Node& find(const std::string& path) {
    Ref<Node> n = game.screen().root().find(path);
    EXPECT_TRUE(n) << path;
    return *n;
  }

  test::TestGame g{false, true};
  Game& game = *g.game;
  UIController& ui = game.uiController();
};

TEST_F(GameMenus, SettingsQuitAndHelpOpenFromTheScreen) {
  tap(find("GameScreen/TopBar/Buttons/Settings"));
  EXPECT_EQ(panelAlpha(ui.settingsPanel), 1);
  tap(*ui.settingsPanel->findChild("LowFps"));
  EXPECT_EQ(game.app().targetFrameRate(), 30);
  tap(*ui.settingsPanel->findChild("PatchNotes"));
  EXPECT_EQ(panelAlpha(ui.patchnotes), 1);
  tap(*ui.patchnotes->findChild("Close"));
  tap(*ui.settingsPanel->findChild("Close"));
  EXPECT_EQ(panelAlpha(ui.settingsPanel), 0);

  ui.showQuitMenu();
  tap(*ui.quitPanel->findChild("Option4"));
  EXPECT_EQ(panelAlpha(ui.quitPanel), 0);
  EXPECT_FALSE(game.app().quitRequested());

  ui.combatLogOpen();
  tap(*ui.logPanel->findChild("HelpPage"));
  EXPECT_EQ(panelAlpha(ui.helpPanel), 1);
  tap(*ui.helpPanel->findChild("TopicSpeed"));
  EXPECT_EQ(panelAlpha(ui.helpOptions), 1);
  EXPECT_TRUE(ui.helpContent[1]->activeSelf());
}

TEST_F(GameMenus, APromoCodeTypedIntoTheShopGivesItsRewardOnce) {
  ui.shopPanelOpen();
  tap(*ui.shopPanel->findChild("PromoPage"));
  EXPECT_EQ(panelAlpha(ui.promoPanel), 1);
  EXPECT_EQ(panelAlpha(ui.adsPanel), 0);
  const char* answers[] = {"\n(100k) Gold awarded!\n", "\nThis promo code has been claimed!\n"};
  for (const char* answer : answers) {
    game.screen().type(*ui.promoPanel->findChild("Entry"), "vexhart");
    game.step(kFrame);
    tap(*ui.promoPanel->findChild("Claim"));
    EXPECT_EQ(test::popupTexts(game), std::vector<std::string>{answer});
    // The message box covers the page until it is closed.
    game.step(kFrame);  // lays the box out
    tap(*ui.mainCanvas->child(0)->find("Frame/Close"));
  }
  EXPECT_EQ(game.supplyController().resources->gold, 100000);
}

TEST_F(GameMenus, AnAdvertOfferIsConfirmedAndWatched) {
  ui.shopPanelOpen();
  tap(*ui.adsPanel->findChild("Offer2"));
  EXPECT_EQ(panelAlpha(ui.adConfirmPanel), 1);
  tap(*ui.adConfirmPanel->findChild("Confirm"));
  for (int i = 0; i < 3; ++i) game.step(kFrame);
  EXPECT_EQ(game.gameController().reAdEXP, 1);
  EXPECT_TRUE(game.gameController().RADBoostBoolExp);
  EXPECT_EQ(firstText(game.gameController().RADBoostTextExp)->color, Color::green);
}

// Whatever the scene did with a title while it built its dialog, the title
// shows in the dialog's title row, level with the close button.
TEST_F(GameMenus, EveryDialogsTitleShowsInItsTitleRow) {
  game.step(kFrame);
  for (const Ref<Node>& dialog :
       {ui.popupPanel, ui.confirmPanel, ui.dailyPanel, ui.adConfirmPanel, ui.passiveConfirmPanel, ui.petPopupPanel,
        ui.settingsPanel, ui.quitPanel, ui.shopPanel, ui.bugPanel, ui.logPanel, ui.patchnotes}) {
    const Ref<Node> title = dialog->findChild("Title");
    const Ref<Node> close = dialog->findChild("Close");
    ASSERT_TRUE(title && close) << dialog->name();
    const Rect d = dialog->worldRect();
    const Rect t = title->worldRect();
    EXPECT_EQ(t.yMax, d.yMax - kit::kMargin) << dialog->name();
    EXPECT_EQ(t.height(), kit::kCloseSide) << dialog->name();
    EXPECT_EQ(t.center().x, d.center().x) << dialog->name();
    EXPECT_EQ(close->worldRect().yMax, t.yMax) << dialog->name();
  }
}

// The game sizes a dialog for what it shows; its title row follows at once,
// without waiting for a frame: the close button in the top right corner
// inside the margins, the title level with it.
TEST_F(GameMenus, ADialogSizedForItsQuestionKeepsItsTitleRowInside) {
  struct Case {
    const char* name;
    std::function<void(Game&)> ask;
    Ref<Node> UIController::*dialog;
    Vec2 size;
  };
  const Case cases[] = {
      {"hard reset",
       [](Game& gm) { gm.saveLoadController().confirmPopup(2); },
       &UIController::confirmPanel,
       {1000, 600}},
      {"advert offer",
       [](Game& gm) { gm.uiController().adConfirmOption(0); },
       &UIController::adConfirmPanel,
       {1000, 600}},
      {"smaller than built",
       [](Game& gm) { gm.uiController().confirmPanel->setSize(700, 400); },
       &UIController::confirmPanel,
       {700, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.ask(game);
    const Node& dialog = *(ui.*c.dialog);
    ASSERT_EQ(dialog.size(), c.size);
    const Rect d = dialog.worldRect();
    const Rect close = dialog.findChild("Close")->worldRect();
    EXPECT_EQ(close.xMax, d.xMax - kit::kMargin);
    EXPECT_EQ(close.yMax, d.yMax - kit::kMargin);
    EXPECT_EQ(close.width(), kit::kCloseSide);
    EXPECT_EQ(dialog.find("Close/Label")->worldRect(), close);
    const Rect title = dialog.findChild("Title")->worldRect();
    EXPECT_EQ(title.yMax, close.yMax);
    EXPECT_EQ(title.center().x, d.center().x);
    EXPECT_LT(title.xMax, close.xMin);
  }
}

}  // namespace
}  // namespace fw
