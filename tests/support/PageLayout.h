// The layout check over every page a walk opens (support/PageWalk.h,
// support/LayoutCheck.h), for the PageLayout tests and the journey's day.
#pragma once
#ifdef FW_WITH_WINDOW

#include <string>
#include <vector>

#include "support/LayoutCheck.h"

namespace fw {
class Game;
}

namespace fw::test {

struct PagesChecked {
  std::vector<LayoutFault> faults;
  std::vector<std::string> opened;  // the pages checked
  std::vector<std::string> missed;  // "<page>: <why>" of the pages the account could not open
};

// Opens every page of the game and checks each; `account` prefixes the
// page names in the faults ("fresh account: Town/Bag").
PagesChecked checkEveryPage(Game& game, const std::string& account, LayoutCheck& check);

// The pages of the start-up, each checked as it shows: the login screen,
// its options, the character screen, the loading screen and a new
// account's welcome; then, on a played account started again eight hours
// later, the welcome-back rewards. Names start "Start-up/".
PagesChecked checkStartUp(LayoutCheck& check);

// The title screen a window shows before the game's screens are built
// (app --title-scene), as "Title".
PagesChecked checkTitleScene(LayoutCheck& check);

// One line a fault: "<page>: <node path>: <what>".
std::string faultLine(const LayoutFault& f);

}  // namespace fw::test

#endif  // FW_WITH_WINDOW
