#include "scene/QuestPanelScene.h"

#include <functional>
#include <string>
#include <utility>

#include "platform/core/NumberText.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

constexpr Color kRow = Color::fromBytes(40, 46, 62);
constexpr Color kButtonFace = Color::fromBytes(220, 190, 110);
// The face of the buttons whose labels the game colours white or green.
constexpr Color kLightInkFace = Color::fromBytes(70, 82, 112);

// Tab units: the first button row along the top of the tab's content
// (tabButtonRow), the second row's buttons (the ascend pages') at its right;
// the pages below (tabPages), from the second row's top to the tab's bottom
// margin, with their title in that row's left part.
constexpr float kFirstRowY = tabButtonRow().at.y;
constexpr Vec2 kPageAt = tabPages().at;
constexpr Vec2 kPageSize = tabPages().size;
// Page units.
constexpr float kTitleY = kQuestTitleSpare.y;
constexpr Vec2 kTitleSize{440, 72};
constexpr float kTitleX = -kPageSize.x / 2 + kTitleSize.x / 2;
constexpr float kContentTop = kQuestContentTop;
constexpr float kContentBottom = kQuestContentBottom;
static_assert(kContentTop == kPageSize.y / 2 - kTitleSize.y - 12 && kContentBottom == -kPageSize.y / 2);
constexpr float kRowGap = kit::kGap;
constexpr float kRowWidth = 1000;
constexpr int32_t kFontTitle = kit::kHeading;
constexpr int32_t kFontBody = kit::kBodyText;
constexpr int32_t kFontSmall = kit::kSmallText;

constexpr int32_t kPerks = QuestController::kPerks;
constexpr int32_t kUnlocks = QuestController::kUnlockSlots;
constexpr int32_t kAscends = QuestController::kAscendSlots;
// Every unlock and ascend slot starts at these prices: eleven fivefold
// steps from 10 stay inside the int.
constexpr int32_t kUnlockPrice = 10;
constexpr int32_t kAscendPrice = 1;

Ref<Node> pressButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption,
                      std::function<void()> onClick, int32_t font = kFontBody) {
  return addPressButton(parent, std::move(name), pos, size, std::move(caption), kButtonFace, font, std::move(onClick));
}

Ref<Node> subPage(Node& tab, std::string name, std::string title, bool shown) {
  Ref<Node> p = addNode(tab, std::move(name), kPageAt, kPageSize);
  CanvasGroup& g = p->addCanvasGroup();
  g.setAlpha(shown ? 1.0f : 0.0f);
  g.setInput(shown);
  addCaption(*p, "Title", {kTitleX, kTitleY}, kTitleSize, std::move(title), kFontTitle);
  return p;
}

// A list showing `rows` whole rows of `rowHeight`, its top at `top`.
Ref<Node> list(Node& page, std::string name, float top, int32_t rows, float rowHeight) {
  const float height = static_cast<float>(rows) * rowHeight + static_cast<float>(rows - 1) * kRowGap;
  return addList(page, std::move(name), {0, top - height / 2}, {kRowWidth, height});
}

Ref<Node> row(Node& parent, std::string name, float height) {
  return addBox(parent, std::move(name), {0, 0}, {kRowWidth, height}, kRow);
}

// A row's text at its left and its claim button at its right.
constexpr Vec2 kClaimSize{160, 72};
constexpr float kClaimX = kRowWidth / 2 - 12 - kClaimSize.x / 2;
constexpr float kRowTextWidth = kRowWidth - 24 - kClaimSize.x - 24;
constexpr float kRowTextX = -kRowWidth / 2 + 12 + kRowTextWidth / 2;

Ref<Node> rowText(Node& r, float height) {
  return addCaption(r, "Text", {kRowTextX, 0}, {kRowTextWidth, height - 8}, "", kFontSmall, TextAlign::MiddleLeft);
}

