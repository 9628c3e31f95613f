// The settings overlay's quality and frame-rate choices, the patch notes, the
// help pages, the quit menu, the six buy multipliers, the link buttons and
// the advert section's pages and confirmation texts.
#include <algorithm>
#include <iterator>

#include "duels/PVPController.h"
#include "hero/TreeController.h"
#include "persistence/GoogleController.h"
#include "persistence/SaveLoadController.h"
#include "platform/core/App.h"
#include "platform/core/NumberText.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// The multiplier's next value and its label; a value outside the cycle
// stays.
template <size_t N>
void stepScaler(int32_t& scaler, const Ref<Node>& label, const int32_t (&cycle)[N]) {
  // A linear search finds where the scaler stands now. With no match both the scaler and its label
  // keep what they had.
  const int32_t* at = std::find(std::begin(cycle), std::end(cycle), scaler);
  if (at == std::end(cycle)) return;
  // The last entry wraps to the first: in kSlotCycle 5 steps to 10, and 25 steps back to 1.
  scaler = (at + 1 == std::end(cycle)) ? cycle[0] : at[1];
  setText(label, scaler == 1000 ? "X1a" : "X" + intText(scaler));
}

// UIController::Start sets the scalers that use this cycle and kPointCycle to 1, so 1 must stay in
// both; without it stepScaler would find no match and the buttons would stop working.
constexpr int32_t kSlotCycle[] = {1, 5, 10, 25};
constexpr int32_t kPointCycle[] = {1, 5, 10, 25, 50, 100};
constexpr int32_t kPerkCycle[] = {1, 10, 25, 50, 100, 250, 500, 1000};

}  // namespace

void UIController::lowQual() { game.app().setQualityLevel(0); }
void UIController::highQual() { game.app().setQualityLevel(5); }
void UIController::lowFPS() { game.app().setTargetFrameRate(30); }
void UIController::highFPS() { game.app().setTargetFrameRate(60); }

void UIController::openPatch() { showOverlay(patchnotes, false); }
void UIController::closePatch() { closePanel(patchnotes); }

void UIController::openHelp() {
  setPanel(helpPanel, true);
  closePanel(helpOptions);
  closePanel(combatPanel);
  closePanel(deathPanel);
}

// All pages are hidden before the chosen one is shown, so two never overlap. A slot outside
// helpContent still opens the options panel, with no page in it.
void UIController::openHelpOptions(int32_t slot) {
  for (const Ref<Node>& page : helpContent) setActive(page, false);
  if (helpContent.inRange(slot)) setActive(helpContent[slot], true);
  setPanel(helpOptions, true);
  closePanel(helpPanel);
  closePanel(combatPanel);
  closePanel(deathPanel);
}

// Slot 0 quits without saving, 1 backs up, saves and quits, 2 saves locally and to the cloud
// before quitting, 3 does the same with a backup first, and 4 backs up and saves to both but keeps
// the game running. Other slots do nothing.
void UIController::quitMenuOption(int32_t slot) {
  GameController& gc = game.gameController();
  // A quit already waiting for its cloud write takes no second choice.
  if (quitWaiting()) return;
  // Null where the build has no cloud saved games.
  auto cloudSave = [this]() -> std::shared_ptr<bool> {
    if (!game.app().onlineServicesAvailable()) return nullptr;
    // The flag is shared because the callback may run after this function has returned: the
    // callback holds one reference and the waiting routine another. The callback ignores its
    // argument, so the flag means that the write has ended, not how it went.
    auto written = std::make_shared<bool>(false);
    game.googleController().OpenSave(1, [written](bool) { *written = true; });
    return written;
  };
  switch (slot) {
    case 0: gc.QuitGame(); break;
    case 1:
      gc.savebackUps();
      gc.saveGame();
      gc.QuitGame();
      break;
    case 2:
    case 3:
      // The local save comes first and the application stays until the
      // cloud write has finished, so a slow upload loses nothing.
      if (slot == 3) gc.savebackUps();
      gc.saveGame();
      // Without online services there is nothing to wait for and the game quits at once. Otherwise
      // the routine's handle is kept in quitWait_, which is what quitWaiting checks to turn away
      // further choices.
      if (std::shared_ptr<bool> written = cloudSave())
        quitWait_ = game.scheduler().start(this, quitAfterCloudSave(written), 0, "quitAfterCloudSave");
      else gc.QuitGame();
      break;
    case 4:
      gc.savebackUps();
      gc.saveGame();
      // The returned flag is dropped on purpose, since nothing quits here and so nothing has to
      // wait for the write.
      cloudSave();
      closeQuitPanel();
      break;
    default: break;
  }
}

bool UIController::quitWaiting() const { return game.scheduler().isRunning(quitWait_); }

