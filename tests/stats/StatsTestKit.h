// A headless game with shortcuts to the controllers the stat rules read.
#pragma once

#include "battle/BattleController.h"
#include "damage/DamageController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "progression/AscendController.h"
#include "progression/QuestController.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"
#include "skills/SkillController.h"
#include "stats/StatsController.h"
#include "support/TestGame.h"

namespace fw::test {

// The references are bound once, when the game is built, and stay valid only as long as it lives.
// Setting a field through them changes what the stat rules read on their next run.
struct StatsGame : TestGame {
  StatsController& stats = game->statsController();
  BattleController& battle = game->battleController();
  SkillController& skills = game->skillController();
  GameController& shell = game->gameController();
  UIController& ui = game->uiController();
  WorldController& worlds = game->worldController();
  // This and the three below bind to the summed item itself, not to the controller's Ref, so they
  // would not follow a Ref that is pointed at another object.
  EquipItem& equip = *game->equipController().equipAdditive;
  TreeItem& tree = *game->treeController().treeAdditive;
  MapItem& maps = *game->mapController().mapAdditive;
  PetItem& petSum = *game->petController().petAdditive;
  Resources& resources = *game->supplyController().resources;

  static Ref<Skill> skill(SkillElements element) {
    Ref<Skill> s = New<Skill>();
    s->SkillElements = element;
    return s;
  }

  // A perk table of 25 entries at level 0, with the given perk set.
  void setPerk(int32_t index, double bonus, double level) {
    // Taken by reference, so that a table made here lands in the controller.
    Array<Ref<Perk>>& perks = game->questController().perk;
    // The table is made only once, so perks set by earlier calls stay. The index has to lie in 0
    // to 24.
    if (perks.isNull()) {
      perks = Array<Ref<Perk>>::New(25);
      for (Ref<Perk>& p : perks) p = New<Perk>();
    }
    perks[index]->bonus = bonus;
    perks[index]->level = level;
  }

  // A unique-item table of 11 entries with the given count at one index.
  void setUnique(int32_t index, int32_t count) {
    Array<Ref<Inventory>>& items = game->inventoryController().inventoryUnlocked;
    // As with the perks, a second call adds to the first; valid indices are 0 to 10.
    if (items.isNull()) {
      items = Array<Ref<Inventory>>::New(11);
      for (Ref<Inventory>& i : items) i = New<Inventory>();
    }
    items[index]->itemCount = count;
  }

  // Eight worlds, as the scene supplies them.
  void makeWorlds() {
    // Each call replaces the table, so references to earlier worlds should not be kept across it.
    worlds.world = Array<Ref<World>>::New(8);
    for (Ref<World>& w : worlds.world) w = New<World>();
  }

  std::vector<std::string> floatingTexts() const {
    std::vector<std::string> out;
    // The namespace is spelled out because the member of the same name hides the free function.
    for (const auto& r : test::floatingTexts(*game)) out.push_back(r.text);
    return out;
  }
};

}  // namespace fw::test
