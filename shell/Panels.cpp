// Tabs, overlays, message boxes, the advert confirmation, the first-time
// guidance and the page buttons of the combat tab and the log panel.
#include "duels/PVPController.h"
#include "hero/TreeController.h"
#include "maps/PetController.h"
#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "progression/DailyController.h"
#include "progression/QuestController.h"
#include "shell/AdController.h"
#include "shell/DialogStack.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/PopUp.h"
#include "shell/TabTints.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// Render layers of the tab panels: the open tab's and a closed tab's.
constexpr int32_t kShownLayer = 5;
constexpr int32_t kHiddenLayer = 9;

void closeAll(const Array<Ref<Node>>& pages, int32_t from = 0) {
  if (!pages) return;
  for (int32_t i = from; i < pages.Length(); ++i) closePanel(pages[i]);
}

void tintTabButton(const Ref<Node>& button, const Ref<Node>& image, Color c) {
  if (image && image->image()) image->image()->color = c;
  if (Text* label = firstText(button)) label->color = c;
}

// A holder with exactly one parked item gives it back to its list.
void returnParked(const Ref<Node>& holder, const Ref<Node>& list) {
  if (!holder || holder->childCount() != 1 || !list) return;
  Ref<Node> item = holder->child(0);
  if (CanvasGroup* g = item->canvasGroup()) g->blocksRaycasts = true;
  item->setParent(list.get(), false);
}

Ref<Node> tab(const Array<Ref<Node>>& a, int32_t i) { return a && a.inRange(i) ? a[i] : nullptr; }

}  // namespace

void UIController::ShowPanel(int32_t slotNumber) {
  previousPanel = currentPanel;
  currentPanel = slotNumber;

  if (Ref<Node> previous = tab(Panels, previousPanel)) {
    closePanel(previous);
    previous->canvasGroup()->renderLayer = kHiddenLayer;
  }
  tintTabButton(tab(botButtons, previousPanel), tab(botButtonImg, previousPanel), kClosedTabTint);

  closeAll(mapPanels);
  mapChange = false;
  mapTradeBool = false;
  closeAll(skillPanels);
  closeAll(petPanels);
  game.petController().exploring = false;
  closeAll(equipPanels, 1);
  equipTradeBool = false;
  equipChange = false;

  returnParked(mapSlotTraded, mapSlotParentContent);
  returnParked(equipSlotTraded, equipSlotParentContent);
  if (equipSlotTradePicked)
    for (const Ref<Node>& holder : equipSlotTradePicked) returnParked(holder, equipSlotParentContent);
  returnParked(equipSlotCrafted, equipSlotParentContent);

  checkRating();

  if (slotNumber == 2) {
    townOpened = true;
    supplyText();
  } else {
    townOpened = false;
  }
  combatOpened = slotNumber == 0;
  skillOpened = slotNumber == 1;
  questOpened = slotNumber == 4;
  heroOpened = slotNumber == 5;

  bugPanelclose();
  closeToolTipPanel();

  setActive(tab(redDotUI, slotNumber), false);
  if (Ref<Node> shown = tab(Panels, slotNumber)) {
    setPanel(shown, true);
    shown->canvasGroup()->renderLayer = kShownLayer;
    shown->setAsLastSibling();
  }
  tintTabButton(tab(botButtons, slotNumber), tab(botButtonImg, slotNumber), kOpenTabTint);
}

void UIController::skillPanelPick(int32_t slot) {
  closeAll(skillpetPanels);
  if (Ref<Node> page = tab(skillpetPanels, slot)) setPanel(page, true);
}

void UIController::showPopUpPanel() { showOverlay(popupPanel); }

void UIController::closePopupButton() {
  closePanel(popupPanel);
  GameController& gc = game.gameController();
  if (gc.NewAccountStartBool == 1) {
    gc.NewAccountStartBool = 0;
    gc.startBattle();
  }
}

void UIController::showConfirmPanel() { showOverlay(confirmPanel); }
void UIController::closeConfirmButton() { closePanel(confirmPanel); }
void UIController::showRewardPanel() { showOverlay(rewardPanel); }
void UIController::closeRewardButton() { closePanel(rewardPanel); }

void UIController::showDailyPanel() {
  showOverlay(dailyPanel);
  setActive(game.dailyController().pin, false);
}

void UIController::closeDailyPanel() {
  closePanel(dailyPanel);
  setActive(game.dailyController().pin, false);
}

void UIController::showAdConfirmPanel() { showOverlay(adConfirmPanel); }
void UIController::closeAdConfirmPanel() { closePanel(adConfirmPanel); }
void UIController::showpassiveConfirmPanel() { showOverlay(passiveConfirmPanel); }
void UIController::closepassiveConfirmPanel() { closePanel(passiveConfirmPanel); }
void UIController::showPetPopupPanel() { showOverlay(petPopupPanel); }
void UIController::closePetPopupPanel() { closePanel(petPopupPanel); }

void UIController::showSettingPanel() {
  const GameController& gc = game.gameController();
  setText(gameversionText,
          "CHARACTER " + intText(gc.selectedCharacter + 1) + " | GAME VERSION: " + general(gc.gameVersionStored));
  showOverlay(settingsPanel);
}

void UIController::closeSettingPanel() { closePanel(settingsPanel); }
void UIController::showQuitMenu() { showOverlay(quitPanel); }
void UIController::closeQuitPanel() { closePanel(quitPanel); }

void UIController::topbuttonsPanel() {
  if (topbuttonspanelopen) {
    closePanel(topbuttonspanel);
    topbuttonspanelopen = false;
  } else {
    showPanel(topbuttonspanel);
    topbuttonspanelopen = true;
  }
  setActive(pinTopBar, false);
}

