// A headless game whose battle state a test sets by hand, with a record of
// the routines started and a view of the log and the floating texts.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "hero/TreeController.h"
#include "hero/TreeSlot.h"
#include "progression/AscendController.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "skills/SkillCard.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/ShellScreen.h"
#include "support/TalentNodes.h"
#include "support/TestGame.h"

namespace fw::test {

// Which routines started, and how many of each battle group still live.
struct RoutineLog : Recorder {
  std::vector<std::string> names;
  std::map<GroupId, int> live;
  void started(std::string_view name, const void*, GroupId group) override {
    names.emplace_back(name);
    ++live[group];
  }
  void stopped(std::string_view, const void*, GroupId group) override { --live[group]; }
  void finished(std::string_view, const void*, GroupId group) override { --live[group]; }
  int count(const std::string& name) const {
    int n = 0;
    for (const std::string& s : names) n += s == name;
    return n;
  }
};

class BattleFixture : public ::testing::Test {
 public:
  // With gameScene the game screen is built (rows, buttons, message boxes).
  explicit BattleFixture(bool gameScene = false)
      : g(false, gameScene),
        battle(g.game->battleController()),
        stats(g.game->statsController()),
        dc(g.game->damageController()),
        ui(g.game->uiController()),
        hero(*stats.heroStats) {
    g.game->scheduler().setRecorder(&routines);
    ui.logOpened = true;
    WorldController& worlds = g.game->worldController();
    worlds.world = Array<Ref<World>>::New(8);
    for (Ref<World>& w : worlds.world) w = New<World>();
    hero.cHP = hero.mHP = 100;
  }
  ~BattleFixture() override { g.game->scheduler().setRecorder(nullptr); }
  // A fixture can also stand alone, one per case of a table.
  void TestBody() override {}

  // Talent node n becomes taken.
  void take(int32_t node) { takeTalentNode(*g.game, node); }

  // A hero of `level` with the Normal Hit card in its top row.
  void armedHero(int32_t level) {
    SkillController& skills = g.game->skillController();
    skills.skillData();
    stats.BaseStats();
    ui.skillSlotUIPicked = Array<Ref<Node>>::New(60);
    for (Ref<Node>& slot : ui.skillSlotUIPicked) slot = Node::create("slot");
    Ref<Node> card = Node::create("card");
    card->addBehaviour<SkillCard>().skill = skills.skillNormalHit[0];
    ui.skillSlotUIPicked[0]->append(card);
    stats.heroStats->LVL = level;
  }
  // Starts a battle and runs it to its end, at most `seconds` of game time.
  void fightToTheEnd(double seconds) {
    battle.nextBattle = true;
    g.game->scheduler().start(&battle, battle.StartBattle(), 0, "StartBattle");
    for (double t = 0; t < seconds && !logged("Battle has ended!"); t += 0.5) g.game->advance(0.5, 1.0f / 60);
  }

  std::vector<std::string> logLines() const {
    std::vector<std::string> out;
    for (const auto& line : test::combatLog(*g.game)) out.push_back(line.text);
    return out;
  }
  bool logged(const std::string& text) const {
    for (const auto& line : test::combatLog(*g.game))
      if (line.text == text) return true;
    return false;
  }
  bool shownText(const std::string& text) const {
    for (const auto& t : test::floatingTexts(*g.game))
      if (t.text == text) return true;
    return false;
  }
  World& world(int32_t i) { return *g.game->worldController().world[i]; }
  std::vector<std::string> shownTexts() const {
    std::vector<std::string> out;
    for (const auto& t : test::floatingTexts(*g.game)) out.push_back(t.text);
    return out;
  }
  // The open message boxes' texts, oldest first (game screen only).
  std::vector<std::string> popups() const {
    std::vector<std::string> out;
    for (const Ref<Node>& box : ui.mainCanvas->children()) out.push_back(box->find("Frame/Message")->text()->text());
    return out;
  }

  TestGame g;
  RoutineLog routines;
  BattleController& battle;
  StatsController& stats;
  DamageController& dc;
  UIController& ui;
  UnitStats& hero;
};

}  // namespace fw::test
