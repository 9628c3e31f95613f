// The daily panel's content: the countdown heading, nine task rows, the
// points bar with its text and the four reward markers, and the reward
// button; and the day's authored data (each task's goal and points, the
// sign-in row's label).
//
// Layout of the panel (1000 x 1300): the heading "Title" on top, rows
// "Task0" to "Task8" below it, each with "Label" and "Button" (the sign-in
// button on task 0, claim buttons on the others), then "PointsText",
// "PointsBar", "Reward0" to "Reward3" along the bar and "RewardButton".
#pragma once

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"

namespace fw {

class Game;

// Fills `panel` (the daily overlay with its "Title") and wires the daily
// controller's rows, texts, bar, markers, goals and points to it.
void buildDailyPanel(Game& game, Node& panel);

}  // namespace fw
