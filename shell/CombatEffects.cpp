// What the combat screen does to its figures during battles: the enemies'
// pictures, facing, rings and visibility at each battle's start, the strike
// effects on both sides and the enemies' death fades.
//
// Without a combat screen (a game whose scene was never built) there is
// nothing to draw, and the effects roll nothing either.
#include "battle/BattleController.h"
#include "maps/PetController.h"
#include "platform/core/Random.h"
#include "shell/Game.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

constexpr int32_t kOrdinaryPictures = 13;
// Taken from the figure's current scale: a strike brings 0.9 down to 0.72, and a second one during
// the same pause to 0.576.
constexpr float kStrikeScale = 0.8f;
constexpr Vec3 kFigureScale{0.9f, 0.9f, 1};

// A value outside the listed rarities falls through to white, the same ring as Common.
Color ringColour(RarityType r) {
  switch (r) {
    case RarityType::Common: return Color::white;
    case RarityType::Magic: return Color::blue;
    case RarityType::Rare: return Color::fromBytes(255, 165, 0);   // kit-lint: the rarity's colour, a rule of the game
    case RarityType::Unique: return Color::fromBytes(102, 51, 0);  // kit-lint: the rarity's colour, a rule of the game
    case RarityType::Boss: return Color::black;
    case RarityType::Legendary: return Color::magenta;
  }
  return Color::white;
}

// The strike colour of the hero's active card of a row.
Color strikeColour(const String& card) {
  struct Named {
    const char* name;
    Color colour;
  };
  // clang-format off
  static constexpr Named kCards[] = {
      {"Normal Hit", Color::grey},   {"Chaos Hit", Color::magenta}, {"Lightning Hit", Color::yellow},
      {"Wind Hit", Color::green},    {"Frost Hit", Color::cyan},    {"Holy Hit", Color::white},
      {"Fire Hit", Color::red},
  };
  // clang-format on
  for (const Named& n : kCards)
    if (card == n.name) return n.colour;
  // A name missing from the table, the empty one included, gives white, just like Holy Hit.
  return Color::white;
}

// An empty sprite is assigned like any other, so it replaces the picture; only a missing node or
// image leaves things as they were.
void setPicture(const Ref<Node>& image, const Sprite& sprite) {
  if (image && image->image()) image->image()->sprite = sprite;
}

// An index outside the array gives an empty sprite, so the slot does not keep the picture of an
// earlier battle.
Sprite entry(const Array<Sprite>& pictures, int32_t i) { return pictures.inRange(i) ? pictures[i] : Sprite{}; }

void playParticles(const Ref<Node>& n, Color colour) {
  if (!n || !n->particles()) return;
  n->particles()->startColor = colour;
  n->particles()->play(true);
}

void stopParticles(const Ref<Node>& n) {
  if (n && n->particles()) n->particles()->stop(true);
}

void setScale(const Ref<Node>& n, Vec3 s) {
  if (n) n->setScale(s.x, s.y);
}

// The image a strike tints: child 2 of the figure.
void tintStruck(const Ref<Node>& figure, Color c) {
  // Child 2 is the third child, hence the count of at least three before it is read.
  if (!figure || figure->childCount() < 3) return;
  if (Image* im = figure->child(2)->image()) im->color = c;
}

}  // namespace

// Slots count from 1, while enemyIsDead and enemyRarityRing count from 0, so callers index those
// with k - 1. The slot holds pointers to this controller's own fields: writing through them
// changes the fields themselves. Any k outside 1 to 4 gives the fifth slot.
UIController::EnemySlot UIController::enemySlot(int32_t k) {
  switch (k) {
    case 1: return {&enemyImage, &enemyRarity, &enemyObject, &slashhit1, &enemyScale};
    case 2: return {&enemyImageTwo, &enemyRarityTwo, &enemyObjectTwo, &slashhit2, &enemyScaleTwo};
    case 3: return {&enemyImageThree, &enemyRarityThree, &enemyObjectThree, &slashhit3, &enemyScaleThree};
    case 4: return {&enemyImageFour, &enemyRarityFour, &enemyObjectFour, &slashhit4, &enemyScaleFour};
    default: return {&enemyImageFive, &enemyRarityFive, &enemyObjectFive, &slashhit5, &enemyScaleFive};
  }
}

