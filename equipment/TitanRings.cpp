// The titan rings: the reward of a titan win, the ring table and the tier
// labels, the rings' starting records, and the restore after a load.
#include "equipment/TitanRings.h"

#include <array>

#include "battle/BattleController.h"
#include "data/AuthoredData.h"
#include "economy/SupplyController.h"
#include "equipment/EquipController.h"
#include "equipment/EquipSlot.h"
#include "equipment/ItemFields.h"
#include "persistence/SaveVersions.h"
#include "platform/core/IntMath.h"
#include "platform/core/NumberText.h"
#include "platform/core/Random.h"
#include "platform/savefile/JsonCodec.h"
#include "records/Resources.h"
#include "records/World.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "shell/PanelSwitch.h"
#include "shell/UIController.h"

namespace fw {

namespace {

// Saves from before the rings grew hold six rings worth restoring, and their
// worn rings are among the first six of the ring list.
constexpr int32_t kOldSaveRings = 6;
constexpr int32_t kTierLabel = 1;

using E = EquipItem;
using G = globalVars;

// What one titan's kill adds: its game-wide bonus at every kill (rings 0
// and 1 feed the HP and MP pools instead) and the ring step on success.
struct TitanReward {
  float G::*bonus;
  float bonusStep;
  std::array<float E::*, 4> fields;
  float ringStep;
};

// clang-format off
const std::array<TitanReward, kTitanRings> kRewards = {{
    {nullptr,              0,      {&E::hpsupply},                                            1},
    {nullptr,              0,      {&E::mpsupply},                                            1},
    {&G::globalbattletime, 0.1f,   {&E::battleup},                                            1},
    {&G::globalMonsQual,   0.1f,   {&E::moreBoss, &E::moreUnique, &E::moreRare, &E::moreMagic}, 0.1f},
    {&G::armorEff,         0.1f,   {&E::armorcharge},                                         0.1f},
    {&G::powerEff,         0.1f,   {&E::powercharge},                                         0.1f},
    {&G::frenzyEff,        0.1f,   {&E::frenzycharge},                                        0.1f},
    {&G::armorBlock,       0.1f,   {&E::block},                                               0.1f},
    {&G::dmgCounter,       0.1f,   {&E::counter},                                             0.1f},
    {&G::asDodge,          0.1f,   {&E::dodge},                                               0.1f},
    {&G::lifeLeech,        0.001f, {&E::hpregen},                                             0.01f},
    {&G::manaLeech,        0.001f, {&E::mpregen},                                             0.01f},
}};

// Every single-width value field, from dodge to bas.
constexpr std::array<float E::*, 22> kRingFloats = {
    &E::dodge,       &E::hpregen,        &E::mpregen,        &E::battleup,   &E::quality,    &E::quantity,
    &E::hpsupply,    &E::mpsupply,       &E::block,          &E::counter,    &E::frenzycharge, &E::powercharge,
    &E::armorcharge, &E::castTimeMultiplier, &E::manaMultiplier, &E::critChance, &E::experience, &E::moreMagic,
    &E::moreRare,    &E::moreUnique,     &E::moreBoss,       &E::bas};
// clang-format on

constexpr float kRingTierFactor = 1.1f;

// The loaded save is from before the rings grew, which they did with the
// global bonuses; compared as stored, in single precision.
bool oldRingSave(Game& game) { return game.gameController().gameVersionStored < saveVersion::globalBonuses; }

// A cell in a list takes the touch; in a holder it lets the tap through to
// the holder's own control.
void takeTouch(Node& cell, bool on) {
  CanvasGroup& g = cell.canvasGroup() ? *cell.canvasGroup() : cell.addCanvasGroup();
  g.blocksRaycasts = on;
}

EquipSlot* ringSlot(const Ref<Node>& ringObject) { return ringObject ? slotOf(*ringObject) : nullptr; }

}  // namespace

std::vector<Ref<EquipItem>> authoredRings() {
  std::vector<Ref<EquipItem>> rings;
  if (!readJsonList(authoredData("rings.json"), rings)) return {};
  return rings;
}

void EquipController::titanLoot(int32_t slot) {
  const float roll = game.random().RangeFloat(0.0f, 100.0f);
  const Array<int32_t>& levels = game.battleController().titanLevel;
  if (slot >= 0 && slot < kTitanRings && levels.inRange(slot)) {
    const float threshold = static_cast<float>(levels[slot]) + 10.0f;
    const TitanReward& reward = kRewards[static_cast<size_t>(slot)];
    if (reward.bonus) {
      if (globalVars* g = game.gameController().gVar.get()) g->*reward.bonus = g->*reward.bonus + reward.bonusStep;
    } else if (Resources* r = game.supplyController().resources.get()) {
      double& pool = slot == 0 ? r->hpPoolGlobal : r->mpPoolGlobal;
      pool = pool + 1.0;
    }
    const EquipSlot* s = ringSlot(equipRingList.entryOrZero(slot));
    if (EquipItem* ring = s ? s->equipItemSlot.get() : nullptr) {
      if (!ring->enabled) {
        ring->enabled = true;
      } else if (roll <= threshold) {
        for (float E::*f : reward.fields)
          if (f) ring->*f = ring->*f + reward.ringStep;
        if (slot <= 1) ringTierUpgrade(slot);
        else ring->tier = wrapAdd(ring->tier, 1);
      }
    }
  }
  getObjScript();
}

void EquipController::ringTierUpgrade(int32_t slot) {
  const EquipSlot* s = ringSlot(equipRingList.entryOrZero(slot));
  EquipItem* ring = s ? s->equipItemSlot.get() : nullptr;
  if (!ring) return;
  ring->tier = wrapAdd(ring->tier, 1);
  for (float E::*f : kRingFloats) ring->*f = ring->*f * kRingTierFactor;
  const double factor = static_cast<double>(kRingTierFactor);
  ring->hitpoints = ring->hitpoints * factor;
  for (double E::*d : kScaledDoubles) ring->*d = ring->*d * factor;
}

void EquipController::fitRingTable() {
  const int32_t rings = equipRingList.lengthOrZero();
  if (equipRing.lengthOrZero() >= rings) return;
  Array<Ref<EquipItem>> longer = Array<Ref<EquipItem>>::New(rings);
  for (int32_t i = 0; i < equipRing.lengthOrZero(); ++i) longer[i] = equipRing[i];
  equipRing = longer;
}

void EquipController::getObjScript() {
  fitRingTable();
  for (int32_t i = 0; i < equipRingList.lengthOrZero(); ++i) {
    const Ref<Node>& ringObject = equipRingList[i];
    const EquipSlot* s = ringSlot(ringObject);
    if (!s) continue;
    equipRing[i] = s->equipItemSlot;
    if (s->equipItemSlot && ringObject->childCount() > kTierLabel)
      setText(ringObject->child(kTierLabel), "T" + f0(s->equipItemSlot->tier));
  }
}

void EquipController::updateObjScript() {
  const int32_t n = oldRingSave(game) ? kOldSaveRings : equipRingList.lengthOrZero();
  for (int32_t i = 0; i < n && i < equipRingList.lengthOrZero(); ++i) {
    EquipSlot* s = ringSlot(equipRingList[i]);
    // An empty stored entry leaves the ring its record.
    if (s && equipRing.entryOrZero(i)) s->equipItemSlot = equipRing[i];
  }
}

void EquipController::setRings() {
  UIController& ui = game.uiController();
  if (!ui.ringContent) return;
  Node& list = *ui.ringContent;
  // A second login in one run finds the rings where the first left them:
  // all go back to the list in ring order first, so that a holder never
  // keeps a ring of the first login beside the one restored. A locked ring
  // hides there, as it starts.
  for (const Ref<Node>& ringObject : equipRingList) {
    if (!ringObject) continue;
    ringObject->setParent(&list, false);
    takeTouch(*ringObject, true);
    const EquipSlot* s = ringSlot(ringObject);
    if (!s || !s->equipItemSlot || !s->equipItemSlot->enabled) ringObject->setActive(false);
  }
  const bool old = oldRingSave(game);
  for (int32_t k = 0; k < equipActiveRingName.lengthOrZero(); ++k) {
    const String& name = equipActiveRingName[k];
    const Ref<Node> holder = ui.equipSlotRingPicked.entryOrZero(k);
    if (name.isNull() || !holder) continue;
    for (int32_t j = 0; j < list.childCount() && (!old || j < kOldSaveRings); ++j) {
      const Ref<Node> child = list.child(j);
      const EquipSlot* s = slotOf(*child);
      if (!s || !s->equipItemSlot || !(s->equipItemSlot->equipname == name)) continue;
      child->setActive(true);
      takeTouch(*child, false);
      child->setParent(holder.get(), false);
      break;
    }
  }
}

void EquipController::renewRings() {
  const std::vector<Ref<EquipItem>> fresh = authoredRings();
  for (int32_t i = 0; i < equipRingList.lengthOrZero() && i < static_cast<int32_t>(fresh.size()); ++i) {
    EquipSlot* s = ringSlot(equipRingList[i]);
    if (!s) continue;
    s->equipItemSlot = fresh[static_cast<size_t>(i)];
    s->drawSlot();
  }
  if (!equipActiveRingName) equipActiveRingName = Array<String>::New(4);
  for (String& name : equipActiveRingName) name = String();
}

}  // namespace fw
