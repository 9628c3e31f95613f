// The slot grid: which slots take which cards, the swap, the returns, the
// guidance pointers, and a tap in the other kind's list while its picker
// is still open.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "progression/QuestController.h"
#include "skillshop/ShopKit.h"

namespace fw {
namespace {

class SlotGrid : public test::ShopFixture {
 protected:
  // With both pickers closed beforehand, one that is open later was opened by the call under test.
  void closePickers() {
    closePanel(ui.sSlotParent);
    closePanel(ui.sSlotParentSprt);
  }
  Ref<Skill> normal() { return owned("Normal Hit"); }
};

TEST_F(SlotGrid, PositionZeroOfEveryRowTakesActiveCardsTheOthersSupportCards) {
  // The support list has to hold a card, since an empty list opens no picker.
  own("Thorns");
  // The grid is 60 slots in rows of four, so position zero of a row is a multiple of four. Slot
  // 13, for example, is position 1 of the row that starts at 12 and takes support cards.
  const std::set<int32_t> active = {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56};
  for (int32_t s = 0; s < 60; ++s) {
    SCOPED_TRACE(s);
    // Without this the picker opened for the slot before would still count as open. After it,
    // PopulateSkills() opens the information panel and openSParent() replaces that panel with one
    // picker.
    closePickers();
    ui.PopulateSkills(s);
    ASSERT_TRUE(open(ui.sInfoParent));
    ui.openSParent();
    const bool isActive = active.count(s) > 0;
    EXPECT_EQ(open(ui.sSlotParent), isActive);
    EXPECT_EQ(open(ui.sSlotParentSprt), !isActive);
    EXPECT_FALSE(open(ui.sInfoParent));
  }
}

// Slot 1 takes support cards and the list of them is empty. The information panel must stay, as no
// picker takes its place.
TEST_F(SlotGrid, AnEmptyListOpensNoPicker) {
  closePickers();
  ui.PopulateSkills(1);
  ui.openSParent();
  EXPECT_EQ(floatingTexts(), std::vector<std::string>{"No skills available"});
  EXPECT_FALSE(open(ui.sSlotParentSprt));
  EXPECT_TRUE(open(ui.sInfoParent));
}

TEST_F(SlotGrid, APickedCardGoesIntoTheSlotAndTheInformationShowsIt) {
  pick(0, normal());
  const Ref<Node> card = slotNode(0)->child(0);
  // A card in a slot has its pointer switch off; back in a list it is on again, as the swap test
  // checks.
  EXPECT_FALSE(pointerSwitch(*card));
  EXPECT_FALSE(open(ui.sSlotParent));
  EXPECT_TRUE(open(ui.sInfoParent));
  EXPECT_TRUE(textOf(ui.skillTitle).starts_with("Normal Hit  |  Bag: ")) << textOf(ui.skillTitle);
  // Normal Hit was the one active card in the list, so the list is empty once it moves.
  EXPECT_EQ(ui.sSlotParentContent->childCount(), 0);
}

// Fire is at position 0 and Frost at 1 when Frost is tapped. Normal Hit comes back behind them, so
// position 1 still means Frost while the two change places; the list then reads Fire, Normal Hit.
TEST_F(SlotGrid, PickingForAnOccupiedSlotSwaps) {
  const Ref<Skill> fire = own("Fire Hit");
  const Ref<Skill> frost = own("Frost Hit");
  pick(0, normal());
  ASSERT_EQ(records(ui.sSlotParentContent), (std::vector<Ref<Skill>>{fire, frost}));
  // The returned card goes last, behind the one tapped.
  pick(0, frost);
  EXPECT_EQ(records(slotNode(0)), std::vector<Ref<Skill>>{frost});
  EXPECT_EQ(records(ui.sSlotParentContent), (std::vector<Ref<Skill>>{fire, normal()}));
  EXPECT_TRUE(pointerSwitch(*cardOf(normal())));
  EXPECT_FALSE(pointerSwitch(*cardOf(frost)));
}

// The picker of one kind stays open while a slot of the other kind is
// picked; a tap there must not move the card at that position of the other
// list, nor read past its end.
TEST_F(SlotGrid, ATapInTheOtherKindsListMovesNothing) {
  const Ref<Skill> fire = own("Fire Hit");
  const Ref<Skill> frost = own("Frost Hit");
  const Ref<Skill> thorns = own("Thorns");
  ui.PopulateSkills(4);
  ui.openSParent();
  ASSERT_TRUE(open(ui.sSlotParent));
  // Makes a support slot the target but leaves the active picker open, so its cards can still be
  // tapped.
  ui.PopulateSkills(1);
  // Position 0 also exists in the support list, so a lookup by position alone would move Thorns
  // into slot 1. Position 2 exists in the active list of three but not in the support list of one.
  for (int32_t index : {0, 2}) {
    SCOPED_TRACE(index);
    const Ref<Skill> tapped = records(ui.sSlotParentContent)[static_cast<size_t>(index)];
    ui.PickSkills(index, tapped);
    EXPECT_EQ(slotNode(1)->childCount(), 0);
    EXPECT_EQ(slotNode(4)->childCount(), 0);
    EXPECT_EQ(records(ui.sSlotParentContent), (std::vector<Ref<Skill>>{normal(), fire, frost}));
    EXPECT_EQ(records(ui.sSlotParentSprtContent), std::vector<Ref<Skill>>{thorns});
    EXPECT_FALSE(open(ui.sSlotParentSprt));
    EXPECT_TRUE(open(ui.sInfoParent));
  }
  // The support card itself still goes in.
  ui.PickSkills(0, thorns);
  EXPECT_EQ(records(slotNode(1)), std::vector<Ref<Skill>>{thorns});
}

TEST_F(SlotGrid, AHolderWithTwoCardsTakesNoThird) {
  const Ref<Skill> fire = own("Fire Hit");
  // slot() fills the holder with two cards directly; picking can't bring this about, since a pick
  // for an occupied slot swaps.
  slot(8, test::neutralSkill("A"));
  slot(8, test::neutralSkill("B"));
  ui.PopulateSkills(8);
  ui.openSParent();
  // Fire stands at position 1, behind Normal Hit. The pick is refused, yet the picker ends up
  // closed.
  ui.PickSkills(1, fire);
  EXPECT_EQ(slotNode(8)->childCount(), 2);
  EXPECT_EQ(records(ui.sSlotParentContent), (std::vector<Ref<Skill>>{normal(), fire}));
  EXPECT_FALSE(open(ui.sSlotParent));
}

TEST_F(SlotGrid, RemovedCardsGoBackToTheEndOfTheirKindsList) {
  const Ref<Skill> fire = own("Fire Hit");
  const Ref<Skill> thorns = own("Thorns");
  const Ref<Skill> more = own("More Damage");
  pick(16, normal());
  pick(13, thorns);
  pick(59, more);
  ui.PopulateSkills(16);
  ui.removeSkill();
  EXPECT_EQ(records(ui.sSlotParentContent), (std::vector<Ref<Skill>>{fire, normal()}));
  EXPECT_TRUE(pointerSwitch(*cardOf(normal())));
  EXPECT_FALSE(open(ui.sInfoParent));

  // An empty slot: nothing happens, the information panel stays.
  ui.PopulateSkills(16);
  ui.removeSkill();
  EXPECT_TRUE(open(ui.sInfoParent));

  // Slots 13 and 59 are emptied in one call, and Thorns joins the list before More Damage. The
  // panel stays open, unlike after removeSkill() on a slot with a card.
  ui.removeSkillAll();
  EXPECT_EQ(records(ui.sSlotParentSprtContent), (std::vector<Ref<Skill>>{thorns, more}));
  EXPECT_TRUE(open(ui.sInfoParent));
  for (int32_t s = 0; s < 60; ++s) EXPECT_EQ(slotNode(s)->childCount(), 0) << "slot " << s;
  // A second call finds an empty grid and must not add the cards twice.
  ui.removeSkillAll();
  EXPECT_EQ(records(ui.sSlotParentSprtContent), (std::vector<Ref<Skill>>{thorns, more}));
}

TEST_F(SlotGrid, TheFirstSlotsHideTheirGuidancePointers) {
  Array<Ref<Node>>& guidance = g.game->questController().firstTimeGuidance;
  guidance = Array<Ref<Node>>::New(9);
  for (Ref<Node>& n : guidance) n = Node::create("pointer");
  struct Case {
    int32_t slot;
    int32_t hidden;  // -1: none
  };
  // Slot 4 hides pointer 0, slot 1 pointer 1 and slot 0 pointer 3. Slot 4 comes again at the end
  // because the hiding has to work on later picks too, not just on the first.
  for (const Case c : {Case{4, 0}, Case{1, 1}, Case{0, 3}, Case{8, -1}, Case{5, -1}, Case{4, 0}}) {
    SCOPED_TRACE(c.slot);
    // Shows the nine pointers anew, so that a hidden one was hidden by this pick.
    for (Ref<Node>& n : guidance) n->setActive(true);
    ui.PopulateSkills(c.slot);
    for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(guidance[i]->activeSelf(), i != c.hidden) << "pointer " << i;
  }
}

TEST_F(SlotGrid, APickedSlotOutsideTheGridChangesNothing) {
  pick(0, normal());
  closePanel(ui.sInfoParent);
  // Valid slots are 0 to 59. The refused pick keeps slot 0 as the last one and leaves the panel
  // closed.
  ui.PopulateSkills(60);
  EXPECT_EQ(ui.lastSlotPickedSkill, 0);
  EXPECT_FALSE(open(ui.sInfoParent));
  // PopulateSkills() doesn't store an index outside the grid, so these are written into the field
  // directly. The three methods that work on it must refuse them without moving a card or showing
  // a message.
  for (int32_t s : {-1, 60, 1000}) {
    ui.lastSlotPickedSkill = s;
    ui.openSParent();
    ui.PickSkills(0, normal());
    ui.removeSkill();
  }
  EXPECT_EQ(records(slotNode(0)), std::vector<Ref<Skill>>{normal()});
  EXPECT_TRUE(floatingTexts().empty());
}

// The player's way: the slot, its Choose button, the card, all tapped.
TEST_F(SlotGrid, TapsOnTheSlotTheChooseButtonAndTheCard) {
  const Ref<Skill> fire = own("Fire Hit");
  Screen& screen = g.game->screen();
  closePickers();
  // The taps go through the screen, and what a tap does is checked after the next step of the
  // game, so a step stands between one tap and the next.
  g.game->step(1.0f / 60);
  screen.tap(*slotNode(4));
  g.game->step(1.0f / 60);
  EXPECT_EQ(ui.lastSlotPickedSkill, 4);
  ASSERT_TRUE(open(ui.sInfoParent));
  screen.tap(*ui.sInfoParent->findChild("Choose"));
  g.game->step(1.0f / 60);
  ASSERT_TRUE(open(ui.sSlotParent));
  screen.tap(*cardOf(fire));
  g.game->step(1.0f / 60);
  EXPECT_EQ(records(slotNode(4)), std::vector<Ref<Skill>>{fire});
}

}  // namespace
}  // namespace fw
