#include "scene/GameScene.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "maps/InventoryController.h"
#include "maps/PetController.h"
#include "platform/core/NumberText.h"
#include "platform/screen/Screen.h"
#include "progression/DailyController.h"
#include "progression/QuestController.h"
#include "records/World.h"
#include "scene/AscendScene.h"
#include "scene/DailyPanelScene.h"
#include "scene/GearTabScene.h"
#include "scene/HeroPanelScene.h"
#include "scene/LoginScene.h"
#include "scene/LootRevealScene.h"
#include "scene/MapPanelScene.h"
#include "scene/OfflinePanelScene.h"
#include "scene/PetPanelScene.h"
#include "scene/PvpPanelScene.h"
#include "scene/QuestGateCovers.h"
#include "scene/QuestPanelScene.h"
#include "scene/SaveDialogScene.h"
#include "scene/SceneKit.h"
#include "scene/SkillPanelScene.h"
#include "scene/TownScene.h"
#include "scene/TradeCraftScene.h"
#include "scene/TreePanelScene.h"
#include "shell/AdController.h"
#include "shell/FloatingObjects.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PopUp.h"
#include "shell/SlotRows.h"
#include "shell/TextLog.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

using namespace game_scene;

// Colours of the screen.
constexpr Color kBackdrop = Color::fromBytes(18, 21, 30);
constexpr Color kBar = Color::fromBytes(30, 35, 48);
constexpr Color kCard = Color::fromBytes(40, 46, 62);
constexpr Color kTrack = Color::fromBytes(16, 18, 24);
constexpr Color kHpFill = Color::fromBytes(200, 52, 52);
constexpr Color kMpFill = Color::fromBytes(52, 110, 210);
constexpr Color kCastFill = Color::fromBytes(240, 200, 80);
constexpr Color kTimeFill = Color::fromBytes(120, 200, 120);
constexpr Color kExpFill = Color::fromBytes(160, 110, 220);
constexpr Color kButton = Color::fromBytes(220, 190, 110);
constexpr Color kDim = Color::fromBytes(0, 0, 0, 170);

constexpr int kEnemyPictures = 13;
constexpr int kLootPictures = 12;
constexpr int kPets = 4;
constexpr int32_t kWorlds = WorldController::kWorlds;
constexpr int32_t kRaidSlots = 4;
constexpr int32_t kDungeonSlots = 4;
constexpr int32_t kTitanSlots = 12;
constexpr int32_t kGuidanceElements = 25;
constexpr int32_t kSupplyElements = 150;

// A bar: a dark track with the fill image as its child "Fill" (returned)
// and a centred "Value" text.
Ref<Node> bar(Node& parent, std::string name, Vec2 pos, Vec2 size, Color fill, Ref<Node>* value = nullptr,
              int32_t font = 34) {
  Ref<Node> track = addNode(parent, std::move(name), pos, size);
  track->addImage().color = kTrack;
  Ref<Node> f = addNode(*track, "Fill", {0, 0}, size);
  f->addImage().color = fill;
  f->image()->setFillAmount(0);
  if (value) *value = addCaption(*track, "Value", {0, 0}, size, "0", font, TextAlign::MiddleCenter, Color::white);
  return f;
}

// A small icon that other parts of the game show and hide.
Ref<Node> icon(Node& parent, std::string name, Vec2 pos, float side, Sprite sprite, Color tint) {
  Ref<Node> n = addPicture(parent, std::move(name), pos, {side, side}, std::move(sprite), tint);
  n->setActive(false);
  return n;
}

Ref<Node> scrollingLog(Game& game, Node& page, std::string name, TextLogControl*& control) {
  Ref<Node> list = addNode(page, std::move(name), {0, -40}, {940, 1000});
  list->addImage().color = kTrack;
  list->addScrollList().setSpacing(4);
  Ref<Node> line = addNode(*list, "Line", {0, 0}, {920, 40});
  addLabel(*line, "", 30, kPanelInk, TextAlign::MiddleLeft);
  line->addBehaviour<TextLogItem>();
  line->setTakesTouch(false);
  line->setActive(false);
  TextLogControl& log = list->addBehaviour<TextLogControl>();
  log.textTemplate = line;
  control = &log;
  (void)game;
  return list;
}

// ---------------------------------------------------------------------------

struct Builder {
  Game& game;
  UIController& ui;
  Ref<Node> root;

  void templates() {
    Screen& screen = game.screen();
    ui.combatTextTemplate = "CombatText";
    screen.registerTemplate(ui.combatTextTemplate, [] {
      Ref<Node> n = Node::create("CombatText");
      n->setSize(420, 70);
      addLabel(*n, "", 40, Color::white);
      n->setTakesTouch(false);
      return n;
    });
    ui.lootIcon = "LootIcon";
    screen.registerTemplate(ui.lootIcon, [] {
      Ref<Node> n = Node::create("LootIcon");
      n->setSize(70, 70);
      n->addImage().sprite = Sprite{"pic/loot", 0};
      n->setTakesTouch(false);
      return n;
    });
    ui.popUpTemplate = "PopUp";
    screen.registerTemplate(ui.popUpTemplate, [] {
      Ref<Node> box = Node::create("PopUp");
      box->setSize(Screen::canvasWidth, Screen::canvasHeight);
      box->addImage().color = kDim;
      closePanelNode(*box);
      box->addBehaviour<showThis>();
      Ref<Node> frame = addNode(*box, "Frame", {0, 0}, {1000, 500});
      frame->addImage().color = Color::fromBytes(52, 60, 84);
      Ref<Node> message = addCaption(*frame, "Message", {0, 40}, {940, 360}, "", 44, TextAlign::UpperCenter, kPanelInk);
      Ref<Node> close = addTextButton(*frame, "Close", {0, -180}, {300, 90}, "OK", kButton, 40);
      DestroyThis& d = close->addBehaviour<DestroyThis>();
      d.popUpParent = box;
      close->button()->onClick = [&d] { d.destroyThis(); };
      // The message and the close button follow the frame's size.
      box->setOnFirstActive([](Node& b) {
        Ref<Node> f = b.findChild("Frame");
        Vec2 s = f->size();
        f->findChild("Message")->setSize(s.x - 60, s.y - 150);
        f->findChild("Message")->setPosition(0, 45);
        f->findChild("Close")->setPosition(0, -s.y * 0.5f + 60);
      });
      return box;
    });
  }

