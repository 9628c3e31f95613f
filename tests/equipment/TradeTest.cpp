// The trade roll (tier, copies, the holy gate, phdmg, the id counter, the
// count of a full bag) and the trade panel (the automatic fill, picks by
// hand, two trades in a row, its messages and the information panel's
// controls while it serves an input).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "equipment/EquipTestKit.h"
#include "progression/DailyController.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/WorldController.h"
#include "support/ShellScreen.h"

namespace fw {
namespace {

const double kPow10 = std::pow(static_cast<double>(1.06f), 10.0);

class Trade : public test::EquipTest {
 protected:
  // A bagged piece with its cell at the end of the gear list.
  Ref<Node> bagged(const Ref<EquipItem>& it) {
    inv.equipInv.Add(it);
    Ref<Node> cell = ec.gearPoolGet();
    slotOf(*cell)->equipItemSlot = it;
    slotOf(*cell)->slotPos = it->equipSlotID;
    slotOf(*cell)->drawSlot();
    return cell;
  }
  Ref<EquipItem> piece(int32_t id, int32_t tier, bool locked = false) {
    Ref<EquipItem> it = item(id, 10.0 * id, tier);
    it->locked = locked;
    return it;
  }
  static int32_t indexIn(const Ref<Node>& list, const Ref<Node>& cell) {
    for (int32_t i = 0; i < list->childCount(); ++i)
      if (list->child(i) == cell) return i;
    return -1;
  }
  Ref<EquipItem> input(int32_t i) const { return wornItem(ui.equipSlotTradePicked[i]); }
  Ref<EquipItem> result() const { return wornItem(ui.equipSlotTraded); }
  std::vector<int32_t> bagTiers() const {
    std::vector<int32_t> out;
    for (const Ref<EquipItem>& it : inv.equipInv) out.push_back(it->tier);
    return out;
  }
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const test::ShownText& t : test::floatingTexts(game)) out.push_back(t.text);
    return out;
  }
  // The three copy draws, then one Common attribute.
  void scriptCommonTrade(int32_t attribute) {
    random.expectInt(0, 3, 0).expectInt(0, 3, 0).expectInt(0, 3, 0).expectInt(0, 48, attribute);
  }
};

TEST_F(Trade, TheTierIsTheMeanOfTheInputsOneUpAndNothingElseIsCarried) {
  struct Case {
    int32_t a, b, c, tier;
  };
  for (const Case k : {Case{10, 10, 10, 11}, Case{10, 10, 11, 11}, Case{10, 11, 12, 12}, Case{1, 1, 2, 2}}) {
    Ref<EquipItem> a = piece(1, k.a), b = piece(2, k.b), c = piece(3, k.c);
    a->level = 7;
    a->world = 3;
    a->locked = true;
    scriptCommonTrade(20);
    ec.rollTradeEquipment(a, b, c);
    const EquipItem& made = *ec.rolledEquipItemTrade;
    EXPECT_EQ(made.tier, k.tier) << k.a << "," << k.b << "," << k.c;
    EXPECT_EQ(ec.tierFactorTrade, static_cast<float>(k.tier));
    EXPECT_EQ(made.level, 0);
    EXPECT_EQ(made.world, 0);
    EXPECT_FALSE(made.locked);
    // The inputs are only read.
    EXPECT_EQ(a->tier, k.a);
    EXPECT_EQ(a->level, 7);
  }
  random.expectDone();
}

