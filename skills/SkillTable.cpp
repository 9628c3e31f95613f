// The skill table: the 18 kinds with their names, slot kinds, values and
// effects, the full set-up and the value reset, the enemy pools, and the
// fresh records of the five kinds that old saves lack.
#include <string>

#include "persistence/SaveVersions.h"
#include "shell/Game.h"
#include "shell/GameController.h"
#include "skills/SkillController.h"

namespace fw {

namespace {

using SkillArray = Array<Ref<Skill>> SkillController::*;

// The one effect group a kind carries, if any.
enum class Effect : uint8_t { None, Burn, Slow, Stun, Regen, Thorns };

// One table row. The two arrays are held as pointers to members, not as arrays, so the table can
// be a compile-time constant and still reach the arrays of whichever controller applies it with
// this->*. The field names travel along as text because the repair reports print them.
struct Kind {
  SkillKind kind;
  const char* name;
  const char* baseField;
  SkillArray base;
  const char* currentField;
  SkillArray current;
  fw::SkillSlots slots;
  fw::SkillTypes type;
  fw::SkillElements element;
  // Initialisers must name the fields in the order they are declared here, so a new field's place
  // in this list decides its place in the rows. Rows that leave out defence or effect get false
  // and None.
  bool defence = false;  // the damage comes from defence (only Shield Bash)
  int32_t elementID;
  int32_t manaCost;
  // For the multipliers 1 is neutral; critChance is in percent, with 0 for none. The two D figures
  // work as divisors when they are shown: 1.1 in armorDEffectiveness reads as 1 / 1.1 = x0.91
  // enemy armor in the shop.
  float manaMultiplier, castTimeMultiplier, damageEffectiveness, damageDEffectiveness, armorEffectiveness,
      armorDEffectiveness, critChance, critMulti;
  int32_t attackCount;
  Effect effect = Effect::None;
};

// Fills four fields from one pair of names, so the text in a repair report cannot drift from the
// array it speaks of. For Frost Hit it yields "skillIceHitBase" beside
// &SkillController::skillIceHitBase. The fields come out in declaration order, which is why the
// macro stands between .name and .slots.
#define FW_KIND_ARRAYS(b, c) \
  .baseField = #b, .base = &SkillController::b, .currentField = #c, .current = &SkillController::c

using SS = fw::SkillSlots;
using ST = fw::SkillTypes;
using SE = fw::SkillElements;

// Indexed by kind number. Hits cost 2 mana; supports are free.
// clang-format off
constexpr Kind kKinds[kSkillKindCount] = {
    {.kind = SkillKind::NormalHit, .name = "Normal Hit", FW_KIND_ARRAYS(skillNormalHitBase, skillNormalHit),
     .slots = SS::Active, .type = ST::Active, .element = SE::Normal, .elementID = 0, .manaCost = 2,
     .manaMultiplier = 1.2f, .castTimeMultiplier = 1.5f, .damageEffectiveness = 1.5f, .damageDEffectiveness = 1,
     .armorEffectiveness = 1, .armorDEffectiveness = 1, .critChance = 5, .critMulti = 1.5f, .attackCount = 1},
    {.kind = SkillKind::FireHit, .name = "Fire Hit", FW_KIND_ARRAYS(skillFireHitBase, skillFireHit),
     .slots = SS::Active, .type = ST::Active, .element = SE::Fire, .elementID = 1, .manaCost = 2,
     .manaMultiplier = 1.2f, .castTimeMultiplier = 1.5f, .damageEffectiveness = 1.5f, .damageDEffectiveness = 1,
     .armorEffectiveness = 1, .armorDEffectiveness = 1, .critChance = 5, .critMulti = 1.5f, .attackCount = 1,
     .effect = Effect::Burn},
    {.kind = SkillKind::FrostHit, .name = "Frost Hit", FW_KIND_ARRAYS(skillIceHitBase, skillIceHit),
     .slots = SS::Active, .type = ST::Active, .element = SE::Frost, .elementID = 1, .manaCost = 2,
     .manaMultiplier = 1.2f, .castTimeMultiplier = 1.5f, .damageEffectiveness = 1.5f, .damageDEffectiveness = 1,
     .armorEffectiveness = 1, .armorDEffectiveness = 1, .critChance = 5, .critMulti = 1.5f, .attackCount = 1,
     .effect = Effect::Slow},
    {.kind = SkillKind::LightningHit, .name = "Lightning Hit",
     FW_KIND_ARRAYS(skillLightningHitBase, skillLightningHit), .slots = SS::Active, .type = ST::Active,
     .element = SE::Lightning, .elementID = 1, .manaCost = 2, .manaMultiplier = 1.2f, .castTimeMultiplier = 1.5f,
     .damageEffectiveness = 1.5f, .damageDEffectiveness = 1, .armorEffectiveness = 1, .armorDEffectiveness = 1,
     .critChance = 5, .critMulti = 1.5f, .attackCount = 1, .effect = Effect::Stun},
    {.kind = SkillKind::WindHit, .name = "Wind Hit", FW_KIND_ARRAYS(skillWingHitBase, skillWingHit),
     .slots = SS::Active, .type = ST::Active, .element = SE::Wind, .elementID = 1, .manaCost = 2,
     .manaMultiplier = 1.2f, .castTimeMultiplier = 0.9f, .damageEffectiveness = 0.9f, .damageDEffectiveness = 1,
     .armorEffectiveness = 1, .armorDEffectiveness = 1, .critChance = 5, .critMulti = 1.5f, .attackCount = 2},
    {.kind = SkillKind::ChaosHit, .name = "Chaos Hit", FW_KIND_ARRAYS(skillChaosHitBase, skillChaosHit),
     .slots = SS::Active, .type = ST::Active, .element = SE::Chaos, .elementID = 1, .manaCost = 2,
     .manaMultiplier = 1.2f, .castTimeMultiplier = 1.5f, .damageEffectiveness = 1.5f, .damageDEffectiveness = 1,
     .armorEffectiveness = 1, .armorDEffectiveness = 1, .critChance = 10, .critMulti = 2, .attackCount = 1},
    {.kind = SkillKind::HolyHit, .name = "Holy Hit", FW_KIND_ARRAYS(skillHolyHitBase, skillHolyHit),
     .slots = SS::Active, .type = ST::Active, .element = SE::Holy, .elementID = 1, .manaCost = 2,
     .manaMultiplier = 1.2f, .castTimeMultiplier = 1.5f, .damageEffectiveness = 1.5f, .damageDEffectiveness = 1,
     .armorEffectiveness = 1, .armorDEffectiveness = 1, .critChance = 5, .critMulti = 1.5f, .attackCount = 1,
     .effect = Effect::Regen},
    {.kind = SkillKind::MoreDamage, .name = "More Damage", FW_KIND_ARRAYS(skillDoubleDMGBase, skillDoubleDMG),
     .slots = SS::Support, .type = ST::Enhance, .element = SE::Normal, .elementID = 7, .manaCost = 0,
     .manaMultiplier = 1.5f, .castTimeMultiplier = 1.5f, .damageEffectiveness = 2, .damageDEffectiveness = 1,
     .armorEffectiveness = 0.6f, .armorDEffectiveness = 1, .critChance = 0, .critMulti = 1, .attackCount = 1},
    {.kind = SkillKind::FasterHit, .name = "Faster Hit", FW_KIND_ARRAYS(skillFasterHitBase, skillFasterHit),
     .slots = SS::Support, .type = ST::Enhance, .element = SE::Normal, .elementID = 7, .manaCost = 0,
     .manaMultiplier = 1.2f, .castTimeMultiplier = 0.9f, .damageEffectiveness = 0.9f, .damageDEffectiveness = 1,
     .armorEffectiveness = 1, .armorDEffectiveness = 1, .critChance = 0, .critMulti = 1, .attackCount = 1},
    {.kind = SkillKind::DoubleHit, .name = "Double Hit", FW_KIND_ARRAYS(skillDoubleHitBase, skillDoubleHit),
     .slots = SS::Support, .type = ST::Enhance, .element = SE::Normal, .elementID = 7, .manaCost = 0,
     .manaMultiplier = 1.2f, .castTimeMultiplier = 1.2f, .damageEffectiveness = 0.6f, .damageDEffectiveness = 1,
     .armorEffectiveness = 1, .armorDEffectiveness = 1, .critChance = 0, .critMulti = 1, .attackCount = 2},
    {.kind = SkillKind::MoreCritChance, .name = "More Crit Chance",
     FW_KIND_ARRAYS(skillCritChanceBase, skillCritChance), .slots = SS::Support, .type = ST::Enhance,
     .element = SE::Normal, .elementID = 7, .manaCost = 0, .manaMultiplier = 1.2f, .castTimeMultiplier = 1.2f,
     .damageEffectiveness = 1, .damageDEffectiveness = 1, .armorEffectiveness = 1, .armorDEffectiveness = 1,
     .critChance = 10, .critMulti = 1, .attackCount = 1},
    {.kind = SkillKind::MoreCritMultiplier, .name = "More Crit Multiplier",
     FW_KIND_ARRAYS(skillCritMultiBase, skillCritMulti), .slots = SS::Support, .type = ST::Enhance,
     .element = SE::Normal, .elementID = 7, .manaCost = 0, .manaMultiplier = 1.2f, .castTimeMultiplier = 1.2f,
     .damageEffectiveness = 1, .damageDEffectiveness = 1, .armorEffectiveness = 1, .armorDEffectiveness = 1,
     .critChance = 0, .critMulti = 2, .attackCount = 1},
    {.kind = SkillKind::ManaLeech, .name = "Mana Leech", FW_KIND_ARRAYS(skillManaLeachBase, skillManaLeach),
     .slots = SS::Support, .type = ST::Add, .element = SE::Normal, .elementID = 7, .manaCost = 0,
     .manaMultiplier = 0.9f, .castTimeMultiplier = 1.2f, .damageEffectiveness = 1.1f, .damageDEffectiveness = 1,
     .armorEffectiveness = 1, .armorDEffectiveness = 1, .critChance = 0, .critMulti = 1, .attackCount = 1,
     .effect = Effect::Regen},
    {.kind = SkillKind::ShieldBash, .name = "Shield Bash", FW_KIND_ARRAYS(skillShieldBashBase, skillShieldBash),
     .slots = SS::Active, .type = ST::Active, .element = SE::Normal, .defence = true, .elementID = 0, .manaCost = 2,
     .manaMultiplier = 1.2f, .castTimeMultiplier = 1.5f, .damageEffectiveness = 1.2f, .damageDEffectiveness = 1,
     .armorEffectiveness = 1.2f, .armorDEffectiveness = 1, .critChance = 5, .critMulti = 1.5f, .attackCount = 1},
    {.kind = SkillKind::LessEnemyArmor, .name = "Less Enemy Armor",
     FW_KIND_ARRAYS(skillLessArmorBase, skillLessArmor), .slots = SS::Support, .type = ST::Enhance,
     .element = SE::Normal, .elementID = 7, .manaCost = 0, .manaMultiplier = 1.2f, .castTimeMultiplier = 1.2f,
     .damageEffectiveness = 1.1f, .damageDEffectiveness = 1, .armorEffectiveness = 1, .armorDEffectiveness = 1.1f,
     .critChance = 0, .critMulti = 1, .attackCount = 1},
    {.kind = SkillKind::MoreArmor, .name = "More Armor", FW_KIND_ARRAYS(skillMoreArmorBase, skillMoreArmor),
     .slots = SS::Support, .type = ST::Enhance, .element = SE::Normal, .elementID = 7, .manaCost = 0,
     .manaMultiplier = 1.5f, .castTimeMultiplier = 1.5f, .damageEffectiveness = 0.8f, .damageDEffectiveness = 1,
     .armorEffectiveness = 1.2f, .armorDEffectiveness = 1, .critChance = 0, .critMulti = 1, .attackCount = 1},
    {.kind = SkillKind::LessEnemyDamage, .name = "Less Enemy Damage", FW_KIND_ARRAYS(skillLessDMGBase, skillLessDMG),
     .slots = SS::Support, .type = ST::Enhance, .element = SE::Normal, .elementID = 7, .manaCost = 0,
     .manaMultiplier = 1.2f, .castTimeMultiplier = 1.2f, .damageEffectiveness = 1.1f, .damageDEffectiveness = 1.1f,
     .armorEffectiveness = 1, .armorDEffectiveness = 1, .critChance = 0, .critMulti = 1, .attackCount = 1},
    {.kind = SkillKind::Thorns, .name = "Thorns", FW_KIND_ARRAYS(skillThornsBase, skillThorns), .slots = SS::Support,
     .type = ST::Enhance, .element = SE::Normal, .elementID = 7, .manaCost = 0, .manaMultiplier = 1.1f,
     .castTimeMultiplier = 1.3f, .damageEffectiveness = 1, .damageDEffectiveness = 1, .armorEffectiveness = 1.1f,
     .armorDEffectiveness = 1, .critChance = 0, .critMulti = 1, .attackCount = 1, .effect = Effect::Thorns},
};
// clang-format on

#undef FW_KIND_ARRAYS

// Compares each row's kind number with its position while compiling. Two swapped rows would
// otherwise give each kind the other's name, values and arrays without any error at run time.
constexpr bool inKindOrder() {
  for (int32_t n = 0; n < kSkillKindCount; ++n)
    if (kindNumber(kKinds[n].kind) != n) return false;
  return true;
}
// Adding a kind means a new row at the position of its number. A row left out at the end is
// value-initialised and would have to pass this test with its default kind.
static_assert(inKindOrder(), "kKinds is indexed by kind number");

// Indexes without a range check, so the kind must be one of the table's own. A number read from
// elsewhere has to be checked before it is turned into a kind.
const Kind& kindRow(SkillKind k) { return kKinds[kindNumber(k)]; }

using K = SkillKind;

// The pools: the hits in element order, and the supports.
constexpr SkillKind kActPool[7] = {K::NormalHit, K::FireHit,  K::FrostHit, K::LightningHit,
                                   K::WindHit,   K::ChaosHit, K::HolyHit};
// Shield Bash and Thorns stand in neither pool: 7 + 9 of the 18 kinds are listed. The lengths 7
// and 9 are written out again in refillPool, fillPools and repairPools, so a longer pool needs
// changes there too.
constexpr SkillKind kSprtPool[9] = {K::FasterHit,      K::MoreDamage,         K::DoubleHit,
                                    K::MoreCritChance, K::MoreCritMultiplier, K::ManaLeech,
                                    K::LessEnemyArmor, K::LessEnemyDamage,    K::MoreArmor};

// The five kinds that saves older than 0.37 do not carry.
constexpr SkillKind kLateKinds[5] = {K::ShieldBash, K::LessEnemyArmor, K::MoreArmor, K::LessEnemyDamage, K::Thorns};

// The table's values of a kind; with fullSetUp also ownership, card and
// the enumerations, which the value reset keeps.
void writeRecord(const Kind& k, Skill& s, bool fullSetUp) {
  // The name is more than a label: isKind recognises a skill by comparing it with the name in the
  // kind's first base copy.
  s.name = k.name;
  s.elementID = k.elementID;
  // Every record starts again at level 1 with the same upgrade cost of 10, whichever kind it is
  // and whether this is a set-up or a reset.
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
  // Writes just the figures of the kind's own effect group. The other groups are not cleared, so a
  // record keeps what it held there; a newly made one keeps its defaults.
  switch (k.effect) {
    case Effect::None: break;
    case Effect::Burn:
      s.dotChance = 10;
      // Stored as a fraction: 0.1 is shown as 0.1 x 100 = 10%, while dotChance above is a plain
      // 10. The slow and regen multipliers are fractions too, so 0.01 is shown as 1%.
      s.dotMulti = 0.1f;
      s.dotCount = 2;
      break;
    case Effect::Slow: s.slowMulti = 0.2f; break;
    // Already in percent, unlike the fractions around it; multiplying by 100 for display would
    // turn 5% into 500%.
    case Effect::Stun: s.stunChance = 5; break;
    case Effect::Regen:
      s.regenChance = 10;
      s.regenMulti = 0.01f;
      s.regenCount = 1;
      break;
    // A fraction again, so 1 is shown as 100% thorns damage.
    case Effect::Thorns: s.thorns = 1; break;
  }
  // The value reset ends here. Everything below would take skills away from the player or change
  // what sort of skill the record is, so a bought copy is still unlocked after the reset, with its
  // level back at 1.
  if (!fullSetUp) return;
  s.created = false;
  s.unlocked = false;
  s.SkillSlots = k.slots;
  s.SkillTypes = k.type;
  s.SkillElements = k.element;
  // Written for a defence kind alone; for the others skillDMGType stays as the record has it.
  if (k.defence) s.skillDMGType = SkillDMGType::DEF;
}

}  // namespace

// The member access binds tighter than ->*, so the row is looked up first and its pointer is then
// applied to this controller. The result is the live array, and changes through it change the
// controller.
Array<Ref<Skill>>& SkillController::baseArray(SkillKind kind) { return this->*kindRow(kind).base; }

// The current arrays hold the copies a player can own: the shop looks here for one that is not yet
// unlocked. The base arrays supply the shop's descriptions and the enemy pools.
Array<Ref<Skill>>& SkillController::currentArray(SkillKind kind) { return this->*kindRow(kind).current; }

const Array<Ref<Skill>>& SkillController::baseArray(SkillKind kind) const { return this->*kindRow(kind).base; }

// Compares by name, so it also recognises a copy that is in neither of the kind's arrays. When the
// first base copy is missing the answer is false, not a failure.
bool SkillController::isKind(const Skill& s, SkillKind kind) const {
  const Array<Ref<Skill>>& base = baseArray(kind);
  return base.inRange(0) && base[0] && s.name == base[0]->name;
}

// Makes sure that each of the 18 kinds has three records in both arrays, 108 in all.
// writeTableRecords and refillPool index and dereference without checks, so this has to run before
// them. Records that exist are left alone.
void SkillController::repairTable() {
  for (const Kind& k : kKinds)
    for (auto [field, array] : {std::pair{k.baseField, k.base}, std::pair{k.currentField, k.current}}) {
      Array<Ref<Skill>>& a = this->*array;
      // Comes before the loop because a[c] is read for c up to 2, which a missing or short array
      // could not answer.
      ensureLength(a, 3, field);
      for (int c = 0; c < 3; ++c)
        if (!a[c]) {
          // Table values rather than zeros: the pools may hand it to an
          // enemy before the table runs again.
          a[c] = New<Skill>();
          // The full set-up, since a new record has no ownership or enumerations worth keeping.
          // The replacement therefore counts as not owned, even if the lost one was.
          writeRecord(k, *a[c], true);
          reportRepair("Report Bug ID 21: Skill data " + std::string(field) + "[" + std::to_string(c) +
                       "] had no skill!");
        }
    }
}

// Rewrites all three copies of every kind in both arrays, in place: whoever holds a reference to a
// record, such as a pool, sees the new values. Needs repairTable first, because no copy is tested
// for null.
void SkillController::writeTableRecords(bool fullSetUp) {
  for (int c = 0; c < 3; ++c)
    for (const Kind& k : kKinds) {
      writeRecord(k, *(this->*k.base)[c], fullSetUp);
      writeRecord(k, *(this->*k.current)[c], fullSetUp);
    }
}

// The pool must already have room for 7 actives or 9 supports, and the base arrays must have their
// third copy. Entries are overwritten by position, so a pool that was reordered or thinned out is
// complete again afterwards.
void SkillController::refillPool(Array<Ref<Skill>>& pool, bool actives) {
  // Base copy 2 itself, never a copy of it: enemy levelling writes into it
  // and the next run of the table restores it.
  if (actives)
    for (int i = 0; i < 7; ++i) pool[i] = baseArray(kActPool[i])[2];
  else
    for (int i = 0; i < 9; ++i) pool[i] = baseArray(kSprtPool[i])[2];
}

// With newArrays the pools are replaced by arrays of exactly 7 and 9. Without it the existing
// arrays stay and are only brought up to length; their entries are refilled in both cases.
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

// Two ways through. While ascending, the records get their table values back, but ownership,
// prices and purchase counts stay. Otherwise everything starts afresh: prices, counts, ownership,
// values and pools.
void SkillController::skillData() {
  const bool valueReset = game.gameController().ascending;
  // Ahead of both branches, since each goes on to dereference the records.
  repairTable();
  if (valueReset) {
    // The pools may be filled before the values are written because they share the base records:
    // the next line's values reach the pool entries as well.
    fillPools(false);
    writeTableRecords(false);
    return;
  }
  // An array that exists keeps its length, and the loop below covers just that many entries; only
  // a missing one is made with 50.
  if (!skillcost) {
    skillcost = Array<double>::New(50);
    reportRepair("Report Bug ID 20: Skill data skillcost was missing or short!");
  }
  // One count for each price, so the loop can write both by the same index. The minimum of 1 keeps
  // the write to entry 0 below in range even when the price list is empty.
  ensureLength(skillpurchasedCount, skillcost.Length() > 0 ? skillcost.Length() : 1, "skillpurchasedCount");
  for (int32_t i = 0; i < skillcost.Length(); ++i) {
    // The common starting price. A purchase doubles every entry, so the prices run 10, 20, 40
    // until this set-up brings them back to 10.
    skillcost[i] = 10.0;
    skillpurchasedCount[i] = 0;
  }
  // Counts the Normal Hit copy that is unlocked below. The two must agree: the shop hides a kind's
  // button at a count of three, so with 1 here two more copies can be bought.
  skillpurchasedCount[0] = 1;
  writeTableRecords(true);
  // New arrays rather than refilled ones, so nothing is carried over from the pools before the
  // set-up.
  fillPools(true);
  skillNormalHit[0]->created = false;
  // Has to follow writeTableRecords(true), which locks every copy. The player thus starts with one
  // Normal Hit, taken from the current array and not from the base.
  skillNormalHit[0]->unlocked = true;
}

void SkillController::callforexistingPlayers() {
  // A save from 0.37 on carries these kinds, and the player may own copies
  // of them that the shop counts: remaking them would take those away.
  if (game.gameController().gameVersionStored < saveVersion::lateSkillKinds) renewLateKinds();
}

// Replaces the arrays outright instead of writing into them, so it works even when they are
// missing or short. All copies come out locked, which is why the caller tests the save's version
// first.
void SkillController::renewLateKinds() {
  for (SkillKind kind : kLateKinds) {
    const Kind& k = kindRow(kind);
    for (SkillArray array : {k.base, k.current}) {
      Array<Ref<Skill>> fresh = Array<Ref<Skill>>::New(3);
      for (int c = 0; c < 3; ++c) {
        fresh[c] = New<Skill>();
        writeRecord(k, *fresh[c], true);
      }
      // Assigned once all three records are filled, and separately for base and current, so the
      // two arrays share no records.
      this->*array = fresh;
    }
  }
}

void SkillController::repairPools() {
  // The selection indexes the active pool by element value (0 to 6) and
  // draws below each pool's length, so both must be non-empty and the
  // active one complete.
  const bool act = skillPoolAct.lengthOrZero() < 7;
  // One entry is enough here, so a support pool of 4 is left as it is, while an active pool of 6
  // is rebuilt.
  const bool sprt = skillPoolSprt.lengthOrZero() < 1;
  // The usual case: nothing is missing, and the table is not walked for repairs.
  if (!act && !sprt) return;
  // refillPool takes the third base copy of each listed kind, so these must exist before either
  // pool is rebuilt.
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
