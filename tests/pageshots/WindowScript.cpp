// Plays a scripted sequence of the player's input into the game's window,
// for the window smoke test: the game starts in a fresh slot 1 (the welcome
// closed and the first card slotted, as --slot does), then each step runs
// in order, its input sent through SDL's event queue so that the window's
// own input mapping turns it into the model's taps and back key.
//
// Usage: fw_window_script --data-dir DIR [--welcome | --title] STEP...
//   --welcome    the welcome left open, and no card slotted, as a new
//                player first sees the game
//   --title      the game left on the login screen after its start-up: the
//                steps choose the slot (tap=GameScreen/LoginScreens/...)
//   tap=PATH     a click at the centre of the node at PATH ("GameScreen/...")
//   boxes        a click on the front message box's OK, as long as one is open
//   back         Escape
//   text=TEXT    TEXT typed (into the field a tap focused), then Enter
//   frames=N     N frames (each step is followed by 10 on its own)
//   shot=FILE    a screenshot of the next frame drawn
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "app/WindowFrame.h"
#include "frontend/GameWindow.h"
#include "frontend/Viewport.h"
#include "platform/core/App.h"
#include "platform/core/Platform.h"
#include "platform/screen/Screen.h"
#include "scene/GameScene.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PlayerSteps.h"
#include "shell/UIController.h"
#include "support/FixedFrameClock.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFramesPerStep = 10;

void push(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

void pushKey(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.state = SDL_PRESSED;
  SDL_PushEvent(&e);
}

void pushText(const std::string& text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  text.copy(e.text.text, sizeof e.text.text - 1);
  SDL_PushEvent(&e);
  pushKey(SDLK_RETURN);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace fw;
  std::string dataDir;
  int first = 1;
  if (argc > 2 && std::string_view(argv[1]) == "--data-dir") {
    dataDir = argv[2];
    first = 3;
  }
  const bool welcome = first < argc && std::string_view(argv[first]) == "--welcome";
  const bool title = first < argc && std::string_view(argv[first]) == "--title";
  if (welcome || title) ++first;
  if (dataDir.empty() || first >= argc) {
    std::fprintf(stderr, "usage: fw_window_script --data-dir DIR [--welcome | --title] STEP...\n");
    return 2;
  }
  std::string error;
  const WindowConfig config;
  std::unique_ptr<GameWindow> window = GameWindow::open(config, error);
  if (!window) {
    std::fprintf(stderr, "fw_window_script: no window: %s\n", error.c_str());
    return 1;
  }
  Platform::DesktopOptions desktop;
  desktop.dataDir = dataDir;
  Game game(Platform::forDesktop(desktop));
  buildGameScene(game);
  game.gameController().Start();
  if (!title && !chooseSlot(game, 0, kFrame)) {
    std::fprintf(stderr, "fw_window_script: the first battle did not start\n");
    return 1;
  }
  if (!welcome && !title) takeFirstSteps(game);

  test::FixedFrameClock clock(kFrame);
  auto frame = [&](const std::string& shot) {
    if (runFrame(game, *window, clock, 1, nullptr) != FrameEnd::Drawn) {
      std::fprintf(stderr, "fw_window_script: the window drew no frame\n");
      return false;
    }
    bool ok = true;
    if (!shot.empty() && !window->saveScreenshot(shot, error)) {
      std::fprintf(stderr, "fw_window_script: the screenshot failed: %s\n", error.c_str());
      ok = false;
    }
    window->present();
    return ok;
  };
  for (int i = first; i < argc; ++i) {
    const std::string step = argv[i];
    std::string shot;
    int frames = kFramesPerStep;
    // A click at the centre of `node`, through the same letterbox the window
    // maps its clicks with.
    const auto click = [&](const Node& node) {
      const Viewport vp = Viewport::letterbox(config.width, config.height);
      const PixelPoint at = vp.toPixels(node.worldPosition());
      push(SDL_MOUSEBUTTONDOWN, static_cast<int>(at.x), static_cast<int>(at.y));
      push(SDL_MOUSEBUTTONUP, static_cast<int>(at.x), static_cast<int>(at.y));
    };
    if (step.rfind("tap=", 0) == 0) {
      Ref<Node> node = game.screen().find(step.substr(4));
      if (!node) {
        std::fprintf(stderr, "fw_window_script: no node %s\n", step.c_str() + 4);
        return 1;
      }
      click(*node);
    } else if (step == "boxes") {
      // The front box is the container's last child; each click closes one.
      const Ref<Node>& boxes = game.uiController().mainCanvas;
      for (int32_t left = boxes ? boxes->childCount() : 0; left > 0; left = boxes->childCount()) {
        const Ref<Node> ok = boxes->child(left - 1)->find("Frame/Close");
        if (!ok) break;
        click(*ok);
        for (int f = 0; f < kFramesPerStep; ++f)
          if (!frame(std::string())) return 1;
        if (boxes->childCount() == left) {
          std::fprintf(stderr, "fw_window_script: a click on a message box's OK did not close it\n");
          return 1;
        }
      }
    } else if (step == "back") {
      pushKey(SDLK_ESCAPE);
    } else if (step.rfind("text=", 0) == 0) {
      pushText(step.substr(5));
    } else if (step.rfind("frames=", 0) == 0) {
      frames = std::stoi(step.substr(7));
    } else if (step.rfind("shot=", 0) == 0) {
      shot = step.substr(5);
      frames = 1;
    } else {
      std::fprintf(stderr, "fw_window_script: unknown step %s\n", step.c_str());
      return 2;
    }
    for (int f = 0; f < frames; ++f)
      if (!frame(f == 0 ? shot : std::string())) return 1;
  }
  game.app().notifyQuit();
  return 0;
}