TEST_F(Trade, RaritySocketsAndTypeEachComeFromTheirOwnDrawAndPhdmgHasNoTierTerm) {
  game.gameController().MaxEnemyLevel = 600;
  Ref<EquipItem> a = item(1, 10, 9, EquipRarity::Common, EquipmentSlot::Head);
  Ref<EquipItem> b = item(2, 10, 9, EquipRarity::Legendary, EquipmentSlot::Foot);
  Ref<EquipItem> c = item(3, 10, 9, EquipRarity::Rare, EquipmentSlot::Offhand);
  a->equipJewelSlot = 0;
  b->equipJewelSlot = 1;
  c->equipJewelSlot = 3;
  // Rarity from b, sockets and type from c.
  random.expectInt(0, 3, 1).expectInt(0, 3, 2).expectInt(0, 3, 2);
  for (int32_t i : {47, 2, 3, 11, 12, 13}) random.expectInt(0, 48, i);
  ec.rollTradeEquipment(a, b, c);
  random.expectDone();
  const EquipItem& made = *ec.rolledEquipItemTrade;
  EXPECT_EQ(made.EquipRarity, EquipRarity::Legendary);
  EXPECT_EQ(ec.rarityRollTrade, 6);
  EXPECT_EQ(made.equipJewelSlot, 3);
  EXPECT_EQ(made.EquipmentSlot, EquipmentSlot::Offhand);
  EXPECT_EQ(made.equipSlotID, 5);
  const double v = kPow10 + 10;
  EXPECT_EQ(made.phdmg, kPow10);
  EXPECT_EQ(made.hitpoints, v);
  EXPECT_EQ(made.rating, ((((kPow10 + v) + v) + v) + v) + v);
  EXPECT_EQ(made.dmgrating, (kPow10 + v) + v);  // phdmg, damage, strength
  EXPECT_EQ(made.defrating, v);
  EXPECT_EQ(made.utirating, v + v);
  EXPECT_EQ(ec.equipAttributesTrade, EquipAttributes::str);
  // The new piece is last in the bag, its cell in the result holder.
  ASSERT_EQ(inv.equipInv.Count(), 1);
  EXPECT_EQ(inv.equipInv[0], ec.rolledEquipItemTrade);
  EXPECT_EQ(result(), ec.rolledEquipItemTrade);
  EXPECT_EQ(slotOf(*ui.equipSlotTraded->child(0))->slotPos, 5);
  EXPECT_EQ(ui.equipSlotTraded->child(0)->child(1)->image()->sprite, ec.slotSprite[5]);
}

TEST_F(Trade, HolyAttributesFollowTheRecordLevelAndTheOtherElementsTheWorldsReached) {
  struct Case {
    int32_t maxWorld, maxEnemyLevel;
    std::vector<int32_t> draws;  // the last one is given
  };
  const Case cases[] = {
      {0, 599, {44, 47, 24, 43, 0, 19, 20}},  // neither holy nor fire; unrolled indexes skipped
      {0, 600, {45}},                         // holy without any world
      {6, 599, {46, 40}},                     // chaos by the world, holy still shut
  };
  for (const Case& k : cases) {
    game.worldController().maxWorld = k.maxWorld;
    game.gameController().MaxEnemyLevel = k.maxEnemyLevel;
    random.expectInt(0, 3, 0).expectInt(0, 3, 0).expectInt(0, 3, 0);
    for (int32_t d : k.draws) random.expectInt(0, 48, d);
    ec.rollTradeEquipment(piece(1, 1), piece(2, 1), piece(3, 1));
    random.expectDone();
    int32_t given = 0;
    for (int32_t i = 0; i < 48; ++i) given += ec.rolledAttributeTrade[i] ? 1 : 0;
    EXPECT_EQ(given, 1);
    EXPECT_TRUE(ec.rolledAttributeTrade[k.draws.back()]) << k.maxWorld << " " << k.maxEnemyLevel;
  }
}

TEST_F(Trade, TheIdCounterWrapsAtTheIntsEndAndNeverRestartsAtZero) {
  const int32_t top = std::numeric_limits<int32_t>::max();
  ec.equipID = top - 1;
  scriptCommonTrade(2);
  ec.rollTradeEquipment(piece(1, 1), piece(2, 1), piece(3, 1));
  EXPECT_EQ(ec.rolledEquipItemTrade->equipID, top - 1);
  EXPECT_EQ(ec.equipID, top);
  scriptCommonTrade(2);
  ec.rollTradeEquipment(piece(1, 1), piece(2, 1), piece(3, 1));
  EXPECT_EQ(ec.rolledEquipItemTrade->equipID, top);
  EXPECT_EQ(ec.equipID, std::numeric_limits<int32_t>::min());
}

TEST_F(Trade, TheRollAloneLeavesAFullBagAtOneHundredAndOneAndCountsTheDailyTrade) {
  DailyController& daily = game.dailyController();
  daily.newDayTrack = true;
  for (int32_t i = 0; i < 100; ++i) inv.equipInv.Add(piece(i + 1, 1));
  scriptCommonTrade(2);
  ec.rollTradeEquipment(inv.equipInv[0], inv.equipInv[1], inv.equipInv[2]);
  EXPECT_EQ(inv.equipInv.Count(), 101);
  EXPECT_EQ(ui.equipInvCount->text()->text(), "101 / 100");
  EXPECT_EQ(daily.dailyTracker[3], 1);
  // No rating check and no auto-smelt: the piece is kept.
  EXPECT_EQ(ec.piecesSmelted, 0);
}

