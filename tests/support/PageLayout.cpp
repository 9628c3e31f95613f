#include "support/PageLayout.h"

#ifdef FW_WITH_WINDOW

#include "shell/Game.h"
#include "support/PageWalk.h"

namespace fw::test {

PagesChecked checkEveryPage(Game& game, const std::string& account, LayoutCheck& check) {
  PagesChecked out;
  PageWalk walk(game);
  out.missed = walk.walk([&](const Page& page) {
    out.opened.push_back(page.name);
    for (LayoutFault& f : check.check(game.screen(), account + ": " + page.name)) out.faults.push_back(std::move(f));
  });
  return out;
}

std::string faultLine(const LayoutFault& f) { return f.page + ": " + f.path + ": " + f.what; }

}  // namespace fw::test

#endif  // FW_WITH_WINDOW
