// The layout check over every page of the game screen (support/PageWalk.h,
// support/LayoutCheck.h), on three accounts: a fresh one; one the scripted
// player has played for a day at the journey's pace; and that one grown
// further with the loot and reveals a day does not yet bring (gear, jewels,
// a pet, every element progress reveals), so that every page has been seen
// with content. Then the start-up's pages, the welcome-back rewards, and
// the title screen.
#ifdef FW_WITH_WINDOW
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "equipment/EquipController.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "shell/PlayerSteps.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "support/PageLayout.h"
#include "support/PageWalk.h"
#include "support/ScriptedPlayer.h"
#include "support/TestGame.h"

namespace fw {
namespace {

using test::LayoutCheck;
using test::PagesChecked;

constexpr float kFrame = 1.0f / 60;
// The journey's pace: a round of the player every game minute.
constexpr double kRoundEvery = 60;
constexpr double kDay = 24 * 3600;

// What a longer run drops and reveals: gear and jewels in the bags, every
// pet captured, every element that progress reveals shown.
void growFurther(Game& game) {
  EquipController& equip = game.equipController();
  for (int32_t i = 0; i < 12; ++i) equip.rollEquipment();
  for (int32_t i = 0; i < 6; ++i) equip.rollJewel();
  PetController& pets = game.petController();
  for (int32_t slot = 0; slot < pets.petList.lengthOrZero(); ++slot) {
    const PetSlot* view = pets.petList[slot] ? pets.petList[slot]->getBehaviour<PetSlot>() : nullptr;
    if (!view || !view->petitem) continue;
    for (int32_t piece = 0; piece < 100000 && !view->petitem->enabled; ++piece) pets.petLootDropped(slot, "");
  }
  SkillController& skills = game.skillController();
  for (int32_t k = 0; k < skills.skillunlocked.lengthOrZero(); ++k) skills.skillunlocked[k] = 1;
  game.uiController().skillBuyButtonInitialize();
  UIController& ui = game.uiController();
  for (int32_t i = 0; i < ui.hideSupply.lengthOrZero(); ++i) reveal(ui.hideSupply, ui.hideSupplyBool, i);
  for (int32_t i = 0; i < ui.newAccountMap.lengthOrZero(); ++i) reveal(ui.newAccountMap, ui.newAccountMapBool, i);
  game.step(kFrame);
}

TEST(PageLayout, EveryPageOfAFreshAPlayedAndAGrownAccount) {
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
  report(test::checkEveryPage(*fresh.game, "fresh account", check));

  test::TestGame played{false, true};
  played.random->thenSeeded(7);
  Game& game = *played.game;
  startNewAccount(game, 1);
  test::ScriptedPlayer player(game);
  const double end = game.scheduler().timeExact() + kDay;
  while (game.scheduler().timeExact() < end) {
    player.playRound();
    game.advance(kRoundEvery, kFrame);
  }
  report(test::checkEveryPage(game, "played account", check));

  growFurther(game);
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

}  // namespace
}  // namespace fw

#endif  // FW_WITH_WINDOW
