// The game screen's battle field: the world's backdrop, the combat layer
// with the five enemy figures and their rarity rings, the hero and the four
// pet places, the surrender button, the level numbers, the hero's hit
// flashes, and the templates of the floating numbers and the loot icons that
// rise from it.
#include <string>
#include <vector>

#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "scene/GameSceneParts.h"
#include "scene/SceneKit.h"
#include "shell/FloatingObjects.h"
#include "shell/Game.h"
#include "shell/SlotRows.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"

namespace fw::game_scene {

namespace {

constexpr int kEnemyPictures = 13;
constexpr int kLootPictures = 12;
constexpr int kPets = 4;
constexpr float kLevelPlateWidth = 260;
constexpr float kLevelsBottom = 246;
constexpr float kLevelsTop = 330;

}  // namespace

void Builder::fieldTemplates() {
  Screen& screen = game.screen();
  ui.combatTextTemplate = "CombatText";
  screen.registerTemplate(ui.combatTextTemplate, [] {
    Ref<Node> n = Node::create("CombatText");
    // Wide enough for a floating message's sentence on one or two lines,
    // and no wider than the canvas, less its margins, where the messages
    // rise at the canvas's own scale.
    n->setSize(Screen::canvasWidth - 2 * kit::kMargin, 70);
    // kit-lint: the floating numbers' size is the game's rule.
    addLabel(*n, "", 40, Color::white);
    n->setTakesTouch(false);
    return n;
  });
  ui.lootIcon = "LootIcon";
  screen.registerTemplate(ui.lootIcon, [] {
    Ref<Node> n = Node::create("LootIcon");
    n->setSize(kLootIconSide, kLootIconSide);
    n->addImage().sprite = Sprite{"pic/loot", 0};
    n->setTakesTouch(false);
    return n;
  });
}

void Builder::field() {
  // The backdrop's picture is tinted by world (WorldController::changeBackground).
  Ref<Node> f = addPicture(*root, "Field", kFieldBox.at, kFieldBox.size, Sprite{"pic/backdrop"});
  game.worldController().worldBG = f;

  // The figures the camera films lie in three nodes, each at its own
  // depth, and nowhere else: they shake with a hit, and the world's
  // backdrop, the numbers rising over them, the plates and the controls on
  // the field and everything round it stay where they lie. The hero and
  // the pets stand with the field, beneath the tabs and the HUD; the
  // enemies with their rings and the slash, in the combat layer's frame,
  // in front of them and beneath the numbers; the hero's flashes over all
  // of the battle's texts and icons.
  const auto filmed = [&](const char* name, Vec2 at, Vec2 size, int32_t renderLayer) {
    Ref<Node> n = addNode(*root, name, at, size);
    n->addCanvasGroup().renderLayer = renderLayer;
    n->setFollowsCamera(true);
    return n;
  };
  Ref<Node> figures = filmed("Figures", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight}, 0);
  Ref<Node> enemies = filmed("Enemies", kCombatLayerAt, {1080, 1080}, kFieldTextLayer);
  enemies->setScale(kCombatLayerScale, kCombatLayerScale);

  // In front of the enemies, over the vitals: the floating numbers show on top.
  Ref<Node> layer = addNode(*root, "CombatLayer", kCombatLayerAt, {1080, 1080});
  layer->setScale(kCombatLayerScale, kCombatLayerScale);
  layer->addCanvasGroup().renderLayer = kFieldTextLayer;
  ui.combatLayer = layer;

  // Enemy figures on the layer, a little below where their numbers rise,
  // placed by hand as a picture is: the first in front, the others
  // stepping back to the sides.
  const Vec2 places[] = {{0, -580}, {300, -540}, {-300, -540}, {500, -515}, {-500, -515}};
  ui.enemySpriteBase = Array<Sprite>::New(kEnemyPictures);
  for (int i = 0; i < kEnemyPictures; ++i) ui.enemySpriteBase[i] = Sprite{"pic/enemy", i};
  ui.enemySpriteReaper = Sprite{"pic/reaper"};
  ui.enemySpriteSelf = Sprite{"pic/hero"};
  Ref<Node>* images[] = {&ui.enemyImage, &ui.enemyImageTwo, &ui.enemyImageThree, &ui.enemyImageFour,
                         &ui.enemyImageFive};
  Ref<Node>* rarities[] = {&ui.enemyRarity, &ui.enemyRarityTwo, &ui.enemyRarityThree, &ui.enemyRarityFour,
                           &ui.enemyRarityFive};
  Ref<Node>* objects[] = {&ui.enemyObject, &ui.enemyObjectTwo, &ui.enemyObjectThree, &ui.enemyObjectFour,
                          &ui.enemyObjectFive};
  Ref<Node>* impacts[] = {&ui.slashhit1, &ui.slashhit2, &ui.slashhit3, &ui.slashhit4, &ui.slashhit5};
  Vec3* scales[] = {&ui.enemyScale, &ui.enemyScaleTwo, &ui.enemyScaleThree, &ui.enemyScaleFour, &ui.enemyScaleFive};
  // The far enemies first, so that the nearer ones are drawn over them.
  for (int k : {4, 3, 2, 1, 0}) {
    const std::string n = intText(k + 1);
    Ref<Node> ringGroup = addNode(*enemies, "EnemyRing" + n, places[k] + Vec2{0, -70}, {200, 70});
    ringGroup->addCanvasGroup();
    *rarities[k] = addPicture(*ringGroup, "Ring", {0, 0}, {200, 70}, Sprite{"pic/ring"});
    ui.enemyRarityRing[k] = ringGroup;

    Ref<Node> figure = addNode(*enemies, "Enemy" + n, places[k], {200, 200});
    figure->addCanvasGroup();
    figure->setScale(0.9f, 0.9f);
    *scales[k] = {0.9f, 0.9f, 1};
    // kit-lint: the shadow and the halo are pictures drawn by hand, in their own tints.
    addPicture(*figure, "Shadow", {0, -85}, {150, 30}, Sprite{}, Color::fromBytes(0, 0, 0, 90));
    addPicture(*figure, "Halo", {0, 0}, {190, 190}, Sprite{"pic/halo"}, Color::fromBytes(255, 255, 255, 28));
    *images[k] = addPicture(*figure, "Picture", {0, 0}, {180, 180}, Sprite{"pic/enemy", k});
    Ref<Node> impact = addNode(*figure, "Impact", {0, 0}, {220, 220});
    impact->addParticles();
    *impacts[k] = impact;
    *objects[k] = figure;
    // Only the first enemy shows before the first battle sets them up.
    if (k > 0) {
      figure->canvasGroup()->setAlpha(0);
      ringGroup->canvasGroup()->setAlpha(0);
    }
  }
  ui.slash = addNode(*enemies, "Slash", {0, -600}, {700, 300});
  ui.slash->addParticles();

