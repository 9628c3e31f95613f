// The ascension: the run tallies with their lifetime copies, the awareness a
// run is worth, its text on the ascend panels, and the banking of a run at
// the Ascend.
//
// Index of the operations and the files that hold them
//   AscendController.cpp ...... the awareness, its text, the banking
//   AscendReset.cpp ........... GameController::ascendReset (the Ascend) and
//                               GameController::slotReset
//   AscendTabs.cpp ............ the ascend tab, the ascend information tab and
//                               the proceed button (UIController)
#pragma once

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"
#include "records/Rebirth.h"

namespace fw {

class Game;

// The current enemy level from which the proceed button accepts an Ascend.
inline constexpr int32_t kAscendLevel = 50;

class AscendController {
 public:
  FW_SCENE_FIELD_LIST;
  explicit AscendController(Game& game);

  Game& game;

  Ref<Rebirth> rebirth = New<Rebirth>();
  // The awareness text of the ascend panels (scene).
  FW_SCENE_NODE(awareText);

  // Copies the current levels into the tallies and sets awareness: the sum
  // of the level, quest and kill terms times the run's factors, divided by
  // the death term; 0 where that is not a finite number of at least 0.
  void calculateAwareness();
  // Rewrites the awareness text while the quest panel is open.
  void updateAwarenessText();
  // Banks the run: each tally into its lifetime copy, awareness + 100 into
  // the total, then every tally and the awareness back to 0.
  void ascendReset();
};

}  // namespace fw
