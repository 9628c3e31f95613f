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
constexpr Color kFace = Color::fromBytes(48, 55, 78);
constexpr Color kPageFace = Color::fromBytes(30, 35, 48);
// Gold faces with dark labels, as every button of the game.
constexpr Color kButtonFace = Color::fromBytes(220, 190, 110);

constexpr int32_t kGearHolders = 30;
constexpr int32_t kSocketHolders = 18;
constexpr int32_t kRingHolders = 4;
constexpr int32_t kWornJewels = 21;
constexpr int32_t kPictures = 7;
constexpr int32_t kGearResearchHint = 133;

// The gear page inside its margins of 24: a row of buttons along the top,
// the worn gear's holders on the left and the bag's list on the right, the
// panels that open over the list in the list's place.
constexpr float kButtonRowY = 228;
constexpr Vec2 kButtonSize{120, 72};
constexpr float kCell = 80;
constexpr float kHolderPitch = kCell + 4;
constexpr Vec2 kHoldersAt{-246, -42};
constexpr Vec2 kHoldersSize{6 * kCell + 5 * 4, 444};
constexpr Vec2 kListAt{256, -42};
constexpr Vec2 kListSize{480, 444};
constexpr int32_t kSmall = 24;
constexpr int32_t kBody = 28;

// A list of item cells on the dark well, 8 apart.
Ref<Node> list(Node& page, std::string name, Vec2 pos, Vec2 size, int32_t columns) {
  return addList(page, std::move(name), pos, size, columns, 8, kWell);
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

// The texts of a cell, small print that shrinks to fit: the tier in the
// upper left, the rarity letter in the upper right, the rating along the
// bottom.
constexpr int32_t kCellFont = 24;
constexpr Vec2 kTierAt{-10, 26};
constexpr Vec2 kTierSize{52, 26};
constexpr Vec2 kRankAt{26, 26};
constexpr Vec2 kRankSize{20, 26};
constexpr Vec2 kRatingAt{0, -26};
constexpr Vec2 kRatingSize{kCell - 4, 26};

// A cell: the border at child 0, the item's picture at child 1, the tier,
// rarity and rating texts, three hidden socket marks. The whole cell takes
// the touch; a short tap picks its item, a long press opens its tooltip.
Ref<Node> itemCell(Game& game) {
  Ref<Node> cell = Node::create("ItemCell");
  cell->setSize(kCell, kCell);
  cell->setTakesTouch(true);
  cell->addCanvasGroup();
  Ref<Node> border = addBox(*cell, "Border", {0, 0}, {kCell, kCell}, Color::white);
  Ref<Node> picture = addBox(*cell, "Item", {0, 0}, {kCell - 10, kCell - 10}, Color::white);
  Ref<Node> tier = addCaption(*cell, "Tier", kTierAt, kTierSize, "", kCellFont, TextAlign::MiddleLeft, Color::white);
  Ref<Node> rank = addCaption(*cell, "Rank", kRankAt, kRankSize, "", kCellFont, TextAlign::MiddleRight, Color::white);
  Ref<Node> rating = addCaption(*cell, "Rating", kRatingAt, kRatingSize, "", kCellFont, TextAlign::MiddleCenter, Color::white);
  EquipSlot& slot = cell->addBehaviour<EquipSlot>(game);
  for (int32_t s = 0; s < 3; ++s) {
    Ref<Node> mark = addBox(*cell, "Socket" + intText(s + 1), {-22.0f + 22.0f * s, 0}, {16, 16}, kSocket);
    mark->setActive(false);
    slot.jewelslots[s] = mark;
  }
  for (const Ref<Node>& c : cell->children()) c->setTakesTouch(false);
  for (const Ref<Node>& t : {tier, rank, rating}) shrinkToFit(*t->text());
  wire(game, slot, cell, {border, picture, tier, rank, rating});
  return cell;
}

// A ring object: the rarity border at child 0, the tier label at child 1,
// the cell that carries the ring's EquipSlot at child 2 (its parent the
// ring object, whose place in the ring list the pick reads). Hidden until
// the ring pick panel offers it unlocked; it draws itself when first shown.
Ref<Node> ringObject(Game& game, int32_t ring, const Ref<EquipItem>& record) {
  Ref<Node> obj = Node::create("TitanRing" + intText(ring));
  obj->setSize(kCell, kCell);
  obj->setTakesTouch(true);
  obj->addCanvasGroup();
  Ref<Node> border = addBox(*obj, "Border", {0, 0}, {kCell, kCell}, Color::white);
  Ref<Node> tier = addCaption(*obj, "Tier", kTierAt, kTierSize, "T" + intText(record->tier), kCellFont,
                        TextAlign::MiddleLeft, Color::white);
  Ref<Node> cell = addNode(*obj, "Cell", {0, 0}, {kCell, kCell});
  Ref<Node> picture = addNode(*cell, "Item", {0, 0}, {kCell - 20, kCell - 20});
  picture->addImage().sprite = Sprite{"pic/ring", 0};
  Ref<Node> rank = addCaption(*cell, "Rank", kRankAt, kRankSize, "", kCellFont, TextAlign::MiddleRight, Color::white);
  Ref<Node> rating = addCaption(*cell, "Rating", kRatingAt, kRatingSize, "", kCellFont, TextAlign::MiddleCenter, Color::white);
  for (const Ref<Node>& c : {border, tier, cell, picture}) c->setTakesTouch(false);
  for (const Ref<Node>& t : {tier, rank, rating}) shrinkToFit(*t->text());
  EquipSlot& slot = cell->addBehaviour<EquipSlot>(game);
  slot.equipItemSlot = record;
  wire(game, slot, obj, {border, picture, tier, rank, rating});
  obj->setActive(false);
  return obj;
}

Ref<Node> wholeSlider(Node& parent, std::string name, Vec2 pos, std::function<void()> changed) {
  Ref<Node> n = addBox(parent, std::move(name), pos, {420, 36}, kWell);
  Slider& s = n->addSlider();
  s.setWholeNumbers(true, false);
  s.setMinValue(0, false);
  s.onValueChanged = [changed = std::move(changed)](float) { changed(); };
  return n;
}

void smeltPanel(Game& game, Node& page) {
  EquipController& ec = game.equipController();
  Ref<Node> panel = addClosedPanel(page, "SmeltPanel", kListAt, kListSize, kFace, 2);
  addCaption(*panel, "Title", {0, 180}, {456, 48}, "AUTO-SMELT", kBody);
  ec.smeltTierText = addCaption(*panel, "TierText", {0, 120}, {456, 40}, "TIER: 0", kBody);
  ec.tiersmeltslider = wholeSlider(*panel, "TierSlider", {0, 76}, [&ec] { ec.slidersmeltTier(); });
  ec.smeltRatingText = addCaption(*panel, "RatingText", {0, 20}, {456, 40}, "RATING: 0", kBody);
  ec.ratingsmeltslider = wholeSlider(*panel, "RatingSlider", {0, -24}, [&ec] { ec.slidersmeltRating(); });
  const char* letters[] = {"C", "M", "R", "U", "B"};
  for (int32_t i = 0; i < 5; ++i) {
    const float x = -180.0f + 90.0f * i;
    Ref<Node> t = addBox(*panel, "Rarity" + intText(i), {x, -104}, {60, 60}, kHolder);
    t->addToggle().onValueChanged = [&ec, i](bool) { ec.slidersmeltRarity(i); };
    addCaption(*panel, "RarityLabel" + intText(i), {x, -164}, {60, 40}, letters[i], kBody);
    ec.smeltToggle[i] = t;
  }
}

Ref<Node> button(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption, std::function<void()> tap) {
  return addPressButton(parent, std::move(name), pos, size, std::move(caption), kButtonFace, kBody, std::move(tap));
}

// The three sort buttons of a list, damage, defence and utility rating, in
// a row from `at` to the right.
void sortButtons(Node& page, Vec2 at, const std::function<void(int32_t)>& sort) {
  const char* names[] = {"SortDamage", "SortDefence", "SortUtility"};
  const char* captions[] = {"DMG", "DEF", "UTI"};
  for (int32_t id = 0; id < 3; ++id) {
    button(page, names[id], {at.x + (kButtonSize.x + 12) * static_cast<float>(id), at.y}, kButtonSize, captions[id],
           [sort, id] { sort(id); });
  }
}

// The gear information panel over the gear list: the text, the change,
// remove, level, tier and slot buttons, the buy multiplier, the lock and the
// combined panel's button. Its close brings the list back.
void infoPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  EquipController& ec = game.equipController();
  Ref<Node> panel = addClosedPanel(page, "InfoPanel", kListAt, kListSize, kFace, 1);
  ui.equipInfoParent = panel;
  // The slot's buttons along the top, the item's text, its buttons along
  // the bottom.
  const float top = 174;
  button(*panel, "SlotUpgrade", {-173, top}, {110, 72}, "Slot +", [&ui] { ui.equipSlotUpgrade(); });
  Ref<Node> scaler = button(*panel, "SlotScaler", {-70, top}, {80, 72}, "X1", [&ui] { ui.gearButtonScaler(); });
  ui.gearSlotScalerText = scaler;
  button(*panel, "All", {18, top}, {80, 72}, "All", [&ui] { ui.updateEquipAllInfo(0); });
  // The item's lines scroll in a list of their own when they run longer
  // than the room between the buttons.
  Ref<Node> lines = addList(*panel, "EquipScroll", {0, 0}, {456, 252});
  ui.EquipText = addCaption(*lines, "EquipText", {0, 0}, {440, 20 * kSmall}, "", kSmall, TextAlign::UpperLeft);
  shrinkToFit(*ui.EquipText->text());
  const float row = -174;
  button(*panel, "Change", {-175.5f, row}, {105, 72}, "Change", [&ui] { ui.openEquipParent(); });
  button(*panel, "Remove", {-58.5f, row}, {105, 72}, "Remove", [&ui] { ui.removeEquip(); });
  button(*panel, "Level", {58.5f, row}, {105, 72}, "Level", [&ec] { ec.levelUpgrade(); });
  button(*panel, "Tier", {175.5f, row}, {105, 72}, "Tier", [&ec] { ec.tierUpgrade(); });
  Ref<Node> lock = addBox(*panel, "Lock", {94, top}, {56, 56}, kSocket);
  lock->addToggle().onValueChanged = [&ec](bool) { ec.lockEquip(); };
  ec.lockToggle = lock;
  button(*panel, "Close", {192, top}, {72, 72}, "X", [&ui] {
    closePanel(ui.equipInfoParent);
    showPanel(ui.equipSlotParent);
  });
}

