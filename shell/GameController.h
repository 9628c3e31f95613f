// The shell controller: the game-wide run records, the chosen character
// slot, the stored game version, the boost state, the autosave countdown and
// the working values of the offline progress.
//
// Index of the operations and the files that hold them
//   GameController.cpp .. creation, floating messages
//   Login.cpp ........... the start-up sequence, the login and character
//                         screens, the login decision, the new account
//   Loading.cpp ......... the staged loading and the first battle
//   Saving.cpp .......... the save and backup sequences, the autosave
//                         countdown, the repair step, options and quit
//   Boosts.cpp .......... game speed, the speed booster, the advert boosts
//   progression/AscendReset.cpp  the Ascend, the skill and slot reset, the
//                         run records cleared
//   economy/Offline.cpp . the offline estimate, its report and its credit
//
// Screen references (panels, labels, the particle effect) are set by the
// scene; every operation skips a reference the scene left unset.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/DateTime.h"
#include "platform/core/Ref.h"
#include "platform/routines/Scheduler.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"
#include "records/World.h"
#include "shell/Vec3.h"

namespace fw {

class Game;

// The display text of an amount. With `shorthand` the short form (K, M, B,
// ... Oc), without it the long form (a .. z, ab .. xd, yd, zd).
std::string convertValue(double valToConvert, bool shorthand);

// A countdown's seconds left as hours:minutes:seconds, two digits each.
std::string countdownClock(float secondsLeft);

// The text of the welcome box a new account sees over its first battle.
extern const char* const kWelcomeText;

class GameController {
 public:
  FW_SCENE_FIELD_LIST;
  explicit GameController(Game& game);
  ~GameController();
  GameController(const GameController&) = delete;
  GameController& operator=(const GameController&) = delete;

  Game& game;

