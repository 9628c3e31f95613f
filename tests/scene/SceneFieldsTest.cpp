// Every scene field of every controller (each Ref<Node> and each entry of
// each Array<Ref<Node>>) holds a node of the game screen once the screen is
// built, on a new account and on a grown one: a field the game writes but no
// node holds shows the player nothing, and one left pointing at a node out of
// the screen (a destroyed one, a loose one) shows it nowhere.
//
// The fields are the controllers' own lists (platform/screen/SceneFields.h):
// a scene field is declared with the macro that enters it in its
// controller's list, so the walk below finds every one.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "duels/FireBaseController.h"
#include "duels/PVPController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "maps/LootController.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "persistence/GoogleController.h"
#include "persistence/SaveLoadController.h"
#include "platform/screen/SceneFields.h"
#include "platform/screen/Screen.h"
#include "progression/AscendController.h"
#include "progression/DailyController.h"
#include "progression/QuestController.h"
#include "shell/AdController.h"
#include "shell/GameController.h"
#include "shell/PlayerSteps.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/PageWalk.h"
#include "support/TestGame.h"

namespace fw {
namespace {

constexpr float kFrame = 1.0f / 60;

// One field: a single node or an array of them.
struct ListedField {
  std::string owner, name;
  const Ref<Node>* one = nullptr;
  const Array<Ref<Node>>* many = nullptr;
  // The field lies after its list in the controller, so the list was
  // built before the field entered itself in it.
  bool afterTheList = false;
  std::string id() const { return owner + "::" + name; }
};

// The fields of every controller of the game that has a list.
std::vector<ListedField> sceneFields(Game& game) {
  std::vector<ListedField> all;
  const auto add = [&all](const char* owner, const auto& controller) {
    if constexpr (requires { controller.sceneFields; })
      for (const SceneField& f : controller.sceneFields.fields()) {
        const void* at = f.one ? static_cast<const void*>(f.one) : static_cast<const void*>(f.many);
        const bool after = std::less<const void*>{}(&controller.sceneFields, at);
        all.push_back({owner, f.name, f.one, f.many, after});
      }
  };
  add("GameController", game.gameController());
  add("UIController", game.uiController());
  add("WorldController", game.worldController());
  add("AdController", game.adController());
  add("StatsController", game.statsController());
  add("BattleController", game.battleController());
  add("DamageController", game.damageController());
  add("SkillController", game.skillController());
  add("EquipController", game.equipController());
  add("MapController", game.mapController());
  add("LootController", game.lootController());
  add("InventoryController", game.inventoryController());
  add("PetController", game.petController());
  add("SupplyController", game.supplyController());
  add("TreeController", game.treeController());
  add("QuestController", game.questController());
  add("AscendController", game.ascendController());
  add("DailyController", game.dailyController());
  add("SaveLoadController", game.saveLoadController());
  add("GoogleController", game.googleController());
  add("PVPController", game.pvpController());
  add("FireBaseController", game.fireBaseController());
  return all;
}

// Fields that no node of this screen holds, on purpose, each with why.
const std::map<std::string, std::string>& deliberatelyEmpty() {
  static const std::map<std::string, std::string> empty = {
      // A tall screen would enlarge it, but the window letterboxes the
      // portrait canvas and tells the game the canvas's size, whose ratio
      // never reaches a tall screen's; and the size the game would set is
      // an offset from a stretched panel's anchors, which a node here does
      // not have: it would collapse the screen to no width.
      {"GameController::MainPanel", "no taller screen to enlarge for"},
      // Shown at every start, on every platform; nothing says what it holds,
      // and the saves of this build are the Saves page's.
      {"GameController::browserSave", "no browser saves"},
      // Nothing uses it.
      {"GameController::popup", "never used"},
      // No rule reads it and nothing says what it holds; the skill panel's
      // slots are UIController::skillSlotUIPicked.
      {"SkillController::Slots", "read by nothing"},
      // The map list is MapParentContent; nothing uses its parent.
      {"MapController::MapParent", "never used"},
      // No rule uses it; the hero's hit flashes are ehitImage.
      {"UIController::hitImage", "never used"},
  };
  return empty;
}

// Arrays longer than what the screen holds: the game sizes them for more
// entries than it has (more pets, exploring slots, rings, talent nodes than
// exist), and the entries beyond the last one the screen holds stay empty.
// Those before it are all bound.
const std::set<std::string>& emptyAfterTheLast() {
  static const std::set<std::string> fields = {
      "EquipController::equipRingList",    "PetController::petList",
      "PetController::petListList",        "PetController::petSlotPickedExp",
      "PetController::petSlotPickedExpGO", "PetController::exploringTimesText",
      "TreeController::treebuttons",
  };
  return fields;
}

// Entries that no rule uses: the ascension quests count from 1, and no
// event shows guidance objects 0 and 18 or reveal object 127.
const std::map<std::string, std::set<int32_t>>& unusedEntries() {
  static const std::map<std::string, std::set<int32_t>> entries = {
      {"QuestController::questObjAscend", {0}},
      {"QuestController::questClaimButtonAscend", {0}},
      {"UIController::newAccountMap", {0, 18}},
      {"UIController::hideSupply", {127}},
  };
  return entries;
}

TEST(SceneFields, TheListsNameEachFieldOnceAndTheExceptionsNameFields) {
  test::TestGame g{false, true};
  std::set<std::string> listed;
  for (const ListedField& f : sceneFields(*g.game)) {
    EXPECT_TRUE(listed.insert(f.id()).second) << f.id() << " listed twice";
    EXPECT_NE(f.one == nullptr, f.many == nullptr) << f.id();
    EXPECT_TRUE(f.afterTheList) << f.id() << " is declared before its controller's list";
  }
  // Fields of several controllers and of both kinds are there, so that an
  // empty walk is no pass.
  for (const char* id : {"UIController::topLevelText", "UIController::mapSlotTradePicked",
                         "QuestController::petgearbuttons", "PVPController::pvpSlots", "GameController::loginPanel"})
    EXPECT_TRUE(listed.count(id)) << id;
  for (const auto& [id, why] : deliberatelyEmpty()) EXPECT_TRUE(listed.count(id)) << id << " left empty is no field";
  for (const std::string& id : emptyAfterTheLast()) EXPECT_TRUE(listed.count(id)) << id << " is no field";
  for (const auto& [id, entries] : unusedEntries()) EXPECT_TRUE(listed.count(id)) << id << " is no field";
}

// Each macro enters every name it declares in the list, in order, with its
// member's address and kind; a member declared without one enters nothing.
struct Declared {
  FW_SCENE_FIELD_LIST;
  FW_SCENE_NODE(a, b);
  Ref<Node> notAField;
  FW_SCENE_NODES(list, more);
  FW_SCENE_NODES_OF(3, sized);
};

TEST(SceneFields, EachDeclaredNameIsListedWithItsMember) {
  Declared d;
  const SceneField expected[] = {{"a", &d.a, nullptr},
                                 {"b", &d.b, nullptr},
                                 {"list", nullptr, &d.list},
                                 {"more", nullptr, &d.more},
                                 {"sized", nullptr, &d.sized}};
  const std::vector<SceneField>& listed = d.sceneFields.fields();
  ASSERT_EQ(listed.size(), std::size(expected));
  for (size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_STREQ(listed[i].name, expected[i].name);
    EXPECT_EQ(listed[i].one, expected[i].one);
    EXPECT_EQ(listed[i].many, expected[i].many);
  }
  EXPECT_FALSE(d.list);
  ASSERT_TRUE(d.sized);
  EXPECT_EQ(d.sized.Length(), 3);
  // The list holds the addresses of the object's own members.
  static_assert(!std::is_copy_constructible_v<Declared>);
}

// What is wrong with a node a field holds, or "".
std::string fault(const Ref<Node>& n, const Node& gameScreen) {
  if (!n) return "unbound";
  if (n->isDestroyed()) return "destroyed";
  for (const Node* p = n.get(); p; p = p->parent())
    if (p == &gameScreen) return "";
  return "not under the game screen";
}

// The faults of every field, "<field>: <what>", for one account.
std::vector<std::string> fieldFaults(Game& game, const std::string& account) {
  const Ref<Node> gameScreen = game.screen().root().findChild("GameScreen");
  if (!gameScreen) return {account + ": no game screen"};
  std::vector<std::string> faults;
  for (const ListedField& f : sceneFields(game)) {
    const auto empty = deliberatelyEmpty().find(f.id());
    if (empty != deliberatelyEmpty().end()) {
      const bool bound = f.one ? static_cast<bool>(*f.one) : static_cast<bool>(*f.many);
      if (bound) faults.push_back(account + ": " + f.id() + ": bound, though listed as empty");
      continue;
    }
    if (f.one) {
      if (std::string why = fault(*f.one, *gameScreen); !why.empty())
        faults.push_back(account + ": " + f.id() + ": " + why);
      continue;
    }
    const Array<Ref<Node>>& a = *f.many;
    if (!a) {
      faults.push_back(account + ": " + f.id() + ": unbound");
      continue;
    }
    const auto entry = [&](int32_t i) { return account + ": " + f.id() + "[" + std::to_string(i) + "]: "; };
    const bool trailing = emptyAfterTheLast().count(f.id()) > 0;
    const auto unused = unusedEntries().find(f.id());
    int32_t last = -1;
    for (int32_t i = 0; i < a.Length(); ++i)
      if (a[i]) last = i;
    if (trailing && last < 0) faults.push_back(account + ": " + f.id() + ": no entry bound");
    for (int32_t i = 0; i < a.Length(); ++i) {
      const bool mayBeEmpty = (trailing && i > last) || (unused != unusedEntries().end() && unused->second.count(i));
      if (!a[i] && mayBeEmpty) continue;
      if (std::string why = fault(a[i], *gameScreen); !why.empty()) faults.push_back(entry(i) + why);
    }
  }
  return faults;
}

TEST(SceneFields, EveryFieldHoldsANodeOfTheGameScreen) {
  test::TestGame fresh{false, true};
  fresh.random->thenSeeded(5);
  startNewAccount(*fresh.game, 1);
  fresh.game->step(kFrame);
  std::vector<std::string> faults = fieldFaults(*fresh.game, "fresh account");

  test::TestGame grown{false, true};
  grown.random->thenSeeded(7);
  startNewAccount(*grown.game, 1);
  test::growAccount(*grown.game);
  grown.game->advance(60, kFrame);
  for (std::string& f : fieldFaults(*grown.game, "grown account")) faults.push_back(std::move(f));
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// What progress reveals waits for it: on a new account each reveal and
// guidance object whose flag is clear is hidden, but the one the town
// shows from the start (the Diamonds research, which nothing shows).
TEST(SceneFields, RevealedObjectsWaitForTheirEvent) {
  test::TestGame fresh{false, true};
  fresh.random->thenSeeded(5);
  startNewAccount(*fresh.game, 1);
  fresh.game->step(kFrame);
  UIController& ui = fresh.game->uiController();
  constexpr int32_t kShownFromTheStart = 134;
  const auto check = [](const char* what, const Array<Ref<Node>>& objects, const Array<bool>& flags, int32_t except) {
    for (int32_t i = 0; i < objects.lengthOrZero(); ++i) {
      const bool flagged = flags.inRange(i) && flags[i];
      if (objects[i] && !flagged && i != except) {
        EXPECT_FALSE(objects[i]->activeSelf()) << what << "[" << i << "] " << objects[i]->name() << " shows unrevealed";
      }
    }
  };
  check("newAccountMap", ui.newAccountMap, ui.newAccountMapBool, -1);
  check("hideSupply", ui.hideSupply, ui.hideSupplyBool, kShownFromTheStart);
}

}  // namespace
}  // namespace fw
