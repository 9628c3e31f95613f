#include "scene/TreePanelScene.h"

#include <algorithm>
#include <cmath>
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

// A node is wide enough for its name in two lines of the dense pages' small
// print; the authored places are spread apart until no two nodes come
// closer than kNodeGap. Its art is a strip along its foot, its name above,
// both a little in from its edges.
constexpr Vec2 kNodeSize{220, 80};
constexpr float kNodeGap = kit::kGap;
constexpr float kNodeInset = 6;
constexpr float kStripHeight = 8;
constexpr float kLinkWidth = 6;
// Room around the outermost nodes.
constexpr float kRoomAround = 160;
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

// A coloured strip that lets touches through to the node or canvas beneath.
Ref<Node> bar(Node& parent, std::string name, Vec2 pos, Vec2 size, Color c) {
  Ref<Node> n = addBox(parent, std::move(name), pos, size, c);
  n->setTakesTouch(false);
  return n;
}

// An elbow from a to b: along a's row, then down b's column.
void connector(Node& canvas, int32_t a, int32_t b, Vec2 from, Vec2 to) {
  Ref<Node> link = addNode(canvas, "Link" + intText(a) + "-" + intText(b), {0, 0}, {0, 0});
  link->setTakesTouch(false);
  bar(*link, "Across", {(from.x + to.x) / 2, from.y}, {std::abs(to.x - from.x) + kLinkWidth, kLinkWidth},
      kit::kTreeLink);
  bar(*link, "Down", {to.x, (from.y + to.y) / 2}, {kLinkWidth, std::abs(to.y - from.y) + kLinkWidth}, kit::kTreeLink);
}

Ref<Node> nodeObject(Game& game, Node& canvas, const Ref<TreeItem>& record, Vec2 at) {
  Ref<Node> n = addNode(canvas, "Node" + intText(record->slot), at, kNodeSize);
  n->addImage().color = kit::kCardFace;
  // The node's art is the strip along its foot, so that the name above it
  // reads on the node's dark face whatever colour the strip takes.
  Stack inside = Stack::column(Box{{0, 0}, kNodeSize}.inset(kNodeInset), 2);
  const Box strip = inside.last(kStripHeight);
  bar(*n, "Art", strip.at, strip.size, kit::kTreeArt);
  const Box name = inside.rest();
  Ref<Node> label = addNode(*n, "Label", withWidth(name, name.size.x - 2 * kNodeInset));
  addLabel(*label, record->passivename.str(), kit::kDenseSmallText, kit::kPanelInk);
  label->setTakesTouch(false);
  // The taken mark: the strip's right end in gold, clear of the name.
  const Box markAt = Stack::row(strip).last(48);
  Ref<Node> mark = bar(*n, "Mark", markAt.at, markAt.size, kit::kAccent);
  mark->setActive(false);
  TreeSlot& slot = n->addBehaviour<TreeSlot>();
  slot.treeItemSlot = record;
  slot.game = &game;
  return n;
}

// The factors on the authored places: up and down a fixed kSpreadY, which
// keeps the four roots within one view's height, and sideways the least
// that keeps every two nodes at least kNodeGap apart along one axis.
constexpr float kSpreadY = 1.15f;

Vec2 spreadApart(const std::vector<Ref<TreePlace>>& places) {
  float spreadX = 1;
  for (size_t i = 0; i < places.size(); ++i)
    for (size_t j = i + 1; j < places.size(); ++j) {
      if (!places[i] || !places[j]) continue;
      const float dx = std::abs(places[i]->x - places[j]->x);
      const float dy = std::abs(places[i]->y - places[j]->y);
      if (dy * kSpreadY >= kNodeSize.y + kNodeGap) continue;
      // Two nodes on one column cannot be spread sideways.
      if (dx > 0) spreadX = std::max(spreadX, (kNodeSize.x + kNodeGap) / dx);
    }
  return {spreadX, kSpreadY};
}

