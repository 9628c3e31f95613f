#include "skills/SkillController.h"

namespace fw {

SkillController::SkillController(Game& g) : game(g) {}

// TODO(skills): the enemy skill choice by element and level.
void SkillController::enemySkillSelect(int32_t element) { (void)element; }
void SkillController::enemySkillSelectTwo(int32_t element) { (void)element; }
void SkillController::enemySkillSelectThree(int32_t element) { (void)element; }
void SkillController::enemySkillSelectFour(int32_t element) { (void)element; }
void SkillController::enemySkillSelectFive(int32_t element) { (void)element; }

}  // namespace fw
