#include "scene/GearTabScene.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "equipment/TitanRings.h"
#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/HoldButton.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr Color kHolder = Color::fromBytes(40, 46, 62);
constexpr Color kWell = Color::fromBytes(16, 18, 24);
constexpr Color kSocket = Color::fromBytes(70, 60, 100);

constexpr int32_t kGearHolders = 30;
constexpr int32_t kSocketHolders = 18;
constexpr int32_t kRingHolders = 4;
constexpr int32_t kWornJewels = 21;
constexpr int32_t kPictures = 7;
constexpr int32_t kGearResearchHint = 133;

Ref<Node> box(Node& parent, std::string name, Vec2 pos, Vec2 size, Color face) {
  Ref<Node> n = addNode(parent, std::move(name), pos, size);
  n->addImage().color = face;
  return n;
}

Ref<Node> text(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string s, int32_t font,
               TextAlign align = TextAlign::MiddleCenter, Color colour = kPanelInk) {
  Ref<Node> n = addNode(parent, std::move(name), pos, size);
  addLabel(*n, std::move(s), font, colour, align);
  n->setTakesTouch(false);
  return n;
}

Ref<Node> list(Node& page, std::string name, Vec2 pos, Vec2 size, int32_t columns) {
  Ref<Node> l = box(page, std::move(name), pos, size, kWell);
  l->addScrollList().setColumns(columns);
  l->scrollList()->setSpacing(6);
  return l;
}

// The labels an EquipSlot draws.
struct CellLabels {
  Ref<Node> border, picture, tier, rank, rating;
};

// Links the labels to the slot and gives the cell's root the presses of
// every item cell: a short tap picks its item, a long press opens its
// tooltip.
void wire(Game& game, EquipSlot& slot, const Ref<Node>& root, const CellLabels& labels) {
  slot.border = labels.border;
  slot.item = labels.picture;
  slot.tier = labels.tier;
  slot.rank = labels.rank;
  slot.rating = labels.rating;
  slot.parent = root;
  HoldButtonEventHandler& hold = root->addBehaviour<HoldButtonEventHandler>(game);
  hold.tooltipRequired = true;
  hold.equipToolTip = true;
  hold.OnButtonHeld = [&slot] { slot.UIcall(); };
}

// A cell: the border at child 0, the item's picture at child 1, the tier,
// rarity and rating texts, three hidden socket marks. The whole cell takes
// the touch; a short tap picks its item, a long press opens its tooltip.
Ref<Node> itemCell(Game& game) {
  Ref<Node> cell = Node::create("ItemCell");
  cell->setSize(90, 90);
  cell->setTakesTouch(true);
  cell->addCanvasGroup();
  Ref<Node> border = box(*cell, "Border", {0, 0}, {90, 90}, Color::white);
  Ref<Node> picture = box(*cell, "Item", {0, 0}, {78, 78}, Color::white);
  Ref<Node> tier = text(*cell, "Tier", {-22, 32}, {46, 26}, "", 20, TextAlign::MiddleLeft, Color::white);
  Ref<Node> rank = text(*cell, "Rank", {30, 32}, {30, 26}, "", 20, TextAlign::MiddleRight, Color::white);
  Ref<Node> rating = text(*cell, "Rating", {0, -32}, {86, 26}, "", 20, TextAlign::MiddleCenter, Color::white);
  EquipSlot& slot = cell->addBehaviour<EquipSlot>(game);
  for (int32_t s = 0; s < 3; ++s) {
    Ref<Node> mark = box(*cell, "Socket" + intText(s + 1), {-26.0f + 26.0f * s, -8}, {18, 18}, kSocket);
    mark->setActive(false);
    slot.jewelslots[s] = mark;
  }
  for (const Ref<Node>& c : cell->children()) c->setTakesTouch(false);
  wire(game, slot, cell, {border, picture, tier, rank, rating});
  return cell;
}

