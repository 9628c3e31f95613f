// A map taken out of a slot and a map left in one survive a save and the
// next login in their places.
#include "maps/MapController.h"
#include "maps/MapPlaces.h"
#include "persistence/SessionKit.h"

namespace fw::test {
namespace {

// Three maps are enough to cover both outcomes: one goes into slot 2 and is taken out again,
// another stays in slot 3.
TEST(MapSaveTest, ARemovedMapComesBackInTheBagWithItsCellAndAnActiveMapInItsSlot) {
  DataFolder folder;
  {
    Session a(folder);
    a.play(0);
    Game& game = *a.game;
    UIController& ui = game.uiController();
    List<Ref<MapItem>>& bag = game.inventoryController().mapInv;
    for (int32_t id = 0; id < 3; ++id) {
      Ref<MapItem> m = New<MapItem>();
      m->mapID = 900 + id;
      m->tier = 2;
      m->enemyCount = 9;
      bag.Add(m);
    }
    game.mapController().populateMaps();
    // Lists the maps for the slot and picks the first active cell that holds one, then stops, so
    // each call picks at most one map.
    auto pickFirst = [&](int32_t slot) {
      ui.PopulateMaps(slot);
      for (const Ref<Node>& c : ui.mapSlotParentContent->children())
        if (c->activeSelf() && mapOf(c)) {
          ui.PickMap(c->siblingIndex(), nullptr, 0);
          return;
        }
    };
    pickFirst(2);
    ui.removeMap();
    pickFirst(3);
    game.mapController().calculateMaps();
    expectMapsInOnePlace(game, "before the save");
    a.quit();
  }
  Session b(folder);
  b.play(0);
  Game& game = *b.game;
  const Ref<Node>& slot = game.uiController().mapSlotUIPicked[3];
  ASSERT_EQ(slot->childCount(), 1);
  // Of the three maps one sits in slot 3, so two in the bag means the one taken out was saved too.
  EXPECT_EQ(game.inventoryController().mapInv.Count(), 2);
  expectMapsInOnePlace(game, "after the load");
}

}  // namespace
}  // namespace fw::test
