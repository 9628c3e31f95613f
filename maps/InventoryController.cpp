/*
 * Pays out what fights bring: souls when the hero dies, dungeon rewards, the loot of a killed
 * enemy and copies of unique items. AddDroppedLoot first works out one quantity factor from the
 * map, a unique item and a perk, then derives essence, ore and rock from it. Gains go into the
 * shared Resources, with running totals kept in GameController. The unique item arrays may be
 * short or have gaps, so the methods that index them call ensureUniqueArrays first.
 */
#include "maps/InventoryController.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleController.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "maps/LootController.h"
#include "maps/LootTables.h"
#include "maps/MapController.h"
#include "platform/core/NumberText.h"
#include "platform/core/Random.h"
#include "platform/services/Services.h"
#include "progression/AscendController.h"
#include "progression/QuestController.h"
#include "records/Perk.h"
#include "shell/FloatingObjects.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/Reveal.h"
#include "shell/SlotRows.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

// The largest count kept of each unique item.
constexpr int32_t kUniqueCaps[kUniqueItems] = {200, 10000, 100, 75, 25, 300, 250, 250, 1000, 1000, 1000};

// The sprites of the flying loot icons.
enum LootIcon : int32_t { kIconOre = 0, kIconMap = 1, kIconGear = 2, kIconEssence = 3, kIconRock = 4, kIconPet = 5 };

// What a drop's name asks for; names are turned into rocks by the reveal
// gates, so they are read once.
enum class DropKind { Map, Equipment, Diamond, Pet, Rock, Other };

// The match is exact, capitals included. Another name, or an empty one, becomes Other, which
// brings no named drop while the ore is still paid.
DropKind kindOf(const std::string& name) {
  if (name == "Map") return DropKind::Map;
  if (name == "Equipment") return DropKind::Equipment;
  if (name == "Diamond") return DropKind::Diamond;
  if (name == "Pet") return DropKind::Pet;
  if (name == "Rock") return DropKind::Rock;
  return DropKind::Other;
}

// The integer part of the perk's factor, as the per-kind multipliers take it.
int32_t perkQuant(Game& game, int32_t k) { return toIntSat(perkFactor(game.questController().perk, k)); }

// Each icon draws a number from the game's shared random source for its sideways drift, so adding
// or dropping an icon shifts the later draws from it.
void lootIcon(Game& game, int32_t sprite) {
  const float r = game.random().Range(-0.06f, 0.06f);
  game.uiController().CreateLootIcon(kLootIconStart, {r, -kLootIconSink, 0}, sprite);
}

// The text starts with a closing bracket because AddDroppedLoot prints the opening one and the
// amount in front of it.
struct RockOf {
  double Resources::*stock;
  const char* text;
};
// Indexed by the number of the enemy's elementType, so the entries must keep the order of that
// enumeration.
constexpr RockOf kRocks[7] = {
    {&Resources::normalRock, ") Normal Rock(s) dropped!"}, {&Resources::fireRock, ") Fire Rock(s) dropped!"},
    {&Resources::IceRock, ") Ice Rock(s) dropped!"},       {&Resources::LightningRock, ") Lightning Rock(s) dropped!"},
    {&Resources::WindRock, ") Wind Rock(s) dropped!"},     {&Resources::ChaosRock, ") Chaos Rock(s) dropped!"},
    {&Resources::HolyRock, ") Holy Rock(s) dropped!"}};

}  // namespace

// The arrays start at full length; ensureUniqueArrays covers the case where one has since been
// replaced by a shorter one.
InventoryController::InventoryController(Game& g)
    : game(g),
      inventoryUnlocked(authoredUniqueItems()),
      maxUnlocked(Array<bool>::New(kUniqueItems)),
      autoToggle(Array<bool>::New(kAutoToggles)) {}

