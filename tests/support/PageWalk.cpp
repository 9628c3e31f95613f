#include "support/PageWalk.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "economy/SupplyController.h"
#include "equipment/CellMoves.h"
#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "platform/screen/Screen.h"
#include "platform/services/Adverts.h"
#include "platform/services/GameServices.h"
#include "platform/services/Services.h"
#include "progression/QuestController.h"
#include "scene/AdvertPanel.h"
#include "scene/LeaderboardPanel.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/PlayerSteps.h"
#include "shell/Reveal.h"
#include "shell/UIController.h"
#include "skills/SkillController.h"
#include "support/ScriptedPlayer.h"
#include "support/Taps.h"

namespace fw::test {

namespace {

constexpr float kFrame = 1.0f / 60;
// Long enough for a panel's opening animation and a hold's tooltip.
constexpr double kSettle = 0.3;

// A page opened by taps alone.
Page tapped(std::string name, std::initializer_list<std::string_view> paths) {
  std::vector<std::string> steps(paths.begin(), paths.end());
  return {std::move(name), [steps](PageWalk& w) {
            for (const std::string& s : steps)
              if (!w.tap(s)) return false;
            return true;
          }};
}

// A page opened by taps, then a tap on the first control below `under`
// whose name starts with `prefix` and, where `also` is given, for which it
// holds.
Page tappedThenFirst(std::string name, std::initializer_list<std::string_view> paths, std::string under,
                     std::string prefix, std::function<bool(const Node&)> also = {}) {
  std::vector<std::string> steps(paths.begin(), paths.end());
  return {std::move(name), [steps, under, prefix, also](PageWalk& w) {
            for (const std::string& s : steps)
              if (!w.tap(s)) return false;
            return w.tapFirst(under, prefix, also);
          }};
}

// A holder with nothing in it: a skill slot, or a pet seat (its "Cell").
bool holdsNothing(const Node& n) {
  const Ref<Node> seat = n.findChild("Cell");
  return (seat ? *seat : n).childCount() == 0;
}

// A tooltip: taps to the page, then a long press on its first cell.
Page held(std::string name, std::initializer_list<std::string_view> paths, std::string under, std::string prefix) {
  std::vector<std::string> steps(paths.begin(), paths.end());
  return {std::move(name), [steps, under, prefix](PageWalk& w) {
            for (const std::string& s : steps)
              if (!w.tap(s)) return false;
            return w.holdFirst(under, prefix);
          }};
}

// The information of the first worn piece that has jewel sockets, its
// socketed jewel shown; then, where given, what `then` opens from it (the
// jewel page of its first socket, a panel opened over it).
Page wornPieceInfo(std::string name, std::function<bool(PageWalk&)> then = {}) {
  return {std::move(name), [then](PageWalk& w) {
            const UIController& ui = w.game().uiController();
            int32_t worn = -1;
            for (int32_t s = 0; s < 6 && worn < 0; ++s)
              if (ui.equipSlotUIPicked.entryOrZero(s) && ui.equipSlotUIPicked[s]->childCount() == 1) worn = s;
            if (worn < 0 || !w.taps({"BottomBar/Items", "Tabs/ItemsTab/GearPage/Holders/Gear" + std::to_string(worn)}))
              return false;
            return !then || then(w);
          }};
}

std::vector<Page> makePages() {
  const std::string_view fight = "BottomBar/Fight";
  const std::string_view skills = "BottomBar/Skills";
  const std::string_view town = "BottomBar/Town";
  const std::string_view items = "BottomBar/Items";
  const std::string_view quests = "BottomBar/Quests";
  const std::string_view hero = "BottomBar/Hero";
  const std::string dock = "Tabs/SkillsTab/SkillCardPage/SkillPanel/Dock/";
  const Page shopInfo = tappedThenFirst("Skills/Shop info", {skills, "Tabs/SkillsTab/Owner0", dock + "Bar/Shop"},
                                        dock + "ShopList", "Kind");
  std::vector<Page> p = {
      // The Fight tab: the battle screen with each information page.
      tapped("Fight/Stats", {fight, "Tabs/CombatTab/PageStats"}),
      tapped("Fight/Bosses", {fight, "Tabs/CombatTab/PageBoss"}),
      tapped("Fight/PVP", {fight, "Tabs/CombatTab/PagePVP"}),
      tapped("Fight/More", {fight, "Tabs/CombatTab/PageMore"}),
      tapped("Fight/Raids", {fight, "Tabs/CombatTab/PageRaid"}),
      tapped("Fight/Dungeons", {fight, "Tabs/CombatTab/PageDungeon"}),
      tapped("Fight/Titans", {fight, "Tabs/CombatTab/PageTitan"}),
      // Skills: each owner's page, the shop, a slot's information.
      tapped("Skills/Hero", {skills, "Tabs/SkillsTab/Owner0"}),
      tapped("Skills/Pet 1", {skills, "Tabs/SkillsTab/Owner1"}),
      tapped("Skills/Pet 2", {skills, "Tabs/SkillsTab/Owner2"}),
      tapped("Skills/Pet 3", {skills, "Tabs/SkillsTab/Owner3"}),
      tapped("Skills/Pet 4", {skills, "Tabs/SkillsTab/Owner4"}),
      tapped("Skills/Cards", {skills, "Tabs/SkillsTab/Owner0", dock + "Bar/Rows"}),
      tapped("Skills/Shop", {skills, "Tabs/SkillsTab/Owner0", dock + "Bar/Shop"}),
      shopInfo,
      // The first kind's Buy without the orbs for it: the refusal rises in
      // the middle of the screen, over the kind's page that stays open.
      {"Skills/Shop refused",
       [dock, shopInfo](PageWalk& w) {
         if (!shopInfo.open(w)) return false;
         w.game().supplyController().resources->orb = 0;
         return w.tap(dock + "ShopInfo/Purchase");
       }},
      // The list again once the first kind on show is bought to its third
      // copy, which takes a first kind's button at once: the others close up
      // behind it.
      {"Skills/Shop bought out",
       [dock, shopInfo](PageWalk& w) {
         if (!shopInfo.open(w)) return false;
         const Ref<Node> first =
             w.resolve(dock + "ShopList/Kind" + std::to_string(w.game().uiController().lastSlotPickedSkillBuy));
         for (int32_t copy = 0; copy < 3 && first && first->activeSelf(); ++copy) {
           if (copy > 0 && !shopInfo.open(w)) return false;
           w.game().supplyController().resources->orb = 1e12;
           if (!w.tap(dock + "ShopInfo/Purchase")) return false;
         }
         return w.tap(dock + "Bar/Shop");
       }},
      tapped("Skills/Slot info",
             {skills, "Tabs/SkillsTab/Owner0", "Tabs/SkillsTab/SkillCardPage/SkillPage0/Hero/Slot0"}),
      tappedThenFirst("Skills/Empty slot", {skills, "Tabs/SkillsTab/Owner0"},
                      "Tabs/SkillsTab/SkillCardPage/SkillPage0/Hero", "Slot", holdsNothing),
      // Town.
      tapped("Town/Supply", {town, "Tabs/TownTab/TownPage/TabSupply"}),
      tapped("Town/Bag", {town, "Tabs/TownTab/TownPage/TabBag"}),
      tapped("Town/Upgrade", {town, "Tabs/TownTab/TownPage/TabUpgrade"}),
      tapped("Town/Research", {town, "Tabs/TownTab/TownPage/TabResearch"}),
      tapped("Town/Auto", {town, "Tabs/TownTab/TownPage/TabAuto"}),
      // Items: gear, its panels and tooltip, jewels, maps and theirs.
      tapped("Items/Gear", {items}),
      tapped("Items/Gear slot", {items, "Tabs/ItemsTab/GearPage/Holders/Gear0"}),
      held("Items/Gear tooltip", {items, "Tabs/ItemsTab/GearPage/Holders/Gear0"}, "Tabs/ItemsTab/GearPage/GearList",
           "ItemCell"),
      tappedThenFirst("Items/Gear info", {items, "Tabs/ItemsTab/GearPage/Holders/Gear0"},
                      "Tabs/ItemsTab/GearPage/GearList", "ItemCell"),
      tapped("Items/Trade", {items, "Tabs/ItemsTab/GearPage/TradeOpen"}),
      tapped("Items/Craft", {items, "Tabs/ItemsTab/GearPage/CraftOpen"}),
      tapped("Items/Smelt", {items, "Tabs/ItemsTab/GearPage/SmeltOpen"}),
      tapped("Items/Rings", {items, "Tabs/ItemsTab/PickRings"}),
      tapped("Items/Jewels", {items, "Tabs/ItemsTab/PickJewels"}),
      held("Items/Jewel tooltip", {items, "Tabs/ItemsTab/PickJewels"}, "Tabs/ItemsTab/JewelPage/JewelList", "ItemCell"),
      wornPieceInfo("Items/Gear sockets"),
      wornPieceInfo("Items/Socket pick",
                    [](PageWalk& w) { return w.tapFirst("Tabs/ItemsTab/GearPage/InfoPanel", "Socket"); }),
      // Trade and smelt opened from a piece's information, in front of it.
      wornPieceInfo("Items/Trade over info", [](PageWalk& w) { return w.tap("Tabs/ItemsTab/GearPage/TradeOpen"); }),
      wornPieceInfo("Items/Smelt over info", [](PageWalk& w) { return w.tap("Tabs/ItemsTab/GearPage/SmeltOpen"); }),
      tapped("Items/Maps", {items, "Tabs/ItemsTab/MapsOpen"}),
      tappedThenFirst("Items/Map slot", {items, "Tabs/ItemsTab/MapsOpen"}, "Tabs/ItemsTab/MapPage", "Active"),
      held("Items/Map tooltip", {items, "Tabs/ItemsTab/MapsOpen"}, "Tabs/ItemsTab/MapPage/MapList", ""),
      tapped("Items/Map smelt", {items, "Tabs/ItemsTab/MapsOpen", "Tabs/ItemsTab/MapPage/Smelt"}),
      tapped("Items/Map craft", {items, "Tabs/ItemsTab/MapsOpen", "Tabs/ItemsTab/MapPage/Craft"}),
      // CRAFT without the parts: the refusal rises as a floating message,
      // in front of the page that stays open.
      {"Items/Map craft refused",
       [items](PageWalk& w) {
         if (!w.taps({items, "Tabs/ItemsTab/MapsOpen", "Tabs/ItemsTab/MapPage/Craft"})) return false;
         w.game().supplyController().resources->parts = 0;
         return w.tap("Tabs/ItemsTab/MapCraftPage/Craft");
       }},
      tapped("Items/Map trade", {items, "Tabs/ItemsTab/MapsOpen", "Tabs/ItemsTab/MapPage/Trade"}),
      tapped("Items/Map all", {items, "Tabs/ItemsTab/MapsOpen", "Tabs/ItemsTab/MapPage/All"}),
      // Quests.
      tapped("Quests/One-time", {quests, "Tabs/QuestsTab/TabOneTime"}),
      tapped("Quests/Per kill", {quests, "Tabs/QuestsTab/TabPerKill"}),
      tapped("Quests/Unlocks", {quests, "Tabs/QuestsTab/TabUnlocks"}),
      tapped("Quests/Perks", {quests, "Tabs/QuestsTab/TabPerks"}),
      tapped("Quests/Ascend", {quests, "Tabs/QuestsTab/TabAscend"}),
      tapped("Quests/Ascend info", {quests, "Tabs/QuestsTab/TabAscendInfo"}),
      // Hero.
      tapped("Hero/Training", {hero, "Tabs/HeroTab/TabTraining"}),
      tapped("Hero/Attributes", {hero, "Tabs/HeroTab/TabAttributes"}),
      tapped("Hero/Stats", {hero, "Tabs/HeroTab/TabStats"}),
      tapped("Hero/Tree", {hero, "Tabs/HeroTab/TabTree"}),
      tappedThenFirst("Hero/Talent", {hero, "Tabs/HeroTab/TabTree"}, "Tabs/HeroTab", "Node"),
      // The top bar's overlays.
      tapped("Settings", {"TopBar/Buttons/Settings"}),
      tapped("Settings/Saves", {"TopBar/Buttons/Settings", "SettingsPanel/Saves"}),
      tapped("Settings/Confirm",
             {"TopBar/Buttons/Settings", "SettingsPanel/Saves", "SettingsPanel/SavesPage/CloudSave"}),
      // The other questions of the saves page.
      tapped("Settings/Cloud load",
             {"TopBar/Buttons/Settings", "SettingsPanel/Saves", "SettingsPanel/SavesPage/CloudLoad"}),
      tapped("Settings/Hard reset",
             {"TopBar/Buttons/Settings", "SettingsPanel/Saves", "SettingsPanel/SavesPage/HardReset"}),
      tapped("Settings/Delete save",
             {"TopBar/Buttons/Settings", "SettingsPanel/Saves", "SettingsPanel/SavesPage/DeleteSave"}),
      tapped("Settings/Patch notes", {"TopBar/Buttons/Settings", "SettingsPanel/PatchNotes"}),
      tapped("Shop/Adverts", {"TopBar/Buttons/Shop", "ShopPanel/AdsPage"}),
      tapped("Shop/Advert", {"TopBar/Buttons/Shop", "ShopPanel/AdsPage", "ShopPanel/Adverts/Offer0"}),
      tapped("Shop/Promo", {"TopBar/Buttons/Shop", "ShopPanel/PromoPage"}),
      // An empty promo code is refused in a floating notice.
      tapped("Shop/Refused code", {"TopBar/Buttons/Shop", "ShopPanel/PromoPage", "ShopPanel/Promo/Claim"}),
      // A world still locked says so in a message box.
      tapped("Message box", {fight, "Tabs/CombatTab/PageBoss", "Tabs/CombatTab/Bosses/Rows/World2/Button"}),
      tapped("Log/Combat", {"TopBar/Buttons/Log", "LogPanel/CombatPage"}),
      tapped("Log/Deaths", {"TopBar/Buttons/Log", "LogPanel/DeathPage"}),
      tapped("Log/Help", {"TopBar/Buttons/Log", "LogPanel/HelpPage"}),
      tapped("Log/Help topic", {"TopBar/Buttons/Log", "LogPanel/HelpPage", "LogPanel/Help/TopicBattles"}),
      tapped("Daily", {"TopBar/Buttons/Daily"}),
      tapped("Report", {"TopBar/Buttons/Report"}),
      tapped("More menu", {"TopBar/Buttons/More"}),
      tapped("Quit menu", {"TopBar/Buttons/More", "TopButtonsPanel/Quit"}),
      // The pets' screen.
      tapped("Pets/Active", {fight, "Tabs/CombatTab/PageMore", "Tabs/CombatTab/More/Pets", "PetScreen/ActiveTab"}),
      tapped("Pets/Exploring",
             {fight, "Tabs/CombatTab/PageMore", "Tabs/CombatTab/More/Pets", "PetScreen/ExploringTab"}),
      // A fresh account's first seat is empty, a grown one's holds a pet.
      tapped("Pets/Seat", {fight, "Tabs/CombatTab/PageMore", "Tabs/CombatTab/More/Pets", "PetScreen/ActiveTab",
                           "PetScreen/PetTab0/Active0"}),
      tappedThenFirst("Pets/Empty exploring seat",
                      {fight, "Tabs/CombatTab/PageMore", "Tabs/CombatTab/More/Pets", "PetScreen/ExploringTab"},
                      "PetScreen/PetTab1", "Explore", holdsNothing),
      tapped("Pets/Pool", {fight, "Tabs/CombatTab/PageMore", "Tabs/CombatTab/More/Pets", "PetScreen/ActiveTab",
                           "PetScreen/PetTab0/Active0", "PetScreen/PetInfo/Choose"}),
      tappedThenFirst("Pets/Pet",
                      {fight, "Tabs/CombatTab/PageMore", "Tabs/CombatTab/More/Pets", "PetScreen/ActiveTab",
                       "PetScreen/PetTab0/Active0", "PetScreen/PetInfo/Choose"},
                      "PetScreen/PetPool/Cells", "Pet"),
      tappedThenFirst("Pets/Collection info", {fight, "Tabs/CombatTab/PageMore", "Tabs/CombatTab/More/Pets"},
                      "PetScreen/Collection", "Info"),
      // The leaderboards, from the PVP page, and an advert, from the shop
      // (the run's panels for the online services show them).
      tapped("Leaderboard", {fight, "Tabs/CombatTab/PagePVP", "Tabs/CombatTab/Pvp/PvpBoard"}),
      tapped("Advert",
             {"TopBar/Buttons/Shop", "ShopPanel/AdsPage", "ShopPanel/Adverts/Offer0", "AdConfirmPanel/Confirm"}),
      // The advert watched to its end: what it brings says so in two boxes
      // over the shop, the advert's own in front of the boost's.
      {"Advert watched",
       [](PageWalk& w) {
         if (!w.taps(
                 {"TopBar/Buttons/Shop", "ShopPanel/AdsPage", "ShopPanel/Adverts/Offer0", "AdConfirmPanel/Confirm"}))
           return false;
         // The advert's own screen lies over the game screen, on the canvas.
         const Ref<Node> watch = w.game().screen().find("AdvertPanel/Dialog/WatchButton");
         if (!tapReachable(w.game(), watch)) return false;
         w.wait(AdvertPanel::kWatchSeconds + 0.5);
         return true;
       }},
      // A first Ascend: the news of the maps it opens and "Ascended!" come
      // at once, the one over the other. Last of the walk, since it begins
      // a new run.
      {"Ascended",
       [quests](PageWalk& w) {
         GameController& gc = w.game().gameController();
         gc.currentEnemyLevel = std::max(gc.currentEnemyLevel, 50);
         UIController& ui = w.game().uiController();
         if (ui.newAccountMapBool.inRange(4)) ui.newAccountMapBool[4] = false;
         return w.taps({quests, "Tabs/QuestsTab/TabAscend", "Tabs/QuestsTab/AscendPage/Proceed"});
       }},
  };
  return p;
}

}  // namespace

ServicePanels::ServicePanels(Game& game) : game_(game) {
  OnlineServices& services = game.services();
  if (services.localAdverts) {
    adverts_ = std::make_shared<AdvertPanel>(game.screen(), game.scheduler());
    services.localAdverts->setAutomaticAnswer(std::nullopt);
    services.localAdverts->setPresenter(adverts_);
  }
  if (services.localGames)
    boards_ =
        std::make_unique<LeaderboardPanel>(game.screen(), game.scheduler(), *services.localGames, *services.games);
}

ServicePanels::~ServicePanels() {
  if (adverts_) game_.services().localAdverts->setPresenter(nullptr);
}

void growAccount(Game& game) {
  EquipController& equip = game.equipController();
  for (int32_t i = 0; i < 12; ++i) equip.rollEquipment();
  // At least one piece for the first holder, which the gear pages tap.
  const auto fitsFirstHolder = [&game] {
    const Ref<Node>& bag = game.uiController().equipSlotParentContent;
    if (bag)
      for (const Ref<Node>& cell : bag->children())
        if (const EquipSlot* s = slotOf(*cell); s && s->slotPos == 0) return true;
    return false;
  };
  for (int32_t i = 0; i < 200 && !fitsFirstHolder(); ++i) equip.rollEquipment();
  for (int32_t i = 0; i < 6; ++i) equip.rollJewel();
  PetController& pets = game.petController();
  for (int32_t slot = 0; slot < pets.petList.lengthOrZero(); ++slot) {
    const PetSlot* view = pets.petList[slot] ? pets.petList[slot]->getBehaviour<PetSlot>() : nullptr;
    if (!view || !view->petitem) continue;
    for (int32_t piece = 0; piece < 100000 && !view->petitem->enabled; ++piece) pets.petLootDropped(slot, "");
  }
  // A worn piece and a seated pet, so that the pages show cells moved out
  // of their lists into holders. The piece goes to a first-row holder other
  // than the one the pages tap, so that their empty holder stays empty; the
  // pet to the one seat open from the start. What the picks show and hide
  // on the gear page is put back.
  UIController& picks = game.uiController();
  const Ref<Node> gearList = picks.equipSlotParentContent;
  Ref<Node> piece;
  if (gearList)
    for (const Ref<Node>& cell : gearList->children())
      if (const EquipSlot* s = slotOf(*cell); s && s->slotPos > 0) {
        piece = cell;
        break;
      }
  if (piece) {
    const bool listShown = panelAlpha(gearList) > 0;
    std::vector<Ref<Node>> listed;
    for (const Ref<Node>& cell : gearList->children())
      if (cell->activeSelf()) listed.push_back(cell);
    const int32_t slot = slotOf(*piece)->slotPos;
    // With a jewel in its first socket, so that the pages show a socketed
    // jewel too.
    if (const Ref<EquipItem> item = itemOf(piece)) item->equipJewelSlot = std::max(item->equipJewelSlot, 1);
    picks.PopulateEquip(slot);
    picks.PickEquip(piece->siblingIndex(), nullptr);
    if (picks.jewelContent && picks.jewelContent->childCount() > 0) {
      picks.openJewelPickPanel(3 * slot);
      picks.PickJewel(0, nullptr);
    }
    closePanel(picks.equipInfoParent);
    setPanel(gearList, listShown);
    for (const Ref<Node>& cell : listed)
      if (cell->parent() == gearList.get()) cell->setActive(true);
  }
  if (pets.petSlotPicked.lengthOrZero() > 0 && pets.petList.lengthOrZero() > 0 && pets.petList[0]) {
    pets.openPetInfo(0);
    pets.populatePet();
    pets.pickPet(pets.petList[0]->siblingIndex());
    closePanel(pets.petInfoPanel);
  }
  // And one sent exploring, so that the exploring page shows a sent pet.
  if (pets.petSlotPickedExp.lengthOrZero() > 0 && pets.petList.lengthOrZero() > 1 && pets.petList[1]) {
    pets.openExplorer(0);
    pets.populatePet();
    pets.pickPet(pets.petList[1]->siblingIndex());
    closePanel(pets.petInfoPanel);
  }
  SkillController& skills = game.skillController();
  for (int32_t k = 0; k < skills.skillunlocked.lengthOrZero(); ++k) skills.skillunlocked[k] = 1;
  game.uiController().skillBuyButtonInitialize();
  UIController& ui = game.uiController();
  for (int32_t i = 0; i < ui.hideSupply.lengthOrZero(); ++i) reveal(ui.hideSupply, ui.hideSupplyBool, i);
  for (int32_t i = 0; i < ui.newAccountMap.lengthOrZero(); ++i) reveal(ui.newAccountMap, ui.newAccountMapBool, i);
  // A first ascension: the titans' page it opens, the first map slot's
  // gate (open from level 50 after it), and maps in the list.
  GameController& gc = game.gameController();
  gc.ascendCount = std::max(gc.ascendCount, 1);
  if (ui.titanButtonObj) ui.titanButtonObj->setActive(true);
  QuestController& quests = game.questController();
  if (quests.mapBlockObj.lengthOrZero() > 0 && quests.mapBlockObj[0]) {
    quests.mapBlockObj[0]->setActive(false);
    if (quests.mapQuestCompleted.inRange(0)) quests.mapQuestCompleted[0] = true;
  }
  for (int32_t i = 0; i < 6; ++i) game.mapController().rollMap();
  game.step(1.0f / 60);
}

void playAndGrow(Game& game) {
  constexpr double kRoundEvery = 60;
  constexpr int32_t kRounds = 240;
  startNewAccount(game, 1);
  ScriptedPlayer player(game);
  for (int32_t round = 0; round < kRounds; ++round) {
    player.playRound();
    game.advance(kRoundEvery, kFrame);
  }
  growAccount(game);
}

const std::vector<Page>& gamePages() {
  static const std::vector<Page> pages = makePages();
  return pages;
}

const Page* findPage(std::string_view name) {
  for (const Page& p : gamePages())
    if (p.name == name) return &p;
  return nullptr;
}

void PageWalk::wait(double seconds) {
  for (double t = 0; t < seconds; t += kFrame) game_.step(kFrame);
}

Ref<Node> PageWalk::resolve(std::string_view path) const { return findOnScreen(game_.screen(), path); }

bool PageWalk::tap(std::string_view path) {
  const Ref<Node> n = resolve(path);
  // A message box that the game opened on its own (a level's news) is
  // closed as the player would, and the tap made again.
  if (!tapReachable(game_, n) && !(closeMessageBoxes() && tapReachable(game_, n))) {
    failed_ = "no tap reaches " + std::string(path);
    if (!n) failed_ += " (no such node)";
    else if (!n->activeInHierarchy()) failed_ += " (not shown)";
    else if (const Node* hit = game_.screen().hitTest(n->worldPosition()))
      failed_ += " (it lands on " + nodePath(*hit) + ")";
    return false;
  }
  wait(kSettle);
  return true;
}

bool PageWalk::taps(std::initializer_list<std::string_view> paths) {
  for (std::string_view p : paths)
    if (!tap(p)) return false;
  return true;
}

bool PageWalk::closeMessageBoxes() {
  const Ref<Node> boxes = resolve("MessageBoxes");
  bool closed = false;
  for (int32_t guard = 0; boxes && boxes->childCount() > 0 && guard < 20; ++guard) {
    if (!tapReachable(game_, boxes->child(boxes->childCount() - 1)->find("Frame/Close"))) break;
    closed = true;
  }
  if (closed) wait(kSettle);
  return closed;
}

Ref<Node> PageWalk::firstBelow(std::string_view under, std::string_view prefix,
                               const std::function<bool(const Node&)>& also) const {
  const Ref<Node> top = resolve(under);
  if (!top) return nullptr;
  Ref<Node> first;
  eachBelow(*top, [&](const Ref<Node>& c) {
    if (!first && c->name().starts_with(prefix) && tappable(game_.screen(), *c) && (!also || also(*c))) first = c;
  });
  return first;
}

bool PageWalk::tapFirst(std::string_view under, std::string_view prefix, const std::function<bool(const Node&)>& also) {
  const Ref<Node> first = firstBelow(under, prefix, also);
  if (!first) {
    failed_ = "no tap reaches a " + std::string(prefix) + "... below " + std::string(under);
    return false;
  }
  game_.screen().tap(*first);
  wait(kSettle);
  return true;
}

bool PageWalk::holdFirst(std::string_view under, std::string_view prefix) {
  const Ref<Node> cell = firstBelow(under, prefix);
  if (!cell) {
    failed_ = "no tap reaches a " + std::string(prefix) + "... below " + std::string(under);
    return false;
  }
  game_.screen().press(*cell);
  wait(1);
  game_.screen().release(*cell);
  wait(kSettle);
  return true;
}

void PageWalk::home() {
  Screen& screen = game_.screen();
  // Whatever closes a page: the close controls, then the rewards that close
  // the welcome-back panel and the back control of the saves page.
  // The top-button row closes with the button that opened it.
  if (const Ref<Node> row = resolve("TopButtonsPanel"))
    if (row->canvasGroup() && row->canvasGroup()->alpha() > 0) tap("TopBar/Buttons/More");
  // Declining and backing out first: a sub-page closed with its panel
  // would show again when the panel opens.
  const char* const closers[] = {"Decline", "Back", "TakeRewards", "SkipButton", "CloseButton", "Close"};
  for (int32_t guard = 0; guard < 30; ++guard) {
    Ref<Node> closer;
    for (const char* name : closers) {
      eachBelow(screen.root(), [&](const Ref<Node>& c) {
        if (!closer && c->name() == name && reachable(screen, *c)) closer = c;
      });
      if (closer) break;
    }
    if (!closer || !tapReachable(game_, closer)) break;
  }
  tap("BottomBar/Fight");
  // The tooltip stays until the next press of a cell; the walk closes it
  // as that press would.
  game_.uiController().closeToolTipPanel();
  wait(kSettle);
}

bool PageWalk::open(const Page& page) {
  home();
  failed_.clear();
  return page.open(*this);
}

std::vector<std::string> PageWalk::walk(const std::function<void(const Page&)>& visit) {
  std::vector<std::string> missed;
  for (const Page& p : gamePages()) {
    if (open(p)) visit(p);
    else missed.push_back(p.name + ": " + failed_);
  }
  home();
  return missed;
}

}  // namespace fw::test
