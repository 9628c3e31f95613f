#include "scene/SkillPanelScene.h"

#include <functional>
#include <string>

#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "skills/SkillCard.h"
#include "skills/SkillController.h"

namespace fw {

namespace {

// A card fills a slot exactly, so a slot shows its card where it lies.
constexpr Vec2 kCardSize{180, 76};
constexpr float kGap = 6;
constexpr float kColumnPitch = kCardSize.x + kGap;
constexpr float kRowPitch = kCardSize.y + kGap;
// The main screen shows one owner block and the dock on a page of the
// skills tab (tabPages): the block at its top, the dock below it.
constexpr float kBlockHeight = 256;
constexpr Vec2 kBlockSize{tabPages().size.x, kBlockHeight};
constexpr Vec2 kDockSize{tabPages().size.x, tabPages().size.y - kBlockHeight - kit::kGap};
constexpr float kPanelHeight = 1680;

// The slots that take active cards are brown, unlike the support slots
// (rows), so that the player sees where each kind of card goes; no other
// page has such slots.
constexpr Color kActiveSlot = Color::fromBytes(70, 58, 40);

const char* const kOwnerNodes[5] = {"Hero", "PetOne", "PetTwo", "PetThree", "PetFour"};
const char* const kOwnerTitles[5] = {"Hero", "Pet 1", "Pet 2", "Pet 3", "Pet 4"};

// The card: a tinted tile with its level in the corner (the first text of
// the card) and the skill's name, dragged by Draggable and tapped through
// SkillCard.
Ref<Node> buildCard() {
  Ref<Node> card = Node::create("SkillCard");
  card->setSize(kCardSize);
  card->addImage();
  setPointerSwitch(*card, true);
  Ref<Node> level = addNode(*card, "Level", {-66, 22}, {44, 30});
  addLabel(*level, "1", kit::kDenseSmallText, kDarkInk);
  Ref<Node> name = addNode(*card, "Name", {0, -8}, {170, 56});
  shrinkToFit(addLabel(*name, "", kit::kSmallText, kDarkInk));
  card->addBehaviour<SkillCard>().skillname = name;
  card->addBehaviour<Draggable>();
  return card;
}

constexpr float kBarHeight = 44;
// The area under the dock's bar where its panels open.
constexpr Vec2 kDockPanelSize{kDockSize.x, kDockSize.y - kBarHeight};
constexpr float kDockPanelY = -kBarHeight / 2;
// The room a dock panel's close button (X) takes at its right.
constexpr float kCloseRoom = kit::kGap + kit::kPanelCloseSide + kit::kGap;

// The shop's buy buttons, in kind order.
const char* const kKindCaptions[18] = {
    "Normal Hit", "Fire Hit",    "Frost Hit",         "Lightning Hit", "Wind Hit",           "Chaos Hit",
    "Holy Hit",   "More Damage", "Faster Hit",        "Double Hit",    "More Crit\nChance",  "More Crit\nMultiplier",
    "Mana Leech", "Shield Bash", "Less Enemy\nArmor", "More Armor",    "Less Enemy\nDamage", "Thorns",
};

Ref<Node> textButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption,
                     std::function<void()> onClick, int32_t font = kit::kDenseSmallText) {
  return addPressButton(parent, std::move(name), pos, size, std::move(caption), kit::kAccent, font, std::move(onClick));
}

// A text the game writes, shrinking to fit.
Ref<Node> textNode(Node& parent, std::string name, Vec2 pos, Vec2 size, int32_t font,
                   TextAlign align = TextAlign::UpperLeft) {
  Ref<Node> n = addCaption(parent, std::move(name), pos, size, "", font, align);
  shrinkToFit(*n->text());
  return n;
}

// A panel of the dock, closed, over what lies under it when open.
Ref<Node> dockPanel(Node& dock, std::string name, Vec2 pos, Vec2 size, int32_t layer, bool open = false) {
  Ref<Node> p = addPanel(dock, std::move(name), pos, size, kit::kCardFace);
  p->canvasGroup()->renderLayer = layer;
  setPanel(p, open);
  return p;
}

// A close control: the panel hides, nothing else changes.
void closeButton(Node& panel, Vec2 size) {
  constexpr float kSide = kit::kPanelCloseSide;
  textButton(
      panel, "Close", {size.x / 2 - kit::kGap - kSide / 2, size.y / 2 - kit::kGap - kSide / 2}, {kSide, kSide}, "X",
      [p = panel.shared_from_this()] { closePanel(p); }, kit::kDenseBodyText);
}

// A picker: a title over a list that lays its cards out two to a line and
// scrolls. Both are open at first, side by side.
Ref<Node> addPicker(Node& dock, const char* name, const char* listName, const char* title, float x, Ref<Node>& list) {
  const Vec2 size{kDockPanelSize.x / 2 - kGap, kDockPanelSize.y};
  Ref<Node> picker = dockPanel(dock, name, {x, kDockPanelY}, size, 1, true);
  picker->image()->color = kit::kPageFace;
  addLabel(*addNode(*picker, std::string(listName) + "Title", {0, size.y / 2 - 18}, {size.x, 32}), title,
           kit::kDenseBodyText, kPanelInk);
  list = addList(*picker, listName, {0, -18}, {size.x, size.y - 36}, 2, kGap);
  return picker;
}

// A dock panel's text column at its left, `right` its right edge: the
// title (two lines) along the top, the rest for the figures.
struct TextColumn {
  Box title, body;
};
TextColumn textColumn(Vec2 panel, float right) {
  const Box inside = Box::spanning(-panel.x / 2 + kit::kGap, -panel.y / 2 + kGap, right, panel.y / 2 - kGap);
  Stack down = Stack::column(inside, kGap);
  const Box title = down.next(2 * kit::kDenseBodyText);
  return {title, down.rest()};
}

// The information of the picked slot, with its upgrade, mastery, choose
// and remove buttons on the right, two to a line, left of the close button.
void buildSlotInfo(Game& game, Node& dock) {
  UIController& ui = game.uiController();
  SkillController& skills = game.skillController();
  constexpr Vec2 size = kDockPanelSize;
  Ref<Node> info = dockPanel(dock, "SlotInfo", {0, kDockPanelY}, size, 2);
  ui.sInfoParent = info;
  const float buttonsRight = size.x / 2 - kCloseRoom;
  const Box buttons = Box::spanning(buttonsRight - 2 * 160 - 10, -size.y / 2 + 4, buttonsRight, size.y / 2 - 4);
  const TextColumn text = textColumn(size, buttons.left() - kit::kGap);
  ui.skillTitle = textNode(*info, "Title", text.title.at, text.title.size, kit::kDenseBodyText);
  // A slot without a card has neither title nor figures.
  addEmptyNote(game.scheduler(), *info, "EmptyNote", text.title, "Empty slot: tap Choose to slot a skill card.",
               [&ui] { return ui.skillTitle->text()->text.empty(); });
  ui.skillCurrent = addScrollingText(*info, "Figures", text.body, 720, kit::kDenseSmallText);
  struct Control {
    const char* name;
    const char* caption;
    std::function<void()> press;
  };
  const Control controls[] = {
      {"UpgradeSkill", "Upgrade skill", [&ui] { ui.skillsUpgradeButton(); }},
      {"UpgradeSlot", "Upgrade slot", [&ui] { ui.skillSlotUpgrade(); }},
      {"MasteryPlus", "Mastery +", [&skills] { skills.plusMastery(); }},
      {"MasteryMinus", "Mastery -", [&skills] { skills.minusMastery(); }},
      {"Choose", "Choose", [&ui] { ui.openSParent(); }},
      {"Remove", "Remove", [&ui] { ui.removeSkill(); }},
  };
  for (int i = 0; i < 6; ++i) {
    const Box cell = gridCell(buttons, 2, 3, i, 4);
    textButton(*info, controls[i].name, cell.at, {160, cell.size.y}, controls[i].caption, controls[i].press,
               kit::kDenseSmallText);
  }
  closeButton(*info, size);
}

// The shop: the list of kinds, and the description of the picked kind with
// its purchase button.
void buildShop(Game& game, Node& dock) {
  UIController& ui = game.uiController();
  constexpr Vec2 size = kDockPanelSize;
  Ref<Node> kinds = dockPanel(dock, "ShopList", {0, kDockPanelY}, size, 3);
  ui.sBuyPanel = kinds;
  ui.skillBuyButtonObj = Array<Ref<Node>>::New(18);
  // Six to a line left of the close control, so that no kind lies under
  // it; three lines, as high as the dock's other buttons, show all
  // eighteen.
  const Box grid =
      Box::spanning(-size.x / 2 + kit::kGap, -size.y / 2 + 4, size.x / 2 - kCloseRoom, size.y / 2 - 4);
  for (int32_t k = 0; k < 18; ++k) {
    const Box cell = gridCell(grid, 6, 3, k, 4);
    Ref<Node> b = textButton(
        *kinds, "Kind" + intText(k), cell.at, cell.size, kKindCaptions[k], [&ui, k] { ui.skillBuy(k); },
        kit::kDenseSmallText);
    b->setActive(false);
    ui.skillBuyButtonObj[k] = b;
  }
  closeButton(*kinds, size);

  // The kind's title and description at the left, its purchase and back
  // buttons beside them.
  Ref<Node> info = dockPanel(dock, "ShopInfo", {0, kDockPanelY}, size, 3);
  ui.sBuyInfo = info;
  const float buttonsX = size.x / 2 - kCloseRoom - 90;
  const TextColumn text = textColumn(size, buttonsX - 90 - kit::kGap);
  ui.skillBuyTitle = textNode(*info, "Title", text.title.at, text.title.size, kit::kDenseBodyText);
  ui.skillBuyCurrent = addScrollingText(*info, "Description", text.body, 560, kit::kDenseSmallText);
  textButton(
      *info, "Purchase", {buttonsX, 34}, {180, 60}, "Buy", [&ui] { ui.skillPurchaseButton(); }, kit::kDenseBodyText);
  textButton(
      *info, "Kinds", {buttonsX, -34}, {180, 60}, "Back", [&ui] { ui.skillPickButton(); }, kit::kDenseBodyText);
  closeButton(*info, size);
}

void buildRowSummary(Game& game, Node& dock) {
  UIController& ui = game.uiController();
  constexpr Vec2 size = kDockPanelSize;
  Ref<Node> rows = dockPanel(dock, "RowInfo", {0, kDockPanelY}, size, 3);
  ui.skillRowInfoPanel = rows;
  const Box text = Box::spanning(-size.x / 2 + kit::kGap, -size.y / 2 + 5, size.x / 2 - kCloseRoom, size.y / 2 - 5);
  ui.skillRowText = addScrollingText(*rows, "Rows", text, 840, kit::kDenseSmallText);
  closeButton(*rows, size);
}

// The dock under the slots: a bar of shop buttons, the two pickers and the
// panels that open over them.
Ref<Node> buildDock(Game& game, Node& panel) {
  constexpr Vec2 size = kDockSize;
  UIController& ui = game.uiController();
  SkillController& skills = game.skillController();
  Ref<Node> dock = addNode(panel, "Dock", {0, -kPanelHeight / 2 + size.y / 2}, size);

  Ref<Node> bar = addNode(*dock, "Bar", {0, size.y / 2 - kBarHeight / 2}, {size.x, kBarHeight});
  textButton(*bar, "Shop", {-420, 0}, {190, 40}, "Skill shop", [&ui] { ui.skillPickButton(); });
  textButton(*bar, "Rows", {-220, 0}, {190, 40}, "Row info", [&ui] { ui.skillRowInfo(); });
  textButton(*bar, "RemoveAll", {-20, 0}, {190, 40}, "Remove all", [&ui] { ui.removeSkillAll(); });
  Ref<Node> scaler = textButton(*bar, "Scaler", {420, 0}, {150, 40}, "X1", [&ui] { ui.shopButtonScaler(); });
  ui.skillSlotScalerText = scaler->findChild("Label");

  Ref<Node> active, support;
  ui.sSlotParent = addPicker(*dock, "ActivePicker", "ActiveList", "Active skills", -size.x / 4, active);
  ui.sSlotParentSprt = addPicker(*dock, "SupportPicker", "SupportList", "Support skills", size.x / 4, support);
  skills.sPickPanel = ui.sSlotParentContent = active;
  skills.sPickPanelSprt = ui.sSlotParentSprtContent = support;

  buildSlotInfo(game, *dock);
  buildShop(game, *dock);
  buildRowSummary(game, *dock);
  return dock;
}

}  // namespace

