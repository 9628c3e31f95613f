#include "scene/SceneKit.h"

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

}  // namespace fw
