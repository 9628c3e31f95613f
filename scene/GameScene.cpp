#include "scene/GameScene.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "maps/InventoryController.h"
#include "maps/PetController.h"
#include "platform/core/App.h"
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
#include "shell/PanelSwitch.h"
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
// The welcome text names these two: green bars, the time between attacks;
// the yellow bar, the time a battle has.
constexpr Color kCastFill = Color::fromBytes(120, 200, 120);
constexpr Color kTimeFill = Color::fromBytes(240, 200, 80);
// Dark enough for the white percentage on it.
constexpr Color kExpFill = Color::fromBytes(120, 80, 180);
constexpr Color kButton = Color::fromBytes(220, 190, 110);
// The face of a button the game greys at times: its light label stays
// legible at half alpha, where a gold face's dark one does not.
constexpr Color kGreyedButton = Color::fromBytes(70, 82, 112);
// The tab buttons' face: dark enough for the grey label of a closed tab.
constexpr Color kTabFace = Color::fromBytes(14, 16, 22);

constexpr int kEnemyPictures = 13;
constexpr int kLootPictures = 12;
constexpr int kPets = 4;
constexpr int32_t kWorlds = WorldController::kWorlds;
constexpr int32_t kRaidSlots = 4;
constexpr int32_t kDungeonSlots = 4;
constexpr int32_t kTitanSlots = 12;
constexpr int32_t kGuidanceElements = 25;
constexpr int32_t kSupplyElements = 150;

// Slot rows: the name's column and the button's.
constexpr float kRowNameWidth = 200;
constexpr float kRowButtonWidth = 160;
// The strip a list's scroll bar takes at its right.
constexpr float kScrollBarRoom = 20;
// A line of the settings: the version, the battle-text switch.
constexpr float kSettingsLine = 72;
// The settings' buttons, two a row, the saves' button after them.
constexpr int32_t kSettingsChoices = 11;
constexpr int32_t kSettingsRows = (kSettingsChoices + 2) / 2;

// Render layers of the canvas root, bottom to top: the dialogs (over the
// login screens, which ask questions of their own), the message boxes, the
// floating messages, the quit menu and the tooltip.
constexpr int32_t kDialogLayer = 36;
constexpr int32_t kMessageLayer = 40;
constexpr int32_t kNoticeLayer = 42;
constexpr int32_t kQuitLayer = 45;
constexpr int32_t kTooltipLayer = 50;

// The lowest a loot icon comes to rest, on the canvas: the icons start at
// (0, -900) on the combat layer and drift down by up to 36 before they
// rest; they are 70 high.
constexpr float kLootLowest = kCombatLayerAt.y + kCombatLayerScale * (-900 - 36 - 35);
// Every tab's content lies a gap below it.
static_assert(kit::kTabAt.y + kit::kTabContentTop <= kLootLowest - kit::kGap);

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

std::vector<Ref<Node>> listOf(const Array<Ref<Node>>& a) { return {a.begin(), a.end()}; }

// A small icon that other parts of the game show and hide.
Ref<Node> icon(Node& parent, std::string name, Vec2 pos, float side, Sprite sprite, Color tint) {
  Ref<Node> n = addPicture(parent, std::move(name), pos, {side, side}, std::move(sprite), tint);
  n->setActive(false);
  return n;
}

// A log's list filling its page; each line one row that shrinks to fit.
Ref<Node> scrollingLog(Node& page, std::string name, TextLogControl*& control) {
  Ref<Node> list = addList(page, std::move(name), {0, 0}, page.size(), 1, 4, kTrack);
  Ref<Node> line = addNode(*list, "Line", {0, 0}, {page.width() - kScrollBarRoom, 40});
  shrinkToFit(addLabel(*line, "", 30, kPanelInk, TextAlign::MiddleLeft));
  line->addBehaviour<TextLogItem>();
  line->setTakesTouch(false);
  line->setActive(false);
  TextLogControl& log = list->addBehaviour<TextLogControl>();
  log.textTemplate = line;
  control = &log;
  return list;
}

// A dialog's title row: the title across the top, centred between room for
// the close button (X) at the top right and as much on the left.
Box headBox(Vec2 size) { return Stack::column(innerBox(size)).next(kit::kCloseSide); }
Box titleBox(Vec2 size) {
  const Box head = headBox(size);
  return {head.at, {head.size.x - 2 * (kit::kCloseSide + kit::kGap), head.size.y}};
}
Box closeBox(Vec2 size) { return Stack::row(headBox(size)).last(kit::kCloseSide); }

// Keeps a dialog's title and close button in its title row while the game
// sizes the dialog for what it shows (a question, an advert's offer): the
// row is laid out as the dialog first comes onto the canvas, after the
// scene is built, and again whenever the dialog's size changes.
class DialogChrome final : public Behaviour {
 public:
  void onFirstEnable() override { layOut(); }
  void onResize() override { layOut(); }