// The node panel: the tapped node's text over its confirm button, below
// the dialog's title row.
void nodePanel(Game& game) {
  UIController& ui = game.uiController();
  if (!ui.passiveConfirmPanel) return;
  Node& panel = *ui.passiveConfirmPanel;
  Stack column = Stack::column(innerBox(panel.size()));
  column.next(kit::kCloseSide);
  const Box confirmAt = withWidth(column.last(90), 320);
  const Box textAt = column.rest();
  ui.treeText = addNode(panel, "Text", textAt);
  // A node with many bonuses and a long comment shrinks to fit.
  shrinkToFit(addLabel(*ui.treeText, "", kit::kBodyText, kit::kPanelInk, TextAlign::UpperCenter));
  ui.treeText->setTakesTouch(false);
  Ref<Node> confirm =
      addTextButton(panel, "Confirm", confirmAt.at, confirmAt.size, "Confirm", kit::kButtonFace, kit::kHeading);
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

  // The points line along the top, the view below it.
  Stack column = Stack::column(Box{{0, 0}, parent.size()}, 0);
  Ref<Node> points = addNode(parent, "TreePoints", column.next(kPointsHeight));
  addLabel(*points, "", kit::kBodyText, kit::kPanelInk);
  points->setTakesTouch(false);
  tree.talentPointsText = points;
  const UnitStats* hero = game.statsController().heroStats.get();
  tree.showTalentPoints(hero ? hero->talentPoints : 0);

  // The canvas spans every node with a margin; node positions are taken
  // from the middle of that span.
  const Vec2 spread = spreadApart(places);
  float left = 0, right = 0, bottom = 0, top = 0;
  for (const Ref<TreePlace>& p : places) {
    if (!p) continue;
    left = std::min(left, p->x * spread.x);
    right = std::max(right, p->x * spread.x);
    bottom = std::min(bottom, p->y * spread.y);
    top = std::max(top, p->y * spread.y);
  }
  const Box viewAt = column.rest();
  const Vec2 viewSize = viewAt.size;
  const Vec2 canvasSize{std::max(right - left + 2 * kRoomAround, viewSize.x),
                        std::max(top - bottom + 2 * kRoomAround, viewSize.y)};
  const Vec2 middle{(left + right) / 2, (bottom + top) / 2};

  Ref<Node> view = addNode(parent, "TreeView", viewAt);
  view->addImage().color = kit::kWell;
  ScrollList& list = view->addScrollList();
  // The list lays its one row out from the top; the row's canvas pans
  // sideways inside it.
  Ref<Node> row = addNode(*view, "TreeRow", {0, 0}, canvasSize);
  row->setTakesTouch(false);
  Ref<Node> canvas = addNode(*row, "TreeCanvas", {0, 0}, canvasSize);
  canvas->addImage().color = kit::kWell;
  TreePan& pan = canvas->addBehaviour<TreePan>();
  pan.view = &list;
  pan.maxSideways = (canvasSize.x - viewSize.x) / 2;

  std::vector<Vec2> at(tree::kNodes, Vec2{0, 0});
  for (const Ref<TreePlace>& p : places)
    if (p && p->slot >= 0 && p->slot < tree::kNodes)
      at[p->slot] = {p->x * spread.x - middle.x, p->y * spread.y - middle.y};

  // Connectors first, so that the nodes lie over them.
  for (auto [a, b] : tree::links()) connector(*canvas, a, b, at[a], at[b]);
  for (const Ref<TreeItem>& record : records) {
    if (!record || !tree.treebuttons.inRange(record->slot) || record->slot >= tree::kNodes) continue;
    tree.treebuttons[record->slot] = nodeObject(game, *canvas, record, at[record->slot]);
  }

  // Open on the middle of the four roots.
  Vec2 low{INFINITY, INFINITY}, high{-INFINITY, -INFINITY};
  for (int32_t n = 0; n < tree::kNodes; ++n) {
    if (!tree::isRoot(n)) continue;
    low = {std::min(low.x, at[n].x), std::min(low.y, at[n].y)};
    high = {std::max(high.x, at[n].x), std::max(high.y, at[n].y)};
  }
  const Vec2 start = low.x <= high.x ? Vec2{(low.x + high.x) / 2, (low.y + high.y) / 2} : at[0];
  list.setScrollOffset(canvasSize.y / 2 - start.y - viewSize.y / 2);
  canvas->setPosition(std::clamp(-start.x, -pan.maxSideways, pan.maxSideways), 0);

  nodePanel(game);
}

}  // namespace fw
