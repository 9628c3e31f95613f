// The game screen's HUD: the top bar (the top buttons, the row that "..."
// opens, the battle timer and the frame rate) and the hero's and the
// enemies' vitals (HP, MP and cast bars, charges and status icons).
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "damage/DamageController.h"
#include "platform/screen/Screen.h"
#include "progression/DailyController.h"
#include "scene/GameSceneParts.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw::game_scene {

namespace {

// The battle timer's line along the top bar's foot.
constexpr float kTimerLine = 40;
// The edge the vitals keep at the canvas's sides (twice that between the
// hero's and the enemies').
constexpr float kVitalsEdge = 10;

}  // namespace

void Builder::topBar() {
  Ref<Node> top = addPanel(*root, "TopBar", kTopBarBox.at, kTopBarBox.size, kit::kPageFace);
  // From the bar's foot up: the battle timer's line, then the top buttons.
  Stack bands = Stack::column(Box{{0, 0}, top->size()}.inset(kit::kGap));
  const Box timerBand = bands.last(kTimerLine);
  const Box buttonsBand = bands.last(kit::kButtonHeight);
  // Top buttons, and the row that the toggle opens.
  Ref<Node> buttons = addNode(*top, "Buttons", {0, buttonsBand.at.y}, {top->width(), kit::kButtonHeight});
  UIController& u = ui;
  // The log opens on a page: the death log, which is always written, since
  // the combat log collects lines only once the player picks its page.
  const std::pair<const char*, std::function<void()>> tops[] = {
      {"Settings", [&u] { u.showSettingPanel(); }},
      {"Shop", [&u] { u.shopPanelOpen(); }},
      {"Log",
       [&u] {
         u.combatLogOpen();
         u.deathLogPanel();
       }},
      {"Daily", [&u] { u.showDailyPanel(); }},
      {"Report", [&u] { u.bugPanelOpen(); }},
  };
  Stack across = Stack::row(Box{{0, 0}, {buttons->width() - 2 * kit::kMargin, buttons->height()}});
  const Box moreBox = across.last(kit::kButtonMinWidth);
  const std::vector<Box> topBoxes = across.split(static_cast<int32_t>(std::size(tops)));
  for (size_t i = 0; i < std::size(tops); ++i)
    addPressButton(*buttons, tops[i].first, topBoxes[i].at, topBoxes[i].size, tops[i].first, kit::kButtonFace,
                   kit::kRowText, tops[i].second);
  Ref<Node> more = addPressButton(*buttons, "More", moreBox.at, moreBox.size, "...", kit::kButtonFace, kit::kDialogText,
                                  [&u = ui] { u.topbuttonsPanel(); });
  // The pins sit at the top right corners of their buttons.
  const auto pinAt = [](const Node& b) { return Vec2{b.width() / 2 - 12, b.height() / 2 - 10}; };
  ui.pinTopBar = icon(*more, "Pin", pinAt(*more), 26, Sprite{"pic/dot"}, Color::red);
  Node& daily = *buttons->findChild("Daily");
  game.dailyController().pin = icon(daily, "Pin", pinAt(daily), 26, Sprite{"pic/dot"}, Color::red);
  // The row that "..." opens hangs below it, at the canvas's right edge.
  const Vec2 menuSize{420, 2 * kit::kMargin + 2 * 80 + kit::kGap};
  const float menuTop = top->position().y + buttons->position().y - buttons->height() / 2 - kit::kGap;
  ui.topbuttonspanel = addPanel(*root, "TopButtonsPanel",
                                {Screen::canvasWidth / 2 - kit::kMargin - menuSize.x / 2, menuTop - menuSize.y / 2},
                                menuSize, kit::kCardFace);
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
  addPressButton(*ui.topbuttonspanel, "Quit", quitBox.at, quitBox.size, "Quit menu", kit::kButtonFace, kit::kBodyText,
                 [&u = ui, fold] {
                   fold(u);
                   u.showQuitMenu();
                 });
  addPressButton(*ui.topbuttonspanel, "Help", helpBox.at, helpBox.size, "Battle log", kit::kButtonFace, kit::kBodyText,
                 [&u = ui, fold] {
                   fold(u);
                   u.combatLogOpen();
                   u.combatLogPanel();
                 });
  // The battle timer and the frame rate: the caption, the bar taking what
  // the frame rate's caption and number leave.
  Ref<Node> timer = addNode(*top, "Timer", {0, timerBand.at.y}, {top->width(), kTimerLine});
  Stack line = Stack::row(insetBy(Box{{0, 0}, timer->size()}, kit::kMargin, 0));
  const Box caption = line.next(120);
  const Box fps = line.last(110);
  const Box fpsCaption = line.last(90);
  const Box time = line.rest();
  addCaption(*timer, "Caption", caption.at, caption.size, "TIME", kit::kDenseBodyText, TextAlign::MiddleCenter,
             kit::kPanelDim);
  ui.timeBar = bar(*timer, "TimeBar", time.at, {time.size.x, 22}, kit::kTimeFill);
  ui.timeBar->image()->setFillAmount(1);
  // The frame rate has its own caption, so its number is not read as the
  // battle's seconds.
  addCaption(*timer, "FpsCaption", fpsCaption.at, fpsCaption.size, "FPS", kit::kDenseSmallText, TextAlign::MiddleCenter,
             kit::kPanelDim);
  ui.fpsText =
      addCaption(*timer, "Fps", fps.at, fps.size, "", kit::kDenseBodyText, TextAlign::MiddleCenter, kit::kPanelDim);
}

