#include "scene/SceneKit.h"

#include <utility>

#include "platform/screen/Screen.h"

namespace fw {

Ref<Node> addNode(Node& parent, std::string name, Vec2 pos, Vec2 size) {
  Ref<Node> n = Node::create(std::move(name));
  n->setPosition(pos);
  n->setSize(size);
  parent.append(n);
  return n;
}

Text& addLabel(Node& n, std::string text, int32_t fontSize, Color color, TextAlign align) {
  Text& t = n.addText();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  t.align = align;
  return t;
}

Ref<Node> addCaption(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string text, int32_t fontSize,
                     TextAlign align, Color color) {
  Ref<Node> n = addNode(parent, std::move(name), pos, size);
  addLabel(*n, std::move(text), fontSize, color, align);
  n->setTakesTouch(false);
  return n;
}

Ref<Node> addClosedPanel(Node& parent, std::string name, Vec2 pos, Vec2 size, Color face, int32_t renderLayer) {
  Ref<Node> p = addNode(parent, std::move(name), pos, size);
  p->addImage().color = face;
  CanvasGroup& g = p->addCanvasGroup();
  g.setAlpha(0);
  g.setInput(false);
  g.renderLayer = renderLayer;
  return p;
}

Ref<Node> addCellHolder(Node& parent, std::string name, Vec2 pos, float side, Color face,
                        std::function<void()> onClick) {
  Ref<Node> h = addNode(parent, std::move(name), pos, {side, side});
  h->addImage().color = face;
  h->addScrollList().setColumns(1);
  if (onClick) h->addButton().onClick = std::move(onClick);
  return h;
}

Ref<Node> addTextButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption, Color face,
                        int32_t fontSize) {
  Ref<Node> b = addNode(parent, std::move(name), pos, size);
  b->addImage().color = face;
  b->addButton();
  Ref<Node> label = addNode(*b, "Label", {0, 0}, size);
  addLabel(*label, std::move(caption), fontSize, Color::fromBytes(20, 22, 30));
  label->setTakesTouch(false);
  return b;
}

Ref<Node> addPressButton(Node& parent, std::string name, Vec2 pos, Vec2 size, std::string caption, Color face,
                         int32_t fontSize, std::function<void()> onClick) {
  Ref<Node> b = addTextButton(parent, std::move(name), pos, size, std::move(caption), face, fontSize);
  b->button()->onClick = std::move(onClick);
  return b;
}

Ref<Node> addOverlay(Screen& screen, std::string name, int32_t renderLayer) {
  Ref<Node> overlay = addNode(screen.root(), std::move(name), {0, 0}, {Screen::canvasWidth, Screen::canvasHeight});
  overlay->addImage().color = Color::fromBytes(0, 0, 0, 170);
  overlay->addCanvasGroup().renderLayer = renderLayer;
  return overlay;
}

}  // namespace fw
