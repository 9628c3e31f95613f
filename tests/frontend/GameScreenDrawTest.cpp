// What the window draws of the game screen in mid-battle: the hero, the
// enemy on show and the HUD's texts, and the floating numbers.
#ifdef FW_WITH_WINDOW
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "frontend/DrawList.h"
#include "frontend/InputMapper.h"
#include "frontend/Pictures.h"
#include "frontend/TextLayout.h"
#include "maps/InventoryController.h"
#include "maps/PetController.h"
#include "platform/core/App.h"
#include "platform/routines/Dispatcher.h"
#include "platform/screen/Screen.h"
#include "platform/services/Adverts.h"
#include "platform/services/Services.h"
#include "progression/DailyController.h"
#include "shell/AdController.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/PlayerSteps.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/PageWalk.h"
#include "support/RunUntilIdle.h"
#include "support/ShellScreen.h"
#include "support/Taps.h"
#include "support/TestGame.h"
#include "support/WindowLoop.h"

namespace fw {
namespace {

class GameScreenDraw : public ::testing::Test {
 protected:
  GameScreenDraw() {
    g.random->thenSeeded(5);
    startNewAccount(game, 1);
    stats.enemyStats->cHP = 300;
    stats.enemyStats->sbHP = 600;
    // Slot 4 sits this fight out, as the battle start marks it.
    game.battleController().enemyIsDead[3] = true;
    game.uiController().enemyObjectFour->canvasGroup()->setAlpha(0);
    game.uiController().EnemySprite(1);
    game.step(1.0f / 60);
  }
  std::vector<DrawCommand> build() { return drawer.build(game.screen(), Viewport::letterbox(540, 960), 0); }
  static size_t count(const std::vector<DrawCommand>& cmds, const Node* n, DrawPart part) {
    size_t k = 0;
    for (const DrawCommand& c : cmds)
      if (c.node == n && c.part == part) ++k;
    return k;
  }

