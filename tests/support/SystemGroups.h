// What the system's own user and group databases say of root's group, for
// the tests that hand folders to real groups as the super-user.
#pragma once

#include <grp.h>
#include <pwd.h>

#include <string>

namespace fw::test {

// Whether root's primary group has another member on this machine: a user
// listed in it, or one whose primary group it is too.
inline bool rootsGroupIsShared() {
  const struct passwd* root = ::getpwuid(0);
  if (!root) return true;
  const gid_t group = root->pw_gid;
  const struct group* entry = ::getgrgid(group);
  if (!entry) return true;
  for (char** member = entry->gr_mem; *member; ++member)
    if (std::string(*member) != root->pw_name) return true;
  bool shared = false;
  ::setpwent();
  while (const struct passwd* user = ::getpwent()) shared = shared || (user->pw_uid != 0 && user->pw_gid == group);
  ::endpwent();
  return shared;
}

}  // namespace fw::test