// The sum of everything worn, over the whole tab until closed.
void allPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  Ref<Node> panel = addClosedPanel(page, "AllPanel", {0, 0}, {992, 512}, kFace, 3);
  ui.equipInfoParentAll = panel;
  ui.EquipTextAll = addCaption(*panel, "EquipTextAll", {-42, 0}, {860, 464}, "", kSmall, TextAlign::UpperLeft);
  shrinkToFit(*ui.EquipTextAll->text());
  button(*panel, "Close", {436, 196}, {72, 72}, "X", [&ui] { closePanel(ui.equipInfoParentAll); });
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
  Ref<Node> holders = addNode(gear, "Holders", kHoldersAt, kHoldersSize);
  ui.equipSlotUIPicked = Array<Ref<Node>>::New(kGearHolders);
  // Six gear kinds to a line from the top, each column's three jewel
  // sockets under the last line.
  const float left = -kHoldersSize.x / 2 + kCell / 2;
  const float first = kHoldersSize.y / 2 - kCell / 2;
  for (int32_t s = 0; s < kGearHolders; ++s) {
    const Vec2 at{left + kHolderPitch * static_cast<float>(s % 6), first - kHolderPitch * static_cast<float>(s / 6)};
    // A cell moved in from the gear list keeps its list place: the holder
    // lays it out, one cell of its own size, over its whole face.
    ui.equipSlotUIPicked[s] =
        addCellHolder(*holders, "Gear" + intText(s), at, kCell, kHolder, [&ui, s] { ui.PopulateEquip(s); });
  }
  ui.equipSlotJewelPicked = Array<Ref<Node>>::New(kSocketHolders);
  for (int32_t j = 0; j < kSocketHolders; ++j) {
    const Vec2 at{left + kHolderPitch * static_cast<float>(j / 3) + 26.0f * static_cast<float>(j % 3 - 1),
                  -kHoldersSize.y / 2 + 12};
    ui.equipSlotJewelPicked[j] = addBox(*holders, "Socket" + intText(j), at, {24, 24}, kSocket);
    ui.equipSlotJewelPicked[j]->addButton().onClick = [&ui, j] { ui.openJewelPickPanel(j); };
  }

  ui.equipSlotParentContent = list(gear, "GearList", kListAt, kListSize, 5);
  ec.equipParentContent = ui.equipSlotParentContent;
  Ref<Node> hint = addCaption(gear, "GearHint", kListAt, {kListSize.x - 24, 80}, "Research Gear in the town to find gear.",
                        kSmall, TextAlign::MiddleCenter, kPanelDim);
  hint->setActive(false);
  if (ui.hideSupply.inRange(kGearResearchHint)) ui.hideSupply[kGearResearchHint] = hint;
  ui.equipSlotParent = ui.equipSlotParentContent;
  smeltPanel(game, gear);
  ui.equipSmeltPanel = gear.findChild("SmeltPanel");
  infoPanel(game, gear);
  allPanel(game, gear);

  sortButtons(gear, {172, kButtonRowY}, [&ec](int32_t id) { ec.sortGears(id); });

  // The jewel page: its sort buttons on the right of the top row, the list
  // under them.
  // The jewel and ring pages lie over the gear page: each has a face of the
  // tab's colour, so the gear page does not show through.
  for (int32_t p = 1; p <= 2; ++p) ui.equipPanels[p]->addImage().color = kPageFace;
  ui.jewelContent = list(*ui.equipPanels[1], "JewelList", {0, -42}, {992, 444}, 11);
  ec.equipParentContentJewel = ui.jewelContent;
  sortButtons(*ui.equipPanels[1], {172, kButtonRowY}, [&ec](int32_t id) { ec.sortJewels(id); });

  // The ring page: the four worn rings' holders over the list of rings.
  ui.equipSlotRingPicked = Array<Ref<Node>>::New(kRingHolders);
  // Each lays out the ring moved into it, as the gear holders do.
  for (int32_t r = 0; r < kRingHolders; ++r)
    ui.equipSlotRingPicked[r] = addCellHolder(*ui.equipPanels[2], "Ring" + intText(r),
                                              {-300.0f + 200.0f * static_cast<float>(r), 112}, kCell, kHolder,
                                              [&ui, r] { ui.openRingPickPanel(r); });
  // The pick panels are the jewel and ring pages: a pick closes them, the
  // page tabs switch back.
  ui.ringContent = list(*ui.equipPanels[2], "RingList", {0, -140}, {992, 232}, 11);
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
