#include "persistence/VersionFixups.h"

#include "persistence/SaveVersions.h"
#include "shell/Game.h"
#include "skills/SkillController.h"

namespace fw {

namespace {

const VersionFixup kFixups[] = {
    {saveVersion::lateSkillKinds, "fresh records of the skill kinds older saves lack",
     [](Game& game) { game.skillController().renewLateKinds(); }},
};

}  // namespace

std::span<const VersionFixup> versionFixups() { return kFixups; }

void runVersionFixups(Game& game, float storedVersion) {
  for (const VersionFixup& f : kFixups)
    if (storedVersion < f.below) f.run(game);
}

}  // namespace fw