// A ring object: the rarity border at child 0, the tier label at child 1,
// the cell that carries the ring's EquipSlot at child 2 (its parent the
// ring object, whose place in the ring list the pick reads). Hidden until
// the ring pick panel offers it unlocked; it draws itself when first shown.
Ref<Node> ringObject(Game& game, int32_t ring, const Ref<EquipItem>& record) {
  Ref<Node> obj = Node::create("TitanRing" + intText(ring));
  obj->setSize(90, 90);
  obj->setTakesTouch(true);
  obj->addCanvasGroup();
  Ref<Node> border = box(*obj, "Border", {0, 0}, {90, 90}, Color::white);
  Ref<Node> tier =
      text(*obj, "Tier", {-22, 32}, {46, 26}, "T" + intText(record->tier), 20, TextAlign::MiddleLeft, Color::white);
  Ref<Node> cell = addNode(*obj, "Cell", {0, 0}, {90, 90});
  Ref<Node> picture = addNode(*cell, "Item", {0, 0}, {70, 70});
  picture->addImage().sprite = Sprite{"pic/ring", 0};
  Ref<Node> rank = text(*cell, "Rank", {30, 32}, {30, 26}, "", 20, TextAlign::MiddleRight, Color::white);
  Ref<Node> rating = text(*cell, "Rating", {0, -32}, {86, 26}, "", 20, TextAlign::MiddleCenter, Color::white);
  for (const Ref<Node>& c : {border, tier, cell, picture}) c->setTakesTouch(false);
  EquipSlot& slot = cell->addBehaviour<EquipSlot>(game);
  slot.equipItemSlot = record;
  wire(game, slot, obj, {border, picture, tier, rank, rating});
  obj->setActive(false);
  return obj;
}

Ref<Node> wholeSlider(Node& parent, std::string name, Vec2 pos, std::function<void()> changed) {
  Ref<Node> n = box(parent, std::move(name), pos, {420, 36}, kWell);
  Slider& s = n->addSlider();
  s.setWholeNumbers(true, false);
  s.setMinValue(0, false);
  s.onValueChanged = [changed = std::move(changed)](float) { changed(); };
  return n;
}

void smeltPanel(Game& game, Node& page) {
  EquipController& ec = game.equipController();
  Ref<Node> panel = box(page, "SmeltPanel", {250, -10}, {520, 440}, Color::fromBytes(48, 55, 78));
  CanvasGroup& g = panel->addCanvasGroup();
  g.setAlpha(0);
  g.setInput(false);
  g.renderLayer = 2;
  text(*panel, "Title", {0, 185}, {480, 50}, "AUTO-SMELT", 34);
  ec.smeltTierText = text(*panel, "TierText", {0, 130}, {480, 40}, "TIER: 0", 30);
  ec.tiersmeltslider = wholeSlider(*panel, "TierSlider", {0, 85}, [&ec] { ec.slidersmeltTier(); });
  ec.smeltRatingText = text(*panel, "RatingText", {0, 30}, {480, 40}, "RATING: 0", 30);
  ec.ratingsmeltslider = wholeSlider(*panel, "RatingSlider", {0, -15}, [&ec] { ec.slidersmeltRating(); });
  const char* letters[] = {"C", "M", "R", "U", "B"};
  for (int32_t i = 0; i < 5; ++i) {
    const float x = -180.0f + 90.0f * i;
    Ref<Node> t = box(*panel, "Rarity" + intText(i), {x, -110}, {60, 60}, kHolder);
    t->addToggle().onValueChanged = [&ec, i](bool) { ec.slidersmeltRarity(i); };
    text(*panel, "RarityLabel" + intText(i), {x, -165}, {60, 40}, letters[i], 28);
    ec.smeltToggle[i] = t;
  }
}

Ref<Node> button(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption, std::function<void()> tap) {
  return addPressButton(parent, std::move(name), pos, size, std::move(caption), kHolder, 26, std::move(tap));
}

