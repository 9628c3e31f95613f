// The 61 bonuses of a talent node, once: the member, its name in the
// authored table, and how the node panel writes it.
#pragma once

#include <span>
#include <string_view>

#include "records/TreeItem.h"

namespace fw::tree {

struct BonusLine {
  float TreeItem::*field;
  std::string_view name;    // the member's name, as the authored table spells it
  std::string_view label;   // written before the value
  int decimals;             // fixed decimals of the value
  std::string_view ending;  // written after the value
};

// In the order the node panel lists them.
std::span<const BonusLine> bonusLines();

}  // namespace fw::tree
