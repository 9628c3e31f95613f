// The demo screen played as the player plays it: mouse and keyboard events go
// through the window's input mapping into a game's frames, and the screen's
// status texts show what the model received.
#ifdef FW_WITH_WINDOW

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "frontend/DrawList.h"
#include "frontend/InputMapper.h"
#include "platform/core/App.h"
#include "platform/core/Platform.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Screen.h"
#include "scene/DemoScene.h"
#include "shell/Game.h"
#include "support/TestPlatform.h"

namespace fw {
namespace {

// Plays the demo screen through synthetic SDL events and checks the status texts and node states
// that result. The fixture owns a game, the scene built on its screen, an input mapper and a
// viewport; its helpers turn node positions into pixels and pass events to the mapper. Time moves
// only when a test calls frames, which steps the game by a fixed sixtieth of a second. A test
// therefore sends input, runs at least one frame where the scene has to react, and then reads the
// outcome.
constexpr float kDt = 1.0f / 60;

class DemoSceneTest : public ::testing::Test {
 protected:
  DemoSceneTest() : game(test::testPlatform()), demo(game.screen()) {
    // Ties the scene to the game's scheduler, so that stepping the game also updates the demo; the
    // tests never call update themselves.
    game.scheduler().onUpdate(&demo, [this](float dt) { demo.update(dt); });
  }

  Screen& screen() { return game.screen(); }
  // Paths are relative to DemoPanel. A missing node throws with its path, which fails the test
  // with a readable reason instead of a null dereference.
  Node& node(const char* path) {
    Ref<Node> n = screen().find(std::string("DemoPanel/") + path);
    if (!n) throw std::runtime_error(std::string("no node ") + path);
    return *n;
  }
  std::string text(const char* path) { return node(path).text()->text(); }
  PixelPoint at(const Node& n) { return viewport.toPixels(n.worldPosition()); }

  void send(const SDL_Event& e) { mapper.handle(e, viewport, screen(), game.app()); }
  void button(Uint32 type, PixelPoint p) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(p.x);
    e.button.y = static_cast<Sint32>(p.y);
    send(e);
  }
  void down(PixelPoint p) { button(SDL_MOUSEBUTTONDOWN, p); }
  void up(PixelPoint p) { button(SDL_MOUSEBUTTONUP, p); }
  void move(PixelPoint p) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(p.x);
    e.motion.y = static_cast<Sint32>(p.y);
    send(e);
  }
  // Press and release both arrive before the single frame that follows, so a click has no
  // measurable hold time.
  void click(const Node& n) {
    down(at(n));
    up(at(n));
    frames(1);
  }
  void key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    send(e);
  }
  void type(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event starts zeroed and the copy stops one byte short of the buffer, so the text stays
    // terminated even when it is cut.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    send(e);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) game.step(kDt);
  }

  // Declaration order matters: demo is built from the game's screen, so game must be constructed
  // before it and destroyed after it.
  Game game;
  DemoScene demo;
  InputMapper mapper;
  Viewport viewport = Viewport::letterbox(540, 960);
};

TEST_F(DemoSceneTest, HoldsEveryKindOfComponent) {
  node("BurstButton/Sparks").particles()->play();
  SceneDrawer drawer;
  std::set<DrawPart> parts;
  for (const DrawCommand& c : drawer.build(screen(), viewport, 0)) parts.insert(c.part);
  // The popup is inactive in the first build, so a second one is made with it open; the set joins
  // the parts of both builds.
  node("Popup").setActive(true);
  for (const DrawCommand& c : drawer.build(screen(), viewport, 0.1)) parts.insert(c.part);
  for (DrawPart p :
       {DrawPart::Image, DrawPart::SpriteShape, DrawPart::SpriteLabel, DrawPart::Text, DrawPart::ButtonFrame,
        DrawPart::ToggleBox, DrawPart::SliderHandle, DrawPart::FieldText, DrawPart::ScrollThumb, DrawPart::Particle})
    EXPECT_TRUE(parts.count(p)) << "no part " << static_cast<int>(p);
  EXPECT_EQ(node("Popup").canvasGroup()->renderLayer, 5);
  EXPECT_LT(node("enemy").worldScale().x, 0);  // mirrored
}

