// What the window draws for each kind of component, read from the draw list
// without a display. The viewport is the default window: half a pixel per
// canvas unit, no bars, so canvas (x, y) is pixel (270 + x/2, 480 - y/2).
#ifdef FW_WITH_WINDOW
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frontend/DrawList.h"
#include "platform/screen/Screen.h"

namespace fw {
namespace {

class DrawListTest : public ::testing::Test {
 protected:
  Ref<Node> add(Node& parent, const char* name, Vec2 pos = {}, Vec2 size = {200, 100}) {
    Ref<Node> n = Node::create(name);
    n->setPosition(pos);
    n->setSize(size);
    parent.append(n);
    return n;
  }
  Ref<Node> add(const char* name, Vec2 pos = {}, Vec2 size = {200, 100}) { return add(screen.root(), name, pos, size); }
  const std::vector<DrawCommand>& build(double time = 0) {
    cmds = drawer.build(screen, viewport, time);
    return cmds;
  }
  std::vector<const DrawCommand*> all(const Node& n, DrawPart part) const {
    std::vector<const DrawCommand*> out;
    for (const DrawCommand& c : cmds)
      if (c.node == &n && c.part == part) out.push_back(&c);
    return out;
  }
  const DrawCommand* one(const Node& n, DrawPart part) const {
    auto v = all(n, part);
    return v.size() == 1 ? v[0] : nullptr;
  }
  size_t indexOf(const Node& n) const {
    for (size_t i = 0; i < cmds.size(); ++i)
      if (cmds[i].node == &n) return i;
    return cmds.size();
  }
  size_t countOf(const Node& n) const {
    return static_cast<size_t>(
        std::count_if(cmds.begin(), cmds.end(), [&](const DrawCommand& c) { return c.node == &n; }));
  }

