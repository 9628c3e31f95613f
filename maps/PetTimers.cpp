// The two pet timers: exploring cycles with their payouts, and the raid
// cooldowns. Both tick in real seconds, whatever the game speed.
#include <cmath>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "maps/LootController.h"
#include "maps/MapController.h"
#include "maps/PetCells.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "platform/core/Random.h"
#include "progression/AscendController.h"
#include "records/Resources.h"
#include "shell/FloatingObjects.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

using namespace pet_cells;

namespace {

// Seconds between two payouts of a batch: 20 rolls are spread over about one second.
constexpr float kBatchStep = 0.05f;

}  // namespace

// Called again while the timer runs, this starts no second routine; with no pet exploring it
// clears exploringPet, which lets the running routine end by itself.
void PetController::sendExplorers() {
  bool any = false;
  for (int32_t s = 0; s < petSlotPickedExp.lengthOrZero() && !any; ++s) any = exploringPetAt(s) != nullptr;
  exploringPet = any;
  if (any && !exploringTimer) game.scheduler().start(this, exploringTime(), 0, "exploringTime");
}

Routine PetController::exploringTime() {
  return everySecond(&PetController::exploringTimer, &PetController::exploringPet, &PetController::exploringTimerDown);
}

// Shared loop of both timers. The running flag stays true until the loop has ended, and the
// starters test it, so that two routines never count the same times down twice as fast. keepGoing
// is read only before each wait: cleared during a wait, it still lets one more tick through, and
// set again before that wait ends, it keeps the same routine going.
Routine PetController::everySecond(bool PetController::*running, bool PetController::*keepGoing,
                                   void (PetController::*tick)()) {
  this->*running = true;
  while (this->*keepGoing) {
    co_await waitSeconds(1);
    (this->*tick)();
  }
  this->*running = false;
}

void PetController::exploringTimerDown() {
  for (int32_t s = 0; s < petSlotPickedExp.lengthOrZero(); ++s) {
    // A slot without a pet keeps the time it had left.
    if (!exploringPetAt(s) || !exploringTimes.inRange(s)) continue;
    float& left = exploringTimes[s];
    left -= 1;
    if (exploringTimesText.inRange(s)) setText(exploringTimesText[s], countdownClock(left));
    if (left <= 0) {
      // The next cycle is shortened by the game speed: a base of 600 at speed 2 gives 300 seconds.
      // The text was set before this refill, so it shows the new time from the next tick on.
      left = exploringTimesBase.entryOrZero(s) / game.battleController().gameSpeed;
      exploringReward(s);
    }
  }
}

void PetController::exploringReward(int32_t slot) {
  const PetSlot* pet = exploringPetAt(slot);
  const int32_t a = pet && pet->petitem ? pet->petitem->advanceLevel : 0;
  // Counts once per call, however many payouts the pet's advance level brings.
  if (Rebirth* r = game.ascendController().rebirth.get()) r->exploreTotal += 1;
  UIController& ui = game.uiController();
  // Advance level 3 gives four payouts, and level 0 gives one. The 64-bit sum keeps the + 1 from
  // overflowing at the largest level.
  for (int64_t k = 0; k < static_cast<int64_t>(a) + 1; ++k) {
    const float r = game.random().Range(-0.04f, 0.04f);
    int32_t sprite = -1;
    switch (slot) {
      case 0:
        game.mapController().rollMap();
        sprite = 1;
        break;
      case 1:
        game.equipController().rollEquipment();
        sprite = 2;
        break;
      case 2:
        game.equipController().rollJewel();
        sprite = 2;
        break;
      case 3:
        game.lootController().calculatePetDrop();
        sprite = 5;
        break;
      case 4:
        game.lootController().lootUnique();
        game.gameController().floatingMessage("Explore: Astatine Unique", Color::white);
        break;
      case 5:
        if (Resources* res = game.supplyController().resources.get()) res->tierTicket += 1;
        game.gameController().floatingMessage("Explore: Ticket", Color::white);
        break;
      default: break;
    }
    // Slots 4 and 5 leave sprite at -1, as they announce their payout by a floating message
    // instead.
    if (sprite >= 0) ui.CreateLootIcon(kLootIconStart, Vec3{r, -kLootIconSink, 0}, sprite);
  }
}

