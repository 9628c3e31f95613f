// Which of SDL's video drivers count as a display.
#ifdef FW_WITH_WINDOW
#include <gtest/gtest.h>

#include "frontend/GameWindow.h"

namespace fw {
namespace {

TEST(VideoDriver, DriversThatDrawNowhereAreNoDisplayUnlessAskedFor) {
  struct Case {
    const char* driver;
    const char* requested;  // SDL_VIDEODRIVER
    bool shows;
  };
  const Case cases[] = {
      {"x11", "", true},
      {"wayland", "", true},
      {"x11", "offscreen", true},
      // DISPLAY names a display that does not answer: SDL fell back.
      {"offscreen", "", false},
      {"dummy", "", false},
      {"offscreen", "x11", false},
      {"dummy", "wayland,x11", false},
      // The user asked for it.
      {"offscreen", "offscreen", true},
      {"dummy", "DUMMY", true},
      {"offscreen", "wayland, offscreen", true},
      {"offscreen", "offscreen2", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(videoDriverShowsWindow(c.driver, c.requested), c.shows) << c.driver << " / " << c.requested;
}

}  // namespace
}  // namespace fw
#endif
