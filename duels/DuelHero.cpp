// The opposing hero of the duels, enemy slot 1: its pre-cast step, damage
// total and hit on the hero. A mirror opponent reads the player's own live
// tree, pets, gear and skill rows; a PVP opponent its record. Both fight
// with enemy slot 1's stat record (the copy made at battle start, or the
// statistics built from the record).
#include <array>

#include "battle/BattleController.h"
#include "duels/DuelSteps.h"
#include "equipment/EquipController.h"
#include "hero/TreeController.h"
#include "maps/InventoryController.h"
#include "maps/PetController.h"
#include "platform/core/IntMath.h"
#include "platform/core/Random.h"
#include "shell/Game.h"
#include "shell/GameController.h"

namespace fw {

using namespace damage;
using namespace duels;

namespace {

// Talent nodes, or the record's flags that stand for them.
constexpr int32_t kPayWithHP = 302;    // a row costs five times its price in HP
constexpr int32_t kPaySplit = 323;     // half the price in HP, half in MP
constexpr int32_t kTurnScaling = 328;  // cast speed, cost and damage grow with the turns

// The unique item whose count takes percent off the cast time.
constexpr int32_t kCastItem = 3;
constexpr float kMinCast = 0.25f;
constexpr float kMaxCast = 5.0f;
constexpr int32_t kCounterIcon = 2;

enum class PayMode { MP, HP, Split };

// How the opposing hero pays for its current row.
struct Payment {
  bool scaling;
  PayMode mode;
  float manaFactor;
  const Array<int32_t>* manaCost;
};

struct PreCastSources {
  Payment pay;
  // Percents of the maximum regained per turn, summed.
  std::array<float, 2> hpRegen, mpRegen;
  float castBase;
  const Array<float>* castEff;
  // Percents off the cast time, applied one after the other, then a factor.
  std::array<float, 3> castCuts;
  int32_t castCutCount;
  float castMulti;
  // Percent added to the cast-time divisor.
  float frenzyBonus;
};

struct TotalSources {
  bool scaling;
  // The side whose damage rows (and, for a defence row, armour) strike,
  // and the side whose armour takes them.
  const UnitStats* attacker;
  const UnitStats* defender;
  const Array<int32_t>* rowTypes;
  const Array<float>* dmgEff;
  const Array<float>* dmgDEff;
  const Array<float>* thornsRow;
  float rowArmour;
  // Row values the armour is divided by.
  std::array<float, 5> armourDivisors;
  int32_t divisorCount;
  float critChance;
  std::array<float, 2> critChanceBonus;
  float critMultiRows;
  double critMultiBase;
  float critMultiBonus;
  float powerBonus;
  EffectSources effects;
};

struct HitSources {
  Payment pay;
  // Raised to 1 in place by an unpaid hit.
  const Array<float>* dmgEff;
  // Frenzy, power and armour charge chances.
  std::array<float, 3> chargeChance;
};

// Everything by which the two opponents differ; the sources are read
// afresh by every step. A source gives false when there is nothing to
// read (a PVP duel without its record).
struct HeroMode {
  bool (*preCastSources)(Game&, int32_t row, PreCastSources&);
  bool (*totalSources)(Game&, int32_t row, TotalSources&);
  bool (*hitSources)(Game&, HitSources&);
  float DamageController::*turnscalerHero;
  float DamageController::*turnscalerMP;
  // The turns that scale the pre-cast step.
  int32_t BattleController::*castTurns;
  Ref<UnitStats> DamageController::*record;
  int32_t DamageController::*armourCharges;
  int32_t DamageController::*powerCharges;
  double floor;
  // The mirror keeps the player's row types and skill panel up to date.
  bool refreshTypes;
  bool refreshPanel;
  const char* critText;
  HitTexts texts;
};

// ---- The mirror: the player's own live values.

// HP payment, when taken, decides; the split is looked at only without it.
template <class Taken>
PayMode payModeOf(Taken&& taken) {
  if (taken(kPayWithHP)) return PayMode::HP;
  return taken(kPaySplit) ? PayMode::Split : PayMode::MP;
}

Payment mirrorPayment(Game& game) {
  const TreeController& tree = game.treeController();
  const float equipCut = orNeutral(game.equipController().equipAdditive).manaMultiplier;
  const float treeCut = orNeutral(tree.treeAdditive).manaMultiplier;
  return {tree.nodeTaken(kTurnScaling), payModeOf([&](int32_t node) { return tree.nodeTaken(node); }),
          (100.0f - equipCut) / 100.0f * (100.0f - treeCut) / 100.0f, &game.skillController().skillRowManaCost};
}

bool mirrorPreCast(Game& game, int32_t, PreCastSources& s) {
  const UnitStats* hero = game.statsController().heroStats.get();
  if (!hero) return false;
  const TreeItem& tree = orNeutral(game.treeController().treeAdditive);
  const EquipItem& equip = orNeutral(game.equipController().equipAdditive);
  const PetItem& pets = orNeutral(game.petController().petAdditive);
  const Ref<Inventory> item = valueAt(game.inventoryController().inventoryUnlocked, kCastItem);
  s = {.pay = mirrorPayment(game),
       .hpRegen = {tree.hpregen, pets.hpregen},
       .mpRegen = {tree.mpregen, pets.mpregen},
       .castBase = hero->bAS - equip.bas - tree.bas,
       .castEff = &hero->scaledCastEFF,
       .castCuts = {static_cast<float>(item ? item->itemCount : 0), equip.castTimeMultiplier, tree.castTimeMultiplier},
       .castCutCount = 3,
       .castMulti = 1,
       .frenzyBonus = orNeutral(game.gameController().gVar).frenzyEff};
  return true;
}

bool mirrorTotal(Game& game, int32_t row, TotalSources& s) {
  StatsController& stats = game.statsController();
  const UnitStats* hero = stats.heroStats.get();
  const UnitStats* self = stats.enemyStats.get();
  if (!hero || !self) return false;
  const BattleController& battle = game.battleController();
  SkillController& skills = game.skillController();
  const TreeItem& tree = orNeutral(game.treeController().treeAdditive);
  const EquipItem& equip = orNeutral(game.equipController().equipAdditive);
  const Ref<globalVars>& global = game.gameController().gVar;
  DamageController& dc = game.damageController();

  s = {.scaling = game.treeController().nodeTaken(kTurnScaling),
       .attacker = hero,
       .defender = self,
       .rowTypes = &dc.dmgtype,
       .dmgEff = &skills.skillRowDMGEFF,
       .dmgDEff = &skills.skillRowDMGDEFF,
       .thornsRow = &skills.skillRowThorns,
       .rowArmour = valueAt(skills.skillERowAMREFF, row),
       .armourDivisors = {valueAt(skills.skillRowAMRDEFF, row)},
       .divisorCount = 5,
       .critChance = valueAt(skills.skillRowCritChanceEFF, row),
       .critChanceBonus = {equip.critChance, tree.critChance},
       .critMultiRows = valueAt(skills.skillRowCritMultiEFF, row),
       .critMultiBase = equip.critMulti,
       .critMultiBonus = tree.critMulti,
       .powerBonus = orNeutral(global).powerEff,
       .effects = {.skills = &skills.SkillActive,
                   .slotLevels = &skills.skillslotlevel,
                   .firstSlot = 0,
                   .stunCap = true,
                   .burnBase = 0,
                   .holyHP = {hero->cHP, hero->cHP, hero->cHP},
                   .holyMP = {hero->cMP, hero->cMP, hero->cMP},
                   .leechSupports = true,
                   .leechBase = hero->cMP,
                   .global = global.get(),
                   .lifeBase = hero->cHP,
                   .manaBase = hero->cMP}};
  // The player's pets' current rows add to the crit and thin the armour.
  for (const PetMembers& p : kPets) {
    const int32_t petRow = valueAt(battle.petTurnCount, p.cell);
    s.armourDivisors[static_cast<size_t>(p.cell) + 1] = valueAt(skills.*p.amrDEff, petRow);
    s.critChance += valueAt(skills.*p.critChance, petRow);
    s.critMultiRows += valueAt(skills.*p.critMulti, petRow);
  }
  return true;
}

bool mirrorHit(Game& game, HitSources& s) {
  const TreeItem& tree = orNeutral(game.treeController().treeAdditive);
  s = {mirrorPayment(game),
       &game.skillController().skillRowDMGEFF,
       {tree.frenzycharge, tree.powercharge, tree.armorcharge}};
  return true;
}

// ---- PVP: the opponent's record.

const PvpStats* opponent(Game& game) { return game.statsController().pvpStatsPVP.get(); }

Payment pvpPayment(const PvpStats& rec) {
  return {rec.tree328, payModeOf([&](int32_t node) { return node == kPayWithHP ? rec.tree302 : rec.tree323; }),
          rec.manaMulti, &rec.skillRowManaCost};
}

bool pvpPreCast(Game& game, int32_t, PreCastSources& s) {
  const PvpStats* rec = opponent(game);
  const UnitStats* self = game.statsController().enemyStats.get();
  if (!rec || !self) return false;
  s = {.pay = pvpPayment(*rec),
       .hpRegen = {rec->hpregen, 0},
       .mpRegen = {rec->mpregen, 0},
       .castBase = self->bAS,
       .castEff = &self->scaledCastEFF,
       .castCuts = {},
       .castCutCount = 0,
       .castMulti = rec->castMulti,
       .frenzyBonus = 0};
  return true;
}

bool pvpTotal(Game& game, int32_t row, TotalSources& s) {
  const PvpStats* rec = opponent(game);
  StatsController& stats = game.statsController();
  const UnitStats* hero = stats.heroStats.get();
  const UnitStats* self = stats.enemyStats.get();
  if (!rec || !hero || !self) return false;
  s = {.scaling = rec->tree328,
       .attacker = self,
       .defender = hero,
       .rowTypes = &rec->dmgtype,
       .dmgEff = &rec->skillRowDMGEFF,
       .dmgDEff = &rec->skillRowDMGDEFF,
       .thornsRow = &rec->skillRowThorns,
       // The player's own armour row, at the opponent's row.
       .rowArmour = valueAt(game.skillController().skillRowAMREFF, row),
       .armourDivisors = {valueAt(rec->skillRowAMRDEFF, row)},
       .divisorCount = 1,
       .critChance = valueAt(rec->skillRowCritChanceEFF, row),
       .critChanceBonus = {rec->critChance, 0},
       .critMultiRows = valueAt(rec->skillRowCritMultiEFF, row),
       .critMultiBase = rec->critMulti,
       .critMultiBonus = 0,
       .powerBonus = 0,
       .effects = {.skills = &rec->SkillActive,
                   .slotLevels = &rec->skillslotlevel,
                   .firstSlot = 0,
                   .stunCap = true,
                   .burnBase = 0,
                   .holyHP = {self->cHP, self->cHP, self->cHP},
                   .holyMP = {self->cMP, self->cMP, self->cMP},
                   .leechSupports = true,
                   .leechBase = self->cMP,
                   .global = rec->gVar.get(),
                   .lifeBase = self->cHP,
                   .manaBase = self->cMP}};
  return true;
}

bool pvpHit(Game& game, HitSources& s) {
  const PvpStats* rec = opponent(game);
  if (!rec) return false;
  s = {pvpPayment(*rec), &rec->skillRowDMGEFF, {rec->chargeFrenzy, rec->chargePower, rec->chargeArmor}};
  return true;
}

using DC = DamageController;
using BC = BattleController;

// clang-format off
constexpr std::array<HeroMode, kModes> kHero{{
    {mirrorPreCast, mirrorTotal, mirrorHit, &DC::turnscalerHeroSelf, &DC::turnscalerMPSelf,
     &BC::heroTurnCountTotal, &DC::enemyTotalDMGSelf, &DC::armorchargeE, &DC::powercharge, 3.0, true, true,
     "Mirror critical attack incoming!",
     {"Mirror dealt ", "Mirror burned the hero!", "Mirror stunned the hero!", "Mirror slowed the hero!"}},
    {pvpPreCast, pvpTotal, pvpHit, &DC::turnscalerHeroPVP, &DC::turnscalerMPPVP,
     &BC::enemyTurnCountTotal, &DC::enemyTotalDMGPVP, &DC::armorcharge, &DC::powerchargeE, 1.0, false, false,
     "PVP critical attack incoming!",
     {"PVP dealt ", "PVP burned the hero!", "PVP stunned the hero!", "PVP slowed the hero!"}},
}};
// clang-format on

// The opposing side's charges, rolled after each of its hero's hits.
struct Charge {
  int32_t DC::*count;
  bool DC::*running;
  Routine (DC::*decay)();
  const char* name;
};

// clang-format off
constexpr std::array<Charge, 3> kCharges{{
    {&DC::frenzychargeE, &DC::frenzychargeboolE, &DC::frenzyChargeE, "frenzyChargeE"},
    {&DC::powerchargeE, &DC::powerchargeboolE, &DC::powerChargeE, "powerChargeE"},
    {&DC::armorchargeE, &DC::armorchargeboolE, &DC::armorChargeE, "armorChargeE"},
}};
// clang-format on

// The row's price in the payment mode (for a split, each half), single
// precision.
float rowPrice(const Payment& p, const UnitStats& self, int32_t row, float turnscaler) {
  const float base = valueAt(self.scaledMPEFF, row) * static_cast<float>(valueAt(*p.manaCost, row)) * p.manaFactor;
  switch (p.mode) {
    case PayMode::HP: return turnscaler * (base * 5.0f);
    case PayMode::Split: return turnscaler * (base * 0.5f);
    case PayMode::MP: break;
  }
  return turnscaler * base;
}

bool canPay(PayMode mode, const UnitStats& self, double price) {
  switch (mode) {
    case PayMode::HP: return self.cHP >= price;
    case PayMode::Split: return self.cMP >= price && self.cHP >= price;
    case PayMode::MP: break;
  }
  return self.cMP >= price;
}

void payFrom(double& pool, double price) {
  pool -= price;
  if (pool < 0) pool = 0;
}

void pay(PayMode mode, UnitStats& self, double price) {
  if (mode != PayMode::MP) payFrom(self.cHP, price);
  if (mode != PayMode::HP) payFrom(self.cMP, price);
}

// Regains a share of the maximum, never past it; the number shows the
// amount regained.
void regenerate(DamageController& dc, double& current, double max, const std::array<float, 2>& percents,
                int32_t shown) {
  if (!(percents[0] + percents[1] > 0) || !(current < max)) return;
  double amount = max * static_cast<double>(percents[0] / 100.0f + percents[1] / 100.0f);
  if (current + amount > max) amount = max - current;
  current += amount;
  dc.damageController(shown, amount);
}

void preCast(DamageController& dc, const HeroMode& m) {
  Game& game = dc.game;
  UnitStats* record = game.statsController().enemyStats.get();
  const BattleController& battle = game.battleController();
  const int32_t row = battle.enemyTurnCount;
  PreCastSources s;
  if (!record || !m.preCastSources(game, row, s)) return;
  UnitStats& self = *record;

  const float turns = static_cast<float>(battle.*m.castTurns);
  float& turnscaler = dc.*m.turnscalerHero;
  turnscaler = s.pay.scaling ? turns * 0.05f + 1.0f : 1.0f;
  dc.*m.turnscalerMP = s.pay.scaling ? turns * 0.01f + 1.0f : 1.0f;

  regenerate(dc, self.cHP, self.mHP, s.hpRegen, floating::kEnemyHPGain);
  // Paying with HP, the opponent regains no MP.
  if (s.pay.mode != PayMode::HP) regenerate(dc, self.cMP, self.mMP, s.mpRegen, floating::kEnemyMPGain);
  const bool affordable = canPay(s.pay.mode, self, rowPrice(s.pay, self, row, dc.*m.turnscalerMP));

  float cast = s.castBase;
  if (affordable) cast *= valueAt(*s.castEff, row);
  for (int32_t i = 0; i < s.castCutCount; ++i) cast = cast * (100.0f - s.castCuts[static_cast<size_t>(i)]) / 100.0f;
  cast = cast * s.castMulti;
  cast = cast / (turnscaler + static_cast<float>(dc.frenzychargeE) / 100.0f + s.frenzyBonus / 100.0f);
  cast = clampf(cast, kMinCast, kMaxCast);
  takePlayerSlows(dc, cast);
  self.cAS = clampf(cast, kMinCast, kMaxCast);
}

// An attack row: each element against the defender's armour, the floor,
// then the crit roll.
void attackTotal(DamageController& dc, const HeroMode& m, const TotalSources& s, int32_t row, float turn,
                 float armourCharge, float power, UnitStats& t) {
  Game& game = dc.game;
  t.scaledBase = s.attacker->scaledBase;
  for (int32_t e = 0; e < elements::count; ++e) {
    const double dealt = valueAt(s.attacker->*elements::scaledDamage[e], row) * static_cast<double>(power) * turn;
    double armour = s.defender->*elements::scaledArmor[e] * static_cast<double>(armourCharge) * s.rowArmour;
    for (int32_t i = 0; i < s.divisorCount; ++i) armour *= reciprocal(s.armourDivisors[static_cast<size_t>(i)]);
    const double sum = dealt + armour;
    t.*elements::flatDamage[e] = sum == 0 ? 0.0 : finitePart(dealt * dealt / sum);
  }
  t.totalDMGfromATK = t.scaledBase + t.PDMG + t.FDMG + t.IDMG + t.LDMG + t.WDMG + t.CDMG + t.HDMG;
  if (t.totalDMGfromATK < m.floor) t.totalDMGfromATK = m.floor;

  const float roll = game.random().Range(0.0f, 100.0f);
  const float chance = s.critChance * (s.critChanceBonus[0] / 100.0f + 1.0f) * (s.critChanceBonus[1] / 100.0f + 1.0f);
  if (roll <= chance) {
    const double multiplier = (s.critMultiBase / 100.0 + 1.0) * static_cast<double>(s.critMultiRows) *
                              static_cast<double>(s.critMultiBonus / 100.0f + 1.0f);
    t.totalDMGfromATK *= multiplier;
    t.FDMG = finitePart(t.FDMG * multiplier);
    t.HDMG = finitePart(t.HDMG * multiplier);
    dc.critAttackH = true;
    logLine(game, m.critText);
  }
  t.totalDMG = t.totalDMGfromATK;
}

void total(DamageController& dc, const HeroMode& m) {
  Game& game = dc.game;
  const BattleController& battle = game.battleController();
  const int32_t row = battle.enemyTurnCount;
  TotalSources s;
  if (!m.totalSources(game, row, s)) return;
  UnitStats& t = *(dc.*m.record);
  t.totalDMG = t.totalDMGfromDef = t.totalDMGfromATK = 0;
  if (m.refreshTypes) {
    const Array<Ref<Skill>>& active = game.skillController().SkillActive;
    for (int32_t k = 0; k < kRows; ++k)
      if (const Skill* first = skillAt(active, 4 * k))
        put(dc.dmgtype, k, first->skillDMGType == SkillDMGType::DEF ? 1 : 0);
  }

  const float turn = s.scaling ? static_cast<float>(battle.enemyTurnCountTotal) * 0.1f + 1.0f : 1.0f;
  const int32_t armourCharges = dc.*m.armourCharges;
  const int32_t powerCharges = dc.*m.powerCharges;
  const float armourCharge = armourCharges >= 1 ? static_cast<float>(armourCharges) / 100.0f + 1.0f : 1.0f;
  const float power =
      powerCharges >= 1 ? static_cast<float>(powerCharges) / 100.0f + 1.0f + s.powerBonus / 100.0f : 1.0f;

  if (valueAt(*s.rowTypes, row) != 0) {
    // A defence row strikes with the attacker's own armour: no parts, no
    // floor, no crit.
    const UnitStats& a = *s.attacker;
    const double armour = a.sPArmor + a.sFArmor + a.sIArmor + a.sLArmor + a.sWArmor + a.sCArmor + a.sHArmor;
    t.totalDMGfromDef = armour * valueAt(*s.dmgEff, row) * turn * power;
    t.totalDMG = t.totalDMGfromDef;
  } else {
    attackTotal(dc, m, s, row, turn, armourCharge, power, t);
  }

  if (dc.edmgdeff) {
    t.totalDMG = t.totalDMG * dc.edmgefff;
    dc.edmgefff = 1;
    dc.edmgdeff = false;
  }
  t.totalDMG = finiteTotal(t.totalDMG);
  put(dc.eDamage, row, t.totalDMG);
  if (m.refreshPanel) game.uiController().skillRowInfoInfo();

  // A reduction row of 0 (a missing one reads as 0) arms the mark and
  // leaves its factor; one that is negative, not a number or too small to
  // divide by arms nothing.
  const float reduction = valueAt(*s.dmgDEff, row);
  armMarks(dc, kHeroMarks, valueAt(*s.thornsRow, row), reduction == 0 || usableDivisor(reduction) ? reduction : 1.0f);
  s.effects.burnBase = t.FDMG;
  prepareEffects(dc, kEnemyEffects[0], s.effects);
  dc.enemyTotalDMG = dc.*m.record;
}

void hit(DamageController& dc, const HeroMode& m) {
  Game& game = dc.game;
  BattleController& battle = game.battleController();
  StatsController& stats = game.statsController();
  UnitStats* record = stats.enemyStats.get();
  UnitStats* heroRecord = stats.heroStats.get();
  // The last stand shields the hero from the opposing hero, not from its
  // pets.
  if (battle.cannotdie || !record || !(record->cHP > 0) || battle.battleSequenceEnded || !heroRecord) return;
  HitSources s;
  if (!m.hitSources(game, s)) return;
  UnitStats& self = *record;
  UnitStats& hero = *heroRecord;
  const int32_t row = battle.enemyTurnCount;

  // The hit scales its price with the opponent's own turns, whatever the
  // pre-cast step counted.
  float& turnscaler = dc.*m.turnscalerMP;
  turnscaler = s.pay.scaling ? static_cast<float>(battle.enemyTurnCountTotal) * 0.01f + 1.0f : 1.0f;
  const double price = rowPrice(s.pay, self, row, turnscaler);
  const bool paid = canPay(s.pay.mode, self, price);
  if (paid) pay(s.pay.mode, self, price);
  const double full = orNeutral(dc.enemyTotalDMG).totalDMG;
  strikeHero(dc, paid ? full : unpaidAmount(full, *s.dmgEff, row), paid, kEnemyEffects[0], row, m.texts);

  for (size_t i = 0; i < kCharges.size(); ++i) {
    const Charge& c = kCharges[i];
    const int32_t roll = game.random().Range(1, 101);
    if (!(s.chargeChance[i] >= static_cast<float>(roll))) continue;
    dc.*c.count = wrapAdd(dc.*c.count, 1);
    if (!(dc.*c.running)) game.scheduler().start(&dc, (dc.*c.decay)(), 0, c.name);
  }

  // The player's hero counters with its own chance, in both modes.
  const float counter =
      orNeutral(game.treeController().treeAdditive).counter + orNeutral(game.petController().petAdditive).counter;
  if (!(hero.cHP > 0) || !(counter > 0)) return;
  const int32_t roll = game.random().Range(0, 101);
  if (!(counter >= static_cast<float>(roll))) return;
  const double amount = orNeutral(dc.heroTotalDMG).totalDMG;
  woundEnemy(dc, 1, amount);
  showIcon(dc.status, kCounterIcon);
  dc.damageController(floating::kHeroCounterOnEnemy[0], amount);
  logLine(game, "Hero countered the attack!");
}

}  // namespace

void DamageController::checkManaSelf() { preCast(*this, kHero[kMirror]); }
void DamageController::calculateTotalEDMGSelf() { total(*this, kHero[kMirror]); }
void DamageController::heroDamageCalcSelf() { hit(*this, kHero[kMirror]); }

void DamageController::checkManaPVP() { preCast(*this, kHero[kPvp]); }
void DamageController::calculateTotalEDMGPVP() { total(*this, kHero[kPvp]); }
void DamageController::heroDamageCalcPVP() { hit(*this, kHero[kPvp]); }

}  // namespace fw