  void topBar() {
    Ref<Node> top = addPanel(*root, "TopBar", {0, 855}, {1080, 210}, kBar);
    // Resources: the town's texts write these.
    const char* names[] = {"Gold", "Ores", "Souls", "Orbs"};
    const Color tints[] = {Color::fromBytes(240, 200, 60), Color::fromBytes(170, 150, 130),
                           Color::fromBytes(150, 220, 240), Color::fromBytes(200, 120, 240)};
    Ref<Node> strip = addNode(*top, "Resources", {0, 70}, {1080, 60});
    for (int i = 0; i < 4; ++i) {
      Ref<Node> chip = addNode(*strip, names[i], {-405.0f + 270.0f * i, 0}, {250, 56});
      chip->addImage().color = kCard;
      addPicture(*chip, "Icon", {-95, 0}, {44, 44}, Sprite{"pic/loot", i}, tints[i]);
      addCaption(*chip, "Amount", {25, 0}, {180, 56}, "", 32, TextAlign::MiddleLeft, kPanelInk);
    }
    // Top buttons, and the row that the toggle opens.
    Ref<Node> buttons = addNode(*top, "Buttons", {0, -10}, {1080, 80});
    addPressButton(*buttons, "Settings", {-440, 0}, {170, 70}, "Settings", kButton, 30,
                   [&u = ui] { u.showSettingPanel(); });
    addPressButton(*buttons, "Shop", {-260, 0}, {170, 70}, "Shop", kButton, 30, [&u = ui] { u.shopPanelOpen(); });
    addPressButton(*buttons, "Log", {-80, 0}, {170, 70}, "Log", kButton, 30, [&u = ui] { u.combatLogOpen(); });
    addPressButton(*buttons, "Daily", {100, 0}, {170, 70}, "Daily", kButton, 30, [&u = ui] { u.showDailyPanel(); });
    addPressButton(*buttons, "Report", {280, 0}, {170, 70}, "Report", kButton, 30, [&u = ui] { u.bugPanelOpen(); });
    Ref<Node> more =
        addPressButton(*buttons, "More", {445, 0}, {130, 70}, "...", kButton, 34, [&u = ui] { u.topbuttonsPanel(); });
    ui.pinTopBar = icon(*more, "Pin", {55, 30}, 26, Sprite{"pic/dot"}, Color::red);
    game.dailyController().pin = icon(*buttons->findChild("Daily"), "Pin", {75, 30}, 26, Sprite{"pic/dot"}, Color::red);
    ui.topbuttonspanel = addPanel(*root, "TopButtonsPanel", {300, 700}, {420, 220}, kCard);
    closePanelNode(*ui.topbuttonspanel);
    ui.topbuttonspanel->canvasGroup()->renderLayer = 15;
    addPressButton(*ui.topbuttonspanel, "Quit", {0, 50}, {360, 80}, "Quit menu", kButton, 32,
                   [&u = ui] { u.showQuitMenu(); });
    addPressButton(*ui.topbuttonspanel, "Help", {0, -50}, {360, 80}, "Battle log", kButton, 32, [&u = ui] {
      u.combatLogOpen();
      u.combatLogPanel();
    });
    // The battle timer and the frame rate.
    Ref<Node> timer = addNode(*top, "Timer", {0, -80}, {1080, 40});
    addCaption(*timer, "Caption", {-470, 0}, {120, 40}, "TIME", 28, TextAlign::MiddleCenter, kPanelDim);
    ui.timeBar = bar(*timer, "TimeBar", {10, 0}, {800, 22}, kTimeFill);
    ui.timeBar->image()->setFillAmount(1);
    ui.fpsText = addCaption(*timer, "Fps", {475, 0}, {110, 40}, "", 28, TextAlign::MiddleCenter, kPanelDim);
  }

  // The hero's or the enemies' vitals: a caption, HP and MP bars with their
  // numbers, the cast bar, three charge counters and the status icons.
  Ref<Node> vitals(std::string name, Vec2 pos, std::string caption, bool enemy) {
    Ref<Node> v = addPanel(*root, std::move(name), pos, {520, 280}, kCard);
    addCaption(*v, "Caption", {0, 110}, {480, 50}, std::move(caption), 36, TextAlign::MiddleCenter, kPanelInk);
    Ref<Node> hpText, mpText;
    Ref<Node> hp = bar(*v, "HPBar", {0, 50}, {480, 56}, kHpFill, &hpText, 36);
    Ref<Node> mp = bar(*v, "MPBar", {0, -15}, {480, 44}, kMpFill, &mpText, 30);
    Ref<Node> cast = bar(*v, "CastBar", {0, -58}, {480, 14}, kCastFill);
    UIController& u = ui;
    (enemy ? u.eHPBar : u.heroHPBar) = hp;
    (enemy ? u.eMPBar : u.heroMPBar) = mp;
    (enemy ? u.cEHPText : u.cHeroHPText) = hpText;
    (enemy ? u.cEMPText : u.cHeroMPText) = mpText;
    (enemy ? u.castBarEnemy : u.castBar) = cast;

    // Charges: 0 frenzy, 1 armour, 2 power, each with its count.
    const char* chargeNames[] = {"Frenzy", "Armor", "Power"};
    const Color chargeTints[] = {Color::fromBytes(240, 120, 60), Color::fromBytes(150, 160, 180),
                                 Color::fromBytes(120, 160, 255)};
    Array<Ref<Node>> charges = Array<Ref<Node>>::New(3);
    for (int i = 0; i < 3; ++i) {
      Ref<Node> c = icon(*v, chargeNames[i], {-200.0f + 80.0f * i, -105}, 56, Sprite{"pic/charge", i}, chargeTints[i]);
      addCaption(*c, "Count", {0, 0}, {56, 56}, "0", 30, TextAlign::MiddleCenter, Color::white);
      charges[i] = c;
    }
    // Status: 0 slowed, 1 stunned, 2 countered, and for the enemies 3 blocked.
    const char* statusNames[] = {"Slowed", "Stunned", "Countered", "Blocked"};
    Array<Ref<Node>> status = Array<Ref<Node>>::New(enemy ? 4 : 3);
    for (int i = 0; i < status.Length(); ++i)
      status[i] = icon(*v, statusNames[i], {60.0f + 60.0f * i, -105}, 48, Sprite{"pic/status", i},
                       Color::fromBytes(230, 230, 120));
    DamageController& dc = game.damageController();
    (enemy ? dc.chargesE : dc.charges) = charges;
    (enemy ? dc.statusE : dc.status) = status;
    return v;
  }

