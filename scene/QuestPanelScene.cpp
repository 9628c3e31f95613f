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

constexpr Vec2 kPageAt{0, -45};
constexpr Vec2 kPageSize{1040, 560};
constexpr Vec2 kRowSize{1000, 130};

constexpr int32_t kPerks = QuestController::kPerks;
constexpr int32_t kUnlocks = QuestController::kUnlockSlots;
constexpr int32_t kAscends = QuestController::kAscendSlots;
// Every unlock and ascend slot starts at these prices: eleven fivefold
// steps from 10 stay inside the int.
constexpr int32_t kUnlockPrice = 10;
constexpr int32_t kAscendPrice = 1;

Ref<Node> text(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string value, int32_t font,
               TextAlign align = TextAlign::MiddleCenter) {
  return addCaption(parent, std::move(name), pos, size, std::move(value), font, align);
}

Ref<Node> pressButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption,
                      std::function<void()> onClick, int32_t font = 30) {
  return addPressButton(parent, std::move(name), pos, size, std::move(caption), kButtonFace, font, std::move(onClick));
}

Ref<Node> subPage(Node& tab, std::string name, std::string title, bool shown) {
  Ref<Node> p = addNode(tab, std::move(name), kPageAt, kPageSize);
  CanvasGroup& g = p->addCanvasGroup();
  g.setAlpha(shown ? 1.0f : 0.0f);
  g.setInput(shown);
  text(*p, "Title", {0, kPageSize.y * 0.5f - 30}, {kPageSize.x - 40, 50}, std::move(title), 34);
  return p;
}

Ref<Node> list(Node& page, std::string name, Vec2 pos, Vec2 size) {
  Ref<Node> l = addNode(page, std::move(name), pos, size);
  l->addScrollList().setSpacing(6);
  return l;
}

Ref<Node> row(Node& parent, std::string name) {
  Ref<Node> r = addNode(parent, std::move(name), {0, 0}, kRowSize);
  r->addImage().color = kRow;
  return r;
}