TEST_F(Trade, TheAutomaticFillTakesTheLowestTiersSkippingLockedAndCellLessPieces) {
  bagged(piece(1, 5));
  bagged(piece(2, 3));
  bagged(piece(3, 9));
  bagged(piece(4, 3));
  bagged(piece(5, 1, true));
  inv.equipInv.Add(piece(6, 2));  // no cell in the gear list
  ui.autoEquipTrade();
  EXPECT_EQ(bagTiers(), (std::vector<int32_t>{1, 2, 3, 3, 5, 9}));
  EXPECT_EQ(input(0)->equipID, 2);
  EXPECT_EQ(input(1)->equipID, 4);
  EXPECT_EQ(input(2)->equipID, 1);
  EXPECT_FALSE(ui.equipSlotTradePicked[0]->child(0)->canvasGroup()->blocksRaycasts);
  // The bag keeps every piece until a trade.
  EXPECT_EQ(inv.equipInv.Count(), 6);
}

TEST_F(Trade, ALockedPieceGoesInOnlyByHandAndThenTheTradeConsumesAll) {
  bagged(piece(1, 4));
  bagged(piece(2, 4));
  Ref<Node> lockedCell = bagged(piece(3, 4, true));
  ui.autoEquipTrade();
  EXPECT_TRUE(input(0));
  EXPECT_TRUE(input(1));
  EXPECT_EQ(ui.equipSlotTradePicked[2]->childCount(), 0);
  ui.tradeEquipEnter();
  EXPECT_EQ(inv.equipInv.Count(), 3);
  EXPECT_FALSE(result());

  ui.PopulateEquipTrade(2);
  EXPECT_TRUE(ui.equipTradeBool);
  ui.openEquipParent();
  ui.PickEquip(indexIn(ui.equipSlotParentContent, lockedCell), nullptr);
  EXPECT_FALSE(ui.equipTradeBool);
  EXPECT_EQ(input(2)->equipID, 3);
  EXPECT_GT(panelAlpha(ui.equipTradeTransform), 0.5f);

  scriptCommonTrade(2);
  ui.tradeEquipEnter();
  ASSERT_EQ(inv.equipInv.Count(), 1);
  EXPECT_EQ(inv.equipInv[0]->tier, 5);
  EXPECT_EQ(result(), inv.equipInv[0]);
  EXPECT_EQ(ui.equipInvCount->text()->text(), "1 / 100");
  // The refill finds one piece, and that one in the result holder.
  EXPECT_EQ(messages(), (std::vector<std::string>{"Not enough gear for trading!"}));
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(ui.equipSlotTradePicked[i]->childCount(), 0);
  EXPECT_EQ(ui.equipSlotParentContent->childCount(), 0);
}

TEST_F(Trade, APickSwapsTheInputsPieceBackToTheEndOfTheList) {
  Ref<Node> first = bagged(piece(1, 1));
  Ref<Node> second = bagged(piece(2, 1));
  ui.PopulateEquipTrade(0);
  ui.openEquipParent();
  ui.PickEquip(indexIn(ui.equipSlotParentContent, first), nullptr);
  ui.PopulateEquipTrade(0);
  // The information panel shows the piece in the input.
  EXPECT_NE(ui.EquipText->text()->text().find("Tier: 1"), std::string::npos);
  ui.openEquipParent();
  ui.PickEquip(indexIn(ui.equipSlotParentContent, second), nullptr);
  EXPECT_EQ(input(0)->equipID, 2);
  EXPECT_EQ(ui.equipSlotParentContent->child(ui.equipSlotParentContent->childCount() - 1), first);
  EXPECT_TRUE(first->canvasGroup()->blocksRaycasts);
  EXPECT_EQ(inv.equipInv.Count(), 2);
}

TEST_F(Trade, TwoTradesInARowGiveTheFirstResultBackForTheSecondRefill) {
  for (int32_t id = 1; id <= 3; ++id) bagged(piece(id, 1));
  for (int32_t id = 4; id <= 6; ++id) bagged(piece(id, 5));
  ui.autoEquipTrade();
  scriptCommonTrade(2);
  ui.tradeEquipEnter();
  const Ref<EquipItem> first = result();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->tier, 2);
  // The first result lies in the holder: the refill takes the other three.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(input(i)->tier, 5);

  scriptCommonTrade(2);
  ui.tradeEquipEnter();
  const Ref<EquipItem> second = result();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->tier, 6);
  EXPECT_EQ(ui.equipSlotTraded->childCount(), 1);
  EXPECT_FALSE(ui.equipSlotTraded->child(0)->canvasGroup()->blocksRaycasts);
  // Bag: the first result and the second; the refill finds two pieces only.
  EXPECT_EQ(inv.equipInv.Count(), 2);
  EXPECT_EQ(messages(), (std::vector<std::string>{"Not enough gear for trading!"}));
  EXPECT_EQ(ui.equipSlotParentContent->childCount(), 1);
  EXPECT_EQ(slotOf(*ui.equipSlotParentContent->child(0))->equipItemSlot, first);
  EXPECT_TRUE(ui.equipSlotParentContent->child(0)->canvasGroup()->blocksRaycasts);
}