  Screen screen;
  SceneDrawer drawer;
  Viewport viewport = Viewport::letterbox(540, 960);
  std::vector<DrawCommand> cmds;
};

TEST_F(DrawListTest, APanelIsItsRectangleInItsColourTimesTheGroupAlpha) {
  Ref<Node> panel = add("Panel", {0, 0}, {400, 200});
  panel->addCanvasGroup().setAlpha(0.5f);
  Ref<Node> box = add(*panel, "Box", {0, 0}, {200, 100});
  box->addImage().color = Color{1, 0, 0, 0.8f};
  build();
  ASSERT_EQ(cmds.front().part, DrawPart::Canvas);
  EXPECT_EQ(cmds.front().rect, (PixelRect{0, 0, 540, 960}));
  const DrawCommand* c = one(*box, DrawPart::Image);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->shape, DrawShape::Fill);
  EXPECT_EQ(c->rect, (PixelRect{220, 455, 320, 505}));
  EXPECT_FLOAT_EQ(c->color.r, 1);
  EXPECT_FLOAT_EQ(c->color.a, 0.4f);
}

TEST_F(DrawListTest, OnlyWhatTheModelShowsIsDrawn) {
  Ref<Node> hidden = add("Hidden");
  hidden->addImage();
  hidden->setActive(false);
  Ref<Node> parentOff = add("ParentOff");
  Ref<Node> inner = add(*parentOff, "Inner");
  inner->addImage();
  parentOff->setActive(false);
  Ref<Node> clear = add("Clear");
  clear->addCanvasGroup().setAlpha(0);
  add(*clear, "Ghost")->addImage();
  build();
  EXPECT_EQ(countOf(*hidden), 0u);
  EXPECT_EQ(countOf(*inner), 0u);
  EXPECT_EQ(countOf(*clear->child(0)), 0u);
}

TEST_F(DrawListTest, AHigherRenderLayerIsDrawnOverLaterSiblings) {
  Ref<Node> top = add("Top");
  top->addImage();
  top->addCanvasGroup().renderLayer = 5;
  Ref<Node> plain = add("Plain");
  plain->addImage();
  build();
  EXPECT_LT(indexOf(*plain), indexOf(*top));
}

TEST_F(DrawListTest, ImageFillShowsFromTheLeftOrFromTheRightWhenMirrored) {
  Ref<Node> bar = add("Bar", {0, 0}, {400, 40});
  bar->addImage().setFillAmount(0.25f);
  Ref<Node> mirrored = add("Mirrored", {0, 200}, {400, 40});
  mirrored->addImage().setFillAmount(0.25f);
  mirrored->setRotationY(180);
  Ref<Node> empty = add("Empty", {0, -200}, {400, 40});
  empty->addImage().setFillAmount(0);
  build();
  EXPECT_EQ(one(*bar, DrawPart::Image)->rect, (PixelRect{170, 470, 220, 490}));
  EXPECT_EQ(one(*mirrored, DrawPart::Image)->rect, (PixelRect{320, 370, 370, 390}));
  EXPECT_EQ(countOf(*empty), 0u);
}

TEST_F(DrawListTest, ASpriteIsATintedShapeWithItsName) {
  Ref<Node> pet = add("Pet", {0, 0}, {160, 160});
  Image& im = pet->addImage();
  im.sprite = Sprite{"pet", 2};
  im.color = Color{0.1f, 0.1f, 0.6f, 1};
  build();
  const DrawCommand* shape = one(*pet, DrawPart::SpriteShape);
  const DrawCommand* name = one(*pet, DrawPart::SpriteLabel);
  ASSERT_TRUE(shape && name);
  EXPECT_GT(shape->rounding, 0);
  EXPECT_EQ(shape->color, im.color);
  EXPECT_EQ(name->text, "pet 2");
  EXPECT_EQ(name->color, Color::white);  // light text on a dark tint
  EXPECT_EQ(name->align, TextAlign::MiddleCenter);
}

TEST_F(DrawListTest, TextKeepsColourAlignmentAndGrowsWithScale) {
  Ref<Node> label = add("Label", {0, 0}, {300, 80});
  Text& t = label->addText();
  t.setText("Level 7");
  t.fontSize = 40;
  t.color = Color::yellow;
  t.align = TextAlign::LowerRight;
  Ref<Node> big = add("Big", {0, 300}, {300, 80});
  big->setScale(2, 2);
  big->addText() = t;
  Ref<Node> blank = add("Blank");
  blank->addText();
  build();
  const DrawCommand* c = one(*label, DrawPart::Text);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->text, "Level 7");
  EXPECT_FLOAT_EQ(c->fontPixels, 20);
  EXPECT_EQ(c->color, Color::yellow);
  EXPECT_EQ(c->align, TextAlign::LowerRight);
  EXPECT_EQ(c->rect, (PixelRect{195, 460, 345, 500}));
  EXPECT_FLOAT_EQ(one(*big, DrawPart::Text)->fontPixels, 40);
  EXPECT_EQ(countOf(*blank), 0u);
}

TEST_F(DrawListTest, ControlsShowTheirState) {
  Ref<Node> slider = add("Slider", {0, 0}, {400, 40});
  slider->addSlider().setValue(0.75f, false);
  Ref<Node> flipped = add("Flipped", {0, 200}, {400, 40});
  flipped->addSlider().setValue(0.75f, false);
  flipped->setRotationY(180);
  Ref<Node> on = add("On", {0, -200}, {80, 80});
  on->addToggle().setIsOn(true, false);
  Ref<Node> off = add("Off", {200, -200}, {80, 80});
  off->addToggle();
  build();
  // The handle sits three quarters along: canvas x 100, or -100 mirrored.
  const DrawCommand* h = one(*slider, DrawPart::SliderHandle);
  ASSERT_NE(h, nullptr);
  EXPECT_FLOAT_EQ((h->rect.x0 + h->rect.x1) / 2, 320);
  EXPECT_FLOAT_EQ(one(*slider, DrawPart::SliderFill)->rect.x1, 320);
  EXPECT_FLOAT_EQ((one(*flipped, DrawPart::SliderHandle)->rect.x0 + one(*flipped, DrawPart::SliderHandle)->rect.x1) / 2,
                  220);
  EXPECT_NE(one(*on, DrawPart::ToggleCheck), nullptr);
  EXPECT_EQ(one(*off, DrawPart::ToggleCheck), nullptr);
  EXPECT_FALSE(all(*off, DrawPart::ToggleBox).empty());
}

