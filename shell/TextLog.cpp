#include "shell/TextLog.h"

#include "platform/screen/Screen.h"
#include "shell/Game.h"
#include "shell/UIController.h"

namespace fw {

void TextLogItem::SetText(const std::string& myText, Color myColor) {
  Text& t = node().text() ? *node().text() : node().addText();
  // A line of hyphens only is a separator between battles, longer than a row
  // holds at a readable size: where the row has a rule, the rule draws it
  // across the row in the line's colour instead of hyphens wrapping.
  const bool separator = !myText.empty() && myText.find_first_not_of('-') == std::string::npos;
  Ref<Node> rule = node().findChild(kRule);
  const bool drawnAsRule = separator && rule && rule->image();
  t.setText(drawnAsRule ? std::string() : myText);
  t.color = myColor;
  if (!rule) return;
  rule->setActive(drawnAsRule);
  if (drawnAsRule) rule->image()->color = myColor;
}

void TextLogControl::LogText(const std::string& newTextString, Color newColor) {
  if (!textItems || !textTemplate || !textTemplate->parent()) return;
  // The template lies in the list, so a log outside the screen's tree has
  // nowhere to show its lines.
  Screen* screen = node().screen();
  if (!screen) return;
  std::vector<Ref<Node>>& lines = *textItems;
  if (lines.size() >= kMaxLines) {
    lines.front()->destroy();
    lines.erase(lines.begin());
  }
  Ref<Node> line = screen->clone(*textTemplate, *textTemplate->parent());
  line->setActive(true);
  if (TextLogItem* item = line->getBehaviour<TextLogItem>()) item->SetText(newTextString, newColor);
  lines.push_back(std::move(line));
}

void UIController::LogText(const std::string& myText, Color myColor) {
  if (!logOpened || !logControl) return;
  logControl->LogText(myText, myColor);
}

}  // namespace fw