TEST_F(DemoSceneTest, TapsReachButtonsTogglesAndSliders) {
  click(node("TapButton"));
  click(node("TapButton"));
  EXPECT_EQ(text("TapStatus"), "Taps: 2");

  click(node("SoundToggle"));
  EXPECT_EQ(text("SoundLabel"), "Sound on");

  // The slider runs from canvas x -450 to 150: x 0 is three quarters along.
  down(viewport.toPixels(Vec2{0, node("VolumeSlider").worldPosition().y}));
  // The slider is read while the button is still down, so the press alone must set it: (0 + 450) /
  // 600 = 0.75.
  frames(1);
  EXPECT_EQ(text("VolumeLabel"), "Volume 75");
  EXPECT_FLOAT_EQ(node("HealthBar/Fill").image()->fillAmount(), 0.75f);
  up(viewport.toPixels(Vec2{0, node("VolumeSlider").worldPosition().y}));
  frames(1);

  click(node("DisabledButton"));  // no reaction, and no crash

  click(node("PopupButton"));
  EXPECT_TRUE(node("Popup").activeInHierarchy());
  EXPECT_EQ(node("Popup").canvasGroup()->openings(), 1);
  click(node("Popup/CloseButton"));
  EXPECT_FALSE(node("Popup").activeSelf());

  click(node("BurstButton"));
  EXPECT_TRUE(node("BurstButton/Sparks").particles()->isPlaying());
}

TEST_F(DemoSceneTest, ALongPressIsToldFromAShortOne) {
  Node& hold = node("HoldButton");
  down(at(hold));
  frames(1);
  EXPECT_EQ(text("HoldStatus"), "Holding...");
  // Together with the frame above this makes 60 frames of 1/60 s, the 1.0 s shown in the text. The
  // second press lasts 6 frames, or 0.1 s.
  frames(59);
  up(at(hold));
  frames(1);
  EXPECT_EQ(text("HoldStatus"), "Long press (1.0 s)");

  down(at(hold));
  frames(6);
  up(at(hold));
  frames(1);
  EXPECT_EQ(text("HoldStatus"), "Short press (0.1 s)");
}

TEST_F(DemoSceneTest, TheChipDropsIntoTheSlotOrGoesHome) {
  Node& chip = node("Chip");
  Vec2 home = chip.worldPosition();
  PixelPoint from = at(chip);
  PixelPoint to = at(node("Slot"));

  // Released away from the slot: it goes back.
  down(from);
  // No frame runs between these events, so the drag has to work when press, moves and release all
  // fall into one frame. The second drag runs a frame after each move instead.
  move({from.x + 20, from.y - 40});
  move({from.x + 40, from.y - 80});
  up({from.x + 40, from.y - 80});
  frames(1);
  EXPECT_EQ(chip.worldPosition(), home);
  EXPECT_EQ(text("DragStatus"), "Drag the chip into the slot");

  // The old pixel position is reused, which works only because the chip has just returned home.
  down(from);
  frames(1);
  for (int i = 1; i <= 4; ++i) {
    // Moves in quarters of the way; at i = 4 the pointer is exactly on the slot's position.
    move({from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
    frames(1);
  }
  up(to);
  frames(1);
  EXPECT_EQ(text("DragStatus"), "Dropped in the slot");
  EXPECT_EQ(chip.parent(), &node("Slot"));
  EXPECT_EQ(chip.worldPosition(), node("Slot").worldPosition());
  EXPECT_TRUE(chip.canvasGroup()->blocksRaycasts);
}

TEST_F(DemoSceneTest, TextGoesToTheFieldAndEscapeIsTheBackKey) {
  click(node("NameField"));
  EXPECT_EQ(screen().focusedField(), &node("NameField"));
  // The backspace removes the x and the next letter completes "Ada"; Return then submits the name
  // and releases the focus.
  type("Adx");
  key(SDLK_BACKSPACE);
  type("a");
  key(SDLK_RETURN);
  frames(1);
  EXPECT_EQ(text("Greeting"), "Hello, Ada");
  EXPECT_EQ(screen().focusedField(), nullptr);

  // Sent once no field has the focus, so this covers Escape as the back key and not as a key typed
  // into a field.
  key(SDLK_ESCAPE);
  frames(1);
  EXPECT_EQ(text("BackStatus"), "Back key pressed 1x");
  frames(1);
  key(SDLK_ESCAPE);
  frames(1);
  EXPECT_EQ(text("BackStatus"), "Back key pressed 2x");
}

TEST_F(DemoSceneTest, TheListScrollsAndItsRowsTakeTaps) {
  Node& list = node("List");
  PixelPoint over = at(list);
  // The wheel event below is given no position, so the pointer has to be placed over the list
  // first.
  move(over);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // One notch down is negative in SDL, while the list's offset grows by one positive kWheelStep.
  wheel.wheel.y = -1;
  wheel.wheel.preciseY = -1;
  send(wheel);
  frames(1);
  EXPECT_FLOAT_EQ(list.scrollList()->scrollOffset(), InputMapper::kWheelStep);

  // Row 3 has scrolled into view; a row hidden above the list takes no tap.
  Node& row3 = node("List/Row3");
  click(row3);
  EXPECT_EQ(text("ListStatus"), "Row 3 tapped");
  Node& row1 = node("List/Row1");
  click(row1);
  // The text still names row 3, which shows that the click at row 1's position outside the visible
  // list was ignored.
  EXPECT_EQ(text("ListStatus"), "Row 3 tapped");
}

}  // namespace
}  // namespace fw

#endif  // FW_WITH_WINDOW
