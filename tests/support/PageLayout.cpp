/*
 * Drives the game to its pages and runs the layout check on what the screen shows at each. A page
 * that is reached goes into `opened` and its faults into `faults`; one that is not goes into
 * `missed`, so a page that fails to open is reported and not silently skipped. One walk covers the
 * pages of a running game, another the start-up from login to a later return, and a third the
 * title scene alone. The caller's LayoutCheck is passed through, so its counts run on across
 * calls.
 */
#include "support/PageLayout.h"

#ifdef FW_WITH_WINDOW

#include "persistence/SessionKit.h"
#include "platform/core/Platform.h"
#include "platform/routines/Dispatcher.h"
#include "platform/screen/Screen.h"
#include "scene/TitleScene.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PlayerSteps.h"
#include "shell/UIController.h"
#include "support/PageWalk.h"
#include "support/RunUntilIdle.h"
#include "support/ScriptedPlayer.h"
#include "support/Taps.h"
#include "support/TestPlatform.h"

namespace fw::test {

PagesChecked checkEveryPage(Game& game, const std::string& account, LayoutCheck& check) {
  PagesChecked out;
  ServicePanels panels(game);
  PageWalk walk(game);
  out.missed = walk.walk([&](const Page& page) {
    out.opened.push_back(page.name);
    // The account leads the page name, so faults of the same page under two accounts can be told
    // apart.
    for (LayoutFault& f : check.check(game.screen(), account + ": " + page.name)) out.faults.push_back(std::move(f));
  });
  return out;
}

namespace {

constexpr float kFrame = 1.0f / 60;

// Checks what shows now as `page` when `shown` holds, else notes it missed.
void checkIf(bool shown, const std::string& page, const Screen& screen, LayoutCheck& check, PagesChecked& out,
             const std::string& why) {
  // `why` is used only here; the screen is not checked, since it would show some other page and
  // its faults would carry the wrong name.
  if (!shown) {
    out.missed.push_back(page + ": " + why);
    return;
  }
  out.opened.push_back(page);
  for (LayoutFault& f : check.check(screen, page)) out.faults.push_back(std::move(f));
}

// An active panel can still be faded out, so its alpha counts too. A null panel or one without a
// canvas group counts as not shown.
bool shows(const Ref<Node>& panel) {
  return panel && panel->activeInHierarchy() && panel->canvasGroup() && panel->canvasGroup()->alpha() > 0;
}

}  // namespace

PagesChecked checkStartUp(LayoutCheck& check) {
  PagesChecked out;
  {
    DataFolder folder;
    Session s(folder);
    Game& game = *s.game;
    PageWalk walk(game);
    GameController& gc = game.gameController();
    gc.Start();
    test::runUntilIdle(game.dispatcher());
    walk.wait(1);
    checkIf(shows(gc.loginPanel), "Start-up/Login", game.screen(), check, out, "the login screen did not show");
    const bool options = walk.tap("LoginScreens/LoginPanel/Options");
    checkIf(options, "Start-up/Options", game.screen(), check, out, "no tap reached Options");
    // Leaves the options again so that the tap on Start below finds the login panel.
    if (options) walk.tap("LoginScreens/LoginPanel/OptionPanel/Back");
    const bool characters = walk.tap("LoginScreens/LoginPanel/Start");
    checkIf(characters, "Start-up/Characters", game.screen(), check, out, "no tap reached Start");
    // The loading screen shows from the tap on a slot to the game.
    const bool loading = characters && tapReachable(game, walk.resolve("LoginScreens/CharacterPanel/Slot1"));
    // Must come before the frames below are stepped, as they run the loading to its end.
    checkIf(loading && gc.loading(), "Start-up/Loading", game.screen(), check, out, "the loading did not start");
    // Gives up after 1200 frames, 20 seconds of game time, so a loading that never ends cannot
    // hang the test.
    for (int32_t f = 0; f < 60 * 20 && gc.loading(); ++f) game.step(kFrame);
    walk.wait(0.5);
    const Ref<Node>& boxes = game.uiController().mainCanvas;
    checkIf(boxes && boxes->childCount() > 0, "Start-up/Welcome", game.screen(), check, out,
            "no welcome message box after the loading");
    // A few rounds, saved, so that the next start finds an account away
    // for hours.
    takeFirstSteps(game);
    ScriptedPlayer player(game);
    for (int32_t round = 0; round < 10; ++round) {
      player.playRound();
      game.advance(60, kFrame);
    }
    s.saves().saveSequence();
    s.quit();
    // The same folder with a clock 28800 seconds past the start day: the second session finds the
    // first one's save, eight hours old.
    Session later(folder, Session::startDay() + TimeSpan::fromSeconds(8 * 3600));
    later.gc().Start();
    test::runUntilIdle(later.game->dispatcher());
    chooseSlot(*later.game, 0);
    PageWalk(*later.game).wait(1);
    checkIf(shows(later.game->uiController().rewardPanel), "Start-up/Welcome back", later.game->screen(), check, out,
            "no welcome-back rewards after eight hours away");
    later.quit();
  }
  return out;
}

PagesChecked checkTitleScene(LayoutCheck& check) {
  PagesChecked out;
  {
    Game game(test::testPlatform());
    buildTitleScene(game.screen());
    game.step(kFrame);
    checkIf(true, "Title", game.screen(), check, out, "");
  }
  return out;
}

std::string faultLine(const LayoutFault& f) { return f.page + ": " + f.path + ": " + f.what; }

}  // namespace fw::test

#endif  // FW_WITH_WINDOW
