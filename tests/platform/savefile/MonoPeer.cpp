/*
 * Runs the mcs and mono tools through the shell and exchanges data with them as files in a
 * temporary folder. The constructor writes the C# mirror, compiles it to a library and then
 * compiles the harness; run starts that harness with the assembly name as its first argument. The
 * compile and harness commands pass through sh, which puts a failing command and its output in
 * log_, and the destructor removes the folder.
 */
#include "tests/platform/savefile/MonoPeer.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fw::monopeer {

namespace {

bool onPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Inside single quotes the shell takes everything literally but the quote itself, so that one
// closes, is escaped and reopens: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

std::string missing() {
  if (!onPath("mono") || !onPath("mcs"))
    return "mono or mcs is not installed (Debian: mono-runtime, mono-mcs); the Mono cross-tests are skipped";
  return {};
}

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

Peer::Peer(const ClassInfo& root, const MirrorOptions& options, const NrbfConfig& config) {
  std::string base = (std::filesystem::temp_directory_path() / "fw-mono-XXXXXX").string();
  if (!mkdtemp(base.data())) {
    log_ = "cannot make a temporary folder";
    return;
  }
  dir_ = base;
  assembly_ = config.libraryName.substr(0, config.libraryName.find(','));
  {
    // The enclosing braces close the stream here, so the source is on disk before mcs opens it.
    std::ofstream cs(path("Mirror.cs"));
    cs << csharpMirror(root, options);
  }
  // && stops at the first failure, so log_ holds the error of the mirror if that did not compile.
  ok_ = sh("mcs -nologo -target:library -out:" + quote(path(assembly_ + ".dll")) + " " + quote(path("Mirror.cs"))) &&
        sh("mcs -nologo -r:System.Numerics.dll -out:" + quote(path("harness.exe")) + " " +
           quote(std::string(FW_SOURCE_DIR) + "/tests/mono/Harness.cs"));
}

Peer::~Peer() {
  std::error_code ec;
  // dir_ is empty when mkdtemp failed; the error_code overload keeps a failed removal from
  // throwing out of the destructor.
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

bool Peer::sh(const std::string& cmd) {
  std::string out = path("out.log");
  int rc = std::system((cmd + " >" + quote(out) + " 2>&1").c_str());
  if (rc != 0) log_ = cmd + "\n" + readText(out);
  return rc == 0;
}

bool Peer::run(const std::vector<std::string>& args) {
  std::string cmd = "mono " + quote(path("harness.exe")) + " " + quote(assembly_);
  for (const std::string& a : args) cmd += " " + quote(a);
  return sh(cmd);
}

}  // namespace fw::monopeer
