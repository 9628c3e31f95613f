// The game screen's log dialog: the combat and death logs, each a list of
// lines that scrolls, and the help pages with their topics.
#include <cstdint>
#include <iterator>
#include <string>

#include "platform/screen/Screen.h"
#include "scene/GameSceneParts.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/TextLog.h"
#include "shell/UIController.h"

namespace fw::game_scene {

namespace {

// A log's list filling its page; each line one row that shrinks to fit,
// with a rule across it that shows a separator line.
Ref<Node> scrollingLog(Node& page, std::string name, TextLogControl*& control) {
  Ref<Node> list = addList(page, std::move(name), {0, 0}, page.size(), 1, 4, kit::kWell);
  Ref<Node> line = addNode(*list, "Line", {0, 0}, {page.width() - kScrollBarRoom, 40});
  shrinkToFit(addLabel(*line, "", kit::kRowText, kit::kPanelInk, TextAlign::MiddleLeft));
  Ref<Node> rule = addBox(*line, TextLogItem::kRule, {0, 0}, {line->width() - 2 * kit::kMargin, 3}, kit::kPanelInk);
  rule->setTakesTouch(false);
  rule->setActive(false);
  line->addBehaviour<TextLogItem>();
  line->setTakesTouch(false);
  line->setActive(false);
  TextLogControl& log = list->addBehaviour<TextLogControl>();
  log.textTemplate = line;
  control = &log;
  return list;
}

}  // namespace

// The log panel, as wide as the canvas so that a death's separator line
// fits one line: the combat and death logs, and the help pages.
void Builder::logDialog() {
  ui.logPanel = overlay("LogPanel", {Screen::canvasWidth, 1400}, "Battle log", nullptr);
  Node& log = *ui.logPanel;
  closeButton(log, [&u = ui] { u.bugPanelclose(); });
  const Box logPage = dialogPages(log, {{"CombatPage", "Combat", [&u = ui] { u.combatLogPanel(); }},
                                        {"DeathPage", "Deaths", [&u = ui] { u.deathLogPanel(); }},
                                        {"HelpPage", "Help", [&u = ui] { u.openHelp(); }}});
  ui.combatPanel = page(log, "CombatLog", logPage.at, logPage.size, "");
  ui.deathPanel = page(log, "DeathLog", logPage.at, logPage.size, "");
  ui.helpPanel = page(log, "Help", logPage.at, logPage.size, "Help");
  ui.helpOptions = page(log, "HelpTopic", logPage.at, logPage.size, "");
  for (Ref<Node>* p : {&ui.combatPanel, &ui.deathPanel, &ui.helpPanel, &ui.helpOptions}) closePanelNode(**p);
  markOpenPage({{log.findChild("CombatPage"), [&u = ui] { return pageOpen(u.combatPanel); }, {{ui.combatPanel}}},
                {log.findChild("DeathPage"), [&u = ui] { return pageOpen(u.deathPanel); }, {{ui.deathPanel}}},
                {log.findChild("HelpPage"),
                 [&u = ui] { return pageOpen(u.helpPanel) || pageOpen(u.helpOptions); },
                 {{ui.helpPanel, ui.helpOptions}}}});
  helpPages();
  scrollingLog(*ui.combatPanel, "Lines", ui.logControl);
  const Ref<Node> deaths = scrollingLog(*ui.deathPanel, "Lines", ui.deathlogControl);
  // Until the first death the log opens on an empty list: what it will
  // hold, where its first line would be.
  const auto noDeath = [list = deaths.get()] {
    for (const Ref<Node>& line : list->children())
      if (line->activeSelf() && line->getBehaviour<TextLogItem>()) return false;
    return true;
  };
  addEmptyNote(*ui.deathPanel, "EmptyNote", Stack::column(innerBox(ui.deathPanel->size())).next(80),
               "Each death of the hero is listed here, with its cause and level.", noDeath, {{deaths}});
}

// The help topics and their pages, in the log panel.
void Builder::helpPages() {
  struct Topic {
    const char* title;
    const char* text;
  };
  const Topic topics[] = {
      {"Battles",
       "The hero and the pets fight on their own. Win to raise the enemy level; a death sends the run "
       "back."},
      {"Speed",
       "Speed boosters make the game four times faster for 180 seconds. The auto-booster uses one "
       "after another."},
      {"Adverts", "An advert gives two hours of double game speed or EXP and a permanent bonus of 1%."},
      {"Saving", "The game saves every 300 seconds and when it quits. The quit menu can also save to the cloud."},
  };
  const int32_t count = static_cast<int32_t>(std::size(topics));
  ui.helpContent = Array<Ref<Node>>::New(count);
  // The topics below the help page's title.
  Stack topicColumn = Stack::column(innerBox(ui.helpPanel->size()));
  topicColumn.next(60);
  // A topic's text, and under it the way back to the topics.
  Stack topicPage = Stack::column(innerBox(ui.helpOptions->size()));
  const Box back = Stack::row(topicPage.last(kit::kButtonHeight)).next(kit::kButtonMinWidth * 2);
  const Box text = topicPage.rest();
  addPressButton(*ui.helpOptions, "Back", back.at, back.size, "Back", kit::kButtonFace, kit::kDialogText,
                 [&u = ui] { u.openHelp(); });
  for (int32_t i = 0; i < count; ++i) {
    const Box topic = topicColumn.next(90);
    addPressButton(*ui.helpPanel, std::string("Topic") + topics[i].title, topic.at, {600, topic.size.y},
                   topics[i].title, kit::kButtonFace, kit::kDialogText, [&u = ui, i] { u.openHelpOptions(i); });
    Ref<Node> page = addCaption(*ui.helpOptions, std::string("Page") + topics[i].title, text.at, text.size,
                                topics[i].text, kit::kDialogText, TextAlign::UpperLeft, kit::kPanelInk);
    page->setActive(false);
    ui.helpContent[i] = page;
  }
}

}  // namespace fw::game_scene
