/*
 * Runs the daily task round from sign-in to rewards. signinDaily clears the old day and turns
 * counting on, dailyTrack then raises the counts, dailyCheck turns a reached goal into points, and
 * claimReward pays out for the points gathered. checkDaily either clears a day that has run out or
 * redraws the panel from the stored arrays. newDayTrack is the switch these steps share: while it
 * is off, neither counts nor task claims go through.
 */
#include "progression/DailyController.h"

#include <cmath>

#include "economy/SupplyController.h"
#include "platform/core/Clock.h"
#include "platform/core/IntMath.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "records/Resources.h"
#include "records/UnitStats.h"
#include "shell/ActingFace.h"
#include "shell/Game.h"
#include "shell/PanelSwitch.h"
#include "shell/Refusal.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

// 1380 minutes make 82800 seconds, so the countdown starts at 23 hours.
constexpr double kDaySeconds = DailyController::kDayMinutes * 60;

// The label of task i is verb, count, "/", goal, suffix; task 0's label is
// the scene's own.
struct TaskWords {
  // With a count of 3 and a goal of 10, task 1 reads "Smelt (3/10) Gears/Maps (20 pts)". The
  // points in the suffix are fixed text, while a claim adds the dailyPoints entry, so the two must
  // be changed together.
  const char* verb;
  const char* suffix;
};
// clang-format off
constexpr TaskWords kTaskWords[DailyController::kTasks] = {
    {"", ""},
    {"Smelt (", ") Gears/Maps (20 pts)"},
    {"Craft (", ") Gears/Maps (15 pts)"},
    {"Trade (", ") Gears/Maps (15 pts)"},
    {"Defeat (", ") World levels (10 pts)"},
    {"Defeat (", ") Tower levels (10 pts)"},
    {"Complete (", ") Quests (10 pts)"},
    {"Complete (", ") Maps (10 pts)"},
    {"Ascend (", ") once (20 pts)"},
};
// clang-format on

// The points each reward needs, in the order they are claimed.
constexpr int32_t kRewardPoints[DailyController::kRewards] = {25, 50, 75, 100};

bool countedTask(int32_t slot) { return slot >= 1 && slot < DailyController::kTasks; }

}  // namespace

DailyController::DailyController(Game& g) : game(g) {}

std::string DailyController::countdownHeading(double elapsedSeconds) {
  // At 6270 seconds elapsed, 76530 remain, which prints as 21:15:30.
  const double left = kDaySeconds - elapsedSeconds;
  const int32_t hours = toIntSat(left / 3600);
  const int32_t minutes = toIntSat(std::fmod(left, 3600.0)) / 60;
  const int32_t seconds = toIntSat(std::fmod(left, 60.0));
  return "DAILY QUESTS\nReset in: " + pad2(hours) + ":" + pad2(minutes) + ":" + pad2(seconds);
}

// dailyTrack and dailyCheck index these four arrays directly once this returns true, so another
// per-task array they come to use has to be added to the test.
bool DailyController::holdsTask(int32_t slot, const char* use) {
  if (slot < 0 || slot >= kTasks) {
    refuseNumber(game, "daily task", slot, use);
    return false;
  }
  return dailyTracker.inRange(slot) && dailyTrackerMax.inRange(slot) && dailyPoints.inRange(slot) &&
         dailyTrackerBool.inRange(slot);
}

void DailyController::markTask(int32_t slot, bool claimed) {
  const Ref<Node> row = dailies.entryOrZero(slot);
  if (Text* label = firstText(row)) label->color = claimed ? Color::green : Color::white;
  setActing(row, !claimed);
}

void DailyController::writeTaskLabel(int32_t slot) {
  if (!countedTask(slot)) return;
  const TaskWords& w = kTaskWords[slot];
  setText(dailies.entryOrZero(slot), w.verb + intText(dailyTracker.entryOrZero(slot)) + "/" +
                                         intText(dailyTrackerMax.entryOrZero(slot)) + w.suffix);
}

void DailyController::showPoints() { setText(pointsText, intText(points) + "/100 pts"); }

void DailyController::setSlider(float value) {
  if (Slider* s = pointsSlider ? pointsSlider->slider() : nullptr) s->setValue(value, true);
}

void DailyController::addPoints(int32_t gained) {
  points = wrapAdd(points, gained);
  showPoints();
  if (Slider* s = pointsSlider ? pointsSlider->slider() : nullptr)
    s->setValue(s->value() + static_cast<float>(gained), true);
}

void DailyController::showDots() {
  setActive(pin, true);
  setActive(game.uiController().pinTopBar, true);
}

void DailyController::rewardTint(int32_t reward, bool claimed) {
  const Ref<Node> marker = pinRewards.entryOrZero(reward);
  if (marker && marker->image()) marker->image()->color = claimed ? Color::green : Color::white;
}