  // ---- Fields, in their declared order.
  Ref<globalVars> gVar;
  // Set when the first battle starts; the frame step and the save triggers
  // act only after it. Never cleared while the game runs.
  bool gameStarted = false;
  // Written by the save writers; never read.
  std::string persistPath;
  // Battle lengths in seconds and world levels at the hero's deaths, with
  // their averages for the offline progress.
  float avgBattleTime = 5;
  float totalBattleTime = 0;
  int32_t countBattleTime = 1;
  float avgDeathLvl = 10;
  float totalDeathLvl = 0;
  int32_t countDeath = 1;
  // Working values of the offline progress; not saved.
  int32_t secondsOffline = 0, offlineInterationCount = 0;
  double magicCount = 0, rareCount = 0, uniqueCount = 0, bossCount = 0, normalCount = 0;
  double coinOffline = 0, rockOffline = 0, diamondOffline = 0;
  int32_t equipOffline = 0, mapOffline = 0, petOffline = 0;
  double expOffline = 0, deathCount = 0, soulOffline = 0, essOffline = 0;
  int32_t boosterOffline = 0;
  Array<int32_t> exploreOffline = Array<int32_t>::New(50);
  double towngold = 0, townkn = 0, townorb = 0, townherb = 0, townhp = 0, townmp = 0, townns = 0, townnm = 0,
         townfs = 0, townfm = 0, townis = 0, townim = 0, townls = 0, townlm = 0, townws = 0, townwm = 0, towncs = 0,
         towncm = 0, townhs = 0, townhm = 0;
  int32_t levelBonus = 0;
  // The report on screen still owes its credit, and the load it was
  // estimated in: a credit is owed once, and only to that load's character.
  bool offlineCreditPending = false;
  int64_t offlineCreditLoad = -1;
  bool offlineCreditOwed() const { return offlineCreditPending && offlineCreditLoad == loads_; }
  // ---- Records of the character's lifetime and of the current run.
  int32_t MaxEnemyLevel = 0;
  double MaxEnemyKill = 0;
  double MaxPlayerDeath = 0;
  // Play time in hours: at game speed, unscaled, and of the current run.
  float MaxPlayedTime = 0;
  float MaxPlayedTimeU = 0;
  double MaxTowerKill = 0;
  int32_t MaxTowerLevel = 0;
  double currentTowerLevel = 0;
  double currentTowerKill = 0;
  int32_t currentEnemyLevel = 0;
  double currentEnemyKill = 0;
  double currentPlayerDeath = 0;
  float currentPlayedTime = 0;
  double MaxEnemyCommon = 0, MaxEnemyMagic = 0, MaxEnemyRare = 0, MaxEnemyUnique = 0, MaxEnemyBoss = 0,
         MaxEnemyLegend = 0;
  double MaxEnemyNormal = 0, MaxEnemyFire = 0, MaxEnemyIce = 0, MaxEnemyLightning = 0, MaxEnemyWind = 0,
         MaxEnemyChaos = 0, MaxEnemyHoly = 0;
  double maxMapDropped = 0, maxMapCompleted = 0;
  // Element 0 counts the ores dropped; the length is the scene's.
  Array<double> maxCoinDropped = Array<double>::New(1);
  double maxSoulsDropped = 0, maxEssenceDropped = 0, maxAstaDropped = 0;
  int32_t ascendCount = 0;
  float rewardedAdCount = 0;
  // Permanent game-speed and EXP bonuses in percent from adverts.
  float reAdSpeed = 0;
  float reAdEXP = 0;
  // 1 while no account exists, until the new account's welcome has been
  // shown; also stored in the account file.
  int32_t NewAccountStartBool = 0;
  // The login screen, its options, the character screen, the loading screen.
  FW_SCENE_NODE(loginPanel, optionPanel, characterPanel, loadingPanel);
  // The moment offline progress is measured from, and the last offline
  // computation's now and span.
  DateTime offline;
  DateTime online;
  TimeSpan timeSpan;
  float screenHeight = 0, screenWidth = 0;
  // ---- Boosts.
  float speedUpTimeProgress = 0;
  bool speedUpStopTimer = false;
  bool speedUpTimeRanOut = true;
  float speedUpTimeProgressRAD = 0, speedUpTimeProgressRADExp = 0;
  bool speedUpStopTimerRAD = false, speedUpStopTimerRADExp = false;
  bool speedUpTimeRanOutRAD = true, speedUpTimeRanOutRADExp = true;
  // ---- The autosave countdown: progress 0 to just over 1; the stop switch
  // that nothing sets; how the last countdown ended.
  float saveTimeProgress = 0;
  bool saveStopTimer = false;
  bool saveTimeRanOut = false;
  // True while an ascension or a slot reset rebuilds the run.
  bool ascending = false;
  bool autoBoostBool = false;
  FW_SCENE_NODE(autoBoostText);
  bool RADBoostBool = false, RADBoostBoolExp = false;
  FW_SCENE_NODE(RADBoostText, RADBoostTextExp, RADBoostTimerText, RADBoostTimerTextExp, BoostTimerText);
  int32_t forceReset = 0;
  // The version of the account file read at start, then of the loaded slot.
  float gameVersionStored = 0;
  float gameVersionStoredCone = 0, gameVersionStoredCtwo = 0, gameVersionStoredCthree = 0;
  FW_SCENE_NODE(gameVersionText);
  FW_SCENE_NODE(newGameText);
  // The loading screen's stage text and particle effect.
  FW_SCENE_NODE(progressText);
  FW_SCENE_NODE(progressParticles);
  FW_SCENE_NODE(popup);
  // The next offline gains are doubled.
  bool rewardedBonus = false;
  // Set by an ascension: the next skill and slot reset costs no advert.
  bool slotResetbool = false;
  // Set while offline gains are computed and granted.
  bool offlineInProgress = false;
  // The main game panel, enlarged on tall screens.
  FW_SCENE_NODE(MainPanel);
  // Where floating messages rise, in the canvas's units, and their drift.
  Vec3 floatextpos{0, -850, 0};
  Vec3 floatextspeed{0, 0.03f, 0};
  // The other place some notices rise from: a point in the screen's pixels
  // from its bottom-left corner, the middle a little above centre.
  Vec3 screenMessagePoint() const { return {0.5f * screenWidth, 0.53f * screenHeight, 0}; }
  // The character slot being played, 0 to 2.
  int32_t selectedCharacter = 0;
  // Character slot 0, 1, 2 holds a character.
  bool charone = false, chartwo = false, charthree = false;
  // A layout setting; no rule changes it while the game runs.
  bool shorthand = false;
  FW_SCENE_NODE(browserSave);

