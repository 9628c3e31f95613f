/*
 * Pays out rewards from two sources, rewarded adverts and typed promo codes. An advert request
 * runs from ShowReAd through WaitForReAd to the service's answer and AdFinished, and grant() turns
 * the reward case into its game effect. pending_ ties these steps together: it holds the id of the
 * one request on its way, or 0, and both an answer and a failed wait clear it. Without online
 * services ShowReAd skips the advert and grants or refuses at once. Promo codes go their own way
 * through checkPromoText, which pays each code once.
 */
#include "shell/AdController.h"

#include <iterator>
#include <memory>

#include "duels/PVPController.h"
#include "economy/SupplyController.h"
#include "hero/TreeController.h"
#include "persistence/SaveLoadController.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr Vec2 kMessageBox{1000, 325};

}  // namespace

// The advert service may be absent; nothing is initialised then, and later uses test the pointer
// again.
AdController::AdController(Game& g) : game(g) {
  if (Adverts* ads = game.services().adverts.get()) {
    ads->initializeMobileAds(appID);
    ads->initialize(gameId, testMode);
  }
}

// An advert's answer can come after this object is gone. The callback holds its own share of
// alive_, so it can still read the false set here and return before it touches a member.
AdController::~AdController() {
  *alive_ = false;
  game.scheduler().forgetOwner(this);
}

void AdController::grant(int32_t reward) {
  GameController& gc = game.gameController();
  switch (reward) {
    case 0:
      // The permanent step enters the speed first, then radBoost doubles the result. With a boost
      // already running, setGameSpeed counts its factor and radBoost only shows a message, so the
      // speed is not doubled twice.
      gc.reAdSpeed += 1;
      gc.setGameSpeed();
      gc.radBoost();
      break;
    case 1:
      // Raised before calcOfflineAdd runs. The paths without a finished advert call calcOfflineAdd
      // too, but leave this flag alone.
      gc.rewardedBonus = true;
      gc.calcOfflineAdd();
      break;
    case 2: game.treeController().treeResetConfirm(); break;
    case 3:
      gc.reAdEXP += 1;
      gc.radBoostExp();
      break;
    case 4: gc.slotReset(); break;
    case 5: game.pvpController().getPVPPlayerData(); break;
    case 6: game.questController().resetPerks(); break;
    default: break;
  }
}

void AdController::ShowReAd(int32_t id) {
  if (game.app().onlineServicesAvailable()) {
    // One request at a time: a second one while an advert is on its way
    // would let a late answer grant the wrong reward, or grant one twice.
    if (pending_ != 0) {
      game.uiController().newPopUP("\nAd unavailable\n", kMessageBox);
      // The refused request still gets its offline calculation, without the bonus flag. rewardCase
      // stays as it is, since it belongs to the request under way.
      if (id == 1) game.gameController().calcOfflineAdd();
      return;
    }
    rewardCase = id;
    // Ids start at 1, so 0 can mean that nothing is pending. It is set before the routine starts,
    // so a second tap is refused during the wait as well.
    pending_ = ++lastRequest_;
    game.scheduler().start(this, WaitForReAd(), 0, "WaitForReAd");
    return;
  }
  rewardCase = id;
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
  switch (rewardCase) {
    case 0:
      // Tested before grant(0), which would raise reAdSpeed even when radBoost then turns the
      // boost down. Case 3 guards reAdEXP in the same way.
      if (gc.RADBoostBool)
        ui.newPopUP("\n+Game Speed boost is active. Please wait until timer runs out.\n", kMessageBox);
      else grant(0);
      break;
    case 1: grant(1); break;
    case 2:
    case 4:
    case 5:
    case 6: ui.newPopUP("\nAscend is the only option for web players for now.\n", kMessageBox); break;
    case 3:
      if (gc.RADBoostBoolExp) ui.newPopUP("\n+EXP boost is active. Please wait until timer runs out.\n", kMessageBox);
      else grant(3);
      break;
    default: break;
  }
}

// Ends a request that never showed an advert. Clearing pending_ lets the next request in.
void AdController::unavailable() {
  pending_ = 0;
  game.uiController().newPopUP("\nAd unavailable\n", kMessageBox);
  if (rewardCase == 1) game.gameController().calcOfflineAdd();
}

Routine AdController::WaitForReAd() {
  Adverts* ads = game.services().adverts.get();
  const double giveUp = game.scheduler().timeExact() + kReadyTimeout;
  // Polls until the advert is ready or the time is up. Readiness is tested first, so an advert
  // that is ready right at the deadline is still shown. The service pointer is read once, so a
  // missing service waits out the full 30 seconds.
  while (!ads || !ads->isReady(rewardedId)) {
    if (game.scheduler().timeExact() >= giveUp) {
      unavailable();
      co_return;
    }
    co_await waitSeconds(0);
  }
  if (!ads->hasShowableAdvert(rewardedId)) {
    unavailable();
    co_return;
  }
  // The answer grants the reward this request asked for, once: a late or
  // repeated answer finds its request already settled.
  const uint64_t request = pending_;
  const int32_t reward = rewardCase;
  ads->show(rewardedId, [this, alive = alive_, request, reward](AdResult result) {
    // The alive test must come first, because pending_ is itself a member. For request 3, the
    // first answer sets pending_ to 0; a repeated one compares 0 with 3 and is dropped.
    if (!*alive || pending_ != request) return;
    pending_ = 0;
    // Restored from the capture because ShowReAd's branch without online services sets rewardCase
    // without looking at pending_.
    rewardCase = reward;
    AdFinished(result);
  });
}

