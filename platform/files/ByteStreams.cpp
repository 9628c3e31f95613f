/*
 * Bounds and error checks sit in the base classes, while take and fetch only move bytes. A read
 * passes through readAt to fetch, and the position advances only once the bytes have arrived. A
 * failed readAt also blocks later reads and seeks, because they share one error.
 */
#include "platform/files/ByteStreams.h"

#include <cstring>

namespace fw {

bool ByteSink::write(const void* data, size_t n) {
  if (!error_.empty()) return false;
  if (n == 0) return true;
  std::string err;
  if (!take(static_cast<const uint8_t*>(data), n, err)) {
    // An empty error means ok(), so a failure without a reason needs a fallback text to stick.
    error_ = err.empty() ? "the write failed" : std::move(err);
    return false;
  }
  written_ += n;
  return true;
}

bool MemorySink::take(const uint8_t* data, size_t n, std::string&) {
  bytes_.insert(bytes_.end(), data, data + n);
  return true;
}

bool ByteSource::fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
  return false;
}

bool ByteSource::seek(uint64_t position) {
  if (!ok()) return false;
  if (position > length_)
    return fail("position " + std::to_string(position) + " is past the end (" + std::to_string(length_) + ")");
  position_ = position;
  return true;
}

bool ByteSource::skip(uint64_t n) {
  // Checked before the addition, so position_ + n cannot wrap.
  if (n > remaining())
    return fail("the data ends early: " + std::to_string(n) + " bytes to skip at " + std::to_string(position_) + ", " +
                std::to_string(remaining()) + " left");
  return seek(position_ + n);
}

bool ByteSource::read(void* out, size_t n) {
  if (!readAt(position_, out, n)) return false;
  position_ += n;
  return true;
}

bool ByteSource::readAt(uint64_t position, void* out, size_t n) {
  if (!ok()) return false;
  // The subtraction avoids a wrapping position + n: at position 8 of 10, n = 3 exceeds the 2 left
  // and fails.
  if (position > length_ || n > length_ - position)
    return fail("the data ends early: " + std::to_string(n) + " bytes wanted at " + std::to_string(position) + ", " +
                std::to_string(position > length_ ? 0 : length_ - position) + " left");
  if (n == 0) return true;
  std::string err;
  if (!fetch(position, static_cast<uint8_t*>(out), n, err)) return fail(err.empty() ? "the read failed" : err);
  return true;
}

// The base is initialised before bytes_, so size() is read before the move.
MemorySource::MemorySource(Bytes bytes) : ByteSource(bytes.size()), bytes_(std::move(bytes)) {}

bool MemorySource::fetch(uint64_t position, uint8_t* out, size_t n, std::string&) {
  std::memcpy(out, bytes_.data() + position, n);
  return true;
}

}  // namespace fw