// The pointer is taken by value so that the suspended routine keeps the flag alive after
// quitMenuOption has returned.
Routine UIController::quitAfterCloudSave(std::shared_ptr<bool> written) {
  // The deadline bounds the wait: if the callback never comes, the game still quits once
  // kCloudSaveTimeout has passed.
  const double giveUp = game.scheduler().timeExact() + kCloudSaveTimeout;
  while (!*written && game.scheduler().timeExact() < giveUp) co_await waitSeconds(0);
  game.gameController().QuitGame();
}

void UIController::shopButtonScaler() { stepScaler(skillSlotScaler, skillSlotScalerText, kSlotCycle); }
void UIController::mapButtonScaler() { stepScaler(mapSlotScaler, mapSlotScalerText, kSlotCycle); }
void UIController::gearButtonScaler() { stepScaler(gearSlotScaler, gearSlotScalerText, kSlotCycle); }
void UIController::passiveButtonScaler() { stepScaler(passiveSlotScaler, passiveSlotScalerText, kPointCycle); }
void UIController::trainButtonScaler() { stepScaler(trainSlotScaler, trainSlotScalerText, kPointCycle); }
void UIController::perkButtonScaler() { stepScaler(perkSlotScaler, perkSlotScalerText, kPerkCycle); }

void UIController::communityLink() { game.saveLoadController().openLink(game.app().webLinks().communityChat); }
void UIController::iconCreditsLink() { game.saveLoadController().openLink(game.app().webLinks().iconCredits); }
void UIController::testProgrammeLink() { game.saveLoadController().openLink(game.app().webLinks().testProgramme); }
void UIController::helpPageLink() { game.saveLoadController().openLink(game.app().webLinks().helpPage); }
void UIController::webPageLink() { game.saveLoadController().openLink(game.app().webLinks().webPage); }
void UIController::webStoreLink() { game.saveLoadController().openLink(game.app().webLinks().webStore); }

// ---------------------------------------------------------------------------
// The advert section

void UIController::openAds() {
  setPanel(adsPanel, true);
  closePanel(promoPanel);
}

void UIController::openPromo() {
  setPanel(promoPanel, true);
  closePanel(adsPanel);
}

// Prepares the confirmation panel for one advert offer. Slots 0 and 2 are the two boosts, 1 and 3
// to 5 the resets. The choice is stored before the range check, so a slot outside 0 to 5 is still
// recorded in adOption while the text and panel stay as they were.
void UIController::adConfirmOption(int32_t slot) {
  adOption = slot;
  if (slot < 0 || slot > 5) return;
  std::string text;
  if (slot == 0 || slot == 2) {
    const char* what = slot == 0 ? "Game Speed" : "Experience";
    text = std::string("\n\n\nAction: Play (1) Ad (15-30 seconds)\n") + "Reward: 2 hours +100% " + what + "\n" +
           "Reward: Permanent +1% " + what + "\n";
  } else {
    // The four resets: free once after an ascension, else for an advert.
    struct Reset {
      bool free;
      const char* notAscended;
      const char* reward;
    };
    // The order must match the index computed below: tree, skills and slots, PVP, perks. The flags
    // are read afresh on each call, so the text follows the current state.
    const Reset resets[] = {
        {game.treeController().treeReset, "\n\n\nYou have not Ascended since the last tree reset.\n",
         "Reward: Reset Tree\n"},
        {game.gameController().slotResetbool, "\n\nYou have not Ascended since the last skill & slot reset.\n",
         "Reward: Reset all skills and slots (map and gear included)\n"},
        {game.pvpController().pvpReset, "\n\n\nYou have not Ascended since the last PVP reset.\n",
         "Reward: Reset PVP Players\n"},
        {game.questController().perkReset, "\n\n\nYou have not Ascended since the last Perk reset.\n",
         "Reward: Reset Perks\n"},
    };
    // The boost at slot 2 splits the resets, hence the two cases: slot 1 gives entry 0, slot 3
    // gives 1, slot 4 gives 2 and slot 5 gives 3.
    const Reset& r = resets[slot == 1 ? 0 : slot - 2];
    // A free reset leaves out the action line, as no advert is asked for.
    text = r.free ? std::string("\n\n\nYou have Ascended!\n") + r.reward
                  : std::string(r.notAscended) + "Action: Ascend OR Play (1) Ad (15-30 seconds)\n" + r.reward;
  }
  setText(adText, std::move(text));
  if (Text* t = firstText(adText)) t->align = TextAlign::UpperCenter;
  if (adPanelSize) adPanelSize->setSize(Vec2{1000, 600});
  // Shown last, once the text, its alignment and the panel size are set.
  showAdConfirmPanel();
}

}  // namespace fw
