// The talent tree's canvas: the points line, a clipped view that pans in both
// directions over the node objects and the connectors between them, and the
// node panel's text and confirm button.
//
// Node object n is "Node<n>" (TreeController::treebuttons[n]) with child 0
// "Art" (its images), child 1 "Label" (its name) and child 2 "Mark" (shown
// while taken), and a TreeSlot holding its authored record. Connectors are
// "Link<a>-<b>", one per pair the prerequisites join.
#pragma once

#include "platform/screen/Node.h"

namespace fw {

class Game;

// Fills `parent` (the tree's tab) and wires the tree controller's node
// objects and points label, and the UI controller's node panel text.
void buildTreePanel(Game& game, Node& parent);

}  // namespace fw