// A slider the player cannot touch is a bar the game fills: no knob to
// suggest dragging, and not greyed like a control turned off.
TEST_F(DrawListTest, ASliderThatTakesNoTouchIsDrawnAsAFilledBar) {
  Ref<Node> gauge = add("Gauge", {0, 0}, {400, 40});
  Slider& s = gauge->addSlider();
  s.setValue(0.25f, false);
  s.interactable = false;
  gauge->setTakesTouch(false);
  build();
  EXPECT_EQ(one(*gauge, DrawPart::SliderHandle), nullptr);
  const DrawCommand* track = one(*gauge, DrawPart::SliderTrack);
  const DrawCommand* filled = one(*gauge, DrawPart::SliderFill);
  ASSERT_TRUE(track && filled);
  EXPECT_FLOAT_EQ(track->color.a, 1);  // not greyed
  // The 400 x 40 bar is 200 x 20 pixels from x 170; a quarter is 50 pixels.
  EXPECT_FLOAT_EQ(track->rect.height(), 20);
  EXPECT_FLOAT_EQ(filled->rect.x1 - filled->rect.x0, 50);
}

TEST_F(DrawListTest, ControlsThatTakeNoInputAreGreyedWithTheirLabels) {
  Ref<Node> plain = add("Plain");
  plain->addImage().color = Color::fromBytes(220, 190, 110);
  plain->addButton();
  Ref<Node> plainLabel = add(*plain, "Label");
  plainLabel->addText().setText("Go");
  Ref<Node> switchedOff = add("SwitchedOff");
  switchedOff->addImage().color = Color::fromBytes(220, 190, 110);
  switchedOff->addButton().interactable = false;
  Ref<Node> offLabel = add(*switchedOff, "Label");
  offLabel->addText().setText("Go");
  Ref<Node> panel = add("Panel");
  panel->addCanvasGroup().interactable = false;
  Ref<Node> inside = add(*panel, "Inside");
  inside->addToggle();
  // A slider a finger can drag, switched off, is greyed with its knob (a
  // slider that takes no touch is a gauge and keeps its look: see above).
  Ref<Node> slider = add("Slider");
  slider->addSlider().interactable = false;
  build();
  EXPECT_FLOAT_EQ(one(*plain, DrawPart::Image)->color.a, 1);
  EXPECT_FLOAT_EQ(one(*plainLabel, DrawPart::Text)->color.a, 1);
  // Alpha 0.5 on the fill and on the label; the colours stay.
  EXPECT_FLOAT_EQ(one(*switchedOff, DrawPart::Image)->color.a, 0.5f);
  EXPECT_FLOAT_EQ(one(*switchedOff, DrawPart::Image)->color.r, one(*plain, DrawPart::Image)->color.r);
  EXPECT_FLOAT_EQ(one(*offLabel, DrawPart::Text)->color.a, 0.5f);
  EXPECT_FLOAT_EQ(all(*inside, DrawPart::ToggleBox)[0]->color.a, 0.5f);
  EXPECT_FLOAT_EQ(one(*slider, DrawPart::SliderHandle)->color.a, 0.5f);
  EXPECT_FLOAT_EQ(one(*slider, DrawPart::SliderTrack)->color.a, 0.5f);
}

TEST_F(DrawListTest, AModalDialogHasABackdropOverTheWholeCanvasBeneathIt) {
  Ref<Node> below = add("Below", {0, 0}, {1080, 1920});
  below->addImage().color = Color::white;
  Ref<Node> dialog = add("Dialog", {100, 0}, {400, 300});
  dialog->addImage().color = Color::blue;
  CanvasGroup& g = dialog->addCanvasGroup();
  g.modal = true;
  g.setAlpha(0.5f);
  build();
  const DrawCommand* backdrop = one(*dialog, DrawPart::Backdrop);
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->rect, viewport.canvasPixels());
  EXPECT_FLOAT_EQ(backdrop->color.a, 0.3f);  // 0.6 of black, times the dialog's 0.5
  EXPECT_FLOAT_EQ(backdrop->color.r, 0);
  // After what lies below, before the dialog's own face.
  EXPECT_LT(indexOf(*below), static_cast<size_t>(backdrop - cmds.data()));
  EXPECT_LT(static_cast<size_t>(backdrop - cmds.data()),
            static_cast<size_t>(one(*dialog, DrawPart::Image) - cmds.data()));
  g.setAlpha(0);
  build();
  EXPECT_EQ(countOf(*dialog), 0u);
}

