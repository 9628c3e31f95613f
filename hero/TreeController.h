#pragma once

#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"
#include "platform/screen/SceneFields.h"
#include "records/TreeItem.h"

namespace fw {

class Game;

class TreeController {
 public:
  FW_SCENE_FIELD_LIST;
  explicit TreeController(Game& game);

  Game& game;

  // The summed values of the taken talent nodes, scaled by the tree perk. A
  // new record at every rebuild: readers take it afresh at each use.
  Ref<TreeItem> treeAdditive = New<TreeItem>();
  // The label that shows "TREE POINTS: " and the unspent talent points.
  FW_SCENE_NODE(talentPointsText);
  // Writes `points` into that label.
  void showTalentPoints(int32_t points);
  // The talent-node objects by node number (scene objects); a slot may be
  // empty. Each carries a TreeSlot with the node's record; child 0 holds its
  // images and child 2 the mark of a taken node.
  FW_SCENE_NODES_OF(500, treebuttons);

  // Node n is taken: its object's TreeSlot record is enabled. A missing
  // object, view or record counts as not taken.
  bool nodeTaken(int32_t n) const;

  // The node whose panel is open (set by a tap on the node).
  int32_t passivePicked = 0;
  // The answer of the last prerequisite check.
  bool passiveLogictrue = false;
  // Rebuilds treeAdditive from the taken nodes.
  void calculatePassiveBonus();
  // The node panel's confirm: takes node passivePicked for one talent point.
  void confirmPassive();
  // Whether passivePicked may be taken now, into passiveLogictrue.
  void checkPassiveLogic();

  // A free tree reset is available (saved); set by every ascension.
  bool treeReset = false;
  // Clears every talent node and gives the lifetime talent points back.
  void treeResetConfirm();

  // ---- Start-up and loading.
  // The taken talent nodes; a new account has none.
  Array<bool> activePassives = Array<bool>::New(500);
  // Applies activePassives to the node views and recomputes treeAdditive.
  void loadpassives();
};

}  // namespace fw
