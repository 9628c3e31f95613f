/*
 * Turns a run's tallies into its awareness, shows that calculation as text, and banks the run.
 * termsOf converts the tallies to terms for both the calculation and the text, so the two cannot
 * drift apart. The tallies live in the shared Rebirth record; the levels among them are refreshed
 * from the game at each calculation. Banking calculates once more before it adds the tallies to
 * their lifetime copies and clears them.
 */
#include "progression/AscendController.h"

#include <cmath>
#include <string>

#include "platform/core/NumberText.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

// The awareness terms of one record, each in double. A tally that counts
// from 1 gets its 1 added in float before it is widened, as the tallies are.
struct Terms {
  double world, tower, quests, kills;                                  // added
  double raids, dungeons, maps, titans, minutes, heroLevel, explores;  // factors
  double deaths;                                                       // divisor
};

// The added 1 keeps an empty tally neutral: 0 gives 1, where a bare power would give 0 and wipe
// out the product or, for deaths, divide by zero. With power 0.25, 15 deaths give 2 and halve the
// awareness.
double plusOne(float tally, double power) { return std::pow(static_cast<double>(tally + 1.0f), power); }
// Level 0 gives 1, and level 50 at base 1.03 about 4.38. A tally a little over 24000 at that base
// already exceeds the range of a double, which calculateAwareness has to catch.
double growth(double base, float tally) { return std::pow(base, static_cast<double>(tally)); }

Terms termsOf(const Rebirth& r) {
  // The values are matched to the fields of Terms by position, so both lists must change together.
  // With every tally at 0 each term is 1, and the awareness is (1 + 1 + 1 + 1) * 1 / 1 = 4.
  return {growth(1.03, r.worldLevel), growth(1.035, r.towerLevel),  plusOne(r.questTotal, 0.2),
          plusOne(r.killsTotal, 0.2), growth(1.03, r.raidKills),    plusOne(r.dungeonKills, 0.2),
          plusOne(r.mapTotal, 0.3),   growth(1.03, r.titanKills),   plusOne(r.timeTotal, 0.2),
          growth(1.03, r.heroLevel),  plusOne(r.exploreTotal, 0.2), plusOne(r.deathTotal, 0.25)};
}

}  // namespace

AscendController::AscendController(Game& g) : game(g) {}

void AscendController::calculateAwareness() {
  if (!rebirth) return;
  Rebirth& r = *rebirth;
  const GameController& gc = game.gameController();
  r.worldLevel = static_cast<float>(gc.currentEnemyLevel);
  r.towerLevel = static_cast<float>(gc.currentTowerLevel);
  // Without hero stats the tally keeps the level it had before.
  if (const UnitStats* hero = game.statsController().heroStats.get()) r.heroLevel = static_cast<float>(hero->LVL);

  const Terms t = termsOf(r);
  double a = (t.world + t.tower + t.quests + t.kills) * t.raids * t.dungeons * t.maps * t.titans * t.minutes *
             t.heroLevel * t.explores / t.deaths;
  // An overflowing term would make the bonus infinite (or not a number),
  // and the flat bonus it feeds would flood every stat of the hero.
  if (!std::isfinite(a) || a < 0) a = 0;
  r.awareness = a;
}

void AscendController::updateAwarenessText() {
  if (!game.uiController().questOpened) return;
  // Refreshes the levels and the awareness before they are read below. The terms are then worked
  // out again, since the record keeps only the total.
  calculateAwareness();
  if (!rebirth) return;
  const Rebirth& r = *rebirth;
  const GameController& gc = game.gameController();
  const Terms t = termsOf(r);
  struct Line {
    const char* label;
    float tally;
    const char* separator;
    double term;
  };
  // clang-format off
  const Line lines[] = {
      {"World Level (",           r.worldLevel,   "): +",  t.world},
      {"Tower Level (",           r.towerLevel,   "): +",  t.tower},
      {"Quest Completions (",     r.questTotal,   ") +: ", t.quests},
      {"Maps Completions (",      r.mapTotal,     "): x",  t.maps},
      {"Total Monster Kills (",   r.killsTotal,   ") +: ", t.kills},
      {"Total Raid Kills (",      r.raidKills,    "): x",  t.raids},
      {"Total Dungeon Kills (",   r.dungeonKills, "): x",  t.dungeons},
      {"Total Titan Kills (",     r.titanKills,   "): x",  t.titans},
      {"Total Time Minutes (",    r.timeTotal,    "): x",  t.minutes},
      {"Total Pet Explores (",    r.exploreTotal, "): x",  t.explores},
      {"Hero Level (",            r.heroLevel,    "): x",  t.heroLevel},
      {"Total Deaths (",          r.deathTotal,   "): /",  t.deaths},
  };
  // clang-format on
  std::string s = "\nTotal Awareness gathered: " + gc.convertValue(r.awarenesspre) + "\n";
  // The same flat 100 that ascendReset banks; change both together or the text promises another
  // amount.
  s += "Expected Awareness bonus on this Ascend: " + gc.convertValue(r.awareness + 100) + "\n";
  for (const Line& l : lines) s += l.label + general(l.tally) + l.separator + gc.convertValue(l.term) + "\n";
  if (Text* text = awareText ? awareText->text() : nullptr) text->setText(std::move(s));
}

void AscendController::ascendReset() {
  // Must run before the tallies are cleared and while the game still holds the finished run's
  // levels.
  calculateAwareness();
  if (!rebirth) return;
  Rebirth& r = *rebirth;
  // Each pair is a run tally and its lifetime copy. A tally left out of this table would be
  // neither banked nor cleared, and would count again in the next run.
  float Rebirth::*const banked[][2] = {
      {&Rebirth::worldLevel, &Rebirth::worldLevelpre}, {&Rebirth::towerLevel, &Rebirth::towerLevelpre},
      {&Rebirth::raidKills, &Rebirth::raidKillspre},   {&Rebirth::dungeonKills, &Rebirth::dungeonKillspre},
      {&Rebirth::titanKills, &Rebirth::titanKillspre}, {&Rebirth::timeTotal, &Rebirth::timeTotalpre},
      {&Rebirth::heroLevel, &Rebirth::heroLevelpre},   {&Rebirth::mapTotal, &Rebirth::mapTotalpre},
      {&Rebirth::questTotal, &Rebirth::questTotalpre}, {&Rebirth::deathTotal, &Rebirth::deathTotalpre},
      {&Rebirth::killsTotal, &Rebirth::killsTotalpre}, {&Rebirth::exploreTotal, &Rebirth::exploreTotalpre},
  };
  for (const auto& pair : banked) r.*pair[1] += r.*pair[0];
  r.awarenesspre += r.awareness + 100;
  for (const auto& pair : banked) r.*pair[0] = 0;
  r.awareness = 0;
}

}  // namespace fw
