// A controller's scene fields: the nodes of the game screen it writes, which
// the scene binds when it builds the screen.
//
// Each is declared once, with a macro that both declares the member and
// enters it, by name, in the controller's list of scene fields, so that
// what walks the list (the check that every field holds a node of the
// screen) finds every field there is:
//
//   class PVPController {
//    public:
//     FW_SCENE_FIELD_LIST;                 // the list: the first member
//     FW_SCENE_NODE(pvpMySlots, banner);   // Ref<Node> fields
//     FW_SCENE_NODES(pvpSlots);            // Array<Ref<Node>> fields, empty
//     FW_SCENE_NODES_OF(5, smeltToggle);   // ... made with 5 empty entries
//   };
//
// The list comes first among the members so that it is built before the
// fields enter themselves in it. A class with scene fields cannot be
// copied: its list holds the addresses of its own members.
#pragma once

#include <vector>

#include "platform/core/Ref.h"

namespace fw {

class Node;

struct SceneField {
  const char* name;
  Ref<Node>* one;          // a single node, or null
  Array<Ref<Node>>* many;  // an array of nodes, or null
};

class SceneFieldList {
 public:
  SceneFieldList() = default;
  SceneFieldList(const SceneFieldList&) = delete;
  SceneFieldList& operator=(const SceneFieldList&) = delete;
  const std::vector<SceneField>& fields() const { return fields_; }

 private:
  friend class SceneFieldEntry;
  std::vector<SceneField> fields_;
};

// Enters the field declared with it in the list; holds nothing itself.
class SceneFieldEntry {
 public:
  SceneFieldEntry(SceneFieldList& list, const char* name, Ref<Node>& one) {
    list.fields_.push_back({name, &one, nullptr});
  }
  SceneFieldEntry(SceneFieldList& list, const char* name, Array<Ref<Node>>& many) {
    list.fields_.push_back({name, nullptr, &many});
  }
  SceneFieldEntry(const SceneFieldEntry&) = delete;
  SceneFieldEntry& operator=(const SceneFieldEntry&) = delete;
};

}  // namespace fw

// One macro applied to each of up to 256 names.
#define FW_SCENE_PARENS ()
#define FW_SCENE_EXPAND(...) FW_SCENE_EXPAND4(FW_SCENE_EXPAND4(FW_SCENE_EXPAND4(FW_SCENE_EXPAND4(__VA_ARGS__))))
#define FW_SCENE_EXPAND4(...) FW_SCENE_EXPAND3(FW_SCENE_EXPAND3(FW_SCENE_EXPAND3(FW_SCENE_EXPAND3(__VA_ARGS__))))
#define FW_SCENE_EXPAND3(...) FW_SCENE_EXPAND2(FW_SCENE_EXPAND2(FW_SCENE_EXPAND2(FW_SCENE_EXPAND2(__VA_ARGS__))))
#define FW_SCENE_EXPAND2(...) FW_SCENE_EXPAND1(FW_SCENE_EXPAND1(FW_SCENE_EXPAND1(FW_SCENE_EXPAND1(__VA_ARGS__))))
#define FW_SCENE_EXPAND1(...) __VA_ARGS__
#define FW_SCENE_FOR_EACH(macro, ...) __VA_OPT__(FW_SCENE_EXPAND(FW_SCENE_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define FW_SCENE_FOR_EACH_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(FW_SCENE_FOR_EACH_AGAIN FW_SCENE_PARENS(macro, __VA_ARGS__))
#define FW_SCENE_FOR_EACH_AGAIN() FW_SCENE_FOR_EACH_STEP

// The entry takes no room of its own: it shares an address with a member.
#define FW_SCENE_ENTRY(name) [[no_unique_address]] ::fw::SceneFieldEntry name##SceneEntry_{sceneFields, #name, name};
#define FW_SCENE_NODE_ONE(name) \
  ::fw::Ref<::fw::Node> name;   \
  FW_SCENE_ENTRY(name)
#define FW_SCENE_NODES_ONE(name)           \
  ::fw::Array<::fw::Ref<::fw::Node>> name; \
  FW_SCENE_ENTRY(name)

// Each takes the statement's semicolon after it.
#define FW_SCENE_FIELD_LIST ::fw::SceneFieldList sceneFields
#define FW_SCENE_NODE(...) FW_SCENE_FOR_EACH(FW_SCENE_NODE_ONE, __VA_ARGS__) static_assert(true)
#define FW_SCENE_NODES(...) FW_SCENE_FOR_EACH(FW_SCENE_NODES_ONE, __VA_ARGS__) static_assert(true)
#define FW_SCENE_NODES_OF(count, name)                                                      \
  ::fw::Array<::fw::Ref<::fw::Node>> name = ::fw::Array<::fw::Ref<::fw::Node>>::New(count); \
  FW_SCENE_ENTRY(name) static_assert(true)
