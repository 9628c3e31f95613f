// A loading started from a dialog, as the player starts one: a hard reset
// and a cloud load from the settings' saves page. The loading screen lies
// in front of every dialog from its first frame and takes the taps, the old
// game's dialogs are closed, its bar starts empty, and the new game opens
// with no dialog of the old one over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "persistence/SessionKit.h"
#include "platform/routines/Dispatcher.h"
#include "platform/screen/Screen.h"
#include "shell/DialogStack.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "support/PageWalk.h"
#include "support/RunUntilIdle.h"
#include "support/ShellScreen.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;
// The first stage's share of the bar, and the little a frame adds beyond it.
constexpr float kFirstStage = 0.1f;
constexpr float kFrameStep = 50 * kFrame / 100;

class LoadingInFront : public ::testing::Test {
 protected:
  LoadingInFront() : s(folder) {}

  // In play until the first guidance has come and gone.
  void SetUp() override {
    s.play(0);
    s.game->advance(10, kFrame);
  }

  UIController& ui() { return s.game->uiController(); }
  GameController& gc() { return s.gc(); }
  Screen& screen() { return s.game->screen(); }

  // Opens the saves page and asks for `action` there.
  void ask(const char* action) {
    test::PageWalk walk(*s.game);
    walk.home();
    ASSERT_TRUE(
        walk.taps({"TopBar/Buttons/Settings", "SettingsPanel/Saves", std::string("SettingsPanel/SavesPage/") + action}))
        << action;
    ASSERT_TRUE(DialogStack::isOpen(ui().settingsPanel));
    ASSERT_TRUE(DialogStack::isOpen(ui().confirmPanel));
  }
  // Taps the question's Yes and plays frames until the loading has begun.
  void accept() {
    screen().tap(*ui().confirmPanel->findChild("Accept"));
    for (int32_t f = 0; f < 600 && !gc().loading(); ++f) {
      test::runUntilIdle(s.game->dispatcher());
      s.game->step(kFrame);
    }
    ASSERT_TRUE(gc().loading());
  }
  float bar() { return ui().progressSlider->slider()->value(); }

  // Every node drawn after the loading screen lies on it, but for the
  // floating messages that rise while it shows.
  void expectLoadingInFront() {
    bool seen = false;
    std::vector<std::string> over;
    const Node& answers = *ui().answerLayer;
    screen().forEachDrawn([&](const DrawItem& item) {
      const Node& n = *item.node;
      if (&n == gc().loadingPanel.get()) seen = true;
      else if (seen && item.alpha > 0 && !n.isDescendantOf(*gc().loadingPanel) && &n != &answers &&
               !n.isDescendantOf(answers))
        over.push_back(item.node->name());
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(panelAlpha(gc().loadingPanel), 1);
    EXPECT_EQ(over, std::vector<std::string>{}) << "drawn over the loading screen";
  }

  // The first frames of the loading, then the rest of it.
  void expectLoadingFromTheStart() {
    expectLoadingInFront();
    EXPECT_EQ(test::openDialogs(*s.game), std::vector<std::string>{}) << "a dialog of the old game is open";
    EXPECT_LE(bar(), kFirstStage + kFrameStep) << "the bar starts full";
    // A tap where the settings' close lay reaches nothing beneath.
    const Ref<Node> close = ui().settingsPanel->findChild("Close");
    EXPECT_EQ(screen().hitTest(close->worldPosition()), gc().loadingPanel.get());
    float last = bar();
    for (int32_t f = 0; f < 60 * 20 && gc().loading(); ++f) {
      // The back key opens nothing behind the loading screen.
      if (f % 30 == 0) screen().backKey();
      s.game->step(kFrame);
      EXPECT_GE(bar(), last);
      last = bar();
      if (gc().loading()) expectLoadingInFront();
    }
    ASSERT_FALSE(gc().loading());
    s.game->advance(2, kFrame);
    EXPECT_EQ(panelAlpha(gc().loadingPanel), 0);
    EXPECT_FALSE(DialogStack::isOpen(ui().settingsPanel));
    EXPECT_EQ(test::openDialogs(*s.game), std::vector<std::string>{});
    EXPECT_FALSE(DialogStack::isOpen(ui().quitPanel));
  }

  test::DataFolder folder;
  test::Session s;
};

TEST_F(LoadingInFront, AHardResetFromTheSavesPage) {
  ask("HardReset");
  accept();
  expectLoadingFromTheStart();
  EXPECT_TRUE(s.logged("Reset account"));
}

TEST_F(LoadingInFront, ACloudLoadFromTheSavesPageKeepsItsMessageForTheNewGame) {
  ask("CloudSave");
  screen().tap(*ui().confirmPanel->findChild("Accept"));
  test::runUntilIdle(s.game->dispatcher());
  s.game->advance(1, kFrame);
  for (const Ref<Node>& box : ui().mainCanvas->children()) box->destroy();
  closePanel(ui().settingsPanel->findChild("SavesPage"));
  ui().closeSettingPanel();
  ask("CloudLoad");
  accept();
  expectLoadingFromTheStart();
  const std::vector<std::string> boxes = s.popups();
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), "\nCloud load successful!\n"), boxes.end());
}

}  // namespace
}  // namespace fw
