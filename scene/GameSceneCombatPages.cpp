// The combat tab: its row of seven page buttons and their pages (the
// enemy's stats, the worlds and bosses, the duels, the tower and mirror,
// the raids, dungeons and titans), the slot rows of the lists, and the
// tables of elements that progress reveals.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleController.h"
#include "maps/PetController.h"
#include "platform/core/NumberText.h"
#include "scene/GameSceneParts.h"
#include "scene/PvpPanelScene.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/SlotRows.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"

namespace fw::game_scene {

namespace {

constexpr int32_t kWorlds = WorldController::kWorlds;
constexpr int32_t kRaidSlots = 4;
constexpr int32_t kDungeonSlots = 4;
constexpr int32_t kTitanSlots = 12;
constexpr int32_t kGuidanceElements = 25;
constexpr int32_t kSupplyElements = 150;

// Slot rows: the name's column and the button's.
constexpr float kRowNameWidth = 200;
constexpr float kRowButtonWidth = 160;

}  // namespace

// Combat: seven information pages behind a row of page buttons.
void Builder::combatTab(const Box& row, const Box& pagesBox) {
  Node& combat = *ui.Panels[0];
  struct PageButton {
    const char* caption;
    void (UIController::*open)();
  };
  const PageButton combatButtons[] = {
      {"Stats", &UIController::enemyStatButton}, {"Boss", &UIController::bossButton},
      {"PVP", &UIController::pvpButton},         {"More", &UIController::combatMoreButton},
      {"Raid", &UIController::raidPanelOpen},    {"Dungeon", &UIController::dungeonPanelOpen},
      {"Titan", &UIController::titanPanelOpen}};
  const std::vector<Box> pageButtons = Stack::row(row).split(7);
  std::vector<Ref<Node>> combatRow;
  for (int i = 0; i < 7; ++i)
    combatRow.push_back(addPressButton(combat, std::string("Page") + combatButtons[i].caption, pageButtons[i].at,
                                       pageButtons[i].size, combatButtons[i].caption, kit::kButtonFace,
                                       kit::kDenseBodyText, [&u = ui, open = combatButtons[i].open] { (u.*open)(); }));
  const Box combatPage = pagesBox;
  Array<Ref<Node>> combatPages = pages(
      combat,
      {{"EnemyStats", ""}, {"Bosses", ""}, {"Pvp", ""}, {"More", ""}, {"Raids", ""}, {"Dungeons", ""}, {"Titans", ""}},
      combatPage.at, combatPage.size, true);
  Ref<Node>* combatRefs[] = {&ui.enemystatsPanel, &ui.bossPanel,    &ui.pvpPanel,  &ui.combatMorePanel,
                             &ui.raidPanel,       &ui.dungeonPanel, &ui.TitanPanel};
  for (int i = 0; i < 7; ++i) *combatRefs[i] = combatPages[i];
  markOpenPage(combatRow, listOf(combatPages));
  ui.enemyText = addCaption(*ui.enemystatsPanel, "Info", {0, 0}, innerBox(combatPage.size, kit::kGap).size, "",
                            kit::kSmallText, TextAlign::UpperLeft);
  shrinkToFit(*ui.enemyText->text());
  worldRows();
  modePages();
  buildPvpPanel(game, *ui.pvpPanel);
}

// A slot row: child 0 its name, child 1 its text, child 2 what the kind
// of row adds (`extraWidth` wide), child 3 its button (shell/SlotRows.h);
// from the left to the right in that order, the text taking what the
// others leave. The button is gold while it acts and greyed where the game
// stops it (the chosen world's or boss's HERE), the same on every list.
Ref<Node> Builder::slotRow(Node& list, std::string name, std::string title, Vec2 size, int32_t font, float extraWidth,
                           std::function<void()> onClick) {
  Ref<Node> row = addBox(list, std::move(name), {0, 0}, size, kit::kCardFace);
  Stack across = Stack::row(innerBox(size, kit::kGap));
  const Box nameBox = across.next(kRowNameWidth);
  const Box buttonBox = across.last(kRowButtonWidth);
  const Box extraBox = extraWidth > 0 ? across.last(extraWidth) : Box{{buttonBox.left(), 0}, {0, 0}};
  const Box infoBox = across.rest();
  shrinkToFit(*addCaption(*row, "Name", nameBox.at, nameBox.size, std::move(title), kit::kDenseBodyText,
                          TextAlign::MiddleLeft, kit::kButtonFace)
                   ->text());
  Ref<Node> info = addNode(*row, "Info", infoBox);
  shrinkToFit(*addCaption(*info, "Text", {0, 0}, infoBox.size, "", font, TextAlign::MiddleLeft)->text());
  addNode(*row, "Extra", extraBox);
  const Ref<Node> button = addPressButton(*row, "Button", buttonBox.at, {buttonBox.size.x, kit::kButtonHeight}, "FIGHT",
                                          kit::kButtonFace, kit::kRowText, std::move(onClick));
  showActing(*button, true, kit::kButtonFace);
  return row;
}

// A page's list of rows, filling the page.
Ref<Node> Builder::rowList(Node& page) {
  const Box inside = innerBox(page.size(), 0);
  return addList(page, "Rows", inside.at, inside.size, 1, kit::kGap);
}

// A row's width in a list that fills its page: the list's scroll bar
// keeps its own strip at the right.
float Builder::rowWidth(const Node& list) { return list.width() - kScrollBarRoom; }

// The world panel: each world's row above its boss's row.
void Builder::worldRows() {
  WorldController& worlds = game.worldController();
  const char* names[kWorlds] = {"Normal", "Fire", "Ice", "Lightning", "Wind", "Chaos", "Holy", "Abyss"};
  // The worlds are chosen on this page: it is the world panel too.
  ui.worldPanel = ui.bossPanel;
  Ref<Node> list = rowList(*ui.bossPanel);
  const Vec2 size{rowWidth(*list), 104};
  worlds.worldSlots = Array<Ref<Node>>::New(kWorlds);
  worlds.bossSlots = Array<Ref<Node>>::New(kWorlds);
  for (int32_t i = 0; i < kWorlds; ++i) {
    const std::string n = intText(i + 1);
    // The chosen row's button reads "HERE", greyed.
    worlds.worldSlots[i] = slotRow(*list, "World" + n, std::string(names[i]) + "\nWorld", size, kit::kSmallText, 0,
                                   [&worlds, i] { worlds.setWorld(i); });
    worlds.bossSlots[i] = slotRow(*list, "Boss" + n, std::string(names[i]) + "\nBoss", size, kit::kSmallText, 0,
                                  [&worlds, i] { worlds.setBoss(i); });
  }
}

// The raid, dungeon and titan lists, and the tower and mirror buttons.
void Builder::modePages() {
  BattleController& battle = game.battleController();
  PetController& pets = game.petController();
  Ref<Node> raids = rowList(*ui.raidPanel);
  ui.raidSlots = Array<Ref<Node>>::New(kRaidSlots);
  pets.raidTimesText = Array<Ref<Node>>::New(kRaidSlots);
  for (int32_t i = 0; i < kRaidSlots; ++i) {
    const Ref<Node> row = slotRow(*raids, "Raid" + intText(i + 1), "Raid " + intText(i + 1), {rowWidth(*raids), 104},
                                  kit::kDenseBodyText, 130, [&u = ui, i] { u.raidButton(i); });
    pets.raidTimesText[i] = addCaption(*row->child(2), "Cooldown", {0, 0}, row->child(2)->size(), "00:00:00",
                                       kit::kSmallText, TextAlign::MiddleCenter, kit::kPanelDim);
    ui.raidSlots[i] = row;
    battle.raidPetFactor[i] = std::pow(5.0, i);
  }

  Ref<Node> dungeons = rowList(*ui.dungeonPanel);
  ui.dungeonSlots = Array<Ref<Node>>::New(kDungeonSlots);
  const char* dungeonNames[kDungeonSlots] = {"Health\nDungeon", "Mana\nDungeon", "Knowledge\nDungeon", "Orb\nDungeon"};
  for (int32_t i = 0; i < kDungeonSlots; ++i) {
    // The level's minus above its plus, beside the text.
    const Ref<Node> row = slotRow(*dungeons, "Dungeon" + intText(i + 1), dungeonNames[i],
                                  {rowWidth(*dungeons), 2 * kit::kButtonHeight + 3 * kit::kGap}, kit::kSmallText,
                                  kit::kButtonMinWidth, [&u = ui, i] { u.dungeonButton(i); });
    Node& levels = *row->child(2);
    Stack upDown = Stack::column(Box{{0, 0}, levels.size()});
    const Box minus = upDown.next(kit::kButtonHeight);
    const Box plus = upDown.next(kit::kButtonHeight);
    addPressButton(levels, "Minus", minus.at, minus.size, "-", kit::kButtonFace, kit::kTitleText,
                   [&battle, i] { battle.minusDungeon(i); });
    addPressButton(levels, "Plus", plus.at, plus.size, "+", kit::kButtonFace, kit::kTitleText,
                   [&battle, i] { battle.plusDungeon(i); });
    ui.dungeonSlots[i] = row;
  }
  battle.dungeonLevelUnlocked[0] = true;

  Ref<Node> titans = rowList(*ui.TitanPanel);
  ui.titanSlots = Array<Ref<Node>>::New(kTitanSlots);
  for (int32_t i = 0; i < kTitanSlots; ++i) {
    const Ref<Node> row = slotRow(*titans, "Titan" + intText(i + 1), "Titan " + intText(i + 1),
                                  {rowWidth(*titans), 104}, kit::kDenseBodyText, 0, [&u = ui, i] { u.titanButton(i); });
    ui.titanSlots[i] = row;
    battle.titanFactor[i] = std::pow(10.0, i);
  }

  // The page buttons that open the three lists, which progress reveals.
  Node& combat = *ui.Panels[0];
  ui.raidButtonObj = combat.findChild("PageRaid");
  ui.DungeonButtonObj = combat.findChild("PageDungeon");
  ui.titanButtonObj = combat.findChild("PageTitan");

  // The tower and the mirror side by side at the top of the page.
  Node& more = *ui.combatMorePanel;
  Stack moreColumn = Stack::column(innerBox(more.size(), 0));
  const std::vector<Box> modes = Stack::row(moreColumn.next(110)).split(2);
  const Ref<Node> tower = addPressButton(more, "Tower", modes[0].at, modes[0].size, "Tower", kit::kCardFace,
                                         kit::kTitleText, [&u = ui] { u.towerbutton(); });
  const Ref<Node> mirror = addPressButton(more, "Mirror", modes[1].at, modes[1].size, "Mirror", kit::kCardFace,
                                          kit::kTitleText, [&u = ui] { u.mirrorbutton(); });
  ui.towerButtonText = tower->findChild("Label");
  ui.mirrorButtonText = mirror->findChild("Label");
  setLabelColour(ui.towerButtonText, Color::white);
  setLabelColour(ui.mirrorButtonText, Color::white);

  // Elements that progress reveals, with their flags. The pages that own
  // the elements put them in; a load replaces the flags.
  ui.newAccountMap = Array<Ref<Node>>::New(kGuidanceElements);
  ui.newAccountMapBool = Array<bool>::New(kGuidanceElements);
  ui.hideSupply = Array<Ref<Node>>::New(kSupplyElements);
  ui.hideSupplyBool = Array<bool>::New(kSupplyElements);
}

}  // namespace fw::game_scene
