// The save stream: records written to and read from the MS-NRBF binary
// format, driven only by the member tables (platform/savefile/Schema.h).
//
// Writing walks the graph from the root record: primitives in place, strings
// as string objects, enumerations as small inline records, and every array,
// list and record once, under one id, in the order it was first met. Reading
// accepts that and what any BinaryFormatter writes for the same classes
// (members in another order or missing or extra, forward references,
// libraries anywhere, any library name) and refuses everything else with a
// message; it never trusts a length it cannot back with bytes. A stored
// member type must be the class's own: numbers are not widened (an Int32
// stored for a double member fails, naming the member), so a changed member
// type is noticed rather than guessed at. Classes the reader does not know
// are parsed and dropped where only dropped members reach them.
//
// The stream layout, the identity rules and the reader's refusals are
// described in docs/savefile.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/savefile/Schema.h"

namespace fw {

struct NrbfConfig {
  // The assembly display name every record class and enumeration is written
  // under (the one BinaryLibrary of a written stream). The default is the
  // engine's default script assembly, which the files players hold carry.
  std::string libraryName = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  // The platform list type; a list of records is stored under
  // listTypeName(element) = listType + "[[" + element + ", " + libraryName + "]]".
  std::string listType = "System.Collections.Generic.List`1";
  // Reading: how deep inline records may nest, and, for classes that can
  // reach themselves, how long a chain of records may be.
  int32_t maxDepth = 64;

  std::string listTypeName(std::string_view elementClass) const;
};

// Where a written stream goes. A failing sink throws; the writer stops there
// and the exception reaches the caller unchanged.
class NrbfSink {
 public:
  virtual ~NrbfSink() = default;
  virtual void write(const uint8_t* data, size_t size) = 0;
};

class VectorSink : public NrbfSink {
 public:
  explicit VectorSink(std::vector<uint8_t>& out) : out_(out) {}
  void write(const uint8_t* data, size_t size) override { out_.insert(out_.end(), data, data + size); }

 private:
  std::vector<uint8_t>& out_;
};

// Writes one stream whose root is `root`, a record of class `rootClass`.
void writeNrbf(const ClassInfo& rootClass, const void* root, NrbfSink& sink, const NrbfConfig& config = {});
std::vector<uint8_t> writeNrbf(const ClassInfo& rootClass, const void* root, const NrbfConfig& config = {});

template <class T>
std::vector<uint8_t> writeRoot(const T& root, const NrbfConfig& config = {}) {
  return writeNrbf(T::classInfo(), &root, config);
}

// A refused stream: what is wrong and the byte offset where it was found.
struct NrbfError : std::runtime_error {
  NrbfError(size_t at, const std::string& what);
  size_t offset;
};

struct NrbfReadResult {
  std::shared_ptr<void> root;  // null on failure
  const ClassInfo* rootClass = nullptr;
  std::string error;  // empty on success; else "offset N: what"
  size_t bytesRead = 0;
  bool ok() const { return error.empty(); }
};

// The record classes and enumerations reachable from some root classes,
// known by name. Build one and read many streams with it.
class NrbfReader {
 public:
  explicit NrbfReader(const ClassInfo& rootClass, NrbfConfig config = {});

  // Reads one stream from the start of `bytes`; bytes after its MessageEnd
  // are left alone. Never throws for bad input.
  NrbfReadResult read(std::span<const uint8_t> bytes) const;
  // As read(), and also fails when the root is not of `expected`.
  NrbfReadResult readAs(const ClassInfo& expected, std::span<const uint8_t> bytes) const;

  const ClassInfo* findClass(std::string_view name) const;
  const EnumInfo* findEnum(std::string_view name) const;
  // The element class of a stored list type name (any library), or null.
  const ClassInfo* listElement(std::string_view typeName) const;
  // True when some class can reach itself through its members, so a stream
  // could hold a chain or a cycle of records.
  bool selfReaching() const { return selfReaching_; }
  const NrbfConfig& config() const { return config_; }

 private:
  NrbfConfig config_;
  std::unordered_map<std::string_view, const ClassInfo*> classes_;
  std::unordered_map<std::string_view, const EnumInfo*> enums_;
  bool selfReaching_ = false;
};

template <class T>
struct NrbfRead {
  Ref<T> value;
  std::string error;
  // Where the stream ended; bytes after it were not read.
  size_t bytesRead = 0;
  bool ok() const { return error.empty(); }
};

// Reads a stream whose root must be a T.
template <class T>
NrbfRead<T> readRoot(std::span<const uint8_t> bytes, const NrbfConfig& config = {}) {
  const ClassInfo& c = T::classInfo();
  NrbfReadResult r = NrbfReader(c, config).readAs(c, bytes);
  if (!r.ok()) return {nullptr, std::move(r.error), r.bytesRead};
  return {std::static_pointer_cast<T>(std::move(r.root)), {}, r.bytesRead};
}

}  // namespace fw
