// The staged loading routine and the first battle.

#include "battle/BattleController.h"
#include "duels/FireBaseController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "persistence/GoogleController.h"
#include "platform/services/Services.h"
#include "progression/DailyController.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"

namespace fw {

const char* const kWelcomeText =
    "\n            Welcome to Ferrowind: Idle RPG!\n\n-Your hero will automatically attack the enemy.\n-The enemy will "
    "automatically attack your hero.\n-The enemy will level up each time you defeat it.\n-If your hero dies, he will "
    "go back to halfway point.\n-Various mechanics of the game will unlock as you progress through the "
    "levels.\n\n-Your health bar is on the top left.\n-The enemy's health bar is on the top right.\n\n-Green bars: "
    "Idle time between attacks/actions.\n-Yellow bar: Battle Time; allowed time to beat enemy.\n-Red bars: Health "
    "Points; your hero dies if it reaches 0.\n-Blue bars: Mana Points; used to cast skills.\n-Pink number: Top enemy "
    "level reached in this run.\n-White number: Current enemy level.\n\n-This app is still in development.\n\n-Enjoy "
    "and have fun!";

namespace {

// Plain seconds between two stages.
constexpr float kProgressWait = 0.35f;

// Switches a panel's input through its canvas group, adding a group when the panel has none. An
// unset panel is skipped.
void setInput(const Ref<Node>& panel, bool on) {
  if (!panel) return;
  (panel->canvasGroup() ? *panel->canvasGroup() : panel->addCanvasGroup()).setInput(on);
}

void particles(const Ref<Node>& n, bool play) {
  if (!n || !n->particles()) return;
  if (play) n->particles()->play();
  else n->particles()->stop();
}

}  // namespace

// Asks the scheduler about the stored handle instead of keeping a flag, so the answer turns false
// by itself when the routine ends or is stopped.
bool GameController::loading() const { return game.scheduler().isRunning(loadingRoutine_); }

// Spreads the load over many frames: each stage names itself on the loading screen, does its work
// in one go, adds 10 to the progress and then waits, which lets the screen draw. Ten stages bring
// the progress to 100, and with the closing wait there are eleven waits of 0.35 seconds, so a load
// takes at least about 3.85 seconds.
Routine GameController::ContinueLogin() {
  UIController& ui = game.uiController();
  auto stage = [this](const char* text) { setText(progressText, text); };
  auto next = [&ui] { ui.loadingProgress += 10; };

  // The loading screen lies in front of everything, and its bar starts
  // empty whatever the last load left it at.
  ui.loadingProgress = 0;
  ui.targetProgress = 0;
  if (ui.progressSlider && ui.progressSlider->slider()) ui.progressSlider->slider()->setValue(0, false);
  // Stays true across all the stages and their waits, and is cleared just before the loading
  // screen is hidden.
  ui.gameLoading = true;
  setPanelAlpha(loadingPanel, 1);
  closePanel(loginPanel);
  closePanel(characterPanel);
  particles(progressParticles, true);
  stage("USER INTERFACE");
  {
    WorldController& worlds = game.worldController();
    ui.newAccountGuidance();
    ui.displayUnlockedControls();
    ui.skillBuyButtonInitialize();
    ui.towerbutton();
    ui.updateRaidText();
    worlds.setWorld(worlds.currentWorldSet);
    worlds.changeBackground(worlds.currentWorld);
    // The current world is set above, then the slots of every world are refreshed; lengthOrZero
    // lets an unset world array pass as empty.
    for (int32_t w = 0; w < worlds.world.lengthOrZero(); ++w) {
      worlds.updateWorldSlot(w);
      worlds.updateBossSlot(w);
    }
    setGameSpeed();
  }
  next();
  co_await waitSeconds(kProgressWait);

  // This stage has no work of its own, but its step of 10 is part of the 100 that the stages add
  // up to.
  stage("PVP");
  next();
  co_await waitSeconds(kProgressWait);

  stage("GEARS");
  {
    EquipController& equip = game.equipController();
    equip.populateEquipsOnBoot();
    equip.setRatingSliderMax();
    equip.setRings();
    equip.setSmelt();
  }
  next();
  co_await waitSeconds(kProgressWait);

  stage("MAPS");
  game.mapController().setSmelt();
  game.mapController().populateMaps();
  next();
  co_await waitSeconds(kProgressWait);

  stage("INVENTORY");
  game.inventoryController().autoTrainSet();
  next();
  co_await waitSeconds(kProgressWait);

  stage("TREE");
  game.treeController().loadpassives();
  next();
  co_await waitSeconds(kProgressWait);

  stage("SKILLS");
  game.skillController().createSkill();
  next();
  co_await waitSeconds(kProgressWait);

  stage("DAILY");
  game.dailyController().checkDaily();
  next();
  co_await waitSeconds(kProgressWait);

  stage("QUESTS");
  {
    QuestController& quests = game.questController();
    quests.PopulateQuestText();
    quests.PopulatePerQuestText();
    quests.PopulateQuestUnlText();
    quests.PopulateQuestPerkText();
    quests.mapBlockCheck();
  }
  next();
  co_await waitSeconds(kProgressWait);

  stage("PETS");
  {
    PetController& pets = game.petController();
    pets.updatePieces();
    pets.calculatePet();
    pets.setExploringPets();
    pets.setexploringTimeText();
    pets.sendExplorers();
    pets.raidTimeStarter();
    pets.checkTitan();
  }
  next();
  co_await waitSeconds(kProgressWait);

  checkInfinity();
  // The ten steps already add up to 100; assigning it keeps the end value fixed if a stage is
  // added or removed.
  ui.loadingProgress = 100;
  stage("DONE!");
  particles(progressParticles, false);
  // Keeps the finished screen up for a moment before it is hidden below.
  co_await waitSeconds(kProgressWait);

  ui.gameLoading = false;
  setPanelAlpha(loadingPanel, 0);
  setInput(loginPanel, false);
  // The flag is cleared before startBattle, which saves the game, so the welcome is not still
  // pending when that save begins.
  if (NewAccountStartBool == 1) {
    if (game.services().analytics) game.services().analytics->tutorialStart();
    ui.newPopUP(kWelcomeText, {1000, 1500});
    NewAccountStartBool = 0;
  }
  startBattle();
}

// Takes a loaded character into play: the duel upload if it applies, then the boosts, a save, the
// pet timers and finally the battle cycle.
void GameController::startBattle() {
  // Once per load: the popup's close and the loading's last step may both
  // come here, and a second battle cycle would run beside the first.
  if (battleStartedForLoad_ == loads_) return;
  // Marked before the work below, so a call arriving during that work also returns at the check.
  // With loads_ at 3, the first call stores 3 and later ones return until loads_ changes. The mark
  // starts at -1, which differs from the initial count of 0.
  battleStartedForLoad_ = loads_;

  GameServices* services = game.services().games.get();
  // Only a character that has ascended at least once, with its player signed in, is uploaded; the
  // games service may be absent, so it is tested before use.
  if (ascendCount > 0 && services && services->isSignedIn()) {
    game.googleController().googleIDcurrent = services->userName();
    game.battleController().sumPlayerSide();
    StatsController& stats = game.statsController();
    stats.collectPVP();
    FireBaseController& firebase = game.fireBaseController();
    firebase.postToDatabase();
    // The leaderboard is reached only if the flag is set once postToDatabase has returned.
    // Clearing it afterwards keeps this post from counting again at the next load.
    if (firebase.fireBasePosted) {
      const PvpStats& own = *stats.pvpStatsSave;
      // The score is battles plus wins minus losses, times 10: 20 battles with 12 wins and 5
      // losses give 27, so 270 is posted.
      game.googleController().postToLeaderboardPVP(
          wrapMul(wrapSub(wrapAdd(own.pvpBattleCount, own.pvpWin), own.pvpLoss), 10));
      firebase.fireBasePosted = false;
    }
  }
  // Set ahead of saveGame, since the save triggers act only once the game counts as started.
  gameStarted = true;
  offlineSpeedAd();
  saveGame();
  game.petController().resetTimers();
  BattleController& battle = game.battleController();
  // Set before the routine is started, so that it finds the flag true from its first step.
  battle.nextBattle = true;
  // The cycle restarts itself on the battle controller, so that stopping
  // that controller's routines stops the whole cycle.
  game.scheduler().start(&battle, battle.StartBattle(), 0, "StartBattle");
}

}  // namespace fw
