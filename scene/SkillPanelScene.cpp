#include "scene/SkillPanelScene.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/Research.h"
#include "economy/SupplyController.h"
#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"
#include "skills/SkillCard.h"
#include "skills/SkillController.h"

namespace fw {

namespace {

// A card fills a slot exactly, so a slot shows its card where it lies.
constexpr Vec2 kCardSize{180, 76};
// Five owners' slots and the dock share one page, so the slots and the
// card pickers lie closer than the guide's gap.
constexpr float kTightGap = 6;
// A slot information button: "Upgrade skill" on one line at the dense
// small size.
constexpr float kSlotButtonWidth = 200;
// An owner block's four columns and three rows of slots.
constexpr Vec2 kSlotGrid{4 * kCardSize.x + 3 * kTightGap, 3 * kCardSize.y + 2 * kTightGap};
// The owner's title at the block's left.
constexpr float kOwnerTitleWidth = 220;
// The main screen shows one owner block and the dock on a page of the
// skills tab (tabPages): the block at its top, the dock below it.
constexpr float kBlockHeight = 256;
constexpr Vec2 kBlockSize{tabPages().size.x, kBlockHeight};
constexpr Vec2 kDockSize{tabPages().size.x, tabPages().size.y - kBlockHeight - kit::kGap};
constexpr float kPanelHeight = 1680;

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
  // The card's face is drawn by hand: the level in the upper left corner,
  // over the name's box, which keeps the card's height for two-line names.
  Ref<Node> level = addNode(*card, "Level", {-66, 22}, {44, 30});
  addLabel(*level, "1", kit::kDenseSmallText, kit::kDarkInk);
  Ref<Node> name = addNode(*card, "Name", {0, -8}, {170, 56});
  shrinkToFit(addLabel(*name, "", kit::kSmallText, kit::kDarkInk));
  card->addBehaviour<SkillCard>().skillname = name;
  card->addBehaviour<Draggable>();
  return card;
}

// In the dock's units: its bar at its left, the bar's buttons two to a
// line, and the pickers beside it, two cards to a line each; and the
// whole page, where a slot's information opens, since its
// figures take more lines than the dock has, and the shop and the row
// summary open over the slots.
constexpr float kBarButtonWidth = 130;
constexpr Box kBarBox = Box::spanning(-kDockSize.x / 2, kDockSize.y / 2 - 2 * kit::kButtonHeight - kit::kGap,
                                      -kDockSize.x / 2 + 2 * kBarButtonWidth + kit::kGap, kDockSize.y / 2);
constexpr Box kPickerBox =
    Box::spanning(kBarBox.right() + kit::kGap, -kDockSize.y / 2, kDockSize.x / 2, kDockSize.y / 2);
constexpr Box kPageBox =
    Box::spanning(-kDockSize.x / 2, -kDockSize.y / 2, kDockSize.x / 2, -kDockSize.y / 2 + tabPages().size.y);

// The inside of a dock panel, in its units: the guide's gap at its sides,
// less above and below, so that two rows of buttons fit the dock's height.
constexpr float kDockPanelPad = 4;
constexpr Box dockInside(Vec2 panel) {
  return Box::spanning(-panel.x / 2 + kit::kGap, -panel.y / 2 + kDockPanelPad, panel.x / 2 - kit::kGap,
                       panel.y / 2 - kDockPanelPad);
}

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

// A close control at the top of `slot`, a column at the panel's right: the
// panel hides, nothing else changes.
void closeButton(Node& panel, const Box& slot) {
  const Box b = Stack::column(slot).next(kit::kPanelCloseSide);
  textButton(
      panel, "Close", b.at, b.size, "X", [p = panel.shared_from_this()] { closePanel(p); }, kit::kDenseBodyText);
}

// A picker: a title over a list that lays its cards out two to a line and
// scrolls. Both are open at first, side by side.
Ref<Node> addPicker(Node& dock, const char* name, const char* listName, const char* title, const Box& at,
                    Ref<Node>& list) {
  Ref<Node> picker = dockPanel(dock, name, at.at, at.size, 1, true);
  picker->image()->color = kit::kPageFace;
  Stack down = Stack::column(Box{{0, 0}, at.size}, 0);
  const Box titleBox = withHeight(down.next(36), 32);
  addLabel(*addNode(*picker, std::string(listName) + "Title", titleBox), title, kit::kDenseBodyText, kit::kPanelInk);
  const Box listBox = down.rest();
  list = addList(*picker, listName, listBox.at, listBox.size, 2, kTightGap);
  return picker;
}

// A dock panel's text column at its left, in `area`: the title (two lines)
// along the top, the rest for the figures.
struct TextColumn {
  Box title, body;
};
TextColumn textColumn(const Box& area, int32_t titleLines = 2) {
  Stack down = Stack::column(area, kTightGap);
  const Box title = down.next(static_cast<float>(titleLines * kit::kDenseBodyText));
  return {title, down.rest()};
}

// The information of the picked slot over the whole page: its title and
// figures at the left, every line of them in view for a skill of the usual
// dozen; on the right, two to a line, its upgrade buttons, the buy
// multiplier they use, its choose, mastery and remove buttons, left of the
// close button.
void buildSlotInfo(Game& game, Node& dock) {
  UIController& ui = game.uiController();
  SkillController& skills = game.skillController();
  constexpr Vec2 size = kPageBox.size;
  Ref<Node> info = dockPanel(dock, "SlotInfo", kPageBox.at, size, 2);
  ui.sInfoParent = info;
  // From the right: the close button, the buttons, the text, whose title
  // (the skill, the bag, the slot's level and cost) takes two lines.
  Stack across = Stack::row(dockInside(size));
  const Box close = across.last(kit::kPanelCloseSide);
  const Box buttons =
      Stack::column(across.last(2 * kSlotButtonWidth + kit::kGap)).next(4 * kit::kButtonHeight + 3 * kit::kGap);
  const Box textBox = across.rest();
  const TextColumn text = textColumn(textBox);
  ui.skillTitle = textNode(*info, "Title", text.title.at, text.title.size, kit::kDenseBodyText);
  // A slot without a card has neither title nor figures.
  addEmptyNote(*info, "EmptyNote", textBox, "Empty slot: tap Choose to slot a skill card.",
               [&ui] { return ui.skillTitle->text()->text().empty(); }, {{ui.skillTitle}});
  // Every line in view: they shrink to fit their place rather than scroll.
  ui.skillCurrent = textNode(*info, "Figures", text.body.at, text.body.size, kit::kDenseSmallText);
  // The costs and the bag in the title, and the figures, decide an upgrade.
  markDecision(*ui.skillTitle);
  markDecision(*ui.skillCurrent);
  // The skill upgrade, the mastery buttons and the remove act on the
  // slot's card: on an empty slot a press does nothing and says nothing,
  // so there they take no input and look it, and beside a card they look
  // as the buttons that act. The slot's own upgrade, the multiplier and the
  // choice act on any slot.
  struct Control {
    const char* name;
    const char* caption;
    std::function<void()> press;
    bool needsCard;
  };
  const Control controls[] = {
      {"UpgradeSkill", "Upgrade skill", [&ui] { ui.skillsUpgradeButton(); }, true},
      {"UpgradeSlot", "Upgrade slot", [&ui] { ui.skillSlotUpgrade(); }, false},
      {"Scaler", "X1", [&ui] { ui.shopButtonScaler(); }, false},
      {"Choose", "Choose", [&ui] { ui.openSParent(); }, false},
      {"MasteryPlus", "Mastery +", [&skills] { skills.plusMastery(); }, true},
      {"MasteryMinus", "Mastery -", [&skills] { skills.minusMastery(); }, true},
      {"Remove", "Remove", [&ui] { ui.removeSkill(); }, true},
  };
  std::vector<Ref<Node>> onCard;
  for (int i = 0; i < 7; ++i) {
    const Box cell = gridCell(buttons, 2, 4, i);
    Ref<Node> b = textButton(*info, controls[i].name, cell.at, cell.size, controls[i].caption, controls[i].press);
    if (i == 2) ui.skillSlotScalerText = b->findChild("Label");
    if (controls[i].needsCard) onCard.push_back(b);
  }
  // Every pick, put and upgrade writes the title (skillInfo).
  followState(*info,
              [onCard, &ui, &skills] {
                const bool card = static_cast<bool>(skills.slottedSkill(ui.lastSlotPickedSkill));
                for (const Ref<Node>& b : onCard) showActing(*b, card, kit::kAccent);
              },
              {{ui.skillTitle}});
  closeButton(*info, close);
}

constexpr const char* kQuestsNote = "Claim skill quests on the Quests tab to buy skills here.";

// The shop's note before the skill quests open: the next step on the way
// to them that the town shows, with what it takes. A research is named as
// its row in the town names it, at the price the game holds (a loaded
// game's own).
std::string skillsWayNote(Game& game) {
  const GameController& gc = game.gameController();
  const UIController& ui = game.uiController();
  const SkillsWay way = skillsWay(ui.hideSupplyBool, ui.newAccountMapBool);
  const auto researchLine = [&](int32_t slot) {
    const std::string_view what = kResearch[static_cast<size_t>(slot)].description;
    return "First, in the town's Research:\n\"" + std::string(what.substr(0, what.find('\n'))) +
           "\" (Cost: " + gc.convertValue(game.supplyController().researchPrice(slot)) + " Knowledge).\n";
  };
  switch (way.step) {
    case SkillsStep::GoldChain:
      return "First, in the town's Supply:\nput workers on the Ore to Gold row (it takes Ore)\nuntil the bag holds "
             "more than " +
             gc.convertValue(kKnowledgeRowGold) + " Gold.\nThat opens the next step on the way to skills.";
    case SkillsStep::KnowledgeChain:
      return "First, in the town's Supply:\nput workers on the Gold to Knowledge row (it takes Gold)\nuntil the bag "
             "holds more than " +
             gc.convertValue(kResearchTabKnowledge) +
             " Knowledge.\nKnowledge pays for the research that leads to skills.";
    case SkillsStep::Research: return researchLine(way.research) + "Each research opens the next on the way to skills.";
    case SkillsStep::SkillsResearch:
      return researchLine(way.research) + "Then claim skill quests on the Quests tab to buy skills here.";
    case SkillsStep::Quests: break;
  }
  return kQuestsNote;
}

// The shop: the list of kinds, and the description of the picked kind with
// its purchase button.
void buildShop(Game& game, Node& dock) {
  UIController& ui = game.uiController();
  constexpr Vec2 size = kPageBox.size;
  Ref<Node> kinds = dockPanel(dock, "ShopList", kPageBox.at, size, 3);
  ui.sBuyPanel = kinds;
  const Array<Ref<Node>> kindButtons = Array<Ref<Node>>::New(18);
  ui.skillBuyButtonObj = kindButtons;
  // Four to a line left of the close control, so that no kind lies under
  // it; five lines of buttons show all eighteen.
  Stack kindsAcross = Stack::row(dockInside(size));
  const Box kindsClose = kindsAcross.last(kit::kPanelCloseSide);
  const Box grid = Stack::column(kindsAcross.rest()).next(5 * kit::kButtonHeight + 4 * kit::kGap);
  for (int32_t k = 0; k < 18; ++k) {
    const Box cell = gridCell(grid, 4, 5, k);
    Ref<Node> b = textButton(
        *kinds, "Kind" + intText(k), cell.at, cell.size, kKindCaptions[k], [&ui, k] { ui.skillBuy(k); },
        kit::kDenseBodyText);
    b->setActive(false);
    kindButtons[k] = b;
  }
  // A kind shows once its skill quest is claimed and until its third copy,
  // so the claims and the purchases change which kinds show: those on show
  // close up in kind order from the grid's first cell, with no empty cell
  // before one.
  Follows followKinds;
  for (const Ref<Node>& b : kindButtons) followKinds.nodes.push_back(b);
  followState(
      *kinds,
      [kindButtons, grid] {
        int32_t cell = 0;
        for (const Ref<Node>& b : kindButtons)
          if (b->activeSelf()) place(*b, gridCell(grid, 4, 5, cell++));
      },
      followKinds);
  // A new account's list starts empty, and so does one that owns three of
  // every kind. Before the town's research that opens the skill quests,
  // none can be claimed: the note leads there first, a step at a time.
  const auto noKind = [kindButtons] {
    for (const Ref<Node>& b : kindButtons)
      if (b->activeSelf()) return false;
    return true;
  };
  const auto questsLeft = [&skills = game.skillController()] {
    for (int32_t k = 0; k < 18; ++k)
      if (skills.skillunlocked.entryOrZero(k) != 1) return true;
    return false;
  };
  const auto questsOpen = [&ui] {
    return skillsWay(ui.hideSupplyBool, ui.newAccountMapBool).step == SkillsStep::Quests;
  };
  const Box note = withHeight(grid, 80);
  addEmptyNote(
      *kinds, "EmptyNote", note, kQuestsNote, [=] { return noKind() && questsLeft() && questsOpen(); }, followKinds);
  Ref<Node> research = addEmptyNote(
      *kinds, "ResearchNote", withHeight(grid, 160), "", [=] { return noKind() && questsLeft() && !questsOpen(); },
      followKinds);
  // Every reveal and research announces itself (Screen::noteStateChanged),
  // so the step follows them.
  followState(*research, [&game, text = research->text()] { text->setText(skillsWayNote(game)); }, {});
  addEmptyNote(
      *kinds, "AllBoughtNote", note, "You own three of every skill.", [=] { return noKind() && !questsLeft(); },
      followKinds);
  closeButton(*kinds, kindsClose);

  // The kind's title and description at the left, its purchase and back
  // buttons beside them.
  Ref<Node> info = dockPanel(dock, "ShopInfo", kPageBox.at, size, 3);
  ui.sBuyInfo = info;
  Stack infoAcross = Stack::row(dockInside(size));
  const Box infoClose = infoAcross.last(kit::kPanelCloseSide);
  // The two buttons one over the other, at the top of their column.
  Stack buttons = Stack::column(infoAcross.last(180));
  const Box buy = buttons.next(kit::kButtonHeight);
  const Box back = buttons.next(kit::kButtonHeight);
  const TextColumn text = textColumn(infoAcross.rest());
  ui.skillBuyTitle = textNode(*info, "Title", text.title.at, text.title.size, kit::kDenseBodyText);
  ui.skillBuyCurrent = addScrollingText(*info, "Description", text.body, 560, kit::kDenseSmallText);
  textButton(
      *info, "Purchase", buy.at, buy.size, "Buy", [&ui] { ui.skillPurchaseButton(); }, kit::kDenseBodyText);
  textButton(
      *info, "Back", back.at, back.size, "Back", [&ui] { ui.skillPickButton(); }, kit::kDenseBodyText);
  closeButton(*info, infoClose);
}

void buildRowSummary(Game& game, Node& dock) {
  UIController& ui = game.uiController();
  constexpr Vec2 size = kPageBox.size;
  Ref<Node> rows = dockPanel(dock, "RowInfo", kPageBox.at, size, 3);
  ui.skillRowInfoPanel = rows;
  Stack across = Stack::row(dockInside(size));
  const Box close = across.last(kit::kPanelCloseSide);
  ui.skillRowText = addScrollingText(*rows, "Rows", across.rest(), 840, kit::kDenseSmallText);
  closeButton(*rows, close);
}

// The dock under the slots: a bar of shop buttons, the two pickers and the
// panels that open over them.
Ref<Node> buildDock(Game& game, Node& panel) {
  constexpr Vec2 size = kDockSize;
  UIController& ui = game.uiController();
  SkillController& skills = game.skillController();
  Ref<Node> dock = addNode(panel, "Dock", Stack::column(Box{{0, 0}, panel.size()}).last(size.y));

  Ref<Node> bar = addNode(*dock, "Bar", kBarBox);
  // The bar's buttons in its units: the two that open, then the one that
  // clears every slot.
  const Box whole{{0, 0}, bar->size()};
  const Box shop = gridCell(whole, 2, 2, 0);
  const Box rowsBox = gridCell(whole, 2, 2, 1);
  const Box removeAll = gridCell(whole, 2, 2, 2);
  textButton(*bar, "Shop", shop.at, shop.size, "Skill shop", [&ui] { ui.skillPickButton(); });
  textButton(*bar, "Rows", rowsBox.at, rowsBox.size, "Row info", [&ui] { ui.skillRowInfo(); });
  Ref<Node> clear =
      textButton(*bar, "RemoveAll", removeAll.at, removeAll.size, "Remove all", [&ui] { ui.removeSkillAll(); });
  // With every slot empty it returns nothing: it takes no input and looks
  // it until a card is slotted, by a tap or a drop.
  Follows holders;
  for (const Ref<Node>& slot : ui.skillSlotUIPicked) holders.nodes.push_back(slot);
  followState(
      *clear,
      [clear = clear.get(), &skills] {
        bool any = false;
        for (int32_t s = 0; s < skills.panelSlotCount() && !any; ++s) any = static_cast<bool>(skills.slottedSkill(s));
        showActing(*clear, any, kit::kAccent);
      },
      holders);

  Ref<Node> active, support;
  const std::vector<Box> pickers = Stack::row(kPickerBox).split(2);
  ui.sSlotParent = addPicker(*dock, "ActivePicker", "ActiveList", "Active skills", pickers[0], active);
  ui.sSlotParentSprt = addPicker(*dock, "SupportPicker", "SupportList", "Support skills", pickers[1], support);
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
  // The owners' blocks one under another (the main screen moves each onto
  // its owner's page); in a block, the owner's title at the left and the
  // slots in the middle of what it leaves.
  Stack blocks = Stack::column(Box{{0, 0}, panel->size()}, kTightGap);
  Stack across = Stack::row(withHeight(innerBox(kBlockSize), kSlotGrid.y));
  const Box titleBox = withHeight(across.next(kOwnerTitleWidth), 60);
  const Box slotGrid = withWidth(across.rest(), kSlotGrid.x);
  for (int owner = 0; owner < 5; ++owner) {
    Ref<Node> block = addNode(*panel, kOwnerNodes[owner], blocks.next(kBlockSize.y));
    block->addImage().color = kit::kCardFace;
    addLabel(*addNode(*block, "Title", titleBox), kOwnerTitles[owner], kit::kHeading, kit::kPanelInk);
    for (int row = 0; row < 3; ++row)
      for (int position = 0; position < 4; ++position) {
        const int local = 4 * row + position;
        const int32_t s = 12 * owner + local;
        // A zone takes a card only while empty, so a slot holds nothing but
        // its card; its one-column list centres the card it takes.
        Ref<Node> slot = addNode(*block, "Slot" + intText(s), gridCell(slotGrid, 4, 3, local, kTightGap));
        slot->addImage().color = position == 0 ? kit::kActiveSlotFace : kit::kRowFace;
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
