#include "scene/GearPanelScene.h"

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
#include "shell/Reveal.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr int32_t kGearHolders = 30;
constexpr int32_t kSocketHolders = 18;
constexpr int32_t kRingHolders = 4;
constexpr int32_t kWornJewels = 21;
constexpr int32_t kPictures = 7;
// The guidance flag the Gear research sets.
constexpr int32_t kGearResearchFlag = 24;

// A list holds a row that shows.
bool shownChild(const Ref<Node>& list) {
  for (const Ref<Node>& c : list->children())
    if (c->activeSelf()) return true;
  return false;
}

// The gear page (the items tab's pages, tabPages) inside margins of 24 at
// its sides: a row of buttons along the top; below it the body, the worn
// gear's holders on the left and the bag's list on the right; the slot's
// information and the trade and smelt panels open over the whole body.
constexpr Vec2 kPageSize = tabPages().size;
constexpr float kButtonRowY = kPageSize.y / 2 - kit::kButtonHeight / 2;
constexpr float kCell = kItemCell;
// The holders lie close, so that six gear kinds go to a line beside the list.
constexpr float kHolderGap = 4;
constexpr float kHolderPitch = kCell + kHolderGap;
constexpr Box kPageBody =
    Box::spanning(-kPageSize.x / 2 + kit::kMargin, -kPageSize.y / 2, kPageSize.x / 2 - kit::kMargin,
                  kButtonRowY - kit::kButtonHeight / 2 - kit::kGap);
constexpr Box kHolders = Box::spanning(kPageBody.left(), kPageBody.bottom(),
                                       kPageBody.left() + 6 * kHolderPitch - kHolderGap, kPageBody.top());
constexpr Box kList =
    Box::spanning(kHolders.right() + kit::kGap, kPageBody.bottom(), kPageBody.right(), kPageBody.top());
constexpr Vec2 kHoldersAt = kHolders.at;
constexpr Vec2 kHoldersSize = kHolders.size;
static_assert(5 * kHolderPitch - kHolderGap <= kHoldersSize.y, "the five lines of holders fit the body");
// The gear list's three sorts along the top of the list's place, the list
// under them.
constexpr Box kSortRow = Box::spanning(kList.left(), kList.top() - kit::kButtonHeight, kList.right(), kList.top());
constexpr Box kGearList = Box::spanning(kList.left(), kList.bottom(), kList.right(), kSortRow.bottom() - kit::kGap);
// The gear information's controls, in the holders' place: four to its
// first line.
constexpr float kInfoControlsWidth =
    2 * kit::kButtonMinWidth + kit::kButtonHeight + kit::kPanelCloseSide + 3 * kit::kGap;
static_assert(kInfoControlsWidth <= kHolders.size.x - kit::kGap, "the controls keep to the holders' place");

// The row of buttons along the top of the item pages, six slots from the
// left, each as wide as the guide's buttons: the three page buttons (held
// by the tab, over every page), then on the gear page the trade, craft and
// smelt openers, and on the jewel page the three sorts of its list.
constexpr int32_t kRowSlots = 6;
constexpr int32_t kTradeSlot = 3;
constexpr int32_t kCraftSlot = 4;
constexpr int32_t kSmeltSlot = 5;
constexpr int32_t kSortSlot = 3;
Box rowSlot(const Node& page, int32_t slot) {
  const Box row{{0, kButtonRowY}, {page.width() - 2 * kit::kMargin, kit::kButtonHeight}};
  return Stack::row(row).split(kRowSlots)[static_cast<size_t>(slot)];
}

