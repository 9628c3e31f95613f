// One game: the platform services it was given and one instance of every
// controller. Controllers reach each other only through their Game; there is
// no global state, so several games can live in one process.
#pragma once

#include <memory>

#include "platform/core/Platform.h"

namespace fw {

class GameController;
class UIController;
class WorldController;
class AdController;
class StatsController;
class BattleController;
class DamageController;
class SkillController;
class EquipController;
class MapController;
class LootController;
class InventoryController;
class PetController;
class SupplyController;
class TreeController;
class QuestController;
class AscendController;
class DailyController;
class SaveLoadController;
class GoogleController;
class PVPController;
class FireBaseController;

class Game {
 public:
  explicit Game(Platform platform);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Scheduler& scheduler() { return *platform_.scheduler; }
  Screen& screen() { return *platform_.screen; }
  Random& random() { return *platform_.random; }
  Clock& clock() { return *platform_.clock; }
  FileStore& files() { return *platform_.files; }
  Log& log() { return *platform_.log; }
  AppSettings& app() { return *platform_.app; }
  Dispatcher& dispatcher() { return *platform_.dispatcher; }
  OnlineServices& services() { return *platform_.services; }

  // The shell controller, as every subsystem reaches it.
  GameController& GetGameInstace() { return *gameController_; }

  // The controllers, one of each. They are built in this order and must not
  // call each other from their constructors: wiring that needs another
  // controller happens in their start-up operations.
  GameController& gameController() { return *gameController_; }
  UIController& uiController() { return *uiController_; }
  WorldController& worldController() { return *worldController_; }
  AdController& adController() { return *adController_; }
  StatsController& statsController() { return *statsController_; }
  BattleController& battleController() { return *battleController_; }
  DamageController& damageController() { return *damageController_; }
  SkillController& skillController() { return *skillController_; }
  EquipController& equipController() { return *equipController_; }
  MapController& mapController() { return *mapController_; }
  LootController& lootController() { return *lootController_; }
  InventoryController& inventoryController() { return *inventoryController_; }
  PetController& petController() { return *petController_; }
  SupplyController& supplyController() { return *supplyController_; }
  TreeController& treeController() { return *treeController_; }
  QuestController& questController() { return *questController_; }
  AscendController& ascendController() { return *ascendController_; }
  DailyController& dailyController() { return *dailyController_; }
  SaveLoadController& saveLoadController() { return *saveLoadController_; }
  GoogleController& googleController() { return *googleController_; }
  PVPController& pvpController() { return *pvpController_; }
  FireBaseController& fireBaseController() { return *fireBaseController_; }

  // Runs one frame of dt seconds: input, per-frame updates, due routines.
  void step(float dt);
  // Runs frames of dt until `seconds` of game time have passed.
  void advance(double seconds, float dt);

 private:
  Platform platform_;
  std::unique_ptr<GameController> gameController_;
  std::unique_ptr<UIController> uiController_;
  std::unique_ptr<WorldController> worldController_;
  std::unique_ptr<AdController> adController_;
  std::unique_ptr<StatsController> statsController_;
  std::unique_ptr<BattleController> battleController_;
  std::unique_ptr<DamageController> damageController_;
  std::unique_ptr<SkillController> skillController_;
  std::unique_ptr<EquipController> equipController_;
  std::unique_ptr<MapController> mapController_;
  std::unique_ptr<LootController> lootController_;
  std::unique_ptr<InventoryController> inventoryController_;
  std::unique_ptr<PetController> petController_;
  std::unique_ptr<SupplyController> supplyController_;
  std::unique_ptr<TreeController> treeController_;
  std::unique_ptr<QuestController> questController_;
  std::unique_ptr<AscendController> ascendController_;
  std::unique_ptr<DailyController> dailyController_;
  std::unique_ptr<SaveLoadController> saveLoadController_;
  std::unique_ptr<GoogleController> googleController_;
  std::unique_ptr<PVPController> pvpController_;
  std::unique_ptr<FireBaseController> fireBaseController_;
};

}  // namespace fw
