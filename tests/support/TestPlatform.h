// The platform bundle a test's or a benchmark's game is built on.
#pragma once

#include <memory>

#include "platform/core/Platform.h"
#include "platform/routines/Dispatcher.h"
#include "platform/services/Services.h"
#include "support/TestServices.h"

namespace fw::test {

// The scratch bundle: a seeded random source (seed 1), a manual clock, a
// memory file store, a capturing log and an app that only records web
// addresses, with the scratch services and the tests' doubles in front of
// them (TestServices.h). Tests replace single services before they build the
// Game (see TestGame.h). With browserBuild, the app and the services behave
// as the browser build (no online services), so both branches of the game
// can be tested.
inline Platform testPlatform(bool browserBuild = false) {
  Platform p = Platform::forScratch(browserBuild);
  addTestDoubles(*p.services, *p.dispatcher);
  return p;
}

}  // namespace fw::test
