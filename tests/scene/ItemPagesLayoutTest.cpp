// What the layout check cannot see on the item pages: a check box's label
// lies in the check box's own rectangle, so a tap on the label reaches it,
// and the boxes of one line do not overlap; the gear page's panels keep
// below its row of buttons; each map gate lies exactly over
// the map slot it closes, wherever the map page puts the slots; a worn piece,
// a worn ring and a seated pet cover their holder (a holder clips what it holds, so a
// cell left at its old list place would just be cut away).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "equipment/CellMoves.h"
#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "platform/screen/Screen.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "support/Taps.h"
#include "support/TestGame.h"

namespace fw {
namespace {

bool inside(const Rect& in, const Rect& out) {
  constexpr float kSlack = 0.5f;
  return in.xMin >= out.xMin - kSlack && in.xMax <= out.xMax + kSlack && in.yMin >= out.yMin - kSlack &&
         in.yMax <= out.yMax + kSlack;
}

bool overlap(const Rect& a, const Rect& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

class ItemPagesLayout : public ::testing::Test {
 protected:
  ItemPagesLayout() { g.random->thenSeeded(1); }
  // A tap on the control at `path`, as a finger reaches it.
  void tap(std::string_view path) {
    const Ref<Node> n = test::findOnScreen(game.screen(), path);
    ASSERT_TRUE(n) << path;
    ASSERT_TRUE(test::tapReachable(game, n)) << path;
  }
  test::TestGame g{false, true};
  Game& game = *g.game;
  UIController& ui = game.uiController();
};

TEST_F(ItemPagesLayout, CheckBoxesHoldTheirLabelsAndKeepApart) {
  struct Line {
    const char* where;
    Ref<Node> page;
    std::string prefix;
    int32_t count;
  };
  const Line lines[] = {
      {"gear craft rarity", ui.equipCraftPanel->find("Choices/Rarity"), "Rarity", 5},
      {"gear craft element", ui.equipCraftPanel->find("Choices/Element"), "Element", 7},
      {"gear craft slot", ui.equipCraftPanel->find("Choices/Slot"), "Slot", 6},
      {"map craft rarity", ui.mapCraftPanel, "Rarity", 5},
      {"map smelt rarity", ui.mapSmeltPanel, "Rarity", 5},
      {"map info lock", ui.mapInfoParent, "Lock", 1},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(l.where);
    ASSERT_TRUE(l.page);
    std::vector<Rect> boxes;
    for (int32_t i = 0; i < l.count; ++i) {
      const Ref<Node> box = l.page->findChild(l.count == 1 ? l.prefix : l.prefix + std::to_string(i));
      ASSERT_TRUE(box && box->toggle()) << i;
      const Ref<Node> label = box->findChild("Label");
      ASSERT_TRUE(label && label->text()) << i;
      EXPECT_TRUE(inside(label->worldRect(), box->worldRect())) << label->text()->text();
      for (const Rect& before : boxes) EXPECT_FALSE(overlap(before, box->worldRect())) << label->text()->text();
      boxes.push_back(box->worldRect());
    }
  }
  // The ticket's label is the panel's own node, in the check box's place.
  for (const Ref<Node>& page : {ui.equipCraftPanel, ui.mapCraftPanel}) {
    const Ref<Node> ticket = page->findChild("Ticket");
    const Ref<Node> label = page->findChild("TicketLabel");
    ASSERT_TRUE(ticket && label);
    EXPECT_TRUE(inside(label->worldRect(), ticket->worldRect()));
    EXPECT_FALSE(label->takesTouch());
  }
}

// The gear craft dialog shows every choice as it opens, its list holding
// no more than it shows, with the tier, the ticket, the craft button and
// the close button; the gear page beneath takes no tap while it is open.
TEST_F(ItemPagesLayout, EveryGearCraftChoiceIsInReachAsTheDialogOpens) {
  const Screen& screen = game.screen();
  for (const char* path : {"BottomBar/Items", "Tabs/ItemsTab/GearPage/CraftOpen"})
    ASSERT_TRUE(test::tapReachable(game, test::findOnScreen(screen, path))) << path;
  const Ref<Node> list = ui.equipCraftPanel->find("Choices");
  ASSERT_TRUE(list && list->scrollList());
  EXPECT_EQ(list->scrollList()->maxScrollOffset(), 0);
  const struct {
    const char* group;
    int32_t count;
  } groups[] = {{"Rarity", 5}, {"Element", 7}, {"Slot", 6}};
  for (const auto& g : groups)
    for (int32_t i = 0; i < g.count; ++i) {
      const Ref<Node> choice = list->find(std::string(g.group) + "/" + g.group + std::to_string(i));
      ASSERT_TRUE(choice && choice->toggle()) << g.group << i;
      EXPECT_TRUE(test::reachable(screen, *choice)) << choice->name();
    }
  for (const char* path : {"TierSlider", "Ticket", "Craft", "Close"}) {
    const Ref<Node> n = ui.equipCraftPanel->findChild(path);
    ASSERT_TRUE(n) << path;
    const Node* hit = screen.hitTest(n->worldPosition());
    EXPECT_TRUE(hit && (hit == n.get() || hit->isDescendantOf(*n))) << path;
  }
  EXPECT_FALSE(test::reachable(screen, *test::findOnScreen(screen, "Tabs/ItemsTab/GearPage/SmeltOpen")));
}

TEST_F(ItemPagesLayout, EachMapGateLiesOverItsSlot) {
  const QuestController& quests = game.questController();
  ASSERT_EQ(quests.mapBlockObj.lengthOrZero(), ui.mapSlotUIPicked.lengthOrZero());
  for (int32_t i = 0; i < quests.mapBlockObj.Length(); ++i) {
    SCOPED_TRACE(i);
    const Rect gate = quests.mapBlockObj[i]->worldRect();
    const Rect slot = ui.mapSlotUIPicked[i]->worldRect();
    EXPECT_EQ(gate, slot);
    // Drawn after its slot, so that it lies over it.
    EXPECT_EQ(quests.mapBlockObj[i]->parent(), ui.mapSlotUIPicked[i]->parent());
    EXPECT_GT(quests.mapBlockObj[i]->siblingIndex(), ui.mapSlotUIPicked[i]->siblingIndex());
  }
}

TEST_F(ItemPagesLayout, AWornPieceCoversItsGearHolder) {
  for (int32_t i = 0; i < 12; ++i) game.equipController().rollEquipment();
  const std::vector<Ref<Node>> cells = ui.equipSlotParentContent->children();
  ASSERT_FALSE(cells.empty());
  // Every piece into its own holder of its kind: a line of six kinds per
  // row, so the pieces of one kind go down the rows.
  int32_t worn[6] = {};
  for (const Ref<Node>& cell : cells) {
    const int32_t kind = slotOf(*cell)->slotPos;
    if (worn[kind] == 5) continue;
    const int32_t holder = kind + 6 * worn[kind]++;
    SCOPED_TRACE(holder);
    ui.PopulateEquip(holder);
    ui.PickEquip(cell->siblingIndex(), nullptr);
    ASSERT_EQ(cell->parent(), ui.equipSlotUIPicked[holder].get());
    EXPECT_EQ(cell->worldRect(), ui.equipSlotUIPicked[holder]->worldRect());
  }
  // A swap: the first holder's piece goes back to the list, the newcomer
  // takes its place.
  const int32_t kind = slotOf(*cells[0])->slotPos;
  for (const Ref<Node>& cell : ui.equipSlotParentContent->children())
    if (slotOf(*cell)->slotPos == kind) {
      ui.PopulateEquip(kind);
      ui.removeEquip();
      ui.PopulateEquip(kind);
      ui.PickEquip(cell->siblingIndex(), nullptr);
      EXPECT_EQ(cell->worldRect(), ui.equipSlotUIPicked[kind]->worldRect());
      break;
    }
}

// Each page button shows its page over the others and the smelt opener its
// panel, as a finger reaches them; after the ring page, leaving the tab and
// coming back shows the gear page, not an empty tab.
TEST_F(ItemPagesLayout, ThePageButtonsAndTheSmeltOpenerShowWhatTheyName) {
  const Screen& screen = game.screen();
  // A control of each page that only a tap on a shown page reaches.
  const char* marks[] = {"Tabs/ItemsTab/GearPage/Holders/Gear0", "Tabs/ItemsTab/JewelPage/SortDamage",
                         "Tabs/ItemsTab/RingPage/Ring0"};
  auto shown = [&](int32_t page) {
    for (int32_t p = 0; p < 3; ++p)
      EXPECT_EQ(test::tappable(screen, *test::findOnScreen(screen, marks[p])), p == page) << marks[p];
  };
  tap("BottomBar/Items");
  shown(0);
  const struct {
    const char* button;
    int32_t page;
  } picks[] = {{"Tabs/ItemsTab/PickRings", 2},
               {"Tabs/ItemsTab/PickJewels", 1},
               {"Tabs/ItemsTab/PickGear", 0},
               {"Tabs/ItemsTab/PickRings", 2}};
  for (const auto& pick : picks) {
    SCOPED_TRACE(pick.button);
    tap(pick.button);
    shown(pick.page);
  }
  tap("BottomBar/Fight");
  tap("BottomBar/Items");
  shown(0);

  const Ref<Node> close = test::findOnScreen(screen, "Tabs/ItemsTab/GearPage/SmeltPanel/Close");
  ASSERT_TRUE(close);
  EXPECT_FALSE(test::reachable(screen, *close));
  tap("Tabs/ItemsTab/GearPage/SmeltOpen");
  EXPECT_TRUE(test::reachable(screen, *close));
  tap("Tabs/ItemsTab/GearPage/SmeltPanel/Close");
  EXPECT_FALSE(test::reachable(screen, *close));
}

// Trade and Smelt open in front of a slot's information, which stays open
// beneath them: they cover the whole of it, so none of its lines shows and
// none of its controls (nor a holder beside them) takes a tap, and it is
// there again once they close.
TEST_F(ItemPagesLayout, TradeAndSmeltOpenInFrontOfTheSlotsInformation) {
  const Screen& screen = game.screen();
  for (int32_t i = 0; i < 12; ++i) game.equipController().rollEquipment();
  const Ref<Node> cell = ui.equipSlotParentContent->child(0);
  const int32_t holder = slotOf(*cell)->slotPos;
  ui.PopulateEquip(holder);
  ui.PickEquip(cell->siblingIndex(), nullptr);
  closePanel(ui.equipInfoParent);
  tap("BottomBar/Items");
  const std::string gear = "Tabs/ItemsTab/GearPage/";
  tap(gear + "Holders/Gear" + std::to_string(holder));
  ASSERT_EQ(panelAlpha(ui.equipInfoParent), 1);
  std::vector<Ref<Node>> controls;
  test::eachBelow(*ui.equipInfoParent, [&](const Ref<Node>& n) {
    if (test::tappable(screen, *n)) controls.push_back(n);
  });
  ASSERT_GE(controls.size(), 9u) << "the information's buttons, lock and socket";
  const Ref<Node> otherHolder = ui.equipSlotUIPicked[holder == 0 ? 1 : 0];
  const struct {
    const char* opener;
    const char* close;
    Ref<Node> panel;
  } cases[] = {{"TradeOpen", "TradePanel/Close", ui.equipTradeTransform},
               {"SmeltOpen", "SmeltPanel/Close", ui.equipSmeltPanel}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opener);
    tap(gear + c.opener);
    EXPECT_EQ(panelAlpha(c.panel), 1);
    EXPECT_EQ(panelAlpha(ui.equipInfoParent), 1) << "left open beneath";
    EXPECT_TRUE(inside(ui.equipInfoParent->worldRect(), c.panel->worldRect()));
    for (const Ref<Node>& n : controls) EXPECT_FALSE(test::tappable(screen, *n)) << n->name();
    EXPECT_FALSE(test::tappable(screen, *otherHolder));
    tap(gear + c.close);
    EXPECT_EQ(panelAlpha(c.panel), 0);
    for (const Ref<Node>& n : controls) EXPECT_TRUE(test::tappable(screen, *n)) << n->name();
  }
}

// The panels that open on the gear page lie inside it, below its row of
// buttons, so that every button of the row stays in sight and in reach
// while one is open. The list's sorts lie over the list, and go with it
// under a panel that opens in its place. (The craft panel is a dialog.)
TEST_F(ItemPagesLayout, ThePanelsOfTheGearPageKeepBelowItsRowOfButtons) {
  const Node& gear = *ui.equipPanels[0];
  std::vector<Ref<Node>> row;
  for (const char* name : {"PickGear", "PickJewels", "PickRings"}) row.push_back(gear.parent()->findChild(name));
  for (const char* name : {"TradeOpen", "CraftOpen", "SmeltOpen"}) row.push_back(gear.findChild(name));
  const struct {
    const char* what;
    Ref<Node> panel;
  } panels[] = {
      {"trade", ui.equipTradeTransform},   {"trade result", ui.equipTradeInfo},      {"auto-smelt", ui.equipSmeltPanel},
      {"information", ui.equipInfoParent}, {"all worn gear", ui.equipInfoParentAll},
  };
  for (const auto& p : panels) {
    SCOPED_TRACE(p.what);
    ASSERT_TRUE(p.panel);
    EXPECT_EQ(p.panel->parent(), &gear);
    EXPECT_TRUE(inside(p.panel->worldRect(), gear.worldRect()));
    for (const Ref<Node>& b : row) {
      ASSERT_TRUE(b);
      EXPECT_FALSE(overlap(p.panel->worldRect(), b->worldRect())) << b->name();
    }
  }
}

TEST_F(ItemPagesLayout, ASocketedJewelCoversItsSocket) {
  EquipController& ec = game.equipController();
  for (int32_t i = 0; i < 12; ++i) ec.rollEquipment();
  for (int32_t i = 0; i < 3; ++i) ec.rollJewel();
  Ref<Node> piece;
  for (const Ref<Node>& cell : ui.equipSlotParentContent->children())
    if (slotOf(*cell)->slotPos == 2) piece = cell;
  ASSERT_TRUE(piece);
  itemOf(piece)->equipJewelSlot = 3;
  ui.PopulateEquip(2);
  ui.PickEquip(piece->siblingIndex(), nullptr);
  // Into the empty last socket of slot 2, then another jewel in its place;
  // the sockets of slot 2 are 6 to 8.
  for (int32_t pick = 0; pick < 2; ++pick) {
    SCOPED_TRACE(pick);
    const Ref<Node> jewel = ui.jewelContent->child(0);
    ui.openJewelPickPanel(8);
    ui.PickJewel(0, nullptr);
    const Ref<Node>& socket = ui.equipSlotJewelPicked[8];
    ASSERT_EQ(jewel->parent(), socket.get());
    EXPECT_FALSE(jewel->canvasGroup()->blocksRaycasts);
    EXPECT_TRUE(socket->activeInHierarchy());
    EXPECT_EQ(jewel->worldRect(), socket->worldRect());
    // The shown sockets keep apart, inside the information panel.
    for (int32_t k = 6; k < 8; ++k) {
      EXPECT_FALSE(overlap(ui.equipSlotJewelPicked[k]->worldRect(), socket->worldRect())) << k;
      EXPECT_TRUE(inside(ui.equipSlotJewelPicked[k]->worldRect(), ui.equipInfoParent->worldRect())) << k;
    }
  }
}

TEST_F(ItemPagesLayout, AWornRingCoversItsHolder) {
  ASSERT_GE(ui.ringContent->childCount(), 2);
  // The first ring into an empty holder, then the second in its place.
  for (int32_t pick = 0; pick < 2; ++pick) {
    SCOPED_TRACE(pick);
    const Ref<Node> ring = ui.ringContent->child(0);
    itemOf(ring)->enabled = true;
    ui.openRingPickPanel(3);
    ui.pickRing(0, nullptr);
    ASSERT_EQ(ring->parent(), ui.equipSlotRingPicked[3].get());
    EXPECT_EQ(ring->worldRect(), ui.equipSlotRingPicked[3]->worldRect());
  }
}

TEST_F(ItemPagesLayout, ASeatedPetCoversItsSeat) {
  PetController& pets = game.petController();
  struct Seat {
    const char* where;
    bool exploring;
    int32_t slot;
    int32_t pet;
  };
  const Seat seats[] = {
      {"first active seat", false, 0, 9},
      {"last active seat, a pet from the pool's second line", false, 3, 5},
      {"the same seat again: the seated pet goes back", false, 3, 2},
      {"an exploring seat", true, 1, 7},
  };
  for (const Seat& s : seats) {
    SCOPED_TRACE(s.where);
    pets.petList[s.pet]->getBehaviour<PetSlot>()->petitem->enabled = true;
    if (s.exploring) pets.openExplorer(s.slot);
    else pets.openPetInfo(s.slot);
    pets.populatePet();
    pets.pickPet(pets.petList[s.pet]->siblingIndex());
    const Ref<Node>& seat = (s.exploring ? pets.petSlotPickedExp : pets.petSlotPicked)[s.slot];
    ASSERT_EQ(pets.petList[s.pet]->parent(), seat.get());
    EXPECT_EQ(pets.petList[s.pet]->worldRect(), seat->worldRect());
  }
}

}  // namespace
}  // namespace fw
