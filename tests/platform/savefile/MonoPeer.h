// Drives the Mono peer of the save stream (tests/mono/Harness.cs): builds the
// C# mirror of a root class into an assembly named after the configured
// library, compiles the harness beside it and runs it.
#pragma once

#include <string>
#include <vector>

#include "platform/savefile/Nrbf.h"
#include "platform/savefile/NrbfMirror.h"

namespace fw::monopeer {

// Empty when mono and mcs are installed; else why the tests skip.
std::string missing();

class Peer {
 public:
  // Builds into a fresh folder; ok() tells whether it worked, log() why not.
  Peer(const ClassInfo& root, const MirrorOptions& options = {}, const NrbfConfig& config = {});
  ~Peer();
  bool ok() const { return ok_; }
  const std::string& log() const { return log_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Runs the harness with these arguments; false (and log()) on failure.
  bool run(const std::vector<std::string>& args);

 private:
  bool sh(const std::string& cmd);
  std::string dir_, assembly_, log_;
  bool ok_ = false;
};

std::vector<uint8_t> readBytes(const std::string& path);
std::string readText(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& b);

}  // namespace fw::monopeer
