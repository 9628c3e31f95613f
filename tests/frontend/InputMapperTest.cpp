// The window's events as the model receives them, from made-up SDL events:
// no display is needed. The viewport is a wide window (1080 x 960) with bars
// left and right, so the mapping is exercised too: canvas (x, y) is pixel
// (540 + x/2, 480 - y/2).
#ifdef FW_WITH_WINDOW
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/InputMapper.h"
#include "platform/core/App.h"
#include "platform/screen/Screen.h"

namespace fw {
namespace {

// Feeds hand-built SDL events to an InputMapper and checks what comes out: handler calls on nodes,
// scroll offsets, field text, the back key, and the app's pause, focus and quit state. The helpers
// fill in a zeroed event, and send() hands it to the mapper together with the viewport, screen and
// app. Pointer, wheel and key effects are checked after frame(), which has the screen dispatch its
// input; pause, focus and quit are checked straight after send(). Recorder keeps the handler calls
// in one list, so the tests compare order as well as content.
SDL_Event mouseButton(Uint32 type, float px, float py, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = static_cast<Sint32>(px);
  e.button.y = static_cast<Sint32>(py);
  return e;
}
SDL_Event motion(float px, float py) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<Sint32>(px);
  e.motion.y = static_cast<Sint32>(py);
  return e;
}
SDL_Event wheel(float notches, bool flipped = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  // The cast drops any fraction: 0.5 notches would give y 0 and preciseY 0.5. The whole notches
  // used here agree in both fields.
  e.wheel.y = static_cast<Sint32>(notches);
  e.wheel.preciseY = notches;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return e;
}
SDL_Event keyDown(SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
SDL_Event textInput(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the array holds; the zeroed event supplies the terminator.
  // Longer text would be cut, possibly inside a UTF-8 character.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}
SDL_Event windowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

struct Recorder final : Behaviour, PressHandler, ReleaseHandler, TapHandler, DragHandler {
  std::vector<std::string> seen;
  Vec2 lastPress;
  void onPress(const PointerEvent& e) override {
    seen.push_back("press");
    lastPress = e.position;
  }
  void onRelease(const PointerEvent&) override { seen.push_back("release"); }
  void onTap(const PointerEvent&) override { seen.push_back("tap"); }
  void onDragBegin(const PointerEvent&) override { seen.push_back("begin"); }
  void onDrag(const PointerEvent&) override {
    // Consecutive drags collapse into one entry, so expected lists don't depend on how many onDrag
    // calls a movement causes. back() needs an earlier entry, which the press provides.
    if (seen.back() != "drag") seen.push_back("drag");
  }
  void onDragEnd(const PointerEvent&) override { seen.push_back("end"); }
};

class InputMapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target = Node::create("Target");
    target->setPosition(0, 0);
    target->setSize(200, 200);
    target->setTakesTouch(true);
    screen.root().append(target);
    // rec points into the behaviour added to the node, so it is usable while target keeps that
    // node.
    rec = &target->addBehaviour<Recorder>();
    app.onPause([this](bool p) { pauses.push_back(p); });
    app.onFocus([this](bool f) { focus.push_back(f); });
  }
  void send(const SDL_Event& e) { mapper.handle(e, viewport, screen, app); }
  void frame() { screen.dispatchInput(); }

  Screen screen;
  AppSettings app;
  InputMapper mapper;
  // At scale 0.5 the 1080-unit canvas is 540 pixels wide, which leaves a bar of 270 pixels on
  // either side.
  Viewport viewport = Viewport::letterbox(1080, 960);
  Ref<Node> target;
  Recorder* rec = nullptr;
  std::vector<bool> pauses;
  std::vector<bool> focus;
};

TEST_F(InputMapperTest, AClickIsATapAtTheCanvasPointUnderTheMouse) {
  // x is (560 - 540) * 2 = 40 and y is (480 - 470) * 2 = 20. Down and up arrive before a single
  // frame, yet neither may be lost.
  send(mouseButton(SDL_MOUSEBUTTONDOWN, 560, 470));
  send(mouseButton(SDL_MOUSEBUTTONUP, 560, 470));
  frame();
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"press", "release", "tap"}));
  EXPECT_EQ(rec->lastPress, (Vec2{40, 20}));
}

TEST_F(InputMapperTest, ClicksOutsideTheCanvasAndOtherButtonsReachNothing) {
  send(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 480));  // in the left bar
  send(mouseButton(SDL_MOUSEBUTTONUP, 100, 480));
  // This pixel is canvas (0, 0), where a left click does reach the target, so the button alone
  // must keep it out.
  send(mouseButton(SDL_MOUSEBUTTONDOWN, 540, 480, SDL_BUTTON_RIGHT));
  send(mouseButton(SDL_MOUSEBUTTONUP, 540, 480, SDL_BUTTON_RIGHT));
  // An up whose down happened outside the window.
  send(mouseButton(SDL_MOUSEBUTTONUP, 540, 480));
  frame();
  EXPECT_TRUE(rec->seen.empty());
}

TEST_F(InputMapperTest, HoldingAcrossFramesIsAPressThenARelease) {
  send(mouseButton(SDL_MOUSEBUTTONDOWN, 540, 480));
  frame();
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"press"}));
  EXPECT_TRUE(mapper.pointerHeld());
  // Idle frames while holding add no entries, and the release after them still counts as a tap.
  for (int i = 0; i < 30; ++i) frame();
  send(mouseButton(SDL_MOUSEBUTTONUP, 540, 480));
  frame();
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"press", "release", "tap"}));
}

