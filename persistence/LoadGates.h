// The versions a loader's gates compare. A gate admits its group when the
// compared version is at least the gate; a version that is not a number
// passes none.
#pragma once

#include <stdexcept>
#include <string>

namespace fw {

// A loader found a record or an array missing or too short. The slot load
// catches it and goes on with the backup.
struct SaveLoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// `h` itself, or a SaveLoadError naming `what` when it is null.
template <class H>
const H& need(const H& h, const char* what) {
  if (!h) throw SaveLoadError(std::string("the save has no ") + what);
  return h;
}

struct LoadGates {
  // GameController's stored version (the slot's, after the loaders' raise),
  // the record's own, and whether a cloud record is being applied.
  float controller = 0;
  float record = 0;
  bool cloud = false;

  // Most gates compare the record's version in a cloud load and the
  // controller's otherwise.
  float mode() const { return cloud ? record : controller; }
  bool at(float gate) const { return mode() >= gate; }
  // In double: the float 0.4 lies above the double 0.4.
  bool atDouble(double gate) const { return static_cast<double>(mode()) >= gate; }
  bool controllerAt(float gate) const { return controller >= gate; }
  bool recordAt(float gate) const { return record >= gate; }
  bool recordAtDouble(double gate) const { return static_cast<double>(record) >= gate; }
};

}  // namespace fw