Ref<Node> buildSkillPanel(Game& game, Node& parent) {
  SkillController& skills = game.skillController();
  UIController& ui = game.uiController();

  Ref<Node> panel = addNode(parent, "SkillPanel", {0, 0}, {Screen::canvasWidth, kPanelHeight});

  ui.skillSlotUIPicked = Array<Ref<Node>>::New(60);
  for (int owner = 0; owner < 5; ++owner) {
    const float y = kPanelHeight / 2 - 10 - kBlockSize.y / 2 - static_cast<float>(owner) * (kBlockSize.y + kGap);
    Ref<Node> block = addNode(*panel, kOwnerNodes[owner], {0, y}, kBlockSize);
    block->addImage().color = kit::kCardFace;
    addLabel(*addNode(*block, "Title", {-400, 0}, {220, 60}), kOwnerTitles[owner], kit::kHeading, kPanelInk);
    for (int row = 0; row < 3; ++row)
      for (int position = 0; position < 4; ++position) {
        const int local = 4 * row + position;
        const int32_t s = 12 * owner + local;
        // A zone takes a card only while empty, so a slot holds nothing but
        // its card; its one-column list centres the card it takes.
        Ref<Node> slot = addNode(
            *block, "Slot" + intText(s),
            {-180 + static_cast<float>(position) * kColumnPitch, kRowPitch * static_cast<float>(1 - row)}, kCardSize);
        slot->addImage().color = position == 0 ? kActiveSlot : kit::kRowFace;
        slot->addScrollList();
        slot->addBehaviour<DropZone>(position == 0 ? Draggable::Slot::ATK : Draggable::Slot::SPRT,
                                     static_cast<DropZone::SlotNumber>(local));
        slot->addButton().onClick = [&ui, s] { ui.PopulateSkills(s); };
        ui.skillSlotUIPicked[s] = slot;
      }
  }

  // A card dragged out of a list moves into its picker, which is drawn
  // after the slots, so the card stays over them; one dragged out of a slot
  // moves into its owner block.
  buildDock(game, *panel);

  skills.sTemplate = kSkillCardTemplate;
  game.screen().registerTemplate(kSkillCardTemplate, buildCard);
  return panel;
}

}  // namespace fw
