// The skill cards on the real skill panel: made at login and after a gain,
// put back into their saved slots, dragged by the player through the input
// layer, and read by the rows at the next battle start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/screen/Screen.h"
#include "scene/SkillPanelScene.h"
#include "shell/PanelSwitch.h"
#include "skills/SkillTestKit.h"

namespace fw {
namespace {

constexpr float kDt = 1.0f / 60;
// Below the panel, where nothing takes a drop.
constexpr Vec2 kEmptyScreen{0, -900};

class SkillCards : public test::SkillFixture {
 protected:
  SkillCards() {
    sc.skillData();
    buildSkillPanel(*g.game, g.game->screen().root());
  }

  Screen& screen() { return g.game->screen(); }
  void frame() { g.game->step(kDt); }
  Node& activeList() { return *ui.sSlotParentContent; }
  Node& supportList() { return *ui.sSlotParentSprtContent; }
  Node& slotNode(int32_t s) { return *ui.skillSlotUIPicked[s]; }

  Ref<Skill> own(const std::string& name, int copy = 0) {
    Ref<Skill> s = owned(name, copy);
    s->unlocked = true;
    return s;
  }

  // The records of the cards in a container, in child order.
  static std::vector<Ref<Skill>> records(const Node& container) {
    std::vector<Ref<Skill>> out;
    for (const Ref<Node>& c : container.children()) {
      const SkillCard* card = c->getBehaviour<SkillCard>();
      out.push_back(card ? card->skill : nullptr);
    }
    return out;
  }
  // Every card on the panel, wherever it lies.
  std::vector<SkillCard*> allCards() { return screen().find("SkillPanel")->getBehavioursInChildren<SkillCard>(true); }
  Node& cardOf(const Ref<Skill>& s) {
    for (SkillCard* c : allCards())
      if (c->skill == s) return c->node();
    ADD_FAILURE() << "no card for " << s->name.str();
    return activeList();
  }
  static const Text& levelText(const Node& card) { return *card.getBehaviourInChildren<Text>(true); }
  static const Text& nameText(const Node& card) { return *card.getBehaviour<SkillCard>()->skillname->text(); }

