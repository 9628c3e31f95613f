// Photographs pages of the game screen in the window, one PNG a page, for a
// reviewer to look at: a new account that the scripted player has played
// four hours, grown as the layout check grows it, each page opened by the
// page walk (support/PageWalk.h).
//
// Usage: fw_page_shots OUT_DIR [--all | PAGE...]
// Without pages it takes each tab's main page; --all takes every page. A
// page's file is its name with '/' and ' ' as '-' ("Town-Supply.png").
// Needs a display: scripts/smoke-window.sh runs it under xvfb-run.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/GameWindow.h"
#include "platform/core/App.h"
#include "platform/core/Platform.h"
#include "platform/screen/Screen.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/PlayerSteps.h"
#include "support/PageWalk.h"
#include "support/ScriptedPlayer.h"
#include "support/TestPlatform.h"

namespace {

const char* const kTabPages[] = {"Fight/Stats", "Skills/Hero",     "Town/Supply",
                                 "Items/Gear",  "Quests/One-time", "Hero/Training"};

std::string fileName(std::string page) {
  for (char& c : page)
    if (c == '/' || c == ' ') c = '-';
  return page + ".png";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace fw;
  if (argc < 2) {
    std::fprintf(stderr, "usage: fw_page_shots OUT_DIR [--all | PAGE...]\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::vector<std::string> names;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--all")
      for (const test::Page& p : test::gamePages()) names.push_back(p.name);
    else names.emplace_back(argv[i]);
  }
  if (argc == 2) names.assign(std::begin(kTabPages), std::end(kTabPages));
  std::error_code ec;
  std::filesystem::create_directories(out, ec);

  std::string error;
  std::unique_ptr<GameWindow> window = GameWindow::open(WindowConfig{}, error);
  if (!window) {
    std::fprintf(stderr, "fw_page_shots: %s\n", error.c_str());
    return 1;
  }
  if (!window->warning().empty()) std::fprintf(stderr, "fw_page_shots: %s\n", window->warning().c_str());

  Game game(test::testPlatform());
  buildGameScene(game);
  startNewAccount(game, 1);
  test::ScriptedPlayer player(game);
  // Four hours at the journey's pace, then what a longer run brings.
  for (int round = 0; round < 240; ++round) {
    player.playRound();
    game.advance(60, 1.0f / 60);
  }
  test::growAccount(game);

  test::ServicePanels panels(game);
  test::PageWalk walk(game);
  double time = 0;
  int failed = 0;
  for (const std::string& name : names) {
    const test::Page* page = test::findPage(name);
    if (!page) {
      std::fprintf(stderr, "fw_page_shots: no page \"%s\"\n", name.c_str());
      ++failed;
      continue;
    }
    if (!walk.open(*page)) {
      std::fprintf(stderr, "fw_page_shots: %s did not open\n", name.c_str());
      ++failed;
      continue;
    }
    // Two frames: the second after every opening animation has played.
    window->pollEvents(game.screen(), game.app());
    window->render(game.screen(), time);
    time += 1;
    window->render(game.screen(), time);
    time += 1;
    const std::string path = (out / fileName(name)).string();
    if (!window->saveScreenshot(path, error)) {
      std::fprintf(stderr, "fw_page_shots: %s: %s\n", path.c_str(), error.c_str());
      ++failed;
    } else {
      std::printf("%s\n", path.c_str());
    }
    window->present();
  }
  game.app().notifyQuit();
  return failed == 0 ? 0 : 1;
}