// A list of item cells on the dark well, 8 apart.
Ref<Node> list(Node& page, std::string name, Vec2 pos, Vec2 size, int32_t columns) {
  return addList(page, std::move(name), pos, size, columns, 8, kit::kWell);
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
// They keep inside the picture, on its dark bands: the border beyond it
// takes the rarity's colour, on which white does not read.
constexpr float kCellLineY = kCell / 2 - 14;
constexpr float kPictureHalf = (kCell - 10) / 2;
constexpr Vec2 kRankSize{20, 26};
constexpr Vec2 kRankAt{kPictureHalf - 2 - kRankSize.x / 2, kCellLineY};
constexpr Vec2 kTierSize{2 * kPictureHalf - 6 - kRankSize.x, 26};
constexpr Vec2 kTierAt{-kPictureHalf + 2 + kTierSize.x / 2, kCellLineY};
constexpr Vec2 kRatingAt{0, -kCellLineY};
constexpr Vec2 kRatingSize{2 * kPictureHalf - 4, 26};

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
  // The border and the picture take the rarity's colour, white among them:
  // the white texts lie on dark bands over the picture's top and bottom,
  // through which the picture still shows.
  const float half = picture->height() / 2;
  const float band = half - (kTierAt.y - kTierSize.y / 2);  // the texts' inner edge to the picture's
  for (const auto& [name, y] : {std::pair{"TopBand", half - band / 2}, std::pair{"BottomBand", band / 2 - half}})
    addBox(*picture, name, {0, y}, {picture->width(), band}, kit::kTextBand)->setTakesTouch(false);
  Ref<Node> tier =
      addCaption(*cell, "Tier", kTierAt, kTierSize, "", kit::kDenseSmallText, TextAlign::MiddleLeft, Color::white);
  Ref<Node> rank =
      addCaption(*cell, "Rank", kRankAt, kRankSize, "", kit::kDenseSmallText, TextAlign::MiddleRight, Color::white);
  Ref<Node> rating = addCaption(*cell, "Rating", kRatingAt, kRatingSize, "", kit::kDenseSmallText,
                                TextAlign::MiddleCenter, Color::white);
  EquipSlot& slot = cell->addBehaviour<EquipSlot>(game);
  for (int32_t s = 0; s < 3; ++s) {
    Ref<Node> mark = addBox(*cell, "Socket" + intText(s + 1), {-22.0f + 22.0f * s, 0}, {16, 16}, kit::kSocketFace);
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
  Ref<Node> tier = addCaption(*obj, "Tier", kTierAt, kTierSize, "T" + intText(record->tier), kit::kDenseSmallText,
                              TextAlign::MiddleLeft, Color::white);
  Ref<Node> cell = addNode(*obj, "Cell", {0, 0}, {kCell, kCell});
  Ref<Node> picture = addNode(*cell, "Item", {0, 0}, {kCell - 20, kCell - 20});
  picture->addImage().sprite = Sprite{"pic/ring", 0};
  Ref<Node> rank =
      addCaption(*cell, "Rank", kRankAt, kRankSize, "", kit::kDenseSmallText, TextAlign::MiddleRight, Color::white);
  Ref<Node> rating = addCaption(*cell, "Rating", kRatingAt, kRatingSize, "", kit::kDenseSmallText,
                                TextAlign::MiddleCenter, Color::white);
  for (const Ref<Node>& c : {border, tier, cell, picture}) c->setTakesTouch(false);
  for (const Ref<Node>& t : {tier, rank, rating}) shrinkToFit(*t->text());
  EquipSlot& slot = cell->addBehaviour<EquipSlot>(game);
  slot.equipItemSlot = record;
  wire(game, slot, obj, {border, picture, tier, rank, rating});
  obj->setActive(false);
  return obj;
}

Ref<Node> wholeSlider(Node& parent, std::string name, const Box& b, std::function<void()> changed) {
  Ref<Node> n = addBox(parent, std::move(name), b.at, b.size, kit::kWell);
  Slider& s = n->addSlider();
  s.setWholeNumbers(true, false);
  s.setMinValue(0, false);
  s.onValueChanged = [changed = std::move(changed)](float) { changed(); };
  return n;
}

Ref<Node> button(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption, std::function<void()> tap) {
  return addPressButton(parent, std::move(name), pos, size, std::move(caption), kit::kButtonFace, kit::kDenseBodyText,
                        std::move(tap));
}

// The auto-smelt controls over the page's body, in front of the slot's
// information as the trade panel is: from the top, the title and its close,
// each slider right of its text, the rarity boxes over their letters; every
// control as high as the guide's buttons.
void smeltPanel(Game& game, Node& page) {
  EquipController& ec = game.equipController();
  UIController& ui = game.uiController();
  Ref<Node> panel = addClosedPanel(page, "SmeltPanel", kPageBody.at, kPageBody.size, kit::kDialogFace, 2);
  Stack down = Stack::column(innerBox(kPageBody.size, kit::kGap), 8);
  Stack top = Stack::row(down.next(kit::kButtonHeight));
  const Box close = top.last(kit::kPanelCloseSide);
  const Box title = top.rest();
  addCaption(*panel, "Title", title.at, title.size, "AUTO-SMELT", kit::kDenseBodyText);
  button(*panel, "Close", close.at, close.size, "X", [&ui] { ui.smeltEquipButton(1); });
  // The rarity row is as wide as the five boxes with their letters,
  // centred; a slider takes what its text leaves of a line.
  constexpr float kRarityBox = kit::kButtonHeight;
  constexpr float kRarityGap = 24;
  constexpr float kControlsWidth = 5 * kRarityBox + 4 * kRarityGap;
  constexpr float kSliderText = 170;
  Stack tierLine = Stack::row(down.next(kit::kButtonHeight));
  Box b = tierLine.next(kSliderText);
  ec.smeltTierText = addCaption(*panel, "TierText", b.at, b.size, "TIER: 0", kit::kDenseBodyText);
  ec.tiersmeltslider = wholeSlider(*panel, "TierSlider", tierLine.rest(), [&ec] { ec.slidersmeltTier(); });
  Stack ratingLine = Stack::row(down.next(kit::kButtonHeight));
  b = ratingLine.next(kSliderText);
  ec.smeltRatingText = addCaption(*panel, "RatingText", b.at, b.size, "RATING: 0", kit::kDenseBodyText);
  ec.ratingsmeltslider = wholeSlider(*panel, "RatingSlider", ratingLine.rest(), [&ec] { ec.slidersmeltRating(); });
  const std::vector<Box> boxes = Stack::row(withWidth(down.next(kRarityBox), kControlsWidth), kRarityGap).split(5);
  const std::vector<Box> labels = Stack::row(withWidth(down.next(32), kControlsWidth), kRarityGap).split(5);
  const char* letters[] = {"C", "M", "R", "U", "B"};
  for (int32_t i = 0; i < 5; ++i) {
    const Box& box = boxes[static_cast<size_t>(i)];
    const Box& label = labels[static_cast<size_t>(i)];
    Ref<Node> t = addBox(*panel, "Rarity" + intText(i), box.at, box.size, kit::kCardFace);
    t->addToggle().onValueChanged = [&ec, i](bool) { ec.slidersmeltRarity(i); };
    addCaption(*panel, "RarityLabel" + intText(i), label.at, label.size, letters[i], kit::kDenseBodyText);
    ec.smeltToggle[i] = t;
  }
}

// The three sort buttons of a list, damage, defence and utility rating, in
// the three places given.
void sortButtons(Node& page, const std::vector<Box>& places, const std::function<void(int32_t)>& sort) {
  const char* names[] = {"SortDamage", "SortDefence", "SortUtility"};
  const char* captions[] = {"DMG", "DEF", "UTI"};
  for (int32_t id = 0; id < 3; ++id) {
    const Box& b = places[static_cast<size_t>(id)];
    button(page, names[id], b.at, b.size, captions[id], [sort, id] { sort(id); });
  }
}

// The gear information panel over the page's body, holders and list: on
// the left, where the holders lie, the slot's buttons, the buy multiplier,
// the piece's lock and the close button along the top, the sockets, the
// change and remove buttons, and the level, tier and combined panel's
// buttons; on the right, in the list's place, the item's lines, every one
// in view. The trade and smelt panels open in front of the whole of it. Its
// close brings the list back.
void infoPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  EquipController& ec = game.equipController();
  Ref<Node> panel = addClosedPanel(page, "InfoPanel", kPageBody.at, kPageBody.size, kit::kDialogFace, 1);
  ui.equipInfoParent = panel;
  Stack across = Stack::row(innerBox(kPageBody.size, kit::kGap));
  Stack down = Stack::column(across.next(kInfoControlsWidth));
  const Box linesBox = across.rest();
  Stack top = Stack::row(down.next(kit::kButtonHeight));
  const Box upgrade = top.next(kit::kButtonMinWidth);
  const Box scalerBox = top.next(kit::kButtonMinWidth);
  const Box lockBox = top.next(kit::kButtonHeight);
  const Box close = top.last(kit::kPanelCloseSide);
  // The sockets lie as close as the holders.
  const Box sockets = Stack::row(down.next(kCell)).next(3 * kCell + 2 * kHolderGap);
  const std::vector<Box> pieceButtons = Stack::row(down.next(kit::kButtonHeight)).split(2);
  const std::vector<Box> rowButtons = Stack::row(down.next(kit::kButtonHeight)).split(3);
  button(*panel, "SlotUpgrade", upgrade.at, upgrade.size, "Slot +", [&ui] { ui.equipSlotUpgrade(); });
  Ref<Node> scaler = button(*panel, "SlotScaler", scalerBox.at, scalerBox.size, "X1", [&ui] { ui.gearButtonScaler(); });
  ui.gearSlotScalerText = scaler;
  button(*panel, "All", rowButtons[2].at, rowButtons[2].size, "All", [&ui] { ui.updateEquipAllInfo(0); });
  // The item's lines, its costs and bags among them, decide an upgrade:
  // they shrink to fit their place rather than scroll.
  ui.EquipText =
      addCaption(*panel, "EquipText", linesBox.at, linesBox.size, "", kit::kDenseSmallText, TextAlign::UpperLeft);
  shrinkToFit(*ui.EquipText->text());
  markDecision(*ui.EquipText);
  // The picked piece's jewel sockets, a row of cells over its buttons: only
  // the picked piece's sockets show, so the sockets of every piece share the
  // row's three places. Each lays out the jewel moved into it at a cell's
  // size, as the gear holders do. Hidden until a piece is picked.
  const std::vector<Box> places = Stack::row(sockets, kHolderGap).split(3);
  ui.equipSlotJewelPicked = Array<Ref<Node>>::New(kSocketHolders);
  for (int32_t j = 0; j < kSocketHolders; ++j) {
    const Vec2 at = places[static_cast<size_t>(j % 3)].at;
    ui.equipSlotJewelPicked[j] = addCellHolder(*panel, "Socket" + intText(j), at, kCell, kit::kSocketFace,
                                               [&ui, j] { ui.openJewelPickPanel(j); });
    ui.equipSlotJewelPicked[j]->setActive(false);
  }
  button(*panel, "Change", pieceButtons[0].at, pieceButtons[0].size, "Change", [&ui] { ui.openEquipParent(); });
  button(*panel, "Remove", pieceButtons[1].at, pieceButtons[1].size, "Remove", [&ui] { ui.removeEquip(); });
  button(*panel, "Level", rowButtons[0].at, rowButtons[0].size, "Level", [&ec] { ec.levelUpgrade(); });
  button(*panel, "Tier", rowButtons[1].at, rowButtons[1].size, "Tier", [&ec] { ec.tierUpgrade(); });
  Ref<Node> lock = addBox(*panel, "Lock", lockBox.at, lockBox.size, kit::kSocketFace);
  lock->addToggle().onValueChanged = [&ec](bool) { ec.lockEquip(); };
  ec.lockToggle = lock;
  button(*panel, "Close", close.at, close.size, "X", [&ui] {
    closePanel(ui.equipInfoParent);
    showPanel(ui.equipSlotParent);
  });
}

