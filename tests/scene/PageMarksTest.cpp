// What the game screen shows of its own state: the open page's button
// marked in every row of page buttons, the line an empty panel shows until
// it holds something, and the top-button row that a choice or the back key
// folds. Each follows taps and the game's own code alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "persistence/SessionKit.h"
#include "platform/core/App.h"
#include "platform/screen/Screen.h"
#include "records/MapItem.h"
#include "scene/SceneKit.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/PlayerSteps.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"
#include "support/RunUntilIdle.h"
#include "support/Taps.h"
#include "support/TestGame.h"

namespace fw {
namespace {

// Drives a whole game through its screen, by tapping nodes found by path or by calling the
// controllers, then runs a frame and asks the screen which nodes it draws. The larger tests are
// tables: a row of steps runs in order on one game, so each step starts from the state the last
// one left, while separate rows and cases get a fresh game. The gear-note tests instead share a
// fixture that keeps one session with the gear page open. The small helpers for finding, tapping
// and drawing carry all of them.
constexpr float kFrame = 1.0f / 60;

// A path that leads nowhere is recorded as a failure but does not stop the test, so callers can
// receive null; tap returns early on it and marked treats it as unmarked.
Ref<Node> at(Game& game, const std::string& path) {
  Ref<Node> n = test::findOnScreen(game.screen(), path);
  EXPECT_TRUE(n) << path;
  return n;
}

// Taps the control as a finger would and runs the frame that plays it.
void tap(Game& game, const std::string& path) {
  const Ref<Node> n = at(game, path);
  if (!n) return;
  // A control that is out of reach fails the test here, yet the tap is still sent, so the later
  // steps go on and report their own results.
  EXPECT_TRUE(test::reachable(game.screen(), *n)) << path;
  game.screen().tap(*n);
  game.step(kFrame);
}

// Drawn for the player to see: some of it not transparent.
bool drawn(Game& game, const Ref<Node>& n) {
  bool seen = false;
  // An item counts only if its node is n itself. What a child of n draws does not count, so ask
  // for a node that has something of its own to draw.
  game.screen().forEachDrawn([&](const DrawItem& item) { seen = seen || (item.node == n.get() && item.alpha > 0); });
  return seen;
}

// Enough pieces of the first pet to capture it.
void captureFirstPet(Game& game) {
  PetController& pets = game.petController();
  const PetSlot* view = pets.petList[0]->getBehaviour<PetSlot>();
  // The loop stops once the pet's item is enabled and does nothing if it already is. The bound of
  // 100000 only keeps a game that never enables it from hanging the test; the checks that need the
  // pet then fail instead.
  for (int32_t piece = 0; piece < 100000 && !view->petitem->enabled; ++piece) pets.petLootDropped(0, "");
}

// ---------------------------------------------------------------------------
// The open page's mark

bool marked(Game& game, const Ref<Node>& button) {
  // A button without an OpenMark child reads as unmarked, so it fails only at a step that expects
  // it to be marked.
  const Ref<Node> mark = button ? button->findChild("OpenMark") : nullptr;
  return mark && drawn(game, mark);
}

// After each step all the buttons of the row are compared, not just the one expected, so a mark
// left behind on the old page fails as surely as one missing from the new page. After "tap Boss",
// for instance, button 1 must be marked and buttons 0 and 2 to 6 must not.
TEST(PageMarks, EachRowMarksTheOpenPageAfterTapsAndAfterCode) {
  using Act = std::function<void(Game&)>;
  // The returned step keeps its own copy of the path, since it runs long after the temporary
  // string it was made from is gone.
  const auto tapping = [](std::string path) { return [path](Game& g) { tap(g, path); }; };
  // This takes only handlers without arguments; steps whose call needs one, such as
  // skillPanelPick(1), are written out as lambdas in the table.
  const auto calling = [](void (UIController::*handler)()) {
    return [handler](Game& g) { std::invoke(handler, g.uiController()); };
  };
  struct Step {
    const char* what;
    Act act;
    // Indices into the row's buttons. An empty list means that no button may be marked, and the
    // settings row has two at once, one for the quality and one for the frame rate.
    std::vector<int> marked;  // the buttons marked after it
  };
  struct Row {
    const char* name;
    // Joined to each button's name as it stands, so it has to end with a slash. A button's name
    // may itself be a path, as "GearPage/TradeOpen" is.
    std::string under;
    std::vector<std::string> buttons;
    std::vector<Step> steps;  // the first opens the row
  };
  const std::string fight = "Tabs/CombatTab/";
  const std::string town = "Tabs/TownTab/TownPage/";
  const std::string items = "Tabs/ItemsTab/";
  const std::string quests = "Tabs/QuestsTab/";
  const std::string hero = "Tabs/HeroTab/";
  const std::vector<Row> rows = {
      {"fight",
       fight,
       {"PageStats", "PageBoss", "PagePVP", "PageMore", "PageRaid", "PageDungeon", "PageTitan"},
       {{"at start", [](Game&) {}, {0}},
        {"tap Boss", tapping(fight + "PageBoss"), {1}},
        {"tap Titan", tapping(fight + "PageTitan"), {6}},
        {"code: the stats page", calling(&UIController::enemyStatButton), {0}}}},
      {"skill owners",
       "Tabs/SkillsTab/",
       {"Owner0", "Owner1", "Owner2", "Owner3", "Owner4"},
       {{"open the tab", tapping("BottomBar/Skills"), {0}},
        {"tap Pet 3", tapping("Tabs/SkillsTab/Owner3"), {3}},
        {"code: pet 1's page", [](Game& g) { g.uiController().skillPanelPick(1); }, {1}}}},
      {"town",
       town,
       {"TabSupply", "TabBag", "TabUpgrade", "TabResearch", "TabAuto"},
       {{"open the tab", tapping("BottomBar/Town"), {0}},
        {"tap Bag", tapping(town + "TabBag"), {1}},
        {"code: the automation page", calling(&UIController::townAutoButton), {4}}}},
      {"items",
       items,
       {"PickGear", "PickJewels", "PickRings", "MapsOpen", "GearPage/TradeOpen", "GearPage/SmeltOpen"},
       {{"open the tab", tapping("BottomBar/Items"), {0}},
        {"tap Rings", tapping(items + "PickRings"), {2}},
        {"tap Maps", tapping(items + "MapsOpen"), {3}},
        {"tap the map page's Gear: the ring page is back", tapping(items + "MapPage/Gear"), {2}},
        // The ring page had closed the gear page beneath it.
        {"code: a tab switch closes the ring page", [](Game& g) { g.uiController().ShowPanel(3); }, {}},
        {"code: the jewel page", [](Game& g) { g.uiController().gearPanelPick(1); }, {1}},
        {"tap Items: the gear page", tapping("BottomBar/Items"), {0}},
        // The trade and smelt panels take the gear page's place; the craft
        // panel is a dialog over the whole screen, which leaves the page
        // beneath as it was.
        {"tap Trade", tapping(items + "GearPage/TradeOpen"), {4}},
        {"tap Craft: a dialog over the trade panel", tapping(items + "GearPage/CraftOpen"), {4}},
        {"close the craft dialog: the trade panel still", tapping("Overlays/CraftPanel/Close"), {4}},
        {"close the trade panel", tapping(items + "GearPage/TradePanel/Close"), {0}},
        {"tap Smelt", tapping(items + "GearPage/SmeltOpen"), {5}},
        {"code: the jewel page over it", [](Game& g) { g.uiController().gearPanelPick(1); }, {1}},
        {"tap Gear: the smelt panel again", tapping(items + "PickGear"), {5}},
        {"code: the smelt panel closes", [](Game& g) { g.uiController().smeltEquipButton(1); }, {0}}}},
      {"quests",
       quests,
       {"TabOneTime", "TabPerKill", "TabUnlocks", "TabPerks", "TabAscend", "TabAscendInfo"},
       {{"open the tab", tapping("BottomBar/Quests"), {0}},
        {"tap Perks", tapping(quests + "TabPerks"), {3}},
        {"tap Info", tapping(quests + "TabAscendInfo"), {5}},
        {"code: the per-kill page", calling(&UIController::questPerButton), {1}}}},
      {"hero",
       hero,
       {"TabTraining", "TabAttributes", "TabStats", "TabTree"},
       {{"open the tab", tapping("BottomBar/Hero"), {0}},
        {"tap Tree", tapping(hero + "TabTree"), {3}},
        {"code: the stat sheet", calling(&UIController::heroStatsButton), {2}}}},
      {"pets",
       "PetScreen/",
       {"ActiveTab", "ExploringTab"},
       {{"open the pets", tapping(fight + "More/Pets"), {0}},
        {"tap Exploring", tapping("PetScreen/ExploringTab"), {1}},
        {"code: the active page", [](Game& g) { g.petController().openPetPanel(0); }, {0}},
        // The picker lies over the tabs: the tab whose seat it picks for.
        {"a captured pet; tap seat 1's panel's Choose: the picker for an active seat",
         [&](Game& g) {
           // The pet stays captured for the rest of the row, so the exploring step further down
           // needs no capture of its own.
           captureFirstPet(g);
           g.petController().openPetInfo(0);
           tap(g, "PetScreen/PetInfo/Choose");
         },
         {0}},
        {"close the picker: the active tab again", tapping("PetScreen/PetPool/Close"), {0}},
        {"tap Exploring, then an exploring seat's Choose: the picker for it",
         [&](Game& g) {
           // The tab, the seat and the picker make up one step: the marks are compared only once
           // the picker is open, not after the tab's tap.
           tap(g, "PetScreen/ExploringTab");
           g.petController().openExplorer(1);
           tap(g, "PetScreen/PetInfo/Choose");
         },
         {1}},
        {"close the picker: the exploring tab alone", tapping("PetScreen/PetPool/Close"), {1}}}},
      {"log",
       "LogPanel/",
       {"CombatPage", "DeathPage", "HelpPage"},
       {{"open the log: on its death log", tapping("TopBar/Buttons/Log"), {1}},
        {"tap Combat", tapping("LogPanel/CombatPage"), {0}},
        {"code: a help topic", [](Game& g) { g.uiController().openHelpOptions(0); }, {2}},
        {"code: the combat page", calling(&UIController::combatLogPanel), {0}},
        {"close it and open it again: the death log",
         [](Game& g) {
           // The step before left the combat page showing, so a mark on the death log proves that
           // opening the log chooses its page afresh and does not return to the last one.
           tap(g, "LogPanel/Close");
           tap(g, "TopBar/Buttons/Log");
         },
         {1}},
        {"close it; the \"...\" row's Battle log: the combat log",
         [](Game& g) {
           // The same panel opens on a different page by this way: its top-bar button leads to the
           // death log, index 1, and this row's Help to the combat log, index 0.
           tap(g, "LogPanel/Close");
           tap(g, "TopBar/Buttons/More");
           tap(g, "TopButtonsPanel/Help");
         },
         {0}}}},
      {"shop",
       "ShopPanel/",
       {"AdsPage", "PromoPage"},
       {{"open the shop", tapping("TopBar/Buttons/Shop"), {0}},
        {"tap Promo", tapping("ShopPanel/PromoPage"), {1}},
        {"code: the adverts", calling(&UIController::openAds), {0}}}},
      {"settings: the quality and the frame rate in force",
       "SettingsPanel/",
       {"LowQuality", "HighQuality", "LowFps", "HighFps"},
       {{"open the settings", tapping("TopBar/Buttons/Settings"), {1, 3}},
        {"tap 30 FPS", tapping("SettingsPanel/LowFps"), {1, 2}},
        {"code: low quality", [](Game& g) { g.app().setQualityLevel(0); }, {0, 2}}}},
  };
  for (const Row& row : rows) {
    test::TestGame g{false, true};
    Game& game = *g.game;
    // The flag is set directly, without the startNewAccount call that the empty-note cases make;
    // the frame after it runs before the first step acts.
    game.gameController().gameStarted = true;
    game.step(kFrame);
    // The pets' button lies on the fight tab's More page, which has to be open before the row's
    // first step can tap it. The name is wrapped in a string so that the comparison is of
    // characters, not of pointers.
    if (row.name == std::string("pets")) tap(game, fight + "PageMore");
    for (const Step& step : row.steps) {
      SCOPED_TRACE(std::string(row.name) + ": " + step.what);
      step.act(game);
      // A step that calls the code runs no frame of its own, unlike a tap, so this frame lets the
      // marks catch up before they are read.
      game.step(kFrame);
      for (int i = 0; i < static_cast<int>(row.buttons.size()); ++i) {
        // In the settings row, after "tap 30 FPS" the list is {1, 2}: buttons 0 and 3 must be
        // unmarked, 1 and 2 marked.
        const bool expected = std::find(step.marked.begin(), step.marked.end(), i) != step.marked.end();
        EXPECT_EQ(marked(game, at(game, row.under + row.buttons[static_cast<size_t>(i)])), expected)
            << row.buttons[static_cast<size_t>(i)];
      }
    }
  }
}

// The pets' pool closes back to the tab whose seat it picked for, and shows
// no other tab with it.
TEST(PageMarks, ClosingThePetPoolShowsTheTabItWasOpenedFromAlone) {
  for (int32_t tab : {0, 1}) {
    SCOPED_TRACE(tab == 0 ? "an active seat" : "an exploring seat");
    test::TestGame g{false, true};
    Game& game = *g.game;
    game.gameController().gameStarted = true;
    game.step(kFrame);
    captureFirstPet(game);
    tap(game, "Tabs/CombatTab/PageMore");
    tap(game, "Tabs/CombatTab/More/Pets");
    PetController& pets = game.petController();
    tap(game, tab == 0 ? "PetScreen/ActiveTab" : "PetScreen/ExploringTab");
    if (tab == 0) pets.openPetInfo(0);
    else pets.openExplorer(1);
    tap(game, "PetScreen/PetInfo/Choose");
    // If the pool never opened, the checks after closing it would say nothing about closing, so
    // the test ends here.
    ASSERT_TRUE(drawn(game, pets.petPoolPanel));
    tap(game, "PetScreen/PetPool/Close");
    game.step(kFrame);
    EXPECT_FALSE(drawn(game, pets.petPoolPanel));
    // Both tabs are checked each time. For an exploring seat, panel 1 must be drawn and panel 0
    // must not, which catches a close that brings back the first tab as well.
    for (int32_t t : {0, 1}) EXPECT_EQ(drawn(game, pets.PetPanel[t]), t == tab) << "pet tab " << t;
  }
}

// ---------------------------------------------------------------------------
// An empty panel's line

TEST(EmptyNotes, EachShowsWhileItsPanelIsEmptyAndGoesWithTheFirstContent) {
  using Act = std::function<void(Game&)>;
  struct Case {
    const char* name;
    Act open;  // the panel, empty
    // Each path comes with whether it must be drawn. The false ones are notes for another state of
    // the same panel, which must stay away while the right one shows.
    std::vector<std::pair<std::string, bool>> whenEmpty;
    Act fill;
    std::vector<std::string> goneWhenFilled;
  };
  const std::string dock = "Tabs/SkillsTab/SkillCardPage/SkillPanel/Dock/SlotInfo/";
  const std::string gear = "Tabs/ItemsTab/GearPage/";
  const auto capturePet = [](Game& g) {
    PetController& pets = g.petController();
    captureFirstPet(g);
    pets.populatePet();
    // The index is read after populatePet, so it is the pet's place in the list as it stands then.
    // No seat is named here: the two cases that share this step differ in the seat they opened
    // before it.
    pets.pickPet(pets.petList[0]->siblingIndex());
  };
  const std::vector<Case> cases = {
      {"an empty skill slot",
       [](Game& g) {
         g.uiController().ShowPanel(1);
         // Slot 1 holds nothing on a new account. The content comes from turning to slot 0, not
         // from putting a skill into slot 1.
         g.uiController().PopulateSkills(1);
       },
       {{dock + "EmptyNote", true}},
       // The hero's first slot holds the Normal Hit.
       [](Game& g) { g.uiController().PopulateSkills(0); },
       {dock + "EmptyNote"}},
      {"an empty pet seat: a title, and what Choose does",
       [](Game& g) {
         g.uiController().showOverlay(at(g, "PetScreen"));
         g.petController().openPetInfo(1);
       },
       {{"PetScreen/PetInfo/EmptyTitle", true},
        {"PetScreen/PetInfo/EmptyNote", true},
        {"PetScreen/PetInfo/EmptyExploringNote", false}},
       capturePet,
       {"PetScreen/PetInfo/EmptyTitle", "PetScreen/PetInfo/EmptyNote"}},
      {"an empty exploring seat",
       [](Game& g) {
         g.uiController().showOverlay(at(g, "PetScreen"));
         // The exploring tab is opened before its seat, and the expected notes swap over: the
         // exploring note shows and the active seat's note does not.
         g.petController().openPetPanel(1);
         g.petController().openExplorer(1);
       },
       {{"PetScreen/PetInfo/EmptyTitle", true},
        {"PetScreen/PetInfo/EmptyNote", false},
        {"PetScreen/PetInfo/EmptyExploringNote", true}},
       capturePet,
       {"PetScreen/PetInfo/EmptyTitle", "PetScreen/PetInfo/EmptyExploringNote"}},
      {"the rings list",
       [](Game& g) {
         g.uiController().ShowPanel(3);
         g.uiController().gearPanelPick(2);
       },
       {{"Tabs/ItemsTab/RingPage/EmptyNote", true}},
       [](Game& g) {
         const EquipSlot* ring = slotOf(*g.equipController().equipRingList[0]->child(2));
         // The ring is switched on in its slot directly instead of being found in play, and the
         // pick panel is then opened again over the changed list.
         ring->equipItemSlot->enabled = true;
         g.uiController().openRingPickPanel(0);
       },
       {"Tabs/ItemsTab/RingPage/EmptyNote"}},
      {"a new account's gear bag: the research first",
       [](Game& g) {
         g.uiController().ShowPanel(3);
         g.uiController().openGear();
       },
       {{gear + "GearHint", true}, {gear + "EmptyNote", false}},
       // Bought in the town, then back to the Items (under the research's
       // message box, as its button does).
       [](Game& g) {
         g.uiController().ShowPanel(2);
         g.supplyController().resources->knowledge = 10000;
         // The research's number is 30, while the flag it sets is entry 24 of newAccountMapBool.
         // Only the hint is checked afterwards, because the purchase also rolls pieces and the bag
         // is then no longer empty.
         g.supplyController().purchaseResearch(30);
         g.uiController().ShowPanel(3);
         g.uiController().openGear();
       },
       {gear + "GearHint"}},
      {"the gear bag after the research",
       [](Game& g) {
         // Setting the flag without the purchase keeps the bag empty, since buying the research
         // would roll the first pieces. That is the one state in which EmptyNote is due.
         g.uiController().newAccountMapBool[24] = true;
         g.uiController().ShowPanel(3);
         g.uiController().openGear();
       },
       {{gear + "GearHint", false}, {gear + "EmptyNote", true}, {gear + "PickNote", false}},
       [](Game& g) { g.equipController().rollEquipment(); },
       {gear + "GearHint", gear + "EmptyNote"}},
      // A new piece waits in the bag until the list shows its gear slot.
      {"a bag whose pieces the list does not show yet",
       [](Game& g) {
         g.uiController().newAccountMapBool[24] = true;
         // Rolled before the page opens, so the bag already holds a piece while the list shows
         // none; this calls for PickNote instead of EmptyNote.
         g.equipController().rollEquipment();
         g.uiController().ShowPanel(3);
         g.uiController().openGear();
       },
       {{gear + "EmptyNote", false}, {gear + "PickNote", true}},
       [](Game& g) {
         const Ref<Node>& list = g.uiController().equipSlotParentContent;
         // The slot is read from the waiting piece, so the case does not depend on which gear slot
         // the roll gave. The first child exists only because the opening step rolled a piece.
         g.uiController().PopulateEquip(slotOf(*list->child(0))->slotPos);
       },
       {gear + "PickNote"}},
      {"the jewel bag",
       [](Game& g) {
         g.uiController().ShowPanel(3);
         g.uiController().gearPanelPick(1);
       },
       {{"Tabs/ItemsTab/JewelPage/EmptyNote", true}},
       [](Game& g) { g.equipController().rollJewel(); },
       {"Tabs/ItemsTab/JewelPage/EmptyNote"}},
      {"all maps combined",
       [](Game& g) {
         g.uiController().ShowPanel(3);
         showPanel(g.uiController().mapPanels[0]);
         g.uiController().updateAllMapInfo(0);
       },
       {{"Tabs/ItemsTab/MapPage/AllPanel/EmptyNote", true}},
       [](Game& g) {
         g.mapController().mapAdditive->tier = 2;
         g.uiController().updateAllMapInfo(1);
       },
       {"Tabs/ItemsTab/MapPage/AllPanel/EmptyNote"}},
      {"the death log, on which the log opens",
       [](Game& g) { tap(g, "TopBar/Buttons/Log"); },
       {{"LogPanel/DeathLog/EmptyNote", true}},
       [](Game& g) { g.uiController().deathLogEntry("Killed by enemy"); },
       {"LogPanel/DeathLog/EmptyNote"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestGame g{false, true};
    // A fixed seed before the account starts makes the rolls in the cases the same on each run.
    g.random->thenSeeded(5);
    Game& game = *g.game;
    startNewAccount(game, 1);
    c.open(game);
    game.step(kFrame);
    for (const auto& [path, shown] : c.whenEmpty) EXPECT_EQ(drawn(game, at(game, path)), shown) << path;
    c.fill(game);
    game.step(kFrame);
    // A wrong path cannot pass as a note that has gone: at reports a failure when the node is not
    // there.
    for (const std::string& path : c.goneWhenFilled) EXPECT_FALSE(drawn(game, at(game, path))) << path;
  }
}

// The gear bag's note reads the Gear research's saved flag, which no node
// shows: with the bag open and empty and no tab switched, the note follows
// each change of the flag the game makes, whichever way it comes.
class GearNoteFollowsTheFlag : public ::testing::Test {
 protected:
  static constexpr int32_t kGearFlag = 24;
  GearNoteFollowsTheFlag() : s(folder) {}
  void SetUp() override {
    s.play(0);
    ui().ShowPanel(3);
    ui().openGear();
    s.game->step(kFrame);
  }
  UIController& ui() { return s.game->uiController(); }
  bool researched() { return ui().newAccountMapBool[kGearFlag]; }
  void settle() {
    // Queued work is finished first, so the frame that follows already shows its results.
    test::runUntilIdle(s.game->dispatcher());
    s.game->step(kFrame);
  }
  void accept(const char* savesControl) {
    // The handlers are called directly, with no taps, so the settings need not be opened over the
    // gear bag. The first click has to come before Accept, which confirms what that click asked
    // for.
    ui().settingsPanel->find(std::string("SavesPage/") + savesControl)->button()->onClick();
    ui().confirmPanel->findChild("Accept")->button()->onClick();
    settle();
  }
  // The one note for the bag and the flag as they are now.
  void expectTheNoteOfTheFlag() {
    Game& game = *s.game;
    // A failed assertion here leaves only this helper, and the calling test carries on. The
    // expectations below hold only while the gear page is open.
    ASSERT_TRUE(pageOpen(ui().equipSlotParentContent));
    const bool pieces = ui().equipSlotParentContent->childCount() > 0;
    const std::string page = "Tabs/ItemsTab/GearPage/";
    // One note is due in each state: no pieces and a clear flag give GearHint, no pieces and a set
    // flag give EmptyNote, and any piece gives PickNote whatever the flag says.
    EXPECT_EQ(drawn(game, at(game, page + "GearHint")), !pieces && !researched());
    EXPECT_EQ(drawn(game, at(game, page + "EmptyNote")), !pieces && researched());
    EXPECT_EQ(drawn(game, at(game, page + "PickNote")), pieces);
  }

  // Declared before the session, which is built from it: members are constructed in this order and
  // destroyed in reverse, so the folder outlives the session.
  test::DataFolder folder;
  test::Session s;
};

TEST_F(GearNoteFollowsTheFlag, ACloudLoadOntoTheOpenBag) {
  ui().newAccountMapBool[kGearFlag] = true;
  accept("CloudSave");
  // The flag was set when the account was saved and is cleared here, so the load has a real change
  // to bring back. Because the array is written directly, the screen is told of the change by
  // hand.
  ui().newAccountMapBool[kGearFlag] = false;
  s.game->screen().noteStateChanged();
  expectTheNoteOfTheFlag();
  accept("CloudLoad");
  EXPECT_EQ(s.popups().back(), "\nCloud load successful!\n");
  EXPECT_TRUE(researched());
  expectTheNoteOfTheFlag();
}

// The research rolls the first pieces too, which wait for their slot's tap.
TEST_F(GearNoteFollowsTheFlag, TheResearchBoughtWhileTheBagIsOpen) {
  // Checked before the purchase as well, so the test sees the note change from GearHint to
  // PickNote and not merely its final state.
  expectTheNoteOfTheFlag();
  s.game->supplyController().resources->knowledge = 10000;
  s.game->supplyController().purchaseResearch(30);
  ASSERT_TRUE(researched());
  settle();
  expectTheNoteOfTheFlag();
}

TEST_F(GearNoteFollowsTheFlag, AFlagRevealedByTheGame) {
  reveal(ui().newAccountMap, ui().newAccountMapBool, kGearFlag);
  s.game->step(kFrame);
  expectTheNoteOfTheFlag();
}

// Neither clears the flag, which the account keeps; the bag stays open.
TEST_F(GearNoteFollowsTheFlag, AnAscensionAndAHardReset) {
  ui().newAccountMapBool[kGearFlag] = true;
  s.game->screen().noteStateChanged();
  s.game->gameController().ascendReset();
  settle();
  expectTheNoteOfTheFlag();
  accept("HardReset");
  s.game->advance(6, kFrame);
  // The log line shows that the reset really ran; without it, an unchanged note could simply mean
  // that nothing had happened.
  EXPECT_TRUE(s.logged("Reset account"));
  expectTheNoteOfTheFlag();
}

// ---------------------------------------------------------------------------
// The top-button row ("...")

TEST(TopButtonRow, AChoiceFoldsItAndTheBackKeyFoldsItBeforeOpeningTheQuitMenu) {
  using Check = std::function<void(Game&)>;
  const auto folded = [](Game& g) {
    // Both the controller's flag and the drawing are checked, since either could change without
    // the other.
    EXPECT_FALSE(g.uiController().topbuttonspanelopen);
    EXPECT_FALSE(drawn(g, g.uiController().topbuttonspanel));
  };
  const auto back = [](Game& g) {
    g.screen().backKey();
    g.step(kFrame);
  };
  struct Case {
    const char* name;
    Check act;
    Check then;
  };
  const std::vector<Case> cases = {
      {"the quit menu's choice", [](Game& g) { tap(g, "TopButtonsPanel/Quit"); },
       [&](Game& g) {
         folded(g);
         EXPECT_EQ(panelAlpha(g.uiController().quitPanel), 1);
       }},
      {"the battle log's choice", [](Game& g) { tap(g, "TopButtonsPanel/Help"); },
       [&](Game& g) {
         folded(g);
         EXPECT_EQ(panelAlpha(g.uiController().logPanel), 1);
         EXPECT_TRUE(g.uiController().logOpened);
       }},
      {"the back key folds it; the next one opens the quit menu", back,
       [&](Game& g) {
         folded(g);
         // The first press is used up by folding the row, so the quit menu must still be hidden;
         // only the second press opens it.
         EXPECT_EQ(panelAlpha(g.uiController().quitPanel), 0);
         back(g);
         EXPECT_EQ(panelAlpha(g.uiController().quitPanel), 1);
       }},
      {"a dialog opened over it closes first",
       [&](Game& g) {
         // The shop is opened while the row stays unfolded, so the back key has two things to
         // close. The first press must close the shop and leave the row open, and the second must
         // fold the row with the quit menu still hidden.
         tap(g, "TopBar/Buttons/Shop");
         back(g);
       },
       [&](Game& g) {
         EXPECT_EQ(panelAlpha(g.uiController().shopPanel), 0);
         EXPECT_TRUE(g.uiController().topbuttonspanelopen);
         back(g);
         folded(g);
         EXPECT_EQ(panelAlpha(g.uiController().quitPanel), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestGame g{false, true};
    Game& game = *g.game;
    game.gameController().gameStarted = true;
    game.step(kFrame);
    tap(game, "TopBar/Buttons/More");
    // Without these two checks a row that never opened would pass as folded.
    ASSERT_TRUE(game.uiController().topbuttonspanelopen);
    ASSERT_TRUE(drawn(game, game.uiController().topbuttonspanel));
    c.act(game);
    c.then(game);
  }
}

}  // namespace
}  // namespace fw
