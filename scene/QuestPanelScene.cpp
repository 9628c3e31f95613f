#include "scene/QuestPanelScene.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/NumberText.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// Tab units: the first button row along the top of the tab's content
// (tabButtonRow), the pages below it (tabPages), each with its title at the
// left of its title band (questTitleBand) and its content below that.
constexpr Box kPage{tabPages().at, tabPages().size};
constexpr float kTitleWidth = 440;
// What a row holds lies a gap in from its ends.
constexpr float kRowWidth = kQuestRowWidth;
// The perk, unlock and ascend rows hold up to three lines of small print,
// a quest row fewer.
constexpr float kTallRow = 112;
constexpr float kQuestRow = 96;
constexpr float kClaimWidth = 160;

constexpr int32_t kPerks = QuestController::kPerks;
constexpr int32_t kUnlocks = QuestController::kUnlockSlots;
constexpr int32_t kAscends = QuestController::kAscendSlots;
// Every unlock and ascend slot starts at these prices: eleven fivefold
// steps from 10 stay inside the int.
constexpr int32_t kUnlockPrice = 10;
constexpr int32_t kAscendPrice = 1;

Ref<Node> pressButton(Node& parent, std::string name, const Box& b, std::string caption, std::function<void()> onClick,
                      int32_t font = kit::kBodyText) {
  return addPressButton(parent, std::move(name), b.at, b.size, std::move(caption), kit::kButtonFace, font,
                        std::move(onClick));
}

Ref<Node> subPage(Node& tab, std::string name, std::string title, bool shown) {
  Ref<Node> p = addNode(tab, std::move(name), kPage);
  CanvasGroup& g = p->addCanvasGroup();
  g.setAlpha(shown ? 1.0f : 0.0f);
  g.setInput(shown);
  const Box band{questTitleBand().at - kPage.at, questTitleBand().size};
  const Box head = Stack::row(band).next(kTitleWidth);
  addCaption(*p, "Title", head.at, head.size, std::move(title), kit::kHeading);
  return p;
}

// The column a page lays its content out in, under its title band.
Stack pageColumn() { return Stack::column(questPageContent()); }

// The next slot of `column` as a list showing `rows` whole rows of
// `rowHeight`.
Ref<Node> list(Node& page, std::string name, Stack& column, int32_t rows, float rowHeight) {
  const float height = static_cast<float>(rows) * rowHeight + static_cast<float>(rows - 1) * kit::kGap;
  const Box b = withWidth(column.next(height), kRowWidth);
  return addList(page, std::move(name), b.at, b.size);
}

Ref<Node> row(Node& parent, std::string name, float height) {
  return addBox(parent, std::move(name), {0, 0}, {kRowWidth, height}, kit::kCardFace);
}

// A row's or line's slots from its left, a gap in from its ends.
Stack rowSlots(const Box& b) { return Stack::row(withWidth(b, kRowWidth - 2 * kit::kGap)); }
Stack rowSlots(float height) { return rowSlots(Box{{0, 0}, {kRowWidth, height}}); }

// A row's text at its left and its claim button at its right.
struct ClaimRow {
  Box text;
  Box claim;
};
ClaimRow claimRow(float height) {
  Stack across = rowSlots(height);
  const Box claim = withHeight(across.last(kClaimWidth), kit::kButtonHeight);
  return {across.rest(), claim};
}

Ref<Node> rowText(Node& r, const Box& b) {
  return addCaption(r, "Text", b.at, b.size, "", kit::kSmallText, TextAlign::MiddleLeft);
}