// A stack of dialogs dims the game once, beneath the front one, and each
// dialog behind it as deeply as the game, not again for every dialog in
// front of it; while a dialog opens over another, its dimming fades in over
// the one behind it and the game stays as dim as it was.
TEST_F(DrawListTest, AStackOfDialogsDimsWhatLiesBehindTheFrontOneOnce) {
  Ref<Node> game = add("Game", {0, 0}, {1080, 1920});
  game->addImage();
  std::vector<Ref<Node>> dialogs;
  for (const char* name : {"Settings", "Saves", "Question"}) {
    Ref<Node> d = add(name, {0, 0}, {400, 300});
    d->addImage();
    d->addCanvasGroup().modal = true;
    dialogs.push_back(d);
  }
  // How dim each part is drawn: the backdrops drawn after it, together.
  const auto dimOver = [&](const Node& n) {
    float light = 1;
    for (size_t i = indexOf(n) + 1; i < cmds.size(); ++i)
      if (cmds[i].part == DrawPart::Backdrop) light *= 1 - cmds[i].color.a;
    return 1 - light;
  };
  const float dim = CanvasGroup::backdropColor.a;
  for (size_t open = 1; open <= dialogs.size(); ++open) {
    SCOPED_TRACE(std::to_string(open) + " open");
    for (size_t k = 0; k < dialogs.size(); ++k) dialogs[k]->setActive(k < open);
    build();
    EXPECT_NEAR(dimOver(*game), dim, 1e-5f);
    for (size_t k = 0; k + 1 < open; ++k) EXPECT_NEAR(dimOver(*dialogs[k]), dim, 1e-5f) << dialogs[k]->name();
    EXPECT_EQ(dimOver(*dialogs[open - 1]), 0);
    EXPECT_EQ(all(*dialogs[open - 1], DrawPart::Backdrop).size(), 1u);
  }
  // The question opens over the saves: halfway through, the saves are half
  // as dim as they will be, the game as dim as before.
  dialogs[2]->canvasGroup()->playOpening();
  build(1.0);
  build(1.0 + SceneDrawer::kOpeningSeconds / 2);
  EXPECT_NEAR(dimOver(*game), dim, 1e-5f);
  EXPECT_NEAR(dimOver(*dialogs[0]), dim, 1e-5f);
  EXPECT_NEAR(dimOver(*dialogs[1]), dim / 2, 1e-5f);
}

TEST_F(DrawListTest, AnInputFieldShowsItsTextAndABlinkingCaretWhileFocused) {
  Ref<Node> field = add("Field", {0, 0}, {400, 80});
  field->addInputField().setText("Ada");
  Text& style = field->addText();
  style.fontSize = 30;
  style.color = Color::blue;
  build();
  const DrawCommand* t = one(*field, DrawPart::FieldText);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "Ada");
  EXPECT_EQ(t->color, Color::blue);
  EXPECT_FLOAT_EQ(t->fontPixels, 15);
  EXPECT_FALSE(t->caret);
  EXPECT_EQ(one(*field, DrawPart::Text), nullptr);  // the text style is not drawn twice

  screen.tap(*field);
  screen.dispatchInput();
  build(0.1);
  EXPECT_TRUE(one(*field, DrawPart::FieldText)->caret);
  build(0.6);
  EXPECT_FALSE(one(*field, DrawPart::FieldText)->caret);
}

TEST_F(DrawListTest, AScrollListClipsItsRowsAndShowsWhereItIs) {
  Ref<Node> list = add("List", {0, 0}, {400, 200});
  ScrollList& l = list->addScrollList();
  std::vector<Ref<Node>> rows;
  for (int i = 0; i < 10; ++i) {
    rows.push_back(add(*list, "Row", {}, {400, 100}));
    rows.back()->addImage();
  }
  build();
  PixelRect listPixels{170, 430, 370, 530};
  EXPECT_EQ(one(*rows[0], DrawPart::Image)->clip, listPixels);
  const DrawCommand* thumb = one(*list, DrawPart::ScrollThumb);
  ASSERT_NE(thumb, nullptr);
  EXPECT_FLOAT_EQ(thumb->rect.y0, 430);  // at the top
  EXPECT_NEAR(thumb->rect.height(), 100 * 200.0f / l.contentHeight(), 0.01);
  float before = thumb->rect.y0;

  l.setScrollOffset(l.maxScrollOffset());
  build();
  EXPECT_GT(one(*list, DrawPart::ScrollThumb)->rect.y0, before);
  EXPECT_FLOAT_EQ(one(*list, DrawPart::ScrollThumb)->rect.y1, 530);  // at the bottom

  for (size_t i = 2; i < rows.size(); ++i) rows[i]->destroy();
  l.setScrollOffset(0);
  build();
  EXPECT_EQ(one(*list, DrawPart::ScrollThumb), nullptr);  // everything fits
}