void perkPage(Game& game, Node& page) {
  QuestController& quests = game.questController();
  UIController& ui = game.uiController();
  quests.AscendTotal = text(page, "AscendTotal", {-200, 220}, {560, 50}, "0 / 0 Ascend Points", 30);
  Ref<Node> scaler = pressButton(page, "Multiplier", {380, 220}, {200, 50}, "x1", [&u = ui] { u.perkButtonScaler(); });
  ui.perkSlotScalerText = scaler->findChild("Label");
  Ref<Node> rows = list(page, "PerkList", {0, -40}, {1000, 440});
  quests.perk = Array<Ref<Perk>>::New(kPerks);
  quests.questObjPerk = Array<Ref<Node>>::New(kPerks);
  for (int32_t k = 0; k < kPerks; ++k) {
    quests.perk[k] = New<Perk>();
    Ref<Node> r = row(*rows, "Perk" + intText(k));
    Ref<Node> back = addNode(*r, "Back", {0, 0}, kRowSize);
    back->setTakesTouch(false);
    text(*r, "Text", {-110, 0}, {760, 120}, "", 26, TextAlign::MiddleLeft);
    pressButton(
        *r, "Plus", {360, 0}, {100, 100}, "+", [&q = quests, k] { q.addPerk(k); }, 44);
    pressButton(
        *r, "Minus", {450, 0}, {70, 100}, "-", [&q = quests, k] { q.removePerk(k); }, 44);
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
  Ref<Node> rows = list(page, "UnlockList", {0, 20}, {1000, 380});
  for (int32_t k = 0; k < kUnlocks; ++k) {
    quests.questGoalUnl[k] = kUnlockPrice;
    Ref<Node> r = row(*rows, "Unlock" + intText(k));
    quests.questTextUnl[k] = text(*r, "Text", {-90, 0}, {800, 120}, "", 28, TextAlign::MiddleLeft);
    quests.questClaimButtonUnl[k] =
        pressButton(*r, "Claim", {410, 0}, {160, 90}, "Claim", [&q = quests, k] { q.ClaimQuestUnl(k); });
    quests.questObjUnl[k] = r;
  }
  quests.questTextUnl[kUnlocks] = text(page, "Info", {0, -225}, {1000, 110},
                                       "Astatine only drops while a Map is active.", 26, TextAlign::UpperLeft);
}

// The ascend slots are authored hidden: nothing in play reads them.
void ascendSlots(Game& game, Node& page) {
  QuestController& quests = game.questController();
  quests.questGoalAscend = Array<int32_t>::New(kAscends + 1);
  quests.questCompletedAscend = Array<bool>::New(kAscends + 1);
  quests.questObjAscend = Array<Ref<Node>>::New(kAscends + 1);
  quests.questClaimButtonAscend = Array<Ref<Node>>::New(kAscends + 1);
  quests.questTextAscend = Array<Ref<Node>>::New(kAscends + 1);
  Ref<Node> slots = addNode(page, "AscendSlots", {0, -20}, {1000, 480});
  slots->setActive(false);
  quests.questTextAscend[0] = text(*slots, "Heading", {0, 200}, {1000, 80}, "", 26, TextAlign::UpperLeft);
  Ref<Node> rows = list(*slots, "AscendList", {0, -60}, {1000, 380});
  for (int32_t k = 0; k <= kAscends; ++k) quests.questGoalAscend[k] = kAscendPrice;
  for (int32_t k = 1; k <= kAscends; ++k) {
    Ref<Node> r = row(*rows, "AscendSlot" + intText(k));
    quests.questTextAscend[k] = text(*r, "Text", {-90, 0}, {800, 120}, "", 28, TextAlign::MiddleLeft);
    quests.questClaimButtonAscend[k] =
        pressButton(*r, "Claim", {410, 0}, {160, 90}, "Claim", [&q = quests, k] { q.ClaimQuestAscend(k); });
    quests.questObjAscend[k] = r;
  }
}

// A quest row: its text and its claim button, which takes no press until
// the quest can be claimed.
Ref<Node> questRow(Node& rows, std::string name, Ref<Node>& textOut, Ref<Node>& buttonOut,
                   std::function<void()> onClaim) {
  Ref<Node> r = row(rows, std::move(name));
  textOut = text(*r, "Text", {-90, 0}, {800, 120}, "", 26, TextAlign::MiddleLeft);
  buttonOut = pressButton(*r, "Claim", {410, 0}, {160, 90}, "Claim", std::move(onClaim));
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
  Ref<Node> rows = list(page, "QuestList", {0, 40}, {1000, 380});
  questRows(q, *rows, "Quest", QuestController::kOneTimeQuests, q.questObj, q.questTextOne, q.questClaimButtonOne,
            &QuestController::ClaimQuest);
  text(page, "CompletedTitle", {0, -170}, {1000, 30}, "Completed", 24);
  q.completedParentOne = list(page, "CompletedList", {0, -225}, {1000, 90});
}

void perKillPage(Game& game, Node& page) {
  QuestController& q = game.questController();
  Ref<Node> rows = list(page, "PerKillList", {0, -20}, {1000, 480});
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
        tab, tabs[i].name, {-450.0f + 150.0f * i, 290}, {140, 60}, tabs[i].caption,
        [&u = ui, open = tabs[i].open] { (u.*open)(); }, 28);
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
    Ref<Node> b = pressButton(
        tab, autos[i].name, {190.0f + 130.0f * i, 290}, {124, 60}, autos[i].caption,
        [&u = ui, press = autos[i].press] { (u.*press)(); }, 22);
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

  oneTimePage(game, *ui.questOnePanel);
  perKillPage(game, *ui.questPerPanel);
  perkPage(game, *ui.questPerkPanel);
  unlockPage(game, *ui.questUnlPanel);
  ascendSlots(game, *ui.questAscendPanel);
}

}  // namespace fw
