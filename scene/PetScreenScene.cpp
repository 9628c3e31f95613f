#include "scene/PetScreenScene.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "maps/LootController.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "maps/PetTables.h"
#include "platform/core/NumberText.h"
#include "progression/QuestController.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// Under the pet popup (layer 20), over the tabs.
constexpr int32_t kScreenLayer = 18;
constexpr int32_t kActiveSlots = 4;
constexpr Vec2 kPetCell{200, 200};
// The pet screen and its panels: their sizes are the game's own, their
// places follow from the screen's column.
constexpr Vec2 kScreenSize{1040, 1560};
constexpr Vec2 kPetTabSize{1000, 600};
constexpr Vec2 kTabButton{300, kit::kButtonHeight};
constexpr Vec2 kPoolSize{960, 900};
constexpr Vec2 kEntrySize{960, 90};
constexpr Vec2 kActiveSlot{220, 260};
// The info panel's three buttons along its foot.
constexpr Vec2 kInfoButton{260, kit::kButtonHeight};
// The seats lie closer than the guide's gap; the buttons under them keep it.
constexpr float kSeatGap = 10;
constexpr const char* kExploreKinds[kExploringSlots] = {"Maps",   "Gear",         "Jewels",
                                                        "Pieces", "Unique items", "Tier tickets"};

Ref<Node> closedPanel(Node& parent, std::string name, Vec2 pos, Vec2 size, bool shown) {
  Ref<Node> p = addBox(parent, std::move(name), pos, size, kit::kDialogFace);
  setPanel(p, shown);
  return p;
}

// A pet's cell: its picture and name, and the tap that picks it from the pool.
Ref<Node> petCell(PetController& pets, Node& pool, int32_t i, const AuthoredPet& pet) {
  Ref<Node> cell = addBox(pool, "Pet" + intText(i), {0, 0}, kPetCell, kit::kCardFace);
  cell->addCanvasGroup();
  // The name along the foot, the picture in the middle of what it leaves.
  Stack down = Stack::column(innerBox(kPetCell, 5));
  const Box name = down.last(40);
  const Box pictureBox = withHeight(withWidth(down.rest(), 130), 130);
  Ref<Node> picture = addNode(*cell, "Picture", pictureBox);
  picture->addImage().sprite = Sprite{"pic/pet", i};
  picture->setTakesTouch(false);
  addCaption(*cell, "Name", name.at, name.size, pet.item->petname.str(), kit::kSmallText);
  PetSlot& view = cell->addBehaviour<PetSlot>();
  view.petitem = pet.item;
  view.petstats = pet.stats;
  view.pets = &pets;
  cell->addButton().onClick = [&view] { view.petCall(); };
  // Uncaptured pets stay out of the pool until the pool is opened after
  // their capture.
  cell->setActive(false);
  return cell;
}

// A collection entry: picture, name, the popup's button and the capture
// progress (child 3; its child 1 is the fill).
Ref<Node> collectionEntry(Node& list, int32_t i, const AuthoredPet& pet, PetSlot& view) {
  Ref<Node> e = addBox(list, "Entry" + intText(i), {0, 0}, kEntrySize, kit::kCardFace);
  // From the left the picture and the name, from the right the button and
  // the progress.
  Stack across = Stack::row(withHeight(innerBox(kEntrySize), kEntrySize.y));
  const Box pictureBox = withHeight(across.next(80), 80);
  const Box info = withHeight(across.last(150), kit::kButtonHeight);
  const Box progressBox = withHeight(across.last(300), 30);
  const Box name = withHeight(across.rest(), 80);
  Ref<Node> picture = addNode(*e, "Picture", pictureBox);
  picture->addImage().sprite = Sprite{"pic/pet", i};
  addCaption(*e, "Name", name.at, name.size, pet.item->petname.str(), kit::kBodyText, TextAlign::MiddleLeft);
  addPressButton(*e, "Info", info.at, info.size, "Info", kit::kButtonFace, kit::kBodyText,
                 [&view] { view.updatePetInfo(); });
  Ref<Node> progress = addNode(*e, "Progress", progressBox);
  addBox(*progress, "Track", {0, 0}, progressBox.size, kit::kWell);
  // The green of a bar that fills, as the cast bar's.
  Ref<Node> fill = addBox(*progress, "Fill", {0, 0}, progressBox.size, kit::kCastFill);
  fill->image()->setFillAmount(0);
  return e;
}

