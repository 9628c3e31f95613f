// The item rolls that make gear pieces and jewels, and the steps every item
// roll shares: the id counter, the full-bag step and the attribute roll.
#include <algorithm>
#include <cmath>

#include "battle/BattleController.h"
#include "equipment/AttributeTable.h"
#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "maps/InventoryController.h"
#include "platform/core/IntMath.h"
#include "platform/core/Random.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/UIController.h"
#include "shell/WorldController.h"

namespace fw {

namespace {

// The counter restarts before it could reach the int's end.
constexpr int64_t kIdRestart = 2147483646;

// A trade may give holy attributes from this record level on, whatever the
// worlds reached.
constexpr int32_t kHolyElement = 6;
constexpr int32_t kTradeHolyLevel = 600;

// A rating that is not a number sorts below every number.
bool lowerRating(const Ref<EquipItem>& a, const Ref<EquipItem>& b) {
  // An empty entry is ranked like a rating that is not a number, so it sorts to the front, where
  // makeRoom skips it.
  const double ra = a ? a->rating : std::nan("");
  const double rb = b ? b->rating : std::nan("");
  // std::sort needs a consistent order, which a bare < does not give with NaN. Two NaN ratings
  // count as equal here.
  if (std::isnan(ra)) return !std::isnan(rb);
  if (std::isnan(rb)) return false;
  return ra < rb;
}

// One outcome of a rarity roll; attributes is the number of attributes that rarity brings.
struct Weighted {
  float weight;
  EquipRarity rarity;
  int32_t attributes;
};

// Walks the weights, summed in float, to the first one whose running sum
// reaches r; false when none does.
template <class T, size_t N>
bool pick(const T (&options)[N], float r, const T*& chosen) {
  // The order of the options matters: once the running sum passes the roll's upper end, the
  // options behind it cannot be chosen. On false, chosen is left untouched.
  float sum = 0;
  for (const T& o : options) {
    sum += o.weight;
    if (r <= sum) {
      chosen = &o;
      return true;
    }
  }
  return false;
}

// The kill counter the drops' tiers grow with: the tower's in the tower.
int32_t killCount(Game& game) {
  const BattleController& battle = game.battleController();
  return battle.legendaryTower ? battle.towerKilledCount : battle.enemyKilledCount;
}

}  // namespace

bool EquipController::beginRoll(List<Ref<EquipItem>>& bag, const Ref<Node>& list, const std::string& fullMessage,
                                bool skipLocked, bool firstOnly, Ref<EquipItem>& record, Array<bool>& taken) {
  // The bag comes in by reference, so a list made here is also the one the inventory keeps.
  if (!bag) bag = List<Ref<EquipItem>>::New();
  // A refusal leaves record and taken as the roll before left them, so the caller must return at
  // once.
  if (!makeRoom(bag, list, fullMessage, skipLocked, firstOnly)) return false;
  taken = Array<bool>::New(kAttributeCount);
  record = New<EquipItem>();
  record->equipID = takeItemId();
  return true;
}

int32_t EquipController::takeItemId() {
  const int32_t id = equipID;
  // The sum is taken in 64 bits so that it cannot overflow. After id 2147483645 the counter goes
  // to 0.
  const int64_t next = static_cast<int64_t>(equipID) + 1;
  equipID = next >= kIdRestart ? 0 : static_cast<int32_t>(next);
  return id;
}

bool EquipController::makeRoom(List<Ref<EquipItem>> bag, const Ref<Node>& list, const std::string& fullMessage,
                               bool skipLocked, bool firstOnly) {
  if (bag.Count() >= kBagSize) {
    game.uiController().LogText(fullMessage, Color::white);
    // This reorders the player's bag itself, lowest rating first, so the walk meets the cheapest
    // piece first.
    std::sort(bag.items().begin(), bag.items().end(), lowerRating);
    const int32_t walk = firstOnly ? std::min<int32_t>(1, bag.Count()) : bag.Count();
    for (int32_t i = 0; i < walk; ++i) {
      const Ref<EquipItem>& piece = bag[i];
      if (!piece || (skipLocked && piece->locked)) continue;
      Ref<Node> cell;
      if (list)
        for (const Ref<Node>& child : list->children()) {
          const EquipSlot* s = slotOf(*child);
          // Bag entry and cell are matched by id, not by being the same record.
          if (s && s->equipItemSlot && s->equipItemSlot->equipID == piece->equipID) {
            cell = child;
            break;
          }
        }
      // With firstOnly this ends the walk: if the lowest piece has no cell, nothing is smelted and
      // the bag stays full.
      if (!cell) continue;
      // The item is read through the cell, so smelting comes before the cell is taken out. The
      // piece reference points into the bag and must not be used after RemoveAt.
      smeltEquip(slotOf(*cell)->equipItemSlot);
      gearPoolAdd(cell);
      bag.RemoveAt(i);
      break;
    }
  }
  // At most one piece goes per call: a bag of 100 drops to 99 and has room, one of 101 drops to
  // 100 and still has none.
  if (bag.Count() < kBagSize) return true;
  game.inventoryController().AddDroppedLoot(3, "Diamond");
  return false;
}

void EquipController::attributeRoll(EquipItem& record, const Array<bool>& taken, int32_t n, float t, float b,
                                    int32_t gateWorld, EquipAttributes& lastIndex, bool trade) {
  Random& random = game.random();
  int32_t given = 0;
  // Refused draws do not count, so the loop runs until n attributes are given. At least n rows
  // must therefore be open and rollable for this gate.
  while (given < n) {
    const int32_t i = random.Range(0, kAttributeCount);
    lastIndex = static_cast<EquipAttributes>(i);
    const AttributeRow& row = kAttributeTable[static_cast<size_t>(i)];
    // Without trade, or for the other elements in a trade, the world gate decides.
    const bool open = trade && row.element == kHolyElement ? game.gameController().MaxEnemyLevel >= kTradeHolyLevel
                                                           : row.element <= gateWorld;
    if (!row.rolled() || !open || taken[i]) continue;
    // With b = 1.04 and t = 10 the power is about 1.48, so the attribute gets about 11.48.
    const double power = std::pow(static_cast<double>(b), static_cast<double>(t));
    const double v = trade && row.attribute == EquipAttributes::phdmg ? power : power + static_cast<double>(t);
    giveAttribute(record, row, v);
    taken[i] = true;
    ++given;
  }
}

int32_t EquipController::rollSockets(int32_t world) {
  struct Sockets {
    float weight;
    int32_t count;
  };
  // In world 0 the running sums are 5, 35, 80 and 100: a roll of 20 gives two sockets, 90 gives
  // none. In world 2 the weights double, the sums reach 160 at one socket, and no roll up to 100
  // leaves the piece without a socket.
  const float f = static_cast<float>(world) * 0.5f + 1.0f;
  const Sockets sockets[] = {{5.0f * f, 3}, {30.0f * f, 2}, {45.0f * f, 1}, {20.0f * f, 0}};
  const Sockets* chosen = nullptr;
  return pick(sockets, game.random().Range(0.0f, 100.0f), chosen) ? chosen->count : 0;
}

void EquipController::rollEquipment() {
  List<Ref<EquipItem>>& bag = game.inventoryController().equipInv;
  if (!beginRoll(bag, equipParentContent, "Gear inventory is full!!", true, false, rolledEquipItem, rolledAttribute))
    return;
  EquipItem& piece = *rolledEquipItem;

  const bool tower = game.battleController().legendaryTower;
  const int32_t k = killCount(game);
  const int32_t w = game.worldController().currentWorld;
  const int32_t a = tower ? 3 : 4;
  const float kills = static_cast<float>(k) / 10.0f;
  // With 50 kills in world 2 the range is 26 to 29, or 26 to 28 in the tower. The item keeps the
  // integer tier, while tierFactor keeps its fraction for the attribute values.
  const float low = kills + static_cast<float>(wrapAdd(wrapMul(10, w), 1));
  const float high = kills + static_cast<float>(wrapAdd(wrapMul(10, w), a));
  tierFactor = game.random().Range(low, high);
  piece.tier = toIntSat(tierFactor);
  piece.world = w;

  // Offline rewards draw the rarity even for tower kills.
  const float f = static_cast<float>(w) * 0.5f + 1.0f;
  if (tower && !game.gameController().offlineInProgress) {
    piece.EquipRarity = EquipRarity::Legendary;
    rarityRoll = 6;
  } else {
    rarityRoll = 0;
    // World 0 has running sums 1, 6, 16, 56 and 100, so a roll of 30 gives Magic with two
    // attributes. In world 2 they pass 100 at Magic, which leaves Common out of reach.
    const Weighted rarities[] = {{f, EquipRarity::Boss, 5},
                                 {5.0f * f, EquipRarity::Unique, 4},
                                 {10.0f * f, EquipRarity::Rare, 3},
                                 {40.0f * f, EquipRarity::Magic, 2},
                                 {44.0f * f, EquipRarity::Common, 1}};
    const Weighted* chosen = nullptr;
    if (pick(rarities, game.random().Range(0.0f, 100.0f), chosen)) {
      piece.EquipRarity = chosen->rarity;
      rarityRoll = chosen->attributes;
    }
  }

  piece.equipJewelSlot = rollSockets(w);

  const int32_t slot = game.random().Range(0, 6);
  // The same number is stored twice: EquipmentSlot decides which pick a tap makes, equipSlotID the
  // picture and the type the panel lists the cell under.
  piece.EquipmentSlot = static_cast<EquipmentSlot>(slot);
  piece.equipSlotID = slot;

  if (rarityRoll >= 1) {
    const float b = static_cast<float>(w) / 100.0f + 1.04f;
    attributeRoll(piece, rolledAttribute, rarityRoll, tierFactor, b, w, equipAttributes);
  }

  // This has to follow the attribute roll, which builds up the rating. A piece caught here gets
  // neither cell nor bag entry.
  if (smeltFilterCatches(piece) || brokenRating(piece.rating)) {
    smeltEquip(rolledEquipItem);
    return;
  }

  // Without a cell the piece still enters the bag, but makeRoom cannot smelt it until it has one.
  if (Ref<Node> cell = newCell(rolledEquipItem, piece.equipSlotID, equipParentContent.get())) {
    EquipSlot& s = *slotOf(*cell);
    // drawSlot fills the same two fields; setting them here makes them hold while the hidden cell
    // has yet to draw.
    s.slotPos = piece.equipSlotID;
    s.ratingFloat = piece.rating;
    // Drawn the first time the gear panel shows its type.
    cell->setActive(false);
  }
  bag.Add(rolledEquipItem);
  game.uiController().LogText("A piece of gear has dropped!", Color::white);
  game.uiController().checkRating();
}

void EquipController::rollJewel() {
  List<Ref<EquipItem>>& bag = game.inventoryController().jewelInv;
  // Unlike gear, a full jewel bag gives up its lowest rated jewel even when that one is locked,
  // and looks no further.
  if (!beginRoll(bag, equipParentContentJewel, "Jewel inventory is full!!", false, true, rolledEquipItemJewel,
                 rolledAttributeJewel))
    return;
  EquipItem& jewel = *rolledEquipItemJewel;

  const int32_t k = killCount(game);
  const int32_t w = game.worldController().currentWorld;
  const float kills = static_cast<float>(k) / 10.0f;
  // With 50 kills in world 2 the tier factor lies between 8 and 10.
  tierFactorJewel =
      game.random().Range(static_cast<float>(wrapAdd(w, 1)) + kills, static_cast<float>(wrapAdd(w, 3)) + kills);
  jewel.tier = toIntSat(tierFactorJewel);
  jewel.EquipmentSlot = EquipmentSlot::Jewel;

  const float c = 0.5f * static_cast<float>(w) + 1.0f;
  // World 0 has running sums 1, 3, 8, 18, 48 and 100. In world 2 they double, so Common is left
  // with the rolls above 96.
  const Weighted rarities[] = {{c, EquipRarity::Legendary, 6},     {2.0f * c, EquipRarity::Boss, 5},
                               {5.0f * c, EquipRarity::Unique, 4}, {10.0f * c, EquipRarity::Rare, 3},
                               {30.0f * c, EquipRarity::Magic, 2}, {52.0f * c, EquipRarity::Common, 1}};
  rarityRollJewel = 0;
  const Weighted* chosen = nullptr;
  if (pick(rarities, game.random().Range(0.0f, 100.0f), chosen)) {
    jewel.EquipRarity = chosen->rarity;
    rarityRollJewel = chosen->attributes;
  }

  if (rarityRollJewel >= 1) {
    // The base is higher than for gear: in world 0 a tier factor of 10 gives 1.2^10 + 10, about
    // 16.2. The jewel's world is not stored, and addJewel does not use it.
    const float b = static_cast<float>(w) / 100.0f + 1.2f;
    attributeRoll(jewel, rolledAttributeJewel, rarityRollJewel, tierFactorJewel, b, w, equipAttributesJewel);
  }

  // The auto-smelt filter is not asked for jewels; a broken rating is the one reason to smelt a
  // new one.
  if (brokenRating(jewel.rating)) {
    smeltEquip(rolledEquipItemJewel);
    return;
  }

  if (Ref<Node> cell = newCell(rolledEquipItemJewel, kJewelSprite, equipParentContentJewel.get()))
    slotOf(*cell)->ratingFloat = jewel.rating;
  bag.Add(rolledEquipItemJewel);
  game.uiController().LogText("A jewel has dropped!", Color::white);
}

}  // namespace fw