Ref<Node> closedPanel(Node& parent, std::string name, Vec2 pos, Vec2 size, int32_t layer) {
  Ref<Node> panel = box(parent, std::move(name), pos, size, Color::fromBytes(48, 55, 78));
  CanvasGroup& g = panel->addCanvasGroup();
  g.setAlpha(0);
  g.setInput(false);
  g.renderLayer = layer;
  return panel;
}

// The three sort buttons of a list, damage, defence and utility rating, in
// a row from `at` to the right.
void sortButtons(Node& page, Vec2 at, const std::function<void(int32_t)>& sort) {
  const char* names[] = {"SortDamage", "SortDefence", "SortUtility"};
  const char* captions[] = {"DMG", "DEF", "UTI"};
  for (int32_t id = 0; id < 3; ++id) {
    button(page, names[id], {at.x + 110.0f * static_cast<float>(id), at.y}, {100, 44}, captions[id],
           [sort, id] { sort(id); });
  }
}

// The gear information panel over the gear list: the text, the change,
// remove, level, tier and slot buttons, the buy multiplier, the lock and the
// combined panel's button. Its close brings the list back.
void infoPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  EquipController& ec = game.equipController();
  Ref<Node> panel = closedPanel(page, "InfoPanel", {250, -10}, {520, 440}, 1);
  ui.equipInfoParent = panel;
  ui.EquipText = text(*panel, "EquipText", {0, 40}, {500, 340}, "", 20, TextAlign::UpperLeft);
  const float row = -180;
  button(*panel, "Change", {-200, row}, {110, 50}, "Change", [&ui] { ui.openEquipParent(); });
  button(*panel, "Remove", {-80, row}, {110, 50}, "Remove", [&ui] { ui.removeEquip(); });
  button(*panel, "Level", {40, row}, {110, 50}, "Level", [&ec] { ec.levelUpgrade(); });
  button(*panel, "Tier", {160, row}, {110, 50}, "Tier", [&ec] { ec.tierUpgrade(); });
  const float top = 190;
  button(*panel, "SlotUpgrade", {-190, top}, {130, 44}, "Slot +", [&ui] { ui.equipSlotUpgrade(); });
  Ref<Node> scaler = button(*panel, "SlotScaler", {-60, top}, {100, 44}, "X1", [&ui] { ui.gearButtonScaler(); });
  ui.gearSlotScalerText = scaler;
  button(*panel, "All", {60, top}, {100, 44}, "All", [&ui] { ui.updateEquipAllInfo(0); });
  Ref<Node> lock = box(*panel, "Lock", {150, top}, {44, 44}, kSocket);
  lock->addToggle().onValueChanged = [&ec](bool) { ec.lockEquip(); };
  ec.lockToggle = lock;
  button(*panel, "Close", {225, top}, {50, 44}, "X", [&ui] {
    closePanel(ui.equipInfoParent);
    showPanel(ui.equipSlotParent);
  });
}

// The sum of everything worn, over the whole tab until closed.
void allPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  Ref<Node> panel = closedPanel(page, "AllPanel", {0, 0}, {1000, 560}, 3);
  ui.equipInfoParentAll = panel;
  ui.EquipTextAll = text(*panel, "EquipTextAll", {0, -20}, {960, 500}, "", 22, TextAlign::UpperLeft);
  button(*panel, "Close", {460, 250}, {60, 50}, "X", [&ui] { closePanel(ui.equipInfoParentAll); });
}

}  // namespace