// Dresses the figures in a fixed order: pictures by kind of battle, then facing, ring colour,
// scale and alpha. The first battle flag found set decides the pictures, so a raid wins over a
// titan when both are set.
void UIController::EnemySprite(float alpha) {
  BattleController& battle = game.battleController();
  StatsController& stats = game.statsController();
  // The first figure stands for the whole scene. The flag keeps every random roll below from
  // happening without one, while the reaper's rarity is still recorded.
  const bool drawn = enemyObject != nullptr;

  if (battle.raid) {
    setPicture(enemyImage, entry(enemySpriteBase, battle.raidSlot));
  } else if (battle.titan) {
    for (int32_t k = 1; k <= 5; ++k) setPicture(*enemySlot(k).image, entry(enemySpriteBase, battle.titanSlot));
  } else if (battle.reaper) {
    for (int32_t k = 1; k <= 5; ++k) setPicture(*enemySlot(k).image, enemySpriteReaper);
    // The reaper counts as a Legendary enemy in the kill tallies.
    stats.rarityType = RarityType::Legendary;
  } else if (battle.mirror) {
    setPicture(enemyImage, enemySpriteSelf);
    const Array<Ref<Node>>& cells = game.petController().petSlotPicked;
    // Pet 0 goes to slot 2 and pet 3 to slot 5, as slot 1 shows the hero's own picture. A pet cell
    // without a picture is skipped, and its slot keeps the sprite it had.
    for (int32_t pet = 0; pet < 4; ++pet) {
      if (!cells.inRange(pet) || !cells[pet] || cells[pet]->childCount() == 0) continue;
      const Ref<Node>& view = cells[pet]->child(0);
      if (view->childCount() == 0 || !view->child(0)->image()) continue;
      setPicture(*enemySlot(pet + 2).image, view->child(0)->image()->sprite);
    }
  } else if (battle.pvp) {
    setPicture(enemyImage, enemySpriteSelf);
  } else if (drawn) {
    for (int32_t k = 1; k <= 5; ++k) {
      const int32_t r = game.random().RangeInt(0, kOrdinaryPictures);
      setPicture(*enemySlot(k).image, entry(enemySpriteBase, r));
      // Overwritten on each pass, so after the loop it holds the fifth slot's roll.
      game.petController().petSlotSprite = r;
    }
  }
  if (!drawn) return;

  for (int32_t k = 1; k <= 5; ++k) {
    // The roll comes before the image check, so a slot without an image still uses up one roll.
    const int32_t v = game.random().RangeInt(0, 2);
    if (const Ref<Node>& image = *enemySlot(k).image) image->setRotationY(v == 0 ? 180.0f : 0.0f);
  }

  // Listed in slot order, so records[k - 1] belongs to slot k. A null record leaves its ring's
  // colour unchanged.
  const Ref<UnitStats> records[] = {stats.enemyStats, stats.enemyStatsTwo, stats.enemyStatsThree, stats.enemyStatsFour,
                                    stats.enemyStatsFive};
  for (int32_t k = 1; k <= 5; ++k) {
    const Ref<Node>& ring = *enemySlot(k).rarity;
    if (ring && ring->image() && records[k - 1]) ring->image()->color = ringColour(records[k - 1]->rarityType);
  }

  for (int32_t k = 1; k <= 5; ++k) {
    // The scale is stored in the slot as well as set on the figure, because strike() reads the
    // stored one to undo its shrinking.
    EnemySlot s = enemySlot(k);
    *s.scale = kFigureScale;
    setScale(*s.object, kFigureScale);
  }

  for (int32_t k = 1; k <= 5; ++k) {
    // A slot beyond the end of enemyIsDead counts as alive. The first figure gets the alpha even
    // when marked dead; the other dead ones keep the alpha they have.
    const bool dead = battle.enemyIsDead.inRange(k - 1) && battle.enemyIsDead[k - 1];
    if (k > 1 && dead) continue;
    setPanelAlpha(*enemySlot(k).object, alpha);
    if (enemyRarityRing.inRange(k - 1)) setPanelAlpha(enemyRarityRing[k - 1], alpha);
  }
}

// Only turns 0 to 2 look up a card name; any other turn, or a name not in the array, strikes in
// white.
void UIController::hit(int32_t turn) {
  Color colour = Color::white;
  const Array<String>& names = game.skillController().SkillCardActiveName;
  if (turn >= 0 && turn <= 2 && names.inRange(turn)) colour = strikeColour(names[turn]);
  game.scheduler().start(this, strike(colour), 0, "hit");
}

