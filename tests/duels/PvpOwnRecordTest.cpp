// The own PVP record taken from the live controllers, and its upload with
// the score at the first battle start.
#include <gtest/gtest.h>

#include <string>

#include "damage/DamageController.h"
#include "duels/PvpKit.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "skills/SkillController.h"
#include "support/TalentNodes.h"

namespace fw {
namespace {

TEST(PvpOwnRecord, TheRecordReadsTheLiveControllers) {
  test::PvpWorld w;
  Game& game = w.game;
  w.stats.heroStats->mHP = 1500;
  // The record sums the crit chance of its sources: 2 from the equipment and 3 from the tree must
  // read as 5 below. A source that replaced the other instead of adding would show 2 or 3.
  game.equipController().equipAdditive->critChance = 2;
  game.treeController().treeAdditive->critChance = 3;
  test::takeTalentNode(game, 302);
  test::takeTalentNode(game, 328);
  Array<Ref<Node>>& cells = game.petController().petSlotPicked;
  cells = Array<Ref<Node>>::New(4);
  for (Ref<Node>& c : cells) c = Node::create("cell");
  Ref<Node> view = Node::create("pet");
  PetSlot& pet = view->addBehaviour<PetSlot>();
  pet.petitem = New<PetItem>();
  pet.petstats = New<UnitStats>();
  pet.petstats->bAS = 1.5f;
  // The cell's index picks the record's pet fields: index 2 fills the third pet's, and the first
  // pet's stay inactive because cell 0 holds no pet.
  cells[2]->append(view);
  w.stats.pvpStatsSave->pvpBattleCount = 5;
  w.stats.pvpStatsSave->pvpWin = 3;
  w.stats.pvpStatsSave->pvpLoss = 2;

  w.stats.collectPVP();
  const PvpStats& r = *w.stats.pvpStats;
  EXPECT_EQ(r.mHP, 1500);
  EXPECT_EQ(r.critChance, 5);
  // Three wins at 20 points each give 60; the two losses take nothing off.
  EXPECT_EQ(r.pvpScore, 60);
  EXPECT_TRUE(r.tree302);
  EXPECT_TRUE(r.tree328);
  EXPECT_FALSE(r.tree323);
  EXPECT_FALSE(r.petOneActive);
  EXPECT_TRUE(r.petThreeActive);
  EXPECT_EQ(r.petThreeScript, pet.petitem);
  // Collecting also writes to the pet's own item: the speed was set on petstats alone, and the
  // item carries it afterwards.
  EXPECT_EQ(pet.petitem->bAS, 1.5f);
  // Arrays are the owners' own.
  const SkillController& skills = game.skillController();
  EXPECT_TRUE(r.skillRowDMGEFF.sameAs(skills.skillRowDMGEFF));
  EXPECT_TRUE(r.SkillActive.sameAs(skills.SkillActive));
  EXPECT_TRUE(r.dmgtype.sameAs(game.damageController().dmgtype));
  EXPECT_EQ(r.gVar, game.gameController().gVar);
}

TEST(PvpOwnRecord, TheFirstBattleStartUploadsTheRecordAndPostsTheScore) {
  struct Case {
    const char* name;
    int32_t ascendCount;
    bool signedIn;
    bool uploads;
  };
  // The upload needs both conditions, so each refused case breaks just one of them.
  const Case cases[] = {
      {"ascended and signed in", 1, true, true},
      {"not ascended", 0, true, false},
      {"signed out", 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::PvpWorld w;
    if (c.signedIn) w.signInAs("Hero");
    w.gc.ascendCount = c.ascendCount;
    w.stats.pvpStatsSave->pvpBattleCount = 2;
    w.stats.pvpStatsSave->pvpWin = 2;
    w.gc.startBattle();
    w.settle();
    // The score posted is 2 wins x 20 = 40, and it appears only together with an upload. The
    // battle itself starts in each case, so a refused upload must not hold it up.
    EXPECT_EQ(w.puts(), c.uploads ? 1 : 0);
    EXPECT_FALSE(w.fire.fireBasePosted);
    bool posted = false;
    for (const std::string& f : w.floating()) posted |= f == "New PVP Score (40) posted!";
    EXPECT_EQ(posted, c.uploads);
    EXPECT_TRUE(w.gc.gameStarted);
  }
}

}  // namespace
}  // namespace fw
