// A player's first steps in the town, through the screen: a worker bought
// with the ores of kills, set to the gold chain, its bar filling and the gold
// rising, then the first research opening the herb rows.
#include <gtest/gtest.h>

#include "maps/InventoryController.h"
#include "platform/screen/Screen.h"
#include "tests/economy/TownKit.h"

namespace fw::test {
namespace {

struct TownScenario : TownKit {
  void tap(const Ref<Node>& n) {
    ASSERT_TRUE(n);
    game.screen().tap(*n);
    game.step(0.25f);
  }
  Ref<Node> at(const Ref<Node>& panel, const char* path) { return panel->find(path); }
};

TEST_F(TownScenario, AWorkerFromKillsMakesGoldThenKnowledgeOpensTheHerbs) {
  t.random->thenSeeded(11);
  for (int i = 0; i < 3; ++i) game.inventoryController().AddDroppedLoot(0, "Ore");
  const double ores = res().coin;
  ASSERT_GE(ores, 30);
  tap(ui.botButtons[2]);
  ASSERT_TRUE(ui.townOpened);
  // A new account sees the gold chain and the hiring line, no other chain.
  EXPECT_TRUE(at(ui.townSupplyPanel, "Chains/Chain0")->activeSelf());
  EXPECT_FALSE(at(ui.townSupplyPanel, "Chains/Chain1")->activeSelf());
  EXPECT_FALSE(at(ui.townSupplyPanel, "Chains/Chain6")->activeSelf());

  tap(at(ui.townSupplyPanel, "Hire/Buy"));
  EXPECT_EQ(res().worker, 1);
  EXPECT_EQ(res().coin, ores - 4);
  EXPECT_EQ(textOf(ui.townSupplyWorkerText), "WORKERS: 1 / 1");
  tap(at(ui.townSupplyPanel, "Chains/Chain0/Add"));
  EXPECT_EQ(res().goldWorker, 1);
  EXPECT_TRUE(supply.generatingGold);
  game.step(0.25f);
  game.step(0.25f);
  EXPECT_GT(fill(0), 0.2f);
  EXPECT_EQ(res().gold, 0);
  game.advance(1.0, 0.25f);
  EXPECT_EQ(res().gold, 1);
  EXPECT_EQ(textOf(ui.resourcesText[1]), "1");

  // Past 24 gold the knowledge chain opens; its gold makes knowledge.
  while (res().gold <= 24 && game.scheduler().timeExact() < 120) game.step(0.25f);
  EXPECT_TRUE(at(ui.townSupplyPanel, "Chains/Chain6")->activeSelf());
  tap(at(ui.townSupplyPanel, "Chains/Chain0/Remove"));
  game.advance(2.0, 0.25f);
  tap(at(ui.townSupplyPanel, "Chains/Chain6/Add"));
  while (res().knowledge <= 9 && game.scheduler().timeExact() < 240) game.step(0.25f);
  EXPECT_TRUE(ui.hideSupplyBool[24]);

  tap(at(ui.Panels[2], "TownPage/TabResearch"));
  EXPECT_EQ(ui.townResearchPanel->canvasGroup()->alpha(), 1.0f);
  const Ref<Node> herbs = at(ui.townResearchPanel, "Research/Research0");
  ASSERT_TRUE(herbs->activeSelf());
  tap(herbs->findChild("Buy"));
  EXPECT_FALSE(herbs->activeSelf());
  EXPECT_TRUE(at(ui.townSupplyPanel, "Chains/Chain1")->activeSelf());
  EXPECT_TRUE(at(ui.townUpgradePanel, "Levels/Level1")->activeSelf());
  EXPECT_TRUE(at(ui.townBagPanel, "Counters/Stock2")->activeSelf());
  EXPECT_TRUE(at(ui.townResearchPanel, "Research/Research1")->activeSelf());
  EXPECT_EQ(popupTexts(game).back(), "\nUnlocked Healing Herbs!\n");
}

}  // namespace
}  // namespace fw::test
