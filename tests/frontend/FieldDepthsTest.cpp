// Which of the battle field's things the window draws in front where two of
// them overlap, in a battle with everything on the field showing at once.
#ifdef FW_WITH_WINDOW
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "economy/SupplyController.h"
#include "frontend/DrawList.h"
#include "frontend/TextLayout.h"
#include "platform/screen/Screen.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/PlayerSteps.h"
#include "shell/UIController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

constexpr int kEnemies = 5;
constexpr int kPets = 4;
constexpr int kDamageSlots = 23;
constexpr float kFrame = 1.0f / 60;

// Where a command covers the canvas, in the window's pixels: a picture its
// node's whole frame, a text its lines, anything else its rectangle; all
// within its clip.
PixelRect covered(const DrawCommand& c, const Viewport& vp, const ImFont& font) {
  PixelRect r = c.rect;
  if (c.part == DrawPart::Picture) r = vp.toPixels(c.node->worldRect());
  if (c.shape == DrawShape::Label) {
    const Rect box{r.x0, -r.y1, r.x1, -r.y0};  // y up, as the layout reads it
    const Rect l = linesIn(layoutLines(font, c.fontPixels, c.text, r.width()), c.fontPixels, c.align, box);
    r = {l.xMin, -l.yMax, l.xMax, -l.yMin};
  }
  return r.intersect(c.clip);
}

class FieldDepths : public ::testing::Test {
 protected:
  FieldDepths() {
    g.random->thenSeeded(5);
    startNewAccount(game, 1);
    drawer.setFont(&font.font());
    const auto add = [&](const std::string& name, const Node* n) {
      ASSERT_NE(n, nullptr) << name;
      things[n] = name;
    };
    add("hero", game.screen().find("GameScreen/Figures/Hero").get());
    for (int p = 1; p <= kPets; ++p) {
      pets.push_back(game.screen().find("GameScreen/Figures/Pet" + std::to_string(p)));
      add("pet " + std::to_string(p), pets.back().get());
    }
    figures = {ui.enemyObject, ui.enemyObjectTwo, ui.enemyObjectThree, ui.enemyObjectFour, ui.enemyObjectFive};
    impacts = {ui.slashhit1, ui.slashhit2, ui.slashhit3, ui.slashhit4, ui.slashhit5};
    for (int k = 1; k <= kEnemies; ++k) {
      add("enemy " + std::to_string(k), figures[k - 1].get());
      add("enemy " + std::to_string(k), ui.enemyRarityRing[k - 1].get());
      add("impact " + std::to_string(k), impacts[k - 1].get());
    }
    add("slash", ui.slash.get());
    for (const Ref<Node>& flash : ui.ehitImage) add("hero hit", flash.get());
    add("open tab", ui.Panels[0].get());
    add("hero bars", ui.heroVitals.get());
    add("enemy bars", game.screen().find("GameScreen/EnemyVitals").get());
    add("top bar", game.screen().find("GameScreen/TopBar").get());
    add("level plate", game.screen().find("GameScreen/Levels").get());
    add("surrender", ui.surrenderButtonObj.get());
  }

  // The thing a node is part of, or empty.
  std::string thingOf(const Node* n) const {
    for (; n; n = n->parent()) {
      if (auto it = things.find(n); it != things.end()) return it->second;
      if (n->parent() == ui.combatLayer.get()) return n->text() ? "numbers" : "loot icons";
      if (n->parent() == ui.noticeLayer.get() || n->parent() == ui.answerLayer.get()) return "notices";
    }
    return "";
  }

  // Everything on the field shows: the five enemies, the four pets' places,
  // the flashes lit, the slash and every impact bursting.
  void showAll() {
    BattleController& battle = game.battleController();
    for (int k = 0; k < kEnemies; ++k) {
      battle.enemyIsDead[k] = false;
      setPanelAlpha(figures[k], 1);
      setPanelAlpha(ui.enemyRarityRing[k], 1);
      impacts[k]->particles()->play(true);
    }
    for (const Ref<Node>& pet : pets) pet->setActive(true);
    for (const Ref<Node>& flash : ui.ehitImage) setPanelAlpha(flash, 1);
    ui.slash->particles()->play(true);
  }

  // Notes, for every two things whose drawings overlap in this frame,
  // which one is drawn over the other.
  void look(double time) {
    struct Shown {
      PixelRect where;
      std::string thing;
    };
    std::vector<Shown> shown;
    for (const DrawCommand& c : drawer.build(game.screen(), vp, time)) {
      if (!c.node || !(c.color.a > 0)) continue;
      std::string thing = thingOf(c.node);
      const PixelRect where = covered(c, vp, font.font());
      if (!thing.empty() && !where.empty()) shown.push_back({where, std::move(thing)});
    }
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j)
        if (shown[i].thing != shown[j].thing && !shown[i].where.intersect(shown[j].where).empty())
          over.insert({shown[j].thing, shown[i].thing});
  }

  test::TestGame g{false, true};
  Game& game = *g.game;
  UIController& ui = game.uiController();
  const TextFont font;
  const Viewport vp = Viewport::letterbox(540, 960);
  SceneDrawer drawer;
  std::map<const Node*, std::string> things;
  std::vector<Ref<Node>> pets, figures, impacts;
  // (in front, behind) for every overlap seen.
  std::set<std::pair<std::string, std::string>> over;
};