// Every count, claim, reward and point back to a fresh day, with counting
// off until the next sign-in.
void DailyController::resetDay() {
  setText(timeLeft, "DAILY QUESTS\nReset in: 00:00:00");
  for (int32_t i = 0; i < dailies.lengthOrZero(); ++i) markTask(i, false);
  for (int32_t i = 0; i < dailyTracker.lengthOrZero(); ++i) {
    dailyTracker[i] = 0;
    dailyTrackerBool.putIfHeld(i, false);
    // A task with a negative goal keeps the label it has; a goal of zero still gets its text.
    if (dailyTrackerMax.entryOrZero(i) >= 0) writeTaskLabel(i);
  }
  for (int32_t k = 0; k < dailyRewardBool.lengthOrZero(); ++k) dailyRewardBool[k] = false;
  for (int32_t k = 0; k < pinRewards.lengthOrZero(); ++k) rewardTint(k, false);
  setSlider(0);
  points = 0;
  signedIn = false;
  newDayTrack = false;
  showPoints();
}

void DailyController::signinDaily() {
  timeNow = game.clock().Now();
  // Before any sign-in the stamp is the earliest date, so the span is far longer than a day and
  // the first press is accepted.
  timeSpan = timeNow - signinTimeStampLast;
  game.log().info(general(timeSpan.TotalMinutes()));
  // A clock set back to before the stamp gives a negative span, which is refused here as well.
  if (timeSpan.TotalMinutes() < kDayMinutes) {
    game.log().info("Not 24 hours!");
    return;
  }
  // A game left running past the day's end still holds yesterday's counts,
  // claims and rewards, which only a login would clear: the new day starts
  // from the same reset. The dots stay as they are: the player is here.
  resetDay();
  setSlider(0);
  points = 0;
  // Both flags are set after resetDay, which clears them.
  signedIn = true;
  newDayTrack = true;
  signinTimeStampLast = timeNow;
  // The sign-in is its own claim: task 0 gets its points here without a count or a goal being
  // compared.
  addPoints(dailyPoints.entryOrZero(0));
  dailyTrackerBool.putIfHeld(0, true);
  markTask(0, true);
  setText(timeLeft, countdownHeading(0));
}

void DailyController::checkDaily() {
  timeNow = game.clock().Now();
  timeSpan = timeNow - signinTimeStampLast;
  // The stamp is left alone, so a later login resets again and shows the dots again until the
  // player signs in.
  if (timeSpan.TotalMinutes() >= kDayMinutes) {
    resetDay();
    showDots();
    return;
  }
  setText(timeLeft, countdownHeading(timeSpan.TotalSeconds()));
  for (int32_t i = 0; i < dailyTracker.lengthOrZero(); ++i) {
    writeTaskLabel(i);
    // Claimed rows are marked again on each redraw because the disabled button is what blocks a
    // repeat claim.
    if (dailyTrackerBool.entryOrZero(i)) markTask(i, true);
  }
  for (int32_t k = 0; k < dailyRewardBool.lengthOrZero(); ++k)
    if (dailyRewardBool[k]) rewardTint(k, true);
  setSlider(static_cast<float>(points));
  showPoints();
}

void DailyController::dailyTrack(int32_t slot) {
  // The slot is tested first, so a wrong number is reported even while counting is off.
  if (!holdsTask(slot, "daily count") || !newDayTrack) return;
  dailyTracker[slot] = wrapAdd(dailyTracker[slot], 1);
  if (!countedTask(slot)) return;
  // The label stops at goal/goal; the first step beyond it calls the
  // player to claim.
  if (dailyTracker[slot] <= dailyTrackerMax[slot]) writeTaskLabel(slot);
  else if (!dailyTrackerBool[slot]) showDots();
}

void DailyController::dailyCheck(int32_t slot) {
  if (!holdsTask(slot, "daily claim")) return;
  if (!newDayTrack || dailyTracker[slot] < dailyTrackerMax[slot]) return;
  // A second claim is kept out by the button this disables.
  addPoints(dailyPoints[slot]);
  dailyTrackerBool[slot] = true;
  markTask(slot, true);
}

void DailyController::giveReward(int32_t reward) {
  Resources* r = game.supplyController().resources.get();
  UnitStats* hero = game.statsController().heroStats.get();
  switch (reward) {
    case 0:
      if (r) r->gem += 25;
      break;
    case 1:
      if (r) r->tierTicket += 1;
      break;
    case 2:
      if (r) r->gem += 75;
      break;
    case 3:
      if (hero) {
        hero->talentPoints = wrapAdd(hero->talentPoints, 1);
        hero->talentPointsLifetime = wrapAdd(hero->talentPointsLifetime, 1);
      }
      break;
    default: refuseNumber(game, "daily reward", reward, "daily rewards");
  }
}

void DailyController::claimReward() {
  for (int32_t k = 0; k < kRewards; ++k) {
    // The thresholds rise, so the first one out of reach ends the pass. With 80 points and nothing
    // claimed, rewards 0, 1 and 2 are paid and the pass stops at 100. Points are compared, not
    // spent.
    if (points < kRewardPoints[k]) return;
    if (!dailyRewardBool.inRange(k) || dailyRewardBool[k]) continue;
    giveReward(k);
    dailyRewardBool[k] = true;
    rewardTint(k, true);
  }
}

}  // namespace fw
