// The pet tabs, the info panel and the popup, line by line.
#include <gtest/gtest.h>

#include "pets/PetKit.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {
namespace {

using test::PetGame;

// Below 1000 the long number form keeps one decimal.
// The worked pet: 25 % of the hero's damage, 1.5 s, a rare-enemy bonus.
void workedPet(PetGame& g, int32_t i) {
  PetItem& p = g.item(i);
  const String name = p.petname;
  // The reset zeroes every bonus, so moreRare is the only bonus line in the texts. It would wipe
  // the name as well, which is why that is carried across.
  p = PetItem{};
  p.petname = name;
  p.enabled = true;
  p.dmgBase = 0.25f;
  p.moreRare = 2;
  // Three pieces are measured against two thresholds: 1500 to advance once the pet is captured, 12
  // to capture it before that. The texts must pick the right one.
  p.pieces = 3;
  p.pieceToCapture = 12;
  p.pieceToAdvance = 1500;
  p.advanceLevel = 2;
  UnitStats& s = g.stats(i);
  s.bAS = 1.5f;
  s.LVL = 4;
  s.MaxLVL = 25;
  s.cEXP = 2500;
  // Shown as 130.3a: 130321 / 1000 is 130.321, cut to one decimal. In the same way 2500 becomes
  // 2.5a.
  s.bEXP = 130321;
}

TEST(PetTexts, TheInfoBodyAndThePopupForOnePet) {
  PetGame g;
  g.seat(1, 0);
  workedPet(g, 1);
  // Opened again because seating happened before the record was rewritten; this call builds the
  // text from the worked values.
  g.pets.openPetInfo(0);
  EXPECT_EQ(PetGame::text(g.pets.petInfoTitle), "Frost Wisp");
  EXPECT_EQ(PetGame::text(g.pets.petInfo),
            "Advance Level: 2\n"
            "Pieces to Advance: 3.0/1.5a\n"
            "Level: 4/25\n"
            "Exp: 2.5a/130.3a\n\n"
            "Base Damage: 25.0% of Hero Damage\n\n"
            "Base Attack Speed: 1.50s\n\n"
            "Rare enemy chance: +2.0%\n");
  EXPECT_EQ(panelAlpha(g.pets.petInfoPanel), 1);

  g.pet(1).updatePetInfo();
  EXPECT_EQ(PetGame::text(g.pets.petInfoPopup),
            "Frost Wisp\n"
            "Captured\n"
            "Pieces to Advance: 3.0/1.5a\n"
            "Level: 4/25\n"
            "Exp: 2.5a/130.3a\n"
            "Base Damage: 25.0% of Hero Damage\n"
            "Base Attack Speed: 1.50s\n"
            "Rare enemy chance: +2.0%\n");
  EXPECT_EQ(panelAlpha(g.game.uiController().petPopupPanel), 1);

  // Only the flag changes. The popup must swap its captured, advance, level and experience lines
  // for the capture count, and keep the damage, speed and bonus lines.
  g.item(1).enabled = false;
  g.pet(1).updatePetInfo();
  EXPECT_EQ(PetGame::text(g.pets.petInfoPopup),
            "Frost Wisp\n"
            "Need 3.0/12.0 to capture\n"
            "Base Damage: 25.0% of Hero Damage\n"
            "Base Attack Speed: 1.50s\n"
            "Rare enemy chance: +2.0%\n");
}

TEST(PetTexts, EveryBonusHasItsLineInTableOrder) {
  PetGame g;
  g.seat(0, 2);
  PetItem& p = g.item(0);
  float v = 1;
  // The member pointers stand in the order of the expected lines and receive 1 to 17, so two
  // swapped lines or a bonus read from the wrong field would show a wrong number.
  for (float PetItem::*f :
       {&PetItem::moreMagic, &PetItem::moreRare, &PetItem::moreUnique, &PetItem::moreBoss, &PetItem::dodge,
        &PetItem::hpregen, &PetItem::mpregen, &PetItem::battleup, &PetItem::quality, &PetItem::quantity,
        &PetItem::hpsupply, &PetItem::mpsupply, &PetItem::block, &PetItem::counter, &PetItem::frenzycharge,
        &PetItem::powercharge, &PetItem::armorcharge})
    p.*f = v++;
  g.pets.openPetInfo(2);
  const std::string body = PetGame::text(g.pets.petInfo);
  // The pattern starts with the end of the attack speed line, so it also proves that nothing comes
  // between that line and the first bonus.
  EXPECT_NE(body.find("s\n\nMagic enemy chance: +1.0%\nRare enemy chance: +2.0%\nUnique enemy chance: +3.0%\n"
                      "Boss enemy chance: +4.0%\nDodge chance: +5.0%\nHP Regen: +6.0%\nMP Regen: +7.0%\n"
                      "Battle Time Up: +8.0%\nQuality: +9.0%\nQuantity: +10.0%\nHP Supply: +11.0%\n"
                      "MP Supply: +12.0%\nBlock Chance: +13.0%\nCounter Attack Chance: +14.0%\n"
                      "Frenzy Charge Chance: +15.0%\nPower Charge Chance: +16.0%\nArmor Charge Chance: +17.0%\n"),
            std::string::npos)
      << body;
}

TEST(PetPanels, EmptySlotsLeaveTextsAndNamesAlone) {
  PetGame g;
  g.seat(0, 0);
  g.pets.openPetInfo(1);
  EXPECT_EQ(PetGame::text(g.pets.petInfo), "");
  EXPECT_EQ(PetGame::text(g.pets.petInfoTitle), "");
  EXPECT_EQ(panelAlpha(g.pets.petInfoPanel), 1);

  // Exploring and an empty slot: nothing at all, not even the names.
  g.pets.exploring = true;
  g.pets.lastSlotPickedPetExp = 2;
  // A marker that any write to the slot's name would replace.
  g.pets.petActiveExp[2] = "Stale";
  setText(g.pets.petInfo, "kept");
  g.pets.updatePetInfo();
  EXPECT_EQ(g.pets.petActiveExp[2], "Stale");
  EXPECT_EQ(PetGame::text(g.pets.petInfo), "kept");

  // Active and an empty slot: texts and names stay, the sum is rebuilt.
  g.pets.exploring = false;
  g.pets.lastSlotPickedPet = 3;
  g.pets.petActive[3] = "Stale";
  // Kept to show that the refresh puts a new sum object in place instead of changing the old one.
  const Ref<PetItem> before = g.pets.petAdditive;
  g.pets.updatePetInfo();
  EXPECT_EQ(g.pets.petActive[3], "Stale");
  EXPECT_EQ(PetGame::text(g.pets.petInfo), "kept");
  EXPECT_NE(g.pets.petAdditive, before);
  // Pet 0 is the only seated pet, so the rebuilt sum must equal its own bonus.
  EXPECT_FLOAT_EQ(g.pets.petAdditive->moreMagic, g.item(0).moreMagic);
}

TEST(PetPanels, TabsAndMainPanelsClearTheExploringPick) {
  PetGame g;
  g.pets.openExplorer(1);
  EXPECT_TRUE(g.pets.exploring);
  // updatePetInfo branches on exploring, so a flag left set after changing tabs would refresh the
  // wrong kind of slot.
  g.pets.openPetPanel(1);
  EXPECT_FALSE(g.pets.exploring);
  EXPECT_EQ(panelAlpha(g.pets.PetPanel[0]), 0);
  EXPECT_EQ(panelAlpha(g.pets.PetPanel[1]), 1);
  // Sets the flag again, since the tab change already cleared it and the ShowPanel check would
  // otherwise prove nothing.
  g.pets.openExplorer(1);
  g.game.uiController().ShowPanel(2);
  EXPECT_FALSE(g.pets.exploring);
  EXPECT_EQ(panelAlpha(g.pets.petInfoPanel), 0);
}

}  // namespace
}  // namespace fw
