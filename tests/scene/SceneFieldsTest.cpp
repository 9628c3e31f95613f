// Every scene field of every controller (each Ref<Node> and each entry of
// each Array<Ref<Node>>) holds a node of the game screen once the screen is
// built, on a new account and on a grown one: a field the game writes but no
// node holds shows the player nothing, and one left pointing at a node out of
// the screen (a destroyed one, a loose one) shows it nowhere.
//
// C++ has no reflection of members, so the fields are listed below by hand;
// the list is checked against the controllers' headers, read at test time
// with the parser further down (every public Ref<Node> and Array<Ref<Node>>
// member declared directly in the controller's class), so a field added to a
// header and not to the list, or one left in the list after it went, fails.
// The list was first written from that parser's output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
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
struct SceneField {
  std::string owner, name;
  std::function<const Ref<Node>*(Game&)> one;
  std::function<const Array<Ref<Node>>*(Game&)> many;
  std::string id() const { return owner + "::" + name; }
};

template <class C>
struct Of {
  using Class = C;
  C& (Game::*get)();
  const char* owner;
  SceneField operator()(const char* name, Ref<Node> C::*m) const {
    return {owner, name, [g = get, m](Game& game) { return &((game.*g)().*m); }, nullptr};
  }
  SceneField operator()(const char* name, Array<Ref<Node>> C::*m) const {
    return {owner, name, nullptr, [g = get, m](Game& game) { return &((game.*g)().*m); }};
  }
};

#define FIELD(f) of(#f, &std::remove_cvref_t<decltype(of)>::Class::f)