// Only Finished counts the advert and pays the reward; a result that is neither Finished nor
// Skipped is reported as failed.
void AdController::AdFinished(AdResult result) {
  UIController& ui = game.uiController();
  GameController& gc = game.gameController();
  if (result == AdResult::Finished) {
    gc.rewardedAdCount += 1;
    grant(rewardCase);
    ui.newPopUP("\nAd successful\n", kMessageBox);
    return;
  }
  ui.newPopUP(result == AdResult::Skipped ? "\nAd skipped\n" : "\nAd failed\n", kMessageBox);
  if (rewardCase == 1) gc.calcOfflineAdd();
}

void AdController::showBanner() {
  if (Adverts* ads = game.services().adverts.get()) ads->requestBanner(bannerID, testDeviceId);
  game.log().error("banner Ad");
}

void AdController::showRewardAd() {
  Adverts* ads = game.services().adverts.get();
  game.log().error("rewarded Ad");
  // The advert is shown only after loading reports success. This path neither sets pending_ nor
  // reaches grant().
  if (ads && ads->loadRewardedAdvert(rewardedID, testDeviceId)) {
    game.log().error("rewarded ad loaded");
    ads->showRewardedAdvert();
    game.log().error("rewarded ad shown");
  } else {
    game.log().error("rewarded ad not loaded");
  }
}

// ---------------------------------------------------------------------------
// Promo codes

namespace {

enum class PromoNeed : uint8_t { Nothing, Ascension, Level100 };

// An entry's index in kPromos is also its index in promoClaimed and its case in checkPromoText.
// Add new codes at the end with a matching case; reordering would tie existing claims to other
// codes. promoClaimed has room for 50.
struct Promo {
  const char* code;
  PromoNeed need;
  const char* message;
};

// clang-format off
constexpr Promo kPromos[] = {
    {"kelwaruno", PromoNeed::Nothing, "\n(50) Speed Boosters awarded!\n"},
    {"tavrel", PromoNeed::Ascension, "\n(50) Maps awarded!\n"},
    {"dunmoss", PromoNeed::Ascension, "\n(50) Gears awarded!\n"},
    {"vexhart", PromoNeed::Nothing, "\n(100k) Gold awarded!\n"},
    {"lorquin", PromoNeed::Nothing, "\n(100k) Ores awarded!\n"},
    {"bremvalotus", PromoNeed::Level100, "\n(30k) Astatine awarded!\n"},
    {"garnuk", PromoNeed::Nothing, "\n250 Pet pieces awarded!\n"},
};
// clang-format on

constexpr int32_t kBoosterRow = 130;

// The entry is a typing field or, in a scene without one, a text label.
std::string entryText(const Ref<Node>& entry) {
  if (entry && entry->inputField()) return entry->inputField()->text();
  const Text* t = firstText(entry);
  return t ? t->text() : std::string();
}

void clearEntry(const Ref<Node>& entry) {
  if (entry && entry->inputField()) entry->inputField()->setText("");
  else setText(entry, "");
}

}  // namespace

// Checks run in the order match, need, claimed, so a code whose need is not met yet stays
// unclaimed and can be entered again later. The match is exact, including case and spaces.
void AdController::checkPromoText() {
  const std::string typed = entryText(promoText);
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
  auto refuse = [&](const std::string& text, int32_t size) {
    ui.CreateCombatText(text, gc.floatextpos, gc.floatextspeed, size, Color::white, FloatingKind::Notice);
  };
  int32_t i = 0;
  while (i < static_cast<int32_t>(std::size(kPromos)) && typed != kPromos[i].code) ++i;
  // The search stops at the table's size when no code matched, so i is a valid index only past
  // this test.
  if (i == static_cast<int32_t>(std::size(kPromos))) {
    refuse("Invalid promo code! Check discord! " + game.app().webLinks().communityChat, 50);
    return;
  }
  const Promo& promo = kPromos[i];
  if (promo.need == PromoNeed::Ascension && gc.ascendCount < 1) {
    refuse("Please Ascend at least once to claim this promo!", 60);
    return;
  }
  if (promo.need == PromoNeed::Level100 && gc.MaxEnemyLevel < 100) {
    refuse("Reach level 100 to claim this promo!", 60);
    return;
  }
  if (promoClaimed[i]) {
    ui.newPopUP("\nThis promo code has been claimed!\n", kMessageBox);
    return;
  }
  // Marked before the reward is given, so another press is refused even while a roll routine is
  // still running.
  promoClaimed[i] = true;
  Resources& r = *game.supplyController().resources;
  QuestController& quests = game.questController();
  Scheduler& scheduler = game.scheduler();
  switch (i) {
    case 0:
      r.booster += 50;
      if (revealPending(ui.hideSupplyBool, kBoosterRow)) reveal(ui.hideSupply, ui.hideSupplyBool, kBoosterRow);
      break;
    // The rolls run as routines owned by this controller, so its destructor has the scheduler
    // forget them. The other rewards are added on the spot.
    case 1: scheduler.start(this, quests.rollmap(50), 0, "rollmap"); break;
    case 2: scheduler.start(this, quests.rollequip(50), 0, "rollequip"); break;
    case 3: r.gold += 100000; break;
    case 4: r.coin += 100000; break;
    case 5: r.astatine += 30000; break;
    case 6: scheduler.start(this, quests.rollpet(250), 0, "rollpet"); break;
    default: break;
  }
  ui.newPopUP(promo.message, kMessageBox);
  clearEntry(promoText);
}

}  // namespace fw
