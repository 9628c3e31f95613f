// The game screen's dialogs: the stack they open in, their chrome (the
// title row with its close button, kept in place as the game sizes a
// dialog), the message box's template, the dialogs without an area of their
// own (the welcome, the questions, the offline rewards, the daily quests,
// the bug report, the quit menu), the layers over them (the tooltip, the
// message boxes) and the floating notices' layer in the field.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "platform/screen/Screen.h"
#include "scene/DailyPanelScene.h"
#include "scene/GameSceneParts.h"
#include "scene/OfflinePanelScene.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/PopUp.h"
#include "shell/UIController.h"

namespace fw::game_scene {

namespace {

// Lays its node out again as the game sizes it for what it shows, at
// once, and in its first frame, after the scene is built.
class FollowsSize final : public Behaviour {
 public:
  explicit FollowsSize(void (*layOut)(Node&)) : layOut_(layOut) {}
  void onFirstEnable() override { layOut_(node()); }
  void onResize() override { layOut_(node()); }

 private:
  void (*layOut_)(Node&);
};

// Keeps a dialog's title and close button in its title row while the game
// sizes the dialog for what it shows (a question, an advert's offer).
void layOutChrome(Node& dialog) {
  const Vec2 size = dialog.size();
  if (const Ref<Node> title = dialog.findChild("Title")) place(*title, dialogTitleBox(size));
  if (const Ref<Node> close = dialog.findChild("Close")) {
    place(*close, dialogCloseBox(size));
    if (const Ref<Node> label = close->findChild("Label")) label->setSize(close->size());
  }
}

// A message box's frame: the close button at its foot and the message
// above it, following the frame's size. The message keeps the alignment the
// box gave it (upper centre) and the frame's whole width inside its margins,
// so that every line of a long message reads on one line of its own.
void layOutFrame(Node& frame) {
  Stack column = Stack::column(innerBox(frame.size()));
  Node& close = *frame.findChild("Close");
  close.setPosition(column.last(close.height()).at);
  place(*frame.findChild("Message"), column.rest());
}

// The boxes open at once stand on one line: each frame's foot where the
// tallest one's lies when it is centred, so that every OK of the stack is
// at the same place and a second tap where the first one was closes the
// next box. A box that opens moves those beneath it to the line, out of
// sight behind it; a box that closes moves none.
void alignStack(Node& boxes) {
  float tallest = 0;
  for (const Ref<Node>& box : boxes.children())
    if (const Ref<Node> frame = box->findChild("Frame")) tallest = std::max(tallest, frame->height());
  const float foot = -tallest / 2;
  for (const Ref<Node>& box : boxes.children())
    if (const Ref<Node> frame = box->findChild("Frame"))
      frame->setPosition({frame->position().x, foot + frame->height() / 2});
}

// A box is laid out as soon as the game sizes its frame for its message,
// so that it is drawn as a tap finds it from the frame it opens in.
void layOutMessageBox(Node& frame) {
  layOutFrame(frame);
  if (Node* box = frame.parent(); box && box->parent()) alignStack(*box->parent());
}

// Of the boxes open at once only the front one shows: a box behind it,
// taller than it, would show its message round it. Each box behind is kept
// as it is, on its line, seen through (transparent and letting touches
// through) until the box in front of it closes; then it shows again, its
// backdrop with it, so that the game stays dimmed once (the window's
// SceneDrawer dims beneath the front dialog only).
class FrontBoxOnly final : public Behaviour {
 public:
  void onWatchedChange(Node& changed) override {
    // Showing or hiding a box is a change of this node too.
    if (&changed != &node() || busy_) return;
    busy_ = true;
    const int32_t count = node().childCount();
    for (int32_t i = 0; i < count; ++i)
      if (CanvasGroup* g = node().child(i)->canvasGroup()) {
        const bool front = i == count - 1;
        g->setAlpha(front ? 1 : 0);
        g->setInput(front);
      }
    busy_ = false;
  }

