// The game screen's assembly: the areas (scene/GameSceneParts.h) in the
// order they lie on the canvas, the saved tables the scene sizes, and the
// pieces every area uses (bars, icons, tab pages).
#include "scene/GameScene.h"

#include <memory>
#include <type_traits>

#include "equipment/EquipController.h"
#include "maps/InventoryController.h"
#include "maps/PetController.h"
#include "platform/screen/Screen.h"
#include "progression/QuestController.h"
#include "records/World.h"
#include "scene/GameSceneParts.h"
#include "scene/GuidanceScene.h"
#include "scene/LoginScene.h"
#include "scene/LootRevealScene.h"
#include "scene/PetScreenScene.h"
#include "scene/QuestGateCovers.h"
#include "scene/SaveDialogScene.h"
#include "scene/SceneKit.h"
#include "scene/TreePanelScene.h"
#include "shell/FloatingObjects.h"
#include "shell/Game.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"

namespace fw {

namespace game_scene {

Ref<Node> bar(Node& parent, std::string name, Vec2 pos, Vec2 size, Color fill, Ref<Node>* value, int32_t font) {
  Ref<Node> track = addNode(parent, std::move(name), pos, size);
  track->addImage().color = kit::kWell;
  Ref<Node> f = addNode(*track, "Fill", {0, 0}, size);
  f->addImage().color = fill;
  f->image()->setFillAmount(0);
  if (value) *value = addCaption(*track, "Value", {0, 0}, size, "0", font, TextAlign::MiddleCenter, Color::white);
  return f;
}

std::vector<Ref<Node>> listOf(const Array<Ref<Node>>& a) { return {a.begin(), a.end()}; }

Ref<Node> icon(Node& parent, std::string name, Vec2 pos, float side, Sprite sprite, Color tint) {
  Ref<Node> n = addPicture(parent, std::move(name), pos, {side, side}, std::move(sprite), tint);
  n->setActive(false);
  return n;
}

Ref<Node> Builder::page(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string title, Color face) {
  Ref<Node> p = addNode(parent, std::move(name), pos, size);
  if (face.a > 0) p->addImage().color = face;
  p->addCanvasGroup();
  if (!title.empty())
    addCaption(*p, "Title", {0, size.y * 0.5f - 40}, {size.x - 40, 60}, std::move(title), kit::kTitleText,
               TextAlign::MiddleCenter, kit::kPanelDim);
  return p;
}

Array<Ref<Node>> Builder::pages(Node& parent, std::initializer_list<std::pair<const char*, const char*>> names,
                                Vec2 pos, Vec2 size, bool firstShown, Color face) {
  Array<Ref<Node>> out = Array<Ref<Node>>::New(static_cast<int32_t>(names.size()));
  int32_t i = 0;
  for (auto [name, title] : names) {
    out[i] = page(parent, name, pos, size, title, face);
    if (i > 0 || !firstShown) closePanelNode(*out[i]);
    ++i;
  }
  return out;
}

}  // namespace game_scene

namespace {

using namespace game_scene;

// The lowest a loot icon comes to rest, on the canvas: the icons start at
// kLootIconStart on the combat layer and sink while they fly, at most for
// the longest flight, before they rest.
constexpr float kLootSinkMost = kLootIconSink * kFloatingSpeed * kLootFlightLongest * kCanvasUnitsPerWorldUnit;
constexpr float kLootLowest =
    kCombatLayerAt.y + kCombatLayerScale * (kLootIconStart.y - kLootSinkMost - kLootIconSide / 2);
// Every tab's content lies a gap below it.
static_assert(kit::kTabAt.y + kit::kTabContentTop <= kLootLowest - kit::kGap);

// The hero tab's training rows are written only while the tab is open,
// from its training button, a purchase or the bag's refresh: the first time
// the player opens the tab on its training page, that page's button is
// pressed for them (once, in the frame's update, after the switch), so the
// rows they first see are filled rather than blank until a battle ends.
void openHeroTrainingOnFirstVisit(Game& game) {
  auto id = std::make_shared<CallbackId>();
  *id = game.scheduler().onUpdate(&game.uiController(), [g = &game, id](float) {
    UIController& ui = g->uiController();
    if (!ui.heroOpened) return;
    Scheduler& scheduler = g->scheduler();
    scheduler.removeCallback(*id);
    // Only where the training page is what the player sees.
    if (panelAlpha(ui.heroTrainPanel) == 1) ui.heroTrainButton();
  });
}

// The saved tables whose length the scene sets; a load replaces them with
// the saved ones. Their entries start at a new account's values. The quest
// panel authors its own (scene/QuestPanelScene.cpp).
void savedTables(Game& game) {
  constexpr int32_t kBagGuidanceElements = 10;
  constexpr int32_t kUniqueItems = 11;
  constexpr int32_t kTrainingRows = 32;
  constexpr int32_t kGearSlots = 6;
  constexpr int32_t kJewelSlots = 4;
  constexpr int32_t kOneTimeQuests = 50;
  constexpr int32_t kPerKillQuests = 14;
  constexpr int32_t kMapQuests = 12;
  const auto size = [](auto& a, int32_t n) {
    if (!a) a = std::remove_reference_t<decltype(a)>::New(n);
  };
  UIController& ui = game.uiController();
  size(ui.newAccountMapBagBool, kBagGuidanceElements);
  InventoryController& inv = game.inventoryController();
  if (!inv.inventoryUnlocked) {
    inv.inventoryUnlocked = Array<Ref<Inventory>>::New(kUniqueItems);
    for (Ref<Inventory>& item : inv.inventoryUnlocked) item = New<Inventory>();
  }
  size(inv.maxUnlocked, kUniqueItems);
  size(inv.autoToggle, kTrainingRows);
  EquipController& equip = game.equipController();
  size(equip.equipActive, kGearSlots);
  size(equip.equipActiveJewel, kJewelSlots);
  QuestController& q = game.questController();
  size(q.questGoalOne, kOneTimeQuests);
  size(q.questCompletedOne, kOneTimeQuests);
  size(q.questGoalPer, kPerKillQuests);
  size(q.questTrackerPer, kPerKillQuests);
  size(q.questRewardPer, kPerKillQuests);
  size(q.mapQuestCompleted, kMapQuests);
  size(q.mapQuestTracker, kMapQuests);
}

}  // namespace

Ref<Node> buildGameScene(Game& game) {
  // The world records come with the scene, as its other data do; a load
  // replaces them with the saved ones.
  WorldController& worlds = game.worldController();
  if (worlds.world.lengthOrZero() < WorldController::kWorlds) {
    worlds.world = Array<Ref<World>>::New(WorldController::kWorlds);
    for (Ref<World>& w : worlds.world) w = New<World>();
  }
  savedTables(game);
  Builder b{game, game.uiController(), nullptr};
  b.root = addNode(game.screen().root(), "GameScreen", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
  // Beneath everything: it shows only in the seams between the areas.
  b.root->addImage().color = kit::kWell;
  b.fieldTemplates();
  b.messageBoxTemplate();
  b.field();
  b.vitalsRow();
  b.topBar();
  b.tabs();
  b.overlays();
  buildPetScreen(game, *b.root);
  game.uiController().stackOverlay(b.root->findChild("PetScreen"));
  game.uiController().stackOverlay(game.uiController().equipCraftPanel);
  // The pet gates were made with the quest panel, before the pet cells.
  placePetGateCovers(game, game.petController().petSlotPicked);
  // The hero panel's tree tab is this canvas's place.
  buildTreePanel(game, *game.uiController().heroTreePanel);
  buildLootReveals(game);
  buildGuidance(game);
  buildLoginScreens(game, *b.root);
  buildSaveDialogs(game);
  b.placeSavesButton();
  // The save questions come and go in the stack like every other dialog.
  game.uiController().stackOverlay(game.uiController().confirmPanel);
  game.uiController().Start();
  openHeroTrainingOnFirstVisit(game);
  return b.root;
}

}  // namespace fw
