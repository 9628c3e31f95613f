/*
 * Checks how an older save's skill records are refreshed after a load, and that the fixup table
 * stays sorted by version. The skill tests store a version in the game controller that contradicts
 * the one passed in, so reading the wrong one would fail them.
 */
#include "persistence/VersionFixups.h"

#include <gtest/gtest.h>

#include <cmath>

#include "persistence/SaveVersions.h"
#include "shell/GameController.h"
#include "skills/SkillController.h"
#include "support/TestGame.h"

namespace fw {
namespace {

TEST(VersionFixups, RunInTheOrderTheGameGrew) {
  float last = 0;
  for (const VersionFixup& f : versionFixups()) {
    SCOPED_TRACE(f.name);
    // Equal neighbours are allowed, so several fixups may share one threshold.
    EXPECT_GE(f.below, last);
    last = f.below;
  }
}

// The loader passes the loaded save's version; the game controller may
// still hold another one (a cloud load).
TEST(VersionFixups, ASaveBelowTheLateKindsGetsFreshRecordsOfThemOnly) {
  test::TestGame g;
  SkillController& sc = g.game->skillController();
  g.game->gameController().gameVersionStored = 0.446f;
  const Array<Ref<Skill>> bash = sc.skillShieldBash, thornsBase = sc.skillThornsBase, fire = sc.skillFireHit;

  runVersionFixups(*g.game, 0.36f);

  EXPECT_FALSE(sc.skillShieldBash.sameAs(bash));
  EXPECT_FALSE(sc.skillThornsBase.sameAs(thornsBase));
  EXPECT_EQ(sc.skillShieldBash[0]->name, "Shield Bash");
  EXPECT_TRUE(sc.skillFireHit.sameAs(fire));
}

TEST(VersionFixups, SavesFromTheLateKindsOnKeepThePlayersCopies) {
  // The threshold itself already counts as new. NaN compares false with everything, so it is not
  // below the threshold either and the records stay.
  for (float version : {saveVersion::lateSkillKinds, 0.446f, std::nanf("")}) {
    SCOPED_TRACE(version);
    test::TestGame g;
    SkillController& sc = g.game->skillController();
    g.game->gameController().gameVersionStored = 0.1f;
    const Array<Ref<Skill>> bash = sc.skillShieldBash;
    runVersionFixups(*g.game, version);
    EXPECT_TRUE(sc.skillShieldBash.sameAs(bash));
  }
}

}  // namespace
}  // namespace fw
