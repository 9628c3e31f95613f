// The gear tab as a player uses it: the sort buttons of the gear and jewel
// lists, and a long press on a list cell while a slot is being filled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "equipment/EquipTestKit.h"
#include "platform/screen/Screen.h"
#include "shell/PanelSwitch.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;

void tap(Game& game, const Ref<Node>& n) {
  game.screen().tap(*n);
  game.step(kFrame);
}

class GearTabScenario : public test::EquipTest {
 protected:
  Ref<Node> page(int32_t i) { return ui.equipPanels[i]; }
  void longPress(const Ref<Node>& n) {
    game.screen().press(*n);
    game.advance(0.2, kFrame);
    game.screen().release(*n);
    game.step(kFrame);
  }
  std::vector<double> shownKeys(const Ref<Node>& list) {
    std::vector<double> out;
    for (const Ref<Node>& c : list->children())
      if (c->activeSelf()) out.push_back(slotOf(*c)->equipItemSlot->dmgrating);
    return out;
  }
};

TEST_F(GearTabScenario, TheSortButtonsReorderAndALongPressComparesWithTheWornPiece) {
  for (int32_t i = 0; i < 4; ++i) {
    Ref<EquipItem> piece = item(10 + i, 10.0 * (i + 1), 1, EquipRarity::Common, EquipmentSlot::Head);
    piece->dmgrating = 3.0 * ((i * 3) % 4);  // 0, 9, 6, 3
    inv.equipInv.Add(piece);
    Ref<EquipItem> jewel = item(20 + i, 5, 1, EquipRarity::Magic, EquipmentSlot::Jewel);
    jewel->dmgrating = i;
    inv.jewelInv.Add(jewel);
  }
  ec.populateEquipsOnBoot();
  ui.ShowPanel(3);
  game.step(kFrame);
  tap(game, page(0)->findChild("SortDamage"));
  EXPECT_EQ(shownKeys(ec.equipParentContent), (std::vector<double>{9, 6, 3, 0}));
  ui.gearPanelPick(1);
  game.step(kFrame);
  tap(game, page(1)->findChild("SortDamage"));
  game.step(kFrame);
  EXPECT_EQ(shownKeys(ec.equipParentContentJewel), (std::vector<double>{3, 2, 1, 0}));
  ASSERT_EQ(inv.jewelInv[0]->dmgrating, 3);

  // Wear the best piece, then choose again: the list's tooltip shows the
  // worn piece first.
  ui.gearPanelPick(0);
  game.step(kFrame);
  tap(game, ui.equipSlotUIPicked[0]);
  tap(game, ec.equipParentContent->child(0));
  ASSERT_EQ(wornItem(ui.equipSlotUIPicked[0])->dmgrating, 9);
  tap(game, ui.equipSlotUIPicked[0]);
  tap(game, ui.equipInfoParent->findChild("Change"));
  ASSERT_TRUE(ui.equipChange);
  longPress(ec.equipParentContent->child(0));
  const std::string text = ui.tooltipText->text()->text();
  EXPECT_EQ(text.rfind("EQUIPED ITEM\nTier: 1  |  Rating: 20.0\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nTHIS ITEM\nTier: 1  |  Rating: 30.0\n"), std::string::npos) << text;
  EXPECT_EQ(ui.tooltipPanelSize->size(), (Vec2{700, 1000}));
  EXPECT_GT(panelAlpha(ui.tooltipPanel), 0.5f);
  // The press that showed the tooltip picked nothing.
  EXPECT_EQ(wornItem(ui.equipSlotUIPicked[0])->dmgrating, 9);
}

}  // namespace
}  // namespace fw
