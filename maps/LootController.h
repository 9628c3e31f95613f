#pragma once

#include "platform/core/Ref.h"
#include "records/Loot.h"

namespace fw {

class Game;

class LootController {
 public:
  explicit LootController(Game& game);

  Game& game;

  // The kill-drop table: 0 "Map", 1 "Equipment", 2 "Pet", 3 "Diamond",
  // 4 "Rock" (the offline estimate reads the weights by these places).
  Array<Ref<Loot>> loot;
  // The unique-item weights, entry i for unique item i.
  Array<Ref<Loot>> lootUnlocked;
  // The pet-piece weights, entry i for pet i of the pet list.
  Array<Ref<Loot>> lootPet = Array<Ref<Loot>>::New(0);
  // The drop-quality factor of the last kill pick, never below 1.
  float quanl = 1;

  // One weighted pick from the kill-drop table, applied as a drop.
  void CalculateLootDrop();
  // One pet piece for a pet picked by its weight.
  void calculatePetDrop();
  // The unique-item roll of a kill above Common; `rarity` is the rarity's
  // factor (Magic 0.25 up to Legendary 5).
  void CalculateLootUnlockedDrop(float rarity);
  // One copy of a random uncapped unique item, unlocked or not.
  void lootUnique();
};

}  // namespace fw
