// The unit statistics: the hero's and the enemies' stat records, the hero's
// scaling from every bonus source, the enemies' scaling by battle mode with
// their rarity and element, and EXP with level-ups and attribute points.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/Ref.h"
#include "platform/routines/Scheduler.h"
#include "records/Elements.h"
#include "records/PvpStats.h"
#include "records/Skill.h"
#include "records/UnitStats.h"

namespace fw {

class Game;
class SkillController;

class StatsController {
 public:
  explicit StatsController(Game& game);

  Game& game;

  Ref<UnitStats> heroStats;
  // Enemy slot 1. A mirror or PVP scaling points it at that opponent's
  // record, and it stays there until another such scaling moves it; the
  // other scalings write into whatever record it refers to.
  Ref<UnitStats> enemyStats;
  Ref<UnitStats> enemyStatsTwo, enemyStatsThree, enemyStatsFour, enemyStatsFive;
  Ref<UnitStats> enemyStatsSelf;
  Ref<UnitStats> enemyStatsPVP;
  Ref<PvpStats> pvpStats;
  Ref<PvpStats> pvpStatsSave;
  Ref<PvpStats> pvpStatsDatabase;
  Array<Ref<PvpStats>> pvpStatsDatabaseAll;
  Ref<PvpStats> pvpStatsPVP;
  // The last rarity and element rolled, for the last enemy slot scaled.
  RarityType rarityType = RarityType::Common;
  ElementType elementType = ElementType::Normal;
  float rarityFactor = 1;
  float scalefactor = 0;
  float mapfactor = 0;
  // Price and level of each of the 32 training rows.
  Array<double> statCost;
  Array<int32_t> statCount;
  float statBase = 0;
  // The raise of one training purchase: `amount` steps of 1.0 on row
  // `slot`'s field, the first at once, each followed by a battle wait of
  // 0.01 s (hero/Training.cpp).
  Routine heroTrain(int32_t slot, int32_t amount);
  // The five rarity weights of the last weighted roll: Boss, Unique, Rare,
  // Magic, Common.
  Array<float> weight;
  float topend = 0;
  bool heroLeveled = false;
  bool firstTimeEver = false;
  double expquant = 0;
  bool reAdEXPbool = false;
  float reAdEXPbonus = 1;

  // Resets the hero's base layer and enemy slot 1's template (new game,
  // ascension).
  void BaseStats();
  // Recomputes the hero's scaled layer and refills HP and MP.
  void ScaledHeroStats();

  // The EXP of one won normal-world or tower battle for the hero and the
  // active pets.
  void ExpAdd();
  // Attribute buttons, slot 0 STR, 1 DEF, 2 STA, 3 INT, 4 LUK.
  void passivePointsApply(int32_t slot);
  void passivePointsRemove(int32_t slot);

  // Puts the base values of all five enemy slots at the battle kind's
  // template.
  void resetEnemyBaseStats();
  void raritySelect();
  void elementSelect();

  // Enemy slot 1 for the coming battle, by battle mode.
  void ScaledEnemyStats();
  // The HP a raid enemy of raid slot `slot` starts with at the slot's
  // level; the slot rows show the same value.
  double raidMaxHP(int32_t slot) const;
  // Enemy slots 2 to 5 (titan battles and the normal branch).
  void ScaledEnemyStatsTwo();
  void ScaledEnemyStatsThree();
  void ScaledEnemyStatsFour();
  void ScaledEnemyStatsFive();
  // The mirror opponent: a fresh copy of the hero's scaled layer, made enemy
  // slot 1.
  void ScaledEnemyStatsSelf();
  // The PVP opponent from pvpStatsDatabase, made enemy slot 1. Its body
  // belongs to the duels (duels/DuelStats.cpp).
  void ScaledEnemyStatsPVP();

  // The skill-side fields of enemy slot `slot` (1 to 5); any other number
  // is refused (shell/Refusal.h) and gives none.
  struct EnemySkills {
    const Array<Ref<Skill>>& active;
    const Array<float>& dmgEff;
    const Array<float>& mpEff;
    const Array<float>& castEff;
    void (SkillController::*select)(int32_t);
  };
  std::optional<EnemySkills> enemySkills(int32_t slot) const;

  // Builds the player's own duel record pvpStats from the live game.
  void collectPVP();

 private:
  void scaleRaid(UnitStats& e);
  void scaleDungeon(UnitStats& e);
  void scaleTitan(UnitStats& e);
  void scaleBoss(UnitStats& e);
  // Steps shared by slot 1's normal branch and the extra slots. The tree's
  // HP addends are divided by `hpDivisor` in the normal world (1000 for slot
  // 1, 500 for the others; the tower always uses 500).
  void scaleNormal(UnitStats& e, const EnemySkills& skills, float hpDivisor);
  void scaleExtraSlot(const Ref<UnitStats>& e, int32_t slot);
  // Base values by element; `boss` picks the boss variants of Normal.
  void applyElementProfile(UnitStats& e, int32_t k, int32_t threshold, bool boss) const;

  void levelUpHero(UnitStats& hero);
  void gainPetExp(double gain);
};

}  // namespace fw
