// The long-press tooltips: the held item's block alone, or below the block
// of what the picked gear or map slot holds while that slot is filled, with
// the panel's size per branch.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "equipment/EquipTestKit.h"
#include "maps/MapSlot.h"
#include "platform/screen/Screen.h"
#include "shell/HoldButton.h"
#include "shell/PanelSwitch.h"

namespace fw {
namespace {

// Compares the tooltip's text and panel size in each branch. The tests before the last one call
// the hold handler directly; the last one presses the screen and lets time pass. Whether there is
// a comparison depends on state in ui: equipChange with lastSlotPickedEquip, or mapChange with
// lastSlotPickedMap, picks a holder node, and the cell parented to that holder supplies the worn
// piece or active map. A test therefore fills a slot by moving a cell under its holder.
const std::string kGearRule(40, '-');
const std::string kMapRule(36, '-');

class Tooltip : public test::EquipTest {
 protected:
  std::string text() const { return ui.tooltipText->text()->text(); }
  Vec2 size() const { return ui.tooltipPanelSize->size(); }
  // Visibility is read from the panel's alpha, with one half as the dividing line.
  bool shown() const { return panelAlpha(ui.tooltipPanel) > 0.5f; }

  // A listed cell of `it`, as a drop leaves it.
  Ref<Node> cell(const Ref<EquipItem>& it) {
    Ref<Node> c = ec.gearPoolGet();
    slotOf(*c)->equipItemSlot = it;
    return c;
  }
  // Calls the handler at once, without a press or its delay. The cell has to carry a
  // HoldButtonEventHandler, as those from gearPoolGet do.
  void holdEquip(const Ref<Node>& c) { c->getBehaviour<HoldButtonEventHandler>()->showEquipToolTip(); }

