// The skill table: the 18 kinds with their names, slot kinds, values and
// effects, the full set-up and the value reset, the enemy pools, and the
// fresh records of the five kinds that old saves lack.
#include <string>

#include "shell/Game.h"
#include "shell/GameController.h"
#include "skills/SkillController.h"

namespace fw {

namespace {

using SkillArray = Array<Ref<Skill>> SkillController::*;

// The one effect group a kind carries, if any.
enum class Effect : uint8_t { None, Burn, Slow, Stun, Regen, Thorns };

struct Kind {
  const char* name;
  const char* baseField;
  SkillArray base;
  const char* currentField;
  SkillArray current;
  fw::SkillSlots slots;
  fw::SkillTypes type;
  fw::SkillElements element;
  bool defence;  // the damage comes from defence (only Shield Bash)
  int32_t elementID;
  int32_t manaCost;
  float manaMultiplier, castTimeMultiplier, damageEffectiveness, damageDEffectiveness, armorEffectiveness,
      armorDEffectiveness, critChance, critMulti;
  int32_t attackCount;
  Effect effect;
};

#define FW_KIND_ARRAYS(b, c) #b, &SkillController::b, #c, &SkillController::c

using SS = fw::SkillSlots;
using ST = fw::SkillTypes;
using SE = fw::SkillElements;

// Indexed by kind number. Hits cost 2 mana; supports are free.
const Kind kKinds[18] = {
    // name, arrays, slot, type, element, defence, elementID, manaCost,
    //   mana, cast, dmg, dmgD, armor, armorD, critChance, critMulti, attacks, effect
    {"Normal Hit", FW_KIND_ARRAYS(skillNormalHitBase, skillNormalHit), SS::Active, ST::Active, SE::Normal, false, 0, 2,
     1.2f, 1.5f, 1.5f, 1, 1, 1, 5, 1.5f, 1, Effect::None},
    {"Fire Hit", FW_KIND_ARRAYS(skillFireHitBase, skillFireHit), SS::Active, ST::Active, SE::Fire, false, 1, 2,
     1.2f, 1.5f, 1.5f, 1, 1, 1, 5, 1.5f, 1, Effect::Burn},
    {"Frost Hit", FW_KIND_ARRAYS(skillIceHitBase, skillIceHit), SS::Active, ST::Active, SE::Frost, false, 1, 2,
     1.2f, 1.5f, 1.5f, 1, 1, 1, 5, 1.5f, 1, Effect::Slow},
    {"Lightning Hit", FW_KIND_ARRAYS(skillLightningHitBase, skillLightningHit), SS::Active, ST::Active,
     SE::Lightning, false, 1, 2, 1.2f, 1.5f, 1.5f, 1, 1, 1, 5, 1.5f, 1, Effect::Stun},
    {"Wind Hit", FW_KIND_ARRAYS(skillWingHitBase, skillWingHit), SS::Active, ST::Active, SE::Wind, false, 1, 2,
     1.2f, 0.9f, 0.9f, 1, 1, 1, 5, 1.5f, 2, Effect::None},
    {"Chaos Hit", FW_KIND_ARRAYS(skillChaosHitBase, skillChaosHit), SS::Active, ST::Active, SE::Chaos, false, 1, 2,
     1.2f, 1.5f, 1.5f, 1, 1, 1, 10, 2, 1, Effect::None},
    {"Holy Hit", FW_KIND_ARRAYS(skillHolyHitBase, skillHolyHit), SS::Active, ST::Active, SE::Holy, false, 1, 2,
     1.2f, 1.5f, 1.5f, 1, 1, 1, 5, 1.5f, 1, Effect::Regen},
    {"More Damage", FW_KIND_ARRAYS(skillDoubleDMGBase, skillDoubleDMG), SS::Support, ST::Enhance, SE::Normal, false,
     7, 0, 1.5f, 1.5f, 2, 1, 0.6f, 1, 0, 1, 1, Effect::None},
    {"Faster Hit", FW_KIND_ARRAYS(skillFasterHitBase, skillFasterHit), SS::Support, ST::Enhance, SE::Normal, false,
     7, 0, 1.2f, 0.9f, 0.9f, 1, 1, 1, 0, 1, 1, Effect::None},
    {"Double Hit", FW_KIND_ARRAYS(skillDoubleHitBase, skillDoubleHit), SS::Support, ST::Enhance, SE::Normal, false,
     7, 0, 1.2f, 1.2f, 0.6f, 1, 1, 1, 0, 1, 2, Effect::None},
    {"More Crit Chance", FW_KIND_ARRAYS(skillCritChanceBase, skillCritChance), SS::Support, ST::Enhance, SE::Normal,
     false, 7, 0, 1.2f, 1.2f, 1, 1, 1, 1, 10, 1, 1, Effect::None},
    {"More Crit Multiplier", FW_KIND_ARRAYS(skillCritMultiBase, skillCritMulti), SS::Support, ST::Enhance,
     SE::Normal, false, 7, 0, 1.2f, 1.2f, 1, 1, 1, 1, 0, 2, 1, Effect::None},
    {"Mana Leech", FW_KIND_ARRAYS(skillManaLeachBase, skillManaLeach), SS::Support, ST::Add, SE::Normal, false, 7, 0,
     0.9f, 1.2f, 1.1f, 1, 1, 1, 0, 1, 1, Effect::Regen},
    {"Shield Bash", FW_KIND_ARRAYS(skillShieldBashBase, skillShieldBash), SS::Active, ST::Active, SE::Normal, true, 0,
     2, 1.2f, 1.5f, 1.2f, 1, 1.2f, 1, 5, 1.5f, 1, Effect::None},
    {"Less Enemy Armor", FW_KIND_ARRAYS(skillLessArmorBase, skillLessArmor), SS::Support, ST::Enhance, SE::Normal,
     false, 7, 0, 1.2f, 1.2f, 1.1f, 1, 1, 1.1f, 0, 1, 1, Effect::None},
    {"More Armor", FW_KIND_ARRAYS(skillMoreArmorBase, skillMoreArmor), SS::Support, ST::Enhance, SE::Normal, false,
     7, 0, 1.5f, 1.5f, 0.8f, 1, 1.2f, 1, 0, 1, 1, Effect::None},
    {"Less Enemy Damage", FW_KIND_ARRAYS(skillLessDMGBase, skillLessDMG), SS::Support, ST::Enhance, SE::Normal,
     false, 7, 0, 1.2f, 1.2f, 1.1f, 1.1f, 1, 1, 0, 1, 1, Effect::None},
    {"Thorns", FW_KIND_ARRAYS(skillThornsBase, skillThorns), SS::Support, ST::Enhance, SE::Normal, false, 7, 0,
     1.1f, 1.3f, 1, 1, 1.1f, 1, 0, 1, 1, Effect::Thorns},
};

#undef FW_KIND_ARRAYS

// The pools by kind number: the hits in element order, and the supports.
constexpr int kActPool[7] = {0, 1, 2, 3, 4, 5, 6};
constexpr int kSprtPool[9] = {8, 7, 9, 10, 11, 12, 14, 16, 15};

// The five kinds that saves older than 0.37 do not carry.
constexpr int kLateKinds[5] = {13, 14, 15, 16, 17};
constexpr float kLateKindsVersion = 0.37f;

// The table's values of a kind; with fullSetUp also ownership, card and
// the enumerations, which the value reset keeps.
void writeRecord(const Kind& k, Skill& s, bool fullSetUp) {
  s.name = k.name;
  s.elementID = k.elementID;
  s.level = 1;
  s.experienceToLevel = 10;
  s.manaCost = k.manaCost;
  s.manaMultiplier = k.manaMultiplier;
  s.castTimeMultiplier = k.castTimeMultiplier;
  s.damageEffectiveness = k.damageEffectiveness;
  s.damageDEffectiveness = k.damageDEffectiveness;
  s.armorEffectiveness = k.armorEffectiveness;
  s.armorDEffectiveness = k.armorDEffectiveness;
  s.critChance = k.critChance;
  s.critMulti = k.critMulti;
  s.attackCount = k.attackCount;
  switch (k.effect) {
    case Effect::None:
      break;
    case Effect::Burn:
      s.dotChance = 10;
      s.dotMulti = 0.1f;
      s.dotCount = 2;
      break;
    case Effect::Slow:
      s.slowMulti = 0.2f;
      break;
    case Effect::Stun:
      s.stunChance = 5;
      break;
    case Effect::Regen:
      s.regenChance = 10;
      s.regenMulti = 0.01f;
      s.regenCount = 1;
      break;
    case Effect::Thorns:
      s.thorns = 1;
      break;
  }
  if (!fullSetUp) return;
  s.created = false;
  s.unlocked = false;
  s.SkillSlots = k.slots;
  s.SkillTypes = k.type;
  s.SkillElements = k.element;
  if (k.defence) s.skillDMGType = SkillDMGType::DEF;
}

}  // namespace

Array<Ref<Skill>>& SkillController::baseArray(int kind) { return this->*kKinds[kind].base; }

Array<Ref<Skill>>& SkillController::currentArray(int kind) { return this->*kKinds[kind].current; }

void SkillController::repairTable() {
  for (const Kind& k : kKinds)
    for (auto [field, array] : {std::pair{k.baseField, k.base}, std::pair{k.currentField, k.current}}) {
      Array<Ref<Skill>>& a = this->*array;
      ensureLength(a, 3, field);
      for (int c = 0; c < 3; ++c)
        if (!a[c]) {
          // Table values rather than zeros: the pools may hand it to an
          // enemy before the table runs again.
          a[c] = New<Skill>();
          writeRecord(k, *a[c], true);
          reportRepair("Report Bug ID 21: Skill data " + std::string(field) + "[" + std::to_string(c) +
                       "] had no skill!");
        }
    }
}

void SkillController::writeTableRecords(bool fullSetUp) {
  for (int c = 0; c < 3; ++c)
    for (const Kind& k : kKinds) {
      writeRecord(k, *(this->*k.base)[c], fullSetUp);
      writeRecord(k, *(this->*k.current)[c], fullSetUp);
    }
}

void SkillController::refillPool(Array<Ref<Skill>>& pool, bool actives) {
  // Base copy 2 itself, never a copy of it: enemy levelling writes into it
  // and the next run of the table restores it.
  if (actives)
    for (int i = 0; i < 7; ++i) pool[i] = baseArray(kActPool[i])[2];
  else
    for (int i = 0; i < 9; ++i) pool[i] = baseArray(kSprtPool[i])[2];
}

void SkillController::fillPools(bool newArrays) {
  if (newArrays) {
    skillPoolAct = Array<Ref<Skill>>::New(7);
    skillPoolSprt = Array<Ref<Skill>>::New(9);
  } else {
    ensureLength(skillPoolAct, 7, "skillPoolAct");
    ensureLength(skillPoolSprt, 9, "skillPoolSprt");
  }
  refillPool(skillPoolAct, true);
  refillPool(skillPoolSprt, false);
}

void SkillController::skillData() {
  const bool valueReset = game.gameController().ascending;
  repairTable();
  if (valueReset) {
    fillPools(false);
    writeTableRecords(false);
    return;
  }
  if (!skillcost) {
    skillcost = Array<double>::New(50);
    reportRepair("Report Bug ID 20: Skill data skillcost was missing or short!");
  }
  ensureLength(skillpurchasedCount, skillcost.Length() > 0 ? skillcost.Length() : 1, "skillpurchasedCount");
  for (int32_t i = 0; i < skillcost.Length(); ++i) {
    skillcost[i] = 10.0;
    skillpurchasedCount[i] = 0;
  }
  skillpurchasedCount[0] = 1;
  writeTableRecords(true);
  fillPools(true);
  skillNormalHit[0]->created = false;
  skillNormalHit[0]->unlocked = true;
}

void SkillController::callforexistingPlayers() {
  // A save from 0.37 on carries these kinds, and the player may own copies
  // of them that the shop counts: remaking them would take those away.
  if (!(game.gameController().gameVersionStored < kLateKindsVersion)) return;
  for (int kind : kLateKinds) {
    const Kind& k = kKinds[kind];
    for (SkillArray array : {k.base, k.current}) {
      Array<Ref<Skill>> fresh = Array<Ref<Skill>>::New(3);
      for (int c = 0; c < 3; ++c) {
        fresh[c] = New<Skill>();
        writeRecord(k, *fresh[c], true);
      }
      this->*array = fresh;
    }
  }
}

void SkillController::repairPools() {
  // The selection indexes the active pool by element value (0 to 6) and
  // draws below each pool's length, so both must be non-empty and the
  // active one complete.
  const bool act = skillPoolAct.lengthOrZero() < 7;
  const bool sprt = skillPoolSprt.lengthOrZero() < 1;
  if (!act && !sprt) return;
  repairTable();
  if (act) {
    reportRepair("Report Bug ID 20: Skill data skillPoolAct was missing or short!");
    skillPoolAct = Array<Ref<Skill>>::New(7);
    refillPool(skillPoolAct, true);
  }
  if (sprt) {
    reportRepair("Report Bug ID 20: Skill data skillPoolSprt was missing or short!");
    skillPoolSprt = Array<Ref<Skill>>::New(9);
    refillPool(skillPoolSprt, false);
  }
}

}  // namespace fw
