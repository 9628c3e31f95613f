// A scrolling text log that keeps its last 80 lines: the combat log and the
// death log of the log panel are one each.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen/Node.h"

namespace fw {

// The component of one line.
class TextLogItem final : public Behaviour {
 public:
  // The child, an image across the row, that shows a separator line.
  static constexpr const char* kRule = "Rule";
  void SetText(const std::string& myText, Color myColor);
  std::unique_ptr<Behaviour> clone(const CloneMap&) const override { return std::make_unique<TextLogItem>(); }
};

class TextLogControl final : public Behaviour {
 public:
  static constexpr size_t kMaxLines = 80;

  // One line as it is made: an inactive node with a text and a TextLogItem,
  // inside the list that receives the lines.
  Ref<Node> textTemplate;
  // The lines in order of arrival, oldest first; absent until the
  // component has started.
  std::optional<std::vector<Ref<Node>>> textItems;

  void onFirstEnable() override { Start(); }
  void Start() {
    if (!textItems) textItems.emplace();
  }
  void LogText(const std::string& newTextString, Color newColor);
};

}  // namespace fw