  // A map cell as the map panels make them, and the twelve active slots.
  Ref<Node> mapCell(const Ref<MapItem>& map) {
    Ref<Node> c = Node::create("MapCell");
    c->setTakesTouch(true);
    game.screen().root().append(c);
    // The map slot sits on a child while the hold handler sits on the outer node, so the handler
    // has to find the map one level below itself.
    Ref<Node> inner = Node::create("Inner");
    c->append(inner);
    inner->addBehaviour<MapSlot>().mapItemSlot = map;
    HoldButtonEventHandler& hold = c->addBehaviour<HoldButtonEventHandler>(game);
    hold.tooltipRequired = true;
    hold.mapToolTip = true;
    return c;
  }
  void holdMap(const Ref<Node>& c) { c->getBehaviour<HoldButtonEventHandler>()->showMapToolTip(); }
  // Fills the array with twelve empty holders. It has to run before a map comparison, which looks
  // up its holder there by lastSlotPickedMap.
  void mapSlots() {
    ui.mapSlotUIPicked = Array<Ref<Node>>::New(12);
    for (Ref<Node>& h : ui.mapSlotUIPicked) {
      h = Node::create("MapHolder");
      game.screen().root().append(h);
    }
  }
};

TEST_F(Tooltip, TheHeldItemAloneShowsItsHeadLinesAndEveryPositiveValue) {
  // The second and third arguments come out as the rating, 120.0, and the tier, 3.
  Ref<EquipItem> ring = item(1, 120, 3, EquipRarity::Legendary, EquipmentSlot::Ring);
  ring->str = 12;
  ring->stamina = 4;
  ring->dodge = 0.5f;
  ring->block = 2;
  ring->powercharge = 1;
  ring->hpregen = -1;  // never a line at or below 0
  // Neither the name nor the level appears in the expected text: the block has no line for them.
  ring->equipname = String("Ring of the Aegis");
  ring->level = 7;
  holdEquip(cell(ring));
  EXPECT_EQ(text(),
            "THIS ITEM\nTier: 3  |  Rating: 120.0\nRarity: Legendary  |  Slot: Ring\nStrength: +12.0\n"
            "Stamina: +4.0%\nDodge chance: +0.5%\nBlock chance: +2.0%\nPower Charge chance: +1.0%\n");
  EXPECT_EQ(size(), (Vec2{700, 600}));
  EXPECT_TRUE(shown());
}

TEST_F(Tooltip, WhileASlotIsFilledTheWornPieceComesFirst) {
  Ref<EquipItem> held = item(1, 50, 2, EquipRarity::Magic, EquipmentSlot::Chest);
  const std::string heldBlock = "Tier: 2  |  Rating: 50.0\nRarity: Magic  |  Slot: Chest\n";
  Ref<Node> heldCell = cell(held);
  // From here holder 7 is consulted. It has no cell yet, so the upper block is the one-line
  // notice, but the panel already takes its taller size of 1000.
  ui.equipChange = true;
  ui.lastSlotPickedEquip = 7;
  holdEquip(heldCell);
  EXPECT_EQ(text(), "NO ITEM EQUIPED\n" + kGearRule + "\nTHIS ITEM\n" + heldBlock);
  EXPECT_EQ(size(), (Vec2{700, 1000}));

  Ref<EquipItem> worn = item(2, 80, 4, EquipRarity::Rare, EquipmentSlot::Chest);
  worn->hitpoints = 3;
  Ref<Node> wornCell = cell(worn);
  // Parenting the cell to the holder is all it takes for the item to count as worn.
  wornCell->setParent(ui.equipSlotUIPicked[7].get(), false);
  holdEquip(heldCell);
  EXPECT_EQ(text(), "EQUIPED ITEM\nTier: 4  |  Rating: 80.0\nRarity: Rare  |  Slot: Chest\nHP: +3.0%\n" + kGearRule +
                        "\nTHIS ITEM\n" + heldBlock);
  EXPECT_EQ(size(), (Vec2{700, 1000}));

  // A holder of two counts as empty; a jewel held compares with the slot too.
  cell(worn)->setParent(ui.equipSlotUIPicked[7].get(), false);
  holdEquip(cell(item(3, 9, 1, EquipRarity::Common, EquipmentSlot::Jewel)));
  EXPECT_EQ(text().rfind("NO ITEM EQUIPED\n" + kGearRule + "\nTHIS ITEM\nTier: 1", 0), 0u) << text();
}

TEST_F(Tooltip, AnObjectWithoutAnItemShowsNothing) {
  Ref<Node> bare = cell(nullptr);
  // A marker text: it must survive all three calls, which shows that they leave the text alone as
  // well as the panel. They cover a gear cell with no item, the same cell asked for a map, and a
  // map cell whose slot is null.
  setText(ui.tooltipText, "before");
  holdEquip(bare);
  holdMap(bare);
  holdMap(mapCell(nullptr));
  EXPECT_EQ(text(), "before");
  EXPECT_FALSE(shown());
}

TEST_F(Tooltip, TheMapBlockAndItsComparison) {
  Ref<MapItem> spent = New<MapItem>();
  // Tier and runs are printed even at 0, unlike the bonus lines, which need a positive value.
  spent->MapRarity = MapRarity::Boss;
  holdMap(mapCell(spent));
  EXPECT_EQ(text(), "THIS MAP\nTier: 0\nRarity: Boss\nRuns: 0\n");
  EXPECT_EQ(size(), (Vec2{700, 700}));
  EXPECT_TRUE(shown());

  Ref<MapItem> map = New<MapItem>();
  map->tier = 12;
  map->enemyCount = 20;
  map->quantity = 5;
  map->quality = 1;
  map->experience = 2.5f;
  // The negative value gives no line, while the 3 below prints as "-3.0%" because that label
  // carries the minus itself.
  map->critMulti = -1;
  map->castTimeMultiplier = 3;
  map->moreBoss = 0.5f;
  const std::string block =
      "Tier: 12\nRarity: Common\nRuns: 20\nQuantity: 5.0%\nQuality: 1.0%\nEXP: +2.5%\n"
      "Cast time multiplier: -3.0%\nBoss enemy chance: +0.5%\n";
  Ref<Node> held = mapCell(map);
  holdMap(held);
  EXPECT_EQ(text(), "THIS MAP\n" + block);

  mapSlots();
  ui.mapChange = true;
  ui.lastSlotPickedMap = 4;
  holdMap(held);
  EXPECT_EQ(text(), "NO ITEM EQUIPED\n" + kMapRule + "\nTHIS MAP\n" + block);
  // Unlike gear, the map panel grows only when the holder has a map: 700 beside the notice, 1000
  // beside a second block. Gear takes 1000 in both cases.
  EXPECT_EQ(size(), (Vec2{700, 700}));
  mapCell(spent)->setParent(ui.mapSlotUIPicked[4].get(), false);
  holdMap(held);
  EXPECT_EQ(text(), "EQUIPED MAP\nTier: 0\nRarity: Boss\nRuns: 0\n" + kMapRule + "\nTHIS MAP\n" + block);
  EXPECT_EQ(size(), (Vec2{700, 1000}));
}

// The tooltip as the screen draws it: an opaque face, so that nothing of
// the battle shows through its lines, at the size its builder set.
TEST_F(Tooltip, EachTooltipIsDrawnOnAnOpaqueFaceOfItsBuildersSize) {
  Ref<MapItem> map = New<MapItem>();
  // Each hold runs inside the loop, not when the table is built, so its cell is made and its flag
  // set after the previous tooltip has been closed.
  const struct {
    const char* what;
    std::function<void()> hold;
    Vec2 size;
  } cases[] = {
      {"a gear piece", [&] { holdEquip(cell(item(1, 10))); }, {700, 600}},
      {"a jewel", [&] { holdEquip(cell(item(2, 5, 1, EquipRarity::Common, EquipmentSlot::Jewel))); }, {700, 600}},
      {"a gear piece beside the worn one",
       [&] {
         ui.equipChange = true;
         holdEquip(cell(item(3, 20)));
         // All cases share one ui, so a flag left on would turn any later gear case into a
         // comparison.
         ui.equipChange = false;
       },
       {700, 1000}},
      {"a map", [&] { holdMap(mapCell(map)); }, {700, 700}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui.closeToolTipPanel();
    c.hold();
    game.step(1.0f / 60);
    int32_t drawn = 0;
    game.screen().forEachDrawn([&](const DrawItem& d) {
      if (d.node != ui.tooltipPanel.get()) return;
      ++drawn;
      // The drawn opacity is the product of two alphas, so a half-transparent image colour would
      // give 0.5 even with the panel fully shown.
      EXPECT_EQ(d.alpha * d.node->image()->color.a, 1.0f);
      EXPECT_EQ(d.rect.width(), c.size.x);
      EXPECT_EQ(d.rect.height(), c.size.y);
    });
    // If the panel were not drawn, the callback would return early for every item and its checks
    // would never run; this count catches that, and a panel drawn twice.
    EXPECT_EQ(drawn, 1);
  }
}

TEST_F(Tooltip, ALongPressOnACellShowsItsTooltipAndTheNextPressHidesIt) {
  Ref<Node> c = cell(item(1, 10));
  ui.ShowPanel(3);
  game.step(1.0f / 60);
  game.screen().press(*c);
  // About twelve frames with the press still held, enough for the long press to fire.
  game.advance(0.2, 1.0f / 60);
  EXPECT_TRUE(shown());
  EXPECT_EQ(text().rfind("THIS ITEM\nTier: 1  |  Rating: 10.0\n", 0), 0u) << text();
  game.screen().release(*c);
  // The release gets a frame of its own, so that the press after it counts as a new one.
  game.step(1.0f / 60);
  game.screen().press(*c);
  game.step(1.0f / 60);
  EXPECT_FALSE(shown());
  game.screen().release(*c);
  game.step(1.0f / 60);
}

}  // namespace
}  // namespace fw