  void field() {
    // The backdrop's picture is tinted by world (WorldController::changeBackground).
    Ref<Node> f = addPicture(*root, "Field", {0, 125}, {1080, 630}, Sprite{"pic/backdrop"});
    game.worldController().worldBG = f;

    Ref<Node> layer = addNode(*root, "CombatLayer", kCombatLayerAt, {1080, 1080});
    layer->setScale(kCombatLayerScale, kCombatLayerScale);
    // Over the hero and the vitals: the floating numbers show on top.
    layer->addCanvasGroup().renderLayer = 3;
    ui.combatLayer = layer;

    // Enemy figures on the layer, a little below where their numbers rise.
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
      Ref<Node> ringGroup = addNode(*layer, "EnemyRing" + n, places[k] + Vec2{0, -70}, {200, 70});
      ringGroup->addCanvasGroup();
      *rarities[k] = addPicture(*ringGroup, "Ring", {0, 0}, {200, 70}, Sprite{"pic/ring"});
      ui.enemyRarityRing[k] = ringGroup;

      Ref<Node> figure = addNode(*layer, "Enemy" + n, places[k], {200, 200});
      figure->addCanvasGroup();
      figure->setScale(0.9f, 0.9f);
      *scales[k] = {0.9f, 0.9f, 1};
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
    ui.slash = addNode(*layer, "Slash", {0, -600}, {700, 300});
    ui.slash->addParticles();

    // The hero in front, the pets beside it; the pets' own part of the game
    // shows a pet's place once one is picked.
    Ref<Node> hero = addPicture(*root, "Hero", kHeroAt, kHeroSize, Sprite{"pic/hero"});
    const Vec2 petPlaces[] = {{-210, -125}, {210, -125}, {-380, -135}, {380, -135}};
    for (int p = 0; p < kPets; ++p) {
      Ref<Node> pet = addPicture(*root, "Pet" + intText(p + 1), petPlaces[p], {130, 130}, Sprite{"pic/pet", p});
      pet->setActive(false);
    }
    (void)hero;
    ui.surrenderButtonObj = addPressButton(*root, "Surrender", {440, -150}, {180, 70}, "Surrender", kCard, 28,
                                           [&u = ui] { u.surrenderButton(); });
    setLabelColour(ui.surrenderButtonObj, kPanelInk);

    // The hit-on-hero flashes: over the vitals, over the hero, over the
    // whole field.
    const Vec2 flashAt[] = {{-270, 590}, kHeroAt, {0, 125}};
    const Vec2 flashSize[] = {{540, 300}, {260, 260}, {1080, 630}};
    ui.ehitImage = Array<Ref<Node>>::New(3);
    for (int i = 0; i < 3; ++i) {
      Ref<Node> flash = addNode(*root, "HeroHit" + intText(i + 1), flashAt[i], flashSize[i]);
      flash->addImage().color = Color::fromBytes(255, 40, 40, 70);
      flash->addCanvasGroup().setAlpha(0);
      flash->canvasGroup()->renderLayer = 10;
      flash->canvasGroup()->setInput(false);
      ui.ehitImage[i] = flash;
    }
    Ref<Node> shaker = addNode(*root, "CameraShake", {0, 0}, {0, 0});
    shaker->addBehaviour<ShakeCam>(game).sprite = ui.ehitImage[0];

    ui.lootsprite = Array<Sprite>::New(kLootPictures);
    for (int i = 0; i < kLootPictures; ++i) ui.lootsprite[i] = Sprite{"pic/loot", i};
  }

  // A page of a tab that a later part of the game fills.
  Ref<Node> page(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string title) {
    Ref<Node> p = addNode(parent, std::move(name), pos, size);
    p->addCanvasGroup();
    addCaption(*p, "Title", {0, size.y * 0.5f - 40}, {size.x - 40, 60}, std::move(title), 40, TextAlign::MiddleCenter,
               kPanelDim);
    return p;
  }

  Array<Ref<Node>> pages(Node& parent, std::initializer_list<std::pair<const char*, const char*>> names, Vec2 pos,
                         Vec2 size, bool firstShown) {
    Array<Ref<Node>> out = Array<Ref<Node>>::New(static_cast<int32_t>(names.size()));
    int32_t i = 0;
    for (auto [name, title] : names) {
      out[i] = page(parent, name, pos, size, title);
      if (i > 0 || !firstShown) closePanelNode(*out[i]);
      ++i;
    }
    return out;
  }

  // A slot row: child 0 its name, child 1 its text, child 2 what the kind
  // of row adds, child 3 its button (shell/SlotRows.h).
  Ref<Node> slotRow(Node& list, std::string name, std::string title, Vec2 size, int32_t font,
                    std::function<void()> onClick) {
    Ref<Node> row = addNode(list, std::move(name), {0, 0}, size);
    row->addImage().color = kCard;
    const float w = size.x;
    addCaption(*row, "Name", {-w * 0.5f + 100, 0}, {180, size.y - 10}, std::move(title), 28, TextAlign::MiddleCenter,
               kButton);
    Ref<Node> info = addNode(*row, "Info", {-20, 0}, {w - 420, size.y - 10});
    addCaption(*info, "Text", {0, 0}, {w - 420, size.y - 10}, "", font, TextAlign::MiddleLeft, kPanelInk);
    addNode(*row, "Extra", {w * 0.5f - 230, 0}, {100, size.y - 10});
    addPressButton(*row, "Button", {w * 0.5f - 95, 0}, {160, 70}, "FIGHT", kButton, 30, std::move(onClick));
    return row;
  }