void perkPage(Game& game, Node& page) {
  QuestController& quests = game.questController();
  UIController& ui = game.uiController();
  // The points line and the multiplier over the list.
  const float lineY = kContentTop - 36;
  quests.AscendTotal = addCaption(page, "AscendTotal", {-150, lineY}, {700, 72}, "0 / 0 Ascend Points", kFontBody,
                            TextAlign::MiddleLeft);
  Ref<Node> scaler = pressButton(page, "Multiplier", {390, lineY}, {200, 72}, "x1", [&u = ui] { u.perkButtonScaler(); });
  ui.perkSlotScalerText = scaler->findChild("Label");
  constexpr float kPerkRow = 112;
  Ref<Node> rows = list(page, "PerkList", kContentTop - 72 - kRowGap, 2, kPerkRow);
  quests.perk = Array<Ref<Perk>>::New(kPerks);
  quests.questObjPerk = Array<Ref<Node>>::New(kPerks);
  // Text, then the two buttons of 120 x 72 at the right, 12 apart.
  constexpr float kMinusX = kRowWidth / 2 - 12 - 60;
  constexpr float kPlusX = kMinusX - 120 - 12;
  constexpr float kTextWidth = kPlusX - 60 - 12 - (-kRowWidth / 2 + 12);
  for (int32_t k = 0; k < kPerks; ++k) {
    quests.perk[k] = New<Perk>();
    Ref<Node> r = row(*rows, "Perk" + intText(k), kPerkRow);
    Ref<Node> back = addNode(*r, "Back", {0, 0}, r->size());
    back->setTakesTouch(false);
    addCaption(*r, "Text", {-kRowWidth / 2 + 12 + kTextWidth / 2, 0}, {kTextWidth, kPerkRow - 8}, "", kFontSmall,
               TextAlign::MiddleLeft);
    pressButton(
        *r, "Plus", {kPlusX, 0}, {120, 72}, "+", [&q = quests, k] { q.addPerk(k); }, kFontTitle);
    pressButton(
        *r, "Minus", {kMinusX, 0}, {120, 72}, "-", [&q = quests, k] { q.removePerk(k); }, kFontTitle);
    quests.questObjPerk[k] = r;
  }
}

void unlockPage(Game& game, Node& page) {
  QuestController& quests = game.questController();
  quests.questGoalUnl = Array<int32_t>::New(kUnlocks);
  quests.questCompletedUnl = Array<bool>::New(kUnlocks);
  quests.questObjUnl = Array<Ref<Node>>::New(kUnlocks);
  quests.questClaimButtonUnl = Array<Ref<Node>>::New(kUnlocks);
  quests.questTextUnl = Array<Ref<Node>>::New(kUnlocks + 1);
  // Two whole rows, then the three-line note at the bottom.
  constexpr float kUnlockRow = 112;
  constexpr float kInfoHeight = 3 * kFontSmall + 6;
  Ref<Node> rows = list(page, "UnlockList", kContentTop, 2, kUnlockRow);
  for (int32_t k = 0; k < kUnlocks; ++k) {
    quests.questGoalUnl[k] = kUnlockPrice;
    Ref<Node> r = row(*rows, "Unlock" + intText(k), kUnlockRow);
    quests.questTextUnl[k] = rowText(*r, kUnlockRow);
    quests.questClaimButtonUnl[k] =
        pressButton(*r, "Claim", {kClaimX, 0}, kClaimSize, "Claim", [&q = quests, k] { q.ClaimQuestUnl(k); });
    quests.questObjUnl[k] = r;
  }
  quests.questTextUnl[kUnlocks] =
      addCaption(page, "Info", {0, kContentBottom + kInfoHeight / 2}, {kRowWidth, kInfoHeight},
                 "Astatine only drops while a Map is active.", kFontSmall, TextAlign::UpperLeft);
}

