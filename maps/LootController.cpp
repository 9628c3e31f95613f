#include "maps/LootController.h"

#include <algorithm>

#include "maps/InventoryController.h"
#include "maps/LootTables.h"
#include "maps/MapController.h"
#include "maps/PetController.h"
#include "platform/core/Random.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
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

// The map quality and the drop-quality items with the hero's luck, the
// sum both quality factors start from; the luck term is returned apart.
struct QualityTerms {
  float base, luck;
};
QualityTerms qualityTerms(Game& game) {
  InventoryController& inv = game.inventoryController();
  inv.ensureUniqueArrays();
  const float q = static_cast<float>(game.mapController().mapAdditive->quality);
  const float u7 = static_cast<float>(inv.inventoryUnlocked[7]->itemCount);
  const float luk = game.statsController().heroStats ? game.statsController().heroStats->LUK : 0.0f;
  return {(q / 100.0f + 1.0f) + u7 / 100.0f, luk / 100.0f};
}

}  // namespace

LootController::LootController(Game& g) : game(g), loot(authoredKillLoot()), lootUnlocked(authoredUniqueWeights()) {}

void LootController::CalculateLootDrop() {
  const QualityTerms t = qualityTerms(game);
  const Array<Ref<Perk>>& perks = game.questController().perk;
  // The passive perk multiplies the luck term only.
  quanl = std::max(1.0f, (t.base + t.luck * perkFactor(perks, 11)) * perkFactor(perks, 2));
  const float r = game.random().Range(0.0f, rawSum(loot));
  const int32_t pick = walk(loot, quanl, r);
  if (pick < 0) return;
  game.inventoryController().AddDroppedLoot(pick, loot[pick] ? loot[pick]->itemName.str() : std::string());
}

void LootController::calculatePetDrop() {
  const float r = game.random().Range(0.0f, rawSum(lootPet));
  const int32_t pick = walk(lootPet, 1.0f, r);
  if (pick < 0) return;
  game.petController().petLootDropped(pick, lootPet[pick] ? lootPet[pick]->itemName.str() : std::string());
}

void LootController::CalculateLootUnlockedDrop(float rarity) {
  InventoryController& inv = game.inventoryController();
  const QualityTerms t = qualityTerms(game);
  // Here the passive perk multiplies the whole sum, with no floor.
  const float f = (t.base + t.luck) * rarity * perkFactor(game.questController().perk, 11);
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