  Ref<Node> rowList(Node& page, int32_t columns) {
    Ref<Node> list = addNode(page, "Rows", {0, -30}, {1020, 480});
    list->addScrollList().setColumns(columns);
    list->scrollList()->setSpacing(6);
    return list;
  }

  // The world panel: each world's row beside its boss's row.
  void worldRows() {
    WorldController& worlds = game.worldController();
    const char* names[kWorlds] = {"Normal", "Fire", "Ice", "Lightning", "Wind", "Chaos", "Holy", "Abyss"};
    Ref<Node> list = rowList(*ui.bossPanel, 2);
    worlds.worldSlots = Array<Ref<Node>>::New(kWorlds);
    worlds.bossSlots = Array<Ref<Node>>::New(kWorlds);
    for (int32_t i = 0; i < kWorlds; ++i) {
      const std::string n = intText(i + 1);
      worlds.worldSlots[i] = slotRow(*list, "World" + n, std::string(names[i]) + "\nWorld", {505, 150}, 22,
                                     [&worlds, i] { worlds.setWorld(i); });
      worlds.bossSlots[i] = slotRow(*list, "Boss" + n, std::string(names[i]) + "\nBoss", {505, 150}, 22,
                                    [&worlds, i] { worlds.setBoss(i); });
    }
  }

  // The raid, dungeon and titan lists, and the tower and mirror buttons.
  void modePages() {
    BattleController& battle = game.battleController();
    PetController& pets = game.petController();
    Ref<Node> raids = rowList(*ui.raidPanel, 1);
    ui.raidSlots = Array<Ref<Node>>::New(kRaidSlots);
    pets.raidTimesText = Array<Ref<Node>>::New(kRaidSlots);
    for (int32_t i = 0; i < kRaidSlots; ++i) {
      const Ref<Node> row = slotRow(*raids, "Raid" + intText(i + 1), "Raid " + intText(i + 1), {1000, 110}, 28,
                                    [&u = ui, i] { u.raidButton(i); });
      pets.raidTimesText[i] = addCaption(*row->child(2), "Cooldown", {0, 0}, {100, 100}, "00:00:00", 24,
                                         TextAlign::MiddleCenter, kPanelDim);
      ui.raidSlots[i] = row;
      battle.raidPetFactor[i] = std::pow(5.0, i);
    }

    Ref<Node> dungeons = rowList(*ui.dungeonPanel, 1);
    ui.dungeonSlots = Array<Ref<Node>>::New(kDungeonSlots);
    const char* dungeonNames[kDungeonSlots] = {"Health\nDungeon", "Mana\nDungeon", "Knowledge\nDungeon",
                                               "Orb\nDungeon"};
    for (int32_t i = 0; i < kDungeonSlots; ++i) {
      const Ref<Node> row = slotRow(*dungeons, "Dungeon" + intText(i + 1), dungeonNames[i], {1000, 150}, 24,
                                    [&u = ui, i] { u.dungeonButton(i); });
      Node& levels = *row->child(2);
      addPressButton(levels, "Minus", {0, 35}, {90, 60}, "-", kButton, 36, [&battle, i] { battle.minusDungeon(i); });
      addPressButton(levels, "Plus", {0, -35}, {90, 60}, "+", kButton, 36, [&battle, i] { battle.plusDungeon(i); });
      ui.dungeonSlots[i] = row;
    }
    battle.dungeonLevelUnlocked[0] = true;

    Ref<Node> titans = rowList(*ui.TitanPanel, 1);
    ui.titanSlots = Array<Ref<Node>>::New(kTitanSlots);
    for (int32_t i = 0; i < kTitanSlots; ++i) {
      const Ref<Node> row = slotRow(*titans, "Titan" + intText(i + 1), "Titan " + intText(i + 1), {1000, 110}, 28,
                                    [&u = ui, i] { u.titanButton(i); });
      ui.titanSlots[i] = row;
      battle.titanFactor[i] = std::pow(10.0, i);
    }

    // The page buttons that open the three lists, which progress reveals.
    Node& combat = *ui.Panels[0];
    ui.raidButtonObj = combat.findChild("PageRaid");
    ui.DungeonButtonObj = combat.findChild("PageDungeon");
    ui.titanButtonObj = combat.findChild("PageTitan");

    Node& more = *ui.combatMorePanel;
    const Ref<Node> tower =
        addPressButton(more, "Tower", {-260, 120}, {440, 110}, "Tower", kCard, 40, [&u = ui] { u.towerbutton(); });
    const Ref<Node> mirror =
        addPressButton(more, "Mirror", {260, 120}, {440, 110}, "Mirror", kCard, 40, [&u = ui] { u.mirrorbutton(); });
    ui.towerButtonText = tower->findChild("Label");
    ui.mirrorButtonText = mirror->findChild("Label");
    setLabelColour(ui.towerButtonText, Color::white);
    setLabelColour(ui.mirrorButtonText, Color::white);

    // Elements that progress reveals, with their flags. The pages that own
    // the elements put them in; a load replaces the flags.
    ui.newAccountMap = Array<Ref<Node>>::New(kGuidanceElements);
    ui.newAccountMapBool = Array<bool>::New(kGuidanceElements);
    ui.hideSupply = Array<Ref<Node>>::New(kSupplyElements);
    ui.hideSupplyBool = Array<bool>::New(kSupplyElements);
  }