 private:
  bool busy_ = false;
};

}  // namespace

void Builder::messageBoxTemplate() {
  Screen& screen = game.screen();
  ui.popUpTemplate = "PopUp";
  screen.registerTemplate(ui.popUpTemplate, [] {
    Ref<Node> box = Node::create("PopUp");
    box->setSize(Screen::canvasWidth, Screen::canvasHeight);
    // The box itself is only its frame; around the frame lies its backdrop.
    box->setTakesTouch(false);
    closePanelNode(*box);
    box->canvasGroup()->modal = true;
    box->addBehaviour<showThis>();
    Ref<Node> frame = addNode(*box, "Frame", {0, 0}, {1000, 500});
    frame->addImage().color = kit::kDialogFace;
    Ref<Node> message =
        addCaption(*frame, "Message", {0, 0}, frame->size(), "", kit::kLeadText, TextAlign::MiddleCenter);
    shrinkToFit(*message->text());
    Ref<Node> close =
        addTextButton(*frame, "Close", {0, 0}, {300, kit::kButtonHeight}, "OK", kit::kButtonFace, kit::kTitleText);
    DestroyThis& d = close->addBehaviour<DestroyThis>();
    d.popUpParent = box;
    close->button()->onClick = [&d] { d.destroyThis(); };
    layOutFrame(*frame);
    frame->addBehaviour<FollowsSize>(layOutMessageBox);
    return box;
  });
}

void Builder::overlays() {
  ui.overlayStack = addNode(*root, "Overlays", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
  ui.overlayStack->addCanvasGroup().renderLayer = kDialogLayer;
  ui.popupPanel = overlay("PopupPanel", {1000, 900}, "Welcome", &UIController::closePopupButton);
  ui.confirmPanel = overlay("ConfirmPanel", {900, 500}, "Are you sure?", &UIController::closeConfirmButton);
  // No close control: the panel closes only as its rewards are taken.
  ui.rewardPanel = overlay("RewardPanel", {1000, 1650}, "While you were away", nullptr);
  buildOfflinePanel(game, *ui.rewardPanel);
  ui.dailyPanel = overlay("DailyPanel", {1000, 1300}, "DAILY QUESTS", &UIController::closeDailyPanel);
  buildDailyPanel(game, *ui.dailyPanel);
  ui.adConfirmPanel = overlay("AdConfirmPanel", {900, 560}, "Watch an advert?", &UIController::closeAdConfirmPanel);
  // The question below the title, the confirm button at the bottom.
  Stack adColumn = Stack::column(belowTitle(*ui.adConfirmPanel));
  const Box confirm = adColumn.last(90);
  addPressButton(*ui.adConfirmPanel, "Confirm", confirm.at, {320, confirm.size.y}, "Confirm", kit::kButtonFace,
                 kit::kLeadText, [&u = ui] { u.adConfirmedOption(); });
  const Box question = adColumn.rest();
  ui.adText =
      addCaption(*ui.adConfirmPanel, "Text", question.at, question.size, "", kit::kDialogText, TextAlign::UpperCenter);
  shrinkToFit(*ui.adText->text());
  ui.adPanelSize = ui.adConfirmPanel;
  ui.passiveConfirmPanel =
      overlay("PassiveConfirmPanel", {900, 500}, "Take this talent?", &UIController::closepassiveConfirmPanel);
  ui.petPopupPanel = overlay("PetPopupPanel", {1000, 1100}, "Pet", &UIController::closePetPopupPanel);

  settingsDialog();
  quitMenu();
  shopDialog();
  bugReport();
  logDialog();
  tooltip();

  // Message boxes open in their own container, over every dialog.
  ui.mainCanvas = addNode(*root, "MessageBoxes", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
  ui.mainCanvas->addCanvasGroup().renderLayer = kMessageLayer;
  ui.mainCanvas->addBehaviour<FrontBoxOnly>().watch(*ui.mainCanvas);
  // The floating messages rise at the game's message place, in the
  // canvas's own units: the place and the size the game gives them are
  // where and how large they are drawn. The battle's with the field's
  // numbers, beneath every dialog and its backdrop; those that answer the
  // player's touch, or rise while the loading screen shows, in front of
  // everything. The notices of both are one group of texts on plates: its
  // plates are drawn first, then its texts, so that two notices rising at
  // one point both read, whichever layer each is on.
  const auto noticeLayer = [&](const char* name, int32_t renderLayer) {
    Ref<Node> layer = addNode(*root, name, {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
    layer->addCanvasGroup().renderLayer = renderLayer;
    layer->setPlatesFirst(true);
    return layer;
  };
  ui.noticeLayer = noticeLayer("Notices", kNoticeLayer);
  ui.answerLayer = noticeLayer("Answers", kAnswerLayer);
  ui.noticePlate = kit::kTextBand;
}

// A closed dialog in the middle of the canvas, in the stack of dialogs.
Ref<Node> Builder::overlay(std::string name, Vec2 size, std::string title, void (UIController::*close)()) {
  Ref<Node> o = addPanel(*ui.overlayStack, std::move(name), {0, 0}, size, kit::kDialogFace);
  ui.stackOverlay(o);
  closePanelNode(*o);
  const Box head = dialogTitleBox(size);
  addCaption(*o, "Title", head.at, head.size, std::move(title), kit::kHeading);
  if (close) closeButton(*o, [&u = ui, close] { (u.*close)(); });
  o->addBehaviour<FollowsSize>(layOutChrome);
  return o;
}

// A dialog's close button (X), 96 x 96 at its top right.
Ref<Node> Builder::closeButton(Node& dialog, std::function<void()> onClick) {
  return addCloseButton(dialog, std::move(onClick));
}

// The part of a dialog below its title row.
Box Builder::belowTitle(const Node& dialog) {
  Stack column = Stack::column(innerBox(dialog.size()));
  column.next(kit::kCloseSide);
  return column.rest();
}

// A dialog's page buttons in one row below its title, each as wide as
// the others; returns where the pages lie, below the row.
Box Builder::dialogPages(Node& dialog, std::initializer_list<PageButton> buttons) {
  Stack column = Stack::column(belowTitle(dialog));
  const std::vector<Box> row = Stack::row(column.next(80)).split(static_cast<int32_t>(buttons.size()));
  size_t i = 0;
  for (const PageButton& b : buttons) {
    addPressButton(dialog, b.name, row[i].at, row[i].size, b.caption, kit::kButtonFace, kit::kDialogText, b.onTap);
    ++i;
  }
  return column.rest();
}

// The quit menu's choices.
void Builder::quitMenu() {
  ui.quitPanel = overlay("QuitPanel", {900, 700}, "Quit?", &UIController::closeQuitPanel);
  const char* quitChoices[] = {"Quit", "Save and quit", "Cloud save and quit", "Save, cloud save and quit",
                               "Save and cloud save"};
  Stack quitColumn = Stack::column(belowTitle(*ui.quitPanel));
  for (int32_t i = 0; i < 5; ++i) {
    const Box option = quitColumn.next(90);
    addPressButton(*ui.quitPanel, "Option" + std::to_string(i), option.at, {700, option.size.y}, quitChoices[i],
                   kit::kButtonFace, kit::kDialogText, [&u = ui, i] { u.quitMenuOption(i); });
  }
  // Over the message boxes: the quit menu is the last word.
  Ref<Node> quitLayer = addNode(*root, "QuitMenu", {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
  quitLayer->addCanvasGroup().renderLayer = kQuitLayer;
  ui.quitPanel->setParent(quitLayer.get(), false);
}

// The bug report: its text below the title.
void Builder::bugReport() {
  ui.bugPanel = overlay("BugPanel", {1000, 1300}, "Bug report", nullptr);
  closeButton(*ui.bugPanel, [&u = ui] { u.bugPanelclose(); });
  const Box report = belowTitle(*ui.bugPanel);
  ui.bugText = addCaption(*ui.bugPanel, "Text", report.at, report.size, "", kit::kDenseBodyText, TextAlign::UpperLeft);
  shrinkToFit(*ui.bugText->text());
}

// The tooltip, over everything.
void Builder::tooltip() {
  // The tooltip switches only its transparency; it never takes touches.
  // Its face is opaque: the battle beneath would show through its lines.
  // The darkest face, so that its edge shows over a page, a card or a
  // dialog.
  ui.tooltipPanel = addPanel(*root, "TooltipPanel", {0, 200}, {900, 600}, kit::kWell);
  ui.tooltipPanel->canvasGroup()->renderLayer = kTooltipLayer;
  ui.tooltipPanel->canvasGroup()->setAlpha(0);
  ui.tooltipPanel->canvasGroup()->blocksRaycasts = false;
  // The tooltips resize the panel around its centre; the text, centred
  // too, stays inside it.
  ui.tooltipText = addCaption(*ui.tooltipPanel, "Text", {0, 0}, {660, 960}, "", kit::kDenseSmallText,
                              TextAlign::MiddleLeft, kit::kPanelInk);
  shrinkToFit(*ui.tooltipText->text());
  ui.tooltipPanelSize = ui.tooltipPanel;
}

}  // namespace fw::game_scene
