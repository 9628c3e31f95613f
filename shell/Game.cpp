/*
 * Assembles a game from the platform services it is given and one instance of each controller,
 * then drives it frame by frame. The constructor hooks the input phase and the error sink into the
 * scheduler before it creates the controllers, each of which receives this Game and reaches the
 * others through it. After that, step and advance hand control to the scheduler, which runs the
 * input hook, the per-frame updates and the due routines.
 */
#include "shell/Game.h"

#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/files/FileStore.h"
#include "platform/routines/Dispatcher.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Screen.h"

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "duels/FireBaseController.h"
#include "duels/PVPController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "maps/LootController.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "persistence/GoogleController.h"
#include "persistence/SaveLoadController.h"
#include "progression/AscendController.h"
#include "progression/DailyController.h"
#include "progression/QuestController.h"
#include "shell/AdController.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"

namespace fw {

// The services are moved in before the body runs because the accessors used here, such as
// scheduler(), dereference the pointers in platform_; those must be set by the caller.
Game::Game(Platform platform) : platform_(std::move(platform)) {
  // The input phase of every frame: work handed over by other threads, then
  // the player's input, both before any per-frame update or routine.
  scheduler().onInput(this, [this] {
    dispatcher().drain();
    screen().dispatchInput();
  });
  scheduler().setErrorSink([this](std::string_view message) { log().failure(message); });
  // While this list runs, the accessors of controllers further down still dereference null
  // pointers, so a constructor may keep the Game reference but not reach for a later controller.
  // Keep the order equal to the member declarations: destruction follows those in reverse,
  // whatever the order here.
  gameController_ = std::make_unique<GameController>(*this);
  uiController_ = std::make_unique<UIController>(*this);
  worldController_ = std::make_unique<WorldController>(*this);
  adController_ = std::make_unique<AdController>(*this);
  statsController_ = std::make_unique<StatsController>(*this);
  battleController_ = std::make_unique<BattleController>(*this);
  damageController_ = std::make_unique<DamageController>(*this);
  skillController_ = std::make_unique<SkillController>(*this);
  equipController_ = std::make_unique<EquipController>(*this);
  mapController_ = std::make_unique<MapController>(*this);
  lootController_ = std::make_unique<LootController>(*this);
  inventoryController_ = std::make_unique<InventoryController>(*this);
  petController_ = std::make_unique<PetController>(*this);
  supplyController_ = std::make_unique<SupplyController>(*this);
  treeController_ = std::make_unique<TreeController>(*this);
  questController_ = std::make_unique<QuestController>(*this);
  ascendController_ = std::make_unique<AscendController>(*this);
  dailyController_ = std::make_unique<DailyController>(*this);
  saveLoadController_ = std::make_unique<SaveLoadController>(*this);
  googleController_ = std::make_unique<GoogleController>(*this);
  pvpController_ = std::make_unique<PVPController>(*this);
  fireBaseController_ = std::make_unique<FireBaseController>(*this);
}

// Controllers go first, in reverse order of construction, while the platform
// services they may still hold handles into are alive.
Game::~Game() = default;

void Game::step(float dt) { scheduler().step(dt); }

void Game::advance(double seconds, float dt) { scheduler().advance(seconds, dt); }

}  // namespace fw