void buildGearTab(Game& game) {
  UIController& ui = game.uiController();
  EquipController& ec = game.equipController();
  Screen& screen = game.screen();

  ec.slotTemplate = kItemCellTemplate;
  ec.jewelCellTemplate = kItemCellTemplate;
  screen.registerTemplate(kItemCellTemplate, [&game] { return itemCell(game); });
  ec.slotSprite = Array<Sprite>::New(kPictures);
  for (int32_t i = 0; i < kPictures; ++i) ec.slotSprite[i] = Sprite{"pic/gear", i};
  ec.equipActive = Array<Ref<EquipItem>>::New(kGearHolders);
  ec.equipActiveJewel = Array<Ref<EquipItem>>::New(kWornJewels);
  ec.equipActiveRing = Array<Ref<EquipItem>>::New(kRingHolders);

  Node& gear = *ui.equipPanels[0];
  Ref<Node> holders = addNode(gear, "Holders", {-240, 0}, {520, 520});
  ui.equipSlotUIPicked = Array<Ref<Node>>::New(kGearHolders);
  for (int32_t s = 0; s < kGearHolders; ++s) {
    const Vec2 at{-205.0f + 82.0f * static_cast<float>(s % 6), 170.0f - 80.0f * static_cast<float>(s / 6)};
    ui.equipSlotUIPicked[s] = box(*holders, "Gear" + intText(s), at, {76, 76}, kHolder);
    ui.equipSlotUIPicked[s]->addButton().onClick = [&ui, s] { ui.PopulateEquip(s); };
  }
  ui.equipSlotJewelPicked = Array<Ref<Node>>::New(kSocketHolders);
  for (int32_t j = 0; j < kSocketHolders; ++j) {
    const Vec2 at{-231.0f + 82.0f * static_cast<float>(j / 3) + 26.0f * static_cast<float>(j % 3), -215};
    ui.equipSlotJewelPicked[j] = box(*holders, "Socket" + intText(j), at, {24, 24}, kSocket);
    ui.equipSlotJewelPicked[j]->addButton().onClick = [&ui, j] { ui.openJewelPickPanel(j); };
  }

  ui.equipSlotParentContent = list(gear, "GearList", {250, -10}, {520, 440}, 5);
  ec.equipParentContent = ui.equipSlotParentContent;
  Ref<Node> hint = text(gear, "GearHint", {250, -250}, {520, 40}, "Research Gear in the town to find gear.", 26,
                        TextAlign::MiddleCenter, kPanelDim);
  hint->setActive(false);
  if (ui.hideSupply.inRange(kGearResearchHint)) ui.hideSupply[kGearResearchHint] = hint;
  ui.equipSlotParent = ui.equipSlotParentContent;
  smeltPanel(game, gear);
  ui.equipSmeltPanel = gear.findChild("SmeltPanel");
  infoPanel(game, gear);
  allPanel(game, gear);

  sortButtons(gear, {160, 240}, [&ec](int32_t id) { ec.sortGears(id); });

  ui.jewelContent = list(*ui.equipPanels[1], "JewelList", {0, -40}, {1000, 440}, 10);
  ec.equipParentContentJewel = ui.jewelContent;
  sortButtons(*ui.equipPanels[1], {250, 230}, [&ec](int32_t id) { ec.sortJewels(id); });

  ui.equipSlotRingPicked = Array<Ref<Node>>::New(kRingHolders);
  for (int32_t r = 0; r < kRingHolders; ++r)
    ui.equipSlotRingPicked[r] = box(*ui.equipPanels[2], "Ring" + intText(r),
                                    {-300.0f + 200.0f * static_cast<float>(r), 120}, {120, 120}, kHolder);
  for (int32_t r = 0; r < kRingHolders; ++r)
    ui.equipSlotRingPicked[r]->addButton().onClick = [&ui, r] { ui.openRingPickPanel(r); };
  // The pick panels are the jewel and ring pages: a pick closes them, the
  // page tabs switch back.
  ui.ringContent = list(*ui.equipPanels[2], "RingList", {0, -140}, {1000, 240}, 10);
  const std::vector<Ref<EquipItem>> rings = authoredRings();
  for (int32_t i = 0; i < static_cast<int32_t>(rings.size()) && i < ec.equipRingList.lengthOrZero(); ++i) {
    ec.equipRingList[i] = ringObject(game, i, rings[static_cast<size_t>(i)]);
    ui.ringContent->append(ec.equipRingList[i]);
  }
  ui.jewelPickParent = ui.equipPanels[1];
  ui.ringContentParent = ui.equipPanels[2];
  ui.gearPanel = ui.equipPanels[0];
  ui.gearPanels = ui.equipPanels;

  ec.Start();
}

}  // namespace fw