// In front of the other dialogs, without their opening animation.
void UIController::shopPanelOpen() { showOverlay(shopPanel, false); }
void UIController::bugPanelOpen() { showOverlay(bugPanel, false); }
void UIController::combatLogOpen() { showOverlay(logPanel, false); }

void UIController::bugPanelclose() {
  closePanel(bugPanel);
  closePanel(shopPanel);
  closePanel(logPanel);
  logOpened = false;
}

DialogStack UIController::dialogStack() const { return {overlayStack, quitPanel}; }

void UIController::stackOverlay(const Ref<Node>& panel) { dialogStack().add(panel); }

void UIController::showOverlay(const Ref<Node>& panel, bool animate) { DialogStack::show(panel, animate); }

void UIController::backKeyPressed() {
  // The panels without a close control of their own step back as they
  // close otherwise: the tooltip as the next press closes it, the
  // top-button row with the button that unfolded it, the offline report as
  // its rewards are taken. Each steps back where it is drawn: the row after
  // the dialogs over it, before the pages of the tab beneath it.
  const std::vector<DialogStack::Closer> closers = {
      {tooltipPanel, [this] { closeToolTipPanel(); }},
      {topbuttonspanelopen ? topbuttonspanel : nullptr, [this] { topbuttonsPanel(); }},
      {rewardPanel, [this] { offlineReportBack(); }},
  };
  if (!dialogStack().back(closers)) showQuitMenu();
}

void UIController::titleBackKey() { dialogStack().back(); }

void UIController::offlineReportBack() {
  // With the doubling advert asked for and not yet ended, its end takes the
  // rewards (twice when watched, once when not) and closes the report: the
  // key leaves both to it, or it would pay once now and leave the advert
  // nothing to double.
  if (game.adController().advertPendingFor(1)) return;
  game.gameController().takeOfflineRewards();
}

void UIController::newPopUP(const std::string& text, Vec2 size) {
  if (popUpTemplate.empty() || !mainCanvas || !game.screen().hasTemplate(popUpTemplate)) return;
  Ref<Node> box = game.screen().instantiate(popUpTemplate, *mainCanvas);
  if (Ref<Node> frame = box->findChild("Frame")) {
    frame->setSize(size);
    if (Ref<Node> message = frame->findChild("Message"); message && message->text()) {
      message->text()->setText(text);
      message->text()->align = TextAlign::UpperCenter;
    }
  }
  if (showThis* opener = box->getBehaviourInChildren<showThis>(true)) opener->showThisObj();
}

void showThis::showThisObj() {
  CanvasGroup& g = node().canvasGroup() ? *node().canvasGroup() : node().addCanvasGroup();
  g.setInput(true);
  g.setAlpha(1);
  g.playOpening();
}

void DestroyThis::destroyThis() {
  if (popUpParent) popUpParent->destroy();
}

void UIController::adConfirmedOption() {
  // The free reset an ascension grants, where the offer has one.
  auto freeOr = [this](bool& freeFlag, auto reset, int32_t advert) {
    if (freeFlag) {
      freeFlag = false;
      reset();
    } else {
      game.adController().ShowReAd(advert);
    }
    closeAdConfirmPanel();
  };
  switch (adOption) {
    case 0:
      game.adController().ShowReAd(0);
      closeAdConfirmPanel();
      break;
    case 1:
      freeOr(
          game.treeController().treeReset, [this] { game.treeController().treeResetConfirm(); }, 2);
      break;
    case 2:
      game.adController().ShowReAd(3);
      closeAdConfirmPanel();
      break;
    case 3:
      freeOr(
          game.gameController().slotResetbool, [this] { game.gameController().slotReset(); }, 4);
      break;
    case 4:
      freeOr(
          game.pvpController().pvpReset, [this] { game.pvpController().getPVPPlayerData(); }, 5);
      break;
    case 5:
      freeOr(
          game.questController().perkReset, [this] { game.questController().resetPerks(); }, 6);
      break;
    default: break;
  }
}

void UIController::newAccountGuidance() {
  if (!newAccountMap) return;
  for (int32_t i = 0; i < newAccountMap.Length(); ++i) {
    if (!newAccountMap[i]) continue;
    const bool revealed = newAccountMapBool && newAccountMapBool.inRange(i) && newAccountMapBool[i];
    if (!revealed) newAccountMap[i]->setActive(false);
  }
}

// ---------------------------------------------------------------------------
// Pages of the combat tab and of the log panel

void UIController::showCombatPage(const Ref<Node>& page) {
  for (const Ref<Node>* p :
       {&enemystatsPanel, &bossPanel, &pvpPanel, &combatMorePanel, &raidPanel, &dungeonPanel, &TitanPanel})
    setPanel(*p, *p == page);
}

void UIController::enemyStatButton() { showCombatPage(enemystatsPanel); }
void UIController::bossButton() { showCombatPage(bossPanel); }
void UIController::pvpButton() { showCombatPage(pvpPanel); }
void UIController::combatMoreButton() { showCombatPage(combatMorePanel); }
void UIController::raidPanelOpen() { showCombatPage(raidPanel); }
void UIController::dungeonPanelOpen() { showCombatPage(dungeonPanel); }
void UIController::titanPanelOpen() { showCombatPage(TitanPanel); }

void UIController::combatLogPanel() {
  setPanel(combatPanel, true);
  logOpened = true;
  closePanel(deathPanel);
  closePanel(helpPanel);
  closePanel(helpOptions);
}

void UIController::deathLogPanel() {
  setPanel(deathPanel, true);
  closePanel(combatPanel);
  closePanel(helpPanel);
  closePanel(helpOptions);
}

}  // namespace fw