// The sum of everything worn, over the page's body until closed: its lines
// scroll in a list of their own left of the close button.
void allPanel(Game& game, Node& page) {
  UIController& ui = game.uiController();
  Ref<Node> panel = addClosedPanel(page, "AllPanel", kPageBody.at, kPageBody.size, kit::kDialogFace, 3);
  ui.equipInfoParentAll = panel;
  Stack across = Stack::row(innerBox(kPageBody.size, kit::kGap));
  const Box close = across.last(kit::kPanelCloseSide);
  const Box text = across.rest();
  ui.EquipTextAll = addScrollingText(*panel, "Lines", text, 30 * kit::kDenseSmallText, kit::kDenseSmallText);
  const Box x = Stack::column(close).next(kit::kPanelCloseSide);
  button(*panel, "Close", x.at, x.size, "X", [&ui] { closePanel(ui.equipInfoParentAll); });
}

}  // namespace

ItemsTabRow itemsTabRow() {
  Stack across = Stack::row(tabButtonRow());
  const Box maps = across.next(kit::kButtonMinWidth);
  const Box count = across.last(220);
  return {maps, across.rest(), count};
}

Box gearPageBody() { return kPageBody; }

void buildGearPanels(Game& game) {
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
  // Six gear kinds to a line from the top; the jewel sockets are in the
  // information panel.
  constexpr int32_t kLines = kGearHolders / 6;
  const Box grid = Stack::column(Box{{0, 0}, kHoldersSize}).next(kLines * kHolderPitch - kHolderGap);
  for (int32_t s = 0; s < kGearHolders; ++s) {
    const Vec2 at = gridCell(grid, 6, kLines, s, kHolderGap).at;
    // A cell moved in from the gear list keeps its list place: the holder
    // lays it out, one cell of its own size, over its whole face.
    ui.equipSlotUIPicked[s] =
        addCellHolder(*holders, "Gear" + intText(s), at, kCell, kit::kCardFace, [&ui, s] { ui.PopulateEquip(s); });
  }
  ui.equipSlotParentContent = list(gear, "GearList", kGearList.at, kGearList.size, 5);
  ec.equipParentContent = ui.equipSlotParentContent;
  // Over the blank list, under the panels that open in its place: before
  // the Gear research no gear drops; after it the bag fills from battles;
  // and the list shows the pieces of the gear slot last tapped.
  // The flag is read again at each load, research and reset, which the
  // game announces on the screen.
  const Box note = withHeight(kGearList.inset(kit::kMargin), 80);
  const auto blank = [&ui] { return pageOpen(ui.equipSlotParentContent) && !shownChild(ui.equipSlotParentContent); };
  const auto found = [&ui] { return flagSet(ui.newAccountMapBool, kGearResearchFlag); };
  const auto bagged = [&ui] { return ui.equipSlotParentContent->childCount() > 0; };
  const Follows bag{{ui.equipSlotParentContent, ui.Panels.entryOrZero(3)}};
  addEmptyNote(
      gear, "GearHint", note, "Research Gear in the town to find gear.",
      [=] { return blank() && !found() && !bagged(); }, bag);
  addEmptyNote(
      gear, "EmptyNote", note, "Gear won in battles lands here.", [=] { return blank() && found() && !bagged(); }, bag);
  addEmptyNote(
      gear, "PickNote", note, "Tap a gear slot to list the pieces that fit it.", [=] { return blank() && bagged(); },
      bag);
  ui.equipSlotParent = ui.equipSlotParentContent;
  smeltPanel(game, gear);
  ui.equipSmeltPanel = gear.findChild("SmeltPanel");
  infoPanel(game, gear);
  allPanel(game, gear);

  sortButtons(gear, Stack::row(kSortRow).split(3), [&ec](int32_t id) { ec.sortGears(id); });
  const Box smelt = rowSlot(gear, kSmeltSlot);
  button(gear, "SmeltOpen", smelt.at, smelt.size, "Smelt", [&ui] { ui.smeltEquipButton(0); });

  // The jewel page: its sort buttons on the right of the top row, the list
  // under them.
  // The jewel and ring pages lie over the gear page: each has a face of the
  // tab's colour, so the gear page does not show through.
  for (int32_t p = 1; p <= 2; ++p) ui.equipPanels[p]->addImage().color = kit::kPageFace;
  ui.jewelContent = list(*ui.equipPanels[1], "JewelList", kPageBody.at, kPageBody.size, 11);
  ec.equipParentContentJewel = ui.jewelContent;
  addEmptyNote(*ui.equipPanels[1], "EmptyNote", withHeight(kPageBody.inset(kit::kMargin), 80),
               "Jewels drop in the tower and from pets sent exploring for jewels.",
               [&ui] { return !shownChild(ui.jewelContent); }, {{ui.jewelContent}});
  Node& jewels = *ui.equipPanels[1];
  sortButtons(jewels, {rowSlot(jewels, kSortSlot), rowSlot(jewels, kSortSlot + 1), rowSlot(jewels, kSortSlot + 2)},
              [&ec](int32_t id) { ec.sortJewels(id); });

  // The ring page: the four worn rings' holders over the list of rings.
  ui.equipSlotRingPicked = Array<Ref<Node>>::New(kRingHolders);
  // Each lays out the ring moved into it, as the gear holders do. Each
  // holder in the middle of a slot of 200, the four centred.
  Stack ringColumn = Stack::column(kPageBody);
  const std::vector<Box> ringSlots =
      Stack::row(withWidth(ringColumn.next(kCell), kRingHolders * 200.0f), 0).split(kRingHolders);
  for (int32_t r = 0; r < kRingHolders; ++r)
    ui.equipSlotRingPicked[r] =
        addCellHolder(*ui.equipPanels[2], "Ring" + intText(r), ringSlots[static_cast<size_t>(r)].at, kCell,
                      kit::kCardFace, [&ui, r] { ui.openRingPickPanel(r); });
  // The pick panels are the jewel and ring pages: a pick closes them, the
  // page tabs switch back.
  const Box ringList = ringColumn.rest();
  ui.ringContent = list(*ui.equipPanels[2], "RingList", ringList.at, ringList.size, 11);
  // The rings show once won and offered to a ring slot.
  addEmptyNote(*ui.equipPanels[2], "EmptyNote", withHeight(ringList.inset(kit::kMargin), 80),
               "Beat titans to win their rings, then tap a ring slot to wear one.",
               [&ui] { return !shownChild(ui.ringContent); }, {{ui.ringContent}});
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

void buildGearPageButtons(Game& game) {
  UIController& ui = game.uiController();
  Node& gear = *ui.equipPanels[0];
  Node* tab = gear.parent();
  if (!tab) return;
  // Just over the last item page, so that they show on each of them and the
  // pages opened later lie over them.
  int32_t at = ui.equipPanels[2]->siblingIndex() + 1;
  const char* names[] = {"PickGear", "PickJewels", "PickRings"};
  const char* captions[] = {"Gear", "Jewels", "Rings"};
  for (int32_t p = 0; p < 3; ++p) {
    const Box b = rowSlot(gear, p);
    Ref<Node> pick =
        button(*tab, names[p], gear.position() + b.at, b.size, captions[p], [&ui, p] { ui.gearPanelPick(p); });
    pick->setSiblingIndex(at++);
  }
  // The row takes the titles' place; the marked page button names the page.
  for (int32_t p = 0; p < 3; ++p)
    if (Ref<Node> title = ui.equipPanels[p]->findChild("Title")) title->setActive(false);
  const std::pair<const char*, int32_t> openers[] = {{"TradeOpen", kTradeSlot}, {"CraftOpen", kCraftSlot}};
  for (const auto& [name, slot] : openers)
    if (Ref<Node> opener = gear.findChild(name)) {
      const Box b = rowSlot(gear, slot);
      place(*opener, b);
      if (Ref<Node> label = opener->findChild("Label"))
        label->setSize({b.size.x - 2 * kit::kLabelInset, b.size.y - 2 * kit::kLabelInset});
    }
}

}  // namespace fw
