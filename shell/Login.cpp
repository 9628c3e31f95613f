// The start-up sequence, the login and character screens, the login decision
// and the new account.
#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "persistence/GoogleController.h"
#include "persistence/SaveLoadController.h"
#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "platform/services/Services.h"
#include "progression/QuestController.h"
#include "shell/AdController.h"
#include "shell/DialogStack.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

template <class T>
void fill(Array<T>& a, T value) {
  for (T& v : a) v = value;
}

}  // namespace

void GameController::Start() {
  AppSettings& app = game.app();
  app.setTargetFrameRate(60);
  app.setVSyncCount(0);
  screenWidth = static_cast<float>(app.screenWidth());
  screenHeight = static_cast<float>(app.screenHeight());
  if (screenHeight / screenWidth >= 2.0f && MainPanel) MainPanel->setSize(0, 1650);
  setPanel(loginPanel, true);
  app.setDeveloperConsoleVisible(true);
  game.log().error("Console Visible");
  if (app.onlineServicesAvailable()) game.googleController().SignIn();
  SaveLoadController& saves = game.saveLoadController();
  saves.LoadJustAccount();
  offlineInProgress = false;
  game.log().error(general(gameVersionStored));
  setText(gameVersionText, "v" + general(gameVersionStored));
  saves.existingPlayerCheck();
  saves.checkCharacters();
  browserVsMobile();
}

void GameController::openSelectScreen() {
  setPanel(characterPanel, true);
  closePanel(loginPanel);
}

void GameController::backToLogin() {
  setPanel(loginPanel, true);
  closePanel(characterPanel);
}

void GameController::selectedChar(int32_t slot) {
  selectedCharacter = slot;
  LoginMenu(0);
}

void GameController::browserVsMobile() { setActive(browserSave, true); }

void GameController::LoginMenu(int32_t slot) {
  auto newAccount = [this] {
    offline = game.clock().Now();
    FullAccountReset();
  };
  Log& log = game.log();
  SaveLoadController& saves = game.saveLoadController();
  // A slot whose files are links is neither loaded nor made new: what they
  // lead to may be the character.
  if ((slot == 0 || slot == 1) && !saves.slotLinks(selectedCharacter).empty()) {
    saves.tellLinks(selectedCharacter);
    return;
  }
  // A slot whose files do not read may still come back (a cloud load, a
  // kept file): a new character is made there only once the player says so.
  if (slot == 0 && saves.slotDamaged(selectedCharacter)) {
    saves.askNewCharacterOver(selectedCharacter);
    return;
  }
  // A first-start flag can be stale (an account file older than the slot,
  // or put back): a character the slot's own files hold is loaded, and a
  // new one made only over a free slot or when the player asks for it.
  const bool heldCharacter = slot == 0 && saves.slotHoldsCharacter(selectedCharacter);
  if (NewAccountStartBool != 0 && heldCharacter)
    log.error("New account start, but slot " + intText(selectedCharacter + 1) + " holds a character");
  if (NewAccountStartBool != 0 && !heldCharacter) {
    log.error("New account start");
    beginLoad();
    newAccount();
    return;
  }
  if (slot == 2) {
    // The cloud load has filled the controllers already.
    beginLoad();
    startLoading();
    return;
  }
  if (slot == 1) {
    log.error("Reset account");
    beginLoad();
    newAccount();
    return;
  }
  if (selectedCharacter < 0 || selectedCharacter > 2) return;
  beginLoad();
  const bool used[] = {charone, chartwo, charthree};
  if (!used[selectedCharacter]) {
    newAccount();
    return;
  }
  if (!saves.loadSlot(selectedCharacter)) {
    // Not played on as if loaded: a damaged slot asks, one whose files
    // could not be looked at has said why, one whose files were gone is a
    // new character.
    if (saves.slotDamaged(selectedCharacter)) saves.askNewCharacterOver(selectedCharacter);
    else if (saves.slotUnreached(selectedCharacter).empty()) newAccount();
    return;
  }
  log.error("Loaded char " + intText(selectedCharacter));
  calcOffline();
  startLoading();
}