// In a battle with every figure, effect and text of the field showing, the
// numbers of every place rising and sinking, the drops flying to the tab's
// top and resting there, and the notices rising, every two of the field's
// things that overlap are drawn in this order.
TEST_F(FieldDepths, EveryTwoThingsOfTheFieldThatOverlapAreDrawnInTheirOrder) {
  struct Pair {
    std::string front, behind;
  };
  std::vector<Pair> pinned = {
      // The slash's burst over the hero and the pets beside it, and over the
      // enemies it strikes and the tab's top.
      {"slash", "hero"},
      {"slash", "pet 1"},
      {"slash", "pet 2"},
      {"slash", "open tab"},
      // The tab covers the pets' feet, where the drops come to rest.
      {"open tab", "pet 3"},
      {"open tab", "pet 4"},
      // The hero's flash over the hero, the slash and the drops at its feet.
      {"hero hit", "hero"},
      {"hero hit", "slash"},
      {"hero hit", "loot icons"},
      // The drops over the hero and the tab, where they rest.
      {"loot icons", "hero"},
      {"loot icons", "open tab"},
      {"loot icons", "slash"},
      // The notices over every figure, effect and number, and the tab.
      {"notices", "numbers"},
      {"notices", "slash"},
      {"notices", "open tab"},
      // The numbers over the enemies and the slash.
      {"numbers", "slash"},
  };
  for (int k = 1; k <= kEnemies; ++k) {
    const std::string enemy = "enemy " + std::to_string(k), impact = "impact " + std::to_string(k);
    // Each enemy's impact over it, the slash over them, the numbers over
    // them all.
    pinned.push_back({impact, enemy});
    if (k <= 3) {
      pinned.push_back({"slash", enemy});
      pinned.push_back({"slash", impact});
      pinned.push_back({"notices", enemy});
      pinned.push_back({"notices", impact});
    }
    pinned.push_back({"numbers", enemy});
    pinned.push_back({"numbers", impact});
  }

  GameController& gc = game.gameController();
  double time = 0;
  showAll();
  for (int slot = 0; slot < kDamageSlots; ++slot) game.damageController().damageController(slot, 1234.5);
  gc.floatingMessage("Max World level reached!", Color::white);
  game.supplyController().removeWorker(5);
  // The drops fly from their start to the tab's top, spread as wide as a
  // kill's spread them.
  constexpr int kDrops = 12;
  for (int i = 0; i < kDrops; ++i)
    ui.CreateLootIcon({0, -900, 0}, {-0.06f + 0.12f * static_cast<float>(i) / (kDrops - 1), -0.01f, 0}, i);
  // Long enough for the drops to reach their rest and the bursts their reach.
  for (int frame = 0; frame < 90; ++frame) {
    showAll();
    look(time);
    game.step(kFrame);
    time += kFrame;
  }

  std::set<std::pair<std::string, std::string>> expected;
  for (const Pair& p : pinned) expected.insert({p.front, p.behind});
  for (const auto& [front, behind] : expected) {
    SCOPED_TRACE(front + " over " + behind);
    EXPECT_TRUE(over.count({front, behind})) << "they do not overlap";
    EXPECT_FALSE(over.count({behind, front})) << "drawn the other way round";
  }
  for (const auto& [front, behind] : over)
    EXPECT_TRUE(expected.count({front, behind}) || expected.count({behind, front}))
        << front << " over " << behind << ": an overlap the table does not pin";
}

// The hero's flashes are drawn over the battle's numbers and notices where
// a number and a notice rise at the hero's place.
TEST_F(FieldDepths, TheHerosFlashesAreDrawnOverTheNumbersAndNoticesAtItsPlace) {
  for (const Ref<Node>& flash : ui.ehitImage) setPanelAlpha(flash, 1);
  const Vec2 hero = game.screen().find("GameScreen/Figures/Hero")->worldPosition();
  const auto inside = [&](const Ref<Node>& layer) {
    const Vec2 at = layer->worldPosition(), scale = layer->worldScale();
    return Vec3{(hero.x - at.x) / scale.x, (hero.y - at.y) / scale.y, 0};
  };
  ui.CreateCombatText("-1234.5", inside(ui.combatLayer), {0, 0, 0}, 40, Color::white, FloatingKind::Combat);
  ui.CreateCombatText("Max World level reached!", inside(ui.noticeLayer), {0, 0, 0}, 40, Color::white,
                      FloatingKind::Notice);
  look(0);
  for (const char* beneath : {"numbers", "notices"}) {
    SCOPED_TRACE(beneath);
    EXPECT_TRUE(over.count({"hero hit", beneath})) << "they do not overlap";
    EXPECT_FALSE(over.count({beneath, "hero hit"})) << "drawn over the hero's flash";
  }
}

}  // namespace
}  // namespace fw
#endif  // FW_WITH_WINDOW
