#include "maps/PetTables.h"

#include "data/AuthoredData.h"
#include "platform/savefile/JsonCodec.h"

namespace fw {

namespace {

// The rarer pets, dearer to capture, drop their pieces less often.
constexpr float kPieceWeights[kAuthoredPets] = {24, 20, 16, 13, 11, 9, 7, 6, 5, 4, 3, 2};
// The better the payout, the longer the trip.
constexpr float kExploringSeconds[kExploringSlots] = {600, 900, 1200, 1800, 3600, 7200};
// An hour for the first raid and ten minutes more for each further one.
constexpr float kFirstRaidCooldown = 3600;
constexpr float kRaidCooldownStep = 600;

}  // namespace

std::vector<AuthoredPet> authoredPets() {
  std::vector<Ref<PetItem>> items;
  std::vector<Ref<UnitStats>> stats;
  if (!readJsonList(authoredData("pets.json"), items) || !readJsonList(authoredData("pet_stats.json"), stats) ||
      items.size() != stats.size())
    return {};
  std::vector<AuthoredPet> out;
  for (size_t i = 0; i < items.size(); ++i) out.push_back({items[i], stats[i]});
  return out;
}

Array<Ref<Loot>> authoredPetLoot() {
  Array<Ref<Loot>> a = Array<Ref<Loot>>::New(kAuthoredPets);
  const std::vector<AuthoredPet> pets = authoredPets();
  for (int32_t i = 0; i < kAuthoredPets; ++i) {
    Ref<Loot> l = New<Loot>();
    l->dropWeight = kPieceWeights[i];
    l->itemID = i;
    if (static_cast<size_t>(i) < pets.size() && pets[i].item) l->itemName = pets[i].item->petname;
    a[i] = l;
  }
  return a;
}

Array<float> authoredExploringTimes() {
  Array<float> a = Array<float>::New(kExploringSlots);
  for (int32_t i = 0; i < kExploringSlots; ++i) a[i] = kExploringSeconds[i];
  return a;
}

Array<float> authoredRaidCooldowns() {
  Array<float> a = Array<float>::New(kRaidCooldowns);
  for (int32_t i = 0; i < kRaidCooldowns; ++i) a[i] = kFirstRaidCooldown + kRaidCooldownStep * static_cast<float>(i);
  return a;
}

}  // namespace fw
