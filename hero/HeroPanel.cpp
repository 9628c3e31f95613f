// The hero panel's tab buttons, its training rows and its attribute texts.
#include <string>

#include "economy/SupplyController.h"
#include "hero/TrainingSlots.h"
#include "hero/TreeController.h"
#include "platform/core/NumberText.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

// The perks "Passive Multiplier" and "Training Multiplier".
constexpr int32_t kAttributePerk = 11;
constexpr int32_t kTrainingPerk = 12;
// The guidance marker that every level-up shows.
constexpr int32_t kLevelUpGuidance = 7;

// Shows `shown` among the four tab pages and hides the others; the tree page
// is also inactive unless it is the one shown.
void showHeroTab(UIController& ui, const Ref<Node>& shown) {
  // The tree page is made active before setPanel shows it; when it is hidden the order is
  // reversed, panel off first and then inactive.
  if (shown == ui.heroTreePanel) setActive(ui.heroTreePanel, true);
  for (const Ref<Node>* page : {&ui.heroTrainPanel, &ui.heroPassivePanel, &ui.heroStatPanel, &ui.heroTreePanel}) {
    if (*page == shown) continue;
    setPanel(*page, false);
    if (*page == ui.heroTreePanel) setActive(*page, false);
  }
  // Comes last, once the other three pages are hidden.
  setPanel(shown, true);
}

// An index the array does not have is skipped, so a panel with fewer texts just shows fewer lines.
void writeEntry(const Array<Ref<Node>>& texts, int32_t i, std::string value) {
  if (texts.inRange(i)) setText(texts[i], std::move(value));
}

}  // namespace

void UIController::heroTrainButton() {
  showHeroTab(*this, heroTrainPanel);
  updateHeroTrainText();
}

// Opening this tab also takes down the level-up marker. The texts are written after the switch, as
// in the other tab buttons.
void UIController::heroPassiveButton() {
  showHeroTab(*this, heroPassivePanel);
  setShown(game.questController().firstTimeGuidance, kLevelUpGuidance, false);
  passiveAttributes();
}

void UIController::heroStatsButton() {
  showHeroTab(*this, heroStatPanel);
  heroStats();
}

// The tree controller writes this tab's text; only the hero's unspent points are passed to it.
void UIController::heroTreeButton() {
  showHeroTab(*this, heroTreePanel);
  game.treeController().showTalentPoints(game.statsController().heroStats->talentPoints);
}

// Does nothing while the hero panel is closed. The perk's gain, the costs and the stocks are read
// at each call, so the rows show a change only after another call.
void UIController::updateHeroTrainText() {
  if (!heroOpened) return;
  const std::string gain = f2(perkFactor(game.questController().perk, kTrainingPerk));
  // Every text is blanked first, because the loop below may fill fewer: with 10 texts and 8
  // training slots, the last two stay empty.
  for (int32_t i = 0; i < heroTrainText.lengthOrZero(); ++i) setText(heroTrainText[i], "");
  const StatsController& stats = game.statsController();
  const Resources& res = *game.supplyController().resources;
  const GameController& gc = game.gameController();
  // The smaller of the two counts keeps `s` inside both the texts and kTrainingSlots.
  const int32_t rows = std::min(heroTrainText.lengthOrZero(), kTrainingSlotCount);
  for (int32_t s = 0; s < rows; ++s) {
    // The slot's position ties everything together: entry `s` of statCount and statCost belongs to
    // row `s` of the table. `stock` is a pointer to a member of Resources, so each row prints the
    // amount held of the resource it names right after its cost.
    const TrainingSlot& row = kTrainingSlots[s];
    setText(heroTrainText[s], row.label + gain + (row.percent ? "%  |  Level: " : "  |  Level: ") +
                                  intText(stats.statCount.entryOrZero(s)) +
                                  "\nCost: " + gc.convertValue(stats.statCost.entryOrZero(s)) + row.currency +
                                  gc.convertValue(res.*row.stock));
  }
}

void UIController::passiveAttributes() {
  // One perk factor serves all five attributes, so it is formatted once. A factor that formats as
  // "2" gives "Increases HP by 2% per point".
  const std::string g = general(perkFactor(game.questController().perk, kAttributePerk));
  const UnitStats& hero = *game.statsController().heroStats;
  writeEntry(heroPassivesText, 0, "Strength: " + general(hero.STR) + "\nIncreases damage by " + g + "% per point");
  writeEntry(heroPassivesText, 1, "Defence: " + general(hero.DEF) + "\nIncreases defence by " + g + "% per point");
  writeEntry(heroPassivesText, 2, "Stamina: " + general(hero.STA) + "\nIncreases HP by " + g + "% per point");
  writeEntry(heroPassivesText, 3, "Intelligence: " + general(hero.INT) + "\nIncreases MP by " + g + "% per point");
  writeEntry(heroPassivesText, 4, "Luck: " + general(hero.LUK) + "\nIncreases drop quality by " + g + "% per point");
  writeEntry(heroPassivesText, 5,
             "Level: " + intText(hero.LVL) + "  |  Available Attribute Points: " + intText(hero.passivePoints));
}

}  // namespace fw