std::vector<SceneField> sceneFields() {
  std::vector<SceneField> all;
  const auto add = [&all](std::initializer_list<SceneField> fields) {
    all.insert(all.end(), fields.begin(), fields.end());
  };
  // clang-format off
  {
    const Of<GameController> of{&Game::gameController, "GameController"};
    add({FIELD(loginPanel), FIELD(optionPanel), FIELD(characterPanel), FIELD(loadingPanel), FIELD(autoBoostText),
         FIELD(RADBoostText), FIELD(RADBoostTextExp), FIELD(RADBoostTimerText), FIELD(RADBoostTimerTextExp),
         FIELD(BoostTimerText), FIELD(gameVersionText), FIELD(newGameText), FIELD(progressText),
         FIELD(progressParticles), FIELD(popup), FIELD(MainPanel), FIELD(browserSave)});
  }
  {
    const Of<UIController> of{&Game::uiController, "UIController"};
    add({FIELD(cHeroHPText), FIELD(cHeroMPText), FIELD(cHeroEXPText), FIELD(cEHPText), FIELD(cEMPText),
         FIELD(heroHPBar), FIELD(heroMPBar), FIELD(eHPBar), FIELD(eMPBar), FIELD(expBar), FIELD(timeBar),
         FIELD(castBar), FIELD(castBarEnemy), FIELD(fpsText), FIELD(progressSlider), FIELD(combatLayer),
         FIELD(noticeLayer), FIELD(answerLayer), FIELD(battletext), FIELD(Panels), FIELD(botButtons), FIELD(botButtonImg), FIELD(redDotUI),
         FIELD(mapPanels), FIELD(skillPanels), FIELD(petPanels), FIELD(equipPanels), FIELD(skillpetPanels),
         FIELD(mapSlotUIPicked), FIELD(mapSlotParent), FIELD(mapInfoParent), FIELD(MapText), FIELD(mapInfoParentAll),
         FIELD(MapTextAll), FIELD(MapInvCount), FIELD(mapSmeltPanel), FIELD(mapCraftPanel), FIELD(worldPanel),
         FIELD(mapSlotCrafted), FIELD(mapTradeTransform), FIELD(mapTradeInfo), FIELD(MapTextTrade),
         FIELD(mapSlotTradePicked), FIELD(mapSlotTraded), FIELD(equipSlotTraded), FIELD(equipSlotCrafted),
         FIELD(equipSlotTradePicked), FIELD(mapSlotParentContent), FIELD(equipSlotParentContent), FIELD(equipInvCount),
         FIELD(mainCanvas), FIELD(popupPanel), FIELD(confirmPanel), FIELD(rewardPanel), FIELD(dailyPanel),
         FIELD(adConfirmPanel), FIELD(passiveConfirmPanel), FIELD(petPopupPanel), FIELD(tooltipPanel),
         FIELD(settingsPanel), FIELD(quitPanel), FIELD(topbuttonspanel), FIELD(shopPanel), FIELD(bugPanel),
         FIELD(logPanel), FIELD(tooltipText), FIELD(tooltipPanelSize), FIELD(treeText), FIELD(pinTopBar),
         FIELD(newAccountMap), FIELD(ConfirmText), FIELD(confirmPanelSize), FIELD(gameversionText), FIELD(bugText),
         FIELD(rewardText), FIELD(rewardPanelSize), FIELD(overlayStack), FIELD(townSupplyPanel), FIELD(townBagPanel),
         FIELD(townUpgradePanel), FIELD(townResearchPanel), FIELD(townAutoPanel), FIELD(goldText), FIELD(resourcesText),
         FIELD(townUpgradeText), FIELD(townResearchText), FIELD(townSupplyText), FIELD(townSupplyTextSec),
         FIELD(townSupplyTextWorker), FIELD(supplyCastBar), FIELD(townSupplyWorkerText), FIELD(questOnePanel),
         FIELD(questPerPanel), FIELD(questUnlPanel), FIELD(questPerkPanel), FIELD(questAscendPanel),
         FIELD(AscendInfoPanel), FIELD(autoClaimText), FIELD(autoAddText), FIELD(autoBuyText),
         FIELD(skillSlotScalerText), FIELD(mapSlotScalerText), FIELD(gearSlotScalerText), FIELD(passiveSlotScalerText),
         FIELD(trainSlotScalerText), FIELD(perkSlotScalerText), FIELD(patchnotes), FIELD(helpContent), FIELD(adsPanel),
         FIELD(promoPanel), FIELD(adText), FIELD(adPanelSize), FIELD(enemystatsPanel), FIELD(bossPanel),
         FIELD(pvpPanel), FIELD(combatMorePanel), FIELD(raidPanel), FIELD(dungeonPanel), FIELD(TitanPanel),
         FIELD(combatPanel), FIELD(deathPanel), FIELD(helpPanel), FIELD(helpOptions), FIELD(hitImage), FIELD(ehitImage),
         FIELD(enemyRarityRing), FIELD(enemyImage), FIELD(enemyImageTwo), FIELD(enemyImageThree), FIELD(enemyImageFour),
         FIELD(enemyImageFive), FIELD(enemyRarity), FIELD(enemyRarityTwo), FIELD(enemyRarityThree),
         FIELD(enemyRarityFour), FIELD(enemyRarityFive), FIELD(enemyObject), FIELD(enemyObjectTwo),
         FIELD(enemyObjectThree), FIELD(enemyObjectFour), FIELD(enemyObjectFive), FIELD(slash), FIELD(slashhit1),
         FIELD(slashhit2), FIELD(slashhit3), FIELD(slashhit4), FIELD(slashhit5), FIELD(heroVitals),
         FIELD(heroTrainPanel), FIELD(heroPassivePanel), FIELD(heroStatPanel), FIELD(heroTreePanel),
         FIELD(heroTrainText), FIELD(heroPassivesText), FIELD(heroStatText), FIELD(skillSlotUIPicked),
         FIELD(skillBuyButtonObj), FIELD(sBuyPanel), FIELD(sBuyInfo), FIELD(skillBuyTitle), FIELD(skillBuyCurrent),
         FIELD(sInfoParent), FIELD(skillTitle), FIELD(skillCurrent), FIELD(sSlotParent), FIELD(sSlotParentSprt),
         FIELD(skillRowInfoPanel), FIELD(skillRowText), FIELD(enemyText), FIELD(equipSlotUIPicked),
         FIELD(equipSlotJewelPicked), FIELD(equipSlotRingPicked), FIELD(jewelContent), FIELD(equipSlotParent),
         FIELD(equipInfoParent), FIELD(EquipText), FIELD(equipInfoParentAll), FIELD(EquipTextAll),
         FIELD(equipTextTrade), FIELD(jewelPickParent), FIELD(ringContent), FIELD(ringContentParent), FIELD(gearPanel),
         FIELD(equipTradeTransform), FIELD(equipCraftPanel), FIELD(equipSmeltPanel), FIELD(gearPanels),
         FIELD(equipTradeInfo), FIELD(equipInfoUpgradeControls), FIELD(topLevelText), FIELD(eLevelText),
         FIELD(raidSlots), FIELD(titanSlots), FIELD(dungeonSlots), FIELD(towerButtonText), FIELD(mirrorButtonText),
         FIELD(surrenderButtonObj), FIELD(raidButtonObj), FIELD(DungeonButtonObj), FIELD(titanButtonObj),
         FIELD(hideSupply), FIELD(sSlotParentContent), FIELD(sSlotParentSprtContent)});
  }
  {
    const Of<WorldController> of{&Game::worldController, "WorldController"};
    add({FIELD(worldSlots), FIELD(bossSlots), FIELD(worldBG)});
  }
  {
    const Of<AdController> of{&Game::adController, "AdController"};
    add({FIELD(promoText)});
  }
  {
    const Of<DamageController> of{&Game::damageController, "DamageController"};
    add({FIELD(charges), FIELD(status), FIELD(chargesE), FIELD(statusE)});
  }
  {
    const Of<SkillController> of{&Game::skillController, "SkillController"};
    add({FIELD(Slots), FIELD(sPickPanel), FIELD(sPickPanelSprt)});
  }
  {
    const Of<EquipController> of{&Game::equipController, "EquipController"};
    add({FIELD(equipRingList), FIELD(equipParentContent), FIELD(equipParentContentJewel), FIELD(tiercraftslider),
         FIELD(craftCostText), FIELD(craftTierText), FIELD(ticketToggle), FIELD(tiersmeltslider),
         FIELD(ratingsmeltslider), FIELD(smeltTierText), FIELD(smeltRatingText), FIELD(smeltToggle), FIELD(EquipText),
         FIELD(lockToggle)});
  }
  {
    const Of<MapController> of{&Game::mapController, "MapController"};
    add({FIELD(MapParentContent), FIELD(MapParent), FIELD(tiercraftslider), FIELD(tiersmeltslider),
         FIELD(ratingsmeltslider), FIELD(smeltTierText), FIELD(smeltRatingText), FIELD(smeltToggle), FIELD(MapText),
         FIELD(craftCostText), FIELD(craftTierText), FIELD(ticketToggle), FIELD(lockToggle)});
  }
  {
    const Of<InventoryController> of{&Game::inventoryController, "InventoryController"};
    add({FIELD(autoToggles)});
  }
  {
    const Of<PetController> of{&Game::petController, "PetController"};
    add({FIELD(petList), FIELD(petListList), FIELD(petSlotPicked), FIELD(petSlotPickedExp), FIELD(petSlotPickedExpGO),
         FIELD(PetPanel), FIELD(petInfoPanel), FIELD(petPoolPanel), FIELD(petPoolPanelContent),
         FIELD(exploringTimesText), FIELD(raidTimesText), FIELD(petInfo), FIELD(petInfoTitle), FIELD(petInfoPopup)});
  }
  {
    const Of<SupplyController> of{&Game::supplyController, "SupplyController"};
    add({FIELD(supplyBuyButton)});
  }
  {
    const Of<TreeController> of{&Game::treeController, "TreeController"};
    add({FIELD(talentPointsText), FIELD(treebuttons)});
  }
  {
    const Of<QuestController> of{&Game::questController, "QuestController"};
    add({FIELD(firstTimeGuidance), FIELD(questObj), FIELD(mapBlockObj), FIELD(skillBlockObj), FIELD(petBlockObj),
         FIELD(equipBlockObj), FIELD(petskillbuttons), FIELD(petgearbuttons), FIELD(petskilllock), FIELD(questTextOne),
         FIELD(questClaimButtonOne), FIELD(completedParentOne), FIELD(questObjPer), FIELD(questTextPer),
         FIELD(questClaimButtonPer), FIELD(questObjPerk), FIELD(AscendTotal), FIELD(questObjUnl), FIELD(questTextUnl),
         FIELD(questClaimButtonUnl), FIELD(questObjAscend), FIELD(questTextAscend), FIELD(questClaimButtonAscend)});
  }
  {
    const Of<AscendController> of{&Game::ascendController, "AscendController"};
    add({FIELD(awareText)});
  }
  {
    const Of<DailyController> of{&Game::dailyController, "DailyController"};
    add({FIELD(dailies), FIELD(pointsSlider), FIELD(pin), FIELD(pinRewards), FIELD(pointsText), FIELD(timeLeft)});
  }
  {
    const Of<SaveLoadController> of{&Game::saveLoadController, "SaveLoadController"};
    add({FIELD(charOne), FIELD(charTwo), FIELD(charThree)});
  }
  {
    const Of<PVPController> of{&Game::pvpController, "PVPController"};
    add({FIELD(pvpMySlots), FIELD(pvpSlots)});
  }
  // clang-format on
  return all;
}

