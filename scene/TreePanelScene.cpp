#include "scene/TreePanelScene.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "hero/TreeController.h"
#include "hero/TreeLayout.h"
#include "hero/TreePrerequisites.h"
#include "hero/TreeSlot.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "records/UnitStats.h"
#include "scene/SceneKit.h"
#include "shell/Game.h"
#include "shell/UIController.h"
#include "stats/StatsController.h"

namespace fw {

namespace {

constexpr Color kBackdrop = Color::fromBytes(16, 18, 24);
constexpr Color kNodeFace = Color::fromBytes(40, 46, 62);
constexpr Color kNodeArt = Color::fromBytes(120, 130, 150);
constexpr Color kLink = Color::fromBytes(70, 78, 98);
constexpr Color kMark = Color::fromBytes(233, 197, 94);
constexpr Color kButtonFace = Color::fromBytes(220, 190, 110);

constexpr Vec2 kNodeSize{76, 76};
constexpr float kLinkWidth = 6;
// Room around the outermost nodes.
constexpr float kMargin = 120;
constexpr float kPointsHeight = 60;

// Drags the canvas: sideways by moving it in its row, up and down by
// scrolling the view it lies in.
class TreePan : public Behaviour, public DragHandler {
 public:
  ScrollList* view = nullptr;
  float maxSideways = 0;