  void tabs() {
    Ref<Node> area = addNode(*root, "Tabs", {0, -520}, {1080, 660});
    const char* names[] = {"CombatTab", "SkillsTab", "TownTab", "ItemsTab", "QuestsTab", "HeroTab"};
    for (int i = 0; i < 6; ++i) {
      Ref<Node> t = addPanel(*area, names[i], {0, 0}, {1080, 660}, kBar);
      t->canvasGroup()->renderLayer = i == 0 ? 5 : 9;
      if (i != 0) closePanelNode(*t);
      ui.Panels[i] = t;
    }
    const Vec2 pageAt{0, -45};
    const Vec2 pageSize{1040, 560};

    // Combat: seven information pages behind a row of page buttons.
    Node& combat = *ui.Panels[0];
    struct PageButton {
      const char* caption;
      void (UIController::*open)();
    };
    const PageButton combatButtons[] = {
        {"Stats", &UIController::enemyStatButton}, {"Boss", &UIController::bossButton},
        {"PVP", &UIController::pvpButton},         {"More", &UIController::combatMoreButton},
        {"Raid", &UIController::raidPanelOpen},    {"Dungeon", &UIController::dungeonPanelOpen},
        {"Titan", &UIController::titanPanelOpen}};
    for (int i = 0; i < 7; ++i)
      addPressButton(combat, std::string("Page") + combatButtons[i].caption, {-450.0f + 150.0f * i, 290}, {140, 60},
                     combatButtons[i].caption, kButton, 28, [&u = ui, open = combatButtons[i].open] { (u.*open)(); });
    Array<Ref<Node>> combatPages = pages(combat,
                                         {{"EnemyStats", "Enemy"},
                                          {"Bosses", "Bosses"},
                                          {"Pvp", "PVP"},
                                          {"More", "More"},
                                          {"Raids", "Raids"},
                                          {"Dungeons", "Dungeons"},
                                          {"Titans", "Titans"}},
                                         pageAt, pageSize, true);
    Ref<Node>* combatRefs[] = {&ui.enemystatsPanel, &ui.bossPanel,    &ui.pvpPanel,  &ui.combatMorePanel,
                               &ui.raidPanel,       &ui.dungeonPanel, &ui.TitanPanel};
    for (int i = 0; i < 7; ++i) *combatRefs[i] = combatPages[i];
    ui.enemyText =
        addCaption(*ui.enemystatsPanel, "Info", {0, -20}, {1000, 500}, "", 22, TextAlign::UpperLeft, kPanelInk);
    worldRows();
    modePages();
    buildPvpPanel(game, *ui.pvpPanel);

    // Skills: the skill cards' page, with one sub-page per owner.
    Node& skills = *ui.Panels[1];
    const char* owners[] = {"Hero", "Pet 1", "Pet 2", "Pet 3", "Pet 4"};
    for (int i = 0; i < 5; ++i)
      addPressButton(skills, std::string("Owner") + intText(i), {-400.0f + 200.0f * i, 290}, {180, 60}, owners[i],
                     kButton, 30, [&u = ui, i] { u.skillPanelPick(i); });
    Ref<Node> cards = addNode(skills, "SkillCardPage", pageAt, pageSize);
    ui.skillpetPanels = pages(*cards,
                              {{"SkillPage0", "Hero skills"},
                               {"SkillPage1", "Pet 1 skills"},
                               {"SkillPage2", "Pet 2 skills"},
                               {"SkillPage3", "Pet 3 skills"},
                               {"SkillPage4", "Pet 4 skills"}},
                              {0, 0}, pageSize, true);
    ui.skillPanels = Array<Ref<Node>>::New(0);
    // The cards' own panel is laid out as one tall sheet; here each owner's
    // block of slots goes onto that owner's page, and the dock (the two card
    // pickers, the shop and the information panels) sits below, shared by
    // every page.
    Ref<Node> sheet = buildSkillPanel(game, *cards);
    sheet->setSize(pageSize);
    const char* blocks[] = {"Hero", "PetOne", "PetTwo", "PetThree", "PetFour"};
    for (int i = 0; i < 5; ++i) {
      Ref<Node> block = sheet->findChild(blocks[i]);
      if (!block) continue;
      block->setParent(ui.skillpetPanels[i].get(), false);
      block->setPosition(0, pageSize.y / 2 - block->size().y / 2);
    }
    if (Ref<Node> dock = sheet->findChild("Dock")) dock->setPosition(0, -pageSize.y / 2 + dock->size().y / 2);

    Ref<Node> townPage = page(*ui.Panels[2], "TownPage", {0, 0}, {1040, 620}, "Town");

    Node& items = *ui.Panels[3];
    ui.equipPanels =
        pages(items, {{"GearPage", "Gear"}, {"JewelPage", "Jewels"}, {"RingPage", "Rings"}}, pageAt, pageSize, true);
    ui.mapPanels = pages(items, {{"MapPage", "Maps"}, {"MapCraftPage", "Map crafting"}}, pageAt, pageSize, false);
    ui.equipInvCount =
        addCaption(items, "BagCount", {400, 290}, {220, 60}, "0 / 100", 32, TextAlign::MiddleCenter, kPanelInk);
    buildGearTab(game);
    buildTradeCraftPanels(game);
    ui.mapSlotParentContent = addNode(*ui.mapPanels[0], "MapList", {0, -40}, {1000, 440});
    ui.mapSlotParentContent->addScrollList();
    buildMapPanels(game);

    buildQuestPanel(game, *ui.Panels[4]);
    buildQuestGateCovers(game);
    // After the item pages: the town's research buttons are the reveal objects
    // that name them.
    buildTownScene(game, *townPage);
    buildAscendPanels(game);

    Node& heroTab = *ui.Panels[5];
    Ref<Node> expText;
    ui.expBar = bar(heroTab, "ExpBar", {0, 280}, {1000, 44}, kExpFill, &expText, 32);
    ui.cHeroEXPText = expText;
    buildHeroPanel(game, heroTab);

    // The bottom buttons.
    Ref<Node> bottom = addPanel(*root, "BottomBar", {0, -905}, {1080, 110}, kBar);
    const char* captions[] = {"Fight", "Skills", "Town", "Items", "Quests", "Hero"};
    ui.redDotUI = Array<Ref<Node>>::New(6);
    for (int i = 0; i < 6; ++i) {
      Ref<Node> b = addNode(*bottom, captions[i], {-450.0f + 180.0f * i, 0}, {170, 96});
      b->addImage().color = kCard;
      b->addButton().onClick = [&u = ui, i] { u.ShowPanel(i); };
      Ref<Node> img = addPicture(*b, "Icon", {0, 14}, {44, 44}, Sprite{"pic/tab", i},
                                 i == 0 ? Color::fromBytes(233, 197, 94) : Color::grey);
      addCaption(*b, "Label", {0, -28}, {170, 36}, captions[i], 28, TextAlign::MiddleCenter,
                 i == 0 ? Color::fromBytes(233, 197, 94) : Color::grey);
      ui.botButtons[i] = b;
      ui.botButtonImg[i] = img;
      ui.redDotUI[i] = icon(*b, "RedDot", {65, 32}, 24, Sprite{"pic/dot"}, Color::red);
    }
  }

