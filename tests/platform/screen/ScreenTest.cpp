// The screen model without input: tree, activity, first-active hooks,
// templates, copies, components and layout.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/screen/Screen.h"

namespace fw {
namespace {

// Builds small node trees by hand and checks what a screen does with them when no pointer or key
// event is fed in. The helpers below make named children and read their order back, so the tree
// tests compare whole lists of names. Small behaviours defined between the tests record the hooks
// they receive, through a borrowed log or counter or in their own fields. Screen::dispatchInput
// stands for one frame: pending first-active hooks run in it, and the behaviours of destroyed
// nodes are freed in it. Layout, values and watch notices are checked straight after the change,
// with no frame between.
std::vector<std::string> names(const Node& n) {
  std::vector<std::string> out;
  for (const auto& c : n.children()) out.push_back(c->name());
  return out;
}

// Appends at the end, so the order of calls is the sibling order that the tests count on. The
// returned Ref lets a test go on using the node after it leaves its parent.
Ref<Node> add(Node& parent, const std::string& name) {
  Ref<Node> n = Node::create(name);
  parent.append(n);
  return n;
}

TEST(ScreenTree, ChildOrderAndSiblingMoves) {
  Ref<Node> list = Node::create("list");
  Ref<Node> a = add(*list, "a");
  Ref<Node> b = add(*list, "b");
  Ref<Node> c = add(*list, "c");
  EXPECT_EQ(list->childCount(), 3);
  EXPECT_EQ(list->child(1), b);
  EXPECT_EQ(c->siblingIndex(), 2);
  // Valid indices here are 0 to 2; both the first one past the end and a negative one throw
  // instead of giving a null node.
  EXPECT_THROW(list->child(3), HandleError);
  EXPECT_THROW(list->child(-1), HandleError);

  c->setAsFirstSibling();
  EXPECT_EQ(names(*list), (std::vector<std::string>{"c", "a", "b"}));
  c->setAsLastSibling();
  EXPECT_EQ(names(*list), (std::vector<std::string>{"a", "b", "c"}));
  // The index is cut to the last place, so a moves behind c. This differs from insert, which
  // throws on an index past the end.
  a->setSiblingIndex(99);  // clamped
  EXPECT_EQ(names(*list), (std::vector<std::string>{"b", "c", "a"}));

  Ref<Node> d = Node::create("d");
  list->insert(1, d);
  EXPECT_EQ(names(*list), (std::vector<std::string>{"b", "d", "c", "a"}));
  // Moving an existing child down: the index counts the children as they were.
  list->insert(3, b);
  // From b, d, c, a, index 3 means "before a" while b is still counted. Taking b out shifts the
  // rest up, so b lands at index 2, still directly before a.
  EXPECT_EQ(names(*list), (std::vector<std::string>{"d", "c", "b", "a"}));
  // Four children are present, so 5 lies beyond even the position after the last one and is
  // refused.
  EXPECT_THROW(list->insert(5, Node::create("x")), HandleError);
  // Appending a child that is already there moves it to the end.
  list->append(d);
  EXPECT_EQ(names(*list), (std::vector<std::string>{"c", "b", "a", "d"}));
}

TEST(ScreenTree, ReparentingAppendsAndKeepsWorldOrLocalLayout) {
  Screen screen;
  Ref<Node> left = add(screen.root(), "left");
  left->setPosition(-200, 100);
  left->setScale(2, 2);
  Ref<Node> right = add(screen.root(), "right");
  right->setPosition(300, -50);
  Ref<Node> other = add(*right, "other");
  Ref<Node> item = add(*left, "item");
  item->setPosition(10, 20);

  // World position is the parent's position plus its scale times the local one: -200 + 2 * 10 =
  // -180 and 100 + 2 * 20 = 140.
  EXPECT_EQ(item->worldPosition(), (Vec2{-180, 140}));
  EXPECT_EQ(item->worldScale(), (Vec2{2, 2}));
  // With true the node keeps its place in the world, so its local values are worked out again for
  // the new parent.
  item->setParent(right.get(), true);
  EXPECT_EQ(item->parent(), right.get());
  EXPECT_EQ(item->siblingIndex(), 1);  // after "other"
  EXPECT_EQ(item->worldPosition(), (Vec2{-180, 140}));
  EXPECT_EQ(item->worldScale(), (Vec2{2, 2}));
  // The new parent sits at (300, -50) with scale 1, so the local position is -180 - 300 = -480 and
  // 140 + 50 = 190.
  EXPECT_EQ(item->position(), (Vec2{-480, 190}));

  // With false the local numbers stay as they are, and the world position changes with the
  // parent's place and scale.
  item->setParent(left.get(), false);
  EXPECT_EQ(item->position(), (Vec2{-480, 190}));
  EXPECT_EQ(left->childCount(), 1);
  EXPECT_EQ(right->childCount(), 1);

  // Setting the same parent again still moves the node to the end.
  Ref<Node> second = add(*right, "second");
  other->setParent(right.get(), false);
  EXPECT_EQ(names(*right), (std::vector<std::string>{"second", "other"}));

  // other is a child of right, so this move would close a loop in the tree. A node as its own
  // parent is the shortest such loop and is refused too.
  EXPECT_THROW(right->setParent(other.get(), false), ScreenError);
  EXPECT_THROW(right->setParent(right.get(), false), ScreenError);
  // A null parent detaches the node. The test's Ref still holds it, so reading its parent
  // afterwards is valid.
  item->setParent(nullptr, false);
  EXPECT_EQ(item->parent(), nullptr);
  EXPECT_EQ(left->childCount(), 0);
}

TEST(ScreenTree, ActiveInHierarchyFollowsTheAncestors) {
  Ref<Node> panel = Node::create("panel");
  Ref<Node> row = add(*panel, "row");
  Ref<Node> label = add(*row, "label");
  EXPECT_TRUE(label->activeInHierarchy());
  panel->setActive(false);
  // Hiding an ancestor leaves the node's own flag alone, which is why showing the panel again
  // needs no repair further down.
  EXPECT_TRUE(label->activeSelf());
  EXPECT_FALSE(label->activeInHierarchy());
  panel->setActive(true);
  row->setActive(false);
  EXPECT_FALSE(label->activeInHierarchy());
  EXPECT_TRUE(panel->activeInHierarchy());
}

// Writes its start and destroy hooks to a log that it borrows from the test. The name is read when
// the start hook runs, not when the card is made, so the log shows whether fields set in between
// were seen.
struct Card : Behaviour {
  explicit Card(std::vector<std::string>* log) : log(log) {}
  void onFirstEnable() override { log->push_back("start " + node().name() + " " + name); }
  void onDestroy() override { log->push_back("destroy " + node().name()); }
  std::vector<std::string>* log;
  std::string name;  // set by the caller after the card is made
};

TEST(ScreenTree, FirstActiveHooksRunOnceInTheNextFrameTheNodeIsActive) {
  Screen screen;
  std::vector<std::string> log;
  // The factory builds a fresh node for an instantiate call. It gives the node both kinds of start
  // hook, a behaviour's and the node's own, so that their order can be compared.
  screen.registerTemplate("card", [&log] {
    Ref<Node> n = Node::create("card");
    n->addBehaviour<Card>(&log);
    n->setOnFirstActive([&log](Node& self) { log.push_back("hook " + self.name()); });
    return n;
  });
  Ref<Node> list = add(screen.root(), "list");
  Ref<Node> card = screen.instantiate("card", *list);
  card->getBehaviour<Card>()->name = "Fire Hit";
  // Instantiating attaches the card but runs no hook yet; that gap is what lets the caller fill in
  // the name.
  EXPECT_TRUE(log.empty());
  // The frame runs the behaviour's hook before the node's own, as the order of the two log entries
  // shows.
  screen.dispatchInput();
  // The caller's fields are in place when the card starts.
  EXPECT_EQ(log, (std::vector<std::string>{"start card Fire Hit", "hook card"}));
  screen.dispatchInput();
  // Hiding and showing a started node does not arm its hooks again, so the log stays at two
  // entries.
  card->setActive(false);
  card->setActive(true);
  screen.dispatchInput();
  EXPECT_EQ(log.size(), 2u);

  // A node made under a hidden panel starts in the first frame after the
  // panel is shown; a detached node never starts.
  log.clear();
  Ref<Node> hidden = add(screen.root(), "hidden");
  hidden->setActive(false);
  // The cell's own flag is on, but its parent is hidden, so it is not active in the hierarchy and
  // its start has to wait.
  Ref<Node> cell = screen.instantiate("card", *hidden);
  Ref<Node> loose = Node::create("loose");
  loose->addBehaviour<Card>(&log);
  screen.dispatchInput();
  EXPECT_TRUE(log.empty());
  hidden->setActive(true);
  screen.dispatchInput();
  // Nobody set this card's name, so its start line ends after the space. The loose node adds no
  // line, though it is active itself.
  EXPECT_EQ(log, (std::vector<std::string>{"start card ", "hook card"}));

  // A behaviour added to a node that has started starts on its own.
  log.clear();
  card->addBehaviour<Card>(&log);
  screen.dispatchInput();
  // The new behaviour starts, while the first card and the node's own hook stay silent: there is
  // one start line and no second "hook card".
  EXPECT_EQ(log, (std::vector<std::string>{"start card "}));
}

// Counts its living instances through a borrowed counter, so a test can see when a behaviour is
// really freed and not just detached.
struct Tracked : Behaviour {
  explicit Tracked(int* alive) : alive(alive) { ++*alive; }
  ~Tracked() override { --*alive; }
  int* alive;
};

TEST(ScreenTree, DestroyDetachesMarksTheSubtreeAndReleasesBehaviours) {
  Screen screen;
  std::vector<std::string> log;
  int alive = 0;
  // Each popup gets its own box, label and behaviours. The Card sits on the box and the Tracked on
  // the label, which lets the test follow the destroy hook and the release of memory separately.
  screen.registerTemplate("popup", [&] {
    Ref<Node> box = Node::create("popup");
    box->addBehaviour<Card>(&log);
    Ref<Node> label = add(*box, "label");
    label->addText().setText("hello");
    label->addBehaviour<Tracked>(&alive);
    return box;
  });
  Ref<Node> canvas = add(screen.root(), "mainCanvas");
  Ref<Node> first = screen.instantiate("popup", *canvas);
  Ref<Node> second = screen.instantiate("popup", *canvas);
  EXPECT_EQ(canvas->child(1), second);
  EXPECT_NE(first->child(0), second->child(0));
  EXPECT_EQ(alive, 2);
  // Lets the start hooks run now, so that after the clear the log holds nothing but what destroy
  // writes.
  screen.dispatchInput();
  log.clear();

  Ref<Node> label = second->child(0);
  // Takes effect at once for the tree: both nodes are marked and the popup leaves its canvas. The
  // behaviours stay until the next frame.
  second->destroy();
  EXPECT_TRUE(second->isDestroyed());
  EXPECT_TRUE(label->isDestroyed());
  EXPECT_FALSE(label->activeInHierarchy());
  EXPECT_EQ(second->parent(), nullptr);
  EXPECT_EQ(canvas->childCount(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"destroy popup"}));
  EXPECT_EQ(label->text()->text(), "hello");  // the held Ref still reads
  screen.dispatchInput();
  // The frame frees the Tracked of the destroyed popup, taking the count from 2 to 1; the one left
  // belongs to the first popup.
  EXPECT_EQ(alive, 1);
  // Once the behaviours are freed the lookup gives null, even though the test still holds the node
  // itself.
  EXPECT_EQ(second->getBehaviour<Card>(), nullptr);
  second->destroy();  // twice: nothing
  EXPECT_EQ(log.size(), 1u);