  // ---- Helpers.
  std::string convertValue(double valToConvert) const { return fw::convertValue(valToConvert, shorthand); }
  // A short notice as a floating text at the message position.
  void floatingMessage(const std::string& text, Color color);

  // ---- Start-up and character choice (Login.cpp).
  // The start-up sequence, once the scene has set the references; it ends
  // on the login screen.
  void Start();
  void openSelectScreen();
  void backToLogin();
  void selectedChar(int32_t slot);
  // 0 a character button, 1 a confirmed character reset, 2 a cloud load.
  void LoginMenu(int32_t slot);
  // Makes the selected slot a new account.
  void FullAccountReset();
  void browserVsMobile();

  // ---- Staged loading and the first battle (Loading.cpp).
  // The loading routine; callers start it on this controller.
  Routine ContinueLogin();
  // Uploads, saves, the autosave countdown and the battle cycle; at most
  // once per load.
  void startBattle();

  // ---- Saving (Saving.cpp).
  // The save sequence, then a new 300-second autosave countdown.
  void saveGame();
  // The backup sequence; no countdown.
  void savebackUps();
  // Repairs pools and the ascension pre-value a load left impossible.
  void checkInfinity();
  void Options();
  void Back();
  void QuitGame();

  // ---- Game speed and boosts (Boosts.cpp).
  // Game speed from the advert bonus, the game-speed item and perk, and the
  // running boosts.
  void setGameSpeed();
  void setGameSpeed(int32_t speed);
  // The auto-booster switch, and one booster used while it is on.
  void autoBoost();
  void speedUpGame();
  Routine timeLeftBST(float time);
  // The advert speed and EXP boosts, refused while they run.
  void radBoost();
  void radBoostExp();
  void speedUpGameRAD();
  void speedUpGameRADExp();
  Routine timeLeftRAD(float time);
  Routine timeLeftRADExp(float time);
  // Resumes the advert boosts that had time left.
  void offlineSpeedAd();

  // ---- Owned by other subsystems.
  // The offline gains of the time away, and their report.
  void calcOffline();
  // Credits the offline gains, doubled once when rewardedBonus is set.
  void calcOfflineAdd();
  // The report's rewards taken, by its Take rewards or the back key: the
  // credit, once the loading is done.
  void takeOfflineRewards();
  // ---- The Ascend (progression/AscendReset.cpp).
  // Banks the run, resets it to level 0 with one free reset of each kind,
  // saves and starts the next battle.
  void ascendReset();
  // Every skill back to level 1, every map, gear and skill slot to level 0,
  // and the orbs held back to the lifetime tally.
  void slotReset();
  // The current run's levels, kills, deaths and battle averages back to a
  // new run's, game-wide and in every world; the maxima stay.
  void clearRunRecords();

  // The loading routine runs (between a choice and its first battle).
  bool loading() const;
  // The number of choices that started a loading routine.
  int64_t loadCount() const { return loads_; }

 private:
  // Every choice that loads or makes a character begins here: a running
  // game's battles and timers stop, so that nothing of the previous
  // character acts in the next one.
  void beginLoad();
  void startLoading();
  // The offline estimate's town chains and report, and the credit of the
  // report on screen with multiplier `a` (economy/Offline.cpp).
  void offlineChains();
  void offlineReport(double spanSeconds);
  void creditOffline(int32_t a);
  Routine autosaveCountdown(float length);
  // Game speed times `factor`, as a boost starts or ends.
  void scaleGameSpeed(float factor);
  // A white floating text of the boosts at the message position.
  void boostText(const std::string& text, int32_t size);
  // Ends every boost of the character being left.
  void stopBoosts();

  RoutineHandle loadingRoutine_;
  RoutineHandle autosave_;
  RoutineHandle boosterCountdown_, radCountdown_, radExpCountdown_;
  int64_t loads_ = 0;
  int64_t battleStartedForLoad_ = -1;
};

}  // namespace fw
