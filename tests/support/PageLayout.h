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

// One line a fault: "<page>: <node path>: <what>".
std::string faultLine(const LayoutFault& f);

}  // namespace fw::test

#endif  // FW_WITH_WINDOW
