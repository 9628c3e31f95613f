// The bug-report text as the online operations write it: status lines
// appended, or the whole text replaced by the line that starts a request.
#pragma once

#include <string>

#include "platform/core/Clock.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

inline Text* bugReportText(Game& game) {
  const Ref<Node>& node = game.uiController().bugText;
  return node ? node->text() : nullptr;
}

inline void appendBugLine(Game& game, const std::string& line) {
  if (Text* t = bugReportText(game)) t->setText(t->text() + line);
}

inline void replaceBugText(Game& game, const std::string& text) {
  if (Text* t = bugReportText(game)) t->setText(text);
}

// The local date and time as the status lines print it.
inline std::string bugTextNow(Game& game) { return generalDateTime(game.clock().Now()); }

}  // namespace fw
