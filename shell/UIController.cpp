#include "shell/UIController.h"

#include <cmath>

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "economy/ConversionChains.h"
#include "economy/SupplyController.h"
#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
#include "shell/FloatingObjects.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

// A text the frame step writes every frame, left as it is where it already
// shows that: a steady number's text is neither copied nor written again.
void refreshText(const Ref<Node>& n, const std::string& text) {
  if (const Text* t = firstText(n); t && t->text() != text) setText(n, text);
}

// The perk "Worker Effectiveness".
constexpr int32_t kWorkerPerk = 8;

// What a bar aims at. A missing, zero or not-a-number denominator (a raid
// enemy without MP, an EXP step of 0) aims at 0, so no bar ever takes a
// value that is not a number.
double barTarget(double numerator, double denominator) {
  if (std::isnan(denominator) || denominator == 0) return 0;
  const double r = numerator / denominator;
  return std::isnan(r) ? 0 : r;
}

void smoothBar(const Ref<Node>& bar, double target, float t) {
  if (!bar || !bar->image()) return;
  Image& im = *bar->image();
  const double old = im.fillAmount();
  im.setFillAmount(static_cast<float>(old + (target - old) * t));
}

}  // namespace

UIController::UIController(Game& g) : game(g) {
  game.scheduler().onUpdate(this, [this](float dt) { frameStep(dt); });
}

UIController::~UIController() { game.scheduler().forgetOwner(this); }

void UIController::Start() {
  for (auto [scaler, label] : {std::pair{&skillSlotScaler, &skillSlotScalerText},
                               {&mapSlotScaler, &mapSlotScalerText},
                               {&gearSlotScaler, &gearSlotScalerText},
                               {&passiveSlotScaler, &passiveSlotScalerText},
                               {&trainSlotScaler, &trainSlotScalerText}}) {
    *scaler = 1;
    setText(*label, "X1");
  }
  combatPoolGrow();
  lootIconPoolGrow();
}

// ---------------------------------------------------------------------------
// Frame step

void UIController::frameStep(float dt) {
  // Floating texts drift every frame they are out, loading or not.
  moveFloatingTexts(dt);
  if (gameLoading) loadingGameBar();
  // The back key (Escape on the desktop) walks back through the open
  // dialogs, then opens the quit menu; before the first battle it closes
  // what the title has open and opens nothing. While the loading screen
  // lies in front of everything, the key is its, and it takes none. The
  // browser build has no back key.
  const bool backKey = !game.app().isBrowserBuild() && game.screen().backKeyDown() && !gameLoading;
  if (!game.gameController().gameStarted) {
    if (backKey) titleBackKey();
    return;
  }
  if (backKey) backKeyPressed();

  HandleBar();

  StatsController& stats = game.statsController();
  const GameController& gc = game.gameController();
  // The texts are refreshed every frame; their numbers are formatted only
  // when they change.
  const auto amount = [&gc](NumberTextCache& kept, double v) -> const std::string& {
    return kept.get(v, gc.shorthand ? 1 : 0, [&] { return gc.convertValue(v); });
  };
  refreshText(cHeroHPText, amount(hudTexts_.heroHp, stats.heroStats->cHP));
  refreshText(cHeroMPText, amount(hudTexts_.heroMp, stats.heroStats->cMP));

  // The records themselves, not copies of their handles, every frame.
  UnitStats* const enemies[] = {stats.enemyStats.get(), stats.enemyStatsTwo.get(), stats.enemyStatsThree.get(),
                                stats.enemyStatsFour.get(), stats.enemyStatsFive.get()};
  double hp = 0;
  double mp = 0;
  for (UnitStats* e : enemies) {
    if (e->cHP < 0) e->cHP = 0;
  }
  for (const UnitStats* e : enemies) {
    hp += e->cHP;
    mp += e->cMP;
  }
  eHP = hp < 0 ? 0 : hp;
  eMP = mp < 0 ? 0 : mp;
  refreshText(cEHPText, amount(hudTexts_.enemyHp, eHP));
  refreshText(cEMPText, amount(hudTexts_.enemyMp, eMP));

  if (heroOpened) {
    const double share = stats.heroStats->cEXP / stats.heroStats->bEXP * 100;
    refreshText(cHeroEXPText, hudTexts_.heroExp.get(share, 0, [share] { return f1(share) + "%"; }));
  }

  setFill(timeBar, 1 - game.battleController().battleSequenceTimeProgress);

  refreshCharges();

  deltaTime += (dt - deltaTime) * 0.1f;
  const float fps = std::ceil(1.0f / deltaTime);
  refreshText(fpsText, hudTexts_.fps.get(fps, 0, [fps] { return f0(fps); }));

  conversionDriver();
}