// Brings both arrays to kUniqueItems entries, keeping what they hold. With full arrays it changes
// nothing, so it can be called before each use.
void InventoryController::ensureUniqueArrays() {
  UIController& ui = game.uiController();
  if (inventoryUnlocked.lengthOrZero() < kUniqueItems) {
    Array<Ref<Inventory>> items = Array<Ref<Inventory>>::New(kUniqueItems);
    for (int32_t i = 0; i < inventoryUnlocked.lengthOrZero(); ++i) items[i] = inventoryUnlocked[i];
    inventoryUnlocked = items;
    ui.appendBugText(" Report Bug ID 25: Unique items were missing or short! v");
  }
  // Fills the places added above as well as gaps in an array of full length, so an item that is
  // present keeps its count.
  for (int32_t i = 0; i < kUniqueItems; ++i)
    if (!inventoryUnlocked[i]) inventoryUnlocked[i] = authoredUniqueItem(i);
  if (maxUnlocked.lengthOrZero() < kUniqueItems) {
    Array<bool> marks = Array<bool>::New(kUniqueItems);
    for (int32_t i = 0; i < maxUnlocked.lengthOrZero(); ++i) marks[i] = maxUnlocked[i];
    maxUnlocked = marks;
    ui.appendBugText(" Report Bug ID 25: Unique item caps were missing or short! v");
  }
}

// Pays souls for the hero's death, changes the enemies' stats, and then opens the hints due at
// certain death counts. It reads MaxPlayerDeath without raising it, so that count must already
// include this death.
void InventoryController::AddLootHeroDeath(int32_t level) {
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
  Resources& res = *game.supplyController().resources;
  soulquant = perkQuant(game, 19);
  // At level 40, a perk factor of 2 and a map quantity of 1000 give 2 * (1000 / 500 + 1) = 6, and
  // so 240 souls.
  quantsoul = wrapMul(soulquant, game.mapController().mapAdditive->quantity / 500 + 1);
  const int32_t souls = wrapMul(level, quantsoul);
  res.soul += souls;
  gc.maxSoulsDropped += souls;
  QuestController& quests = game.questController();
  if (quests.questTrackerPer.inRange(12)) quests.questTrackerPer[12] = wrapAdd(quests.questTrackerPer[12], 1);
  game.ascendController().rebirth->deathTotal += 1;
  if (ui.logOpened) {
    ui.LogText("(" + intText(souls) + ") Souls dropped after your death!", Color::white);
    ui.LogText("Enemies have earned EXP from your death and got stronger", Color::white);
  }

  UnitStats& e = *game.statsController().enemyStats;
  // The seven damage and seven armour fields are reached through pointers in the same element
  // order, so one index addresses a matching pair.
  double* const damage[7] = {&e.pPDMG, &e.pFDMG, &e.pIDMG, &e.pLDMG, &e.pWDMG, &e.pCDMG, &e.pHDMG};
  double* const armour[7] = {&e.pPArmor, &e.pFArmor, &e.pIArmor, &e.pLArmor, &e.pWArmor, &e.pCArmor, &e.pHArmor};
  // Below enemy level 100 a death clears both sets. From 100 on it adds 1 to each armour and
  // leaves the damage as it is.
  if (gc.currentEnemyLevel < 100) {
    for (int32_t i = 0; i < 7; ++i) *damage[i] = *armour[i] = 0;
  } else {
    for (double* a : armour) *a += 1;
  }
  // Deaths counted while away are applied at the first death back.
  if (gc.deathCount > 0 && gc.currentEnemyLevel >= 100) {
    // A fraction is cut off before the deaths are added, and is gone once the count is set to 0.
    // Below level 100 the count is kept for a later death.
    const double offlineDeaths = std::trunc(gc.deathCount);
    for (double* a : armour) *a += offlineDeaths;
    gc.deathCount = 0;
  }

  // The state of entry 22 decides for this whole group, so the reveals and the message go together
  // and do not return once that entry is open.
  if (gc.MaxPlayerDeath == 1 && revealPending(ui.newAccountMapBool, 22)) {
    if (Analytics* analytics = game.services().analytics.get()) analytics->tutorialStep(5);
    reveal(ui.newAccountMap, ui.newAccountMapBool, 22);
    reveal(ui.newAccountMap, ui.newAccountMapBool, 23);
    reveal(ui.hideSupply, ui.hideSupplyBool, 11);
    reveal(ui.hideSupply, ui.hideSupplyBool, 128);
    ui.newPopUP(
        "\n\nYou have been defeated!\nYou will restart at the half way point from your top level (pink).\n\nDid you "
        "notice that your HP and MP do not regenerate between battles?\n\nYou need supplies to replenish your HP and "
        "MP between battles.\n\nCheck the Town panel\n",
        {1000, 1000});
  } else if (gc.MaxPlayerDeath == 5) {
    ui.newPopUP(
        "\n\nYou have been defeated a few times!\n\nThe enemies will gain experience by defeating you and get "
        "stronger.\n\n",
        {1000, 500});
  } else if (gc.MaxPlayerDeath == 10 && revealPending(ui.newAccountMapBool, 8)) {
    reveal(ui.newAccountMap, ui.newAccountMapBool, 8);
    ui.newPopUP(
        "\n\nWow! You have been defeated many times now!\n\nCheck the Deaths log under the Combat panel for "
        "information on the enemy that defeated you.\n\nOh... enemies also have the ability to use the same skills "
        "as you!\n",
        {1000, 700});
  }
  // Stands apart from the chain above, so it can take effect at the same death as one of the
  // messages there.
  if (gc.ascendCount == 1 && revealPending(ui.newAccountMapBool, 11)) {
    reveal(ui.newAccountMap, ui.newAccountMapBool, 11);
  }
}