  void onDragBegin(const PointerEvent& e) override { (void)e; }
  void onDrag(const PointerEvent& e) override {
    Node& canvas = node();
    canvas.setPosition(std::clamp(canvas.position().x + e.delta.x, -maxSideways, maxSideways), 0);
    if (view) view->setScrollOffset(view->scrollOffset() + e.delta.y);
  }
  void onDragEnd(const PointerEvent& e) override { (void)e; }
};

Ref<Node> bar(Node& parent, std::string name, Vec2 pos, Vec2 size, Color c) {
  Ref<Node> n = addNode(parent, std::move(name), pos, size);
  n->addImage().color = c;
  n->setTakesTouch(false);
  return n;
}

// An elbow from a to b: along a's row, then down b's column.
void connector(Node& canvas, int32_t a, int32_t b, Vec2 from, Vec2 to) {
  Ref<Node> link = addNode(canvas, "Link" + intText(a) + "-" + intText(b), {0, 0}, {0, 0});
  link->setTakesTouch(false);
  bar(*link, "Across", {(from.x + to.x) / 2, from.y}, {std::abs(to.x - from.x) + kLinkWidth, kLinkWidth}, kLink);
  bar(*link, "Down", {to.x, (from.y + to.y) / 2}, {kLinkWidth, std::abs(to.y - from.y) + kLinkWidth}, kLink);
}

Ref<Node> nodeObject(Game& game, Node& canvas, const Ref<TreeItem>& record, Vec2 at) {
  Ref<Node> n = addNode(canvas, "Node" + intText(record->slot), at, kNodeSize);
  n->addImage().color = kNodeFace;
  bar(*n, "Art", {0, 0}, {kNodeSize.x - 12, kNodeSize.y - 12}, kNodeArt);
  Ref<Node> label = addNode(*n, "Label", {0, 0}, {kNodeSize.x + 40, kNodeSize.y});
  addLabel(*label, record->passivename.str(), 15, kPanelInk);
  label->setTakesTouch(false);
  Ref<Node> mark = bar(*n, "Mark", {kNodeSize.x / 2 - 10, kNodeSize.y / 2 - 10}, {18, 18}, kMark);
  mark->setActive(false);
  TreeSlot& slot = n->addBehaviour<TreeSlot>();
  slot.treeItemSlot = record;
  slot.game = &game;
  return n;
}

// The node panel: the tapped node's text over its confirm button.
void nodePanel(Game& game) {
  UIController& ui = game.uiController();
  if (!ui.passiveConfirmPanel) return;
  Node& panel = *ui.passiveConfirmPanel;
  Vec2 size = panel.size();
  ui.treeText = addNode(panel, "Text", {0, 10}, {size.x - 60, size.y - 220});
  addLabel(*ui.treeText, "", 30, kPanelInk, TextAlign::UpperCenter);
  ui.treeText->setTakesTouch(false);
  Ref<Node> confirm = addTextButton(panel, "Confirm", {0, -size.y / 2 + 70}, {320, 90}, "Confirm", kButtonFace, 36);
  confirm->button()->onClick = [&tree = game.treeController()] { tree.confirmPassive(); };
}

}  // namespace

void buildTreePanel(Game& game, Node& parent) {
  TreeController& tree = game.treeController();
  std::vector<Ref<TreeItem>> records;
  std::vector<Ref<TreePlace>> places;
  JsonResult read = readTreeNodes(records);
  if (read) read = readTreePlaces(places);
  if (!read) {
    game.log().failure("The talent tree is left out: " + read.error);
    return;
  }

  const Vec2 area = parent.size();
  Ref<Node> points = addNode(parent, "TreePoints", {0, area.y / 2 - kPointsHeight / 2}, {area.x, kPointsHeight});
  addLabel(*points, "", 36, kPanelInk);
  points->setTakesTouch(false);
  tree.talentPointsText = points;
  const UnitStats* hero = game.statsController().heroStats.get();
  tree.showTalentPoints(hero ? hero->talentPoints : 0);

  // The canvas spans every node with a margin; node positions are taken
  // from the middle of that span.
  float left = 0, right = 0, bottom = 0, top = 0;
  for (const Ref<TreePlace>& p : places) {
    if (!p) continue;
    left = std::min(left, p->x);
    right = std::max(right, p->x);
    bottom = std::min(bottom, p->y);
    top = std::max(top, p->y);
  }
  const Vec2 viewSize{area.x, area.y - kPointsHeight};
  const Vec2 canvasSize{std::max(right - left + 2 * kMargin, viewSize.x),
                        std::max(top - bottom + 2 * kMargin, viewSize.y)};
  const Vec2 middle{(left + right) / 2, (bottom + top) / 2};

  Ref<Node> view = addNode(parent, "TreeView", {0, -kPointsHeight / 2}, viewSize);
  view->addImage().color = kBackdrop;
  ScrollList& list = view->addScrollList();
  // The list lays its one row out from the top; the row's canvas pans
  // sideways inside it.
  Ref<Node> row = addNode(*view, "TreeRow", {0, 0}, canvasSize);
  row->setTakesTouch(false);
  Ref<Node> canvas = addNode(*row, "TreeCanvas", {0, 0}, canvasSize);
  canvas->addImage().color = kBackdrop;
  TreePan& pan = canvas->addBehaviour<TreePan>();
  pan.view = &list;
  pan.maxSideways = (canvasSize.x - viewSize.x) / 2;

  std::vector<Vec2> at(tree::kNodes, Vec2{0, 0});
  for (const Ref<TreePlace>& p : places)
    if (p && p->slot >= 0 && p->slot < tree::kNodes) at[p->slot] = {p->x - middle.x, p->y - middle.y};

  // Connectors first, so that the nodes lie over them.
  for (auto [a, b] : tree::links()) connector(*canvas, a, b, at[a], at[b]);
  for (const Ref<TreeItem>& record : records) {
    if (!record || !tree.treebuttons.inRange(record->slot) || record->slot >= tree::kNodes) continue;
    tree.treebuttons[record->slot] = nodeObject(game, *canvas, record, at[record->slot]);
  }

  // Open on the four roots.
  const Vec2 start = at[0];
  list.setScrollOffset(canvasSize.y / 2 - start.y - viewSize.y / 2);
  canvas->setPosition(std::clamp(-start.x, -pan.maxSideways, pan.maxSideways), 0);

  nodePanel(game);
}

}  // namespace fw
