// Whether a button acts, and the look that says so. A button the scene
// builds with its two looks (ActingFace, which scene/SceneKit.h's
// showActing gives it) wears the one that matches whether it takes input, so
// that the game's code, which decides only whether a button acts, cannot
// leave an acting button greyed or a greyed one acting. A button without
// them only takes input or none.
#pragma once

#include <memory>

#include "platform/core/Ref.h"
#include "platform/screen/Node.h"

namespace fw {

// A face and the ink of its label.
struct ButtonLook {
  Color face;
  Color ink;
};

class ActingFace final : public Behaviour {
 public:
  ActingFace(ButtonLook actingLook, ButtonLook greyedLook) : acting(actingLook), greyed(greyedLook) {}
  std::unique_ptr<Behaviour> clone(const CloneMap&) const override {
    return std::make_unique<ActingFace>(acting, greyed);
  }
  ButtonLook acting;
  ButtonLook greyed;
};

// The button at `n` or, for a row that holds one, the first below it.
inline Node* buttonNode(Node& n) {
  if (n.button()) return &n;
  for (const Ref<Node>& c : n.children())
    if (c)
      if (Node* b = buttonNode(*c)) return b;
  return nullptr;
}

// Makes the button at or below `n` take input or none and wear the look
// for that. Its label is the child "Label"'s text.
inline void setActing(Node& n, bool acts) {
  Node* node = buttonNode(n);
  if (!node) return;
  node->button()->interactable = acts;
  const ActingFace* looks = node->getBehaviour<ActingFace>();
  if (!looks) return;
  const ButtonLook& look = acts ? looks->acting : looks->greyed;
  if (Image* image = node->image()) image->color = look.face;
  if (const Ref<Node> label = node->findChild("Label"); label && label->text()) label->text()->color = look.ink;
}
inline void setActing(const Ref<Node>& n, bool acts) {
  if (n) setActing(*n, acts);
}

}  // namespace fw
