// The two components of the message-box template: the one that opens the
// box and the one its close control uses to destroy it.
#pragma once

#include <memory>

#include "platform/screen/Node.h"

namespace fw {

class showThis final : public Behaviour {
 public:
  // Input on, opaque, and the box's opening animation.
  void showThisObj();
  std::unique_ptr<Behaviour> clone(const CloneMap&) const override { return std::make_unique<showThis>(); }
};

class DestroyThis final : public Behaviour {
 public:
  // The popup's root object.
  Ref<Node> popUpParent;
  void destroyThis();
  void onDestroy() override { popUpParent = nullptr; }
  std::unique_ptr<Behaviour> clone(const CloneMap& map) const override {
    auto copy = std::make_unique<DestroyThis>();
    copy->popUpParent = map(popUpParent);
    return copy;
  }
};

}  // namespace fw