void InventoryController::dungeonLoot(int32_t slot) {
  if (slot < 0 || slot > 3) return;
  const BattleController& battle = game.battleController();
  const double level = battle.dungeonLevel.entryOrZero(slot);
  const double count = battle.dungeonLevelCount.entryOrZero(slot);
  Resources& res = *game.supplyController().resources;
  // The slot picks the stock: 0 health pots, 1 mana pots, 2 knowledge, 3 orbs. dungeonSlotText
  // labels them in the same order.
  double Resources::*const stock[4] = {&Resources::hpPool, &Resources::mpPool, &Resources::knowledge, &Resources::orb};
  // Levels are stored from 0. Stored level 4 with a count of 30 pays 5 * 30 + 1 = 151, and the
  // added 1 makes a count of 0 pay something.
  res.*stock[slot] += (level + 1) * count + 1;
  dungeonSlotText(slot);
}

void InventoryController::dungeonSlotText(int32_t slot) {
  if (slot < 0 || slot > 3) return;
  const BattleController& battle = game.battleController();
  const GameController& gc = game.gameController();
  const double level = battle.dungeonLevel.entryOrZero(slot);
  const double count = battle.dungeonLevelCount.entryOrZero(slot);
  const char* const perKill[4] = {
      "\nHealth Pots per kill: ", "\nMana Pots per kill: ", "\nKnowledge per kill: ", "\nOrb per kill: "};
  // For stored level 4 and a count of 30 the row shows level 5, 5 * 100 - 30 = 470 remaining kills
  // and 151 per kill. The last figure repeats the formula in dungeonLoot, so the two must change
  // together.
  setRowInfo(game.uiController().dungeonSlots, slot,
             "Level " + f0(level + 1) + " (" + f0(battle.dungeonLevelMax.entryOrZero(slot) + 1) +
                 ")\nRemaining kills: " + gc.convertValue((level + 1) * 100 - count) + perKill[slot] +
                 gc.convertValue((level + 1) * count + 1));
}

