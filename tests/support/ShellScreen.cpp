/*
 * Sets up the smallest set of nodes the UI controller needs for floating texts and logs, then
 * reads back what they show as plain values. addShellScreen fills the controller's fields and
 * starts it; after that the readers walk the controller's layers, canvas, overlay stack and log
 * lists and copy out text, color and place. A container that is not set reads as empty, so the
 * readers also work on a game with only part of its screen. The clearing functions act on the same
 * nodes.
 */
#include "support/ShellScreen.h"

#include <algorithm>

#include "platform/screen/Screen.h"
#include "shell/DialogStack.h"
#include "shell/FloatingObjects.h"
#include "shell/Game.h"
#include "shell/TextLog.h"
#include "shell/UIController.h"

namespace fw::test {

namespace {

// The line is a child of the list but inactive: it serves as the log's pattern and is set as
// textTemplate before Start runs. The returned reference belongs to the list node, so it is good
// only while that node lives.
TextLogControl& addLog(Screen& screen, const std::string& name) {
  Ref<Node> list = Node::create(name);
  screen.root().append(list);
  list->addScrollList();
  Ref<Node> line = Node::create("Line");
  line->setSize(1000, 40);
  line->addText();
  line->addBehaviour<TextLogItem>();
  line->setActive(false);
  list->append(line);
  TextLogControl& log = list->addBehaviour<TextLogControl>();
  log.textTemplate = line;
  log.Start();
  return log;
}

}  // namespace

void addShellScreen(Game& game) {
  Screen& screen = game.screen();
  UIController& ui = game.uiController();
  Ref<Node> layer = Node::create("CombatLayer");
  screen.root().append(layer);
  ui.combatLayer = layer;
  // The controller gets the names of the templates, not nodes; the function registered here builds
  // a new node on each call.
  screen.registerTemplate("TestCombatText", [] {
    Ref<Node> n = Node::create("CombatText");
    n->addText();
    return n;
  });
  screen.registerTemplate("TestLootIcon", [] {
    Ref<Node> n = Node::create("LootIcon");
    n->addImage();
    return n;
  });
  ui.combatTextTemplate = "TestCombatText";
  ui.lootIcon = "TestLootIcon";
  Ref<Node> toggle = Node::create("BattleText");
  screen.root().append(toggle);
  toggle->addToggle().setIsOn(true, false);
  ui.battletext = toggle;
  ui.logControl = &addLog(screen, "CombatLog");
  ui.deathlogControl = &addLog(screen, "DeathLog");
  // Start comes last, once the layer, both template names, the toggle and both logs are in place.
  ui.Start();
}

std::vector<std::string> popupTexts(const Game& game) {
  const UIController& ui = const_cast<Game&>(game).uiController();
  std::vector<std::string> out;
  if (!ui.mainCanvas) return out;
  for (int32_t i = 0; i < ui.mainCanvas->childCount(); ++i) {
    Ref<Node> m = ui.mainCanvas->child(i)->find("Frame/Message");
    // A child of the canvas without a message node, or whose message has no text, is passed over.
    if (m && m->text()) out.push_back(m->text()->text());
  }
  return out;
}

std::vector<std::string> openDialogs(const Game& game) {
  const UIController& ui = const_cast<Game&>(game).uiController();
  std::vector<std::string> out;
  if (!ui.overlayStack) return out;
  for (const Ref<Node>& d : ui.overlayStack->children())
    if (DialogStack::isOpen(d)) out.push_back(d->name());
  return out;
}

std::vector<ShownText> floatingTexts(const Game& game) {
  const UIController& ui = const_cast<Game&>(game).uiController();
  std::vector<ShownText> out;
  // The combat layer's, then the floating messages': the battle's, then
  // those in front.
  for (const Ref<Node>* layer : {&ui.combatLayer, &ui.noticeLayer, &ui.answerLayer}) {
    // The shell screen built above sets only the combat layer itself, so either message layer may
    // be null here.
    if (!*layer) continue;
    for (const Ref<Node>& n : (*layer)->children()) {
      const CombatText* t = n->getBehaviour<CombatText>();
      // Idle texts of the pool stay in the layer but inactive, so activeSelf tells the shown ones
      // from them.
      if (!t || !n->activeSelf()) continue;
      const Text* label = n->text();
      // A text without a label still counts: it gives an empty string, a default color and size 0.
      // The z of the position is set to 0.
      out.push_back({label ? label->text() : "", label ? label->color : Color{}, label ? label->fontSize : 0,
                     Vec3{n->position().x, n->position().y, 0}, t->direction});
    }
  }
  return out;
}

// Without a combat layer nothing is changed, as there is no home to send the messages to.
void clearFloatingTexts(Game& game) {
  UIController& ui = game.uiController();
  if (!ui.combatLayer) return;
  // The floating messages go home to the combat layer first.
  for (const Ref<Node>* layer : {&ui.noticeLayer, &ui.answerLayer}) {
    if (!*layer) continue;
    // Walks a copy of the children, because setParent takes the node out of the list being walked.
    // Idle messages move too, not only shown ones.
    for (const Ref<Node>& n : std::vector<Ref<Node>>((*layer)->children()))
      if (n->getBehaviour<CombatText>()) n->setParent(ui.combatLayer.get(), false);
  }
  // This loop walks the layer's own list, so nothing in its body may add or remove children of the
  // layer.
  for (const Ref<Node>& n : ui.combatLayer->children())
    if (n->getBehaviour<CombatText>() && n->activeSelf()) {
      // Routines still running on the node are stopped before it is pooled, so that none goes on
      // changing a text that is idle or already in use again.
      game.scheduler().stopAll(n.get());
      ui.combatPoolAdd(n);
    }
  // Idle in layer order again, so that the next texts are taken in the order
  // floatingTexts reads them.
  std::sort(ui.combatTextQueue.begin(), ui.combatTextQueue.end(),
            [](const Ref<Node>& a, const Ref<Node>& b) { return a->siblingIndex() < b->siblingIndex(); });
}

// A log without an item list reads like an empty one. A line without text still gives an entry, so
// the indexes match those of textItems.
std::vector<LogLine> logLines(const TextLogControl* log) {
  std::vector<LogLine> out;
  if (!log || !log->textItems) return out;
  for (const Ref<Node>& line : *log->textItems)
    out.push_back({line->text() ? line->text()->text() : "", line->text() ? line->text()->color : Color{}});
  return out;
}

std::vector<LogLine> combatLog(const Game& game) { return logLines(const_cast<Game&>(game).uiController().logControl); }
std::vector<LogLine> deathLog(const Game& game) {
  return logLines(const_cast<Game&>(game).uiController().deathlogControl);
}

void clearLog(TextLogControl* log) {
  if (!log || !log->textItems) return;
  // The nodes are destroyed while the list still holds them; clearing the list alone would only
  // drop its references. The list object itself stays with the log.
  for (const Ref<Node>& line : *log->textItems) line->destroy();
  log->textItems->clear();
}

void clearCombatLog(Game& game) { clearLog(game.uiController().logControl); }

}  // namespace fw::test