  test::TestGame g{false, true};
  Game& game = *g.game;
  StatsController& stats = game.statsController();
  SceneDrawer drawer;
};

TEST_F(GameScreenDraw, TheHeroTheEnemyOnShowAndTheHudAreDrawn) {
  const auto cmds = build();
  const Ref<Node> hero = game.screen().find("GameScreen/Figures/Hero");
  ASSERT_TRUE(hero);
  EXPECT_GT(count(cmds, hero.get(), DrawPart::Picture), 3u);
  UIController& ui = game.uiController();
  EXPECT_GT(count(cmds, ui.enemyImage.get(), DrawPart::Picture), 2u);
  // Enemies not in the fight are transparent and not drawn.
  EXPECT_EQ(count(cmds, ui.enemyImageFour.get(), DrawPart::Picture), 0u);
  for (const Ref<Node>& t : {ui.cHeroHPText, ui.cHeroMPText, ui.cEHPText, ui.cEMPText})
    EXPECT_EQ(count(cmds, t.get(), DrawPart::Text), 1u) << t->name();
  EXPECT_EQ(ui.cEHPText->text()->text(), "300.0");
}

TEST_F(GameScreenDraw, FloatingNumbersAreDrawnOverTheField) {
  UIController& ui = game.uiController();
  for (int i = 0; i < 60; ++i)
    ui.CreateCombatText("-" + std::to_string(i), {0, -500, 0}, {0, 0.02f, 0}, 40, Color::red, FloatingKind::Combat);
  const auto cmds = build();
  size_t texts = 0;
  for (const DrawCommand& c : cmds)
    // The start's own floating message ("Tower mode terminated!") is drawn too.
    if (c.part == DrawPart::Text && c.node->parent() == ui.combatLayer.get() && c.node->text()->text().starts_with("-"))
      ++texts;
  EXPECT_EQ(texts, 60u);
}

// A floating message is drawn at the game's message place and at its size
// in the canvas's units, whether the battle shows it, beneath the dialogs,
// or it answers a tap, in front of them: the notice at 30, the others the
// game shows there at their own sizes.
TEST_F(GameScreenDraw, FloatingMessagesAreDrawnAtTheirPlaceAndSizeInCanvasUnits) {
  UIController& ui = game.uiController();
  GameController& gc = game.gameController();
  const Viewport vp = Viewport::letterbox(540, 960);
  struct Case {
    const char* text;
    std::function<void()> show;
    int32_t size;
    const Ref<Node>& layer;
  };
  const Case cases[] = {
      {"Max World level reached!", [&] { gc.floatingMessage("Max World level reached!", Color::white); }, 30,
       ui.noticeLayer},
      {"Claimed!",
       [&] {
         ui.CreateCombatText("Claimed!", gc.floatextpos, gc.floatextspeed, 60, Color::white, FloatingKind::Notice);
       },
       60, ui.noticeLayer},
      {"Invalid promo code!",
       [&] {
         test::PageWalk walk(game);
         EXPECT_TRUE(walk.taps({"TopBar/Buttons/Shop", "ShopPanel/PromoPage"}));
         ASSERT_TRUE(walk.resolve("ShopPanel/Promo/Claim"));
         test::clearFloatingTexts(game);
         game.screen().tap(*walk.resolve("ShopPanel/Promo/Claim"));
         game.step(1.0f / 60);
       },
       50, ui.answerLayer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::clearFloatingTexts(game);
    c.show();
    const std::vector<DrawCommand> drawn = build();
    const DrawCommand* label = nullptr;
    for (const DrawCommand& cmd : drawn)
      if (cmd.part == DrawPart::Text && cmd.text.starts_with(c.text)) label = &cmd;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->node->parent(), c.layer.get());
    EXPECT_FLOAT_EQ(label->fontPixels, static_cast<float>(c.size) * vp.scale);
    // Where it rose, less the drift of the frame that a tap's answer takes.
    const PixelPoint at = vp.toPixels(Vec2{gc.floatextpos.x, gc.floatextpos.y});
    EXPECT_NEAR((label->rect.x0 + label->rect.x1) / 2, at.x, 0.5f);
    EXPECT_NEAR((label->rect.y0 + label->rect.y1) / 2, at.y, 1);
  }
}

// The notices the game places at the screen's message point, in the
// screen's pixels from its bottom-left corner, each shown as its caller
// shows it: drawn inside the canvas, the middle a little above centre, at
// their size in the canvas's units, whatever the screen's size in pixels.
TEST_F(GameScreenDraw, TheNoticesAtTheScreensMessagePointAreDrawnInsideTheCanvas) {
  UIController& ui = game.uiController();
  GameController& gc = game.gameController();
  Resources& res = *game.supplyController().resources;
  SkillController& skills = game.skillController();
  const Viewport vp = Viewport::letterbox(540, 960);
  const auto buy = [&](int32_t kind) {
    return [&, kind] {
      ui.skillBuy(kind);
      res.orb = skills.skillcost[kind];
      ui.skillPurchaseButton();
    };
  };
  const auto fillTheBag = [&] {
    // A piece worn (the gear research done, so that the list shows it), and
    // a full bag to take it off into. The bag stays full, and the piece
    // worn, for the next time.
    List<Ref<EquipItem>>& bag = game.inventoryController().equipInv;
    if (bag.Count() < kBagSize) {
      ui.newAccountMapBool[24] = true;
      game.equipController().rollEquipment();
      ui.ShowPanel(3);
      ui.openGear();
      ASSERT_GT(ui.equipSlotParentContent->childCount(), 0);
      const Ref<Node> cell = ui.equipSlotParentContent->child(0);
      const int32_t slot = slotOf(*cell)->slotPos;
      ui.PopulateEquip(slot);
      ui.PickEquip(cell->siblingIndex(), nullptr);
      ASSERT_EQ(ui.equipSlotUIPicked[slot]->childCount(), 1);
      while (bag.Count() < kBagSize) bag.Add(New<EquipItem>());
    }
    ui.removeEquip();
  };
  struct Case {
    const char* text;
    std::function<void()> show;
  };
  const Case cases[] = {
      {"Purchased!", buy(0)},
      {"Purchased!", buy(1)},
      {"Purchased!", buy(2)},
      {"Gear inventory is full!", fillTheBag},
      {"No maps available.", [&] { ui.openMapParent(); }},
      {"No workers available", [&] { game.supplyController().removeWorker(5); }},
  };
  // The screen the game measured at its start, and the window's canvas in
  // pixels, which the window tells it.
  for (const Vec2 screen : {Vec2{gc.screenWidth, gc.screenHeight}, Vec2{540, 960}}) {
    gc.screenWidth = screen.x;
    gc.screenHeight = screen.y;
    ASSERT_GT(gc.screenWidth, 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " on a screen of " + std::to_string(screen.x));
      test::clearFloatingTexts(game);
      c.show();
      const DrawCommand* label = nullptr;
      const std::vector<DrawCommand> drawn = build();
      for (const DrawCommand& cmd : drawn)
        if (cmd.part == DrawPart::Text && cmd.text == c.text && cmd.fontPixels == 60 * vp.scale) label = &cmd;
      ASSERT_NE(label, nullptr);
      const PixelRect canvas = vp.canvasPixels();
      EXPECT_GE(label->rect.x0, canvas.x0);
      EXPECT_LE(label->rect.x1, canvas.x1);
      EXPECT_GE(label->rect.y0, canvas.y0);
      EXPECT_LE(label->rect.y1, canvas.y1);
      const PixelPoint at = vp.toPixels(Vec2{0, 0.03f * Screen::canvasHeight});
      EXPECT_NEAR((label->rect.x0 + label->rect.x1) / 2, at.x, 0.5f);
      EXPECT_NEAR((label->rect.y0 + label->rect.y1) / 2, at.y, 0.5f);
      // It rises gently: near the end of its life it is still in view,
      // close above where it rose.
      game.advance(0.6, 1.0f / 60);
      bool risen = false;
      for (const DrawCommand& cmd : build())
        if (cmd.part == DrawPart::Text && cmd.text == c.text && cmd.fontPixels == 60 * vp.scale) {
          const float centre = (cmd.rect.y0 + cmd.rect.y1) / 2;
          risen = centre < at.y && centre > at.y - 100 * vp.scale && cmd.rect.y0 > canvas.y0;
        }
      EXPECT_TRUE(risen);
    }
  }
}

// The notices at the game's message places are drawn on a plate round
// their lines, which keeps them readable over any picture, and in front of
// the damage numbers rising round the enemy; the numbers have none, also
// from a pooled text that was a notice before.
TEST_F(GameScreenDraw, NoticesLieOnAPlateInFrontOfTheDamageNumbers) {
  UIController& ui = game.uiController();
  GameController& gc = game.gameController();
  const TextFont font;
  drawer.setFont(&font.font());
  struct Case {
    const char* text;
    std::function<void()> show;
  };
  const Case cases[] = {
      {"No workers available", [&] { game.supplyController().removeWorker(5); }},
      {"Max World level reached!", [&] { gc.floatingMessage("Max World level reached!", Color::white); }},
      {"Purchased!",
       [&] {
         ui.skillBuy(0);
         game.supplyController().resources->orb = game.skillController().skillcost[0];
         ui.skillPurchaseButton();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::clearFloatingTexts(game);
    // A number on the combat layer where the notice rises, as a blow on
    // the enemy shows one.
    const Vec2 layer = ui.combatLayer->worldPosition(), scale = ui.combatLayer->worldScale();
    const Vec2 at{(0 - layer.x) / scale.x, (0.03f * Screen::canvasHeight - layer.y) / scale.y};
    ui.CreateCombatText("-1234.5", {at.x, at.y, 0}, {0, 0.02f, 0}, 40, Color::white, FloatingKind::Combat);
    c.show();
    const std::vector<DrawCommand> drawn = build();
    size_t number = drawn.size(), label = drawn.size();
    for (size_t i = 0; i < drawn.size(); ++i)
      if (drawn[i].part == DrawPart::Text && drawn[i].text == "-1234.5") number = i;
      else if (drawn[i].part == DrawPart::Text && drawn[i].text == c.text) label = i;
    ASSERT_LT(number, drawn.size());
    ASSERT_LT(label, drawn.size());
    EXPECT_GT(label, number) << "the number is drawn over the notice";
    ASSERT_GT(label, 0u);
    const DrawCommand& plate = drawn[label - 1];
    ASSERT_EQ(plate.part, DrawPart::TextPlate);
    EXPECT_EQ(plate.node, drawn[label].node);
    EXPECT_FLOAT_EQ(plate.color.a, ui.noticePlate.a);
    EXPECT_GE(plate.color.a, 0.6f);
    // Round the notice's line, not across the whole canvas.
    const float width = layoutLines(font.font(), drawn[label].fontPixels, c.text, 0)[0].width;
    const float centre = (drawn[label].rect.x0 + drawn[label].rect.x1) / 2;
    EXPECT_LT(plate.rect.x0, centre - width / 2);
    EXPECT_GT(plate.rect.x1, centre + width / 2);
    EXPECT_LT(plate.rect.width(), drawn[label].rect.width());
    EXPECT_LT(plate.rect.y0, (drawn[label].rect.y0 + drawn[label].rect.y1) / 2);
    EXPECT_GT(plate.rect.y1, (drawn[label].rect.y0 + drawn[label].rect.y1) / 2);
    for (size_t i = 0; i < drawn.size(); ++i) {
      if (drawn[i].part == DrawPart::TextPlate) {
        EXPECT_NE(drawn[i].node, drawn[number].node);
      }
    }
  }
  // A notice's text taken again from the pool for a number.
  test::clearFloatingTexts(game);
  gc.floatingMessage("Max World level reached!", Color::white);
  game.advance(1, 1.0f / 60);
  ui.CreateCombatText("-7.0", {0, -500, 0}, {0, 0.02f, 0}, 40, Color::red, FloatingKind::Combat);
  for (const DrawCommand& cmd : build()) EXPECT_NE(cmd.part, DrawPart::TextPlate);
}

// At the world's top level "Max World level reached!" rises at the field's
// foot on every kill, here every 0.3 s, each one within the last one's
// time. Beside it, at any moment of that beat, rise at the same point a
// refusal answering a tap (in front of the dialogs), a pet's message (with
// the battle's), or a refusal and a purchase in one instant. Every notice
// is drawn where its caller put it, each of them reads for its whole time
// (0.7 s): each lies on a plate of its own, and no notice's plate is drawn
// over another notice's text, whichever layer either shows on.
TEST_F(GameScreenDraw, NoticesAtOnePointAllShowThereAndRead) {
  UIController& ui = game.uiController();
  GameController& gc = game.gameController();
  const TextFont font;
  drawer.setFont(&font.font());
  const Viewport vp = Viewport::letterbox(540, 960);
  const std::string repeating = "Max World level reached!";
  ui.ShowPanel(5);
  ui.heroPassiveButton();
  const Ref<Node> minus = game.screen().find("GameScreen/Tabs/HeroTab/heroPassivePanel/Attribute0/Minus");
  ASSERT_TRUE(minus);
  double& orbs = game.supplyController().resources->orb;
  // A kind whose purchase rises at the field's foot, a fresh one each time.
  int32_t kind = 3;
  struct Case {
    std::vector<std::string> texts;
    std::function<void()> show;
  };
  const Case notices[] = {
      {{"No points available"}, [&] { game.screen().tap(*minus); }},
      {{"No active pet"}, [&] { game.petController().removePet(); }},
      {{"Insufficient funds", "Purchased!"},
       [&] {
         orbs = 0;
         ui.skillBuy(kind);
         ui.skillPurchaseButton();
         orbs = game.skillController().skillcost[kind++];
         ui.skillPurchaseButton();
       }},
  };
  // Where a notice first shows: where it rose, less at most the drift of
  // the frame that a tap's answer takes.
  const PixelPoint foot = vp.toPixels(Vec2{gc.floatextpos.x, gc.floatextpos.y});
  const auto atFoot = [&](const DrawCommand& label) {
    return std::abs((label.rect.x0 + label.rect.x1) / 2 - foot.x) <= 0.5f &&
           std::abs((label.rect.y0 + label.rect.y1) / 2 - foot.y) <= 1;
  };
  constexpr int kBeat = 18;  // frames between two kills
  constexpr int kLife = 42;  // frames of a floating text's 0.7 s
  for (const Case& c : notices)
    for (const int after : {0, 1, 6, 12, 17}) {
      SCOPED_TRACE(c.texts.front() + ", " + std::to_string(after) + " frames after a kill");
      test::clearFloatingTexts(game);
      const int from = kBeat + after;
      std::vector<int> shown(c.texts.size(), 0);
      int covered = 0, bare = 0, alone = 0, away = 0;
      std::vector<const Node*> seen;  // the notices drawn already
      for (int frame = 0; frame < from + kLife + kBeat; ++frame) {
        if (frame % kBeat == 0) gc.floatingMessage(repeating, Color::white);
        if (frame == from) c.show();
        const std::vector<DrawCommand> drawn = build();
        game.step(1.0f / 60);
        bool repeats = false;
        std::vector<size_t> texts;  // the notices' texts, by their place in the list
        for (size_t i = 0; i < drawn.size(); ++i) {
          const DrawCommand& cmd = drawn[i];
          if (cmd.part == DrawPart::TextPlate) {
            for (size_t t : texts)
              if (!cmd.rect.intersect(drawn[t].rect).empty()) ++covered;
            continue;
          }
          if (cmd.part != DrawPart::Text || !cmd.node->text() || !(cmd.node->text()->plate.a > 0)) continue;
          texts.push_back(i);
          const bool plated =
              std::any_of(drawn.begin(), drawn.begin() + static_cast<std::ptrdiff_t>(i),
                          [&](const DrawCommand& p) { return p.part == DrawPart::TextPlate && p.node == cmd.node; });
          if (!plated) ++bare;
          if (std::find(seen.begin(), seen.end(), cmd.node) == seen.end()) {
            seen.push_back(cmd.node);
            if (!atFoot(cmd)) ++away;
          }
          repeats = repeats || cmd.text == repeating;
          for (size_t k = 0; k < c.texts.size(); ++k)
            if (cmd.text == c.texts[k]) ++shown[k];
        }
        if (!repeats) ++alone;
        // A notice gone home to its pool may come back as another.
        std::erase_if(seen, [](const Node* n) { return !n->activeSelf(); });
      }
      EXPECT_EQ(covered, 0) << "a plate drawn over a notice's text";
      EXPECT_EQ(bare, 0) << "a notice drawn without its plate beneath";
      EXPECT_EQ(away, 0) << "a notice drawn away from where its caller put it";
      EXPECT_EQ(alone, 0) << "frames without the repeating notice";
      for (size_t k = 0; k < c.texts.size(); ++k) {
        SCOPED_TRACE(c.texts[k]);
        EXPECT_GE(shown[k], kLife - 1);
        EXPECT_LE(shown[k], kLife + 1);
      }
    }
}

// A plate given to a text outside the notices (here the level numbers,
// drawn before the field's enemies) lies just beneath that text and moves
// none of the notices': they stay over the enemies and the numbers, and no
// notice's plate covers another notice, on either of their layers.
TEST_F(GameScreenDraw, APlateGivenToAnotherTextLeavesEveryNoticeReadable) {
  UIController& ui = game.uiController();
  const TextFont font;
  drawer.setFont(&font.font());
  for (const Ref<Node>& level : {ui.topLevelText, ui.eLevelText}) {
    level->text()->setText("7");
    level->text()->plate = ui.noticePlate;
  }
  ui.ShowPanel(5);
  ui.heroPassiveButton();
  const Ref<Node> minus = game.screen().find("GameScreen/Tabs/HeroTab/heroPassivePanel/Attribute0/Minus");
  ASSERT_TRUE(minus);
  test::clearFloatingTexts(game);
  // A number where the message point's notice rises, over the enemy.
  const Vec2 layer = ui.combatLayer->worldPosition(), scale = ui.combatLayer->worldScale();
  const Vec2 at{(0 - layer.x) / scale.x, (0.03f * Screen::canvasHeight - layer.y) / scale.y};
  ui.CreateCombatText("-1234.5", {at.x, at.y, 0}, {0, 0.02f, 0}, 40, Color::white, FloatingKind::Combat);
  // At the field's foot, a battle's notice and a refusal answering a tap.
  game.gameController().floatingMessage("Max World level reached!", Color::white);
  game.screen().tap(*minus);
  game.step(1.0f / 60);
  // At the screen's message point, over the enemy.
  game.supplyController().removeWorker(5);
  const std::vector<DrawCommand> drawn = build();

  const auto within = [](const Node* n, const Node* group) {
    for (; n; n = n->parent())
      if (n == group) return true;
    return false;
  };
  const Node* enemies = game.screen().find("GameScreen/Enemies").get();
  ASSERT_TRUE(enemies);
  std::vector<std::string> notices;
  size_t lastBeneath = 0, firstPlate = drawn.size(), lastPlate = 0, firstText = drawn.size();
  size_t plates = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const DrawCommand& cmd = drawn[i];
    if (within(cmd.node, enemies) || within(cmd.node, ui.combatLayer.get())) lastBeneath = i;
    if (cmd.node == ui.topLevelText.get() || cmd.node == ui.eLevelText.get()) {
      if (cmd.part == DrawPart::Text) {
        ASSERT_GT(i, 0u);
        EXPECT_EQ(drawn[i - 1].part, DrawPart::TextPlate) << "the level number's plate is not beneath it";
        EXPECT_EQ(drawn[i - 1].node, cmd.node);
      }
      continue;
    }
    if (!within(cmd.node, ui.noticeLayer.get()) && !within(cmd.node, ui.answerLayer.get())) continue;
    if (cmd.part == DrawPart::TextPlate) {
      ++plates;
      firstPlate = std::min(firstPlate, i);
      lastPlate = std::max(lastPlate, i);
    } else if (cmd.part == DrawPart::Text) {
      notices.push_back(cmd.text);
      firstText = std::min(firstText, i);
    }
  }
  std::sort(notices.begin(), notices.end());
  EXPECT_EQ(notices,
            (std::vector<std::string>{"Max World level reached!", "No points available", "No workers available"}));
  EXPECT_EQ(plates, notices.size()) << "a notice drawn without its plate";
  EXPECT_GT(firstPlate, lastBeneath) << "a notice's plate beneath the enemies or the numbers";
  EXPECT_LT(lastPlate, firstText) << "a notice's plate drawn over another notice";
}

// A blow on the hero shakes the camera. The figures on the field (the
// enemy, its ring, the hero, its flash) move by the camera's offset; the
// backdrop, the numbers and notices over the field, the level plate, the
// vitals, the bars above and the tabs below are drawn where they are at
// rest.
TEST_F(GameScreenDraw, TheShakeMovesOnlyTheFiguresOnTheField) {
  UIController& ui = game.uiController();
  ui.CreateCombatText("-12.0", {0, -500, 0}, {0, 0.02f, 0}, 40, Color::white, FloatingKind::Combat);
  game.gameController().floatingMessage("Max World level reached!", Color::white);
  // The blow's first flash, the one the shake follows.
  setPanelAlpha(ui.ehitImage[0], 1);
  for (int i = 0; i < 10 && game.screen().cameraPosition() == Vec2{}; ++i) game.step(1.0f / 60);
  const Vec2 camera = game.screen().cameraPosition();
  ASSERT_NE(camera, Vec2{});
  const std::vector<DrawCommand> shaken = drawer.build(game.screen(), Viewport::letterbox(540, 960, camera), 0);
  const std::vector<DrawCommand> still = drawer.build(game.screen(), Viewport::letterbox(540, 960), 0);
  ASSERT_EQ(shaken.size(), still.size());
  // What the two frames draw of a node, side by side.
  const auto drawnOf = [&](const Node* n) {
    std::vector<std::pair<PixelRect, PixelRect>> out;
    for (size_t i = 0; i < shaken.size(); ++i)
      if (shaken[i].node == n) out.emplace_back(shaken[i].rect, still[i].rect);
    return out;
  };
  const auto textNode = [&](const std::string& text) -> const Node* {
    for (const DrawCommand& cmd : still)
      if (cmd.part == DrawPart::Text && cmd.text == text) return cmd.node;
    return nullptr;
  };
  const Node* const figures[] = {game.screen().find("GameScreen/Figures/Hero").get(), ui.ehitImage[0].get(),
                                 ui.enemyImage.get(), ui.enemyRarity.get()};
  for (const Node* n : figures) {
    ASSERT_NE(n, nullptr);
    SCOPED_TRACE(n->name());
    ASSERT_FALSE(drawnOf(n).empty());
    for (const auto& [a, b] : drawnOf(n)) {
      EXPECT_FLOAT_EQ(a.x0, b.x0 - camera.x * 0.5f);
      EXPECT_FLOAT_EQ(a.y0, b.y0 + camera.y * 0.5f);
    }
  }
  const Node* const stay[] = {game.worldController().worldBG.get(),
                              textNode("-12.0"),
                              textNode("Max World level reached!"),
                              ui.eLevelText->parent(),
                              ui.eLevelText.get(),
                              ui.cHeroHPText.get(),
                              ui.cEHPText.get(),
                              game.screen().find("GameScreen/TopBar/Buttons/Shop").get(),
                              ui.Panels[0].get(),
                              ui.botButtons[0].get()};
  for (const Node* n : stay) {
    ASSERT_NE(n, nullptr);
    SCOPED_TRACE(n->name());
    ASSERT_FALSE(drawnOf(n).empty());
    for (const auto& [a, b] : drawnOf(n)) EXPECT_EQ(a, b);
  }
}

// Every picture the game screen names, in its tree (hidden parts included)
// and in the controllers' picture tables, is one the window draws rather
// than a placeholder labelled with the asset's name.
TEST_F(GameScreenDraw, EveryPictureTheSceneNamesIsDrawn) {
  std::vector<std::string> missing;
  auto check = [&](const Sprite& s, const std::string& where) {
    if (!s.name.starts_with("pic/") || findPicture(s)) return;
    missing.push_back(where + ": " + s.name + " " + std::to_string(s.index));
  };
  std::vector<const Node*> todo{&game.screen().root()};
  while (!todo.empty()) {
    const Node* n = todo.back();
    todo.pop_back();
    if (n->image()) check(n->image()->sprite, n->name());
    for (int32_t i = 0; i < n->childCount(); ++i) todo.push_back(n->child(i).get());
  }
  UIController& ui = game.uiController();
  for (const Array<Sprite>* table : {&game.equipController().slotSprite, &ui.lootsprite, &ui.enemySpriteBase})
    for (int32_t i = 0; i < table->lengthOrZero(); ++i) check((*table)[i], "table entry " + std::to_string(i));
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// The loading bar and the daily points bar show progress the game makes:
// drawn as filled bars, without the knob of a slider the player drags.
TEST_F(GameScreenDraw, TheLoadingAndDailyPointsBarsAreDrawnAsBars) {
  UIController& ui = game.uiController();
  game.gameController().loadingPanel->canvasGroup()->setAlpha(1);
  ui.dailyPanel->canvasGroup()->setAlpha(1);
  ui.progressSlider->slider()->setValue(0.5f, false);
  game.dailyController().pointsSlider->slider()->setValue(40, false);
  const auto cmds = build();
  for (const Ref<Node>& bar : {ui.progressSlider, game.dailyController().pointsSlider}) {
    EXPECT_EQ(count(cmds, bar.get(), DrawPart::SliderFill), 1u) << bar->name();
    EXPECT_EQ(count(cmds, bar.get(), DrawPart::SliderHandle), 0u) << bar->name();
    for (const DrawCommand& c : cmds)
      if (c.node == bar.get()) {
        EXPECT_FLOAT_EQ(c.color.a, 1) << bar->name() << " is greyed";
      }
  }
}

TEST(Pictures, EveryEnemyFamilyAndTheFiguresHaveAPicture) {
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(findPicture(Sprite{"pic/enemy", i})) << i;
  for (const char* name : {"pic/hero", "pic/reaper", "pic/ring"}) EXPECT_TRUE(findPicture(Sprite{name})) << name;
  EXPECT_FALSE(findPicture(Sprite{"pic/enemy", 13}));
  EXPECT_FALSE(findPicture(Sprite{"hero"}));  // a placeholder sprite keeps its labelled shape
}

// A message box that has just opened, the tall welcome's among them: a
// click on its OK as the window first draws it, its press and release in
// one frame or in two, closes it.
TEST_F(GameScreenDraw, AQuickClickOnAJustOpenedBoxsOkClosesIt) {
  UIController& ui = game.uiController();
  const Viewport vp = Viewport::letterbox(540, 960);
  InputMapper input;
  for (const Vec2 size : {Vec2{1000, 600}, Vec2{1000, 1500}}) {
    for (const bool oneFrame : {true, false}) {
      SCOPED_TRACE(std::to_string(size.y) + (oneFrame ? " one frame" : " two frames"));
      ui.newPopUP("\nA notice\n", size);
      const Ref<Node> box = ui.mainCanvas->child(ui.mainCanvas->childCount() - 1);
      const Node* ok = box->find("Frame/Close").get();
      // The frame the box opens in, then the first frame it shows in.
      const double opened = game.scheduler().time();
      game.step(1.0f / 60);
      std::vector<DrawCommand> cmds = drawer.build(game.screen(), vp, opened);
      cmds = drawer.build(game.screen(), vp, opened + 1.0 / 60);
      const DrawCommand* face = nullptr;
      for (const DrawCommand& c : cmds)
        if (c.node == ok && c.part == DrawPart::Image) face = &c;
      ASSERT_NE(face, nullptr);
      SDL_Event e{};
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<Sint32>((face->rect.x0 + face->rect.x1) / 2);
      e.button.y = static_cast<Sint32>((face->rect.y0 + face->rect.y1) / 2);
      e.type = SDL_MOUSEBUTTONDOWN;
      input.handle(e, vp, game.screen(), game.app());
      if (!oneFrame) game.step(1.0f / 60);
      e.type = SDL_MOUSEBUTTONUP;
      input.handle(e, vp, game.screen(), game.app());
      game.step(1.0f / 60);
      EXPECT_TRUE(box->isDestroyed());
    }
  }
}

// A watched advert from the shop opens two boxes in one step (the boost's
// and the advert's): the window draws the front one in front of the shop
// from the frame it opens in, opaque, the other out of sight behind it,
// and both OKs at one place, so a second click where the first one was
// closes the second box, drawn whole from the frame the first one closed in.
TEST_F(GameScreenDraw, AnAdvertsTwoBoxesAreInFrontFromTheirFirstFrameWithOneOkPlace) {
  UIController& ui = game.uiController();
  const Viewport vp = Viewport::letterbox(540, 960);
  ui.shopPanelOpen();
  game.services().localAdverts->setAutomaticAnswer(AdResult::Finished);
  std::vector<DrawCommand> cmds = build();
  game.adController().ShowReAd(0);
  for (int i = 0; i < 10 && ui.mainCanvas->childCount() < 2; ++i) {
    game.step(1.0f / 60);
    cmds = drawer.build(game.screen(), vp, 1 + i / 60.0);
  }
  ASSERT_EQ(test::popupTexts(game).size(), 2u);
  EXPECT_EQ(test::popupTexts(game)[1], "\nAd successful\n");
  const auto within = [](const Node* n, const Node& panel) {
    for (; n; n = n->parent())
      if (n == &panel) return true;
    return false;
  };
  // The front box's face and OK in this very frame, opaque, after
  // everything of the shop; nothing of its frame's where the other's lies.
  const auto okDrawn = [&](const Ref<Node>& box, PixelRect& ok) {
    size_t lastBelow = 0;
    for (size_t i = 0; i < cmds.size(); ++i)
      if (within(cmds[i].node, *ui.shopPanel)) lastBelow = i;
    const Node* face = box->findChild("Frame").get();
    const Node* button = box->find("Frame/Close").get();
    bool drawn = false;
    for (size_t i = 0; i < cmds.size(); ++i) {
      if (!within(cmds[i].node, *face)) continue;
      EXPECT_GT(i, lastBelow);
      if ((cmds[i].node == face || cmds[i].node == button) && cmds[i].part == DrawPart::Image) {
        EXPECT_FLOAT_EQ(cmds[i].color.a, 1);
        if (cmds[i].node == button) ok = cmds[i].rect;
        drawn = true;
      }
    }
    return drawn;
  };
  PixelRect firstOk, secondOk;
  ASSERT_TRUE(okDrawn(ui.mainCanvas->child(1), firstOk));
  EXPECT_FALSE(okDrawn(ui.mainCanvas->child(0), secondOk)) << "the box behind shows round the front one";
  // The model agrees: a tap there reaches the front box's OK, then the next.
  EXPECT_EQ(ui.mainCanvas->child(1)->find("Frame/Close")->worldRect(),
            ui.mainCanvas->child(0)->find("Frame/Close")->worldRect());
  for (int32_t b = 1; b >= 0; --b) {
    const Ref<Node> box = ui.mainCanvas->child(b);
    if (b == 0) {
      ASSERT_TRUE(okDrawn(box, secondOk));
      EXPECT_EQ(secondOk, firstOk);
    }
    game.screen().tap(*box->find("Frame/Close"));
    game.step(1.0f / 60);
    cmds = drawer.build(game.screen(), vp, 2 + b / 60.0);
    EXPECT_TRUE(box->isDestroyed()) << b;
  }
}

// The game as the window loop plays it (its events through the window's
// own mapping, a game step, a frame drawn), with the clicks the tests make.
class WindowLoop : public ::testing::Test, protected test::WindowLoop {
 protected:
  // The middle of what was drawn of a box's OK, or false when it was not.
  bool drawnCentre(const Node& ok, SDL_Event& e) const {
    for (const DrawCommand& c : drawn)
      if (c.node == &ok && c.part == DrawPart::Image) {
        e.button.x = static_cast<Sint32>((c.rect.x0 + c.rect.x1) / 2);
        e.button.y = static_cast<Sint32>((c.rect.y0 + c.rect.y1) / 2);
        return true;
      }
    return false;
  }

  // A left click at the middle of what was drawn of `control`.
  bool click(const Node& control) {
    SDL_Event e{};
    e.button.button = SDL_BUTTON_LEFT;
    if (!drawnCentre(control, e)) return false;
    SDL_Event down = e, up = e;
    down.type = SDL_MOUSEBUTTONDOWN;
    up.type = SDL_MOUSEBUTTONUP;
    frame({down, up});
    return true;
  }
  static SDL_Event escape() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    return e;
  }
  bool drawnText(const std::string& text) const {
    for (const DrawCommand& c : drawn)
      if (c.part == DrawPart::Text && c.text == text) return true;
    return false;
  }
};

// A new account's welcome, open as the loading left it, and the boxes the
// first battles stack over it ("Your HP and MP do not regenerate…"): each
// takes a quick click on its OK, front first.
class WelcomeStack : public WindowLoop {
 protected:
  WelcomeStack() { enterSlot(game, 0); }
};

// The boxes of the first battles open while the player reads the welcome,
// a click on the way may arrive in the frame one opens in: what that frame
// drew takes it. So each box is drawn whole from that frame, over the
// welcome, which is out of sight behind it (its long message would show
// round the box), with its OK where the welcome's is; a quick click there
// closes the box in front, and the welcome, drawn from the frame the box
// closed in, takes the next one at the same place.
TEST_F(WelcomeStack, AQuickClickOnEachBoxsOkClosesIt) {
  ASSERT_EQ(test::popupTexts(game), std::vector<std::string>{kWelcomeText});
  // The first battles, until the box over the welcome opens.
  for (int i = 0; i < 60 * 120 && ui.mainCanvas->childCount() < 2; ++i) frame();
  ASSERT_EQ(ui.mainCanvas->childCount(), 2);
  EXPECT_NE(test::popupTexts(game)[1].find("Your HP and MP do not regenerate"), std::string::npos);
  SDL_Event welcomeOk{}, frontOk{};
  ASSERT_TRUE(drawnCentre(*ui.mainCanvas->child(1)->find("Frame/Close"), frontOk));
  EXPECT_FALSE(drawnCentre(*ui.mainCanvas->child(0)->find("Frame/Close"), welcomeOk));
  for (const DrawCommand& c : drawn)
    EXPECT_FALSE(c.part == DrawPart::Text && c.text == kWelcomeText) << "the welcome shows round the box";
  EXPECT_EQ(ui.mainCanvas->child(1)->find("Frame/Close")->worldRect(),
            ui.mainCanvas->child(0)->find("Frame/Close")->worldRect());
  for (const bool oneFrame : {true, false}) {
    SCOPED_TRACE(oneFrame ? "press and release in one frame" : "in two");
    const Ref<Node> box = ui.mainCanvas->child(ui.mainCanvas->childCount() - 1);
    SDL_Event e{};
    e.button.button = SDL_BUTTON_LEFT;
    ASSERT_TRUE(drawnCentre(*box->find("Frame/Close"), e));
    EXPECT_EQ(e.button.x, frontOk.button.x);
    EXPECT_EQ(e.button.y, frontOk.button.y);
    SDL_Event down = e, up = e;
    down.type = SDL_MOUSEBUTTONDOWN;
    up.type = SDL_MOUSEBUTTONUP;
    if (oneFrame) {
      frame({down, up});
    } else {
      frame({down});
      frame({up});
    }
    EXPECT_TRUE(box->isDestroyed());
  }
  EXPECT_EQ(ui.mainCanvas->childCount(), 0);
}

// A new player's start as the window plays it: START and the first slot
// clicked on the title, the loading, the welcome. Escape, an SDL key event
// through the window's mapping, closes the box the player sees as its OK
// would: the welcome at once; once the first battle has stacked its box
// over the welcome, that box, which shows alone, and then the welcome.
// Each press closes one box and opens no quit menu; with nothing over the
// game the next one opens it. The parameter: whether the first battle's
// box has opened over the welcome.
class FromTheTitle : public WindowLoop, public ::testing::WithParamInterface<bool> {
 protected:
  FromTheTitle() {
    game.gameController().Start();
    test::runUntilIdle(game.dispatcher());
    frame();
  }
};

TEST_P(FromTheTitle, EscapeClosesTheWelcomeAndEachBoxOverItAsItsOkWould) {
  GameController& gc = game.gameController();
  ASSERT_TRUE(click(*test::findOnScreen(game.screen(), "LoginScreens/LoginPanel/Start")));
  for (int i = 0; i < 20; ++i) frame();
  ASSERT_TRUE(click(*test::findOnScreen(game.screen(), "LoginScreens/CharacterPanel/Slot1")));
  for (int i = 0; i < 60 * 10 && (gc.loading() || ui.mainCanvas->childCount() == 0); ++i) frame();
  ASSERT_EQ(test::popupTexts(game), std::vector<std::string>{kWelcomeText});
  if (GetParam()) {
    for (int i = 0; i < 60 * 120 && ui.mainCanvas->childCount() < 2; ++i) frame();
    ASSERT_EQ(ui.mainCanvas->childCount(), 2);
  }
  // Front first, each as the player sees it, alone.
  for (int32_t left = ui.mainCanvas->childCount(); left > 0; --left) {
    const Ref<Node> box = ui.mainCanvas->child(left - 1);
    SCOPED_TRACE(box->find("Frame/Message")->text()->text());
    EXPECT_TRUE(drawnText(box->find("Frame/Message")->text()->text()));
    EXPECT_EQ(drawnText(kWelcomeText), left == 1);
    frame({escape()});
    EXPECT_TRUE(box->isDestroyed());
    EXPECT_EQ(ui.mainCanvas->childCount(), left - 1);
    EXPECT_EQ(panelAlpha(ui.quitPanel), 0);
  }
  EXPECT_TRUE(gc.gameStarted);
  frame({escape()});
  EXPECT_GT(panelAlpha(ui.quitPanel), 0);
}

INSTANTIATE_TEST_SUITE_P(BoxOverTheWelcome, FromTheTitle, ::testing::Bool());

}  // namespace
}  // namespace fw
#endif  // FW_WITH_WINDOW
