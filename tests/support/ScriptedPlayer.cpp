/*
 * Plays the game through its screen: a step looks nodes up by path, taps those that a tap reaches
 * and lets a frame run after each tap. A control that is absent or covered is passed over, and
 * steps use the tap's result to tell whether a page opened before they press anything on it.
 * playRound strings the steps together in a fixed order. Between rounds the player keeps its count
 * of taps and the combat mode whose turn is next; the rest it reads from the screen each time.
 */
#include "support/ScriptedPlayer.h"

#include <functional>
#include <string>

#include "equipment/CellMoves.h"
#include "platform/routines/Dispatcher.h"
#include "platform/screen/Screen.h"
#include "shell/Game.h"
#include "support/RunUntilIdle.h"
#include "support/Taps.h"

namespace fw::test {

namespace {

constexpr float kFrame = 1.0f / 60;

// The rating a gear cell shows, as the list's order and colours compare it.
double rating(const Node& cell) {
  // A cell without a slot counts as 0, so a piece with a positive rating beats it.
  const EquipSlot* s = slotOf(cell);
  return s ? s->ratingFloat : 0;
}

}  // namespace

void ScriptedPlayer::frame() { game_.step(kFrame); }

bool ScriptedPlayer::reachable(const Node& n) const { return test::reachable(game_.screen(), n); }

bool ScriptedPlayer::tap(const Ref<Node>& n) {
  if (!tapReachable(game_, n)) return false;
  ++taps_;
  return true;
}

bool ScriptedPlayer::tap(std::string_view path) { return tap(findOnScreen(game_.screen(), path)); }

int32_t ScriptedPlayer::tapEach(std::string_view under, std::string_view name) {
  const Ref<Node> top = findOnScreen(game_.screen(), under);
  if (!top) return 0;
  // The matches are gathered before the first tap, because each tap runs a frame in which the game
  // may change the tree being walked.
  std::vector<Ref<Node>> found;
  eachBelow(*top, [&](const Ref<Node>& c) {
    if (c->name() == name) found.push_back(c);
  });
  int32_t n = 0;
  // Each match is tested again when its turn comes, so one that an earlier tap has covered is
  // skipped and not counted.
  for (const Ref<Node>& c : found) n += tap(c) ? 1 : 0;
  return n;
}

Ref<Node> ScriptedPlayer::firstBelow(std::string_view under, std::string_view prefix) const {
  const Ref<Node> top = findOnScreen(game_.screen(), under);
  if (!top) return nullptr;
  Ref<Node> first;
  eachBelow(*top, [&](const Ref<Node>& c) {
    // The walk goes on after a match, and the test on first keeps the earliest. An empty prefix
    // fits every name, which useMaps relies on.
    if (!first && c->name().starts_with(prefix) && tappable(game_.screen(), *c)) first = c;
  });
  return first;
}

// Takes cells as well as controls, by asking tappable and tapping the screen directly. It
// therefore runs the frame and counts the tap itself, as tap does for controls.
bool ScriptedPlayer::tapCell(const Ref<Node>& n) {
  if (!n || !tappable(game_.screen(), *n)) return false;
  game_.screen().tap(*n);
  frame();
  ++taps_;
  return true;
}

bool ScriptedPlayer::tapFirst(std::string_view under, std::string_view prefix) {
  return tapCell(firstBelow(under, prefix));
}

void ScriptedPlayer::closePopups() {
  // Closing one box can uncover another, so passes repeat until one closes nothing. The limit of
  // 20 keeps boxes that keep coming back from hanging a run.
  for (int32_t guard = 0; guard < 20; ++guard) {
    bool closed = tap("PopupPanel/Close");
    const Ref<Node> boxes = findOnScreen(game_.screen(), "MessageBoxes");
    // Goes from the last box down, so that a box removed by its tap does not shift the ones still
    // to visit. The |= still makes every tap after one has succeeded.
    if (boxes)
      for (int32_t i = boxes->childCount() - 1; i >= 0; --i) closed |= tap(boxes->child(i)->find("Frame/Close"));
    if (!closed) return;
  }
}

void ScriptedPlayer::welcomeBack() {
  if (!options_.welcomeBack) return;
  tap("RewardPanel/TakeRewards");
}

// Trainings and attributes sit under separate tabs of the hero page, so each tab is tapped before
// its controls can be reached. Each control gets one press a round.
void ScriptedPlayer::train() {
  tap("BottomBar/Hero");
  tap("Tabs/HeroTab/TabTraining");
  tapEach("Tabs/HeroTab/heroTrainPanel/TrainList", "Buy");
  tap("Tabs/HeroTab/heroTrainPanel/BuyAllDamage");
  tap("Tabs/HeroTab/heroTrainPanel/BuyAllArmor");
  tap("Tabs/HeroTab/TabAttributes");
  tapEach("Tabs/HeroTab/heroPassivePanel", "Plus");
}

void ScriptedPlayer::allocatePoints() {
  tap("BottomBar/Hero");
  tap("Tabs/HeroTab/TabTree");
  // Each node that takes a point: its panel, then its confirm.
  const Ref<Node> hero = findOnScreen(game_.screen(), "Tabs/HeroTab");
  // Collected first, since the taps below open panels and run frames while the list is being
  // worked through.
  std::vector<Ref<Node>> nodes;
  if (hero)
    eachBelow(*hero, [&](const Ref<Node>& c) {
      if (c->name().starts_with("Node")) nodes.push_back(c);
    });
  for (const Ref<Node>& n : nodes) {
    // Close is tried whether or not the confirm was taken, so that a panel left open does not
    // cover the next node.
    if (!tap(n)) continue;
    tap("PassiveConfirmPanel/Confirm");
    tap("PassiveConfirmPanel/Close");
    closePopups();
  }
  tap("BottomBar/Quests");
  tap("Tabs/QuestsTab/TabPerks");
  tapEach("Tabs/QuestsTab/PerkPage/PerkList", "Plus");
}

void ScriptedPlayer::spendInTown() {
  tap("BottomBar/Town");
  const char* const pages[] = {"TabSupply", "TabUpgrade", "TabResearch", "TabAuto"};
  for (const char* page : pages) {
    // When a tab takes no tap, the page before it is still showing; going on would press that
    // page's Buy controls a second time.
    if (!tap(std::string("Tabs/TownTab/TownPage/") + page)) continue;
    tapEach("Tabs/TownTab/TownPage", "Buy");
    tapEach("Tabs/TownTab/TownPage/SupplyPanel/Chains", "Add");
    closePopups();
  }
}

void ScriptedPlayer::equipBest() {
  tap("BottomBar/Items");
  // The sort has to come before the holders: firstBelow returns the first reachable cell in tree
  // order, which is the best one only in a sorted list.
  tap("Tabs/ItemsTab/GearPage/SortDamage");
  const std::string page = "Tabs/ItemsTab/GearPage/";
  for (int32_t s = 0; s < 30; ++s) {
    const Ref<Node> holder = findOnScreen(game_.screen(), page + "Holders/Gear" + std::to_string(s));
    if (!tap(holder)) continue;
    // A worn piece opens its information first; the player looks at the
    // list only to find a better one.
    const Ref<Node> worn = holder->childCount() > 0 ? holder->child(0) : nullptr;
    if (worn) tap(page + "InfoPanel/Change");
    // The list shows the slot's pieces best first.
    const Ref<Node> best = firstBelow(page + "GearList", "ItemCell");
    // Only a strictly better piece replaces a worn one: with 50 worn, a 50 is left and a 51 is
    // taken, so equal pieces are not swapped round after round. An empty holder takes the first
    // piece whatever its rating.
    if (best && (!worn || rating(*best) > rating(*worn))) tapCell(best);
    tap(page + "InfoPanel/Close");
    closePopups();
  }
}

void ScriptedPlayer::buyAndSlotSkills() {
  tap("BottomBar/Skills");
  tap("Tabs/SkillsTab/Owner0");
  const std::string dock = "Tabs/SkillsTab/SkillCardPage/SkillPanel/Dock/";
  if (tap(dock + "Bar/Shop")) {
    for (int32_t k = 0; k < 18; ++k) {
      if (!tap(dock + "ShopList/Kind" + std::to_string(k))) continue;
      tap(dock + "ShopInfo/Purchase");
      closePopups();
      // Goes back to the list whether or not the purchase was taken, so that the next kind can be
      // reached.
      tap(dock + "ShopInfo/Back");
    }
    tap(dock + "ShopList/Close");
  }
  for (int32_t s = 0; s < 12; ++s) {
    if (!tap("Tabs/SkillsTab/SkillCardPage/SkillPage0/Hero/Slot" + std::to_string(s))) continue;
    if (tap(dock + "SlotInfo/Choose")) tapFirst("Tabs/SkillsTab/SkillCardPage/SkillPanel", "SkillCard");
    // An empty slot's upgrade is greyed and takes no press; the player's
    // look at it takes the frame a press would, so that the hours played
    // stay the ones the journey and the grown account were made of.
    const Ref<Node> upgrade = findOnScreen(game_.screen(), dock + "SlotInfo/UpgradeSkill");
    // Only a button that is there but not interactable costs the extra frame; a missing control
    // costs none.
    const bool greyed = upgrade && upgrade->button() && !upgrade->button()->interactable;
    if (!tap(upgrade) && greyed) frame();
    closePopups();
    tap(dock + "SlotInfo/Close");
  }
}

void ScriptedPlayer::tendPets() {
  tap("BottomBar/Fight");
  tap("Tabs/CombatTab/PageMore");
  if (!tap("Tabs/CombatTab/More/Pets")) return;
  // A seat or explorer row opens its information, whose Choose opens the
  // pool; an empty one takes the pool's first pet, a filled one keeps its.
  const auto seat = [&](const std::string& tab, const std::string& row, int32_t count) {
    tap("PetScreen/" + tab);
    for (int32_t i = 0; i < count; ++i) {
      const std::string at = "PetScreen/" + row + std::to_string(i);
      const Ref<Node> held = findOnScreen(game_.screen(), at + "/Cell");
      if (!tap(at)) continue;
      // The pool is opened only for a cell that is there and has no child. A row without a Cell
      // node is treated like a filled one.
      if (held && held->childCount() == 0 && tap("PetScreen/PetInfo/Choose"))
        tapFirst("PetScreen/PetPool/Cells", "Pet");
      tap("PetScreen/PetInfo/Close");
      tap("PetScreen/PetPool/Close");
      closePopups();
    }
  };
  // The row text gets the index appended, giving PetScreen/PetTab0/Active0 to Active3 here.
  seat("ActiveTab", "PetTab0/Active", 4);
  seat("ExploringTab", "PetTab1/Explore", 6);
  tap("PetScreen/Close");
}

void ScriptedPlayer::claimQuests() {
  tap("BottomBar/Quests");
  const std::pair<const char*, const char*> pages[] = {{"TabOneTime", "Tabs/QuestsTab/OneTimePage"},
                                                       {"TabPerKill", "Tabs/QuestsTab/PerKillPage"},
                                                       {"TabUnlocks", "Tabs/QuestsTab/UnlockPage"}};
  for (const auto& [tab, page] : pages) {
    if (!tap(std::string("Tabs/QuestsTab/") + tab)) continue;
    // The claims are listed before the first is pressed, so one that appears because of another
    // waits for the next round.
    tapEach(page, "Claim");
    closePopups();
  }
}

void ScriptedPlayer::claimDailyTasks() {
  if (!tap("TopBar/Buttons/Daily")) return;
  // Names are compared whole, so this does not press RewardButton; that comes after, once the
  // tasks' own buttons have been tried.
  tapEach("DailyPanel", "Button");
  tap("DailyPanel/RewardButton");
  closePopups();
  tap("DailyPanel/Close");
}

void ScriptedPlayer::enterNextMode() {
  tap("BottomBar/Fight");
  struct Mode {
    const char* page;
    const char* rows;
    const char* row;
  };
  // The modes in turn, one a round; each that is open is entered at the
  // first of its levels a tap reaches.
  const Mode modes[] = {{"PageBoss", "Tabs/CombatTab/Bosses/Rows", "Boss"},
                        {"PageRaid", "Tabs/CombatTab/Raids/Rows", "Raid"},
                        {"PageDungeon", "Tabs/CombatTab/Dungeons/Rows", "Dungeon"},
                        {"PageTitan", "Tabs/CombatTab/Titans/Rows", "Titan"},
                        {"PageMore", "Tabs/CombatTab/More", "Tower"},
                        {"PageMore", "Tabs/CombatTab/More", "Mirror"}};
  constexpr int32_t kModes = static_cast<int32_t>(std::size(modes));
  for (int32_t tries = 0; tries < kModes; ++tries) {
    const Mode& m = modes[nextMode_];
    // The turn moves on before the mode is known to be open, so a closed one is not retried first
    // next round. Starting at 0 with Boss and Raid closed, Dungeon is entered and 3, Titan, is
    // next; after Mirror at 5 it wraps to 0.
    nextMode_ = (nextMode_ + 1) % kModes;
    if (!tap(std::string("Tabs/CombatTab/") + m.page)) continue;
    const Ref<Node> rows = findOnScreen(game_.screen(), m.rows);
    bool entered = false;
    if (rows)
      for (const Ref<Node>& r : rows->children()) {
        if (!r->name().starts_with(m.row)) continue;
        // A row is either a button itself or holds one in a child named Button. The loop stops at
        // the first tap taken, as entering may change the rows being walked.
        entered = tap(r->button() ? r : r->findChild("Button"));
        if (entered) break;
      }
    closePopups();
    if (entered) break;
  }
  tap("Tabs/CombatTab/PageStats");
}

void ScriptedPlayer::ascend() {
  tap("BottomBar/Quests");
  if (!tap("Tabs/QuestsTab/TabAscend")) return;
  tapEach("Tabs/QuestsTab/AscendPage/AscendSlots", "Claim");
  // Accept is pressed only after a Proceed that was taken, so it cannot answer some other
  // confirmation.
  if (tap("Tabs/QuestsTab/AscendPage/Proceed")) tap("ConfirmPanel/Accept");
  closePopups();
}

void ScriptedPlayer::useMaps() {
  if (!options_.maps) return;
  tap("BottomBar/Items");
  tap("Tabs/ItemsTab/MapsOpen");
  // An empty slot opens the list, where a tap on a cell wears it; a filled
  // one opens its information, which the next slot's tap replaces.
  for (int32_t slot = 0; slot < 12; ++slot)
    if (tap("Tabs/ItemsTab/MapPage/Active" + std::to_string(slot))) tapFirst("Tabs/ItemsTab/MapPage/MapList", "");
  tap("Tabs/ItemsTab/MapPage/Gear");
  closePopups();
}

void ScriptedPlayer::cloudSaveAndLoad() {
  const auto confirmed = [&](const char* control) {
    if (!tap("TopBar/Buttons/Settings")) return;
    tap("SettingsPanel/Saves");
    if (tap(std::string("SettingsPanel/SavesPage/") + control)) tap("ConfirmPanel/Accept");
    // The order matters: the dispatcher runs dry so that the answer is in, the frame lets the
    // screen take it up, and only then are the boxes it may have raised closed.
    test::runUntilIdle(game_.dispatcher());
    frame();
    closePopups();
    tap("SettingsPanel/SavesPage/Back");
    tap("SettingsPanel/Close");
  };
  confirmed("CloudSave");
  confirmed("CloudLoad");
}

// Popups and the welcome-back panel go first, because a panel in front keeps taps from the
// controls behind it. Entering a mode is the last of the steps, so that the visits to other pages
// are over when its fight begins.
void ScriptedPlayer::playRound() {
  closePopups();
  welcomeBack();
  train();
  spendInTown();
  equipBest();
  allocatePoints();
  buyAndSlotSkills();
  tendPets();
  claimQuests();
  claimDailyTasks();
  useMaps();
  ascend();
  enterNextMode();
  tap("BottomBar/Fight");
  closePopups();
}

}  // namespace fw::test
