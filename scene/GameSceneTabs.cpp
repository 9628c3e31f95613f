// The game screen's tabs: the six tab panels over one another, the skills
// tab's owner pages with the skill panel's blocks moved onto them, the
// item pages and their marks, the places the other tab scenes fill (the
// town, the quests, the hero and its experience bar), and the bottom row of
// tab buttons.
#include <string>
#include <vector>

#include "platform/core/NumberText.h"
#include "scene/AscendScene.h"
#include "scene/GameSceneParts.h"
#include "scene/GearPanelScene.h"
#include "scene/HeroPanelScene.h"
#include "scene/MapPanelScene.h"
#include "scene/QuestGateCovers.h"
#include "scene/QuestPanelScene.h"
#include "scene/SceneKit.h"
#include "scene/SkillPanelScene.h"
#include "scene/TownScene.h"
#include "scene/TradeCraftScene.h"
#include "shell/Game.h"
#include "shell/TabTints.h"
#include "shell/UIController.h"

namespace fw::game_scene {

void Builder::tabs() {
  Ref<Node> area = addNode(*root, "Tabs", kit::kTabAt, kit::kTabSize);
  const char* names[] = {"CombatTab", "SkillsTab", "TownTab", "ItemsTab", "QuestsTab", "HeroTab"};
  for (int i = 0; i < 6; ++i) {
    Ref<Node> t = addPanel(*area, names[i], {0, 0}, kit::kTabSize, kit::kPageFace);
    t->canvasGroup()->renderLayer = i == 0 ? 5 : 9;
    if (i != 0) closePanelNode(*t);
    ui.Panels[i] = t;
  }
  // The Fight tab is open from the start: until the first tab switch the
  // text builders read these flags as the scene sets them.
  ui.currentPanel = 0;
  ui.combatOpened = true;
  ui.skillOpened = ui.townOpened = ui.questOpened = ui.heroOpened = false;
  // Each tab's content lies below the strip at its top where the loot
  // icons come to rest: most tabs have a row of page buttons there and
  // their pages below it.
  const Box row = tabButtonRow();
  const Box pagesBox = tabPages();

  combatTab(row, pagesBox);
  skillsTab(row, pagesBox);

  // The tab button names the town; its page buttons take the top.
  const Box townBox = tabContent();
  Ref<Node> townPage = page(*ui.Panels[2], "TownPage", townBox.at, townBox.size, "");

  itemsTab(pagesBox);

  buildQuestPanel(game, *ui.Panels[4]);
  buildQuestGateCovers(game);
  // After the item pages: the town's research buttons are the reveal objects
  // that name them.
  buildTownScene(game, *townPage);
  buildAscendPanels(game);

  // The experience bar, the game screen's, in the hero tab's row of page
  // buttons.
  Node& heroTab = *ui.Panels[5];
  Ref<Node> expText;
  const Box exp = heroExpBarBox();
  ui.expBar = bar(heroTab, "ExpBar", exp, kit::kExpFill, &expText, kit::kBodyText);
  ui.cHeroEXPText = expText;
  buildHeroPanel(game, heroTab);

  bottomBar();
}

// Skills: the skill cards' page, with one sub-page per owner.
void Builder::skillsTab(const Box& row, const Box& pagesBox) {
  Node& skills = *ui.Panels[1];
  const char* owners[] = {"Hero", "Pet 1", "Pet 2", "Pet 3", "Pet 4"};
  const std::vector<Box> ownerBoxes = Stack::row(row).split(5);
  std::vector<Ref<Node>> ownerRow;
  for (int i = 0; i < 5; ++i)
    ownerRow.push_back(addPressButton(skills, std::string("Owner") + intText(i), ownerBoxes[i].at, ownerBoxes[i].size,
                                      owners[i], kit::kButtonFace, kit::kRowText,
                                      [&u = ui, i] { u.skillPanelPick(i); }));
  // A page holds its owner's block at its top, whose own title names the
  // owner; the block and the dock beneath fill the page, which so has no
  // title of its own.
  const Vec2 pageSize = pagesBox.size;
  Ref<Node> cards = addNode(skills, "SkillCardPage", pagesBox.at, pageSize);
  ui.skillpetPanels = pages(
      *cards, {{"SkillPage0", ""}, {"SkillPage1", ""}, {"SkillPage2", ""}, {"SkillPage3", ""}, {"SkillPage4", ""}},
      {0, 0}, pageSize, true);
  markOpenPage(ownerRow, listOf(ui.skillpetPanels));
  ui.skillPanels = Array<Ref<Node>>::New(0);
  // The cards' own panel is laid out as one tall sheet; here each owner's
  // block of slots goes onto that owner's page, and the dock (the two card
  // pickers, the shop and the information panels) sits below, shared by
  // every page.
  Ref<Node> sheet = buildSkillPanel(game, *cards);
  sheet->setSize(pageSize);
  const char* blocks[] = {"Hero", "PetOne", "PetTwo", "PetThree", "PetFour"};
  for (int i = 0; i < 5; ++i) {
    Ref<Node> block = sheet->findChild(blocks[i]);
    if (!block) continue;
    block->setParent(ui.skillpetPanels[i].get(), false);
    block->setPosition(0, pageSize.y / 2 - block->size().y / 2);
  }
  if (Ref<Node> dock = sheet->findChild("Dock")) dock->setPosition(0, -pageSize.y / 2 + dock->size().y / 2);
}

// The item pages open over one another: each hides the one beneath. The
// tab's own row: the Maps button (scene/MapPanelScene.cpp), the maps guide
// (scene/AscendScene.cpp) and the gear bag's count.
void Builder::itemsTab(const Box& pagesBox) {
  Node& items = *ui.Panels[3];
  ui.equipPanels = pages(items, {{"GearPage", "Gear"}, {"JewelPage", "Jewels"}, {"RingPage", "Rings"}}, pagesBox.at,
                         pagesBox.size, true, kit::kPageFace);
  ui.mapPanels = pages(items, {{"MapPage", "Maps"}, {"MapCraftPage", "Map crafting"}}, pagesBox.at, pagesBox.size,
                       false, kit::kPageFace);
  const Box bagCount = itemsTabRow().count;
  ui.equipInvCount = addCaption(items, "BagCount", bagCount.at, bagCount.size, "0 / 100", kit::kBodyText,
                                TextAlign::MiddleCenter, kit::kPanelInk);
  buildGearPanels(game);
  buildTradeCraftPanels(game);
  buildGearPageButtons(game);
  ui.mapSlotParentContent = addNode(*ui.mapPanels[0], "MapList", {0, 0}, pagesBox.size);
  ui.mapSlotParentContent->addScrollList();
  buildMapPanels(game);
  markItemPages();
}

// The bottom buttons, one for each tab.
void Builder::bottomBar() {
  Ref<Node> bottom = addPanel(*root, "BottomBar", kBottomBarBox.at, kBottomBarBox.size, kit::kPageFace);
  const char* captions[] = {"Fight", "Skills", "Town", "Items", "Quests", "Hero"};
  ui.redDotUI = Array<Ref<Node>>::New(6);
  // Six buttons across the bar, 10 apart and 5 from its ends.
  const std::vector<Box> slots = Stack::row(insetBy(innerBox(bottom->size(), 0), 5, 7), 10).split(6);
  for (int i = 0; i < 6; ++i) {
    Ref<Node> b = addNode(*bottom, captions[i], slots[i]);
    // Dark, so that the grey label of a closed tab reads on it.
    b->addImage().color = kit::kWell;
    b->addButton().onClick = [&u = ui, i] { u.ShowPanel(i); };
    // The open tab's icon and label in its gold (the tab switch sets
    // them after), the others grey; the icon over its label, placed by
    // hand as a picture is.
    const Color tint = i == 0 ? kOpenTabTint : kClosedTabTint;
    Ref<Node> img = addPicture(*b, "Icon", {0, 14}, {44, 44}, Sprite{"pic/tab", i}, tint);
    addCaption(*b, "Label", {0, -28}, {b->width(), 36}, captions[i], kit::kDenseBodyText, TextAlign::MiddleCenter,
               tint);
    ui.botButtons[i] = b;
    ui.botButtonImg[i] = img;
    ui.redDotUI[i] = icon(*b, "RedDot", {65, 32}, 24, Sprite{"pic/dot"}, Color::red);
  }
  // The page buttons may have hidden the gear page under the jewel or ring
  // page, which the tab switch closes: the Items button opens it again, so
  // the tab never comes back empty.
  ui.botButtons[3]->button()->onClick = [&u = ui] {
    u.ShowPanel(3);
    u.openGear();
  };
}

// The Items tab's row: the gear, jewel and ring pages lie over one
// another and the map page over them all, so the page in front is open.
// The trade and smelt panels open over the gear page's body, the one
// opened later in front, and take the gear page's place in the row; the
// craft panel is a dialog of its own over the whole screen.
void Builder::markItemPages() {
  Node& items = *ui.Panels[3];
  Node& gear = *ui.equipPanels[0];
  const Array<Ref<Node>> gearPanels = Array<Ref<Node>>::New(2);
  gearPanels[0] = ui.equipTradeTransform;
  gearPanels[1] = ui.equipSmeltPanel;
  const auto maps = [&u = ui] { return pageOpen(u.mapPanels.entryOrZero(0)); };
  const auto page = [&u = ui, maps](int32_t p) { return pageInFront(u.equipPanels, p) && !maps(); };
  // The open gear panel in front (-1: none), by their order among the
  // gear page's children.
  const auto frontPanel = [gearPanels] {
    int32_t front = -1;
    for (int32_t i = 0; i < gearPanels.Length(); ++i)
      if (pageOpen(gearPanels[i]) && (front < 0 || gearPanels[i]->siblingIndex() > gearPanels[front]->siblingIndex()))
        front = i;
    return front;
  };
  const Follows follows{{ui.equipPanels.entryOrZero(0), ui.equipPanels.entryOrZero(1), ui.equipPanels.entryOrZero(2),
                         ui.mapPanels.entryOrZero(0), gearPanels[0], gearPanels[1]}};
  std::vector<PageMark> row = {{items.findChild("PickGear"), [=] { return page(0) && frontPanel() < 0; }, follows},
                               {items.findChild("PickJewels"), [=] { return page(1); }, follows},
                               {items.findChild("PickRings"), [=] { return page(2); }, follows},
                               {items.findChild("MapsOpen"), maps, follows}};
  const char* openers[] = {"TradeOpen", "SmeltOpen"};
  for (int32_t i = 0; i < 2; ++i)
    row.push_back({gear.findChild(openers[i]), [=] { return page(0) && frontPanel() == i; }, follows});
  markOpenPage(row);
}

}  // namespace fw::game_scene