// Pays rewards outside the countdown, leaving exploringTimes as they are. Each roll is a full
// reward: 10 rolls at advance level 2 make 30 payouts and add 10 to exploreTotal.
Routine PetController::rollExplore(int32_t roll, int32_t slot) {
  for (int32_t k = 0; k < roll; ++k) {
    // The pet may be taken out while the batch runs; what it earned stays.
    if (!exploringPetAt(slot)) co_return;
    exploringReward(slot);
    co_await waitSeconds(kBatchStep);
  }
}

void PetController::setexploringTimeText() {
  for (int32_t i = 0; i < exploringTimesText.lengthOrZero(); ++i)
    if (exploringTimesText[i]) setText(exploringTimesText[i], countdownClock(exploringTimes.entryOrZero(i)));
}

void PetController::resetTimers() {
  // Rescaled from the speed they were last scaled for: dividing again at
  // every call would shorten them at each login or speed item.
  const float speed = game.battleController().gameSpeed;
  // Written as a negated comparison so that NaN is refused as well; the times and their recorded
  // speed then stay unchanged together.
  if (!(speed > 0) || !std::isfinite(speed)) return;
  const float was = exploringTimesSpeed;
  // With 600 seconds left at speed 1, a change to speed 2 gives 300; a second call computes 300 *
  // 2 / 2 and changes nothing.
  for (float& t : exploringTimes) t = t * was / speed;
  exploringTimesSpeed = speed;
}

void PetController::setExploringPets() {
  if (!petPoolPanelContent) return;
  for (int32_t i = 0; i < petActiveExp.lengthOrZero(); ++i) {
    const String& name = petActiveExp[i];
    if (name.isNull() || !petSlotPickedExp.inRange(i) || !petSlotPickedExp[i]) continue;
    for (const Ref<Node>& cell : petPoolPanelContent->children()) {
      const PetSlot* pet = viewOf(cell);
      // Pets are matched by name, and the first matching cell is taken.
      if (!pet || !pet->petitem || pet->petitem->petname != name) continue;
      seat(cell, *petSlotPickedExp[i]);
      break;
    }
  }
}

void PetController::raidTimeStarter() {
  bool any = false;
  for (bool on : raidComplete) any = any || on;
  raidTimerContinue = any;
  if (any && !raidTimer) game.scheduler().start(this, raidTime(), 0, "raidTime");
}

Routine PetController::raidTime() {
  return everySecond(&PetController::raidTimer, &PetController::raidTimerContinue, &PetController::raidTimerDown);
}

void PetController::raidTimerDown() {
  for (int32_t i = 0; i < raidComplete.lengthOrZero(); ++i) {
    if (!raidComplete[i] || !raidTimes.inRange(i)) continue;
    float& left = raidTimes[i];
    left -= 1;
    if (raidTimesText.inRange(i) && raidTimesText[i]) setText(raidTimesText[i], countdownClock(left));
    if (left <= 0) {
      // Unlike the exploring cycles, the raid cooldown is not divided by the game speed.
      left = raidTimesBase.entryOrZero(i);
      resetRaid(i);
    }
  }
}

void PetController::resetRaid(int32_t slot) {
  // The level and the flag are reset before the button and text calls, so that those work from the
  // new state.
  game.battleController().raidLevel.putIfHeld(slot, 0);
  raidComplete.putIfHeld(slot, false);
  UIController& ui = game.uiController();
  ui.raidButton(slot);
  ui.updateRaidText();
}

}  // namespace fw
