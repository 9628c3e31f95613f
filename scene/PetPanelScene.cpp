#include "scene/PetPanelScene.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "maps/LootController.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "maps/PetTables.h"
#include "platform/core/NumberText.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// The green of an exploring card with a pet sent out: this page's own mark,
// dark enough that the card's light texts read on it.
constexpr Color kSent = Color::fromBytes(40, 90, 50);
// Under the pet popup (layer 20), over the tabs.
constexpr int32_t kScreenLayer = 18;
constexpr int32_t kActiveSlots = 4;
constexpr Vec2 kPetCell{200, 200};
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
  Ref<Node> picture = addNode(*cell, "Picture", {0, 20}, {130, 130});
  picture->addImage().sprite = Sprite{"pic/pet", i};
  picture->setTakesTouch(false);
  addCaption(*cell, "Name", {0, -75}, {190, 40}, pet.item->petname.str(), kit::kSmallText);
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
  Ref<Node> e = addBox(list, "Entry" + intText(i), {0, 0}, {960, 90}, kit::kCardFace);
  Ref<Node> picture = addNode(*e, "Picture", {-420, 0}, {80, 80});
  picture->addImage().sprite = Sprite{"pic/pet", i};
  addCaption(*e, "Name", {-180, 0}, {360, 80}, pet.item->petname.str(), kit::kBodyText, TextAlign::MiddleLeft);
  addPressButton(*e, "Info", {380, 0}, {150, 72}, "Info", kit::kButtonFace, kit::kBodyText,
                 [&view] { view.updatePetInfo(); });
  Ref<Node> progress = addNode(*e, "Progress", {130, 0}, {300, 30});
  addBox(*progress, "Track", {0, 0}, {300, 30}, kit::kWell);
  // The green of a bar that fills, as the cast bar's.
  Ref<Node> fill = addBox(*progress, "Fill", {0, 0}, {300, 30}, kit::kCastFill);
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

void activeTab(PetController& pets, Node& tab) {
  addCaption(tab, "Caption", {0, 250}, {900, 50}, "Pets beside the hero", kit::kBodyText, TextAlign::MiddleCenter,
             kPanelDim);
  pets.petSlotPicked = Array<Ref<Node>>::New(kActiveSlots);
  for (int32_t i = 0; i < kActiveSlots; ++i) {
    Ref<Node> slot =
        addPressButton(tab, "Active" + intText(i), {-345.0f + 230.0f * static_cast<float>(i), 40}, {220, 260}, "",
                       kit::kCardFace, kit::kBodyText, [&pets, i] { pets.openPetInfo(i); });
    addCaption(*slot, "Number", {0, 110}, {200, 36}, "Pet " + intText(i + 1), kit::kSmallText);
    pets.petSlotPicked[i] = seat(*slot, {0, -15});
  }
}

// Six cards, three to a line: the kind and the timer over the seat. The
// seat shows a sent pet's cell as large as the smallest text allowed lets
// its name read.
constexpr float kExploreSeatScale = 0.85f;
constexpr Vec2 kExploreCard{309, 250};