void GameController::beginLoad() {
  Scheduler& scheduler = game.scheduler();
  BattleController& battle = game.battleController();
  // The battle cycle and every routine of the running battle belong to the
  // battle controller; the autosave and an earlier loading routine to this
  // one. None of them may act on the character that is loaded next.
  scheduler.stopAll(&battle);
  battle.nextBattle = false;
  scheduler.stop(loadingRoutine_);
  scheduler.stop(autosave_);
  stopBoosts();
  ++loads_;
  // A load started from a dialog (a hard reset, a cloud load) leaves none
  // of the old game's dialogs over the new one; what the load itself shows
  // (the rewards of the time away, its message boxes) comes after.
  game.uiController().dialogStack().closeAll();
}

void GameController::startLoading() {
  loadingRoutine_ = game.scheduler().start(this, ContinueLogin(), 0, "ContinueLogin");
}

void GameController::FullAccountReset() {
  if (game.services().analytics) game.services().analytics->gameStart();
  if (selectedCharacter == 0) charone = true;
  if (selectedCharacter == 1) chartwo = true;
  if (selectedCharacter == 2) charthree = true;

  ascendCount = 0;
  MaxEnemyLevel = 0;
  MaxEnemyKill = 0;
  MaxPlayerDeath = 0;
  clearRunRecords();
  UIController& ui = game.uiController();
  if (ui.battletext && ui.battletext->toggle()) ui.battletext->toggle()->setIsOn(true, true);
  MaxTowerKill = 0;
  MaxTowerLevel = 0;

  InventoryController& inventory = game.inventoryController();
  if (inventory.mapInv) inventory.mapInv.Clear();
  if (inventory.equipInv) inventory.equipInv.Clear();
  for (const Ref<Inventory>& item : inventory.inventoryUnlocked)
    if (item) item->itemCount = 0;

  SkillController& skills = game.skillController();
  MapController& maps = game.mapController();
  for (int32_t i = 0; i < 12; ++i) {
    if (skills.SkillCardActiveName.inRange(i)) skills.SkillCardActiveName[i] = String();
    if (maps.mapActive.inRange(i)) maps.mapActive[i] = nullptr;
  }
  for (int32_t i = 0; i < skills.skillslotcost.lengthOrZero(); ++i) {
    skills.skillslotcost[i] = 0;
    if (skills.skillslotlevel.inRange(i)) skills.skillslotlevel[i] = 0;
  }
  skills.skillData();
  for (const Ref<Node>& dot : ui.redDotUI) setActive(dot, true);
  QuestController& quests = game.questController();
  if (quests.firstTimeGuidance.inRange(3)) setActive(quests.firstTimeGuidance[3], true);

  BattleController& battle = game.battleController();
  battle.gameSpeed = 1;
  battle.enemyKilledCount = 0;
  battle.mapLevel = 0;
  fill(game.treeController().activePassives, false);
  EquipController& equip = game.equipController();
  // A reset during play leaves the rings of the old character on the ring
  // objects: the new one starts with none.
  equip.renewRings();
  equip.getObjScript();
  StatsController& stats = game.statsController();
  stats.BaseStats();
  for (int32_t i = 0; i < stats.statCost.lengthOrZero(); ++i) {
    stats.statCost[i] = 1.0;
    if (stats.statCount.inRange(i)) stats.statCount[i] = 1;
  }
  SupplyController& supply = game.supplyController();
  supply.baseResources();
  if (Resources* r = supply.resources.get()) {
    r->ascend = 0;
    r->ascendLifetime = 0;
    r->booster = 0;
    r->astatine = 0;
    r->astatinelocked = 0;
  }
  for (Ref<EquipItem>& worn : equip.equipActive) worn = nullptr;
  quests.initPerks();
  fill(game.adController().promoClaimed, false);
  battle.legendaryTowerSet = true;

  // The slot is made anew: whatever a failed load kept it from, it is the
  // player's own again once its files are kept aside (and the copy file the
  // save replaces, when it is a character's last copy).
  SaveLoadController& saves = game.saveLoadController();
  saves.newCharacter(selectedCharacter);
  saves.saveSequence();
  game.log().error("Account reset");
  startLoading();
  game.screen().noteStateChanged();
}

}  // namespace fw
