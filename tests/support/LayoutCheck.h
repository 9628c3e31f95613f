// The layout check of one page as the window would show it: every visible
// text fits its rectangle at the size it is drawn at (measured with the
// window's own font, frontend/TextLayout.h), is at least kMinTextSize high,
// wraps only where its rectangle holds eight characters a line and shows no
// asset name or id; no visible element lies partly outside the canvas or
// the panel around it; no two visible texts overlap; no picture lies over
// part of a text, however faint, nor over a control's face, nor a node that
// takes taps over a control, unless it is meant to hide it (a layer of its
// own: a panel, a dialog, a gate's cover); no two controls overlap; every
// control is big enough to hit (72 high, 120 wide with words on it) and its
// label stays inside its face, clear of the frame; a text reads on the
// colour the window shows beneath it (contrast 4.5 : 1, 3 : 1 from a drawn
// size of 40 and for a greyed control's label); every picture named is
// drawn; a label of one or two words is drawn on one line; what a page
// marks as a part of a decision (markDecision, scene/SceneKit.h) is in view
// whole without scrolling; a guidance line (markGuidance) lies over no
// control and no other guidance line. Floating texts fly over the battle field by design and are left
// out; a loot icon is checked only as a picture over what it covers.
// docs/testing.md says what counts as meant to hide.
#pragma once
#ifdef FW_WITH_WINDOW

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/TextLayout.h"
#include "platform/screen/Node.h"
#include "support/Taps.h"

namespace fw {
class Screen;
}

namespace fw::test {

inline constexpr float kMinTextSize = 22;

struct LayoutFault {
  std::string page;
  std::string path;  // the node's path from the canvas root
  std::string what;
};

class LayoutCheck {
 public:
  explicit LayoutCheck(const TextFont& font) : font_(font) {}

  // The faults of what the screen shows now, named as page `page`.
  std::vector<LayoutFault> check(const Screen& screen, const std::string& page);

  int32_t pagesChecked() const { return pages_; }
  int32_t textsChecked() const { return texts_; }

 private:
  const TextFont& font_;
  int32_t pages_ = 0;
  int32_t texts_ = 0;
};

}  // namespace fw::test

#endif  // FW_WITH_WINDOW