void exploringTab(PetController& pets, Node& tab) {
  addCaption(tab, "Caption", {0, 250}, {900, 50}, "Pets sent exploring", kit::kBodyText, TextAlign::MiddleCenter,
             kPanelDim);
  const float pitchX = kExploreCard.x + kit::kGap;
  const float pitchY = kExploreCard.y + kit::kGap;
  for (int32_t s = 0; s < kExploringSlots; ++s) {
    const Vec2 at{pitchX * static_cast<float>(s % 3 - 1), 100.0f - pitchY * static_cast<float>(s / 3)};
    Ref<Node> row = addPressButton(tab, "Explore" + intText(s), at, kExploreCard, "", kit::kCardFace, kit::kBodyText,
                                   [&pets, s] { pets.openExplorer(s); });
    Ref<Node> sent = addBox(*row, "Sent", {0, 0}, kExploreCard, kSent);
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
void infoPanel(PetController& pets, Node& screen) {
  Ref<Node> info = closedPanel(screen, "PetInfo", {0, -420}, {1000, 660}, false);
  info->canvasGroup()->renderLayer = 2;
  pets.petInfoTitle = addCaption(*info, "Title", {0, 285}, {760, 60}, "", kit::kHeading);
  pets.petInfo = addCaption(*info, "Body", {0, 10}, {940, 480}, "", kit::kSmallText, TextAlign::UpperLeft);
  // A seat without a pet: the panel names it and says what Choose does.
  Scheduler& scheduler = pets.game.scheduler();
  const auto emptySeat = [&pets] { return pets.petInfoTitle->text()->text.empty(); };
  showWhile(scheduler, *addCaption(*info, "EmptyTitle", {0, 285}, {760, 60}, "Empty seat", kit::kHeading), emptySeat);
  const Box line{{0, 200}, {940, 60}};
  addEmptyNote(scheduler, *info, "EmptyNote", line, "Tap Choose to pick a pet to seat here.",
               [&pets, emptySeat] { return emptySeat() && !pets.exploring; });
  addEmptyNote(scheduler, *info, "EmptyExploringNote", line, "Tap Choose to pick a pet to send exploring.",
               [&pets, emptySeat] { return emptySeat() && pets.exploring; });
  addPressButton(*info, "Choose", {-300, -275}, {260, 80}, "Choose", kit::kButtonFace, kit::kBodyText,
                 [&pets] { pets.populatePet(); });
  addPressButton(*info, "Remove", {0, -275}, {260, 80}, "Remove", kit::kButtonFace, kit::kBodyText,
                 [&pets] { pets.removePet(); });
  addPressButton(*info, "Advance", {300, -275}, {260, 80}, "Advance", kit::kButtonFace, kit::kBodyText,
                 [&pets] { pets.petAdvance(); });
  addPressButton(*info, "Close", {440, 285}, {kit::kPanelCloseSide, kit::kPanelCloseSide}, "X", kit::kButtonFace,
                 kit::kBodyText, [&pets] { closePanel(pets.petInfoPanel); });
  pets.petInfoPanel = info;
}

Ref<Node> poolPanel(PetController& pets, Node& screen) {
  Ref<Node> pool = closedPanel(screen, "PetPool", {0, -60}, {960, 900}, false);
  pool->canvasGroup()->renderLayer = 3;
  addCaption(*pool, "Title", {0, 400}, {700, 60}, "Choose a pet", kit::kHeading);
  addPressButton(*pool, "Close", {430, 400}, {kit::kPanelCloseSide, kit::kPanelCloseSide}, "X", kit::kButtonFace,
                 kit::kBodyText, [&pets] {
                   closePanel(pets.petPoolPanel);
                   if (pets.PetPanel.inRange(0)) setPanel(pets.PetPanel[0], true);
                 });
  pets.petPoolPanel = pool;
  pets.petPoolPanelContent = addList(*pool, "Cells", {0, -40}, {920, 780}, 4, 8);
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

void buildPetPanel(Game& game, Node& root) {
  PetController& pets = game.petController();
  UIController& ui = game.uiController();
  petTables(game);

  // Between the top buttons and the bottom bar.
  Ref<Node> screen = closedPanel(root, "PetScreen", {0, 20}, {1040, 1560}, false);
  screen->canvasGroup()->renderLayer = kScreenLayer;
  addCaption(*screen, "Title", {0, 730}, {700, 70}, "Pets", kit::kHeading);
  addPressButton(*screen, "Close", {450, 730}, {kit::kCloseSide, kit::kCloseSide}, "X", kit::kButtonFace,
                 kit::kBodyText, [s = screen.get()] {
                   CanvasGroup& g = *s->canvasGroup();
                   g.setInput(false);
                   g.setAlpha(0);
                 });
  Ref<Node> activeButton = addPressButton(*screen, "ActiveTab", {-160, 630}, {300, 80}, "Active", kit::kButtonFace,
                                          kit::kBodyText, [&pets] { pets.openPetPanel(0); });
  Ref<Node> exploringButton = addPressButton(*screen, "ExploringTab", {160, 630}, {300, 80}, "Exploring",
                                             kit::kButtonFace, kit::kBodyText, [&pets] { pets.openPetPanel(1); });
  for (int32_t t = 0; t < 2; ++t)
    pets.PetPanel[t] = closedPanel(*screen, "PetTab" + intText(t), {0, 270}, {1000, 600}, t == 0);
  markOpenPage(game.scheduler(), {activeButton, exploringButton}, {pets.PetPanel[0], pets.PetPanel[1]});
  activeTab(pets, *pets.PetPanel[0]);
  exploringTab(pets, *pets.PetPanel[1]);

  addCaption(*screen, "CollectionTitle", {0, -70}, {900, 50}, "Collection", kit::kBodyText, TextAlign::MiddleCenter,
             kPanelDim);
  Ref<Node> collection = addList(*screen, "Collection", {0, -420}, {1000, 640}, 1, 8);
  Ref<Node> cells = poolPanel(pets, *screen);
  infoPanel(pets, *screen);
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

  // The popup's text, and the way in from the combat tab.
  if (ui.petPopupPanel)
    pets.petInfoPopup =
        addCaption(*ui.petPopupPanel, "Text", {0, -40}, {900, 900}, "", kit::kBodyText, TextAlign::UpperLeft);
  if (ui.combatMorePanel)
    // As large as the tower's and the mirror's buttons above it.
    addPressButton(*ui.combatMorePanel, "Pets", {0, -60}, {440, 110}, "Pets", kit::kCardFace, 40,
                   [&ui, w = std::weak_ptr<Node>(screen)] { ui.showOverlay(w.lock()); });
}

}  // namespace fw