void UIController::HandleBar() {
  const float t = std::min(1.0f, game.scheduler().deltaTime() * 5);
  StatsController& stats = game.statsController();
  const UnitStats& hero = *stats.heroStats;
  smoothBar(heroHPBar, barTarget(hero.cHP, hero.mHP), t);
  smoothBar(heroMPBar, barTarget(hero.cMP, hero.mMP), t);

  double hp = 0, maxHp = 0, mp = 0, maxMp = 0;
  for (const Ref<UnitStats>* e : {&stats.enemyStats, &stats.enemyStatsTwo, &stats.enemyStatsThree,
                                  &stats.enemyStatsFour, &stats.enemyStatsFive}) {
    hp += (*e)->cHP;
    maxHp += (*e)->sbHP;
    mp += (*e)->cMP;
    maxMp += (*e)->sbMP;
  }
  smoothBar(eHPBar, barTarget(hp, maxHp), t);
  smoothBar(eMPBar, barTarget(mp, maxMp), t);
  setFill(expBar, static_cast<float>(barTarget(hero.cEXP, hero.bEXP)));
}

void UIController::refreshCharges() {
  const DamageController& d = game.damageController();
  auto show = [](const Array<Ref<Node>>& displays, int32_t element, bool on, int32_t count) {
    if (on && displays.inRange(element)) setText(displays[element], intText(count));
  };
  show(d.charges, 0, d.frenzychargebool, d.frenzycharge);
  show(d.charges, 2, d.powerchargebool, d.powercharge);
  show(d.charges, 1, d.armorchargebool, d.armorcharge);
  show(d.chargesE, 0, d.frenzychargeboolE, d.frenzychargeE);
  show(d.chargesE, 2, d.powerchargeboolE, d.powerchargeE);
  show(d.chargesE, 1, d.armorchargeboolE, d.armorchargeE);
}

void UIController::conversionDriver() {
  SupplyController& supply = game.supplyController();
  Resources& r = *supply.resources;
  const float perk = perkFactor(game.questController().perk, kWorkerPerk);
  const double f = r.workerScaling * static_cast<double>(perk);
  for (const ConversionChain& c : kConversionChainTable) {
    if (!(supply.*c.automated)) {
      for (double Resources::*rate : c.rates)
        if (rate) r.*rate = 0;
      continue;
    }
    if (supply.*c.busy) continue;
    const int32_t workers = r.*c.workers;
    if (workers < 1) continue;
    double amount;
    if (c.intScaling) amount = f * static_cast<double>(wrapMul(workers, r.*c.intScaling));
    else if (c.doubleScaling) amount = f * (r.*c.doubleScaling * workers);
    else amount = f * workers;
    bool supplied = true;
    for (double Resources::*input : c.inputs)
      if (input && !(r.*input >= amount)) supplied = false;
    if (!supplied) continue;
    supply.*c.busy = true;
    game.scheduler().start(this, (supply.*c.routine)(amount), 0, c.name);
  }
}

// ---------------------------------------------------------------------------
// Loading and cast bars

void UIController::loadingGameBar() {
  if (targetProgress <= loadingProgress) targetProgress += game.scheduler().deltaTime() * 50;
  if (progressSlider && progressSlider->slider()) progressSlider->slider()->setValue(targetProgress / 100, false);
}

void UIController::castingBar(float castingTime) {
  setFill(castBar, 0);
  game.scheduler().start(this, Progress(castingTime), 0, "Progress");
}

void UIController::EcastingBar(float castingTime) {
  setFill(castBarEnemy, 0);
  game.scheduler().start(this, EProgress(castingTime), 0, "EProgress");
}

Routine UIController::Progress(float castingTime) { return castFill(castBar, castingTime, true); }

Routine UIController::EProgress(float castingTime) { return castFill(castBarEnemy, castingTime, false); }

Routine UIController::castFill(Ref<Node> bar, float castingTime, bool heroSide) {
  const BattleController& battle = game.battleController();
  const float rate = 1.0f / castingTime;
  float progress = 0;
  for (;;) {
    setFill(bar, progress);
    progress += rate * game.scheduler().deltaTime();
    // The hero's bar stops at either side's death, the enemy's only at the
    // enemies'.
    if (battle.enemyIsDeadBool || (heroSide && battle.heroIsDeadBool)) co_return;
    co_await nextFrame();
    if (progress > 1) co_return;
  }
}

// ---------------------------------------------------------------------------
// Operations of other subsystems

void UIController::appendBugText(const std::string& message) {
  Text* text = bugText ? bugText->text() : nullptr;
  if (!text) return;
  text->setText(text->text() + generalDateTime(game.clock().Now()) + message +
                general(game.gameController().gameVersionStored) + "\n");
}

}  // namespace fw
