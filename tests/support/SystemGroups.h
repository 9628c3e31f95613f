// What the system's own user and group databases say of root's group, for
// the tests that hand folders to real groups as the super-user.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/files/DiskOps.h"

namespace fw::test {

// Whether root's primary group has another member on this machine: a user
// listed in it, or one whose primary group it is too. Read through the
// store's own lookups; one that cannot be read counts as shared.
inline bool rootsGroupIsShared() {
  DiskOps ops;
  const std::optional<DiskOps::User> root = ops.user(0);
  if (!root) return true;
  const std::optional<std::vector<std::string>> members = ops.groupMembers(root->gid);
  const std::optional<std::vector<DiskOps::User>> users = ops.users();
  if (!members || !users) return true;
  for (const std::string& member : *members)
    if (member != root->name) return true;
  for (const DiskOps::User& user : *users)
    if (user.uid != 0 && user.gid == root->gid) return true;
  return false;
}

}  // namespace fw::test