// Pays the loot of one killed enemy. The perk multipliers and quant are set first because the
// payments below read them; the rock comes last because a named drop may still turn into one.
void InventoryController::AddDroppedLoot(int32_t slot, const std::string& name) {
  (void)slot;
  GameController& gc = game.gameController();
  UIController& ui = game.uiController();
  const BattleController& battle = game.battleController();
  const StatsController& stats = game.statsController();
  const MapItem& maps = *game.mapController().mapAdditive;
  Resources& res = *game.supplyController().resources;
  // Must come before inventoryUnlocked[6] is read below.
  ensureUniqueArrays();

  // Both bonuses are members, so without this reset a common enemy would be paid with the bonus of
  // an earlier, rarer one.
  rarityBonus = 1;
  rarityRockBonus = 1;
  // perkQuant keeps the whole part, so a factor of 2.9 gives two maps. The multipliers below work
  // the same way.
  mapquant = perkQuant(game, 21);
  coinquant = perkQuant(game, 17);
  rockquant = perkQuant(game, 23);
  astatinequant = perkQuant(game, 22);
  gearquant = perkQuant(game, 18);
  petquant = perkQuant(game, 16);
  essquant = perkQuant(game, 20);
  const float u6 = static_cast<float>(inventoryUnlocked[6]->itemCount);
  // Map quantity 100, 50 copies of item 6 and a perk factor of 1 give (1 + 2) * 1.5 = 4.5. The
  // result does not go below 2.
  quant = std::max(2.0f, (static_cast<float>(maps.quantity) / 100.0f + 2.0f) * (1.0f + u6 / 100.0f) *
                             perkFactor(game.questController().perk, 3));

  float uniqueFactor = 0;
  // Shared by the Boss and Legendary cases, which pass different kill counts. With quant 2, 150
  // kills and a multiplier of 1 it pays 300.
  const auto essence = [&](int32_t kills, bool icon) {
    const float e = quant * static_cast<float>(kills) * static_cast<float>(essquant);
    if (ui.logOpened) ui.LogText("(" + gc.convertValue(e) + ") Essense dropped!", Color::white);
    res.essence += e;
    if (icon) lootIcon(game, kIconEssence);
    gc.maxEssenceDropped += e;
  };
  // A rarity without a case here keeps both bonuses at 1 and uniqueFactor at 0, which skips the
  // unique item roll after the switch.
  switch (stats.rarityType) {
    case RarityType::Magic:
      rarityBonus = rarityRockBonus = 2;
      uniqueFactor = 0.25f;
      break;
    case RarityType::Rare:
      rarityBonus = rarityRockBonus = 3;
      uniqueFactor = 1.1f;
      break;
    case RarityType::Unique:
      rarityBonus = rarityRockBonus = 4;
      uniqueFactor = 1.5f;
      break;
    case RarityType::Boss:
      rarityBonus = 10;
      rarityRockBonus = 5;
      uniqueFactor = 2.0f;
      essence(battle.enemyKilledCount, true);
      // The essence display shows with the first boss essence.
      if (revealPending(ui.hideSupplyBool, 129)) reveal(ui.hideSupply, ui.hideSupplyBool, 129);
      break;
    case RarityType::Legendary:
      rarityBonus = 15;
      rarityRockBonus = 6;
      uniqueFactor = 5.0f;
      essence(battle.towerKilledCount, false);
      break;
    default: break;
  }
  if (uniqueFactor > 0) game.lootController().CalculateLootUnlockedDrop(uniqueFactor);

  // Ten kills add 1 to the bonus. A Magic enemy at 57 kills has 2 + 5 = 7, so quant 2 and a
  // multiplier of 1 give 2 * 7 * 6 = 84 ores.
  const int32_t k = (battle.legendaryTower ? battle.towerKilledCount : battle.enemyKilledCount) / 10;
  const float ores = quant * static_cast<float>(wrapAdd(rarityBonus, k)) * static_cast<float>(coinquant) * 6.0f;
  // Zero passes as a gain. A negative amount, or one that is not a number, goes to the report
  // instead and leaves the stock untouched.
  if (ores >= 0) {
    res.coin += ores;
    gc.maxCoinDropped[0] += ores;
    if (ui.logOpened) ui.LogText("(" + gc.convertValue(ores) + ") Ore(s) dropped!", Color::white);
    lootIcon(game, kIconOre);
  } else {
    gc.floatingMessage("Report Bug ID 5: Ore gain is negative!", Color::red);
    ui.appendBugText(" Report Bug ID 5: Ore gain is negative! v");
  }

  // Kept as a variable because a drop whose feature is not open yet is changed to Rock in the
  // switch and paid as one further down.
  DropKind kind = kindOf(name);
  switch (kind) {
    case DropKind::Map:
      // Before the first ascension a map drop turns into rock.
      if (gc.ascendCount < 1) {
        kind = DropKind::Rock;
        break;
      }
      for (int32_t i = 0; i < mapquant; ++i) {
        lootIcon(game, kIconMap);
        game.mapController().rollMap();
      }
      break;
    case DropKind::Equipment:
      if (!ui.newAccountMapBool.entryOrZero(24)) {
        kind = DropKind::Rock;
        break;
      }
      for (int32_t i = 0; i < gearquant; ++i) {
        // Outside the tower the left side is false and no random number is drawn, so the choice of
        // jewel or gear costs a draw in the tower alone.
        if (battle.legendaryTower && game.random().Range(0, 2) == 0) game.equipController().rollJewel();
        else game.equipController().rollEquipment();
        lootIcon(game, kIconGear);
      }
      break;
    case DropKind::Diamond:
      if (!ui.hideSupplyBool.entryOrZero(126)) kind = DropKind::Rock;
      break;
    case DropKind::Pet:
      for (int32_t i = 0; i < petquant; ++i) {
        game.lootController().calculatePetDrop();
        lootIcon(game, kIconPet);
      }
      break;
    default: break;
  }

  // Needs a highest enemy level of 101 and a map whose tier is not 0. The amount follows the ore
  // formula without its factor of 6.
  if (gc.MaxEnemyLevel >= 101 && maps.tier != 0)
    res.astatinelocked += quant * static_cast<float>(wrapAdd(rarityBonus, k)) * static_cast<float>(astatinequant);

  // Stands after the switch so that it serves drops named Rock and those changed into one. While
  // entry 9 is closed, neither is paid.
  if (kind == DropKind::Rock && ui.hideSupplyBool.entryOrZero(9)) {
    lootIcon(game, kIconRock);
    const int32_t element = static_cast<int32_t>(stats.elementType);
    // Keeps the index inside the seven entries of kRocks; an element outside them adds nothing to
    // a stock.
    if (element >= 0 && element < 7) {
      // Uses the smaller rock bonus: a Boss counts 5 here and 10 for ore. With k at 3, quant 2 and
      // a multiplier of 1, that is 2 * 8 = 16 rocks.
      const float rocks = quant * static_cast<float>(wrapAdd(rarityRockBonus, k)) * static_cast<float>(rockquant);
      res.*kRocks[element].stock += rocks;
      if (ui.logOpened) ui.LogText("(" + gc.convertValue(rocks) + kRocks[element].text, Color::white);
    }
  }
  ui.UpdateInventory();
}

// Adds one copy of a unique item and then cuts the counts to their caps.
void InventoryController::unlockedLoot(int32_t slot, const std::string& name) {
  (void)name;
  ensureUniqueArrays();
  if (slot < 0 || slot >= kUniqueItems) return;
  Inventory& item = *inventoryUnlocked[slot];
  item.itemCount = wrapAdd(item.itemCount, 1);
  UIController& ui = game.uiController();
  if (ui.logOpened) ui.LogText(item.itemName.str() + " item dropped!", Color::white);
  // Every item is checked, so a count above its cap from a save is mended
  // at the next copy of any item.
  for (int32_t i = 0; i < kUniqueItems; ++i) {
    // The copy is added before this check, so a full item goes one over and is cut back, and that
    // is when it is marked. Item 0 has a cap of 200: its 200th copy sets no mark, the 201st does.
    Inventory& each = *inventoryUnlocked[i];
    if (each.itemCount > kUniqueCaps[i]) {
      each.itemCount = kUniqueCaps[i];
      maxUnlocked[i] = true;
    }
  }
  // Done for item 0 alone, and after the loop, so its count is already within the cap when the
  // speed is set.
  if (slot == 0) game.gameController().setGameSpeed();
}

}  // namespace fw
