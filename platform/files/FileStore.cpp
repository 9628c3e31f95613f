/*
 * Checks names and drives whole-file replacement, while the storage itself comes from the virtual
 * calls a store implements. writeAtomic takes an AtomicWrite from beginWrite, lets the producer
 * fill its sink, and commits only if the producer returned true and the sink is still ok;
 * otherwise the write is dropped uncommitted. nameCount and rename fail by default, so a store
 * that supports them must override them.
 */
#include "platform/files/FileStore.h"

#include <exception>

#include "platform/files/FileNames.h"

namespace fw {

using files::describeName;
using files::kMaxNameLength;

namespace {

constexpr size_t kMaxPartLength = 200;  // leaves room for the temporary's prefix and suffix

bool safeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

FileResult badName(std::string_view name, const char* why) {
  return FileResult::fail(FileFailure::BadName, "refused file name " + describeName(name) + ": " + why);
}

}  // namespace

FileValue<std::string> FileStore::normalizeName(std::string_view name) {
  if (name.size() > kMaxNameLength) return badName(name, "it is too long");
  std::string_view rest = name;
  // Only one slash is dropped: "/save.dat" becomes "save.dat", but "//save.dat" keeps an empty
  // first part and is refused below.
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  if (rest.empty()) return badName(name, "it names no file");
  size_t start = 0;
  for (;;) {
    size_t slash = rest.find('/', start);
    std::string_view part =
        rest.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty()) return badName(name, "it has an empty part");
    // Covers "." and "..", and keeps temporaries out of reach.
    if (part.front() == '.') return badName(name, "a part starts with '.'");
    if (part.size() > kMaxPartLength) return badName(name, "a part is too long");
    for (char c : part)
      if (!safeChar(c)) return badName(name, "only letters, digits, '_', '-', '.' and '/' are allowed");
    if (slash == std::string_view::npos) break;
    // After a trailing slash, as in "a/", start equals the length of rest, so the next turn finds
    // an empty part and refuses the name.
    start = slash + 1;
  }
  return std::string(rest);
}

std::string FileStore::pathOf(std::string_view name) {
  auto rel = normalizeName(name);
  return rel ? *rel : std::string(name);
}

FileResult FileStore::writeAtomic(std::string_view name, std::span<const uint8_t> bytes) {
  // The lambda holds a view, not a copy; the producer runs before this returns, so the bytes need
  // only outlive the call.
  return writeAtomic(name, [bytes](ByteSink& sink) { return sink.write(bytes); });
}

FileResult FileStore::writeAtomic(std::string_view name, const std::function<bool(ByteSink&)>& producer) {
  auto started = beginWrite(name);
  if (!started) return started.result();
  AtomicWrite& write = **started;
  bool produced = false;
  try {
    produced = producer(write.sink());
  } catch (const std::exception& e) {
    return FileResult::fail(FileFailure::Write, "writing " + describeName(pathOf(name)) + " failed: " + e.what());
  } catch (...) {
    return FileResult::fail(FileFailure::Write, "writing " + describeName(pathOf(name)) + " failed");
  }
  // Asked before `produced`, since a producer that passes on a failed sink.write returns false
  // too, and the sink's own reason would be lost behind the vaguer message below.
  if (!write.sink().ok())
    return FileResult::fail(FileFailure::Write,
                            "could not write " + describeName(pathOf(name)) + ": " + write.sink().error());
  if (!produced)
    return FileResult::fail(FileFailure::Write, "writing " + describeName(pathOf(name)) + " stopped before the end");
  // The uncommitted temporary is removed when `started` goes out of scope.
  return write.commit();
}

FileValue<uint64_t> FileStore::nameCount(std::string_view name) {
  return FileResult::fail(FileFailure::Read, "this store cannot tell how many names " + describeName(name) + " has");
}

FileResult FileStore::rename(std::string_view from, std::string_view) {
  return FileResult::fail(FileFailure::Replace,
                          "could not move " + describeName(pathOf(from)) + ": this store moves no files");
}

std::string shellQuoted(std::string_view path) {
  std::string out = "'";
  // Within single quotes a shell treats only the quote itself as special, so it's becomes
  // 'it'\''s'.
  for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace fw
