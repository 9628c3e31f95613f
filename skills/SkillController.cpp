#include "skills/SkillController.h"

namespace fw {

SkillController::SkillController(Game& g) : game(g) {}

}  // namespace fw