  // A destroyed node can neither be attached again nor take children, so there is no way back into
  // the tree.
  EXPECT_THROW(canvas->append(second), ScreenError);
  EXPECT_THROW(second->append(Node::create("x")), ScreenError);
  EXPECT_THROW(screen.instantiate("nothing", *canvas), ScreenError);
}

// Shows how a behaviour takes part in cloning: it makes its own copy and passes each node
// reference through the map. The map turns a node inside the copied subtree into its copy and
// leaves a node outside as it is.
struct LogLine : Behaviour {
  Ref<Node> label;  // a node inside the line
  Ref<Node> list;   // a node outside
  int copies = 0;
  std::unique_ptr<Behaviour> clone(const CloneMap& map) const override {
    auto c = std::make_unique<LogLine>();
    c->label = map(label);
    c->list = map(list);
    // Counts generations: the original holds 0, so its copy holds 1, which proves that this method
    // made the copy.
    c->copies = copies + 1;
    return c;
  }
};
// Does not override clone, so a copied node comes out without it.
struct NotCopied : Behaviour {};

TEST(ScreenTree, CloneCopiesComponentsHandlersAndClonableBehaviours) {
  Screen screen;
  Ref<Node> list = add(screen.root(), "list");
  Ref<Node> line = add(*list, "line");
  line->setActive(false);
  line->setPosition(5, 6);
  Ref<Node> label = add(*line, "label");
  Text& text = label->addText();
  text.setText("template");
  text.color = Color::red;
  text.fontSize = 30;
  text.align = TextAlign::UpperCenter;
  int clicks = 0;
  // The handler captures the counter by reference, so a copied handler counts into the same
  // variable as the original.
  line->addButton().onClick = [&clicks] { ++clicks; };
  auto& behaviour = line->addBehaviour<LogLine>();
  behaviour.label = label;
  behaviour.list = list;
  line->addBehaviour<NotCopied>();

  // The copy is appended to the given parent, here the list that already holds the original, so it
  // becomes child 1.
  Ref<Node> copy = screen.clone(*line, *list);
  EXPECT_EQ(list->child(1), copy);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(copy->position(), (Vec2{5, 6}));
  Ref<Node> copiedLabel = copy->child(0);
  EXPECT_NE(copiedLabel, label);
  EXPECT_EQ(copiedLabel->text()->text(), "template");
  EXPECT_EQ(copiedLabel->text()->color, Color::red);
  // Writing to the copy's text must leave the original's alone; the two share no text component.
  copiedLabel->text()->setText("line 1");
  EXPECT_EQ(label->text()->text(), "template");
  copy->button()->onClick();
  EXPECT_EQ(clicks, 1);
  LogLine* copied = copy->getBehaviour<LogLine>();
  ASSERT_NE(copied, nullptr);
  // label lay inside the copied line and now points to the copied label, while list lay outside
  // and still points to the same list.
  EXPECT_EQ(copied->label, copiedLabel);
  EXPECT_EQ(copied->list, list);
  EXPECT_EQ(copied->copies, 1);
  EXPECT_EQ(copy->getBehaviour<NotCopied>(), nullptr);
  // The copied behaviour is bound to the new node; otherwise its hooks would act on the original
  // line.
  EXPECT_EQ(&copied->node(), copy.get());
}

// Carries a number, so a lookup result shows which behaviour was found and in what order.
struct Marker : Behaviour {
  explicit Marker(int id) : id(id) {}
  int id;
};

TEST(ScreenTree, LookupsByNamePathAndKindIncludeInactiveNodesOnRequest) {
  Screen screen;
  Ref<Node> main = add(screen.root(), "MainPanel");
  Ref<Node> hero = add(*main, "Hero");
  Ref<Node> bar = add(*hero, "HPBar");
  EXPECT_EQ(screen.find("MainPanel/Hero/HPBar"), bar);
  EXPECT_EQ(screen.find("MainPanel/Nope/HPBar"), nullptr);
  EXPECT_EQ(main->findChild("Hero"), hero);
  // findChild looks at direct children and HPBar is a grandchild; reaching it takes a path through
  // find.
  EXPECT_EQ(main->findChild("HPBar"), nullptr);
  EXPECT_EQ(hero->find(""), hero);

  // A cell: a hidden branch first, whose text comes before the cell's own.
  Ref<Node> cell = add(*main, "cell");
  Ref<Node> hiddenBranch = add(*cell, "hidden");
  hiddenBranch->setActive(false);
  Ref<Node> hiddenText = add(*hiddenBranch, "level");
  hiddenText->addText().setText("1");
  hiddenText->addBehaviour<Marker>(1);
  Ref<Node> name = add(*cell, "name");
  name->addText().setText("Normal Hit");
  name->addBehaviour<Marker>(2);
  name->addBehaviour<Marker>(3);

  // The search goes depth first in sibling order. With true it enters the hidden branch and meets
  // "1" first; with false it passes over that branch and finds the cell's name.
  EXPECT_EQ(cell->getBehaviourInChildren<Text>(true)->text(), "1");
  EXPECT_EQ(cell->getBehaviourInChildren<Text>(false)->text(), "Normal Hit");
  EXPECT_EQ(cell->getBehaviourInChildren<Marker>(true)->id, 1);
  std::vector<int> ids;
  for (Marker* m : cell->getBehavioursInChildren<Marker>(true)) ids.push_back(m->id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  // Leaves out marker 1 in the hidden branch and counts 2 and 3, which sit on the same node.
  EXPECT_EQ(cell->getBehavioursInChildren<Marker>(false).size(), 2u);
  // The start node counts as well: its own flag is on, but a hidden ancestor makes it inactive, so
  // its own text is not returned.
  EXPECT_EQ(hiddenText->getBehaviourInChildren<Text>(false), nullptr);
  EXPECT_EQ(screen.find("MainPanel/cell/hidden/level"), hiddenText);
}

// NaN compares false with every number, so a clamp made of plain comparisons could let it through.
// It is therefore checked beside the infinities and both ends of the range, for the image and the
// canvas group.
TEST(ScreenComponents, FillAmountClampsAndNotANumberGivesZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in, out;
  } cases[] = {{0.25f, 0.25f}, {nan, 0}, {-0.5f, 0}, {1.5f, 1}, {inf, 1}, {-inf, 0}, {1, 1}, {0, 0}};
  Image image;
  for (const Case& c : cases) {
    image.setFillAmount(c.in);
    EXPECT_EQ(image.fillAmount(), c.out) << c.in;
  }
  CanvasGroup group;
  group.setAlpha(nan);
  EXPECT_EQ(group.alpha(), 0);
  group.setAlpha(2);
  EXPECT_EQ(group.alpha(), 1);
}

TEST(ScreenComponents, ToggleSetsWithOrWithoutItsHandler) {
  Toggle toggle;
  std::vector<bool> calls;
  toggle.onValueChanged = [&calls](bool on) { calls.push_back(on); };
  toggle.setIsOn(true, false);
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(calls.empty());
  // The toggle is on from the silent call before, so this is a real change and the handler hears
  // false once.
  toggle.setIsOn(false, true);
  toggle.setIsOn(false, true);  // no change, no call
  EXPECT_EQ(calls, (std::vector<bool>{false}));
}

TEST(ScreenComponents, SliderKeepsItsValueInRangeAndNotifiesOnRequest) {
  Slider slider;
  std::vector<float> calls;
  slider.onValueChanged = [&calls](float v) { calls.push_back(v); };
  // The maximum goes up first, so that 40 already lies inside the range when it is set.
  slider.setMaxValue(100, false);
  slider.setValue(40, false);
  EXPECT_EQ(slider.value(), 40);
  EXPECT_TRUE(calls.empty());

  // A handler that sets the maximum first reads the clamped value.
  slider.setMaxValue(30, false);
  EXPECT_EQ(slider.value(), 30);
  EXPECT_TRUE(calls.empty());
  // The value falls from 30 to 20 with the new maximum, and the handler gets the value after
  // clamping.
  slider.setMaxValue(20, true);
  EXPECT_EQ(calls, (std::vector<float>{20}));
  // The minimum 25 now lies above the maximum 20, and the value ends at the minimum. The next two
  // calls restore a proper range of 0 to 100.
  slider.setMinValue(25, true);
  EXPECT_EQ(slider.value(), 25);
  slider.setMinValue(0, false);
  slider.setMaxValue(100, false);

  calls.clear();
  slider.setValue(250, true);
  slider.setValue(100, true);  // unchanged
  slider.setValue(std::numeric_limits<float>::quiet_NaN(), true);
  // 250 is cut to 100 and reported, the second 100 changes nothing, and NaN becomes 0 and is
  // reported: two calls from three sets.
  EXPECT_EQ(calls, (std::vector<float>{100, 0}));

  slider.setWholeNumbers(true, false);
  struct Case {
    float in, out;
  } cases[] = {{2.4f, 2}, {2.5f, 2}, {3.5f, 4}, {99.7f, 100}, {-3, 0}};
  for (const Case& c : cases) {
    slider.setValue(c.in, false);
    EXPECT_EQ(slider.value(), c.out) << c.in;
  }
  // Rounding never leaves the range.
  slider.setMaxValue(32.99f, false);
  slider.setValue(32.9f, false);
  // 32.9 would round to 33, above the maximum of 32.99, so the largest whole number inside the
  // range is taken.
  EXPECT_EQ(slider.value(), 32);
  slider.setMaxValue(std::numeric_limits<float>::infinity(), false);
  // The value is 32 and the range is infinite, so its share is 32 / infinity = 0, a number that a
  // bar can still draw.
  EXPECT_EQ(slider.normalizedValue(), 0);
}

TEST(ScreenComponents, ParticlesPlayAndStopWithTheirChildren) {
  Ref<Node> slash = Node::create("slash");
  Ref<Node> spark = add(*slash, "spark");
  // The child is hidden on purpose: play still reaches it, so the reach does not depend on the
  // child being active.
  spark->setActive(false);
  Particles& outer = slash->addParticles();
  Particles& inner = spark->addParticles();
  outer.startColor = Color::cyan;
  outer.play();
  EXPECT_TRUE(inner.isPlaying());
  // With false the stop stays with this node. The call without an argument further down takes the
  // children along.
  outer.stop(false);
  EXPECT_FALSE(outer.isPlaying());
  EXPECT_TRUE(inner.isPlaying());
  outer.stop();
  EXPECT_FALSE(inner.isPlaying());
}

TEST(ScreenLayout, WorldRectsFollowScaleAndMirroring) {
  Screen screen;
  // The root is 1080 by 1920 with its origin in the middle, so its edges lie at half the size on
  // either side of zero.
  EXPECT_EQ(screen.root().worldRect(), (Rect{-540, -960, 540, 960}));
  Ref<Node> figure = add(screen.root(), "figure");
  figure->setPosition(100, 200);
  figure->setSize(200, 300);
  figure->setScale(0.5f, 0.5f);
  Ref<Node> ring = add(*figure, "ring");
  ring->setPosition(40, 0);
  ring->setSize(20, 20);
  // Scaled by 0.5 the figure measures 100 by 150 around (100, 200), which gives 100 ± 50 and 200 ±
  // 75.
  EXPECT_EQ(figure->worldRect(), (Rect{50, 125, 150, 275}));
  EXPECT_EQ(ring->worldPosition(), (Vec2{120, 200}));

  // Half a turn about the vertical axis mirrors the children left to right.
  figure->setRotationY(180);
  // The figure mirrors about its own centre, so its rectangle stays the same, with left still
  // smaller than right.
  EXPECT_EQ(figure->worldRect(), (Rect{50, 125, 150, 275}));
  // The ring's offset of 40 * 0.5 = 20 changes sign: 100 - 20 = 80. The height is untouched.
  EXPECT_EQ(ring->worldPosition(), (Vec2{80, 200}));
  EXPECT_EQ(ring->worldScale(), (Vec2{-0.5f, 0.5f}));
  ring->setWorldPosition({90, 210});
  // Setting a world position undoes the mirrored scale: (90 - 100) / -0.5 = 20 and (210 - 200) /
  // 0.5 = 20.
  EXPECT_EQ(ring->position(), (Vec2{20, 20}));
}

// Reads the size from the node inside the hook, so the recorded values also show that the new size
// is stored before the hook runs.
struct SizeWatch : Behaviour {
  void onResize() override { seen.push_back(node().size()); }
  std::vector<Vec2> seen;
};

TEST(ScreenLayout, ABehaviourHearsOfEachChangeOfItsNodesSize) {
  Screen screen;
  Ref<Node> panel = add(screen.root(), "panel");
  Ref<Node> child = add(*panel, "child");
  SizeWatch& watch = panel->addBehaviour<SizeWatch>();
  panel->setSize(300, 200);
  panel->setSize(300, 200);  // the size it has: nothing to hear
  panel->setPosition(10, 10);
  // Scale changes the world rectangle but not the node's own size, so no resize is told.
  panel->setScale(2, 2);
  child->setSize(50, 50);  // a child's size is its own
  panel->setSize(300, 150);
  EXPECT_EQ(watch.seen, (std::vector<Vec2>{{300, 200}, {300, 150}}));
  // Before the node is on a screen too: a panel sized as it is built.
  Ref<Node> loose = Node::create("loose");
  SizeWatch& early = loose->addBehaviour<SizeWatch>();
  loose->setSize(40, 20);
  EXPECT_EQ(early.seen, (std::vector<Vec2>{{40, 20}}));
}

// Counts what it hears of the nodes it watches.
struct Watcher : Behaviour {
  // The name is recorded before onHear runs, because onHear may destroy this behaviour's own node.
  // Coming back from that is still valid, as the behaviour lives on until the next frame.
  void onWatchedChange(Node& changed) override {
    heard.push_back(changed.name());
    if (onHear) onHear();
  }
  std::vector<std::string> heard;
  std::function<void()> onHear;
};

TEST(ScreenWatch, AWatcherHearsEachChangeOfWhatShowsOfItsNodes) {
  Screen screen;
  Ref<Node> page = add(screen.root(), "page");
  Ref<Node> list = add(screen.root(), "list");
  Ref<Node> row = add(*list, "row");
  Ref<Node> holder = add(screen.root(), "holder");
  Watcher& w = holder->addBehaviour<Watcher>();
  w.watch(*page);
  w.watch(*list);
  using Step = std::function<void()>;
  // One step and the names that must be heard because of it, in order. The steps share one tree,
  // and each starts from the state the one before left, so their order matters.
  struct Case {
    const char* what;
    Step act;
    std::vector<std::string> heard;
  };
  // For a canvas group what counts is crossing zero: 1 to 0 and 0 to 0.5 are heard, 0.5 to 1 is
  // not.
  const std::vector<Case> cases = {
      {"the page hidden", [&] { page->setActive(false); }, {"page"}},
      {"hidden again: no change", [&] { page->setActive(false); }, {}},
      {"shown", [&] { page->setActive(true); }, {"page"}},
      {"its canvas group to 0", [&] { page->addCanvasGroup().setAlpha(0); }, {"page"}},
      {"to 0.5: it shows", [&] { page->canvasGroup()->setAlpha(0.5f); }, {"page"}},
      {"to 1: it showed already", [&] { page->canvasGroup()->setAlpha(1); }, {}},
      {"moved, resized, its interaction off",
       [&] {
         page->setPosition(5, 5);
         page->setSize(40, 40);
         page->canvasGroup()->setInput(false);
       },
       {}},
      {"a row hidden, and shown",
       [&] {
         row->setActive(false);
         row->setActive(true);
       },
       {"list", "list"}},
      {"a row added, and one moved away",
       [&] {
         // Two changes to the list's children, hence two notices. The row's new parent is not
         // watched and adds none.
         add(*list, "second");
         row->setParent(holder.get(), false);
       },
       {"list", "list"}},
      {"a grandchild hidden: not the list's own child",
       [&] {
         // The node is added and hidden two levels below the list; a watch covers the node and its
         // direct children, no deeper.
         Ref<Node> second = list->findChild("second");
         add(*second, "deep")->setActive(false);
       },
       {}},
      {"a row's canvas group to 0: a child hidden",
       [&] { list->findChild("second")->addCanvasGroup().setAlpha(0); },
       {"list"}},
      {"and to 1", [&] { list->findChild("second")->canvasGroup()->setAlpha(1); }, {"list"}},
      {"its text written", [&] { page->addText().setText("one"); }, {"page"}},
      {"a row destroyed", [&] { list->findChild("second")->destroy(); }, {"list"}},
      {"the page destroyed", [&] { page->destroy(); }, {"page"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before each step, so the comparison sees that step's notices alone and repeated ones
    // count.
    w.heard.clear();
    c.act();
    EXPECT_EQ(w.heard, c.heard);
  }
}

TEST(ScreenWatch, TheWatchEndsWithTheWatcherAndSurvivesChangesMadeWhileTelling) {
  Screen screen;
  Ref<Node> page = add(screen.root(), "page");
  Ref<Node> first = add(screen.root(), "first");
  Ref<Node> second = add(screen.root(), "second");
  Watcher& a = first->addBehaviour<Watcher>();
  Watcher& b = second->addBehaviour<Watcher>();
  a.watch(*page);
  b.watch(*page);
  // The first watcher's node goes while the page tells of a change: the
  // second still hears it, and the first hears nothing after.
  a.onHear = [&] { first->destroy(); };
  page->setActive(false);
  // The first watcher destroyed its node in the middle of this notice, and the telling still went
  // on to the second.
  EXPECT_EQ(b.heard, std::vector<std::string>{"page"});
  page->setActive(true);
  EXPECT_EQ(b.heard, (std::vector<std::string>{"page", "page"}));
  screen.dispatchInput();  // frees the destroyed node's behaviours
  page->addText().setText("written");
  EXPECT_EQ(b.heard.size(), 3u);
  // A watched node freed before its watcher leaves nothing behind.
  {
    Ref<Node> loose = Node::create("loose");
    // The only Ref to the node ends with this block, so the node is freed while b is still
    // watching it.
    b.watch(*loose);
  }
  second->destroy();
  screen.dispatchInput();
  // Both watchers are freed by now. There is nothing left to compare; the change must simply pass
  // without reaching either of them.
  page->setActive(false);
}

// A text tells the node that holds it, a copied one its copy; the state
// beside the tree tells those that watch it.
TEST(ScreenWatch, ATextTellsItsOwnNodeAndTheStateItsWatchers) {
  Screen screen;
  Ref<Node> label = add(screen.root(), "label");
  label->addText().setText("first");
  Ref<Node> copy = screen.clone(*label, screen.root());
  // A clone made from "label" needs a name of its own, or the two notices could not be told apart.
  copy->setName("copy");
  Ref<Node> holder = add(screen.root(), "holder");
  Watcher& w = holder->addBehaviour<Watcher>();
  w.watch(*label);
  w.watch(*copy);
  copy->text()->setText("second");
  label->text()->setText("third");
  // Each text reports the node that holds it. Had the copy kept the original's owner, the first
  // entry would be "label".
  EXPECT_EQ(w.heard, (std::vector<std::string>{"copy", "label"}));
  EXPECT_EQ(copy->text()->text(), "second");
  EXPECT_EQ(label->text()->text(), "third");
  // A copy of a node's text that no node took belongs to no node: writing
  // it tells nobody and leaves the node's own text as it was.
  w.heard.clear();
  Text loose = *label->text();
  loose.setText("alone");
  EXPECT_EQ(w.heard, std::vector<std::string>{});
  EXPECT_EQ(label->text()->text(), "third");

  // The state has a notice of its own, and nobody watches it yet, so nothing arrives until the
  // watch below is set.
  screen.noteStateChanged();
  EXPECT_EQ(w.heard, std::vector<std::string>{});
  w.watch(screen.state());
  screen.noteStateChanged();
  EXPECT_EQ(w.heard, std::vector<std::string>{"GameState"});
}

TEST(ScreenLayout, ScrollListStacksItsActiveRowsFromTheTop) {
  Screen screen;
  Ref<Node> listNode = add(screen.root(), "log");
  listNode->setSize(400, 300);
  ScrollList& list = listNode->addScrollList();
  list.setSpacing(10);
  std::vector<Ref<Node>> rows;
  for (int i = 0; i < 4; ++i) {
    rows.push_back(add(*listNode, "row" + std::to_string(i)));
    rows.back()->setSize(400, 100);
  }
  // Four rows of 100 and three gaps of 10 make 430.
  EXPECT_EQ(list.contentHeight(), 430);
  // The list is 300 high around its centre, so its top is at 150 and the first row's centre at 150
  // - 50 = 100. The next lies 110 lower, at -10.
  EXPECT_EQ(rows[0]->position(), (Vec2{0, 100}));
  EXPECT_EQ(rows[1]->position(), (Vec2{0, -10}));

  list.setScrollOffset(500);  // clamped to content - viewport
  // The furthest offset is 430 - 300 = 130, and it moves the rows up: the first goes from 100 to
  // 230.
  EXPECT_EQ(list.scrollOffset(), 130);
  EXPECT_EQ(rows[0]->position(), (Vec2{0, 230}));

  rows[1]->setActive(false);
  // A hidden row takes neither height nor gap: 3 * 100 + 2 * 10 = 320. The offset is cut to 320 -
  // 300 = 20, which puts row 2 at -10 + 20 = 10.
  EXPECT_EQ(list.contentHeight(), 320);
  EXPECT_EQ(list.scrollOffset(), 20);
  EXPECT_EQ(rows[2]->position(), (Vec2{0, 10}));
  rows[0]->destroy();
  EXPECT_EQ(list.contentHeight(), 210);
  // The content of 210 is now shorter than the view of 300, so the offset drops to 0 and not
  // below.
  EXPECT_EQ(list.scrollOffset(), 0);
  EXPECT_EQ(rows[2]->position(), (Vec2{0, 100}));

  list.setColumns(2);
  rows[1]->setActive(true);
  // Two columns 400 wide with a gap of 10 have centres 410 apart, so they lie at -205 and 205. The
  // third active row wraps to the left of the next line, 110 lower.
  EXPECT_EQ(rows[1]->position(), (Vec2{-205, 100}));
  EXPECT_EQ(rows[2]->position(), (Vec2{205, 100}));
  EXPECT_EQ(rows[3]->position(), (Vec2{-205, -10}));
}

}  // namespace
}  // namespace fw
