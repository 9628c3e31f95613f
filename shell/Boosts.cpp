// Game speed, the speed booster with its auto-booster switch, and the two
// advert boosts (game speed and EXP) with their countdowns and their resume
// after time away. Every countdown runs in plain seconds.
#include <cmath>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "maps/InventoryController.h"
#include "maps/PetController.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "platform/routines/Scheduler.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

// The activation message in speedUpGame spells out 180s, so change the two together.
constexpr float kBoosterSeconds = 180;
// Both the length of a fresh advert boost and the most that offlineSpeedAd accepts as time left.
// The messages spell it out as 2 hours.
constexpr float kAdvertBoostSeconds = 7200;
constexpr Vec2 kMessageBox{1000, 325};
constexpr Vec2 kActivatedBox{1000, 400};
const char* const kNoBooster = "No offline speed boost available";
const char* const kTimeManipulation = "\nHm... time manipulation?\n";

void tint(const Ref<Node>& label, Color c) {
  if (Text* t = firstText(label)) t->color = c;
}

// Counts `left` down from `time` a plain second a step, showing each value.
// The references are the controller's own fields, which outlive it.
Routine countdown(float& left, const Ref<Node>& label, float time) {
  // The value drops before it is shown, so 180 shows 179 down to 0, each for a second, and takes
  // 180 seconds in all. A resumed fraction such as 0.5 goes to -0.5 and still waits one second.
  // The field ends at zero or below, which offlineSpeedAd reads as nothing to resume.
  left = time;
  while (left > 0) {
    left -= 1;
    setText(label, countdownClock(left));
    co_await waitSeconds(1);
  }
}

}  // namespace

// For 3725 seconds: 1 hour, then the remaining 125 seconds give 125 / 60 = 2 minutes, and 5
// seconds are left, so "01:02:05".
std::string countdownClock(float p) {
  const int32_t hours = toIntSat(p / 3600);
  const int32_t minutes = toIntSat(std::fmod(p, 3600.0f)) / 60;
  const int32_t seconds = toIntSat(std::fmod(p, 60.0f));
  return pad2(hours) + ":" + pad2(minutes) + ":" + pad2(seconds);
}

void GameController::boostText(const std::string& text, int32_t size) {
  game.uiController().CreateCombatText(text, floatextpos, floatextspeed, size, Color::white, FloatingKind::Notice);
}

// Rebuilds the speed from its parts instead of scaling the current one, so it can be called at any
// time, boosts running or not. With reAdSpeed 0, 20 of the first item, a perk factor of 1 and both
// boosts running it gives 1.2 * 4 * 2 = 9.6.
void GameController::setGameSpeed() {
  float itemBonus = 0;
  const Array<Ref<Inventory>>& items = game.inventoryController().inventoryUnlocked;
  if (items && items.Length() > 0 && items[0]) itemBonus = static_cast<float>(items[0]->itemCount);
  float speed = (1 + reAdSpeed / 100 + itemBonus / 100) * perkFactor(game.questController().perk, 0);
  // The flags are true while no boost runs. The factors 4 and 2 must match those that the boosts
  // pass to scaleGameSpeed when they start, and whose inverses they pass when they end.
  if (!speedUpTimeRanOut) speed *= 4;
  if (!speedUpTimeRanOutRAD) speed *= 2;
  game.battleController().gameSpeed = speed;
  game.petController().resetTimers();
}

// Sets the speed outright, leaving out the permanent bonuses and the boost factors.
void GameController::setGameSpeed(int32_t speed) {
  game.battleController().gameSpeed = static_cast<float>(speed);
  game.petController().resetTimers();
}

void GameController::scaleGameSpeed(float factor) {
  game.battleController().gameSpeed *= factor;
  // The pets' exploring times follow every change, each rescaled once.
  game.petController().resetTimers();
}

// Works as a switch: with boosters owned it turns on or off, with none it always ends off. Turning
// it off does not cut short a booster already running; it only keeps the next one from being
// spent.
void GameController::autoBoost() {
  const double owned = game.supplyController().resources->booster;
  if (owned > 0 && !autoBoostBool) {
    autoBoostBool = true;
    tint(autoBoostText, Color::green);
    speedUpGame();
  } else if (owned > 0) {
    autoBoostBool = false;
    tint(autoBoostText, Color::white);
    boostText("Offline speed boost is active. Please wait until timer runs out.", 40);
  } else {
    autoBoostBool = false;
    tint(autoBoostText, Color::white);
    boostText(kNoBooster, 40);
  }
}

void GameController::speedUpGame() {
  // With a booster still running this does nothing, so switching off and on again spends no second
  // one. timeLeftBST calls back here when that booster ends.
  if (!autoBoostBool || !speedUpTimeRanOut) return;
  // A reference, so the decrement below spends from the stored resources.
  double& owned = game.supplyController().resources->booster;
  if (owned > 0) {
    owned -= 1;
    scaleGameSpeed(4);
    speedUpTimeRanOut = false;
    boostText("Speed boost activated for 180s!", 40);
    boosterCountdown_ = game.scheduler().start(this, timeLeftBST(kBoosterSeconds), 0, "timeLeftBST");
  } else {
    autoBoostBool = false;
    tint(autoBoostText, Color::white);
    boostText(kNoBooster, 40);
  }
}