TEST_F(DrawListTest, PlayingParticlesBurstIntoFadingDots) {
  Ref<Node> fx = add("Sparks", {0, 0}, {200, 200});
  Particles& p = fx->addParticles();
  p.startColor = Color::red;
  build(5.0);
  EXPECT_TRUE(all(*fx, DrawPart::Particle).empty());

  p.play();
  build(10.0);  // the burst starts when the window first sees it playing
  auto dots = all(*fx, DrawPart::Particle);
  ASSERT_EQ(dots.size(), static_cast<size_t>(SceneDrawer::kBurstDots));
  EXPECT_EQ(dots[0]->shape, DrawShape::Disc);
  EXPECT_FLOAT_EQ(dots[0]->color.a, 1);

  build(10.3);
  dots = all(*fx, DrawPart::Particle);
  ASSERT_FALSE(dots.empty());
  EXPECT_LT(dots[0]->color.a, 1);
  EXPECT_GT(std::fabs((dots[0]->rect.x0 + dots[0]->rect.x1) / 2 - 270), 10);  // flown out

  build(10.0 + SceneDrawer::kBurstSeconds + 0.01);
  EXPECT_TRUE(all(*fx, DrawPart::Particle).empty());
  build(10.0 + SceneDrawer::kBurstPeriod + 0.01);  // still playing: the next burst
  EXPECT_FALSE(all(*fx, DrawPart::Particle).empty());

  p.stop();
  build(11.1);
  EXPECT_TRUE(all(*fx, DrawPart::Particle).empty());
}

// An opening panel is drawn whole from the frame its opening is asked in,
// on the pixels a tap reaches its controls at, while its backdrop's dimming
// fades in: a box that opens over another is in front from its first frame.
TEST_F(DrawListTest, AnOpeningPanelIsDrawnWholeWhileItsBackdropFadesIn) {
  Ref<Node> popup = add("Popup", {0, 0}, {400, 400});
  popup->addCanvasGroup().modal = true;
  Ref<Node> face = add(*popup, "Face", {0, 0}, {400, 400});
  face->addImage();
  Ref<Node> ok = add(*popup, "OK", {0, -150}, {300, 90});
  ok->addButton();
  build(1.0);
  const PixelRect faceAt{170, 380, 370, 580};
  EXPECT_EQ(one(*face, DrawPart::Image)->rect, faceAt);

  popup->canvasGroup()->playOpening();
  float lastDim = -1;
  for (double t : {0.0, 0.05, 0.1, 0.15}) {
    build(2.0 + t);
    const DrawCommand* f = one(*face, DrawPart::Image);
    const DrawCommand* b = one(*ok, DrawPart::ButtonFace);
    ASSERT_TRUE(f && b) << t;
    EXPECT_EQ(f->rect, faceAt) << t;
    EXPECT_EQ(f->color.a, 1) << t;
    const DrawCommand* dim = one(*popup, DrawPart::Backdrop);
    const float dimAlpha = dim ? dim->color.a : 0;
    EXPECT_GT(dimAlpha, lastDim) << t;
    EXPECT_LT(dimAlpha, CanvasGroup::backdropColor.a) << t;
    lastDim = dimAlpha;
    // The middle of the drawn button is where a tap finds the button.
    const Vec2 at = viewport.toCanvas((b->rect.x0 + b->rect.x1) / 2.0f, (b->rect.y0 + b->rect.y1) / 2.0f);
    EXPECT_EQ(screen.hitTest(at), ok.get()) << t;
  }
  build(2.0 + SceneDrawer::kOpeningSeconds);
  EXPECT_EQ(one(*face, DrawPart::Image)->color.a, 1);
  EXPECT_FLOAT_EQ(one(*popup, DrawPart::Backdrop)->color.a, CanvasGroup::backdropColor.a);
}