  // A closed dialog in the middle of the canvas, over everything else.
  Ref<Node> overlay(std::string name, Vec2 size, std::string title, void (UIController::*close)()) {
    Ref<Node> o = addPanel(*root, std::move(name), {0, 0}, size, Color::fromBytes(48, 55, 78));
    o->canvasGroup()->renderLayer = 20;
    closePanelNode(*o);
    addCaption(*o, "Title", {0, size.y * 0.5f - 50}, {size.x - 40, 70}, std::move(title), 44, TextAlign::MiddleCenter,
               kPanelInk);
    if (close)
      addPressButton(*o, "Close", {size.x * 0.5f - 70, size.y * 0.5f - 50}, {100, 80}, "X", kButton, 40,
                     [&u = ui, close] { (u.*close)(); });
    return o;
  }

  // The settings' quality, frame-rate, patch-notes and link buttons.
  void settingsChoices() {
    Node& settings = *ui.settingsPanel;
    struct Choice {
      const char* name;
      const char* caption;
      void (UIController::*press)();
    };
    const Choice choices[] = {
        {"LowQuality", "Low quality", &UIController::lowQual},
        {"HighQuality", "High quality", &UIController::highQual},
        {"LowFps", "30 FPS", &UIController::lowFPS},
        {"HighFps", "60 FPS", &UIController::highFPS},
        {"PatchNotes", "Patch notes", &UIController::openPatch},
        {"Community", "Community", &UIController::communityLink},
        {"IconCredits", "Icon credits", &UIController::iconCreditsLink},
        {"Testing", "Testing", &UIController::testProgrammeLink},
        {"HelpPage", "Help page", &UIController::helpPageLink},
        {"WebPage", "Web page", &UIController::webPageLink},
        {"WebStore", "Web store", &UIController::webStoreLink},
    };
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(choices)); ++i)
      addPressButton(settings, choices[i].name, {i % 2 == 0 ? -230.0f : 230.0f, 70.0f - 95.0f * (i / 2)}, {420, 80},
                     choices[i].caption, kButton, 32, [&u = ui, press = choices[i].press] { (u.*press)(); });
    ui.patchnotes = overlay("PatchNotes", {1000, 1200}, "Patch notes", &UIController::closePatch);
    ui.patchnotes->canvasGroup()->renderLayer = 25;
    addCaption(*ui.patchnotes, "Text", {0, -40}, {940, 1000},
               "Game speed boosters, advert boosts and promo codes.\nSettings, help pages and the quit menu.", 32,
               TextAlign::UpperLeft, kPanelInk);
  }

  // The help topics and their pages, in the log panel.
  void helpPages() {
    struct Topic {
      const char* title;
      const char* text;
    };
    const Topic topics[] = {
        {"Battles",
         "The hero and the pets fight on their own. Win to raise the enemy level; a death sends the run "
         "back."},
        {"Speed",
         "Speed boosters make the game four times faster for 180 seconds. The auto-booster uses one "
         "after another."},
        {"Adverts", "An advert gives two hours of double game speed or EXP and a permanent bonus of 1%."},
        {"Saving", "The game saves every 300 seconds and when it quits. The quit menu can also save to the cloud."},
    };
    const int32_t count = static_cast<int32_t>(std::size(topics));
    ui.helpContent = Array<Ref<Node>>::New(count);
    for (int32_t i = 0; i < count; ++i) {
      addPressButton(*ui.helpPanel, std::string("Topic") + topics[i].title, {0, 400.0f - 110.0f * i}, {600, 90},
                     topics[i].title, kButton, 34, [&u = ui, i] { u.openHelpOptions(i); });
      Ref<Node> page = addCaption(*ui.helpOptions, std::string("Page") + topics[i].title, {0, 0}, {900, 1000},
                                  topics[i].text, 34, TextAlign::UpperLeft, kPanelInk);
      page->setActive(false);
      ui.helpContent[i] = page;
    }
  }

  // The shop's advert section: the advert options with the boosts' state,
  // and the promo page.
  void advertSection() {
    Node& shop = *ui.shopPanel;
    addPressButton(shop, "AdsPage", {-200, 500}, {300, 80}, "Adverts", kButton, 34, [&u = ui] { u.openAds(); });
    addPressButton(shop, "PromoPage", {200, 500}, {300, 80}, "Promo", kButton, 34, [&u = ui] { u.openPromo(); });
    ui.adsPanel = page(shop, "Adverts", {0, -80}, {960, 1060}, "");
    ui.promoPanel = page(shop, "Promo", {0, -80}, {960, 1060}, "");
    closePanelNode(*ui.promoPanel);
    const char* offers[] = {"+100% game speed",       "Reset tree",      "+100% EXP",
                            "Reset skills and slots", "New PVP players", "Reset perks"};
    for (int32_t i = 0; i < 6; ++i)
      addPressButton(*ui.adsPanel, "Offer" + std::to_string(i), {0, 420.0f - 100.0f * i}, {700, 85}, offers[i], kButton,
                     34, [&u = ui, i] { u.adConfirmOption(i); });
    GameController& gc = game.gameController();
    Ref<Node> speedBoost = addCaption(*ui.adsPanel, "SpeedBoost", {-240, -230}, {440, 60}, "Game speed boost", 32,
                                      TextAlign::MiddleCenter, kPanelInk);
    Ref<Node> expBoost = addCaption(*ui.adsPanel, "ExpBoost", {240, -230}, {440, 60}, "EXP boost", 32,
                                    TextAlign::MiddleCenter, kPanelInk);
    gc.RADBoostText = speedBoost;
    gc.RADBoostTextExp = expBoost;
    gc.RADBoostTimerText = addCaption(*ui.adsPanel, "SpeedBoostTimer", {-240, -290}, {440, 60}, "00:00:00", 32,
                                      TextAlign::MiddleCenter, kPanelDim);
    gc.RADBoostTimerTextExp = addCaption(*ui.adsPanel, "ExpBoostTimer", {240, -290}, {440, 60}, "00:00:00", 32,
                                         TextAlign::MiddleCenter, kPanelDim);
    Ref<Node> booster = addPressButton(*ui.adsPanel, "AutoBooster", {-240, -400}, {440, 90}, "Auto booster", kButton,
                                       34, [&c = gc] { c.autoBoost(); });
    gc.autoBoostText = booster->findChild("Label");
    setLabelColour(gc.autoBoostText, Color::white);
    gc.BoostTimerText = addCaption(*ui.adsPanel, "BoosterTimer", {240, -400}, {440, 60}, "00:00:00", 32,
                                   TextAlign::MiddleCenter, kPanelDim);

    AdController& ads = game.adController();
    addCaption(*ui.promoPanel, "Caption", {0, 300}, {900, 60}, "Type a promo code", 36, TextAlign::MiddleCenter,
               kPanelDim);
    Ref<Node> entry = addNode(*ui.promoPanel, "Entry", {0, 180}, {700, 100});
    entry->addImage().color = kCard;
    entry->addInputField().characterLimit = 32;
    addLabel(*entry, "", 40, kPanelInk, TextAlign::MiddleLeft);
    ads.promoText = entry;
    addPressButton(*ui.promoPanel, "Claim", {0, 40}, {320, 90}, "Claim", kButton, 36,
                   [&a = ads] { a.checkPromoText(); });
  }

  void overlays() {
    ui.popupPanel = overlay("PopupPanel", {1000, 900}, "Welcome", &UIController::closePopupButton);
    ui.confirmPanel = overlay("ConfirmPanel", {900, 500}, "Are you sure?", &UIController::closeConfirmButton);
    // No close control: the panel closes only as its rewards are taken.
    ui.rewardPanel = overlay("RewardPanel", {1000, 1650}, "While you were away", nullptr);
    buildOfflinePanel(game, *ui.rewardPanel);
    ui.dailyPanel = overlay("DailyPanel", {1000, 1300}, "DAILY QUESTS", &UIController::closeDailyPanel);
    buildDailyPanel(game, *ui.dailyPanel);
    ui.adConfirmPanel = overlay("AdConfirmPanel", {900, 560}, "Watch an advert?", &UIController::closeAdConfirmPanel);
    addPressButton(*ui.adConfirmPanel, "Confirm", {0, -180}, {320, 90}, "Confirm", kButton, 36,
                   [&u = ui] { u.adConfirmedOption(); });
    ui.adText = addCaption(*ui.adConfirmPanel, "Text", {0, 40}, {860, 320}, "", 34, TextAlign::UpperCenter, kPanelInk);
    ui.adPanelSize = ui.adConfirmPanel;
    ui.passiveConfirmPanel =
        overlay("PassiveConfirmPanel", {900, 500}, "Take this talent?", &UIController::closepassiveConfirmPanel);
    ui.petPopupPanel = overlay("PetPopupPanel", {1000, 1100}, "Pet", &UIController::closePetPopupPanel);

    ui.settingsPanel = overlay("SettingsPanel", {1000, 900}, "Settings", &UIController::closeSettingPanel);
    ui.gameversionText =
        addCaption(*ui.settingsPanel, "Version", {0, 300}, {940, 60}, "", 32, TextAlign::MiddleCenter, kPanelDim);
    Ref<Node> textToggle = addNode(*ui.settingsPanel, "BattleTextToggle", {-300, 180}, {80, 80});
    textToggle->addToggle().setIsOn(true, false);
    addCaption(*ui.settingsPanel, "BattleTextLabel", {60, 180}, {600, 80}, "Battle texts", 38, TextAlign::MiddleLeft,
               kPanelInk);
    ui.battletext = textToggle;
    settingsChoices();

    ui.quitPanel = overlay("QuitPanel", {900, 700}, "Quit?", &UIController::closeQuitPanel);
    const char* quitChoices[] = {"Quit", "Save and quit", "Cloud save and quit", "Save, cloud save and quit",
                                 "Save and cloud save"};
    for (int32_t i = 0; i < 5; ++i)
      addPressButton(*ui.quitPanel, "Option" + std::to_string(i), {0, 200.0f - 110.0f * i}, {700, 90}, quitChoices[i],
                     kButton, 34, [&u = ui, i] { u.quitMenuOption(i); });
    ui.shopPanel = overlay("ShopPanel", {1000, 1300}, "Shop", nullptr);
    addPressButton(*ui.shopPanel, "Close", {430, 600}, {100, 80}, "X", kButton, 40, [&u = ui] { u.bugPanelclose(); });
    advertSection();
    ui.bugPanel = overlay("BugPanel", {1000, 1300}, "Bug report", nullptr);
    addPressButton(*ui.bugPanel, "Close", {430, 600}, {100, 80}, "X", kButton, 40, [&u = ui] { u.bugPanelclose(); });
    ui.bugText = addCaption(*ui.bugPanel, "Text", {0, -40}, {940, 1100}, "", 28, TextAlign::UpperLeft, kPanelInk);

    // The log panel: the combat and death logs, and the help pages.
    ui.logPanel = overlay("LogPanel", {1000, 1400}, "Battle log", nullptr);
    Node& log = *ui.logPanel;
    addPressButton(log, "Close", {430, 650}, {100, 80}, "X", kButton, 40, [&u = ui] { u.bugPanelclose(); });
    addPressButton(log, "CombatPage", {-250, 560}, {300, 80}, "Combat", kButton, 34, [&u = ui] { u.combatLogPanel(); });
    addPressButton(log, "DeathPage", {100, 560}, {300, 80}, "Deaths", kButton, 34, [&u = ui] { u.deathLogPanel(); });
    const Vec2 logPageSize{960, 1180};
    ui.combatPanel = page(log, "CombatLog", {0, -70}, logPageSize, "");
    ui.deathPanel = page(log, "DeathLog", {0, -70}, logPageSize, "");
    ui.helpPanel = page(log, "Help", {0, -70}, logPageSize, "Help");
    ui.helpOptions = page(log, "HelpTopic", {0, -70}, logPageSize, "");
    for (Ref<Node>* p : {&ui.combatPanel, &ui.deathPanel, &ui.helpPanel, &ui.helpOptions}) closePanelNode(**p);
    addPressButton(log, "HelpPage", {370, 560}, {200, 80}, "Help", kButton, 34, [&u = ui] { u.openHelp(); });
    helpPages();
    scrollingLog(game, *ui.combatPanel, "Lines", ui.logControl);
    scrollingLog(game, *ui.deathPanel, "Lines", ui.deathlogControl);

    // The tooltip switches only its transparency; it never takes touches.
    ui.tooltipPanel = addPanel(*root, "TooltipPanel", {0, 200}, {900, 600}, Color::fromBytes(30, 30, 40, 235));
    ui.tooltipPanel->canvasGroup()->renderLayer = 30;
    ui.tooltipPanel->canvasGroup()->setAlpha(0);
    ui.tooltipPanel->canvasGroup()->blocksRaycasts = false;
    // The tooltips resize the panel around its centre; the text, centred
    // too, stays inside it.
    ui.tooltipText = addCaption(*ui.tooltipPanel, "Text", {0, 0}, {660, 960}, "", 24, TextAlign::MiddleLeft, kPanelInk);
    ui.tooltipPanelSize = ui.tooltipPanel;

    // Message boxes open in their own container, over every dialog.
    ui.mainCanvas = addNode(*root, "MessageBoxes", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
    ui.mainCanvas->addCanvasGroup().renderLayer = 40;
  }
};

}  // namespace