// The ascend slots are authored hidden: nothing in play reads them.
void ascendSlots(Game& game, Node& page) {
  QuestController& quests = game.questController();
  quests.questGoalAscend = Array<int32_t>::New(kAscends + 1);
  quests.questCompletedAscend = Array<bool>::New(kAscends + 1);
  quests.questObjAscend = Array<Ref<Node>>::New(kAscends + 1);
  quests.questClaimButtonAscend = Array<Ref<Node>>::New(kAscends + 1);
  quests.questTextAscend = Array<Ref<Node>>::New(kAscends + 1);
  const float height = kContentTop - kContentBottom;
  Ref<Node> slots = addNode(page, "AscendSlots", {0, kContentTop - height / 2}, {kRowWidth, height});
  slots->setActive(false);
  quests.questTextAscend[0] =
      addCaption(*slots, "Heading", {0, height / 2 - 30}, {kRowWidth, 60}, "", kFontSmall, TextAlign::UpperLeft);
  constexpr float kSlotRow = 112;
  Ref<Node> rows = list(*slots, "AscendList", height / 2 - 60 - kRowGap, 2, kSlotRow);
  for (int32_t k = 0; k <= kAscends; ++k) quests.questGoalAscend[k] = kAscendPrice;
  for (int32_t k = 1; k <= kAscends; ++k) {
    Ref<Node> r = row(*rows, "AscendSlot" + intText(k), kSlotRow);
    quests.questTextAscend[k] = rowText(*r, kSlotRow);
    quests.questClaimButtonAscend[k] =
        pressButton(*r, "Claim", {kClaimX, 0}, kClaimSize, "Claim", [&q = quests, k] { q.ClaimQuestAscend(k); });
    quests.questObjAscend[k] = r;
  }
}

// A quest row: its text and its claim button, which takes no press until
// the quest can be claimed.
constexpr float kQuestRow = 96;

Ref<Node> questRow(Node& rows, std::string name, Ref<Node>& textOut, Ref<Node>& buttonOut,
                   std::function<void()> onClaim) {
  Ref<Node> r = row(rows, std::move(name), kQuestRow);
  textOut = rowText(*r, kQuestRow);
  buttonOut = addPressButton(*r, "Claim", {kClaimX, 0}, kClaimSize, "Claim", kLightInkFace, kFontBody, std::move(onClaim));
  if (Button* b = buttonOut->button()) b->interactable = false;
  if (Text* t = firstText(buttonOut)) t->color = Color::white;
  return r;
}

// `n` quest rows named `prefix` and their number, each claiming through
// `claim` with its number.
void questRows(QuestController& quests, Node& rows, const char* prefix, int32_t n, Array<Ref<Node>>& objects,
               Array<Ref<Node>>& texts, Array<Ref<Node>>& buttons, void (QuestController::*claim)(int32_t)) {
  objects = Array<Ref<Node>>::New(n);
  texts = Array<Ref<Node>>::New(n);
  buttons = Array<Ref<Node>>::New(n);
  for (int32_t k = 0; k < n; ++k)
    objects[k] = questRow(rows, prefix + intText(k), texts[k], buttons[k], [&quests, claim, k] { (quests.*claim)(k); });
}

void oneTimePage(Game& game, Node& page) {
  QuestController& q = game.questController();
  // Two open quests, then one row of the completed ones under a heading.
  Ref<Node> rows = list(page, "QuestList", kContentTop, 2, kQuestRow);
  questRows(q, *rows, "Quest", QuestController::kOneTimeQuests, q.questObj, q.questTextOne, q.questClaimButtonOne,
            &QuestController::ClaimQuest);
  const float headingTop = rows->position().y - rows->size().y / 2 - kRowGap;
  constexpr float kHeading = 30;
  addCaption(page, "CompletedTitle", {0, headingTop - kHeading / 2}, {kRowWidth, kHeading}, "Completed", kFontSmall);
  q.completedParentOne = list(page, "CompletedList", headingTop - kHeading - 6, 1, kQuestRow);
}

void perKillPage(Game& game, Node& page) {
  QuestController& q = game.questController();
  Ref<Node> rows = list(page, "PerKillList", kContentTop, 3, kQuestRow);
  questRows(q, *rows, "PerKill", QuestController::kPerKillQuests, q.questObjPer, q.questTextPer, q.questClaimButtonPer,
            &QuestController::ClaimPerQuest);
}

// Seven buttons across the first row: the four page tabs, then the three
// automation buttons, 12 apart.
constexpr float kFirstRowButtonWidth = (tabButtonRow().size.x - 6 * kit::kGap) / 7;
constexpr float firstRowX(int32_t i) {
  return tabButtonRow().left() + kFirstRowButtonWidth / 2 + (kFirstRowButtonWidth + kit::kGap) * static_cast<float>(i);
}

