// The titan rings: the reward of each titan slot at the roll's threshold,
// the tier upgrade of rings 0 and 1, the ring table and its labels, the
// restore after a load with its version gate, and a new character's rings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipTestKit.h"
#include "equipment/TitanRings.h"
#include "records/Resources.h"
#include "records/World.h"
#include "shell/GameController.h"

namespace fw {
namespace {

class TitanRings : public test::EquipTest {
 protected:
  Ref<EquipItem> ring(int32_t i) { return slotOf(*ec.equipRingList[i])->equipItemSlot; }
  std::string label(int32_t i) { return ec.equipRingList[i]->child(1)->text()->text(); }
  // A kill of titan `slot` whose level, this kill counted, is `level`, with
  // the improvement roll `roll`.
  void kill(int32_t slot, int32_t level, float roll) {
    game.battleController().titanLevel[slot] = level;
    random.expectFloat(0, 100, roll);
    ec.titanLoot(slot);
  }
  globalVars& gv = *game.gameController().gVar;
  Resources& res = *game.supplyController().resources;
};

TEST_F(TitanRings, EachSlotsRewardAtTheThresholdAndJustAboveIt) {
  using E = EquipItem;
  struct Case {
    int32_t slot;
    float globalVars::*bonus;  // null: the HP or MP pool
    float bonusStep;
    std::vector<float E::*> fields;
    float ringStep;
  };
  const Case cases[] = {
      {2, &globalVars::globalbattletime, 0.1f, {&E::battleup}, 1},
      {3, &globalVars::globalMonsQual, 0.1f, {&E::moreMagic, &E::moreRare, &E::moreUnique, &E::moreBoss}, 0.1f},
      {4, &globalVars::armorEff, 0.1f, {&E::armorcharge}, 0.1f},
      {5, &globalVars::powerEff, 0.1f, {&E::powercharge}, 0.1f},
      {6, &globalVars::frenzyEff, 0.1f, {&E::frenzycharge}, 0.1f},
      {7, &globalVars::armorBlock, 0.1f, {&E::block}, 0.1f},
      {8, &globalVars::dmgCounter, 0.1f, {&E::counter}, 0.1f},
      {9, &globalVars::asDodge, 0.1f, {&E::dodge}, 0.1f},
      {10, &globalVars::lifeLeech, 0.001f, {&E::hpregen}, 0.01f},
      {11, &globalVars::manaLeech, 0.001f, {&E::mpregen}, 0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    Ref<EquipItem> r = ring(c.slot);
    r->enabled = true;
    // Level 5 after the kill: the threshold is 15, the roll's end included.
    kill(c.slot, 5, 15.0f);
    EXPECT_EQ(gv.*c.bonus, c.bonusStep);
    for (float E::*f : c.fields) EXPECT_EQ(r.get()->*f, c.ringStep);
    EXPECT_EQ(r->tier, 1);
    EXPECT_EQ(label(c.slot), "T1");
    kill(c.slot, 6, std::nextafter(16.0f, 100.0f));
    EXPECT_EQ(gv.*c.bonus, c.bonusStep + c.bonusStep);
    for (float E::*f : c.fields) EXPECT_EQ(r.get()->*f, c.ringStep);
    EXPECT_EQ(r->tier, 1);
  }
  // From level 90 on the highest roll succeeds too.
  kill(7, 90, 100.0f);
  EXPECT_EQ(ring(7)->tier, 2);
  EXPECT_EQ(ring(7)->block, 0.1f + 0.1f);
  // The other value fields of a ring of slot 2 to 11 stay.
  EXPECT_EQ(ring(7)->dodge, 0);
  EXPECT_EQ(res.hpPoolGlobal, 0);
}

TEST_F(TitanRings, RingsZeroAndOneGainTheirStepThenATenthOnEveryValue) {
  for (int32_t slot : {0, 1}) {
    SCOPED_TRACE(slot);
    Ref<EquipItem> r = ring(slot);
    r->enabled = true;
    r->str = 10;
    r->hitpoints = 4;
    r->critChance = 2;
    r->bas = 1;
    r->rating = 300;
    r->tier = 4;
    kill(slot, 1, 11.0f);
    float EquipItem::*own = slot == 0 ? &EquipItem::hpsupply : &EquipItem::mpsupply;
    EXPECT_EQ(r.get()->*own, 1.100000023841858);
    EXPECT_EQ(r->str, 10 * 1.100000023841858);
    EXPECT_EQ(r->hitpoints, 4 * 1.100000023841858);
    EXPECT_EQ(r->critChance, 2.0f * 1.1f);
    EXPECT_EQ(r->bas, 1.1f);
    EXPECT_EQ(r->tier, 5);
    EXPECT_EQ(r->rating, 300);
    EXPECT_TRUE(r->enabled);
    // A failed roll: the pool still grows, the ring does not.
    kill(slot, 1, 11.5f);
    EXPECT_EQ(r->tier, 5);
  }
  EXPECT_EQ(res.hpPoolGlobal, 2);
  EXPECT_EQ(res.mpPoolGlobal, 2);
}

TEST_F(TitanRings, TheFirstKillOnlyUnlocksWhateverTheRoll) {
  kill(4, 1, 0.0f);
  EXPECT_TRUE(ring(4)->enabled);
  EXPECT_EQ(ring(4)->tier, 0);
  EXPECT_EQ(ring(4)->armorcharge, 0);
  EXPECT_EQ(gv.armorEff, 0.1f);
  EXPECT_EQ(label(4), "T0");
}

TEST_F(TitanRings, SlotsWithoutATitanRingOnlyRefreshTheLabels) {
  ring(2)->tier = 12;
  ring(5)->tier = 7;
  random.expectFloat(0, 100, 0).expectFloat(0, 100, 0);
  ec.titanLoot(12);
  ec.titanLoot(-1);
  EXPECT_EQ(label(2), "T12");
  EXPECT_EQ(label(5), "T7");
  EXPECT_EQ(ec.equipRing[5], ring(5));
  for (int32_t i = 0; i < kTitanRings; ++i) EXPECT_FALSE(ring(i)->enabled) << i;
  EXPECT_EQ(gv.armorEff + gv.powerEff + gv.globalbattletime + gv.asDodge, 0);
  EXPECT_EQ(res.hpPoolGlobal, 0);
  // A titan level table a load left short changes nothing either.
  game.battleController().titanLevel = Array<int32_t>::New(3);
  random.expectFloat(0, 100, 0);
  ec.titanLoot(4);
  EXPECT_FALSE(ring(4)->enabled);
  EXPECT_EQ(gv.armorEff, 0);
}

TEST_F(TitanRings, AShortRingTableIsLengthenedKeepingItsEntries) {
  Ref<EquipItem> stored = New<EquipItem>();
  ec.equipRing = Array<Ref<EquipItem>>::New(6);
  ec.equipRing[0] = stored;
  ec.getObjScript();
  ASSERT_EQ(ec.equipRing.Length(), ec.equipRingList.Length());
  for (int32_t i = 0; i < kTitanRings; ++i) EXPECT_EQ(ec.equipRing[i], ring(i)) << i;
  EXPECT_FALSE(ec.equipRing[kTitanRings]);
  // A short stored table restores the entries it holds.
  ec.equipRing = Array<Ref<EquipItem>>::New(3);
  ec.equipRing[2] = stored;
  ec.updateObjScript();
  EXPECT_EQ(ring(2), stored);
}

// The stored table onto the ring objects, by the save's version compared
// in single precision: 0.4441 as stored is no older save.
TEST_F(TitanRings, TheRestoreTakesSixRingsFromSavesBeforeTheRingsGrew) {
  struct Case {
    float version;
    int32_t restored;
  };
  const Case cases[] = {{0.4441f, kTitanRings}, {std::nextafter(0.4441f, 0.0f), 6}, {0.444f, 6}, {0.446f, kTitanRings}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::vector<Ref<EquipItem>> before = [&] {
      std::vector<Ref<EquipItem>> out;
      for (int32_t i = 0; i < kTitanRings; ++i) out.push_back(ring(i));
      return out;
    }();
    ec.equipRing = Array<Ref<EquipItem>>::New(100);
    for (int32_t i = 0; i < kTitanRings; ++i) ec.equipRing[i] = New<EquipItem>();
    ec.equipRing[1] = nullptr;  // an empty entry leaves the ring its record
    game.gameController().gameVersionStored = c.version;
    ec.updateObjScript();
    for (int32_t i = 0; i < kTitanRings; ++i)
      EXPECT_EQ(ring(i), i < c.restored && i != 1 ? ec.equipRing[i] : before[static_cast<size_t>(i)]) << i;
  }
}

class RingRestore : public TitanRings {
 protected:
  RingRestore() {
    for (int32_t i = 0; i < kTitanRings; ++i) ring(i)->enabled = true;
    game.gameController().gameVersionStored = 0.446f;
  }
  String name(int32_t i) { return ring(i)->equipname; }
  void wear(std::initializer_list<String> names) {
    ec.equipActiveRingName = Array<String>::New(4);
    int32_t k = 0;
    for (const String& n : names) ec.equipActiveRingName[k++] = n;
    ec.setRings();
  }
  // The ring object each holder wears, -1 for none, -2 for two or more.
  std::vector<int32_t> worn() {
    std::vector<int32_t> out;
    for (const Ref<Node>& h : ui.equipSlotRingPicked) {
      if (h->childCount() != 1) {
        out.push_back(h->childCount() == 0 ? -1 : -2);
        continue;
      }
      int32_t which = -3;
      for (int32_t i = 0; i < kTitanRings; ++i)
        if (ec.equipRingList[i] == h->child(0)) which = i;
      out.push_back(which);
    }
    return out;
  }
};

TEST_F(RingRestore, StoredNamesGoBackIntoTheirHoldersShownAndLettingTapsThrough) {
  wear({name(7), String(), String("No such ring"), name(2)});
  EXPECT_EQ(worn(), (std::vector<int32_t>{7, -1, -1, 2}));
  const Ref<Node>& seven = ec.equipRingList[7];
  EXPECT_TRUE(seven->activeSelf());
  EXPECT_FALSE(seven->canvasGroup()->blocksRaycasts);
  EXPECT_EQ(ui.ringContent->childCount(), kTitanRings - 2);
  // The same name twice: only the first holder gets the ring; a name that
  // differs in case is another name.
  wear({name(3), name(3), String("ring of the aegis"), String()});
  EXPECT_EQ(worn(), (std::vector<int32_t>{3, -1, -1, -1}));
}

TEST_F(RingRestore, ASecondLoginPutsEveryRingBackFirst) {
  wear({name(0), name(1), name(2), name(3)});
  ASSERT_EQ(worn(), (std::vector<int32_t>{0, 1, 2, 3}));
  // The next login's save wears other rings, and ring 3 where ring 0 was.
  ring(9)->enabled = false;
  wear({name(3), String(), name(8), String()});
  EXPECT_EQ(worn(), (std::vector<int32_t>{3, -1, 8, -1}));
  EXPECT_EQ(ui.ringContent->childCount(), kTitanRings - 2);
  for (int32_t i : {0, 1, 2}) EXPECT_TRUE(ec.equipRingList[i]->canvasGroup()->blocksRaycasts) << i;
  // Back in ring order; a locked ring there is hidden as it starts.
  EXPECT_EQ(ui.ringContent->child(0), ec.equipRingList[0]);
  EXPECT_EQ(ui.ringContent->child(3), ec.equipRingList[4]);
  EXPECT_FALSE(ec.equipRingList[9]->activeSelf());
}

TEST_F(RingRestore, ASaveBeforeTheRingsGrewLooksAmongTheFirstSixOfTheList) {
  game.gameController().gameVersionStored = 0.444f;
  wear({name(6), name(5), String(), String()});
  EXPECT_EQ(worn(), (std::vector<int32_t>{-1, 5, -1, -1}));
  // Once ring 0 is worn the first six are rings 1 to 6.
  wear({name(0), name(6), String(), String()});
  EXPECT_EQ(worn(), (std::vector<int32_t>{0, 6, -1, -1}));
}

TEST_F(RingRestore, ANewCharacterStartsWithFreshLockedRingsAndNoneWorn) {
  wear({name(4), String(), String(), String()});
  ring(4)->tier = 9;
  ring(4)->armorcharge = 0.9f;
  const Ref<EquipItem> old = ring(4);
  ec.renewRings();
  ec.getObjScript();
  const std::vector<Ref<EquipItem>> authored = authoredRings();
  for (int32_t i = 0; i < kTitanRings; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(ring(i)->enabled);
    EXPECT_EQ(ring(i)->tier, 0);
    EXPECT_EQ(ring(i)->equipname, authored[static_cast<size_t>(i)]->equipname);
    EXPECT_EQ(ec.equipRing[i], ring(i));
  }
  EXPECT_NE(ring(4), old);
  EXPECT_EQ(label(4), "T0");
  for (const String& n : ec.equipActiveRingName) EXPECT_TRUE(n.isNull());
  ec.setRings();
  EXPECT_EQ(worn(), (std::vector<int32_t>{-1, -1, -1, -1}));
  EXPECT_FALSE(ec.equipRingList[4]->activeSelf());
}

}  // namespace
}  // namespace fw