// A pet's seat, the size of a pet's cell. A cell moved in from the pool
// keeps its place there: the seat, a one-row list, lays it out over itself.
Ref<Node> seat(Node& parent, Vec2 pos) {
  Ref<Node> s = addNode(parent, "Cell", pos, kPetCell);
  s->addScrollList().setColumns(1);
  return s;
}

// A tab's column: its caption along the top, the rest for its cards.
Box tabCaption(Stack& down) { return withWidth(down.next(50), 900); }

// Under each seat, the way to its pet's skills and to the hero's gear: a pet
// wears none, so the second says whose gear it opens. They show once the
// seat's gate opens (QuestController::mapBlockCheck).
void seatButtons(Game& game, Node& tab, const Ref<Node>& closeButton, Stack& down, const std::vector<Box>& slots) {
  QuestController& quests = game.questController();
  UIController& ui = game.uiController();
  quests.petskillbuttons = Array<Ref<Node>>::New(kActiveSlots);
  quests.petgearbuttons = Array<Ref<Node>>::New(kActiveSlots);
  const float skillsRow = down.next(kit::kButtonHeight).at.y;
  const float gearRow = down.next(kit::kButtonHeight).at.y;
  // Each leaves the pet screen as its close button does, for the page it opens.
  const auto leave = [close = std::weak_ptr<Node>(closeButton)] {
    if (const Ref<Node> c = close.lock(); c && c->button() && c->button()->onClick) c->button()->onClick();
  };
  for (int32_t i = 0; i < kActiveSlots; ++i) {
    const float x = slots[static_cast<size_t>(i)].at.x;
    const Vec2 size{kActiveSlot.x - (kit::kGap - kSeatGap), kit::kButtonHeight};
    quests.petskillbuttons[i] = addPressButton(tab, "Skills" + intText(i), {x, skillsRow}, size, "Skills",
                                               kit::kButtonFace, kit::kBodyText, [&ui, leave, i] {
                                                 leave();
                                                 ui.ShowPanel(1);
                                                 ui.skillPanelPick(i + 1);
                                               });
    quests.petgearbuttons[i] = addPressButton(tab, "Gear" + intText(i), {x, gearRow}, size, "Hero's gear",
                                              kit::kButtonFace, kit::kBodyText, [&ui, leave] {
                                                leave();
                                                ui.ShowPanel(3);
                                                ui.openGear();
                                              });
    quests.petskillbuttons[i]->setActive(false);
    quests.petgearbuttons[i]->setActive(false);
  }
}

void activeTab(Game& game, Node& tab, const Ref<Node>& closeButton) {
  PetController& pets = game.petController();
  Stack down = Stack::column(innerBox(kPetTabSize, kit::kGap));
  const Box caption = tabCaption(down);
  addCaption(tab, "Caption", caption.at, caption.size, "Pets beside the hero", kit::kBodyText, TextAlign::MiddleCenter,
             kit::kPanelDim);
  // The four slots in a row under the caption, each its number over the
  // seat.
  const std::vector<Box> slots =
      Stack::row(withWidth(down.next(kActiveSlot.y), kActiveSlots * kActiveSlot.x + 3 * kSeatGap), kSeatGap)
          .split(kActiveSlots);
  pets.petSlotPicked = Array<Ref<Node>>::New(kActiveSlots);
  for (int32_t i = 0; i < kActiveSlots; ++i) {
    const Box& at = slots[static_cast<size_t>(i)];
    Ref<Node> slot = addPressButton(tab, "Active" + intText(i), at.at, at.size, "", kit::kCardFace, kit::kBodyText,
                                    [&pets, i] { pets.openPetInfo(i); });
    Stack inside = Stack::column(innerBox(kActiveSlot, (kActiveSlot.x - kPetCell.x) / 2), 4);
    const Box number = inside.next(36);
    addCaption(*slot, "Number", number.at, number.size, "Pet " + intText(i + 1), kit::kSmallText);
    pets.petSlotPicked[i] = seat(*slot, inside.rest().at);
  }
  seatButtons(game, tab, closeButton, down, slots);
}

