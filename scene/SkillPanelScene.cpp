#include "scene/SkillPanelScene.h"

#include <string>

#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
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
constexpr Vec2 kBlockSize{1040, 256};
constexpr float kPanelHeight = 1680;

constexpr Color kBlock = Color::fromBytes(34, 40, 56);
constexpr Color kActiveSlot = Color::fromBytes(70, 58, 40);
constexpr Color kSupportSlot = Color::fromBytes(48, 56, 76);
constexpr Color kListFace = Color::fromBytes(28, 32, 46);
constexpr Color kCardInk = Color::fromBytes(20, 22, 30);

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
  addLabel(*level, "1", 22, kCardInk);
  Ref<Node> name = addNode(*card, "Name", {0, -8}, {170, 56});
  addLabel(*name, "", 26, kCardInk);
  card->addBehaviour<SkillCard>().skillname = name;
  card->addBehaviour<Draggable>();
  return card;
}

// A list that lays its cards out two to a line and scrolls.
Ref<Node> addCardList(Node& panel, const char* name, const char* title, float x) {
  constexpr float top = -kPanelHeight / 2 + 340;
  addLabel(*addNode(panel, std::string(name) + "Title", {x, top - 20}, {520, 40}), title, 30, kPanelInk);
  Ref<Node> list = addNode(panel, name, {x, top - 190}, {530, 300});
  list->addImage().color = kListFace;
  ScrollList& rows = list->addScrollList();
  rows.setColumns(2);
  rows.setSpacing(kGap);
  return list;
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
    block->addImage().color = kBlock;
    addLabel(*addNode(*block, "Title", {-400, 0}, {220, 60}), kOwnerTitles[owner], 36, kPanelInk);
    for (int row = 0; row < 3; ++row)
      for (int position = 0; position < 4; ++position) {
        const int local = 4 * row + position;
        const int32_t s = 12 * owner + local;
        // A zone takes a card only while empty, so a slot holds nothing but
        // its card; its one-column list centres the card it takes.
        Ref<Node> slot = addNode(
            *block, "Slot" + intText(s),
            {-180 + static_cast<float>(position) * kColumnPitch, kRowPitch * static_cast<float>(1 - row)}, kCardSize);
        slot->addImage().color = position == 0 ? kActiveSlot : kSupportSlot;
        slot->addScrollList();
        slot->addBehaviour<DropZone>(position == 0 ? Draggable::Slot::ATK : Draggable::Slot::SPRT,
                                     static_cast<DropZone::SlotNumber>(local));
        ui.skillSlotUIPicked[s] = slot;
      }
  }

  // A card dragged out of a list moves into the panel as its last child, so
  // it is drawn over the slots; one dragged out of a slot moves into its
  // owner block.
  Ref<Node> active = addCardList(*panel, "ActiveList", "Active skills", -270);
  Ref<Node> support = addCardList(*panel, "SupportList", "Support skills", 270);
  skills.sPickPanel = ui.sSlotParentContent = active;
  skills.sPickPanelSprt = ui.sSlotParentSprtContent = support;

  skills.sTemplate = kSkillCardTemplate;
  game.screen().registerTemplate(kSkillCardTemplate, buildCard);
  return panel;
}

}  // namespace fw