TEST_F(InputMapperTest, MovingWhileHeldDrags) {
  send(mouseButton(SDL_MOUSEBUTTONDOWN, 540, 480));
  send(motion(545, 480));  // 10 canvas units: not yet a drag
  frame();
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"press"}));
  // These points lie 40 and 80 canvas units from the press. The up comes in the same frame, so the
  // whole drag must be reported at once, with release before end and no tap.
  send(motion(560, 480));
  send(motion(580, 480));
  send(mouseButton(SDL_MOUSEBUTTONUP, 580, 480));
  frame();
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"press", "begin", "drag", "release", "end"}));
}

TEST_F(InputMapperTest, TheWheelScrollsTheListUnderThePointer) {
  Ref<Node> list = Node::create("List");
  list->setPosition(0, -500);
  list->setSize(400, 200);
  ScrollList& l = list->addScrollList();
  screen.root().append(list);
  // Ten rows of 100 units against a list height of 200 give the list something to scroll.
  for (int i = 0; i < 10; ++i) {
    Ref<Node> row = Node::create("Row");
    row->setSize(400, 100);
    row->addImage();
    list->append(row);
  }
  // wheel() leaves the event's own mouse position at zero, so this motion has to tell the mapper
  // where the pointer is. Pixel 730 is canvas y (480 - 730) * 2 = -500, the list's position.
  send(motion(540, 730));  // over the list
  send(wheel(-2));         // toward the player: further down the list
  frame();
  EXPECT_FLOAT_EQ(l.scrollOffset(), 2 * InputMapper::kWheelStep);
  send(wheel(1));
  frame();
  EXPECT_FLOAT_EQ(l.scrollOffset(), InputMapper::kWheelStep);
  send(wheel(1, true));  // a flipped wheel turns the other way
  frame();
  EXPECT_FLOAT_EQ(l.scrollOffset(), 2 * InputMapper::kWheelStep);
}

TEST_F(InputMapperTest, KeysGoToTheFocusedFieldAndEscapeIsTheBackKey) {
  Ref<Node> field = Node::create("Field");
  field->setPosition(0, 400);
  field->setSize(400, 100);
  std::string ended;
  field->addInputField().onEndEdit = [&](const std::string& t) { ended = t; };
  screen.root().append(field);

  // Pixel y 280 is canvas y 400, on the field; the tap gives it the focus that the following text
  // needs.
  send(mouseButton(SDL_MOUSEBUTTONDOWN, 540, 280));
  send(mouseButton(SDL_MOUSEBUTTONUP, 540, 280));
  send(textInput("Zoë"));
  send(textInput("x"));
  send(keyDown(SDLK_BACKSPACE));
  // The text goes from "Zoëx" to "Zoë" to "Zo": a repeat deletes too, and a deletion takes the
  // whole two-byte "ë". The next input then makes "Zoé".
  send(keyDown(SDLK_BACKSPACE, true));  // held: repeats
  send(textInput("é"));
  send(keyDown(SDLK_a));  // letters come as text, not as keys
  frame();
  EXPECT_EQ(field->inputField()->text(), "Zoé");
  send(keyDown(SDLK_RETURN, true));  // a held Enter does not end the edit again
  frame();
  EXPECT_TRUE(ended.empty());
  send(keyDown(SDLK_KP_ENTER));
  frame();
  EXPECT_EQ(ended, "Zoé");

  EXPECT_FALSE(screen.backKeyDown());
  send(keyDown(SDLK_ESCAPE));
  frame();
  EXPECT_TRUE(screen.backKeyDown());
  // The back key lasts for one frame, and a repeat doesn't renew it, so holding Escape counts as
  // one press.
  send(keyDown(SDLK_ESCAPE, true));
  frame();
  EXPECT_FALSE(screen.backKeyDown());
}

TEST_F(InputMapperTest, WindowEventsBecomeTheAppsLifecycle) {
  send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_TRUE(mapper.minimized());
  // A second minimise must not report another pause: the four events give just one true and one
  // false.
  send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  send(windowEvent(SDL_WINDOWEVENT_RESTORED));
  send(windowEvent(SDL_WINDOWEVENT_RESTORED));  // restored from maximised: no pause ended
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_FALSE(mapper.minimized());

  send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));

  EXPECT_FALSE(app.quitRequested());
  send(windowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(app.quitRequested());
}

TEST_F(InputMapperTest, TheQuitEventQuits) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  send(e);
  EXPECT_TRUE(app.quitRequested());
}

TEST_F(InputMapperTest, LosingFocusWhileHeldEndsThePress) {
  send(mouseButton(SDL_MOUSEBUTTONDOWN, 540, 480));
  // Losing focus stands in for the missing up: it releases the press where it was, so a tap still
  // follows. The mapper then no longer holds the pointer, and the real up adds no fourth entry.
  send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  frame();
  EXPECT_FALSE(screen.isPressed());
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"press", "release", "tap"}));
  send(mouseButton(SDL_MOUSEBUTTONUP, 540, 480));  // the late up is ours no more
  frame();
  EXPECT_EQ(rec->seen.size(), 3u);
}

}  // namespace
}  // namespace fw

#endif  // FW_WITH_WINDOW