// Six cards, three to a line: the kind and the timer over the seat. The
// seat shows a sent pet's cell as large as the smallest text allowed lets
// its name read.
constexpr float kExploreSeatScale = 0.85f;
constexpr Vec2 kExploreCard{309, 250};

void exploringTab(PetController& pets, Node& tab) {
  Stack down = Stack::column(innerBox(kPetTabSize, kit::kGap));
  const Box caption = tabCaption(down);
  addCaption(tab, "Caption", caption.at, caption.size, "Pets sent exploring", kit::kBodyText, TextAlign::MiddleCenter,
             kit::kPanelDim);
  // Two lines of three cards under the caption.
  const Box cards = withWidth(down.next(2 * kExploreCard.y + kit::kGap), 3 * kExploreCard.x + 2 * kit::kGap);
  for (int32_t s = 0; s < kExploringSlots; ++s) {
    const Vec2 at = gridCell(cards, 3, 2, s).at;
    Ref<Node> row = addPressButton(tab, "Explore" + intText(s), at, kExploreCard, "", kit::kCardFace, kit::kBodyText,
                                   [&pets, s] { pets.openExplorer(s); });
    Ref<Node> sent = addBox(*row, "Sent", {0, 0}, kExploreCard, kit::kSentFace);
    sent->setTakesTouch(false);
    pets.petSlotPickedExpGO[s] = sent;
    Stack down = Stack::column(innerBox(kExploreCard, 2), 4);
    const Box kind = down.next(34);
    const Box timer = down.next(34);
    const Box held = down.rest();
    shrinkToFit(*addCaption(*row, "Kind", kind.at, kind.size, kExploreKinds[s], kit::kSmallText)->text());
    pets.exploringTimesText[s] = addCaption(*row, "Timer", timer.at, timer.size, "00:00:00", kit::kSmallText);
    Ref<Node> cell = seat(*row, {0, held.top() - kPetCell.y * kExploreSeatScale / 2});
    cell->setScale(kExploreSeatScale, kExploreSeatScale);
    pets.petSlotPickedExp[s] = cell;
  }
}

// Over the collection, so that the slots above stay in reach.
void infoPanel(PetController& pets, Node& screen, const Box& at) {
  Ref<Node> info = closedPanel(screen, "PetInfo", at.at, at.size, false);
  info->canvasGroup()->renderLayer = 2;
  // The title and its close along the top, the buttons along the foot, the
  // text between them.
  Stack down = Stack::column(innerBox(at.size));
  const Box head = down.next(kit::kPanelCloseSide);
  const Box close = Stack::row(head).last(kit::kPanelCloseSide);
  const Box title = withHeight(withWidth(head, 760), 60);
  const std::vector<Box> buttons =
      Stack::row(withWidth(down.last(kInfoButton.y), 3 * kInfoButton.x + 2 * kit::kGap)).split(3);
  const Box body = down.rest();
  pets.petInfoTitle = addCaption(*info, "Title", title.at, title.size, "", kit::kHeading);
  pets.petInfo = addCaption(*info, "Body", body.at, body.size, "", kit::kSmallText, TextAlign::UpperLeft);
  // A seat without a pet: the panel names it and says what Choose does.
  // The openers set `exploring` before they write the title.
  const auto emptySeat = [&pets] { return pets.petInfoTitle->text()->text().empty(); };
  const Follows seat{{pets.petInfoTitle, info}};
  showWhile(*addCaption(*info, "EmptyTitle", title.at, title.size, "Empty seat", kit::kHeading), emptySeat, seat);
  // Where the text begins, which it leaves empty.
  const Box line = Stack::column(body).next(60);
  addEmptyNote(
      *info, "EmptyNote", line, "Tap Choose to pick a pet to seat here.",
      [&pets, emptySeat] { return emptySeat() && !pets.exploring; }, seat);
  addEmptyNote(
      *info, "EmptyExploringNote", line, "Tap Choose to pick a pet to send exploring.",
      [&pets, emptySeat] { return emptySeat() && pets.exploring; }, seat);
  addPressButton(*info, "Choose", buttons[0].at, buttons[0].size, "Choose", kit::kButtonFace, kit::kBodyText,
                 [&pets] { pets.populatePet(); });
  addPressButton(*info, "Remove", buttons[1].at, buttons[1].size, "Remove", kit::kButtonFace, kit::kBodyText,
                 [&pets] { pets.removePet(); });
  addPressButton(*info, "Advance", buttons[2].at, buttons[2].size, "Advance", kit::kButtonFace, kit::kBodyText,
                 [&pets] { pets.petAdvance(); });
  addPressButton(*info, "Close", close.at, close.size, "X", kit::kButtonFace, kit::kBodyText,
                 [&pets] { closePanel(pets.petInfoPanel); });
  pets.petInfoPanel = info;
}