void perkPage(Game& game, Node& page) {
  QuestController& quests = game.questController();
  UIController& ui = game.uiController();
  // The points line and the multiplier over the list.
  Stack column = pageColumn();
  Stack line = rowSlots(column.next(kit::kButtonHeight));
  const Box scale = line.last(200);
  const Box total = line.rest();
  quests.AscendTotal = addCaption(page, "AscendTotal", total.at, total.size, "0 / 0 Ascend Points", kit::kBodyText,
                                  TextAlign::MiddleLeft);
  Ref<Node> scaler = pressButton(page, "Multiplier", scale, "x1", [&u = ui] { u.perkButtonScaler(); });
  ui.perkSlotScalerText = scaler->findChild("Label");
  Ref<Node> rows = list(page, "PerkList", column, 2, kTallRow);
  quests.perk = Array<Ref<Perk>>::New(kPerks);
  quests.questObjPerk = Array<Ref<Node>>::New(kPerks);
  // Text, then the two buttons at the right.
  Stack across = rowSlots(kTallRow);
  const Box minus = withHeight(across.last(kit::kButtonMinWidth), kit::kButtonHeight);
  const Box plus = withHeight(across.last(kit::kButtonMinWidth), kit::kButtonHeight);
  const Box text = across.rest();
  for (int32_t k = 0; k < kPerks; ++k) {
    quests.perk[k] = New<Perk>();
    Ref<Node> r = row(*rows, "Perk" + intText(k), kTallRow);
    Ref<Node> back = addNode(*r, "Back", {0, 0}, r->size());
    back->setTakesTouch(false);
    rowText(*r, text);
    pressButton(
        *r, "Plus", plus, "+", [&q = quests, k] { q.addPerk(k); }, kit::kHeading);
    pressButton(
        *r, "Minus", minus, "-", [&q = quests, k] { q.removePerk(k); }, kit::kHeading);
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
  Stack column = pageColumn();
  Ref<Node> rows = list(page, "UnlockList", column, 2, kTallRow);
  const ClaimRow parts = claimRow(kTallRow);
  for (int32_t k = 0; k < kUnlocks; ++k) {
    quests.questGoalUnl[k] = kUnlockPrice;
    Ref<Node> r = row(*rows, "Unlock" + intText(k), kTallRow);
    quests.questTextUnl[k] = rowText(*r, parts.text);
    quests.questClaimButtonUnl[k] =
        pressButton(*r, "Claim", parts.claim, "Claim", [&q = quests, k] { q.ClaimQuestUnl(k); });
    // Greyed once the slot is claimed.
    showActing(*quests.questClaimButtonUnl[k], true, kit::kButtonFace);
    quests.questObjUnl[k] = r;
  }
  // Three lines of small print.
  const Box info = withWidth(column.last(3 * kit::kSmallText + 6), kRowWidth);
  quests.questTextUnl[kUnlocks] =
      addCaption(page, "Info", info.at, info.size, "Astatine only drops while a Map is active.", kit::kSmallText,
                 TextAlign::UpperLeft);
}

// The ascend slots are authored hidden: nothing in play reads them.
void ascendSlots(Game& game, Node& page) {
  QuestController& quests = game.questController();
  quests.questGoalAscend = Array<int32_t>::New(kAscends + 1);
  quests.questCompletedAscend = Array<bool>::New(kAscends + 1);
  quests.questObjAscend = Array<Ref<Node>>::New(kAscends + 1);
  quests.questClaimButtonAscend = Array<Ref<Node>>::New(kAscends + 1);
  quests.questTextAscend = Array<Ref<Node>>::New(kAscends + 1);
  const Box area = withWidth(questPageContent(), kRowWidth);
  Ref<Node> slots = addNode(page, "AscendSlots", area);
  slots->setActive(false);
  Stack column = Stack::column(Box{{0, 0}, area.size});
  // Two lines of small print.
  const Box heading = column.next(60);
  quests.questTextAscend[0] =
      addCaption(*slots, "Heading", heading.at, heading.size, "", kit::kSmallText, TextAlign::UpperLeft);
  Ref<Node> rows = list(*slots, "AscendList", column, 2, kTallRow);
  const ClaimRow parts = claimRow(kTallRow);
  for (int32_t k = 0; k <= kAscends; ++k) quests.questGoalAscend[k] = kAscendPrice;
  for (int32_t k = 1; k <= kAscends; ++k) {
    Ref<Node> r = row(*rows, "AscendSlot" + intText(k), kTallRow);
    quests.questTextAscend[k] = rowText(*r, parts.text);
    quests.questClaimButtonAscend[k] =
        pressButton(*r, "Claim", parts.claim, "Claim", [&q = quests, k] { q.ClaimQuestAscend(k); });
    showActing(*quests.questClaimButtonAscend[k], true, kit::kButtonFace);
    quests.questObjAscend[k] = r;
  }
}

// A quest row: its text and its claim button, greyed until the quest can
// be claimed; while it can, the deep gold, since the game colours its label
// white or green.
Ref<Node> questRow(Node& rows, std::string name, Ref<Node>& textOut, Ref<Node>& buttonOut,
                   std::function<void()> onClaim) {
  Ref<Node> r = row(rows, std::move(name), kQuestRow);
  const ClaimRow parts = claimRow(kQuestRow);
  textOut = rowText(*r, parts.text);
  buttonOut = addPressButton(*r, "Claim", parts.claim.at, parts.claim.size, "Claim", kit::kDeepButtonFace,
                             kit::kBodyText, std::move(onClaim));
  showActing(*buttonOut, false, kit::kDeepButtonFace);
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
  Stack column = pageColumn();
  Ref<Node> rows = list(page, "QuestList", column, 2, kQuestRow);
  questRows(q, *rows, "Quest", QuestController::kOneTimeQuests, q.questObj, q.questTextOne, q.questClaimButtonOne,
            &QuestController::ClaimQuest);
  // One line of small print.
  const Box heading = withWidth(column.next(30), kRowWidth);
  addCaption(page, "CompletedTitle", heading.at, heading.size, "Completed", kit::kSmallText);
  q.completedParentOne = list(page, "CompletedList", column, 1, kQuestRow);
}

void perKillPage(Game& game, Node& page) {
  QuestController& q = game.questController();
  Stack column = pageColumn();
  Ref<Node> rows = list(page, "PerKillList", column, 3, kQuestRow);
  questRows(q, *rows, "PerKill", QuestController::kPerKillQuests, q.questObjPer, q.questTextPer, q.questClaimButtonPer,
            &QuestController::ClaimPerQuest);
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
    // A dot near the host's top right corner, placed by hand.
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
  // Seven buttons across the first row: the four page tabs, then the three
  // automation buttons; small print, so that their labels fit.
  const std::vector<Box> firstRow = Stack::row(tabButtonRow()).split(7);
  Ref<Node> tabButtons[4];
  for (int32_t i = 0; i < 4; ++i)
    tabButtons[i] = pressButton(
        tab, tabs[i].name, firstRow[i], tabs[i].caption, [&u = ui, open = tabs[i].open] { (u.*open)(); },
        kit::kSmallText);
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
    // The deep gold, since the game colours their labels white or green.
    const Box& at = firstRow[4 + i];
    Ref<Node> b = addPressButton(tab, autos[i].name, at.at, at.size, autos[i].caption, kit::kDeepButtonFace,
                                 kit::kSmallText, [&u = ui, press = autos[i].press] { (u.*press)(); });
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

  markOpenPage({tabButtons[0], tabButtons[1], tabButtons[2], tabButtons[3]},
               {ui.questOnePanel, ui.questPerPanel, ui.questUnlPanel, ui.questPerkPanel});

  oneTimePage(game, *ui.questOnePanel);
  perKillPage(game, *ui.questPerPanel);
  perkPage(game, *ui.questPerkPanel);
  unlockPage(game, *ui.questUnlPanel);
  ascendSlots(game, *ui.questAscendPanel);
}

}  // namespace fw
