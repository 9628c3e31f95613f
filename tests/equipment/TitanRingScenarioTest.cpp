// Titan kills scored by the battle loop unlock and improve the rings, and
// the worn ones survive a restart through the save files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "equipment/TitanRings.h"
#include "persistence/SessionKit.h"
#include "platform/screen/Screen.h"
#include "records/Resources.h"
#include "records/World.h"
#include "shell/PanelSwitch.h"
#include "stats/StatsController.h"

namespace fw {
namespace {

// Drives whole game sessions through the battle loop and screen taps, so that kills, ring records,
// the pick panel and saving are tested together. Ring state sits in several places that must
// agree: the ring table, the item in each ring object, the holders that rings are moved into when
// worn, and the list of worn names. One test carries that state from one session to the next over
// a shared data folder; the other resets the character inside a running session and expects none
// of it to remain.
constexpr float kFrame = 1.0f / 60;

// Reads the record through the ring object, not the ring table, so comparing it with equipRing
// shows whether both hold the same record.
Ref<EquipItem> ringOf(EquipController& ec, int32_t i) { return slotOf(*ec.equipRingList[i])->equipItemSlot; }

// A new character in slot 0, past its welcome.
Game& playing(test::Session& s) {
  s.play(0);
  takeFirstSteps(*s.game);
  return *s.game;
}

void tap(Game& game, const Ref<Node>& n) {
  game.screen().tap(*n);
  game.step(kFrame);
}

TEST(TitanRingScenario, KillsUnlockAndImproveTheRingsAndWornRingsSurviveARestart) {
  // Declared outside the first session's scope, because the second session must find the files the
  // first one left.
  test::DataFolder folder;
  std::vector<String> names;
  {
    test::Session a(folder);
    Game& game = playing(a);
    BattleController& battle = game.battleController();
    EquipController& ec = game.equipController();
    UIController& ui = game.uiController();
    globalVars& gv = *game.gameController().gVar;
    // Taken before the kills, so the later check measures growth and does not depend on a new
    // character's starting pool.
    const double hpPool = game.supplyController().resources->hpPoolGlobal;
    // From level 90 on every kill but the unlocking one improves its ring.
    for (int32_t s = 0; s < kTitanRings; ++s) battle.titanLevel[s] = 95;
    // Sets up the state of a won titan fight by hand and lets IsAnyoneDead score it. The flags are
    // set again on each call because an earlier kill may have changed them, and the advance lets
    // its sequence play on before the next one.
    const auto killTitan = [&](int32_t s) {
      game.statsController().heroStats->cHP = 1e9;
      battle.titanSlot = s;
      battle.titan = true;
      battle.cannotdie = false;
      battle.battleSequenceEnded = false;
      battle.enemyIsDeadBool = true;
      battle.IsAnyoneDead();
      game.advance(3, kFrame);
    };
    // First round: the rings are still locked, so each kill only unlocks. The level goes from 95
    // to 96 and the tier stays 0, but the global bonus is already paid.
    for (int32_t s = 0; s < kTitanRings; ++s) killTitan(s);
    for (int32_t s = 0; s < kTitanRings; ++s) {
      SCOPED_TRACE(s);
      EXPECT_TRUE(ringOf(ec, s)->enabled);
      EXPECT_EQ(ringOf(ec, s)->tier, 0);
      EXPECT_EQ(battle.titanLevel[s], 96);
    }
    EXPECT_EQ(gv.armorEff, 0.1f);
    // Second round: level 97 puts the threshold at 107, above the roll's top of 100, so each ring
    // gains a tier without a scripted roll.
    for (int32_t s = 0; s < kTitanRings; ++s) killTitan(s);
    // Ring 0 gains its step of 1 and then a tenth on top: (0 + 1) * 1.1 = 1.1.
    EXPECT_EQ(ringOf(ec, 0)->hpsupply, 1.1f);
    EXPECT_EQ(ringOf(ec, 3)->moreBoss, 0.1f);
    EXPECT_EQ(ringOf(ec, 10)->hpregen, 0.01f);
    EXPECT_EQ(gv.armorEff, 0.1f + 0.1f);
    // The global bonus counts both kills, while ring 10's own hpregen above counts only the
    // second.
    EXPECT_EQ(gv.lifeLeech, 0.001f + 0.001f);
    EXPECT_EQ(game.supplyController().resources->hpPoolGlobal, hpPool + 2);
    for (int32_t s = 0; s < kTitanRings; ++s) {
      SCOPED_TRACE(s);
      EXPECT_EQ(ringOf(ec, s)->tier, 1);
      EXPECT_EQ(ec.equipRing[s], ringOf(ec, s));
      EXPECT_EQ(ec.equipRingList[s]->child(1)->text()->text(), "T1");
      names.push_back(ringOf(ec, s)->equipname);
    }

    // The ring pick panel offers every unlocked ring; two are worn.
    ui.ShowPanel(3);
    ui.gearPanelPick(2);
    game.step(kFrame);
    tap(game, ui.equipSlotRingPicked[0]);
    for (int32_t s = 0; s < kTitanRings; ++s) EXPECT_TRUE(ec.equipRingList[s]->activeSelf()) << s;
    tap(game, ec.equipRingList[3]);
    // A pick closes the ring page; its tab opens it again.
    ui.gearPanelPick(2);
    game.step(kFrame);
    // Holder 1 is skipped on purpose: the gap shows that names are stored by holder position and
    // not packed together.
    tap(game, ui.equipSlotRingPicked[2]);
    tap(game, ec.equipRingList[10]);
    EXPECT_EQ(wornItem(ui.equipSlotRingPicked[0]), ringOf(ec, 3));
    EXPECT_EQ(ec.equipActiveRingName[0], names[3]);
    EXPECT_TRUE(ec.equipActiveRingName[1].isNull());
    EXPECT_EQ(ec.equipActiveRingName[2], names[10]);
    // The next battle start wears them.
    game.advance(10, kFrame);
    // A pick sets only the name and the cell; the active ring record follows at battle start.
    EXPECT_EQ(ec.equipActiveRing[0], ringOf(ec, 3));
    a.quit();
  }

  test::Session b(folder);
  b.gc().Start();
  ASSERT_TRUE(chooseSlot(*b.game, 0));
  // Stops here unless a save was really loaded, since the checks below mean nothing for a new
  // character.
  ASSERT_TRUE(b.logged("Loaded game"));
  EquipController& ec = b.game->equipController();
  UIController& ui = b.game->uiController();
  const Ref<SaveData>& loaded = b.saves().GlobalData;
  ASSERT_TRUE(loaded);
  EXPECT_EQ(ec.equipRing.store(), loaded->equipRing.store());
  EXPECT_EQ(wornCell(ui.equipSlotRingPicked[0]), ec.equipRingList[3]);
  EXPECT_EQ(wornCell(ui.equipSlotRingPicked[2]), ec.equipRingList[10]);
  EXPECT_EQ(ui.equipSlotRingPicked[1]->childCount(), 0);
  EXPECT_EQ(ui.equipSlotRingPicked[3]->childCount(), 0);
  // Worn rings are moved out of the list into their holders, so two are missing from it.
  EXPECT_EQ(ui.ringContent->childCount(), kTitanRings - 2);
  for (int32_t s = 0; s < kTitanRings; ++s) {
    SCOPED_TRACE(s);
    // One record each, shared by the ring table and the ring object.
    ASSERT_TRUE(ec.equipRing[s]);
    EXPECT_EQ(ringOf(ec, s), ec.equipRing[s]);
    EXPECT_EQ(ec.equipRing[s]->equipname, names[static_cast<size_t>(s)]);
    EXPECT_TRUE(ec.equipRing[s]->enabled);
    EXPECT_EQ(ec.equipRing[s]->tier, 1);
  }
  EXPECT_EQ(ec.equipRing[3]->moreBoss, 0.1f);
  EXPECT_EQ(ec.equipRingList[3]->child(1)->text()->text(), "T1");
  EXPECT_FALSE(ec.equipRingList[3]->canvasGroup()->blocksRaycasts);
  // The load puts the cells back, but equipActiveRing is checked only after play has run on.
  b.game->advance(10, kFrame);
  EXPECT_EQ(ec.equipActiveRing[0], ec.equipRing[3]);
  EXPECT_EQ(ec.equipActiveRing[2], ec.equipRing[10]);
}

TEST(TitanRingScenario, ACharacterResetDuringPlayStartsTheRingsAfresh) {
  test::DataFolder folder;
  test::Session a(folder);
  Game& game = playing(a);
  EquipController& ec = game.equipController();
  UIController& ui = game.uiController();
  ec.titanLoot(4);
  // Unlocking leaves armorcharge at 0, so a value is planted here that the reset must visibly
  // clear.
  ringOf(ec, 4)->armorcharge = 0.5f;
  ui.ShowPanel(3);
  ui.gearPanelPick(2);
  game.step(kFrame);
  tap(game, ui.equipSlotRingPicked[1]);
  tap(game, ec.equipRingList[4]);
  // Without a worn ring beforehand, the empty holder expected after the reset would prove nothing.
  ASSERT_EQ(wornCell(ui.equipSlotRingPicked[1]), ec.equipRingList[4]);
  // Keeps the old record at hand, to show that the reset makes a new one and does not just clear
  // this one.
  const Ref<EquipItem> old = ringOf(ec, 4);

  game.gameController().FullAccountReset();
  game.advance(6, kFrame);
  EXPECT_EQ(ui.equipSlotRingPicked[1]->childCount(), 0);
  // The full count shows that the worn ring went back to the list and was not lost with its
  // holder's content.
  EXPECT_EQ(ui.ringContent->childCount(), kTitanRings);
  EXPECT_NE(ringOf(ec, 4), old);
  EXPECT_FALSE(ringOf(ec, 4)->enabled);
  EXPECT_EQ(ringOf(ec, 4)->armorcharge, 0);
  EXPECT_EQ(ec.equipRing[4], ringOf(ec, 4));
  EXPECT_FALSE(ec.equipRingList[4]->activeSelf());
  for (const String& name : ec.equipActiveRingName) EXPECT_TRUE(name.isNull());
}

}  // namespace
}  // namespace fw