Ref<Node> poolPanel(PetController& pets, Node& screen, const Box& at) {
  Ref<Node> pool = closedPanel(screen, "PetPool", at.at, at.size, false);
  pool->canvasGroup()->renderLayer = 3;
  // A dialog of its own over the seat's information: its backdrop dims the
  // seat's buttons and takes the taps meant for them while it is open.
  pool->canvasGroup()->modal = true;
  // The title and its close along the top, the cells below.
  Stack down = Stack::column(innerBox(at.size, 20));
  const Box head = down.next(kit::kPanelCloseSide);
  const Box close = Stack::row(head).last(kit::kPanelCloseSide);
  const Box title = withHeight(withWidth(head, 700), 60);
  const Box cells = down.rest();
  addCaption(*pool, "Title", title.at, title.size, "Choose a pet", kit::kHeading);
  // Back to the tab the pool was opened from: opening it hid the active
  // pets' tab, and an exploring seat's tab stayed as it was.
  addPressButton(*pool, "Close", close.at, close.size, "X", kit::kButtonFace, kit::kBodyText, [&pets] {
    closePanel(pets.petPoolPanel);
    if (!pets.exploring && pets.PetPanel.inRange(0)) setPanel(pets.PetPanel[0], true);
  });
  pets.petPoolPanel = pool;
  pets.petPoolPanelContent = addList(*pool, "Cells", cells.at, cells.size, 4, 8);
  return pets.petPoolPanelContent;
}

// The pet tables of a new game; a load replaces the saved ones.
void petTables(Game& game) {
  PetController& pets = game.petController();
  game.lootController().lootPet = authoredPetLoot();
  const Array<float> exploring = authoredExploringTimes();
  for (int32_t s = 0; s < exploring.Length(); ++s) {
    pets.exploringTimesBase[s] = exploring[s];
    pets.exploringTimes[s] = exploring[s];
  }
  pets.raidTimesBase = authoredRaidCooldowns();
  pets.raidTimes = pets.raidTimesBase.clone();
}

}  // namespace