  void dragTo(const Node& card, Vec2 to) {
    screen().drag(card.worldPosition(), to);
    frame();
  }
  void dragTo(const Node& card, const Node& target) { dragTo(card, target.worldPosition()); }
};

TEST_F(SkillCards, NewCharacterGetsOneGreyNormalHitCardAndNoSlotFilled) {
  sc.createSkill();
  frame();
  ASSERT_EQ(records(activeList()), std::vector<Ref<Skill>>{owned("Normal Hit")});
  EXPECT_EQ(supportList().childCount(), 0);
  Node& card = *activeList().child(0);
  EXPECT_EQ(levelText(card).text(), "1");
  EXPECT_EQ(nameText(card).text(), "Normal Hit");
  EXPECT_EQ(card.image()->color, Color::grey);
  EXPECT_TRUE(owned("Normal Hit")->created);
  for (int32_t s = 0; s < 60; ++s) EXPECT_EQ(slotNode(s).childCount(), 0) << "slot " << s;
}

TEST_F(SkillCards, ListsHoldCopyZeroCardsInKindOrderThenCopyOne) {
  own("Fire Hit", 0);
  own("Fire Hit", 1);
  own("Shield Bash");
  own("Thorns");
  owned("Fire Hit", 1)->level = 7;
  sc.createSkill();
  EXPECT_EQ(records(activeList()), (std::vector<Ref<Skill>>{owned("Normal Hit"), owned("Fire Hit", 0),
                                                            owned("Shield Bash"), owned("Fire Hit", 1)}));
  EXPECT_EQ(records(supportList()), std::vector<Ref<Skill>>{owned("Thorns")});
  EXPECT_EQ(levelText(cardOf(owned("Fire Hit", 1))).text(), "7");
}

TEST_F(SkillCards, EachKindHasItsListTintAndDragKind) {
  struct Case {
    const char* name;
    bool active;
    Color tint;
  };
  const Color light = Color::fromBytes(195, 195, 195, 255);
  const Case cases[] = {
      {"Normal Hit", true, {0.5f, 0.5f, 0.5f, 1}},
      {"Fire Hit", true, {1, 0, 0, 1}},
      {"Frost Hit", true, {0, 1, 1, 1}},
      {"Lightning Hit", true, {1, 235.0f / 255, 4.0f / 255, 1}},
      {"Wind Hit", true, {0, 1, 0, 1}},
      {"Chaos Hit", true, {1, 0, 1, 1}},
      {"Holy Hit", true, Color::fromBytes(255, 111, 0, 255)},
      {"More Damage", false, light},
      {"Faster Hit", false, light},
      {"Double Hit", false, light},
      {"More Crit Chance", false, light},
      {"More Crit Multiplier", false, light},
      {"Mana Leech", false, light},
      {"Shield Bash", true, Color::fromBytes(102, 69, 142, 255)},
      {"Less Enemy Armor", false, light},
      {"More Armor", false, light},
      {"Less Enemy Damage", false, light},
      {"Thorns", false, light},
  };
  for (const Case& c : cases) own(c.name);
  sc.createSkill();
  frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node& card = cardOf(owned(c.name));
    EXPECT_EQ(card.parent(), c.active ? &activeList() : &supportList());
    EXPECT_EQ(card.image()->color, c.tint);
    EXPECT_EQ(card.getBehaviour<Draggable>()->TypeofSkill, c.active ? Draggable::Slot::ATK : Draggable::Slot::SPRT);
    EXPECT_EQ(nameText(card).text(), c.name);
    // Only the one long name gets its own size.
    EXPECT_EQ(nameText(card).fontSize, std::string(c.name) == "Lightning Hit" ? 38 : 26);
  }
}

TEST_F(SkillCards, SavedNamesTakeTheListsCardsOneByOneInSlotOrder) {
  own("Fire Hit", 1);
  own("Thorns");
  sc.SkillCardActiveName[0] = "Fire Hit";
  sc.SkillCardActiveName[4] = "Fire Hit";
  sc.SkillCardActiveName[8] = "Fire Hit";  // no third card
  sc.SkillCardActiveName[1] = "Thorns";
  sc.SkillCardActiveNamePetOne[0] = "Fire Hit";  // the hero took both
  sc.SkillCardActiveNamePetOne[5] = "Normal Hit";
  sc.SkillCardActiveNamePetOne[6] = "No Such Skill";
  own("Fire Hit", 0);
  sc.createSkill();

  EXPECT_EQ(records(slotNode(0)), std::vector<Ref<Skill>>{owned("Fire Hit", 0)});
  EXPECT_EQ(records(slotNode(4)), std::vector<Ref<Skill>>{owned("Fire Hit", 1)});
  EXPECT_EQ(slotNode(8).childCount(), 0);
  EXPECT_EQ(records(slotNode(1)), std::vector<Ref<Skill>>{owned("Thorns")});
  EXPECT_EQ(slotNode(12).childCount(), 0);
  // The placement does not look at the slot's position.
  EXPECT_EQ(records(slotNode(17)), std::vector<Ref<Skill>>{owned("Normal Hit")});
  EXPECT_EQ(slotNode(18).childCount(), 0);
  EXPECT_EQ(activeList().childCount(), 0);
  EXPECT_EQ(supportList().childCount(), 0);
  for (int32_t s : {0, 1, 4, 17}) EXPECT_FALSE(pointerSwitch(*slotNode(s).child(0))) << "slot " << s;
}

TEST_F(SkillCards, CardsPlacedAtLoginCannotBeDragged) {
  sc.SkillCardActiveName[0] = "Normal Hit";
  sc.createSkill();
  frame();
  Node& card = *slotNode(0).child(0);
  dragTo(card, slotNode(4));
  EXPECT_EQ(card.parent(), &slotNode(0));
  EXPECT_EQ(slotNode(4).childCount(), 0);
}

TEST_F(SkillCards, NewCopiesGetCardsOnceAndOutOfRangeKindsNothing) {
  // A copy the save already marks as carded still gets its card at login.
  owned("Normal Hit")->created = true;
  own("Fire Hit");
  sc.createSkill();
  ASSERT_EQ(activeList().childCount(), 2);

  own("Fire Hit", 1);
  sc.createSingleSkill(1);
  EXPECT_EQ(records(activeList()),
            (std::vector<Ref<Skill>>{owned("Normal Hit"), owned("Fire Hit", 0), owned("Fire Hit", 1)}));
  EXPECT_TRUE(owned("Fire Hit", 1)->created);
  sc.createSingleSkill(1);
  for (int32_t kind : {-1, 18, 1000}) sc.createSingleSkill(kind);
  EXPECT_EQ(activeList().childCount(), 3);
  EXPECT_EQ(supportList().childCount(), 0);
}

// Loading twice in one game (a confirmed save dialog, a cloud load) runs the
// card creation again.
TEST_F(SkillCards, ReloadLeavesExactlyOneCardPerRecord) {
  own("Fire Hit");
  own("Thorns");
  sc.SkillCardActiveName[0] = "Fire Hit";
  sc.SkillCardActiveName[1] = "Thorns";
  sc.createSkill();
  frame();

  // The load brought new records for two kinds; the old ones left the table.
  const Ref<Skill> oldFire = owned("Fire Hit");
  sc.skillFireHit[0] = New<Skill>(*oldFire);
  sc.skillThorns[0] = New<Skill>(*owned("Thorns"));
  sc.createSkill();
  frame();

  std::vector<Ref<Skill>> carded;
  for (SkillCard* c : allCards()) carded.push_back(c->skill);
  EXPECT_EQ(carded.size(), 3u);
  for (const Ref<Skill>& s : {owned("Normal Hit"), owned("Fire Hit"), owned("Thorns")})
    EXPECT_EQ(std::count(carded.begin(), carded.end(), s), 1) << s->name.str();
  EXPECT_EQ(std::count(carded.begin(), carded.end(), oldFire), 0);
  EXPECT_EQ(records(slotNode(0)), std::vector<Ref<Skill>>{owned("Fire Hit")});
  EXPECT_EQ(records(slotNode(1)), std::vector<Ref<Skill>>{owned("Thorns")});
  EXPECT_EQ(records(activeList()), std::vector<Ref<Skill>>{owned("Normal Hit")});
}

TEST_F(SkillCards, DragIntoAnAcceptingSlotLeavesTheCardItsOnlyChild) {
  own("Fire Hit");
  own("Frost Hit");
  own("Thorns");
  sc.createSkill();
  frame();

  dragTo(cardOf(owned("Fire Hit")), slotNode(4));
  EXPECT_EQ(records(slotNode(4)), std::vector<Ref<Skill>>{owned("Fire Hit")});
  EXPECT_EQ(records(activeList()), (std::vector<Ref<Skill>>{owned("Normal Hit"), owned("Frost Hit")}));
  // A dragged card catches the pointer again, so it can be dragged on.
  EXPECT_TRUE(pointerSwitch(cardOf(owned("Fire Hit"))));
  dragTo(cardOf(owned("Fire Hit")), slotNode(12));
  EXPECT_EQ(records(slotNode(12)), std::vector<Ref<Skill>>{owned("Fire Hit")});
  EXPECT_EQ(slotNode(4).childCount(), 0);

  // The support list's cards drag too, into a support position.
  dragTo(cardOf(owned("Thorns")), slotNode(59));
  EXPECT_EQ(records(slotNode(59)), std::vector<Ref<Skill>>{owned("Thorns")});
  EXPECT_EQ(supportList().childCount(), 0);
}

TEST_F(SkillCards, RefusedDropsSendTheCardBackWhereItCameFrom) {
  own("Fire Hit");
  own("Frost Hit");
  own("Thorns");
  sc.createSkill();
  frame();
  dragTo(cardOf(owned("Frost Hit")), slotNode(0));
  const Ref<Skill> fire = owned("Fire Hit");

  struct Case {
    const char* what;
    Vec2 to;
  };
  const Case cases[] = {
      {"a support slot", slotNode(1).worldPosition()},
      {"an occupied active slot", slotNode(0).worldPosition()},
      {"empty screen", kEmptyScreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken from the list's front, it comes back as its last card.
    Node& card = *activeList().child(0);
    dragTo(card, c.to);
    EXPECT_EQ(card.parent(), &activeList());
    EXPECT_EQ(activeList().child(activeList().childCount() - 1).get(), &card);
    EXPECT_TRUE(pointerSwitch(card));
    EXPECT_EQ(records(slotNode(0)), std::vector<Ref<Skill>>{owned("Frost Hit")});
    EXPECT_EQ(slotNode(1).childCount(), 0);
  }

  // A support card refuses an active position.
  dragTo(cardOf(owned("Thorns")), slotNode(8));
  EXPECT_EQ(records(supportList()), std::vector<Ref<Skill>>{owned("Thorns")});
  EXPECT_EQ(slotNode(8).childCount(), 0);

  // A card taken from a slot goes back to that slot.
  dragTo(cardOf(owned("Frost Hit")), kEmptyScreen);
  EXPECT_EQ(records(slotNode(0)), std::vector<Ref<Skill>>{owned("Frost Hit")});

  // A card of kind NA goes back wherever it is released.
  cardOf(fire).getBehaviour<Draggable>()->TypeofSkill = Draggable::Slot::NA;
  dragTo(cardOf(fire), slotNode(4));
  EXPECT_EQ(cardOf(fire).parent(), &activeList());
  EXPECT_EQ(slotNode(4).childCount(), 0);
}

TEST_F(SkillCards, DraggedCardFollowsThePointerOutsideItsList) {
  sc.createSkill();
  frame();
  Node& card = *activeList().child(0);
  const Vec2 from = card.worldPosition();
  screen().pointerDown(from.x, from.y);
  screen().pointerMove(from.x + 30, from.y + 200);
  screen().pointerMove(123, 456);
  frame();
  EXPECT_EQ(card.worldPosition(), (Vec2{123, 456}));
  EXPECT_EQ(card.parent(), activeList().parent());
  EXPECT_FALSE(pointerSwitch(card));
  screen().pointerUp(123, 456);
  frame();
  EXPECT_EQ(card.parent(), &activeList());
}

TEST_F(SkillCards, OnlyACardInAListHasAPlaceToPass) {
  own("Fire Hit");
  own("Thorns");
  sc.createSkill();
  frame();
  EXPECT_EQ(cardOf(owned("Fire Hit")).getBehaviour<SkillCard>()->listIndex(), 1);
  EXPECT_EQ(cardOf(owned("Thorns")).getBehaviour<SkillCard>()->listIndex(), 0);
  // Dragged into a slot the card takes taps again, but its place there is
  // no place in a list.
  dragTo(cardOf(owned("Fire Hit")), slotNode(0));
  EXPECT_EQ(cardOf(owned("Fire Hit")).getBehaviour<SkillCard>()->listIndex(), -1);
}

// A tap on a card dragged into a slot lands on the card, which opens that
// slot's information as a tap on the slot would, and moves no card.
TEST_F(SkillCards, ATapOnADraggedCardOpensItsSlotsInformation) {
  own("Fire Hit");
  sc.createSkill();
  frame();
  Node& fire = cardOf(owned("Fire Hit"));
  dragTo(fire, slotNode(4));
  ASSERT_EQ(fire.parent(), &slotNode(4));
  ui.lastSlotPickedSkill = 0;
  closePanel(ui.sInfoParent);
  screen().tap(fire);
  frame();
  EXPECT_EQ(ui.lastSlotPickedSkill, 4);
  EXPECT_EQ(panelAlpha(ui.sInfoParent), 1);
  EXPECT_NE(firstText(ui.skillTitle)->text().find("Fire Hit"), std::string::npos);
  EXPECT_EQ(fire.parent(), &slotNode(4));
  EXPECT_EQ(slotNode(0).childCount(), 0);
}

TEST_F(SkillCards, RowsAreRebuiltFromTheDraggedCards) {
  own("Fire Hit");
  own("Frost Hit");
  own("More Damage");
  sc.createSkill();
  frame();
  dragTo(cardOf(owned("Fire Hit")), slotNode(4));
  dragTo(cardOf(owned("More Damage")), slotNode(5));
  dragTo(cardOf(owned("Frost Hit")), slotNode(12));

  sc.PopulateSkillCardActive();
  sc.getPetOneSkillDMG();
  const Ref<Skill> fire = owned("Fire Hit");
  const Ref<Skill> more = owned("More Damage");
  EXPECT_EQ(sc.SkillActive[4], fire);
  EXPECT_EQ(sc.SkillActive[5], more);
  EXPECT_EQ(sc.SkillCardActiveName[4], "Fire Hit");
  EXPECT_EQ(sc.SkillCardActiveName[5], "More Damage");
  EXPECT_TRUE(sc.SkillCardActiveName[0].empty());
  EXPECT_EQ(sc.SkillActiveName[1], "Fire Hit");
  // Slot and mastery levels 0: each skill's figure goes in as it is.
  EXPECT_EQ(sc.skillRowDMGEFF[1], 1.0f * fire->damageEffectiveness * more->damageEffectiveness);
  EXPECT_EQ(sc.skillRowManaCost[1], fire->manaCost);
  EXPECT_EQ(sc.skillRowDMGEFF[0], 1.0f);
  EXPECT_EQ(sc.SkillActivePetOne[0], owned("Frost Hit"));
  EXPECT_EQ(sc.SkillCardActiveNamePetOne[0], "Frost Hit");
  EXPECT_EQ(sc.skillRowDMGEFFPone[0], 1.0f * owned("Frost Hit")->damageEffectiveness);
}

// A loading routine that runs before the skill panel is built makes no card
// and leaves the copies free to get one later.
TEST(SkillCardsWithoutPanel, CreationMakesNothingAndKeepsCopiesUncarded) {
  test::TestGame g;
  SkillController& sc = g.game->skillController();
  sc.skillData();
  sc.SkillCardActiveName[0] = "Normal Hit";
  EXPECT_NO_THROW(sc.createSkill());
  EXPECT_NO_THROW(sc.createSingleSkill(0));
  EXPECT_FALSE(sc.skillNormalHit[0]->created);
}

}  // namespace
}  // namespace fw