 private:
  void layOut() {
    const Vec2 size = node().size();
    if (const Ref<Node> title = node().findChild("Title")) place(*title, titleBox(size));
    if (const Ref<Node> close = node().findChild("Close")) {
      place(*close, closeBox(size));
      if (const Ref<Node> label = close->findChild("Label")) label->setSize(close->size());
    }
  }
};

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
      // Wide enough for a floating message's sentence on one or two lines.
      n->setSize(1200, 70);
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
      // The box itself is only its frame; around the frame lies its backdrop.
      box->setTakesTouch(false);
      closePanelNode(*box);
      box->canvasGroup()->modal = true;
      box->addBehaviour<showThis>();
      Ref<Node> frame = addNode(*box, "Frame", {0, 0}, {1000, 500});
      frame->addImage().color = Color::fromBytes(52, 60, 84);
      Ref<Node> message = addCaption(*frame, "Message", {0, 40}, {940, 360}, "", 36, TextAlign::MiddleCenter);
      shrinkToFit(*message->text());
      Ref<Node> close = addTextButton(*frame, "Close", {0, -180}, {300, 90}, "OK", kButton, 40);
      DestroyThis& d = close->addBehaviour<DestroyThis>();
      d.popUpParent = box;
      close->button()->onClick = [&d] { d.destroyThis(); };
      // The message and the close button follow the frame's size. The
      // message keeps the alignment the box gave it (upper centre) and the
      // frame's whole width inside its margins, so that every line of a long
      // message reads on one line of its own.
      box->setOnFirstActive([](Node& b) {
        Ref<Node> f = b.findChild("Frame");
        Stack column = Stack::column(innerBox(f->size()));
        Node& close = *f->findChild("Close");
        close.setPosition(column.last(close.height()).at);
        place(*f->findChild("Message"), column.rest());
      });
      return box;
    });
  }

  void topBar() {
    Ref<Node> top = addPanel(*root, "TopBar", {0, 855}, {1080, 210}, kBar);
    // Top buttons, and the row that the toggle opens.
    Ref<Node> buttons = addNode(*top, "Buttons", {0, -10}, {1080, kit::kButtonHeight});
    struct TopButton {
      const char* name;
      void (UIController::*press)();
    };
    const TopButton tops[] = {{"Settings", &UIController::showSettingPanel},
                              {"Shop", &UIController::shopPanelOpen},
                              {"Log", &UIController::combatLogOpen},
                              {"Daily", &UIController::showDailyPanel},
                              {"Report", &UIController::bugPanelOpen}};
    Stack across = Stack::row(Box{{0, 0}, {buttons->width() - 2 * kit::kMargin, buttons->height()}});
    const Box moreBox = across.last(kit::kButtonMinWidth);
    const std::vector<Box> topBoxes = across.split(static_cast<int32_t>(std::size(tops)));
    for (size_t i = 0; i < std::size(tops); ++i)
      addPressButton(*buttons, tops[i].name, topBoxes[i].at, topBoxes[i].size, tops[i].name, kButton, 30,
                     [&u = ui, press = tops[i].press] { (u.*press)(); });
    Ref<Node> more = addPressButton(*buttons, "More", moreBox.at, moreBox.size, "...", kButton, 34,
                                    [&u = ui] { u.topbuttonsPanel(); });
    // The pins sit at the top right corners of their buttons.
    const auto pinAt = [](const Node& b) { return Vec2{b.width() / 2 - 12, b.height() / 2 - 10}; };
    ui.pinTopBar = icon(*more, "Pin", pinAt(*more), 26, Sprite{"pic/dot"}, Color::red);
    Node& daily = *buttons->findChild("Daily");
    game.dailyController().pin = icon(daily, "Pin", pinAt(daily), 26, Sprite{"pic/dot"}, Color::red);
    // The row that "..." opens hangs below it, at the canvas's right edge.
    const Vec2 menuSize{420, 2 * kit::kMargin + 2 * 80 + kit::kGap};
    const float menuTop = top->position().y + buttons->position().y - buttons->height() / 2 - kit::kGap;
    ui.topbuttonspanel =
        addPanel(*root, "TopButtonsPanel",
                 {Screen::canvasWidth / 2 - kit::kMargin - menuSize.x / 2, menuTop - menuSize.y / 2}, menuSize, kCard);
    closePanelNode(*ui.topbuttonspanel);
    ui.topbuttonspanel->canvasGroup()->renderLayer = 15;
    Stack menu = Stack::column(innerBox(menuSize));
    const Box quitBox = menu.next(80);
    const Box helpBox = menu.next(80);
    // A choice folds the row, so that it does not hang on under what the
    // choice opened.
    const auto fold = [](UIController& u) {
      if (u.topbuttonspanelopen) u.topbuttonsPanel();
    };
    addPressButton(*ui.topbuttonspanel, "Quit", quitBox.at, quitBox.size, "Quit menu", kButton, 32, [&u = ui, fold] {
      fold(u);
      u.showQuitMenu();
    });
    addPressButton(*ui.topbuttonspanel, "Help", helpBox.at, helpBox.size, "Battle log", kButton, 32, [&u = ui, fold] {
      fold(u);
      u.combatLogOpen();
      u.combatLogPanel();
    });
    // The battle timer and the frame rate.
    Ref<Node> timer = addNode(*top, "Timer", {0, -80}, {1080, 40});
    addCaption(*timer, "Caption", {-470, 0}, {120, 40}, "TIME", 28, TextAlign::MiddleCenter, kPanelDim);
    ui.timeBar = bar(*timer, "TimeBar", {-40, 0}, {700, 22}, kTimeFill);
    ui.timeBar->image()->setFillAmount(1);
    // The frame rate has its own caption, so its number is not read as the
    // battle's seconds.
    addCaption(*timer, "FpsCaption", {365, 0}, {90, 40}, "FPS", 24, TextAlign::MiddleCenter, kPanelDim);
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
      // The count in the ink that reads on its charge's colour.
      addCaption(*c, "Count", {0, 0}, {56, 56}, "0", 30, TextAlign::MiddleCenter, inkOn(chargeTints[i]));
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
    // At the field's upper right, clear of the pets' places and the hero.
    ui.surrenderButtonObj =
        addPressButton(*root, "Surrender", {Screen::canvasWidth / 2 - kit::kMargin - 100, 395},
                       {200, kit::kButtonHeight}, "Surrender", kCard, 30, [&u = ui] { u.surrenderButton(); });
    setLabelColour(ui.surrenderButtonObj, kPanelInk);

    // The hit-on-hero flashes: the hero's figure lit by the blow, each
    // with the spark in its own place.
    ui.ehitImage = Array<Ref<Node>>::New(3);
    for (int i = 0; i < 3; ++i) {
      Ref<Node> flash = addPicture(*root, "HeroHit" + intText(i + 1), kHeroAt, kHeroSize, Sprite{"pic/herohit", i});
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

  // A page of a tab that a later part of the game fills, with its title at
  // the top unless the title is empty (the page buttons name the page). A
  // page with a face hides the pages beneath it.
  Ref<Node> page(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string title, Color face = {}) {
    Ref<Node> p = addNode(parent, std::move(name), pos, size);
    if (face.a > 0) p->addImage().color = face;
    p->addCanvasGroup();
    if (!title.empty())
      addCaption(*p, "Title", {0, size.y * 0.5f - 40}, {size.x - 40, 60}, std::move(title), 40, TextAlign::MiddleCenter,
                 kPanelDim);
    return p;
  }

  Array<Ref<Node>> pages(Node& parent, std::initializer_list<std::pair<const char*, const char*>> names, Vec2 pos,
                         Vec2 size, bool firstShown, Color face = {}) {
    Array<Ref<Node>> out = Array<Ref<Node>>::New(static_cast<int32_t>(names.size()));
    int32_t i = 0;
    for (auto [name, title] : names) {
      out[i] = page(parent, name, pos, size, title, face);
      if (i > 0 || !firstShown) closePanelNode(*out[i]);
      ++i;
    }
    return out;
  }

  // A slot row: child 0 its name, child 1 its text, child 2 what the kind
  // of row adds (`extraWidth` wide), child 3 its button (shell/SlotRows.h);
  // from the left to the right in that order, the text taking what the
  // others leave. The button's face is gold, or `buttonFace` where the
  // game greys a row's button.
  Ref<Node> slotRow(Node& list, std::string name, std::string title, Vec2 size, int32_t font, float extraWidth,
                    std::function<void()> onClick, Color buttonFace = kButton) {
    Ref<Node> row = addBox(list, std::move(name), {0, 0}, size, kCard);
    Stack across = Stack::row(innerBox(size, kit::kGap));
    const Box nameBox = across.next(kRowNameWidth);
    const Box buttonBox = across.last(kRowButtonWidth);
    const Box extraBox = extraWidth > 0 ? across.last(extraWidth) : Box{{buttonBox.left(), 0}, {0, 0}};
    const Box infoBox = across.rest();
    shrinkToFit(
        *addCaption(*row, "Name", nameBox.at, nameBox.size, std::move(title), 28, TextAlign::MiddleLeft, kButton)
             ->text());
    Ref<Node> info = addNode(*row, "Info", infoBox);
    shrinkToFit(*addCaption(*info, "Text", {0, 0}, infoBox.size, "", font, TextAlign::MiddleLeft)->text());
    addNode(*row, "Extra", extraBox);
    addPressButton(*row, "Button", buttonBox.at, {buttonBox.size.x, kit::kButtonHeight}, "FIGHT", buttonFace, 30,
                   std::move(onClick));
    return row;
  }

  // A page's list of rows, filling the page.
  Ref<Node> rowList(Node& page) {
    const Box inside = innerBox(page.size(), 0);
    return addList(page, "Rows", inside.at, inside.size, 1, kit::kGap);
  }

  // A row's width in a list that fills its page: the list's scroll bar
  // keeps its own strip at the right.
  static float rowWidth(const Node& list) { return list.width() - kScrollBarRoom; }

  // The world panel: each world's row above its boss's row.
  void worldRows() {
    WorldController& worlds = game.worldController();
    const char* names[kWorlds] = {"Normal", "Fire", "Ice", "Lightning", "Wind", "Chaos", "Holy", "Abyss"};
    Ref<Node> list = rowList(*ui.bossPanel);
    const Vec2 size{rowWidth(*list), 104};
    worlds.worldSlots = Array<Ref<Node>>::New(kWorlds);
    worlds.bossSlots = Array<Ref<Node>>::New(kWorlds);
    for (int32_t i = 0; i < kWorlds; ++i) {
      const std::string n = intText(i + 1);
      // The chosen row's button reads "HERE", greyed.
      worlds.worldSlots[i] = slotRow(
          *list, "World" + n, std::string(names[i]) + "\nWorld", size, 26, 0, [&worlds, i] { worlds.setWorld(i); },
          kGreyedButton);
      worlds.bossSlots[i] = slotRow(
          *list, "Boss" + n, std::string(names[i]) + "\nBoss", size, 26, 0, [&worlds, i] { worlds.setBoss(i); },
          kGreyedButton);
    }
  }

  // The raid, dungeon and titan lists, and the tower and mirror buttons.
  void modePages() {
    BattleController& battle = game.battleController();
    PetController& pets = game.petController();
    Ref<Node> raids = rowList(*ui.raidPanel);
    ui.raidSlots = Array<Ref<Node>>::New(kRaidSlots);
    pets.raidTimesText = Array<Ref<Node>>::New(kRaidSlots);
    for (int32_t i = 0; i < kRaidSlots; ++i) {
      const Ref<Node> row = slotRow(*raids, "Raid" + intText(i + 1), "Raid " + intText(i + 1), {rowWidth(*raids), 104},
                                    28, 130, [&u = ui, i] { u.raidButton(i); });
      pets.raidTimesText[i] = addCaption(*row->child(2), "Cooldown", {0, 0}, row->child(2)->size(), "00:00:00", 26,
                                         TextAlign::MiddleCenter, kPanelDim);
      ui.raidSlots[i] = row;
      battle.raidPetFactor[i] = std::pow(5.0, i);
    }

    Ref<Node> dungeons = rowList(*ui.dungeonPanel);
    ui.dungeonSlots = Array<Ref<Node>>::New(kDungeonSlots);
    const char* dungeonNames[kDungeonSlots] = {"Health\nDungeon", "Mana\nDungeon", "Knowledge\nDungeon",
                                               "Orb\nDungeon"};
    for (int32_t i = 0; i < kDungeonSlots; ++i) {
      // The level's minus above its plus, beside the text.
      const Ref<Node> row = slotRow(*dungeons, "Dungeon" + intText(i + 1), dungeonNames[i],
                                    {rowWidth(*dungeons), 2 * kit::kButtonHeight + 3 * kit::kGap}, 26,
                                    kit::kButtonMinWidth, [&u = ui, i] { u.dungeonButton(i); });
      Node& levels = *row->child(2);
      Stack upDown = Stack::column(Box{{0, 0}, levels.size()});
      const Box minus = upDown.next(kit::kButtonHeight);
      const Box plus = upDown.next(kit::kButtonHeight);
      addPressButton(levels, "Minus", minus.at, minus.size, "-", kButton, 40, [&battle, i] { battle.minusDungeon(i); });
      addPressButton(levels, "Plus", plus.at, plus.size, "+", kButton, 40, [&battle, i] { battle.plusDungeon(i); });
      ui.dungeonSlots[i] = row;
    }
    battle.dungeonLevelUnlocked[0] = true;

    Ref<Node> titans = rowList(*ui.TitanPanel);
    ui.titanSlots = Array<Ref<Node>>::New(kTitanSlots);
    for (int32_t i = 0; i < kTitanSlots; ++i) {
      const Ref<Node> row = slotRow(*titans, "Titan" + intText(i + 1), "Titan " + intText(i + 1),
                                    {rowWidth(*titans), 104}, 28, 0, [&u = ui, i] { u.titanButton(i); });
      ui.titanSlots[i] = row;
      battle.titanFactor[i] = std::pow(10.0, i);
    }

    // The page buttons that open the three lists, which progress reveals.
    Node& combat = *ui.Panels[0];
    ui.raidButtonObj = combat.findChild("PageRaid");
    ui.DungeonButtonObj = combat.findChild("PageDungeon");
    ui.titanButtonObj = combat.findChild("PageTitan");

    // The tower and the mirror side by side at the top of the page.
    Node& more = *ui.combatMorePanel;
    Stack moreColumn = Stack::column(innerBox(more.size(), 0));
    const std::vector<Box> modes = Stack::row(moreColumn.next(110)).split(2);
    const Ref<Node> tower =
        addPressButton(more, "Tower", modes[0].at, modes[0].size, "Tower", kCard, 40, [&u = ui] { u.towerbutton(); });
    const Ref<Node> mirror = addPressButton(more, "Mirror", modes[1].at, modes[1].size, "Mirror", kCard, 40,
                                            [&u = ui] { u.mirrorbutton(); });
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
    Ref<Node> area = addNode(*root, "Tabs", kit::kTabAt, kit::kTabSize);
    const char* names[] = {"CombatTab", "SkillsTab", "TownTab", "ItemsTab", "QuestsTab", "HeroTab"};
    for (int i = 0; i < 6; ++i) {
      Ref<Node> t = addPanel(*area, names[i], {0, 0}, kit::kTabSize, kBar);
      t->canvasGroup()->renderLayer = i == 0 ? 5 : 9;
      if (i != 0) closePanelNode(*t);
      ui.Panels[i] = t;
    }
    // The Fight tab is open from the start: until the first tab switch the
    // text builders read these flags as the scene sets them.
    ui.currentPanel = 0;
    ui.combatOpened = true;
    ui.skillOpened = ui.townOpened = ui.questOpened = ui.heroOpened = false;
    // Each tab's content lies below the strip at its top where the loot
    // icons come to rest: most tabs have a row of page buttons there and
    // their pages below it.
    const Box row = tabButtonRow();
    const Box pagesBox = tabPages();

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
    const std::vector<Box> pageButtons = Stack::row(row).split(7);
    std::vector<Ref<Node>> combatRow;
    for (int i = 0; i < 7; ++i)
      combatRow.push_back(addPressButton(combat, std::string("Page") + combatButtons[i].caption, pageButtons[i].at,
                                         pageButtons[i].size, combatButtons[i].caption, kButton, 28,
                                         [&u = ui, open = combatButtons[i].open] { (u.*open)(); }));
    const Box combatPage = pagesBox;
    Array<Ref<Node>> combatPages = pages(combat,
                                         {{"EnemyStats", ""},
                                          {"Bosses", ""},
                                          {"Pvp", ""},
                                          {"More", ""},
                                          {"Raids", ""},
                                          {"Dungeons", ""},
                                          {"Titans", ""}},
                                         combatPage.at, combatPage.size, true);
    Ref<Node>* combatRefs[] = {&ui.enemystatsPanel, &ui.bossPanel,    &ui.pvpPanel,  &ui.combatMorePanel,
                               &ui.raidPanel,       &ui.dungeonPanel, &ui.TitanPanel};
    for (int i = 0; i < 7; ++i) *combatRefs[i] = combatPages[i];
    markOpenPage(game.scheduler(), combatRow, listOf(combatPages));
    ui.enemyText = addCaption(*ui.enemystatsPanel, "Info", {0, 0}, innerBox(combatPage.size, kit::kGap).size, "", 26,
                              TextAlign::UpperLeft);
    shrinkToFit(*ui.enemyText->text());
    worldRows();
    modePages();
    buildPvpPanel(game, *ui.pvpPanel);

    // Skills: the skill cards' page, with one sub-page per owner.
    Node& skills = *ui.Panels[1];
    const char* owners[] = {"Hero", "Pet 1", "Pet 2", "Pet 3", "Pet 4"};
    const std::vector<Box> ownerBoxes = Stack::row(row).split(5);
    std::vector<Ref<Node>> ownerRow;
    for (int i = 0; i < 5; ++i)
      ownerRow.push_back(addPressButton(skills, std::string("Owner") + intText(i), ownerBoxes[i].at,
                                        ownerBoxes[i].size, owners[i], kButton, 30,
                                        [&u = ui, i] { u.skillPanelPick(i); }));
    // A page holds its owner's block at its top, whose own title names the
    // owner; the block and the dock beneath fill the page, which so has no
    // title of its own.
    const Vec2 pageSize = pagesBox.size;
    Ref<Node> cards = addNode(skills, "SkillCardPage", pagesBox.at, pageSize);
    ui.skillpetPanels = pages(
        *cards, {{"SkillPage0", ""}, {"SkillPage1", ""}, {"SkillPage2", ""}, {"SkillPage3", ""}, {"SkillPage4", ""}},
        {0, 0}, pageSize, true);
    markOpenPage(game.scheduler(), ownerRow, listOf(ui.skillpetPanels));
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

    // The tab button names the town; its page buttons take the top.
    const Box townBox = tabContent();
    Ref<Node> townPage = page(*ui.Panels[2], "TownPage", townBox.at, townBox.size, "");

    Node& items = *ui.Panels[3];
    // The item pages open over one another: each hides the one beneath.
    // The tab's own row: the Maps button (scene/MapPanelScene.cpp), the maps
    // guide (scene/AscendScene.cpp) and the gear bag's count.
    ui.equipPanels = pages(items, {{"GearPage", "Gear"}, {"JewelPage", "Jewels"}, {"RingPage", "Rings"}}, pagesBox.at,
                           pagesBox.size, true, kBar);
    ui.mapPanels =
        pages(items, {{"MapPage", "Maps"}, {"MapCraftPage", "Map crafting"}}, pagesBox.at, pagesBox.size, false, kBar);
    const Box bagCount = itemsTabRow().count;
    ui.equipInvCount = addCaption(items, "BagCount", bagCount.at, bagCount.size, "0 / 100", 32,
                                  TextAlign::MiddleCenter, kPanelInk);
    buildGearTab(game);
    buildTradeCraftPanels(game);
    buildGearPageButtons(game);
    ui.mapSlotParentContent = addNode(*ui.mapPanels[0], "MapList", {0, 0}, pagesBox.size);
    ui.mapSlotParentContent->addScrollList();
    buildMapPanels(game);
    markItemPages();

    buildQuestPanel(game, *ui.Panels[4]);
    buildQuestGateCovers(game);
    // After the item pages: the town's research buttons are the reveal objects
    // that name them.
    buildTownScene(game, *townPage);
    buildAscendPanels(game);

    // The experience bar, the game screen's, in the hero tab's row of page
    // buttons.
    Node& heroTab = *ui.Panels[5];
    Ref<Node> expText;
    const Box exp = heroExpBarBox();
    ui.expBar = bar(heroTab, "ExpBar", exp.at, exp.size, kExpFill, &expText, 32);
    ui.cHeroEXPText = expText;
    buildHeroPanel(game, heroTab);

    // The bottom buttons.
    Ref<Node> bottom = addPanel(*root, "BottomBar", {0, -905}, {1080, 110}, kBar);
    const char* captions[] = {"Fight", "Skills", "Town", "Items", "Quests", "Hero"};
    ui.redDotUI = Array<Ref<Node>>::New(6);
    for (int i = 0; i < 6; ++i) {
      Ref<Node> b = addNode(*bottom, captions[i], {-450.0f + 180.0f * i, 0}, {170, 96});
      b->addImage().color = kTabFace;
      b->addButton().onClick = [&u = ui, i] { u.ShowPanel(i); };
      Ref<Node> img = addPicture(*b, "Icon", {0, 14}, {44, 44}, Sprite{"pic/tab", i},
                                 i == 0 ? Color::fromBytes(233, 197, 94) : Color::grey);
      addCaption(*b, "Label", {0, -28}, {170, 36}, captions[i], 28, TextAlign::MiddleCenter,
                 i == 0 ? Color::fromBytes(233, 197, 94) : Color::grey);
      ui.botButtons[i] = b;
      ui.botButtonImg[i] = img;
      ui.redDotUI[i] = icon(*b, "RedDot", {65, 32}, 24, Sprite{"pic/dot"}, Color::red);
    }
    // The page buttons may have hidden the gear page under the jewel or ring
    // page, which the tab switch closes: the Items button opens it again, so
    // the tab never comes back empty.
    ui.botButtons[3]->button()->onClick = [&u = ui] {
      u.ShowPanel(3);
      u.openGear();
    };
  }

  // The Items tab's row: the gear, jewel and ring pages lie over one
  // another and the map page over them all, so the page in front is open.
  void markItemPages() {
    Node& items = *ui.Panels[3];
    const auto maps = [&u = ui] { return pageOpen(u.mapPanels.entryOrZero(0)); };
    const auto gearPage = [&u = ui, maps](int32_t p) {
      for (int32_t over = p + 1; over < u.equipPanels.lengthOrZero(); ++over)
        if (pageOpen(u.equipPanels[over])) return false;
      return pageOpen(u.equipPanels.entryOrZero(p)) && !maps();
    };
    markOpenPage(game.scheduler(), {{items.findChild("PickGear"), [gearPage] { return gearPage(0); }},
                                    {items.findChild("PickJewels"), [gearPage] { return gearPage(1); }},
                                    {items.findChild("PickRings"), [gearPage] { return gearPage(2); }},
                                    {items.findChild("MapsOpen"), maps}});
  }

  // A closed dialog in the middle of the canvas, in the stack of dialogs.
  Ref<Node> overlay(std::string name, Vec2 size, std::string title, void (UIController::*close)()) {
    Ref<Node> o = addPanel(*ui.overlayStack, std::move(name), {0, 0}, size, Color::fromBytes(48, 55, 78));
    ui.stackOverlay(o);
    closePanelNode(*o);
    const Box head = titleBox(size);
    addCaption(*o, "Title", head.at, head.size, std::move(title), kit::kHeading);
    if (close) closeButton(*o, [&u = ui, close] { (u.*close)(); });
    o->addBehaviour<DialogChrome>();
    return o;
  }

  // A dialog's close button (X), 96 x 96 at its top right.
  Ref<Node> closeButton(Node& dialog, std::function<void()> onClick) {
    const Box x = closeBox(dialog.size());
    return addPressButton(dialog, "Close", x.at, x.size, "X", kButton, 40, std::move(onClick));
  }

  // The part of a dialog below its title row.
  static Box belowTitle(const Node& dialog) {
    Stack column = Stack::column(innerBox(dialog.size()));
    column.next(kit::kCloseSide);
    return column.rest();
  }

  // A dialog's row of page buttons below its title, and where its pages
  // lie below them.
  // A dialog's page buttons in one row below its title, each as wide as
  // the others; returns where the pages lie, below the row.
  struct PageButton {
    const char* name;
    const char* caption;
    std::function<void()> onTap;
  };
  static Box dialogPages(Node& dialog, std::initializer_list<PageButton> buttons) {
    Stack column = Stack::column(belowTitle(dialog));
    const std::vector<Box> row = Stack::row(column.next(80)).split(static_cast<int32_t>(buttons.size()));
    size_t i = 0;
    for (const PageButton& b : buttons) {
      addPressButton(dialog, b.name, row[i].at, row[i].size, b.caption, kButton, 34, b.onTap);
      ++i;
    }
    return column.rest();
  }

  // Where the settings' buttons lie: below the title, the version line and
  // the battle-text switch.
  static Box settingsGrid(const Node& settings) {
    Stack column = Stack::column(belowTitle(settings));
    column.next(kSettingsLine);
    column.next(kSettingsLine);
    return column.rest();
  }

  // The saves' button (scene/SaveDialogScene.cpp) in the settings' last
  // cell.
  void placeSavesButton() {
    Node& settings = *ui.settingsPanel;
    const Ref<Node> saves = settings.findChild("Saves");
    if (!saves) return;
    const Box cell = gridCell(settingsGrid(settings), 2, kSettingsRows, kSettingsChoices);
    saves->setPosition(cell.at);
    saves->setSize(cell.size);
    if (const Ref<Node> label = saves->findChild("Label")) label->setSize(cell.size);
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
    // Two columns below the version and the battle-text switch; the saves'
    // button takes the last cell (scene/SaveDialogScene.cpp).
    static_assert(std::size(choices) == kSettingsChoices);
    const Box grid = settingsGrid(settings);
    for (int32_t i = 0; i < kSettingsChoices; ++i) {
      const Box cell = gridCell(grid, 2, kSettingsRows, i);
      addPressButton(settings, choices[i].name, cell.at, cell.size, choices[i].caption, kButton, 32,
                     [&u = ui, press = choices[i].press] { (u.*press)(); });
    }
    // The quality and the frame rate in force, each pair's chosen one.
    AppSettings& app = game.app();
    markOpenPage(game.scheduler(),
                 {{settings.findChild("LowQuality"), [&app] { return app.qualityLevel() == 0; }},
                  {settings.findChild("HighQuality"), [&app] { return app.qualityLevel() == 5; }},
                  {settings.findChild("LowFps"), [&app] { return app.targetFrameRate() == 30; }},
                  {settings.findChild("HighFps"), [&app] { return app.targetFrameRate() == 60; }}});
    ui.patchnotes = overlay("PatchNotes", {1000, 1200}, "Patch notes", &UIController::closePatch);
    const Box notes = belowTitle(*ui.patchnotes);
    addCaption(*ui.patchnotes, "Text", notes.at, notes.size,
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
    // The topics below the help page's title.
    Stack topicColumn = Stack::column(innerBox(ui.helpPanel->size()));
    topicColumn.next(60);
    for (int32_t i = 0; i < count; ++i) {
      const Box topic = topicColumn.next(90);
      addPressButton(*ui.helpPanel, std::string("Topic") + topics[i].title, topic.at, {600, topic.size.y},
                     topics[i].title, kButton, 34, [&u = ui, i] { u.openHelpOptions(i); });
      const Box text = innerBox(ui.helpOptions->size());
      Ref<Node> page = addCaption(*ui.helpOptions, std::string("Page") + topics[i].title, text.at, text.size,
                                  topics[i].text, 34, TextAlign::UpperLeft, kPanelInk);
      page->setActive(false);
      ui.helpContent[i] = page;
    }
  }

  // The shop's advert section: the advert options with the boosts' state,
  // and the promo page.
  void advertSection() {
    Node& shop = *ui.shopPanel;
    const Box shopPage = dialogPages(shop, {{"AdsPage", "Adverts", [&u = ui] { u.openAds(); }},
                                            {"PromoPage", "Promo", [&u = ui] { u.openPromo(); }}});
    ui.adsPanel = page(shop, "Adverts", shopPage.at, shopPage.size, "");
    ui.promoPanel = page(shop, "Promo", shopPage.at, shopPage.size, "");
    closePanelNode(*ui.promoPanel);
    markOpenPage(game.scheduler(), {shop.findChild("AdsPage"), shop.findChild("PromoPage")},
                 {ui.adsPanel, ui.promoPanel});
    const char* offers[] = {"+100% game speed",       "Reset tree",      "+100% EXP",
                            "Reset skills and slots", "New PVP players", "Reset perks"};
    // The offers one under another, then the two boosts side by side with
    // their timers, then the auto booster beside its timer.
    Stack adsColumn = Stack::column(innerBox(ui.adsPanel->size(), 0));
    for (int32_t i = 0; i < 6; ++i) {
      const Box offer = adsColumn.next(85);
      addPressButton(*ui.adsPanel, "Offer" + std::to_string(i), offer.at, {700, offer.size.y}, offers[i], kButton, 34,
                     [&u = ui, i] { u.adConfirmOption(i); });
    }
    adsColumn.next(0);
    const std::vector<Box> boosts = Stack::row(adsColumn.next(60)).split(2);
    const std::vector<Box> timers = Stack::row(adsColumn.next(60)).split(2);
    adsColumn.next(0);
    const std::vector<Box> booster = Stack::row(adsColumn.next(90)).split(2);
    GameController& gc = game.gameController();
    gc.RADBoostText = addCaption(*ui.adsPanel, "SpeedBoost", boosts[0].at, boosts[0].size, "Game speed boost", 32);
    gc.RADBoostTextExp = addCaption(*ui.adsPanel, "ExpBoost", boosts[1].at, boosts[1].size, "EXP boost", 32);
    gc.RADBoostTimerText = addCaption(*ui.adsPanel, "SpeedBoostTimer", timers[0].at, timers[0].size, "00:00:00", 32,
                                      TextAlign::MiddleCenter, kPanelDim);
    gc.RADBoostTimerTextExp = addCaption(*ui.adsPanel, "ExpBoostTimer", timers[1].at, timers[1].size, "00:00:00", 32,
                                         TextAlign::MiddleCenter, kPanelDim);
    // Dark: the game writes the label's colour (white, or the booster's
    // state), which reads on it.
    Ref<Node> boosterButton = addPressButton(*ui.adsPanel, "AutoBooster", booster[0].at, booster[0].size,
                                             "Auto booster", kCard, 34, [&c = gc] { c.autoBoost(); });
    gc.autoBoostText = boosterButton->findChild("Label");
    setLabelColour(gc.autoBoostText, Color::white);
    gc.BoostTimerText = addCaption(*ui.adsPanel, "BoosterTimer", booster[1].at, booster[1].size, "00:00:00", 32,
                                   TextAlign::MiddleCenter, kPanelDim);

    // The promo page: the caption, the field, the claim.
    AdController& ads = game.adController();
    Stack promoColumn = Stack::column(innerBox(ui.promoPanel->size(), 0));
    const Box caption = promoColumn.next(60);
    addCaption(*ui.promoPanel, "Caption", caption.at, caption.size, "Type a promo code", 36, TextAlign::MiddleCenter,
               kPanelDim);
    const Box field = promoColumn.next(100);
    Ref<Node> entry = addNode(*ui.promoPanel, "Entry", field.at, {700, field.size.y});
    entry->addImage().color = kCard;
    entry->addInputField().characterLimit = 32;
    addLabel(*entry, "", 40, kPanelInk, TextAlign::MiddleLeft);
    ads.promoText = entry;
    const Box claim = promoColumn.next(90);
    addPressButton(*ui.promoPanel, "Claim", claim.at, {320, claim.size.y}, "Claim", kButton, 36,
                   [&a = ads] { a.checkPromoText(); });
  }

  void overlays() {
    ui.overlayStack = addNode(*root, "Overlays", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
    ui.overlayStack->addCanvasGroup().renderLayer = kDialogLayer;
    ui.popupPanel = overlay("PopupPanel", {1000, 900}, "Welcome", &UIController::closePopupButton);
    ui.confirmPanel = overlay("ConfirmPanel", {900, 500}, "Are you sure?", &UIController::closeConfirmButton);
    // No close control: the panel closes only as its rewards are taken.
    ui.rewardPanel = overlay("RewardPanel", {1000, 1650}, "While you were away", nullptr);
    buildOfflinePanel(game, *ui.rewardPanel);
    ui.dailyPanel = overlay("DailyPanel", {1000, 1300}, "DAILY QUESTS", &UIController::closeDailyPanel);
    buildDailyPanel(game, *ui.dailyPanel);
    ui.adConfirmPanel = overlay("AdConfirmPanel", {900, 560}, "Watch an advert?", &UIController::closeAdConfirmPanel);
    // The question below the title, the confirm button at the bottom.
    Stack adColumn = Stack::column(belowTitle(*ui.adConfirmPanel));
    const Box confirm = adColumn.last(90);
    addPressButton(*ui.adConfirmPanel, "Confirm", confirm.at, {320, confirm.size.y}, "Confirm", kButton, 36,
                   [&u = ui] { u.adConfirmedOption(); });
    const Box question = adColumn.rest();
    ui.adText = addCaption(*ui.adConfirmPanel, "Text", question.at, question.size, "", 34, TextAlign::UpperCenter);
    shrinkToFit(*ui.adText->text());
    ui.adPanelSize = ui.adConfirmPanel;
    ui.passiveConfirmPanel =
        overlay("PassiveConfirmPanel", {900, 500}, "Take this talent?", &UIController::closepassiveConfirmPanel);
    ui.petPopupPanel = overlay("PetPopupPanel", {1000, 1100}, "Pet", &UIController::closePetPopupPanel);

    ui.settingsPanel = overlay("SettingsPanel", {1000, 900}, "Settings", &UIController::closeSettingPanel);
    Stack settingsColumn = Stack::column(belowTitle(*ui.settingsPanel));
    const Box versionBox = settingsColumn.next(kSettingsLine);
    ui.gameversionText = addCaption(*ui.settingsPanel, "Version", versionBox.at, versionBox.size, "", 32,
                                    TextAlign::MiddleCenter, kPanelDim);
    // The switch's label lies in the switch's own rectangle, right of its
    // box, so a tap on the words flips it too.
    const Box toggleBox = settingsColumn.next(kSettingsLine);
    Ref<Node> textToggle = addNode(*ui.settingsPanel, "BattleTextToggle", toggleBox);
    textToggle->addToggle().setIsOn(true, false);
    addCaption(*textToggle, "Label", {(kSettingsLine + kit::kGap) / 2, 0},
               {toggleBox.size.x - kSettingsLine - kit::kGap, kSettingsLine}, "Battle texts", 36,
               TextAlign::MiddleLeft);
    ui.battletext = textToggle;
    settingsChoices();

    ui.quitPanel = overlay("QuitPanel", {900, 700}, "Quit?", &UIController::closeQuitPanel);
    const char* quitChoices[] = {"Quit", "Save and quit", "Cloud save and quit", "Save, cloud save and quit",
                                 "Save and cloud save"};
    Stack quitColumn = Stack::column(belowTitle(*ui.quitPanel));
    for (int32_t i = 0; i < 5; ++i) {
      const Box option = quitColumn.next(90);
      addPressButton(*ui.quitPanel, "Option" + std::to_string(i), option.at, {700, option.size.y}, quitChoices[i],
                     kButton, 34, [&u = ui, i] { u.quitMenuOption(i); });
    }
    // Over the message boxes: the quit menu is the last word.
    Ref<Node> quitLayer = addNode(*root, "QuitMenu", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
    quitLayer->addCanvasGroup().renderLayer = kQuitLayer;
    ui.quitPanel->setParent(quitLayer.get(), false);
    ui.shopPanel = overlay("ShopPanel", {1000, 1300}, "Shop", nullptr);
    closeButton(*ui.shopPanel, [&u = ui] { u.bugPanelclose(); });
    advertSection();
    ui.bugPanel = overlay("BugPanel", {1000, 1300}, "Bug report", nullptr);
    closeButton(*ui.bugPanel, [&u = ui] { u.bugPanelclose(); });
    const Box report = belowTitle(*ui.bugPanel);
    ui.bugText = addCaption(*ui.bugPanel, "Text", report.at, report.size, "", 28, TextAlign::UpperLeft);
    shrinkToFit(*ui.bugText->text());

    // The log panel, as wide as the canvas so that a death's separator line
    // fits one line: the combat and death logs, and the help pages.
    ui.logPanel = overlay("LogPanel", {Screen::canvasWidth, 1400}, "Battle log", nullptr);
    Node& log = *ui.logPanel;
    closeButton(log, [&u = ui] { u.bugPanelclose(); });
    const Box logPage = dialogPages(log, {{"CombatPage", "Combat", [&u = ui] { u.combatLogPanel(); }},
                                          {"DeathPage", "Deaths", [&u = ui] { u.deathLogPanel(); }},
                                          {"HelpPage", "Help", [&u = ui] { u.openHelp(); }}});
    ui.combatPanel = page(log, "CombatLog", logPage.at, logPage.size, "");
    ui.deathPanel = page(log, "DeathLog", logPage.at, logPage.size, "");
    ui.helpPanel = page(log, "Help", logPage.at, logPage.size, "Help");
    ui.helpOptions = page(log, "HelpTopic", logPage.at, logPage.size, "");
    for (Ref<Node>* p : {&ui.combatPanel, &ui.deathPanel, &ui.helpPanel, &ui.helpOptions}) closePanelNode(**p);
    markOpenPage(game.scheduler(), {{log.findChild("CombatPage"), [&u = ui] { return pageOpen(u.combatPanel); }},
                                    {log.findChild("DeathPage"), [&u = ui] { return pageOpen(u.deathPanel); }},
                                    {log.findChild("HelpPage"), [&u = ui] {
                                       return pageOpen(u.helpPanel) || pageOpen(u.helpOptions);
                                     }}});
    helpPages();
    scrollingLog(*ui.combatPanel, "Lines", ui.logControl);
    scrollingLog(*ui.deathPanel, "Lines", ui.deathlogControl);

    // The tooltip switches only its transparency; it never takes touches.
    // Its face is opaque: the battle beneath would show through its lines.
    ui.tooltipPanel = addPanel(*root, "TooltipPanel", {0, 200}, {900, 600}, Color::fromBytes(30, 30, 40));
    ui.tooltipPanel->canvasGroup()->renderLayer = kTooltipLayer;
    ui.tooltipPanel->canvasGroup()->setAlpha(0);
    ui.tooltipPanel->canvasGroup()->blocksRaycasts = false;
    // The tooltips resize the panel around its centre; the text, centred
    // too, stays inside it.
    ui.tooltipText = addCaption(*ui.tooltipPanel, "Text", {0, 0}, {660, 960}, "", 24, TextAlign::MiddleLeft, kPanelInk);
    shrinkToFit(*ui.tooltipText->text());
    ui.tooltipPanelSize = ui.tooltipPanel;

    // Message boxes open in their own container, over every dialog.
    ui.mainCanvas = addNode(*root, "MessageBoxes", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
    ui.mainCanvas->addCanvasGroup().renderLayer = kMessageLayer;
    ui.noticeLayer = addNode(*root, "Notices", kCombatLayerAt, {1080, 1080});
    ui.noticeLayer->setScale(kCombatLayerScale, kCombatLayerScale);
    ui.noticeLayer->addCanvasGroup().renderLayer = kNoticeLayer;
  }
};

// The hero tab's training rows are written only while the tab is open,
// from its training button, a purchase or the bag's refresh: the first time
// the player opens the tab on its training page, that page's button is
// pressed for them (once, in the frame's update, after the switch), so the
// rows they first see are filled rather than blank until a battle ends.
void openHeroTrainingOnFirstVisit(Game& game) {
  auto id = std::make_shared<CallbackId>();
  *id = game.scheduler().onUpdate(&game.uiController(), [g = &game, id](float) {
    UIController& ui = g->uiController();
    if (!ui.heroOpened) return;
    Scheduler& scheduler = g->scheduler();
    scheduler.removeCallback(*id);
    // Only where the training page is what the player sees.
    if (panelAlpha(ui.heroTrainPanel) == 1) ui.heroTrainButton();
  });
}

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
  game.uiController().stackOverlay(b.root->findChild("PetScreen"));
  // The pet gates were made with the quest panel, before the pet cells.
  placePetGateCovers(game, game.petController().petSlotPicked);
  // The hero panel's tree tab is this canvas's place.
  buildTreePanel(game, *game.uiController().heroTreePanel);
  buildLootReveals(game);
  buildLoginScreens(game, *b.root);
  buildSaveDialogs(game);
  b.placeSavesButton();
  // The save questions come and go in the stack like every other dialog.
  game.uiController().stackOverlay(game.uiController().confirmPanel);
  game.uiController().Start();
  openHeroTrainingOnFirstVisit(game);
  return b.root;
}

}  // namespace fw
