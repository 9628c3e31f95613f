#pragma once

#include <cstdint>

#include "platform/Ref.h"
#include "records/Skill.h"

namespace fw {

class Game;

class SkillController {
 public:
  explicit SkillController(Game& game);

  Game& game;

  // The hero's twelve slotted skills: entry 4r is the active skill of attack
  // row r (empty where none is slotted), 4r + 1 .. 4r + 3 its supports.
  Array<Ref<Skill>> SkillActive = Array<Ref<Skill>>::New(12);
  // Damage, mana-cost and cast-time multipliers of the hero's three rows.
  Array<float> skillRowDMGEFF = Array<float>::New(3);
  Array<float> skillRowMPEFF = Array<float>::New(3);
  Array<float> skillRowCastEFF = Array<float>::New(3);

  // The skill tables of enemy slots 1 to 5, laid out like SkillActive, and
  // their row multipliers, filled by the enemy skill choice.
  Array<Ref<Skill>> SkillActiveE, SkillActiveETwo, SkillActiveEThree, SkillActiveEFour, SkillActiveEFive;
  Array<float> skillERowDMGEFF = Array<float>::New(3);
  Array<float> skillERowMPEFF = Array<float>::New(3);
  Array<float> skillERowCastEFF = Array<float>::New(3);
  Array<float> skillERowDMGEFFTwo = Array<float>::New(3);
  Array<float> skillERowMPEFFTwo = Array<float>::New(3);
  Array<float> skillERowCastEFFTwo = Array<float>::New(3);
  Array<float> skillERowDMGEFFThree = Array<float>::New(3);
  Array<float> skillERowMPEFFThree = Array<float>::New(3);
  Array<float> skillERowCastEFFThree = Array<float>::New(3);
  Array<float> skillERowDMGEFFFour = Array<float>::New(3);
  Array<float> skillERowMPEFFFour = Array<float>::New(3);
  Array<float> skillERowCastEFFFour = Array<float>::New(3);
  Array<float> skillERowDMGEFFFive = Array<float>::New(3);
  Array<float> skillERowMPEFFFive = Array<float>::New(3);
  Array<float> skillERowCastEFFFive = Array<float>::New(3);

  // Chooses and levels the skills of enemy slot 1 (2 .. 5) for an element
  // (an ElementType value) and recomputes that slot's row multipliers.
  void enemySkillSelect(int32_t element);
  void enemySkillSelectTwo(int32_t element);
  void enemySkillSelectThree(int32_t element);
  void enemySkillSelectFour(int32_t element);
  void enemySkillSelectFive(int32_t element);
};

}  // namespace fw
