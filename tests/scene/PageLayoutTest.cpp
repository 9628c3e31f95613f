// The layout check over every page of the game screen (support/PageWalk.h,
// support/LayoutCheck.h), on two accounts: a fresh one, and one the
// scripted player has played for four hours, grown with what a longer run
// brings (gear and jewels, every pet, every shop kind, every element that
// progress reveals), so that every page is seen with content. Then the
// start-up's pages, the welcome-back rewards, and the title screen. The
// journey (tests/journey) checks every page of its first day's account.
// Last, a slot's information with each kind of skill in it.
#ifdef FW_WITH_WINDOW
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "shell/PanelSwitch.h"
#include "shell/PlayerSteps.h"
#include "shell/TextLog.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "skills/SkillTestKit.h"
#include "support/PageLayout.h"
#include "support/PageWalk.h"
#include "support/TestGame.h"

namespace fw {
namespace {

using test::LayoutCheck;
using test::PagesChecked;

TEST(PageLayout, EveryPageOfAFreshAndAGrownAccount) {
  TextFont font;
  ASSERT_EQ(font.warning(), "") << "the check measures with the window's font";
  LayoutCheck check(font);
  std::set<std::string> reached;
  const auto report = [&](const PagesChecked& r) {
    for (const test::LayoutFault& f : r.faults) ADD_FAILURE() << test::faultLine(f);
    reached.insert(r.opened.begin(), r.opened.end());
  };

  test::TestGame fresh{false, true};
  fresh.random->thenSeeded(5);
  startNewAccount(*fresh.game, 1);
  const PagesChecked first = test::checkEveryPage(*fresh.game, "fresh account", check);
  report(first);
  // Pages whose fresh state differs: the shop before any skill quest, with
  // no kind to sell.
  for (const char* page : {"Skills/Shop"})
    EXPECT_NE(std::find(first.opened.begin(), first.opened.end(), page), first.opened.end())
        << "the fresh account did not open " << page;

  // A short play, then what a longer run brings; the journey checks the
  // pages of an account a day old (tests/journey).
  test::TestGame played{false, true};
  played.random->thenSeeded(7);
  Game& game = *played.game;
  test::playAndGrow(game);
  const PagesChecked grown = test::checkEveryPage(game, "grown account", check);
  report(grown);

  // The start-up's pages and the title screen, each of which has to show.
  for (const PagesChecked& other : {test::checkStartUp(check), test::checkTitleScene(check)}) {
    report(other);
    for (const std::string& m : other.missed) ADD_FAILURE() << m;
  }

  for (const test::Page& p : test::gamePages())
    if (!reached.count(p.name)) ADD_FAILURE() << "no account opened the page " << p.name;
  for (const std::string& m : grown.missed) std::printf("the grown account did not open %s\n", m.c_str());
  std::printf("pages checked: %d, texts checked: %d\n", check.pagesChecked(), check.textsChecked());
}

// A new account in slot 1 and the check that measures with the window's
// font.
struct FreshAccount {
  TextFont font;
  LayoutCheck check{font};
  test::TestGame played{false, true};
  Game& game = *played.game;
  FreshAccount() {
    played.random->thenSeeded(5);
    startNewAccount(game, 1);
  }
};

// A slot's information shows every line of its title and figures at once
// for every kind of skill, each slotted where it goes: an active kind in a
// row's first slot, a support kind beside it.
TEST(PageLayout, EverySkillKindsFiguresAreInViewInItsSlotsInformation) {
  FreshAccount fresh;
  Game& game = fresh.game;
  LayoutCheck& check = fresh.check;
  SkillController& skills = game.skillController();
  UIController& ui = game.uiController();
  test::PageWalk walk(game);
  ASSERT_TRUE(walk.taps({"BottomBar/Skills", "Tabs/SkillsTab/Owner0"}));
  for (int32_t k = 0; k < 18; ++k) {
    const test::KindArrays& kind = test::kKindArrays[k];
    SCOPED_TRACE(kind.name);
    const Ref<Skill> skill = (skills.*kind.current)[0];
    skill->unlocked = true;
    skills.createSingleSkill(k);
    const int32_t slot = skill->SkillSlots == SkillSlots::Active ? 0 : 1;
    ui.lastSlotPickedSkill = slot;
    ui.removeSkill();
    ui.PopulateSkills(slot);
    ui.openSParent();
    const Ref<Node>& list = slot == 0 ? ui.sSlotParentContent : ui.sSlotParentSprtContent;
    Ref<Node> card;
    for (const Ref<Node>& c : list->children())
      if (const SkillCard* sc = c->getBehaviour<SkillCard>(); sc && sc->skill == skill) card = c;
    ASSERT_TRUE(card);
    ui.PickSkills(card->siblingIndex(), skill);
    walk.wait(0.5);
    ASSERT_EQ(panelAlpha(ui.sInfoParent), 1);
    for (const test::LayoutFault& f : check.check(game.screen(), kind.name)) ADD_FAILURE() << test::faultLine(f);
  }
}

// A battle's separator, longer than a row holds at a readable size, is a
// rule across its row among lines that stay text.
TEST(PageLayout, TheCombatLogsSeparatorIsARuleAcrossItsRow) {
  FreshAccount fresh;
  Game& game = fresh.game;
  LayoutCheck& check = fresh.check;
  UIController& ui = game.uiController();
  ui.combatLogOpen();
  ui.combatLogPanel();
  test::PageWalk(game).wait(0.5);
  const std::string separator(161, '-');
  for (const std::string& line : {std::string("Battle has ended!"), separator, std::string("Hero dealt 12.0 damage!")})
    ui.LogText(line, Color::white);
  test::PageWalk(game).wait(0.1);
  for (const test::LayoutFault& f : check.check(game.screen(), "combat log")) ADD_FAILURE() << test::faultLine(f);

  // The battle running meanwhile logs lines of its own before these.
  const std::vector<Ref<Node>>& all = *ui.logControl->textItems;
  ASSERT_GE(all.size(), 3u);
  const std::vector<Ref<Node>> rows(all.end() - 3, all.end());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const Ref<Node> rule = rows[i]->findChild(TextLogItem::kRule);
    ASSERT_TRUE(rule);
    const bool isRule = i == 1;
    EXPECT_EQ(rule->activeSelf(), isRule);
    EXPECT_EQ(rows[i]->text()->text().empty(), isRule);
  }
  EXPECT_GT(rows[1]->findChild(TextLogItem::kRule)->worldRect().width(), 0.9f * rows[1]->worldRect().width());
}

}  // namespace
}  // namespace fw

#endif  // FW_WITH_WINDOW
