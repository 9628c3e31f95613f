// Escape as a new player presses it at the real pace of a loaded machine
// (25 frames a second): on the welcome, or after its OK, while the first
// battles open their boxes at their own times. Each press goes through the
// window's mapping of SDL events, and each is judged by what the window
// drew: the box drawn in front in the last frame before the press is the
// one it closes, and the next frame no longer draws it; with no box drawn,
// the quit menu is drawn next. A box that opens in the frame of a press is
// not the one it closes.
#ifdef FW_WITH_WINDOW
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frontend/DrawList.h"
#include "platform/screen/Screen.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/PlayerSteps.h"
#include "shell/UIController.h"
#include "support/ShellScreen.h"
#include "support/WindowLoop.h"

namespace fw {
namespace {

constexpr float kSlowFrame = 1.0f / 25;
// Long enough for the first death's box and the first level's.
constexpr int kFramesWatched = 25 * 40;

// The boxes the first battles open, by the start of their message.
const char* const kHpBox = "\n\nYour HP and MP do not regenerate";
const char* const kLevelBox = "\n\nYour hero has level up to 2!";

class SlowWindow : public test::WindowLoop {
 public:
  // A new account at its welcome; `okFirst`: the welcome's OK clicked at
  // once, as the window maps a click.
  explicit SlowWindow(bool okFirst) : WindowLoop(kSlowFrame) {
    enterSlot(game, 0, kSlowFrame);
    frame();
    if (okFirst) {
      const Ref<Node> ok = ui.mainCanvas->child(0)->find("Frame/Close");
      SDL_Event down{}, up{};
      down.type = SDL_MOUSEBUTTONDOWN;
      up.type = SDL_MOUSEBUTTONUP;
      for (SDL_Event* e : {&down, &up}) {
        e->button.button = SDL_BUTTON_LEFT;
        const PixelPoint at = vp.toPixels(ok->worldPosition());
        e->button.x = static_cast<Sint32>(at.x);
        e->button.y = static_cast<Sint32>(at.y);
      }
      frame({down, up});
    }
  }

  // A turn of the window loop, counted.
  void frame(const std::vector<SDL_Event>& events = {}) {
    WindowLoop::frame(events);
    ++frames;
  }
  static SDL_Event escape() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    return e;
  }

  // The message box whose message the last frame drew, or null: of the
  // boxes open only the front one shows.
  Ref<Node> boxDrawn() const {
    Ref<Node> front;
    for (const Ref<Node>& box : ui.mainCanvas->children())
      for (const DrawCommand& c : drawn)
        if (c.part == DrawPart::Text && c.node == box->find("Frame/Message").get()) front = box;
    return front;
  }
  bool quitMenuDrawn() const {
    for (const DrawCommand& c : drawn)
      for (const Node* n = c.node; n; n = n->parent())
        if (n == ui.quitPanel.get()) return true;
    return false;
  }
  // The frame that opens the box whose message starts with `start`, the
  // frames run so far counted, or -1 when it did not open in time.
  int frameOpening(const std::string& start) {
    while (frames < kFramesWatched) {
      frame();
      for (const std::string& text : test::popupTexts(game))
        if (text.starts_with(start)) return frames;
    }
    return -1;
  }

  int frames = 0;
};

struct Moment {
  bool okFirst;
  const char* box;  // the box whose opening the press is timed by
  int offset;       // the press's frame, counted from that box's opening frame
};

// When each box opens, from a run without presses: the battles play the
// same for the same seed.
int openingFrame(bool okFirst, const char* box) {
  static std::map<std::pair<bool, std::string>, int> found;
  const auto key = std::make_pair(okFirst, std::string(box));
  if (auto it = found.find(key); it != found.end()) return it->second;
  SlowWindow w(okFirst);
  return found[key] = w.frameOpening(box);
}

class BackKeyMoments : public ::testing::TestWithParam<Moment> {};

TEST_P(BackKeyMoments, EscapeClosesTheBoxDrawnInFrontAtThePress) {
  const Moment m = GetParam();
  const int opens = openingFrame(m.okFirst, m.box);
  ASSERT_GT(opens, 0) << "the box did not open";
  SlowWindow w(m.okFirst);
  while (w.frames < opens + m.offset - 1) w.frame();
  const Ref<Node> seen = w.boxDrawn();
  std::vector<Ref<Node>> others;
  for (const Ref<Node>& box : w.ui.mainCanvas->children())
    if (box != seen) others.push_back(box);
  ASSERT_FALSE(w.quitMenuDrawn());

  w.frame({SlowWindow::escape()});
  if (seen) {
    EXPECT_TRUE(seen->isDestroyed()) << "the box drawn in front stays";
    EXPECT_NE(w.boxDrawn(), seen);
    EXPECT_FALSE(w.quitMenuDrawn());
  } else {
    EXPECT_TRUE(w.quitMenuDrawn()) << "nothing was drawn in front, and no quit menu shows";
  }
  for (const Ref<Node>& box : others) EXPECT_FALSE(box->isDestroyed()) << "a box not drawn in front closed";
  // Whatever opened in the frame of the press shows in it.
  if (m.offset == 0 && !w.quitMenuDrawn()) {
    ASSERT_NE(w.boxDrawn(), nullptr);
    EXPECT_TRUE(w.boxDrawn()->find("Frame/Message")->text()->text().starts_with(m.box));
  }
}

std::vector<Moment> moments() {
  std::vector<Moment> out;
  for (const bool okFirst : {false, true})
    for (const char* box : {kHpBox, kLevelBox})
      for (const int offset : {-2, -1, 0, 1, 2, 5}) out.push_back({okFirst, box, offset});
  return out;
}

std::string momentName(const ::testing::TestParamInfo<Moment>& info) {
  const Moment& m = info.param;
  const std::string at = m.offset < 0 ? "Before" + std::to_string(-m.offset) : "After" + std::to_string(m.offset);
  return std::string(m.okFirst ? "AfterOk" : "OnWelcome") + (m.box == kHpBox ? "HpBox" : "LevelBox") + at;
}

INSTANTIATE_TEST_SUITE_P(FirstBattles, BackKeyMoments, ::testing::ValuesIn(moments()), momentName);

}  // namespace
}  // namespace fw
#endif  // FW_WITH_WINDOW
