// A control that acts wears its panel's face for acting controls, and only
// one that does nothing wears the greyed face (scene/SceneKit.h,
// showActing): over every page a walk opens (support/PageWalk.h), on a new
// account and on a grown one with quests and daily tasks to claim, a task
// claimed, a world and a boss chosen and the raids and titans open; and
// there the FIGHT buttons of the boss, raid and titan lists wear one face.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "maps/InventoryController.h"
#include "platform/screen/Screen.h"
#include "progression/DailyController.h"
#include "progression/QuestController.h"
#include "scene/SceneKit.h"
#include "shell/ActingFace.h"
#include "shell/GameController.h"
#include "shell/PlayerSteps.h"
#include "shell/SlotRows.h"
#include "shell/WorldController.h"
#include "support/PageWalk.h"
#include "support/Taps.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Drawn: active and no canvas group on the way up that hides it.
bool drawn(const Node& n) {
  if (!n.activeInHierarchy()) return false;
  for (const Node* at = &n; at; at = at->parent())
    if (at->canvasGroup() && !(at->canvasGroup()->alpha() > 0)) return false;
  return true;
}

bool ownInput(const Node& n) { return n.button() ? n.button()->interactable : n.toggle() && n.toggle()->interactable; }

// What the screen shows now that breaks the rule, one line a control:
// "<path>: <what>". A control with its two looks (shell/ActingFace.h) that
// does nothing wears the greyed one, so that a writer that stops it without
// setActing is caught too.
std::set<std::string> faceFaults(const Screen& screen) {
  std::set<std::string> out;
  test::eachBelow(screen.root(), [&](const Ref<Node>& n) {
    if ((!n->button() && !n->toggle()) || !n->image() || !drawn(*n)) return;
    const bool greyed = n->image()->color == kit::kGreyedFace;
    const std::string path = test::nodePath(*n);
    if (greyed && test::reachable(screen, *n)) out.insert(path + ": takes taps but wears the greyed face");
    else if (greyed && ownInput(*n)) out.insert(path + ": wears the greyed face but is interactable");
    else if (!greyed && !ownInput(*n) && n->getBehaviour<ActingFace>())
      out.insert(path + ": does nothing but wears its acting face");
  });
  return out;
}

// Each fault with the pages it showed on, and the pages that opened.
struct Walked {
  std::map<std::string, std::vector<std::string>> faults;
  std::set<std::string> opened;
  // The face of each FIGHT that takes taps, by "<page>: <path>".
  std::map<std::string, Color> fights;
};
Walked walkFaces(Game& game) {
  Walked out;
  test::ServicePanels panels(game);
  test::PageWalk walk(game);
  walk.walk([&](const test::Page& page) {
    out.opened.insert(page.name);
    for (const std::string& f : faceFaults(game.screen())) out.faults[f].push_back(page.name);
    test::eachBelow(game.screen().root(), [&](const Ref<Node>& n) {
      const Text* label = n->button() && n->image() ? firstText(*n) : nullptr;
      if (label && label->text() == "FIGHT" && test::reachable(game.screen(), *n))
        out.fights.emplace(page.name + ": " + test::nodePath(*n), n->image()->color);
    });
  });
  return out;
}

void expectNoFaults(const Walked& w, const char* account) {
  for (const auto& [fault, pages] : w.faults) {
    std::string on;
    for (const std::string& p : pages) on += (on.empty() ? "" : ", ") + p;
    ADD_FAILURE() << account << ": " << fault << " (on " << on << ")";
  }
}

// The grown account with something in every state a claim button has:
// one-time and per-kill quests to claim (auto claim off), daily tasks
// signed in and one claimed, and the world and boss lists with a row chosen.
void setClaimsAndChoices(Game& game) {
  game.inventoryController().autoToggle[16] = false;
  game.gameController().MaxEnemyLevel = std::max(game.gameController().MaxEnemyLevel, 250);
  QuestController& quests = game.questController();
  quests.CheckQuestMilestone();
  for (int32_t i = 0; i < quests.questTrackerPer.lengthOrZero(); ++i)
    quests.questTrackerPer[i] = std::max(quests.questTrackerPer[i], 2 * quests.questGoalPer[i]);
  quests.CheckPerQuestMilestone();
  DailyController& daily = game.dailyController();
  daily.signinDaily();
  daily.dailyTracker[1] = daily.dailyTrackerMax[1];
  daily.dailyCheck(1);
  game.worldController().setWorld(0);
  game.worldController().setBoss(0);
  game.step(1.0f / 60);
}

TEST(ActingFaces, NoControlActsGreyedOrIsGreyedAndActsOnAFreshAccount) {
  test::TestGame fresh{false, true};
  fresh.random->thenSeeded(5);
  startNewAccount(*fresh.game, 1);
  const Walked w = walkFaces(*fresh.game);
  EXPECT_TRUE(w.opened.count("Daily"));
  expectNoFaults(w, "fresh account");
}

TEST(ActingFaces, NoControlActsGreyedOrIsGreyedAndActsOnAGrownAccountWithClaims) {
  test::TestGame played{false, true};
  played.random->thenSeeded(7);
  Game& game = *played.game;
  test::playAndGrow(game);
  setClaimsAndChoices(game);
  // What is claimable acts and what is claimed or chosen does not, so that
  // the walk sees both looks. (The walk's own taps and its ascension change
  // them afterwards.)
  QuestController& quests = game.questController();
  DailyController& daily = game.dailyController();
  WorldController& worlds = game.worldController();
  struct Seen {
    const char* what;
    Ref<Node> button;
    bool acts;
  };
  const Seen seen[] = {
      {"a claimable one-time quest", quests.questClaimButtonOne[0], true},
      {"a claimable per-kill quest", quests.questClaimButtonPer[7], true},
      {"an open daily task", daily.dailies[2], true},
      {"a claimed daily task", daily.dailies[1], false},
      {"the sign-in, signed in", daily.dailies[0], false},
      {"another world", rowChild(worlds.worldSlots, 1, 3), true},
      {"the chosen world", rowChild(worlds.worldSlots, 0, 3), false},
      {"another boss", rowChild(worlds.bossSlots, 1, 3), true},
      {"the chosen boss", rowChild(worlds.bossSlots, 0, 3), false},
  };
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.what);
    ASSERT_TRUE(s.button);
    Node* b = buttonNode(*s.button);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->button()->interactable, s.acts);
    EXPECT_EQ(b->image()->color == kit::kGreyedFace, !s.acts);
  }

  const Walked w = walkFaces(game);
  for (const char* page :
       {"Quests/One-time", "Quests/Per kill", "Daily", "Fight/Bosses", "Fight/Raids", "Fight/Titans"})
    EXPECT_TRUE(w.opened.count(page)) << "the grown account did not open " << page;
  expectNoFaults(w, "grown account");

  // The FIGHT of every list that offers one looks the same.
  ASSERT_FALSE(w.fights.empty());
  for (const char* page : {"Fight/Bosses", "Fight/Raids", "Fight/Titans"})
    EXPECT_TRUE(std::any_of(w.fights.begin(), w.fights.end(), [&](const auto& f) { return f.first.starts_with(page); }))
        << page << " shows no FIGHT that acts";
  for (const auto& [where, face] : w.fights) EXPECT_EQ(face, w.fights.begin()->second) << where;
}

}  // namespace
}  // namespace fw
