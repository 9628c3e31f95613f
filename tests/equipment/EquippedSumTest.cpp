// The equipped sum: which kind of item adds which field with which factors,
// broken items, the worn arrays, and a scenario that wears through the
// screen and fights.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/BattleController.h"
#include "equipment/EquipTestKit.h"
#include "platform/screen/Screen.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
#include "stats/StatsController.h"

namespace fw {
namespace {

// Growth bases formed in float: tier 1 world 0, world 2, and HP's base at
// world 2 with the world counted twice.
constexpr double kBase = 1.1010000705718994;
constexpr double kBaseWorld2 = 1.121000051498413;
constexpr double kBaseWorld2Hp = 1.1410000324249268;
// The float 1.2 widened to double, from a bonus of 20 as 1 + 20 / 100. The sums are compared
// exactly, so the double literal 1.2 would not match.
constexpr double kPerk20 = 1.2000000476837158;

class EquippedSum : public test::EquipTest {
 protected:
  // perk() writes through entry 15, so the array must already hold real Perk objects.
  EquippedSum() {
    game.questController().perk = Array<Ref<Perk>>::New(25);
    for (int32_t i = 0; i < 25; ++i) game.questController().perk[i] = New<Perk>();
  }
  // Puts the item on a holder directly, without the screen's picking steps. Nothing stops a second
  // cell on the same holder, which the broken-items test uses. The sum changes only once
  // calculateEquipment() runs.
  Ref<Node> wear(const Ref<Node>& holder, const Ref<EquipItem>& it) {
    Ref<Node> cell = ec.gearPoolGet();
    slotOf(*cell)->equipItemSlot = it;
    cell->setParent(holder.get(), false);
    return cell;
  }
  // The level stays 1 even for a bonus of 0, so a row without a bonus also shows that an owned
  // perk worth 0 leaves the values unscaled.
  void perk(double totalBonus) {
    game.questController().perk[15]->bonus = totalBonus;
    game.questController().perk[15]->level = 1;
  }
  // Every item gets rating 10, tier 1 and id 1. The double fields take d and the float fields take
  // f, so one call can feed both groups or, with f = 0, only the first.
  static Ref<EquipItem> valued(EquipmentSlot kind, double d, float f) {
    Ref<EquipItem> it = item(1, 10, 1, EquipRarity::Common, kind);
    it->hitpoints = d;
    it->str = d;
    it->phdef = d;
    it->critChance = f;
    it->moreBoss = f;
    it->hpsupply = f;
    it->dodge = f;
    it->experience = f;
    it->bas = f;
    return it;
  }
};

TEST_F(EquippedSum, EachKindAddsItsFieldsWithItsFactors) {
  struct Case {
    const char* what;
    EquipmentSlot kind;
    int32_t holder;  // gear slot, socket or ring slot
    int32_t world;
    int32_t slotLevel;  // of gear slot 1
    double perkBonus;
    double hp, str;             // per 10 of the value
    float crit, supply, dodge;  // per 2 of the value
  };
  // Gear multiplies by its growth base and slot level: level 50 gives 10 * 1.5 * 1.101 = 16.515. A
  // jewel has no growth base but takes the level of the gear slot its socket belongs to, so socket
  // 5 gives 15 and crit 2 * 1.5 = 3. A ring's dodge is added unscaled, so it stays 2 under the
  // perk.
  const Case cases[] = {
      {"gear tier 1", EquipmentSlot::Head, 0, 0, 0, 0, 10 * kBase, 10 * kBase, 0, 0, 0},
      {"gear world 2", EquipmentSlot::Head, 0, 2, 0, 0, 10 * kBaseWorld2Hp, 10 * kBaseWorld2, 0, 0, 0},
      {"gear slot level 50", EquipmentSlot::Chest, 1, 0, 50, 0, 10 * 1.5 * kBase, 10 * 1.5 * kBase, 0, 0, 0},
      {"gear perk 20", EquipmentSlot::Head, 0, 0, 0, 20, 10 * kBase * kPerk20, 10 * kBase * kPerk20, 0, 0, 0},
      {"jewel socket 5 of slot 1", EquipmentSlot::Jewel, 5, 0, 50, 0, 15, 15, 3, 0, 0},
      {"jewel perk 20", EquipmentSlot::Jewel, 0, 0, 0, 20, 10 * kPerk20, 10 * kPerk20, 2 * 1.2f, 0, 0},
      {"ring perk 20", EquipmentSlot::Ring, 2, 0, 0, 20, 10 * kPerk20, 10 * kPerk20, 2 * 1.2f, 2 * 1.2f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share one fixture, so the cells worn by the previous row must go first or they
    // would add to this sum.
    for (const Array<Ref<Node>>* hs : {&ui.equipSlotUIPicked, &ui.equipSlotJewelPicked, &ui.equipSlotRingPicked})
      for (const Ref<Node>& h : *hs)
        for (const Ref<Node>& child : h->children()) child->destroy();
    ec.equipslotlevel[1] = c.slotLevel;
    perk(c.perkBonus);
    Ref<EquipItem> it = valued(c.kind, 10, 2);
    it->world = c.world;
    const Array<Ref<Node>>& holders = c.kind == EquipmentSlot::Ring    ? ui.equipSlotRingPicked
                                      : c.kind == EquipmentSlot::Jewel ? ui.equipSlotJewelPicked
                                                                       : ui.equipSlotUIPicked;
    wear(holders[c.holder], it);
    ec.calculateEquipment();
    const EquipItem& sum = *ec.equipAdditive;
    EXPECT_EQ(sum.hitpoints, c.hp);
    EXPECT_EQ(sum.str, c.str);
    EXPECT_EQ(sum.phdef, c.str);
    EXPECT_EQ(sum.critChance, c.crit);
    EXPECT_EQ(sum.moreBoss, c.crit);
    EXPECT_EQ(sum.hpsupply, c.supply);
    EXPECT_EQ(sum.dodge, c.dodge);
    // The item carries 2 in both fields, so these zeros show that no kind of item passes them on.
    EXPECT_EQ(sum.experience, 0);
    EXPECT_EQ(sum.bas, 0);
    // Tier and rating are added as they are, whatever the world, slot level or perk.
    EXPECT_EQ(sum.tier, 1);
    EXPECT_EQ(sum.rating, 10);
  }
}

// Gear with a NaN rating and a jewel rated 0 lose their cells, while a ring rated -1 still counts.
// Two cells on one holder both stay, but the slot is treated as empty.
TEST_F(EquippedSum, BrokenGearAndJewelsAreDroppedRingsCountTwoCellsCountAsEmpty) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Ref<EquipItem> brokenGear = valued(EquipmentSlot::Head, 10, 0);
  brokenGear->rating = nan;
  Ref<EquipItem> brokenJewel = valued(EquipmentSlot::Jewel, 10, 0);
  brokenJewel->rating = 0;
  Ref<EquipItem> ring = valued(EquipmentSlot::Ring, 10, 0);
  ring->rating = -1;
  wear(ui.equipSlotUIPicked[0], brokenGear);
  wear(ui.equipSlotJewelPicked[0], brokenJewel);
  wear(ui.equipSlotRingPicked[0], ring);
  wear(ui.equipSlotUIPicked[1], valued(EquipmentSlot::Chest, 10, 0));
  wear(ui.equipSlotUIPicked[1], valued(EquipmentSlot::Chest, 10, 0));
  ec.calculateEquipment();
  game.step(0.02f);
  EXPECT_EQ(ui.equipSlotUIPicked[0]->childCount(), 0);
  EXPECT_EQ(ui.equipSlotJewelPicked[0]->childCount(), 0);
  EXPECT_EQ(ui.equipSlotUIPicked[1]->childCount(), 2);
  EXPECT_FALSE(ec.equipActive[0]);
  EXPECT_FALSE(ec.equipActive[1]);
  EXPECT_EQ(ec.equipActiveRing[0], ring);
  // Only the ring's 10 arrives; each chest piece, if counted, would add about 11.01 more.
  EXPECT_EQ(ec.equipAdditive->hitpoints, 10);
  EXPECT_EQ(ec.equipAdditive->rating, -1);
}

TEST_F(EquippedSum, AShortStoredLevelArrayReadsMissingLevelsAsZero) {
  // Holder 20 lies past the end of these 12 levels, so its level must read as 0 and leave just the
  // growth base.
  ec.equipslotlevel = Array<int32_t>::New(12);
  wear(ui.equipSlotUIPicked[20], valued(EquipmentSlot::Foot, 10, 0));
  ec.calculateEquipment();
  EXPECT_EQ(ec.equipAdditive->str, 10 * kBase);
}

TEST_F(EquippedSum, WornThroughTheScreenTheHeroFollowsFromTheNextBattleStart) {
  constexpr float kFrame = 1.0f / 60;
  StatsController& stats = game.statsController();
  stats.BaseStats();
  // The bare values have to be taken before anything is worn, since the later checks compare
  // against them.
  game.battleController().sumPlayerSide();
  const double bareHp = stats.heroStats->mHP;
  const double bareBase = stats.heroStats->scaledBase;

  Ref<EquipItem> head = valued(EquipmentSlot::Head, 50, 0);
  Ref<EquipItem> better = valued(EquipmentSlot::Head, 80, 0);
  better->equipID = 2;
  // This is the piece worn when the jewel goes into socket 0, so it carries one socket.
  better->equipJewelSlot = 1;
  Ref<EquipItem> jewel = valued(EquipmentSlot::Jewel, 20, 0);
  Ref<EquipItem> ring = valued(EquipmentSlot::Ring, 30, 0);
  ring->enabled = true;
  ring->equipname = String("Fixture Ring");
  inv.equipInv.Add(head);
  inv.equipInv.Add(better);
  inv.jewelInv.Add(jewel);
  ec.populateEquipsOnBoot();
  // The ring is in neither bag filled above, so its cell is made by hand and placed in the ring
  // list.
  Ref<Node> ringCell = ec.gearPoolGet();
  slotOf(*ringCell)->equipItemSlot = ring;
  ringCell->setParent(ui.ringContent.get(), false);
  ui.ShowPanel(3);
  game.step(kFrame);

  auto tap = [&](const Ref<Node>& n) {
    game.screen().tap(*n);
    game.step(kFrame);
  };
  // Tapping an empty slot leads to the list of pieces to wear; once a piece is worn, the same tap
  // opens its information, and Change leads back to the list.
  tap(ui.equipSlotUIPicked[0]);
  tap(ui.equipSlotParentContent->child(0));
  EXPECT_EQ(wornItem(ui.equipSlotUIPicked[0]), head);
  tap(ui.equipSlotUIPicked[0]);  // its information
  tap(ui.equipInfoParent->findChild("Change"));
  tap(ui.equipSlotParentContent->child(0));
  EXPECT_EQ(wornItem(ui.equipSlotUIPicked[0]), better);
  // The swap returns the replaced piece to the bag.
  EXPECT_EQ(inv.equipInv[0], head);
  // Wearing alone does not touch the hero; the new values arrive with the next sumPlayerSide().
  EXPECT_EQ(stats.heroStats->mHP, bareHp);

  tap(ui.equipSlotJewelPicked[0]);
  ui.gearPanelPick(1);
  tap(ui.jewelContent->child(0));
  EXPECT_EQ(wornItem(ui.equipSlotJewelPicked[0]), jewel);
  ui.gearPanelPick(2);
  tap(ui.equipSlotRingPicked[1]);
  tap(ringCell);  // after the titan rings, which are locked
  EXPECT_EQ(ec.equipActiveRingName[1].str(), "Fixture Ring");

  game.battleController().sumPlayerSide();
  // Only the gear piece grows by its base: 80 * 1.101 + 20 + 30 is about 138.08. The replaced head
  // adds nothing.
  EXPECT_EQ(ec.equipAdditive->hitpoints, 80 * kBase + 20 + 30);
  EXPECT_GT(stats.heroStats->mHP, bareHp);
  EXPECT_GT(stats.heroStats->scaledBase, bareBase);
  ui.updateEquipAllInfo(0);
  // rfind at position 0 tests that the text starts this way. Three worn items of tier 1 and rating
  // 10 give 3.0 and 30.0.
  EXPECT_EQ(ui.EquipTextAll->text()->text().rfind("All EQUIPMENT COMBINED\n\nTier: 3.0\nRating: 30.0\n", 0), 0u)
      << ui.EquipTextAll->text()->text();
}

}  // namespace
}  // namespace fw