// The saved tables whose length the scene sets; a load replaces them with
// the saved ones. Their entries start at a new account's values. The quest
// panel authors its own (scene/QuestPanelScene.cpp).
void savedTables(Game& game) {
  constexpr int32_t kBagGuidanceElements = 10;
  constexpr int32_t kUniqueItems = 11;
  constexpr int32_t kTrainingRows = 32;
  constexpr int32_t kGearSlots = 6;
  constexpr int32_t kJewelSlots = 4;
  constexpr int32_t kOneTimeQuests = 50;
  constexpr int32_t kPerKillQuests = 14;
  constexpr int32_t kMapQuests = 12;
  const auto size = [](auto& a, int32_t n) {
    if (!a) a = std::remove_reference_t<decltype(a)>::New(n);
  };
  UIController& ui = game.uiController();
  size(ui.newAccountMapBagBool, kBagGuidanceElements);
  InventoryController& inv = game.inventoryController();
  if (!inv.inventoryUnlocked) {
    inv.inventoryUnlocked = Array<Ref<Inventory>>::New(kUniqueItems);
    for (Ref<Inventory>& item : inv.inventoryUnlocked) item = New<Inventory>();
  }
  size(inv.maxUnlocked, kUniqueItems);
  size(inv.autoToggle, kTrainingRows);
  EquipController& equip = game.equipController();
  size(equip.equipActive, kGearSlots);
  size(equip.equipActiveJewel, kJewelSlots);
  QuestController& q = game.questController();
  size(q.questGoalOne, kOneTimeQuests);
  size(q.questCompletedOne, kOneTimeQuests);
  size(q.questGoalPer, kPerKillQuests);
  size(q.questTrackerPer, kPerKillQuests);
  size(q.questRewardPer, kPerKillQuests);
  size(q.mapQuestCompleted, kMapQuests);
  size(q.mapQuestTracker, kMapQuests);
}