// The hero's vitals and the enemies', side by side between the top bar and
// the field.
void Builder::vitalsRow() {
  const std::vector<Box> halves = Stack::row(insetBy(kVitalsBox, kVitalsEdge, 0), 2 * kVitalsEdge).split(2);
  ui.heroVitals = vitals("HeroVitals", halves[0], "HERO", false);
  vitals("EnemyVitals", halves[1], "ENEMIES", true);
}

// The hero's or the enemies' vitals: a caption, HP and MP bars with their
// numbers, the cast bar, three charge counters and the status icons.
Ref<Node> Builder::vitals(std::string name, const Box& box, std::string caption, bool enemy) {
  Ref<Node> v = addPanel(*root, std::move(name), box.at, box.size, kit::kCardFace);
  // One column, the icons' line at its foot: the vitals fill their panel.
  Stack column = Stack::column(insetBy(Box{{0, 0}, box.size}, 20, 10), 10);
  const Box captionBox = column.next(50);
  const Box hpBox = column.next(56);
  const Box mpBox = column.next(44);
  const Box castBox = column.next(14);
  const Box iconLine = column.next(56);
  addCaption(*v, "Caption", captionBox.at, captionBox.size, std::move(caption), kit::kLeadText, TextAlign::MiddleCenter,
             kit::kPanelInk);
  Ref<Node> hpText, mpText;
  Ref<Node> hp = bar(*v, "HPBar", hpBox, kit::kHpFill, &hpText, kit::kLeadText);
  Ref<Node> mp = bar(*v, "MPBar", mpBox, kit::kMpFill, &mpText, kit::kRowText);
  Ref<Node> cast = bar(*v, "CastBar", castBox, kit::kCastFill);
  UIController& u = ui;
  (enemy ? u.eHPBar : u.heroHPBar) = hp;
  (enemy ? u.eMPBar : u.heroMPBar) = mp;
  (enemy ? u.cEHPText : u.cHeroHPText) = hpText;
  (enemy ? u.cEMPText : u.cHeroMPText) = mpText;
  (enemy ? u.castBarEnemy : u.castBar) = cast;

  // Charges: 0 frenzy, 1 armour, 2 power, each with its count.
  const char* chargeNames[] = {"Frenzy", "Armor", "Power"};
  const Color chargeTints[] = {kit::kFrenzyTint, kit::kArmourTint, kit::kPowerTint};
  // The charges from the left of the icons' line, the status icons a gap
  // right of its middle.
  Stack chargeRow = Stack::row(Box::spanning(iconLine.left(), iconLine.bottom(), 0, iconLine.top()), 24);
  Array<Ref<Node>> charges = Array<Ref<Node>>::New(3);
  for (int i = 0; i < 3; ++i) {
    Ref<Node> c = icon(*v, chargeNames[i], chargeRow.next(56).at, 56, Sprite{"pic/charge", i}, chargeTints[i]);
    // The count in the ink that reads on its charge's colour.
    addCaption(*c, "Count", {0, 0}, {56, 56}, "0", kit::kRowText, TextAlign::MiddleCenter, inkOn(chargeTints[i]));
    charges[i] = c;
  }
  // Status: 0 slowed, 1 stunned, 2 countered, and for the enemies 3 blocked.
  const char* statusNames[] = {"Slowed", "Stunned", "Countered", "Blocked"};
  Stack statusRow =
      Stack::row(Box::spanning(iconLine.at.x + kit::kGap, iconLine.bottom(), iconLine.right(), iconLine.top()));
  Array<Ref<Node>> status = Array<Ref<Node>>::New(enemy ? 4 : 3);
  for (int i = 0; i < status.Length(); ++i)
    status[i] = icon(*v, statusNames[i], statusRow.next(48).at, 48, Sprite{"pic/status", i}, kit::kStatusTint);
  DamageController& dc = game.damageController();
  (enemy ? dc.chargesE : dc.charges) = charges;
  (enemy ? dc.statusE : dc.status) = status;
  return v;
}

}  // namespace fw::game_scene
