// Every page of the game screen, each with how a player opens it: the tabs,
// their sub-pages, the overlays, a message box and the tooltips. A walk
// opens them one after another from the battle screen by tapping as the
// player would (support/Taps.h) and hands each page that opened to a visit:
// the layout check reads it (support/LayoutCheck.h), the page-shots program
// photographs it (tests/pageshots).
//
// A page that the account cannot open yet (a mode that progress reveals, a
// pet page before the first pet) is left out of that walk and named in its
// result, so that a check can demand that some account reached it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/Node.h"

namespace fw {
class AdvertPanel;
class Game;
class LeaderboardPanel;
}  // namespace fw

namespace fw::test {

class PageWalk;

struct Page {
  std::string name;  // "Tab/Page", "Overlay/Page"
  // Opens the page from the battle screen; false when a step found nothing
  // to tap, so the page did not open.
  std::function<bool(PageWalk&)> open;
};

// What a longer run than a test's brings, so that every page has content:
// gear and jewels dropped, every pet captured, every shop kind unlocked,
// every element that progress reveals shown.
void growAccount(Game& game);
// A new account in slot 1 that the scripted player has played for four
// hours at the journey's pace (a round every game minute), then grown.
void playAndGrow(Game& game);

// Every page, in walking order.
const std::vector<Page>& gamePages();
// The page of that name, or null.
const Page* findPage(std::string_view name);

// The panels a run of the window puts up for the online services
// (app/Run.cpp): the advert's stand-in and the leaderboards, so that their
// pages open. The adverts wait for the player's answer while it lives.
class ServicePanels {
 public:
  explicit ServicePanels(Game& game);
  ~ServicePanels();
  ServicePanels(const ServicePanels&) = delete;
  ServicePanels& operator=(const ServicePanels&) = delete;

 private:
  Game& game_;
  std::shared_ptr<AdvertPanel> adverts_;
  std::unique_ptr<LeaderboardPanel> boards_;
};

class PageWalk {
 public:
  explicit PageWalk(Game& game) : game_(game) {}

  Game& game() const { return game_; }

  // Taps the control at `path` below "GameScreen/" when a tap reaches it;
  // then runs a few frames, so that an opening animation has played.
  bool tap(std::string_view path);
  // Taps each path in turn; true when every tap reached its control.
  bool taps(std::initializer_list<std::string_view> paths);
  // Taps the first reachable control below `under` whose name starts with
  // `prefix` and, where `also` is given, for which it holds.
  bool tapFirst(std::string_view under, std::string_view prefix, const std::function<bool(const Node&)>& also = {});
  // Presses the first reachable control below `under` whose name starts
  // with `prefix`, holds it a second (a long press) and lets go.
  bool holdFirst(std::string_view under, std::string_view prefix);
  // The node at `path` below "GameScreen/", or under a container of the
  // game screen's (support/Taps.h, findOnScreen).
  Ref<Node> resolve(std::string_view path) const;
  // Runs frames for `seconds` of game time.
  void wait(double seconds);

  // Back to the battle screen: every overlay and message box closed, the
  // Fight tab shown.
  void home();

  // Opens each page from the battle screen and visits those that opened;
  // returns those that did not, each as "<page>: <the step that failed>".
  std::vector<std::string> walk(const std::function<void(const Page&)>& visit);
  // Opens one page (after home()); false when it did not open.
  bool open(const Page& page);

 private:
  Ref<Node> firstBelow(std::string_view under, std::string_view prefix,
                       const std::function<bool(const Node&)>& also = {}) const;
  // Closes the open message boxes, newest first; false when none was open.
  bool closeMessageBoxes();
  Game& game_;
  std::string failed_;  // why the last page did not open
};

}  // namespace fw::test