Ref<Node> buildGameScene(Game& game) {
  // The world records come with the scene, as its other data do; a load
  // replaces them with the saved ones.
  WorldController& worlds = game.worldController();
  if (worlds.world.lengthOrZero() < WorldController::kWorlds) {
    worlds.world = Array<Ref<World>>::New(WorldController::kWorlds);
    for (Ref<World>& w : worlds.world) w = New<World>();
  }
  savedTables(game);
  Builder b{game, game.uiController(), nullptr};
  b.root = addNode(game.screen().root(), "GameScreen", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
  b.root->addImage().color = kBackdrop;
  b.templates();
  b.field();
  Ref<Node> heroVitals = b.vitals("HeroVitals", {-270, 590}, "HERO", false);
  b.vitals("EnemyVitals", {270, 590}, "ENEMIES", true);
  game.uiController().heroVitals = heroVitals;
  b.topBar();
  b.tabs();
  b.overlays();
  buildPetPanel(game, *b.root);
  // The pet gates were made with the quest panel, before the pet cells.
  placePetGateCovers(game, game.petController().petSlotPicked);
  // The hero panel's tree tab is this canvas's place.
  buildTreePanel(game, *game.uiController().heroTreePanel);
  buildLootReveals(game);
  buildLoginScreens(game, *b.root);
  buildSaveDialogs(game);
  game.uiController().Start();
  return b.root;
}

}  // namespace fw
