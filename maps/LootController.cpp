#include "maps/LootController.h"

#include <algorithm>

#include "maps/InventoryController.h"
#include "maps/LootTables.h"
#include "maps/MapController.h"
#include "platform/core/Random.h"
#include "maps/PetController.h"
#include "progression/QuestController.h"
#include "shell/Game.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

float weightOf(const Ref<Loot>& l) { return l ? l->dropWeight : 0.0f; }

float rawSum(const Array<Ref<Loot>>& table) {
  float s = 0;
  for (int32_t i = 0; i < table.lengthOrZero(); ++i) s += weightOf(table[i]);
  return s;
}

// The draw covers the unscaled sum while the walk adds scaled weights, so a
// factor above 1 favours the front of the table. -1 when nothing is reached.
int32_t walk(const Array<Ref<Loot>>& table, float factor, float r) {
  float running = 0;
  for (int32_t i = 0; i < table.lengthOrZero(); ++i) {
    running += factor * weightOf(table[i]);
    if (running >= r) return i;
  }
  return -1;
}

float perkBonus(Game& game, int32_t k) {
  const Array<Ref<Perk>>& perks = game.questController().perk;
  return perks.inRange(k) && perks[k] ? static_cast<float>(perks[k]->totalBonus()) : 0.0f;
}

}  // namespace

LootController::LootController(Game& g) : game(g), loot(authoredKillLoot()), lootUnlocked(authoredUniqueWeights()) {}

void LootController::CalculateLootDrop() {
  InventoryController& inv = game.inventoryController();
  inv.ensureUniqueArrays();
  const float q = static_cast<float>(game.mapController().mapAdditive->quality);
  const float u7 = static_cast<float>(inv.inventoryUnlocked[7]->itemCount);
  const float luk = game.statsController().heroStats ? game.statsController().heroStats->LUK : 0.0f;
  quanl = std::max(1.0f, ((q / 100.0f + 1.0f) + u7 / 100.0f + luk / 100.0f * (1.0f + perkBonus(game, 11) / 100.0f)) *
                             (1.0f + perkBonus(game, 2) / 100.0f));
  const float r = game.random().Range(0.0f, rawSum(loot));
  const int32_t pick = walk(loot, quanl, r);
  if (pick < 0) return;
  inv.AddDroppedLoot(pick, loot[pick] ? loot[pick]->itemName.str() : std::string());
}

void LootController::calculatePetDrop() {
  const float r = game.random().Range(0.0f, rawSum(lootPet));
  const int32_t pick = walk(lootPet, 1.0f, r);
  if (pick < 0) return;
  game.petController().petLootDropped(pick, lootPet[pick] ? lootPet[pick]->itemName.str() : std::string());
}

void LootController::CalculateLootUnlockedDrop(float rarity) {
  InventoryController& inv = game.inventoryController();
  inv.ensureUniqueArrays();
  const float q = static_cast<float>(game.mapController().mapAdditive->quality);
  const float u7 = static_cast<float>(inv.inventoryUnlocked[7]->itemCount);
  const float luk = game.statsController().heroStats ? game.statsController().heroStats->LUK : 0.0f;
  const float f = ((q / 100.0f + 1.0f) + u7 / 100.0f + luk / 100.0f) * rarity * (1.0f + perkBonus(game, 11) / 100.0f);
  const float r = game.random().Range(0.0f, rawSum(lootUnlocked));
  const Array<bool>& unlocked = game.questController().questCompletedUnl;
  // A locked or capped entry passes the drop on to the next one that may
  // drop.
  float running = 0;
  bool reached = false;
  for (int32_t i = 0; i < lootUnlocked.lengthOrZero() && i < kUniqueItems; ++i) {
    running += f * weightOf(lootUnlocked[i]);
    if (!reached && running >= r) reached = true;
    if (reached && unlocked.entryOrZero(i) && !inv.maxUnlocked[i]) {
      inv.unlockedLoot(i, lootUnlocked[i] ? lootUnlocked[i]->itemName.str() : std::string());
      return;
    }
  }
}

void LootController::lootUnique() {
  InventoryController& inv = game.inventoryController();
  inv.ensureUniqueArrays();
  // With every item capped there is nothing left to draw.
  bool anyOpen = false;
  for (int32_t i = 0; i < kUniqueItems; ++i) anyOpen = anyOpen || !inv.maxUnlocked[i];
  if (!anyOpen) return;
  int32_t i = game.random().Range(0, kUniqueItems);
  while (inv.maxUnlocked[i]) i = game.random().Range(0, kUniqueItems);
  inv.unlockedLoot(i, inv.inventoryUnlocked[i]->itemName.str());
}

}  // namespace fw