Routine GameController::timeLeftBST(float time) {
  co_await countdown(speedUpTimeProgress, BoostTimerText, time);
  // Must be set before speedUpGame is called, which returns at once while the flag is false.
  speedUpTimeRanOut = true;
  if (autoBoostBool) {
    // Takes the ending booster's factor out first: a speed of 8 falls to 2, and speedUpGame brings
    // it back to 8 if another booster is left. If none is, it switches the auto-booster off.
    scaleGameSpeed(0.25f);
    speedUpGame();
  } else {
    tint(autoBoostText, Color::white);
    scaleGameSpeed(0.25f);
    game.uiController().LogText("Speed boost is over!", Color::white);
    boostText("Speed boost is over!", 60);
  }
}

void GameController::radBoost() {
  // RADBoostBool stays true until the countdown ends, so a second grant neither stacks the factor
  // nor extends the time.
  if (RADBoostBool) {
    game.uiController().newPopUP("\n+Game Speed boost is active. Please wait until timer runs out.\n", kMessageBox);
    return;
  }
  RADBoostBool = true;
  tint(RADBoostText, Color::green);
  speedUpGameRAD();
}

void GameController::speedUpGameRAD() {
  if (!RADBoostBool || !speedUpTimeRanOutRAD) return;
  // The factor and the flag change together, so that a setGameSpeed() during the boost arrives at
  // the same doubling.
  scaleGameSpeed(2);
  speedUpTimeRanOutRAD = false;
  game.uiController().newPopUP("\n\nGame speed +100% activated for 2 hours!\nGame base speed +1% (permanent)\n",
                               kActivatedBox);
  radCountdown_ = game.scheduler().start(this, timeLeftRAD(kAdvertBoostSeconds), 0, "timeLeftRAD");
}

Routine GameController::timeLeftRAD(float time) {
  co_await countdown(speedUpTimeProgressRAD, RADBoostTimerText, time);
  speedUpTimeRanOutRAD = true;
  scaleGameSpeed(0.5f);
  RADBoostBool = false;
  tint(RADBoostText, Color::white);
}

void GameController::radBoostExp() {
  if (RADBoostBoolExp) {
    game.uiController().newPopUP("\n+EXP boost is active. Please wait until timer runs out.\n", kMessageBox);
    return;
  }
  RADBoostBoolExp = true;
  tint(RADBoostTextExp, Color::green);
  speedUpGameRADExp();
}

// Follows the same course as speedUpGameRAD, but the effect is a flag in the stats controller, so
// no speed is scaled here or when the countdown ends.
void GameController::speedUpGameRADExp() {
  if (!RADBoostBoolExp || !speedUpTimeRanOutRADExp) return;
  game.statsController().reAdEXPbool = true;
  speedUpTimeRanOutRADExp = false;
  game.uiController().newPopUP("\n\nEXP +100% activated for 2 hours!\nEXP +1% (permanent)\n", kActivatedBox);
  radExpCountdown_ = game.scheduler().start(this, timeLeftRADExp(kAdvertBoostSeconds), 0, "timeLeftRADExp");
}

Routine GameController::timeLeftRADExp(float time) {
  co_await countdown(speedUpTimeProgressRADExp, RADBoostTimerTextExp, time);
  speedUpTimeRanOutRADExp = true;
  game.statsController().reAdEXPbool = false;
  RADBoostBoolExp = false;
  tint(RADBoostTextExp, Color::white);
}

// Restarts the two advert boosts with what is left of them after the time away; the booster is not
// resumed. It does not check for a running countdown, so call it only when neither advert boost is
// active, or the speed would be doubled again.
void GameController::offlineSpeedAd() {
  const double away = timeSpan.TotalSeconds();
  // Whether a boost with `left` seconds resumes after the time away; more
  // than two hours left means the clock was set back too far.
  auto resumes = [this, away](float& left) {
    // With 5000 seconds left and 1400 away, 3600 remain and the boost resumes. With 7000 left and
    // a clock set back by 300, away is -300 and the result 7300 exceeds 7200, so it is refused.
    // The field is changed only when the boost resumes.
    const double after = left - away;
    if (!(after > 0)) return false;
    if (after > kAdvertBoostSeconds) {
      game.uiController().newPopUP(kTimeManipulation, kMessageBox);
      return false;
    }
    left = static_cast<float>(after);
    return true;
  };
  if (resumes(speedUpTimeProgressRAD)) {
    RADBoostBool = true;
    tint(RADBoostText, Color::green);
    speedUpTimeRanOutRAD = false;
    scaleGameSpeed(2);
    // The remaining time is passed by value, and the countdown then writes it back into the same
    // field as it runs.
    radCountdown_ = game.scheduler().start(this, timeLeftRAD(speedUpTimeProgressRAD), 0, "timeLeftRAD");
  }
  if (resumes(speedUpTimeProgressRADExp)) {
    RADBoostBoolExp = true;
    tint(RADBoostTextExp, Color::green);
    speedUpTimeRanOutRADExp = false;
    game.statsController().reAdEXPbool = true;
    radExpCountdown_ = game.scheduler().start(this, timeLeftRADExp(speedUpTimeProgressRADExp), 0, "timeLeftRADExp");
  }
}

// Stopping the countdowns first keeps a later end from scaling the speed down. gameSpeed itself is
// not touched here; a setGameSpeed() afterwards leaves out both boost factors, since the flags now
// read as run out.
void GameController::stopBoosts() {
  Scheduler& scheduler = game.scheduler();
  for (RoutineHandle* h : {&boosterCountdown_, &radCountdown_, &radExpCountdown_}) scheduler.stop(*h);
  speedUpTimeRanOut = speedUpTimeRanOutRAD = speedUpTimeRanOutRADExp = true;
  autoBoostBool = RADBoostBool = RADBoostBoolExp = false;
  game.statsController().reAdEXPbool = false;
}

}  // namespace fw
