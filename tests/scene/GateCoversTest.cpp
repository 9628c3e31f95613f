// The progress gates' covers on the built screen of a fresh account: a
// showing cover keeps every tap, drag and drop from what it closes, over its
// whole face, and once its gate opens the slot answers again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/Screen.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PlayerSteps.h"
#include "shell/UIController.h"
#include "support/PageWalk.h"
#include "support/Taps.h"
#include "support/TestGame.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;
// How far inside a cover's edges its corner taps land.
constexpr float kCornerInset = 6;

class GateCovers : public ::testing::Test {
 protected:
  GateCovers() {
    g.random->thenSeeded(3);
    startNewAccount(game, 1);
    countClicks();
  }

  // Every button of the game screen counts its clicks, so that a tap that
  // reaches anything at all shows.
  void countClicks() {
    test::eachBelow(game.screen().root(), [this](const Ref<Node>& n) {
      if (!n->button() || !n->button()->onClick) return;
      n->button()->onClick = [this, node = n.get(), click = n->button()->onClick] {
        clicked.push_back(node);
        click();
      };
    });
  }

  // The centre and the four corners, just inside.
  static std::vector<Vec2> spots(const Node& cover) {
    const Rect r = cover.worldRect();
    const float l = r.xMin + kCornerInset, b = r.yMin + kCornerInset;
    const float rt = r.xMax - kCornerInset, t = r.yMax - kCornerInset;
    return {r.center(), {l, b}, {rt, b}, {l, t}, {rt, t}};
  }

  void tapAt(Vec2 p) {
    game.screen().pointerDown(p.x, p.y);
    game.screen().pointerUp(p.x, p.y);
    game.step(kFrame);
  }

  // Taps over the cover and drags from beside it onto it; nothing clicks.
  void expectSealed(const Node& cover, const std::string& what) {
    ASSERT_TRUE(cover.activeInHierarchy()) << what;
    clicked.clear();
    for (const Vec2& p : spots(cover)) {
      tapAt(p);
      EXPECT_TRUE(clicked.empty()) << what << ": a tap at (" << p.x << ", " << p.y << ") reached "
                                   << test::nodePath(*clicked.front());
      clicked.clear();
    }
    const Rect r = cover.worldRect();
    game.screen().drag(Vec2{r.xMin - 40, r.center().y}, r.center());
    game.step(kFrame);
    EXPECT_TRUE(clicked.empty()) << what << ": a drag onto it";
  }

  test::TestGame g{false, true};
  Game& game = *g.game;
  QuestController& quests = game.questController();
  UIController& ui = game.uiController();
  test::PageWalk walk{game};
  std::vector<const Node*> clicked;
};

struct Kind {
  const char* page;
  Array<Ref<Node>> QuestController::*covers;
  int32_t first;  // the first cover shown on that page
  int32_t count;  // how many of them it shows
};

TEST_F(GateCovers, AShowingCoverTakesEveryTapAndDragOverItsSlot) {
  // Each owner's skill page shows its own block; the pet-skill cover of
  // pet k lies on pet k's page.
  const Kind kinds[] = {
      {"Items/Maps", &QuestController::mapBlockObj, 0, quests.mapBlockObj.Length()},
      {"Skills/Hero", &QuestController::skillBlockObj, 0, quests.skillBlockObj.Length()},
      {"Skills/Pet 1", &QuestController::petskilllock, 0, 1},
      {"Skills/Pet 4", &QuestController::petskilllock, 3, 1},
      {"Items/Gear", &QuestController::equipBlockObj, 0, quests.equipBlockObj.Length()},
      {"Pets/Active", &QuestController::petBlockObj, 0, quests.petBlockObj.Length()},
  };
  for (const Kind& k : kinds) {
    const test::Page* page = test::findPage(k.page);
    ASSERT_NE(page, nullptr) << k.page;
    ASSERT_TRUE(walk.open(*page)) << k.page;
    const Array<Ref<Node>>& covers = quests.*k.covers;
    for (int32_t i = k.first; i < k.first + k.count; ++i)
      expectSealed(*covers[i], std::string(k.page) + " cover " + std::to_string(i));
  }
}

// A locked seat does nothing when tapped, and shows it: its slot takes no
// input (the kit's greyed look) until its gate opens, when it answers again.
TEST_F(GateCovers, ALockedPetSeatOpensNoSeatPanelAndLooksIt) {
  ASSERT_TRUE(walk.open(*test::findPage("Pets/Active")));
  const Ref<Node> slot = test::findOnScreen(game.screen(), "PetScreen/PetTab0/Active1");
  ASSERT_TRUE(slot);
  EXPECT_FALSE(test::reachable(game.screen(), *slot));
  clicked.clear();
  game.screen().tap(*slot);
  game.step(kFrame);
  EXPECT_TRUE(clicked.empty());
  for (int32_t i = 0; i < quests.petBlockObj.Length(); ++i) {
    const Ref<Node> seat = test::findOnScreen(game.screen(), "PetScreen/PetTab0/Active" + std::to_string(i));
    ASSERT_TRUE(seat) << i;
    EXPECT_EQ(seat->button()->interactable, !quests.petBlockObj[i]->activeSelf()) << i;
  }
  ASSERT_TRUE(quests.petBlockObj[1]->activeSelf());
  EXPECT_FALSE(slot->button()->interactable);

  game.gameController().MaxEnemyLevel = quests.petQuestTracker[1];
  quests.mapBlockCheck();
  game.step(kFrame);
  EXPECT_TRUE(slot->button()->interactable);
  EXPECT_TRUE(test::reachable(game.screen(), *slot));
}

TEST_F(GateCovers, ACardDroppedOnACoveredSkillSlotStaysOut) {
  ASSERT_TRUE(walk.open(*test::findPage("Skills/Hero")));
  // The first card, slotted in the open slot 0 as a new account starts.
  ASSERT_EQ(ui.skillSlotUIPicked[0]->childCount(), 1);
  const Ref<Node> card = ui.skillSlotUIPicked[0]->child(0);
  game.screen().drag(card->worldPosition(), ui.skillSlotUIPicked[1]->worldPosition());
  for (int32_t i = 0; i < 5; ++i) game.step(kFrame);
  EXPECT_EQ(ui.skillSlotUIPicked[1]->childCount(), 0);
}

TEST_F(GateCovers, AnOpenedGateLetsItsSlotAnswer) {
  game.gameController().MaxEnemyLevel = 1000000;
  game.gameController().ascendCount = 1;
  quests.mapBlockCheck();
  struct Open {
    const char* page;
    Ref<Node> slot;
  };
  const Open opens[] = {
      {"Items/Maps", ui.mapSlotUIPicked[1]},
      {"Skills/Hero", ui.skillSlotUIPicked[2]},
      {"Skills/Pet 1", ui.skillSlotUIPicked[12]},
      {"Items/Gear", ui.equipSlotUIPicked.entryOrZero(ui.equipSlotUIPicked.Length() - 1)},
      {"Pets/Active", test::findOnScreen(game.screen(), "PetScreen/PetTab0/Active1")},
  };
  for (const Open& o : opens) {
    ASSERT_TRUE(o.slot) << o.page;
    ASSERT_TRUE(walk.open(*test::findPage(o.page))) << o.page;
    clicked.clear();
    tapAt(o.slot->worldPosition());
    ASSERT_EQ(clicked.size(), 1u) << o.page;
    EXPECT_EQ(clicked.front(), o.slot.get()) << o.page;
  }
}

}  // namespace
}  // namespace fw