void buildPetScreen(Game& game, Node& root) {
  PetController& pets = game.petController();
  UIController& ui = game.uiController();
  petTables(game);

  // Between the top buttons and the bottom bar.
  Ref<Node> screen = closedPanel(root, "PetScreen", {0, 20}, kScreenSize, false);
  screen->canvasGroup()->renderLayer = kScreenLayer;
  // From the top: the title with its close, the tab buttons, the tabs, the
  // collection's title and the collection.
  Stack down = Stack::column(innerBox(kScreenSize, 20));
  const Box head = down.next(kit::kCloseSide);
  const Box close = Stack::row(head).last(kit::kCloseSide);
  const Box title = withHeight(withWidth(head, 700), 70);
  const std::vector<Box> tabButtons =
      Stack::row(withWidth(down.next(kTabButton.y), 2 * kTabButton.x + kit::kGap)).split(2);
  const Box tabs = withWidth(down.next(kPetTabSize.y), kPetTabSize.x);
  const Box collectionTitle = withWidth(down.next(50), 900);
  const Box collectionBox = down.rest();
  addCaption(*screen, "Title", title.at, title.size, "Pets", kit::kHeading);
  Ref<Node> closeButton =
      addPressButton(*screen, "Close", close.at, close.size, "X", kit::kButtonFace, kit::kBodyText, [s = screen.get()] {
        CanvasGroup& g = *s->canvasGroup();
        g.setInput(false);
        g.setAlpha(0);
      });
  Ref<Node> activeButton = addPressButton(*screen, "ActiveTab", tabButtons[0].at, tabButtons[0].size, "Active",
                                          kit::kButtonFace, kit::kBodyText, [&pets] { pets.openPetPanel(0); });
  Ref<Node> exploringButton = addPressButton(*screen, "ExploringTab", tabButtons[1].at, tabButtons[1].size, "Exploring",
                                             kit::kButtonFace, kit::kBodyText, [&pets] { pets.openPetPanel(1); });
  for (int32_t t = 0; t < 2; ++t)
    pets.PetPanel[t] = closedPanel(*screen, "PetTab" + intText(t), tabs.at, tabs.size, t == 0);
  activeTab(game, *pets.PetPanel[0], closeButton);
  exploringTab(pets, *pets.PetPanel[1]);

  addCaption(*screen, "CollectionTitle", collectionTitle.at, collectionTitle.size, "Collection", kit::kBodyText,
             TextAlign::MiddleCenter, kit::kPanelDim);
  Ref<Node> collection = addList(*screen, "Collection", collectionBox.at, collectionBox.size, 1, 8);
  // The pool in the middle of what lies below the tab buttons; the
  // information over the collection and its title, so that the seats above
  // stay in reach.
  const Box below = Box::spanning(collectionBox.left(), collectionBox.bottom(), collectionBox.right(), tabs.top());
  Ref<Node> cells = poolPanel(pets, *screen, withHeight(withWidth(below, kPoolSize.x), kPoolSize.y));
  infoPanel(pets, *screen,
            Box::spanning(collectionBox.left(), collectionBox.bottom(), collectionBox.right(), collectionTitle.top()));
  // The tab in front; while the pool is open, the tab whose seat it picks
  // for (the seat's panel set `exploring`).
  const auto seatTab = [&pets](int32_t tab) {
    if (pageOpen(pets.petPoolPanel)) return pets.exploring == (tab == 1);
    return pageInFront(pets.PetPanel, tab);
  };
  const Follows tabsFollow{
      {pets.PetPanel[0], pets.PetPanel[1], pets.petPoolPanel, pets.petInfoPanel, pets.petInfoTitle}};
  markOpenPage({{activeButton, [seatTab] { return seatTab(0); }, tabsFollow},
                {exploringButton, [seatTab] { return seatTab(1); }, tabsFollow}});
  const std::vector<AuthoredPet> authored = authoredPets();
  for (int32_t i = 0; i < static_cast<int32_t>(authored.size()) && i < pets.petList.Length(); ++i) {
    Ref<Node> cell = petCell(pets, *cells, i, authored[static_cast<size_t>(i)]);
    pets.petList[i] = cell;
    pets.petScript[i] = authored[static_cast<size_t>(i)].item;
    pets.petStat[i] = authored[static_cast<size_t>(i)].stats;
    pets.petListList[i] =
        collectionEntry(*collection, i, authored[static_cast<size_t>(i)], *cell->getBehaviour<PetSlot>());
  }
  ui.petPanels = Array<Ref<Node>>::Of({pets.petInfoPanel, pets.petPoolPanel});

  // The popup's text, below the dialog's title row, and the way in from the
  // combat tab.
  if (ui.petPopupPanel) {
    Stack popup = Stack::column(innerBox(ui.petPopupPanel->size()));
    popup.next(kit::kCloseSide);
    const Box text = popup.rest();
    pets.petInfoPopup =
        addCaption(*ui.petPopupPanel, "Text", text.at, text.size, "", kit::kBodyText, TextAlign::UpperLeft);
  }
  if (ui.combatMorePanel) {
    // As large as the tower's and the mirror's buttons, in the middle of
    // what their row at the top of the page leaves.
    constexpr Vec2 kPetsButton{440, 110};
    Stack more = Stack::column(Box{{0, 0}, ui.combatMorePanel->size()});
    more.next(kPetsButton.y);
    const Box petsBox = withHeight(withWidth(more.rest(), kPetsButton.x), kPetsButton.y);
    addPressButton(*ui.combatMorePanel, "Pets", petsBox.at, petsBox.size, "Pets", kit::kCardFace, kit::kTitleText,
                   [&ui, w = std::weak_ptr<Node>(screen)] { ui.showOverlay(w.lock()); });
  }
}

}  // namespace fw
