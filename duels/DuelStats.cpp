// The PVP opponent's stat record, made at the start of every PVP battle.
#include <array>

#include "platform/core/Log.h"
#include "shell/Game.h"
#include "stats/ElementMembers.h"
#include "stats/StatsController.h"

namespace fw {

using elements::orNeutral;
using elements::valueAt;

namespace {

// The record's members of each element, by the element order of the stat
// record's.
struct ElementFields {
  Array<double> PvpStats::*damage;
  double PvpStats::*armour;
};

// clang-format off
constexpr std::array<ElementFields, elements::count> kRecordElements{{
    {&PvpStats::scaledPDMG, &PvpStats::sPArmor}, {&PvpStats::scaledFDMG, &PvpStats::sFArmor},
    {&PvpStats::scaledIDMG, &PvpStats::sIArmor}, {&PvpStats::scaledLDMG, &PvpStats::sLArmor},
    {&PvpStats::scaledWDMG, &PvpStats::sWArmor}, {&PvpStats::scaledCDMG, &PvpStats::sCArmor},
    {&PvpStats::scaledHDMG, &PvpStats::sHArmor},
}};
// clang-format on

}  // namespace

void StatsController::ScaledEnemyStatsPVP() {
  Log& log = game.log();
  log.error("scale 1");
  pvpStatsPVP = pvpStatsDatabase;
  // A downloaded record may lack anything: a missing or short array gives
  // zero entries, and no record gives an opponent of zeros.
  const PvpStats& d = orNeutral(pvpStatsDatabase);

  log.error("scale 2");
  Ref<UnitStats> fresh = New<UnitStats>();
  UnitStats& e = *fresh;
  elements::newRows(e);
  enemyStatsPVP = fresh;
  e.scaledBase += d.scaledBase;

  log.error("scale 3");
  // The mana and cast factors come from the record's skill rows, not from
  // its scaled copies.
  for (int32_t k = 0; k < 3; ++k) {
    for (size_t i = 0; i < kRecordElements.size(); ++i)
      (e.*elements::scaledDamage[i])[k] += valueAt(d.*kRecordElements[i].damage, k);
    e.scaledMPEFF[k] += valueAt(d.skillRowMPEFF, k);
    e.scaledCastEFF[k] += valueAt(d.skillRowCastEFF, k);
  }

  log.error("scale 4");
  e.mHP += d.mHP;
  e.mMP += d.mMP;
  log.error("scale 5");
  e.sbHP += d.mHP;
  e.sbMP += d.mMP;
  log.error("scale 6");
  e.cHP += d.mHP;
  e.cMP += d.mMP;

  log.error("scale 7");
  for (size_t i = 0; i < kRecordElements.size(); ++i) e.*elements::scaledArmor[i] += d.*kRecordElements[i].armour;
  log.error("scale 8");
  e.bAS += d.bAS;
  log.error("scale 9");
  enemyStats = fresh;
  log.error("scale 10");
}

}  // namespace fw