#undef FIELD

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

// Each controller's header and class, for the check of the list.
struct Header {
  const char* path;
  const char* owner;
};
constexpr Header kHeaders[] = {
    {"shell/GameController.h", "GameController"},
    {"shell/UIController.h", "UIController"},
    {"shell/WorldController.h", "WorldController"},
    {"shell/AdController.h", "AdController"},
    {"stats/StatsController.h", "StatsController"},
    {"battle/BattleController.h", "BattleController"},
    {"damage/DamageController.h", "DamageController"},
    {"skills/SkillController.h", "SkillController"},
    {"equipment/EquipController.h", "EquipController"},
    {"maps/MapController.h", "MapController"},
    {"maps/LootController.h", "LootController"},
    {"maps/InventoryController.h", "InventoryController"},
    {"maps/PetController.h", "PetController"},
    {"economy/SupplyController.h", "SupplyController"},
    {"hero/TreeController.h", "TreeController"},
    {"progression/QuestController.h", "QuestController"},
    {"progression/AscendController.h", "AscendController"},
    {"progression/DailyController.h", "DailyController"},
    {"persistence/SaveLoadController.h", "SaveLoadController"},
    {"persistence/GoogleController.h", "GoogleController"},
    {"duels/PVPController.h", "PVPController"},
    {"duels/FireBaseController.h", "FireBaseController"},
};