  // The hero in front, the pets beside it (placed by hand, stepping back
  // as the enemies do); the pets' own part of the game shows a pet's place
  // once one is picked.
  addPicture(*figures, "Hero", kHeroAt, kHeroSize, Sprite{"pic/hero"});
  const Vec2 petPlaces[] = {{-210, -125}, {210, -125}, {-380, -135}, {380, -135}};
  for (int p = 0; p < kPets; ++p) {
    addPicture(*figures, "Pet" + intText(p + 1), petPlaces[p], {130, 130}, Sprite{"pic/pet", p})->setActive(false);
  }
  // At the field's upper right, clear of the pets' places and the hero.
  const Box surrender = Stack::row(Stack::column(kFieldBox.inset(kit::kMargin)).next(kit::kButtonHeight)).last(200);
  ui.surrenderButtonObj = addPressButton(*root, "Surrender", surrender.at, surrender.size, "Surrender", kit::kCardFace,
                                         kit::kRowText, [&u = ui] { u.surrenderButton(); });
  setLabelColour(ui.surrenderButtonObj, kit::kPanelInk);
  // The level numbers at the field's left, side by side on a plate of their
  // own so that they read on every world's backdrop: the top level reached
  // in pink, then the one being fought in white. The battle writes them as
  // it starts. Their place is fixed by the floating numbers': below the
  // band along the field's top where the hero's and the vitals' numbers
  // sink, above where the far enemies' numbers rise, and clear of the
  // centred lines of the battle guides beside it.
  const Box levels = Box::spanning(kFieldBox.left() + kit::kMargin, kLevelsBottom,
                                   kFieldBox.left() + kit::kMargin + kLevelPlateWidth, kLevelsTop);
  Ref<Node> plate = addBox(*root, "Levels", levels.at, levels.size, kit::kCardFace);
  const std::vector<Box> numbers = Stack::row(innerBox(levels.size, kit::kGap)).split(2);
  ui.topLevelText = addCaption(*plate, "TopLevel", numbers[0].at, numbers[0].size, "", kit::kLevelNumber,
                               TextAlign::MiddleCenter, kit::kTopLevelInk);
  ui.eLevelText = addCaption(*plate, "Level", numbers[1].at, numbers[1].size, "", kit::kHeading,
                             TextAlign::MiddleCenter, Color::white);
  for (const Ref<Node>& n : {ui.topLevelText, ui.eLevelText}) shrinkToFit(*n->text());

  // The hit-on-hero flashes: the hero's figure lit by the blow, each
  // with the spark in its own place, over the hero.
  Ref<Node> flashes = filmed("HeroHits", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight}, kHeroHitLayer);
  ui.ehitImage = Array<Ref<Node>>::New(3);
  for (int i = 0; i < 3; ++i) {
    Ref<Node> flash = addPicture(*flashes, "HeroHit" + intText(i + 1), kHeroAt, kHeroSize, Sprite{"pic/herohit", i});
    flash->addCanvasGroup().setAlpha(0);
    flash->canvasGroup()->setInput(false);
    ui.ehitImage[i] = flash;
  }
  Ref<Node> shaker = addNode(*root, "CameraShake", {0, 0}, {0, 0});
  shaker->addBehaviour<ShakeCam>(game).sprite = ui.ehitImage[0];

  ui.lootsprite = Array<Sprite>::New(kLootPictures);
  for (int i = 0; i < kLootPictures; ++i) ui.lootsprite[i] = Sprite{"pic/loot", i};
}

}  // namespace fw::game_scene