TEST_F(Trade, TheFirstResultIsTakenAgainByTheRefillOfALargerBag) {
  for (int32_t id = 1; id <= 3; ++id) bagged(piece(id, 1));
  for (int32_t id = 4; id <= 7; ++id) bagged(piece(id, 5));
  ui.autoEquipTrade();
  scriptCommonTrade(2);
  ui.tradeEquipEnter();
  const Ref<EquipItem> first = result();
  scriptCommonTrade(2);
  ui.tradeEquipEnter();
  // Bag: one tier 5, the first result (2) and the second (6), sorted.
  EXPECT_EQ(bagTiers(), (std::vector<int32_t>{2, 5, 6}));
  EXPECT_EQ(input(0), first);
  EXPECT_EQ(input(1)->tier, 5);
  EXPECT_EQ(ui.equipSlotTradePicked[2]->childCount(), 0);
}

TEST_F(Trade, TheRefusalsOfThePanelSayWhyAndChangeNothing) {
  ui.PopulateEquipTrade(3);
  ui.autoEquipTrade();
  ui.PopulateEquipTrade(0);
  EXPECT_EQ(ui.EquipText->text()->text(), "");
  EXPECT_GT(panelAlpha(ui.equipInfoParent), 0.5f);
  EXPECT_LT(panelAlpha(ui.equipTradeTransform), 0.5f);
  ui.openEquipParent();
  EXPECT_EQ(messages(), (std::vector<std::string>{"No gear in slot", "Not enough gear for trading!",
                                                  "No equipment for available for trading."}));
  EXPECT_TRUE(ui.equipTradeBool);
  // Fewer than three inputs: the trade button does nothing.
  bagged(piece(1, 1));
  bagged(piece(2, 1));
  ui.openEquipParent();
  ui.PickEquip(0, nullptr);
  ui.tradeEquipEnter();
  EXPECT_FALSE(result());
  EXPECT_EQ(inv.equipInv.Count(), 2);
}

TEST_F(Trade, TheResultHoldersInformationOpensAndClosesOverThePanel) {
  for (int32_t id = 1; id <= 3; ++id) bagged(piece(id, 1));
  ui.autoEquipTrade();
  scriptCommonTrade(2);
  ui.tradeEquipEnter();
  ui.PopulateEquipTrade(3);
  EXPECT_GT(panelAlpha(ui.equipTradeInfo), 0.5f);
  EXPECT_LT(panelAlpha(ui.equipTradeTransform), 0.5f);
  EXPECT_EQ(ui.equipTextTrade->text()->text().rfind("THIS EQUIPMENT\n\nTier: 2.0\n", 0), 0u);
  ui.equipTradeCloseButton();
  EXPECT_LT(panelAlpha(ui.equipTradeInfo), 0.5f);
  EXPECT_GT(panelAlpha(ui.equipTradeTransform), 0.5f);
}

// The information panel's level, tier and lock controls act on the picked
// gear slot: they are off while the panel shows a trade input.
TEST_F(Trade, TheUpgradeControlsAreOffWhileTheInformationPanelServesAnInput) {
  ASSERT_EQ(ui.equipInfoUpgradeControls.lengthOrZero(), 3);
  auto usable = [&] {
    std::vector<bool> out;
    for (const Ref<Node>& c : ui.equipInfoUpgradeControls)
      out.push_back(c->button() ? c->button()->interactable : c->toggle()->interactable);
    return out;
  };
  EXPECT_EQ(usable(), (std::vector<bool>{true, true, true}));
  ui.PopulateEquipTrade(1);
  EXPECT_EQ(usable(), (std::vector<bool>{false, false, false}));
  ui.PopulateEquip(4);
  EXPECT_EQ(usable(), (std::vector<bool>{true, true, true}));
}

}  // namespace
}  // namespace fw