std::string withoutComments(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "//") == 0) {
      i = s.find('\n', i);
      if (i == std::string::npos) break;
      out += '\n';
    } else if (s.compare(i, 2, "/*") == 0) {
      i = s.find("*/", i);
      if (i == std::string::npos) break;
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// The names one member declaration of a node or of an array of nodes
// declares ("Ref<Node> a, b = x;"), or none for anything else (a function,
// another type).
std::vector<std::string> declaredNodes(std::string statement) {
  for (const char* access : {"public:", "private:", "protected:"})
    while (trimmed(statement).starts_with(access)) statement = trimmed(statement).substr(std::string(access).size());
  statement = trimmed(statement);
  std::string rest;
  for (const char* type : {"Array<Ref<Node>>", "Ref<Node>"}) {
    const std::string t = type;
    if (statement.size() > t.size() && statement.starts_with(t) &&
        std::isspace(static_cast<unsigned char>(statement[t.size()]))) {
      rest = statement.substr(t.size());
      break;
    }
  }
  if (rest.empty()) return {};
  // The declarators, split at the commas outside brackets.
  std::vector<std::string> parts{""};
  int depth = 0;
  for (char c : rest) {
    if (c == '<' || c == '(' || c == '{') ++depth;
    if (c == '>' || c == ')' || c == '}') --depth;
    if (c == ',' && depth == 0) parts.emplace_back();
    else parts.back() += c;
  }
  std::vector<std::string> names;
  for (const std::string& part : parts) {
    const std::string p = trimmed(part);
    size_t n = 0;
    while (n < p.size() && (std::isalnum(static_cast<unsigned char>(p[n])) || p[n] == '_')) ++n;
    if (n == 0 || trimmed(p.substr(n)).starts_with("(")) return {};
    names.push_back(p.substr(0, n));
  }
  return names;
}

// The public node fields declared directly in `owner`'s class in `text`.
std::vector<std::string> nodeFieldsOf(const std::string& text, const std::string& owner) {
  const std::string s = withoutComments(text);
  size_t at = 0;
  for (;;) {
    at = s.find("class " + owner, at);
    if (at == std::string::npos) return {};
    const size_t end = at + 6 + owner.size();
    const size_t brace = s.find_first_of("{;", end);
    if (brace != std::string::npos && s[brace] == '{' &&
        (end == s.size() || !(std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_'))) {
      at = brace + 1;
      break;
    }
    at = end;
  }
  std::vector<std::string> fields;
  bool isPublic = false;
  std::string statement;
  int depth = 1;
  for (size_t i = at; i < s.size() && depth > 0; ++i) {
    const char c = s[i];
    if (c == '{') ++depth;
    if (c == '}' && --depth == 0) break;
    if (depth > 1 || c == '{') {
      statement += c;
      continue;
    }
    if (c == '}') {
      // The end of a body (a function's, a nested type's): the statement
      // ends here unless a declarator or a semicolon follows.
      statement += c;
      size_t next = s.find_first_not_of(" \t\n\r", i + 1);
      if (next == std::string::npos || (s[next] != ';' && s[next] != ',')) statement.clear();
      continue;
    }
    if (c == ':' &&
        (trimmed(statement) == "public" || trimmed(statement) == "private" || trimmed(statement) == "protected")) {
      isPublic = trimmed(statement) == "public";
      statement.clear();
      continue;
    }
    if (c == ';') {
      if (isPublic)
        for (const std::string& n : declaredNodes(statement)) fields.push_back(n);
      statement.clear();
      continue;
    }
    statement += c;
  }
  return fields;
}

TEST(SceneFields, TheListHoldsEveryNodeFieldTheControllersDeclare) {
  std::set<std::string> declared;
  for (const Header& h : kHeaders) {
    std::ifstream in(std::string(FW_SOURCE_DIR) + "/" + h.path);
    ASSERT_TRUE(in) << h.path;
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& f : nodeFieldsOf(text.str(), h.owner)) declared.insert(std::string(h.owner) + "::" + f);
  }
  // The parser finds what it should (so an empty result is not a pass).
  ASSERT_TRUE(declared.count("UIController::topLevelText"));
  ASSERT_TRUE(declared.count("UIController::mapSlotTradePicked"));
  ASSERT_TRUE(declared.count("QuestController::petgearbuttons"));
  std::set<std::string> listed;
  for (const SceneField& f : sceneFields()) EXPECT_TRUE(listed.insert(f.id()).second) << f.id() << " listed twice";
  for (const std::string& d : declared) EXPECT_TRUE(listed.count(d)) << d << " is declared but not in the list";
  for (const std::string& l : listed) EXPECT_TRUE(declared.count(l)) << l << " is listed but no longer declared";
  for (const auto& [id, why] : deliberatelyEmpty()) EXPECT_TRUE(listed.count(id)) << id << " left empty is no field";
  for (const std::string& id : emptyAfterTheLast()) EXPECT_TRUE(listed.count(id)) << id << " is no field";
  for (const auto& [id, entries] : unusedEntries()) EXPECT_TRUE(listed.count(id)) << id << " is no field";
}

TEST(SceneFields, ParserReadsDeclarationsAsTheCompilerDoes) {
  const std::string header = R"(
    class Other { public: Ref<Node> notMine; };
    class Owner : public Base {
      Ref<Node> hidden;
     public:
      // Ref<Node> commented;
      Ref<Node> a, b;
      Array<Ref<Node>> list = Array<Ref<Node>>::New(3), more;
      Ref<Node> made() const { Ref<Node> local; return local; }
      Ref<Node> find(int i);
      struct Inner { Ref<Node> nested; };
      Ref<Node>* pointer;
      std::vector<Ref<Node>> vec;
      Ref<Node> braced{};
     private:
      Ref<Node> secret;
    };)";
  EXPECT_EQ(nodeFieldsOf(header, "Owner"), (std::vector<std::string>{"a", "b", "list", "more", "braced"}));
  EXPECT_EQ(nodeFieldsOf(header, "Missing"), std::vector<std::string>{});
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
  for (const SceneField& f : sceneFields()) {
    const auto empty = deliberatelyEmpty().find(f.id());
    if (empty != deliberatelyEmpty().end()) {
      const bool bound = f.one ? static_cast<bool>(*f.one(game)) : static_cast<bool>(*f.many(game));
      if (bound) faults.push_back(account + ": " + f.id() + ": bound, though listed as empty");
      continue;
    }
    if (f.one) {
      if (std::string why = fault(*f.one(game), *gameScreen); !why.empty())
        faults.push_back(account + ": " + f.id() + ": " + why);
      continue;
    }
    const Array<Ref<Node>>& a = *f.many(game);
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
      if (objects[i] && !flagged && i != except)
        EXPECT_FALSE(objects[i]->activeSelf()) << what << "[" << i << "] " << objects[i]->name() << " shows unrevealed";
    }
  };
  check("newAccountMap", ui.newAccountMap, ui.newAccountMapBool, -1);
  check("hideSupply", ui.hideSupply, ui.hideSupplyBool, kShownFromTheStart);
}

}  // namespace
}  // namespace fw
