// The simulated advert as the player meets it: the game shows an advert,
// the panel asks, and the player's taps (or the back key) decide the result.
#include "scene/AdvertPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/TestGame.h"

namespace fw {
namespace {

// One simulated frame, so frames(60) covers one second and frames(300) five.
constexpr float kDt = 1.0f / 60;

// Drives the panel through the game's own advert service: show() makes the request, the panel
// presents it, taps or the back key decide it, and the answer lands in results on a later frame.
// Tests therefore step the game before they read results.
class AdvertPanelTest : public ::testing::Test {
 protected:
  AdvertPanelTest() {
    // With no automatic answer, the result has to come from the panel set as presenter on the next
    // line.
    adverts().setAutomaticAnswer(std::nullopt);
    adverts().setPresenter(panel);
    adverts().initialize("test-game", true);
  }

  LocalAdverts& adverts() { return *t.game->services().localAdverts; }
  Screen& screen() { return t.game->screen(); }
  void show() {
    adverts().show("rewardedVideo", [this](AdResult r) { results.push_back(r); });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) t.game->step(kDt);
  }
  // Dereferences both the panel's node and the found control unchecked, so call it only while an
  // advert is open and with a name that exists under Dialog.
  Node& control(const char* name) { return *panel->panel()->find(std::string("Dialog/") + name); }
  void tap(const char* name) { screen().tap(control(name)); }

  // Declared before panel, whose initializer takes the screen and scheduler from this game.
  test::TestGame t;
  std::shared_ptr<AdvertPanel> panel = std::make_shared<AdvertPanel>(t.game->screen(), t.game->scheduler());
  std::vector<AdResult> results;
};

TEST_F(AdvertPanelTest, AnAdvertOpensAPanelOverEverythingNamingThePlacement) {
  show();
  ASSERT_TRUE(panel->isOpen());
  EXPECT_EQ(panel->panel()->parent(), &screen().root());
  EXPECT_EQ(panel->panel()->canvasGroup()->renderLayer, AdvertPanel::kRenderLayer);
  EXPECT_EQ(control("Title").text()->text(), "Simulated advert");
  // In words, not as the advert network's id.
  EXPECT_EQ(control("Placement").text()->text(), "Rewarded video advert");
  frames(10);
  EXPECT_TRUE(results.empty());
}

TEST_F(AdvertPanelTest, WatchingFinishesOnlyAfterTheCountdown) {
  show();
  tap("WatchButton");
  frames(1);
  EXPECT_FALSE(control("WatchButton").activeSelf());
  EXPECT_EQ(control("Status").text()->text(), "The advert ends in 3 s");
  t.game->advance(1.0, kDt);
  EXPECT_EQ(control("Status").text()->text(), "The advert ends in 2 s");

  // Just short of the whole countdown nothing is answered yet.
  t.game->advance(AdvertPanel::kWatchSeconds - 1.0 - 0.1, kDt);
  EXPECT_TRUE(panel->isOpen());
  EXPECT_TRUE(results.empty());

  // The steps so far come to 1/60 + 1.0 + (kWatchSeconds - 1.1), about 0.08 s short of the end;
  // 0.2 s more passes it by about 0.12 s.
  t.game->advance(0.2, kDt);
  EXPECT_FALSE(panel->isOpen());
  frames(1);  // the answer reaches the game on the next drain
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
  frames(300);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(AdvertPanelTest, SkipAndTheBackKeySkipAtOnceEvenWhileTheAdvertPlays) {
  enum class Way { Skip, Back, SkipWhilePlaying, BackWhilePlaying };
  for (Way way : {Way::Skip, Way::Back, Way::SkipWhilePlaying, Way::BackWhilePlaying}) {
    SCOPED_TRACE(static_cast<int>(way));
    results.clear();
    show();
    if (way == Way::SkipWhilePlaying || way == Way::BackWhilePlaying) {
      tap("WatchButton");
      t.game->advance(1.5, kDt);
    }
    // Holding the reference keeps the node object alive, so that isDestroyed() can still be asked
    // after the panel has let go of it.
    Ref<Node> shown = panel->panel();
    if (way == Way::Back || way == Way::BackWhilePlaying) {
      screen().backKey();
    } else {
      tap("SkipButton");
    }
    frames(1);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_TRUE(shown->isDestroyed());
    frames(1);
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Skipped});
    // The stopped countdown never finishes the advert later.
    t.game->advance(AdvertPanel::kWatchSeconds + 1.0, kDt);
    EXPECT_EQ(results.size(), 1u);
  }
}

TEST_F(AdvertPanelTest, ASecondAdvertWhileOneIsOpenFailsAndLeavesTheFirstAlone) {
  show();
  Ref<Node> first = panel->panel();
  show();
  frames(1);
  // The refusal belongs to the second request, yet it arrives first, because the first advert is
  // still waiting for its answer.
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
  EXPECT_EQ(panel->panel(), first);
  tap("SkipButton");
  frames(2);
  EXPECT_EQ(results, (std::vector<AdResult>{AdResult::Failed, AdResult::Skipped}));

  // Once answered, the next advert asks again.
  show();
  EXPECT_TRUE(panel->isOpen());
}

TEST_F(AdvertPanelTest, ThePanelCatchesTouchesMeantForWhatLiesBelow) {
  Ref<Node> below = Node::create("Below");
  below->setSize(Screen::canvasWidth, Screen::canvasHeight);
  int clicks = 0;
  below->addButton().onClick = [&clicks] { ++clicks; };
  // Index 0 puts the button behind its siblings, and its full canvas size means a tap at its
  // centre would count if the panel let it through.
  screen().root().insert(0, below);
  show();
  screen().tap(*below);
  frames(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(panel->isOpen());
}

TEST(AdvertPanelLifetime, APanelThatGoesWhileAskingFailsTheAdvert) {
  test::TestGame t;
  // Declared before the panel because the panel's destructor calls back into this vector.
  std::vector<AdResult> results;
  auto panel = std::make_unique<AdvertPanel>(t.game->screen(), t.game->scheduler());
  // Presented directly, without the advert service, so the failure is recorded during reset() and
  // no frame is needed before the check.
  panel->present("rewardedVideo", [&](AdResult r) { results.push_back(r); });
  Ref<Node> shown = panel->panel();
  panel.reset();
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
  EXPECT_TRUE(shown->isDestroyed());
  // The scheduler outlives the panel; running it on shows that nothing left there answers a second
  // time.
  t.game->advance(5.0, kDt);
  EXPECT_EQ(results.size(), 1u);
}

}  // namespace
}  // namespace fw