// Shrinks and reddens the first living enemy, waits, then restores it. The slash starts before a
// target is known, so the path without a target has to stop it again.
Routine UIController::strike(Color colour) {
  playParticles(slash, colour);
  const BattleController& battle = game.battleController();
  int32_t target = 0;
  // Ends at the lowest living slot: with the flags dead, dead, alive, target becomes 3. It stays 0
  // when all five are dead.
  for (int32_t k = 1; k <= 5 && target == 0; ++k)
    if (!(battle.enemyIsDead.inRange(k - 1) && battle.enemyIsDead[k - 1])) target = k;
  if (target == 0) {
    stopParticles(slash);
    co_return;
  }
  EnemySlot s = enemySlot(target);
  // Copies of the references, so the steps after the wait act on the same nodes as those before
  // it.
  const Ref<Node> figure = *s.object;
  const Ref<Node> impact = *s.slashhit;
  playParticles(impact, colour);
  if (figure) {
    Vec2 scale = figure->scale();
    figure->setScale(scale.x * kStrikeScale, scale.y * kStrikeScale);
  }
  tintStruck(figure, Color::red);
  // A quarter of a second at game speed 1 and an eighth at speed 2. The speed is read once, as the
  // wait begins.
  co_await waitSeconds(0.25f / battle.gameSpeed);
  // Back to the scale the battle's start gave the figure: dividing by the
  // shrink factor again would let overlapping strikes grow it.
  setScale(figure, *s.scale);
  tintStruck(figure, Color::white);
  stopParticles(impact);
  stopParticles(slash);
}

void UIController::ehit() {
  // Without overlay pictures the whole effect is dropped, the shrinking of the vitals included,
  // and no roll is made.
  if (!ehitImage || ehitImage.Length() == 0) return;
  game.scheduler().start(this, heroStruck(), 0, "ehit");
}

// Flashes one randomly picked overlay and shrinks the vitals for 0.05 seconds divided by the game
// speed. The vitals return to a fixed scale of 1, so overlapping hits cannot leave them small.
Routine UIController::heroStruck() {
  const int32_t i = game.random().RangeInt(0, 3);
  const Ref<Node> overlay = ehitImage.inRange(i) ? ehitImage[i] : nullptr;
  setPanelAlpha(overlay, 1);
  setScale(heroVitals, {0.9f, 0.9f, 1});
  co_await waitSeconds(0.05f / game.battleController().gameSpeed);
  setPanelAlpha(overlay, 0);
  setScale(heroVitals, {1, 1, 1});
}

// Does nothing unless slot k is already marked dead, so the flag must be set before this runs. The
// figure and its ring then fade together, both from the figure's alpha.
Routine UIController::fade(int32_t k, float fadetime) {
  const BattleController& battle = game.battleController();
  if (!(battle.enemyIsDead.inRange(k - 1) && battle.enemyIsDead[k - 1])) co_return;
  const Ref<Node> figure = *enemySlot(k).object;
  const Ref<Node> ring = enemyRarityRing.inRange(k - 1) ? enemyRarityRing[k - 1] : nullptr;
  const float startAlpha = panelAlpha(figure);
  // Progress runs to 1 in half of fadetime: a fadetime of 1 gives a rate of 2 and a fade of half a
  // second.
  const float rate = 2.0f / fadetime;
  float progress = 0;
  while (progress < 1) {
    // A straight line down to zero: from 0.8, a progress of 0.25 gives 0.6.
    const float a = startAlpha + (0 - startAlpha) * progress;
    setPanelAlpha(figure, a);
    setPanelAlpha(ring, a);
    progress += rate * game.scheduler().deltaTime();
    co_await nextFrame();
  }
  // The last step may carry progress past 1 before an alpha of zero was drawn, so zero is set
  // outright.
  setPanelAlpha(figure, 0);
  setPanelAlpha(ring, 0);
}

Routine UIController::Fadeout(float fadetime) { return fade(1, fadetime); }
Routine UIController::FadeoutTwo(float fadetime) { return fade(2, fadetime); }
Routine UIController::FadeoutThree(float fadetime) { return fade(3, fadetime); }
Routine UIController::FadeoutFour(float fadetime) { return fade(4, fadetime); }
Routine UIController::FadeoutFive(float fadetime) { return fade(5, fadetime); }

}  // namespace fw
