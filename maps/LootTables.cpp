/*
 * Builds new records from constant weight and name tables: the weighted entries that
 * LootController draws from, and the starting unique items. A record's place in its array is also
 * its itemID, so row order matters.
 */
#include "maps/LootTables.h"

namespace fw {

namespace {

Ref<Loot> entry(float weight, int32_t id, const char* name) {
  Ref<Loot> l = New<Loot>();
  l->dropWeight = weight;
  l->itemID = id;
  l->itemName = name;
  return l;
}

// Rocks are the common drop; maps and diamonds are rare.
struct KillRow {
  float weight;
  const char* name;
};
// The weights add up to 100. At quality factor 1 a draw of 15 passes Map (4) and Equipment (14)
// and lands on Pet (17); at factor 2 the sums run 8, 28, so it gives Equipment. Rock being last, a
// higher factor shrinks its share.
constexpr KillRow kKillLoot[] = {{4, "Map"}, {10, "Equipment"}, {3, "Pet"}, {1, "Diamond"}, {82, "Rock"}};

// The speed and dodge items have low caps and drop seldom; the stat items
// with caps of 1000 drop most.
constexpr float kUniqueWeights[kUniqueItems] = {1, 1, 1, 1, 0.5f, 1, 1, 1, 2, 2, 2};
// Shares its index with kUniqueWeights; LootController reads item 7 as the drop-quality bonus.
constexpr const char* kUniqueNames[kUniqueItems] = {"Game Speed Up",        "Base Enemy Level",  "Skip Enemy Chance",
                                                    "Hero Attack Speed Up", "Hero Dodge Chance", "Battle Time Up",
                                                    "Drop Quantity Up",     "Drop Quality Up",   "Hero HP Up",
                                                    "Hero EXP Up",          "Hero MP Up"};

}  // namespace

Array<Ref<Loot>> authoredKillLoot() {
  constexpr int32_t n = static_cast<int32_t>(std::size(kKillLoot));
  Array<Ref<Loot>> a = Array<Ref<Loot>>::New(n);
  for (int32_t i = 0; i < n; ++i) a[i] = entry(kKillLoot[i].weight, i, kKillLoot[i].name);
  return a;
}

Array<Ref<Loot>> authoredUniqueWeights() {
  Array<Ref<Loot>> a = Array<Ref<Loot>>::New(kUniqueItems);
  for (int32_t i = 0; i < kUniqueItems; ++i) a[i] = entry(kUniqueWeights[i], i, kUniqueNames[i]);
  return a;
}

Ref<Inventory> authoredUniqueItem(int32_t kind) {
  Ref<Inventory> item = New<Inventory>();
  item->itemID = kind;
  // A kind outside 0 to 10 keeps its id but gets no name from the table.
  if (kind >= 0 && kind < kUniqueItems) item->itemName = kUniqueNames[kind];
  return item;
}

Array<Ref<Inventory>> authoredUniqueItems() {
  Array<Ref<Inventory>> a = Array<Ref<Inventory>>::New(kUniqueItems);
  for (int32_t i = 0; i < kUniqueItems; ++i) a[i] = authoredUniqueItem(i);
  return a;
}

}  // namespace fw
