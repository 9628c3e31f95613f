#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Node.h"
#include "platform/Ref.h"

namespace fw {

class Game;

class UIController {
 public:
  explicit UIController(Game& game);

  Game& game;

  // ---- Read by the skill system (added with it; the shell owns them).
  // The bug-report text element; failure lines are appended to its text.
  Ref<Node> bugText;
  // Appends one bug-report line: the local date and time, `message` as the
  // failure tables write it (a leading blank, a trailing " v"), the stored
  // game version and "\n".
  void addBugReport(std::string_view message);

  // ---- Skill panel (the skill shop owns these).
  // The 60 skill-slot containers: slot 12 x owner + 4 x row + position. A
  // slot holds at most one card, as its child 0.
  Array<Ref<Node>> skillSlotUIPicked;
  // The slot the player tapped last.
  int32_t lastSlotPickedSkill = 0;
  // Rewrites the information text of slot lastSlotPickedSkill.
  void skillInfo();
};

}  // namespace fw