// The camera shifts what it films, a node inside such a one included, and
// nothing else: a panel beside them, or one that holds them, stays where
// it lies, and so does a modal dialog's backdrop.
// A plate lies just beneath its own text, so a text on one drawn early (a
// level number) keeps its place among the rest. The texts inside the nodes
// marked to draw their plates first are one group, on whichever layer each
// lies: the group's plates come together just beneath the first of its
// texts, then its texts, so that none of its plates covers one of its
// texts, and what is drawn before it (an enemy) stays beneath them all.
TEST_F(DrawListTest, APlateLiesBeneathItsTextAndAGroupDrawsItsPlatesThenItsTexts) {
  const auto text = [&](Node& parent, const char* name, const char* line) {
    Ref<Node> n = add(parent, name);
    Text& t = n->addText();
    t.setText(line);
    t.fontSize = 30;
    t.plate = Color{0, 0, 0, 0.6f};
    return n;
  };
  const auto layer = [&](const char* name, int32_t renderLayer) {
    Ref<Node> n = add(name, {}, {1080, 1920});
    n->addCanvasGroup().renderLayer = renderLayer;
    return n;
  };
  Ref<Node> level = text(screen.root(), "Level", "12");
  Ref<Node> enemies = layer("Enemies", 3);
  Ref<Node> enemy = add(*enemies, "Enemy");
  enemy->addImage();
  Ref<Node> notices = layer("Notices", 4);
  Ref<Node> dialog = layer("Dialog", 6);
  dialog->addImage();
  Ref<Node> answers = layer("Answers", 9);
  for (const Ref<Node>& group : {notices, answers}) group->setPlatesFirst(true);
  Ref<Node> first = text(*notices, "First", "Max World level reached!");
  Ref<Node> second = text(*notices, "Second", "Max World level reached!");
  Ref<Node> answer = text(*answers, "Answer", "No points available");
  build();
  std::vector<std::pair<const Node*, DrawPart>> drawn;
  for (const DrawCommand& c : cmds)
    if (c.node) drawn.emplace_back(c.node, c.part);
  const std::vector<std::pair<const Node*, DrawPart>> expected = {
      {level.get(), DrawPart::TextPlate}, {level.get(), DrawPart::Text},       {enemy.get(), DrawPart::Image},
      {first.get(), DrawPart::TextPlate}, {second.get(), DrawPart::TextPlate}, {answer.get(), DrawPart::TextPlate},
      {first.get(), DrawPart::Text},      {second.get(), DrawPart::Text},      {dialog.get(), DrawPart::Image},
      {answer.get(), DrawPart::Text},
  };
  EXPECT_EQ(drawn, expected);
}

TEST_F(DrawListTest, TheCameraShiftsOnlyWhatItFilms) {
  Ref<Node> field = add("Field", {0, 0}, {600, 400});
  field->addImage();
  Ref<Node> figure = add(*field, "Figure", {0, 0}, {200, 100});
  figure->addImage();
  figure->setFollowsCamera(true);
  Ref<Node> spark = add(*figure, "Spark", {0, 0}, {200, 100});
  spark->addImage();
  Ref<Node> bar = add("Bar", {0, 0}, {200, 100});
  bar->addImage();
  Ref<Node> dialog = add("Dialog", {0, 0}, {200, 100});
  dialog->addCanvasGroup().modal = true;
  screen.setCameraPosition({100, 0});
  viewport = Viewport::letterbox(540, 960, screen.cameraPosition());
  build();
  EXPECT_EQ(one(*figure, DrawPart::Image)->rect, (PixelRect{170, 455, 270, 505}));
  EXPECT_EQ(one(*spark, DrawPart::Image)->rect, (PixelRect{170, 455, 270, 505}));
  EXPECT_EQ(one(*field, DrawPart::Image)->rect, (PixelRect{120, 380, 420, 580}));
  EXPECT_EQ(one(*bar, DrawPart::Image)->rect, (PixelRect{220, 455, 320, 505}));
  EXPECT_EQ(one(*dialog, DrawPart::Backdrop)->rect, viewport.canvasPixels());
}

}  // namespace
}  // namespace fw

#endif  // FW_WITH_WINDOW