// The first-time guidance markers, hidden until their event: 2 and 8 mark
// the one-time and per-kill tabs; the others wait on the quest tab for the
// scene that places them over their own controls.
void guidanceMarkers(QuestController& quests, Node& tab, Node& oneTimeTab, Node& perKillTab) {
  constexpr int32_t kMarkers = 9;
  if (quests.firstTimeGuidance.lengthOrZero() >= kMarkers) return;
  quests.firstTimeGuidance = Array<Ref<Node>>::New(kMarkers);
  for (int32_t k = 0; k < kMarkers; ++k) {
    Node& host = k == 2 ? oneTimeTab : k == 8 ? perKillTab : tab;
    Ref<Node> m = addNode(host, "Guidance" + intText(k), {60, 20}, {24, 24});
    m->addImage().color = Color::yellow;
    m->setTakesTouch(false);
    m->setActive(false);
    quests.firstTimeGuidance[k] = m;
  }
}

}  // namespace

void buildQuestPanel(Game& game, Node& tab) {
  UIController& ui = game.uiController();
  QuestController& quests = game.questController();

  struct Tab {
    const char* name;
    const char* caption;
    void (UIController::*open)();
  };
  const Tab tabs[] = {{"TabOneTime", "Quests", &UIController::questOneButton},
                      {"TabPerKill", "Per kill", &UIController::questPerButton},
                      {"TabUnlocks", "Unlocks", &UIController::questUnlButton},
                      {"TabPerks", "Perks", &UIController::questPerkButton}};
  Ref<Node> tabButtons[4];
  for (int32_t i = 0; i < 4; ++i)
    tabButtons[i] = pressButton(
        tab, tabs[i].name, {firstRowX(i), kFirstRowY}, {kFirstRowButtonWidth, 72}, tabs[i].caption,
        [&u = ui, open = tabs[i].open] { (u.*open)(); }, kQuestButtonFont);
  guidanceMarkers(quests, tab, *tabButtons[0], *tabButtons[1]);

  struct Auto {
    const char* name;
    const char* caption;
    void (UIController::*press)();
    Ref<Node> UIController::*label;
  };
  const Auto autos[] = {{"AutoClaim", "Auto claim", &UIController::autoQuestClaim, &UIController::autoClaimText},
                        {"AutoMap", "Auto map", &UIController::AutoAddCall, &UIController::autoAddText},
                        {"AutoTrain", "Auto train", &UIController::autoHeroBuy, &UIController::autoBuyText}};
  for (int32_t i = 0; i < 3; ++i) {
    Ref<Node> b = addPressButton(tab, autos[i].name, {firstRowX(4 + i), kFirstRowY}, {kFirstRowButtonWidth, 72},
                                 autos[i].caption, kLightInkFace, kQuestButtonFont,
                                 [&u = ui, press = autos[i].press] { (u.*press)(); });
    ui.*autos[i].label = b->findChild("Label");
    if (Text* t = (ui.*autos[i].label) ? (ui.*autos[i].label)->text() : nullptr) t->color = Color::white;
  }
  quests.questCompletedAuto = Array<bool>::New(3);

  ui.questOnePanel = subPage(tab, "OneTimePage", "One-time quests", true);
  ui.questPerPanel = subPage(tab, "PerKillPage", "Per-kill quests", false);
  ui.questUnlPanel = subPage(tab, "UnlockPage", "Unique item unlocks", false);
  ui.questPerkPanel = subPage(tab, "PerkPage", "Perks", false);
  ui.questAscendPanel = subPage(tab, "AscendPage", "Ascend", false);
  ui.AscendInfoPanel = subPage(tab, "AscendInfoPage", "Ascend information", false);

  markOpenPage(game.scheduler(), {tabButtons[0], tabButtons[1], tabButtons[2], tabButtons[3]},
               {ui.questOnePanel, ui.questPerPanel, ui.questUnlPanel, ui.questPerkPanel});

  oneTimePage(game, *ui.questOnePanel);
  perKillPage(game, *ui.questPerPanel);
  perkPage(game, *ui.questPerkPanel);
  unlockPage(game, *ui.questUnlPanel);
  ascendSlots(game, *ui.questAscendPanel);
}

}  // namespace fw
