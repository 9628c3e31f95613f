// The opposing pets of the duels, enemy slots 2 to 5: pre-cast step, damage
// total and hit on the hero. A mirror pet is the player's pet of the same
// cell with the player's pet rows; a PVP pet is the record's. A pet's turn
// is paid from the opposing hero's MP and its total is a share of the
// opposing hero's latest total.
#include <array>

#include "battle/BattleController.h"
#include "duels/DuelSteps.h"
#include "maps/PetController.h"
#include "maps/PetSlot.h"
#include "shell/Game.h"

namespace fw {

using namespace damage;
using namespace duels;

namespace {

// Bounds of a pet's cast time, applied before and after the player's slows.
constexpr float kMinCast = 0.5f;
constexpr float kMaxCast = 10.0f;

using DC = DamageController;
using SC = SkillController;
using BC = BattleController;
using PS = PvpStats;

// One opposing pet as both modes see it. Pet K (1 to 4) stands in enemy
// slot K + 1 and mirrors the player's pet cell K - 1.
struct OpposingPet {
  // The player's pet cell, used by the mirror to find the pet; the PVP source goes by the record
  // members below instead.
  int32_t cell;
  // The stat record of the enemy slot; the pre-cast step writes the cast time into it.
  Ref<UnitStats> StatsController::*slot;
  // Where the total step leaves its result for the hit step.
  Ref<UnitStats> DC::*total;
  // The battle's counter for this pet, used as the index into all its rows. The steps here read it
  // and do not advance it.
  int32_t BC::*row;
  // The effect members that the total step prepares and a paid hit reads, so both steps must use
  // the same entry.
  RowEffects effects;
  // The mirror's rows and row types (rebuilt by every total).
  Array<float> SC::*mpEff;
  Array<int32_t> SC::*manaCost;
  Array<float> SC::*castEff;
  // Scales the pet's share of the hero's total, and is also handed to unpaidAmount when the MP
  // falls short.
  Array<float> SC::*dmgEff;
  Array<Ref<Skill>> SC::*skills;
  // 1 for a defence row, 0 for an attack row.
  Array<int32_t> DC::*dmgtype;
  // The record's members of the same names, its active flag and pet item.
  Array<float> PS::*pvpMpEff;
  Array<int32_t> PS::*pvpManaCost;
  Array<float> PS::*pvpCastEff;
  Array<float> PS::*pvpDmgEff;
  Array<Ref<Skill>> PS::*pvpSkills;
  Array<int32_t> PS::*pvpDmgtype;
  // Being active is not enough to take part: pvpPet also asks for the item and full rows.
  bool PS::*active;
  Ref<PetItem> PS::*item;
  // Indexed by Mode, so the mirror's texts stand first and the PVP texts second.
  std::array<HitTexts, kModes> texts;
};

// clang-format off
constexpr std::array<OpposingPet, 4> kOpposingPets{{
    {0, &StatsController::enemyStatsTwo, &DC::enemyTotalDMGTwo, &BC::enemyTurnCountTwo, kEnemyEffects[1],
     &SC::skillRowMPEFFPone, &SC::skillRowManaCostPone, &SC::skillRowCastEFFPone, &SC::skillRowDMGEFFPone,
     &SC::SkillActivePetOne, &DC::petOnedmgtype,
     &PS::skillRowMPEFFPone, &PS::skillRowManaCostPone, &PS::skillRowCastEFFPone, &PS::skillRowDMGEFFPone,
     &PS::SkillActivePetOne, &PS::petOnedmgtype, &PS::petOneActive, &PS::petOneScript,
     {{{"Mirror Pet 1 dealt ", "Mirror Pet 1 burned the hero!", "Mirror Pet 1 stunned the hero!", "Mirror Pet 1 slowed the hero!"},
       {"PVP Pet 1 dealt ", "PVP Pet 1 burned the hero!", "PVP Pet 1 stunned the hero!", "PVP Pet 1 slowed the hero!"}}}},
    {1, &StatsController::enemyStatsThree, &DC::enemyTotalDMGThree, &BC::enemyTurnCountThree, kEnemyEffects[2],
     &SC::skillRowMPEFFPtwo, &SC::skillRowManaCostPtwo, &SC::skillRowCastEFFPtwo, &SC::skillRowDMGEFFPtwo,
     &SC::SkillActivePetTwo, &DC::petTwodmgtype,
     &PS::skillRowMPEFFPtwo, &PS::skillRowManaCostPtwo, &PS::skillRowCastEFFPtwo, &PS::skillRowDMGEFFPtwo,
     &PS::SkillActivePetTwo, &PS::petTwodmgtype, &PS::petTwoActive, &PS::petTwoScript,
     {{{"Mirror Pet 2 dealt ", "Mirror Pet 2 burned the hero!", "Mirror Pet 2 stunned the hero!", "Mirror Pet 2 slowed the hero!"},
       {"PVP Pet 2 dealt ", "PVP Pet 2 burned the hero!", "PVP Pet 2 stunned the hero!", "PVP Pet 2 slowed the hero!"}}}},
    {2, &StatsController::enemyStatsFour, &DC::enemyTotalDMGFour, &BC::enemyTurnCountFour, kEnemyEffects[3],
     &SC::skillRowMPEFFPthree, &SC::skillRowManaCostPthree, &SC::skillRowCastEFFPthree, &SC::skillRowDMGEFFPthree,
     &SC::SkillActivePetThree, &DC::petThreedmgtype,
     &PS::skillRowMPEFFPthree, &PS::skillRowManaCostPthree, &PS::skillRowCastEFFPthree, &PS::skillRowDMGEFFPthree,
     &PS::SkillActivePetThree, &PS::petThreedmgtype, &PS::petThreeActive, &PS::petThreeScript,
     {{{"Mirror Pet 3 dealt ", "Mirror Pet 3 burned the hero!", "Mirror Pet 3 stunned the hero!", "Mirror Pet 3 slowed the hero!"},
       {"PVP Pet 3 dealt ", "PVP Pet 3 burned the hero!", "PVP Pet 3 stunned the hero!", "PVP Pet 3 slowed the hero!"}}}},
    {3, &StatsController::enemyStatsFive, &DC::enemyTotalDMGFive, &BC::enemyTurnCountFive, kEnemyEffects[4],
     &SC::skillRowMPEFFPfour, &SC::skillRowManaCostPfour, &SC::skillRowCastEFFPfour, &SC::skillRowDMGEFFPfour,
     &SC::SkillActivePetFour, &DC::petFourdmgtype,
     &PS::skillRowMPEFFPfour, &PS::skillRowManaCostPfour, &PS::skillRowCastEFFPfour, &PS::skillRowDMGEFFPfour,
     &PS::SkillActivePetFour, &PS::petFourdmgtype, &PS::petFourActive, &PS::petFourScript,
     {{{"Mirror Pet 4 dealt ", "Mirror Pet 4 burned the hero!", "Mirror Pet 4 stunned the hero!", "Mirror Pet 4 slowed the hero!"},
       {"PVP Pet 4 dealt ", "PVP Pet 4 burned the hero!", "PVP Pet 4 stunned the hero!", "PVP Pet 4 slowed the hero!"}}}},
}};
// clang-format on

// What one step reads of an opposing pet. `item` is null for an absent
// pet; the rows and the skill list are there even then (empty when the
// PVP duel has no record).
struct PetSources {
  // Each step tests this before it uses the pet's own values; petPrice relies on that test.
  const PetItem* item;
  // Base cast time; stays 0 for an absent pet.
  float bAS;
  // This and the pointers below lead into the live controllers or the record and own nothing, so
  // each step fetches its sources anew and does not keep them.
  const Array<float>* mpEff;
  const Array<int32_t>* manaCost;
  const Array<float>* castEff;
  const Array<float>* dmgEff;
  const Array<Ref<Skill>>* skills;
  const Array<int32_t>* rowTypes;
};

// The row pointers are set before the pet is looked up, because the total step refreshes the row
// types and prepares the effects even for an empty cell.
PetSources mirrorPet(Game& game, const OpposingPet& p) {
  SkillController& skills = game.skillController();
  PetSources s{nullptr,
               0,
               &(skills.*p.mpEff),
               &(skills.*p.manaCost),
               &(skills.*p.castEff),
               &(skills.*p.dmgEff),
               &(skills.*p.skills),
               &(game.damageController().*p.dmgtype)};
  const PetSlot* pet = game.petController().placedPet(p.cell);
  // A placed pet lacking its item or its stats counts as absent. The base cast time comes from the
  // stats here, whereas a PVP pet takes it from the item.
  if (pet && pet->petitem && pet->petstats) {
    s.item = pet->petitem.get();
    s.bAS = pet->petstats->bAS;
  }
  return s;
}

// A record's rows of one pet are usable when each holds a row entry.
bool fullRows(const PvpStats& rec, const OpposingPet& p) {
  // A missing array counts as length 0 and so fails the test. The skill list and the row types are
  // not part of it.
  return (rec.*p.pvpMpEff).lengthOrZero() >= kRows && (rec.*p.pvpManaCost).lengthOrZero() >= kRows &&
         (rec.*p.pvpCastEff).lengthOrZero() >= kRows && (rec.*p.pvpDmgEff).lengthOrZero() >= kRows;
}

PetSources pvpPet(Game& game, const OpposingPet& p) {
  // The sources keep pointers into rec, so it must stay a reference; a local copy would leave them
  // dangling on return.
  const PvpStats& rec = orNeutral(game.statsController().pvpStatsPVP);
  PetSources s{nullptr,
               0,
               &(rec.*p.pvpMpEff),
               &(rec.*p.pvpManaCost),
               &(rec.*p.pvpCastEff),
               &(rec.*p.pvpDmgEff),
               &(rec.*p.pvpSkills),
               &(rec.*p.pvpDmgtype)};
  // A pet marked active without its item or rows takes no part.
  const PetItem* item = (rec.*p.item).get();
  if (rec.*p.active && item && fullRows(rec, p)) {
    s.item = item;
    s.bAS = item->bAS;
  }
  return s;
}

// What differs between the two modes; the steps below are otherwise shared.
struct PetMode {
  PetSources (*sources)(Game&, const OpposingPet&);
  // The mirror rebuilds its row types from the player's current skills, while a PVP pet uses the
  // types stored in the record.
  bool refreshTypes;
};

// Indexed by Mode, so the order must match kMirror and kPvp.
constexpr std::array<PetMode, kModes> kPetModes{{{mirrorPet, true}, {pvpPet, false}}};

// The row's price, paid from the opposing hero's MP.
float petPrice(const PetSources& s, int32_t row) {
  // The item must not be null. With a row factor of 2, a mana cost of 30 and a dmgBase of 0.5 the
  // price is 30 MP. The same dmgBase scales the damage, so a pet with a smaller share also pays
  // less.
  return valueAt(*s.mpEff, row) * static_cast<float>(valueAt(*s.manaCost, row)) * s.item->dmgBase;
}

// Sets the slot's cast time and takes no MP. The hit step works out the price again and pays then,
// so a row affordable here may no longer be so when the pet strikes.
void preCast(DamageController& dc, const OpposingPet& p, Mode mode) {
  Game& game = dc.game;
  StatsController& stats = game.statsController();
  UnitStats* slot = (stats.*p.slot).get();
  const PetSources s = kPetModes[mode].sources(game, p);
  if (!slot || !s.item) return;
  const int32_t row = game.battleController().*p.row;
  const double mana = orNeutral(stats.enemyStats).cMP;
  float cast = s.bAS;
  // The row's cast factor counts only when the price can be met: a base of 2 with a factor of 1.5
  // gives 3, but stays 2 when the MP is short.
  if (mana >= petPrice(s, row)) cast *= valueAt(*s.castEff, row);
  // The first clamp gives takePlayerSlows a value within bounds, and the one below bounds what is
  // left after it.
  cast = clampf(cast, kMinCast, kMaxCast);
  takePlayerSlows(dc, cast);
  slot->cAS = clampf(cast, kMinCast, kMaxCast);
}

// Must follow the opposing hero's total, which it reads through enemyTotalDMG. A hero total of
// 1000 with a dmgBase of 0.25 and a row factor of 2 gives the pet 500.
void total(DamageController& dc, const OpposingPet& p, Mode mode) {
  Game& game = dc.game;
  const PetSources s = kPetModes[mode].sources(game, p);
  UnitStats& t = *(dc.*p.total);
  if (kPetModes[mode].refreshTypes) {
    Array<int32_t>& types = dc.*p.dmgtype;
    renew(types, kRows);
    // Four skills make a row and the first decides its type, so row 2 looks at skill 8. A row
    // without a first skill keeps what renew left there.
    for (int32_t k = 0; k < kRows; ++k)
      if (const Skill* first = skillAt(*s.skills, 4 * k)) types[k] = first->skillDMGType == SkillDMGType::DEF ? 1 : 0;
  }
  // Cleared before the item is tested, so an absent pet ends with a total of 0 and not with that
  // of an earlier turn.
  t.totalDMG = t.totalDMGfromDef = t.totalDMGfromATK = 0;

  const int32_t row = game.battleController().*p.row;
  if (s.item) {
    // The hero's total already contains its critical multiplier, so a critical hit raises the
    // pet's share too.
    const double v = finiteTotal(orNeutral(dc.enemyTotalDMG).totalDMG * s.item->dmgBase * valueAt(*s.dmgEff, row));
    (valueAt(*s.rowTypes, row) != 0 ? t.totalDMGfromDef : t.totalDMGfromATK) = v;
    // The same value goes into the total and into one of the two parts, chosen by the row type;
    // the other part stays 0.
    t.totalDMG = v;
  }
  // A pet's Holy rows 0 and 1 regenerate from the slot's Holy part (left by
  // the slot's last normal battle), row 2 from the pet's own total.
  prepareEffects(dc, p.effects,
                 {.skills = s.skills,
                  .slotLevels = nullptr,
                  .firstSlot = 0,
                  .stunCap = false,
                  .burnBase = t.FDMG,
                  .holyHP = {t.HDMG, t.HDMG, t.totalDMG},
                  .holyMP = {t.HDMG, t.HDMG, t.totalDMG},
                  .leechSupports = true,
                  .leechBase = t.totalDMG,
                  .global = nullptr,
                  .lifeBase = 0,
                  .manaBase = 0});
}

// Unlike the opposing hero's hit, this does not look at cannotdie, so the hero's last stand does
// not stop the pets.
void hit(DamageController& dc, const OpposingPet& p, Mode mode) {
  Game& game = dc.game;
  StatsController& stats = game.statsController();
  const BattleController& battle = game.battleController();
  const UnitStats* hero = stats.heroStats.get();
  UnitStats* opposingHero = stats.enemyStats.get();
  if (!hero || !(hero->cHP > 0) || battle.battleSequenceEnded || !opposingHero) return;
  const PetSources s = kPetModes[mode].sources(game, p);
  if (!s.item) return;
  const int32_t row = battle.*p.row;
  const double price = petPrice(s, row);
  // All four pets and the hero draw on one MP pool: with 100 MP left, a pet paying 60 leaves too
  // little for another's price of 50. MP equal to the price is enough.
  const bool paid = opposingHero->cMP >= price;
  if (paid) {
    opposingHero->cMP -= price;
    if (opposingHero->cMP < 0) opposingHero->cMP = 0;
  }
  // Reads what the total step stored, so that step has to run before the hit.
  const double full = orNeutral(dc.*p.total).totalDMG;
  // An unpaid hit leaves the MP alone, takes its amount from unpaidAmount and starts no row
  // effects.
  strikeHero(dc, paid ? full : unpaidAmount(full, *s.dmgEff, row), paid, p.effects, row,
             p.texts[static_cast<size_t>(mode)]);
}

}  // namespace

// The mirror's entry points. Table entry 0 is Pet One, so each index is one below the pet's
// number.
void DamageController::checkPetOneManaSelf() { preCast(*this, kOpposingPets[0], kMirror); }
void DamageController::checkPetTwoManaSelf() { preCast(*this, kOpposingPets[1], kMirror); }
void DamageController::checkPetThreeManaSelf() { preCast(*this, kOpposingPets[2], kMirror); }
void DamageController::checkPetFourManaSelf() { preCast(*this, kOpposingPets[3], kMirror); }
void DamageController::calculatePetOneTotalHDMGSelf() { total(*this, kOpposingPets[0], kMirror); }
void DamageController::calculatePetTwoTotalHDMGSelf() { total(*this, kOpposingPets[1], kMirror); }
void DamageController::calculatePetThreeTotalHDMGSelf() { total(*this, kOpposingPets[2], kMirror); }
void DamageController::calculatePetFourTotalHDMGSelf() { total(*this, kOpposingPets[3], kMirror); }
void DamageController::petOneDamageCalcSelf() { hit(*this, kOpposingPets[0], kMirror); }
void DamageController::petTwoDamageCalcSelf() { hit(*this, kOpposingPets[1], kMirror); }
void DamageController::petThreeDamageCalcSelf() { hit(*this, kOpposingPets[2], kMirror); }
void DamageController::petFourDamageCalcSelf() { hit(*this, kOpposingPets[3], kMirror); }

// The PVP entry points run the same steps on the same table entries; the mode alone switches the
// sources and the texts.
void DamageController::checkPetOneManaPVP() { preCast(*this, kOpposingPets[0], kPvp); }
void DamageController::checkPetTwoManaPVP() { preCast(*this, kOpposingPets[1], kPvp); }
void DamageController::checkPetThreeManaPVP() { preCast(*this, kOpposingPets[2], kPvp); }
void DamageController::checkPetFourManaPVP() { preCast(*this, kOpposingPets[3], kPvp); }
void DamageController::calculatePetOneTotalHDMGPVP() { total(*this, kOpposingPets[0], kPvp); }
void DamageController::calculatePetTwoTotalHDMGPVP() { total(*this, kOpposingPets[1], kPvp); }
void DamageController::calculatePetThreeTotalHDMGPVP() { total(*this, kOpposingPets[2], kPvp); }
void DamageController::calculatePetFourTotalHDMGPVP() { total(*this, kOpposingPets[3], kPvp); }
void DamageController::petOneDamageCalcPVP() { hit(*this, kOpposingPets[0], kPvp); }
void DamageController::petTwoDamageCalcPVP() { hit(*this, kOpposingPets[1], kPvp); }
void DamageController::petThreeDamageCalcPVP() { hit(*this, kOpposingPets[2], kPvp); }
void DamageController::petFourDamageCalcPVP() { hit(*this, kOpposingPets[3], kPvp); }

}  // namespace fw
