// The byte streams every file of the game goes through: a sink a writer
// puts its bytes into, and a source a reader takes them from at positions,
// each with its first failure kept. They know nothing of files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fw {

using Bytes = std::vector<uint8_t>;

// Where a writer puts its bytes. After the first failure the sink stays
// failed and takes nothing more, so a writer may check once at the end.
class ByteSink {
 public:
  virtual ~ByteSink() = default;

  bool write(const void* data, size_t n);
  bool write(std::span<const uint8_t> bytes) { return write(bytes.data(), bytes.size()); }
  bool put(uint8_t b) { return write(&b, 1); }

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Bytes taken so far.
  uint64_t written() const { return written_; }

 protected:
  // Takes all n bytes, or sets error and returns false.
  virtual bool take(const uint8_t* data, size_t n, std::string& error) = 0;

 private:
  std::string error_;
  uint64_t written_ = 0;
};

class MemorySink final : public ByteSink {
 public:
  const Bytes& bytes() const { return bytes_; }
  Bytes release() { return std::move(bytes_); }

 protected:
  bool take(const uint8_t* data, size_t n, std::string& error) override;

 private:
  Bytes bytes_;
};

// Random-access reading with a current position. A read either gets every
// byte it asks for or fails without moving, so a reader can bound each
// length by remaining() before it allocates. As with a sink, the first
// failure sticks.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  uint64_t length() const { return length_; }
  uint64_t position() const { return position_; }
  uint64_t remaining() const { return length_ - position_; }
  // False (and no move) past the end; seeking to length() is allowed.
  bool seek(uint64_t position);
  bool skip(uint64_t n);

  // Reads exactly n bytes at the position and moves past them.
  bool read(void* out, size_t n);
  // Reads exactly n bytes at an explicit position; the position is unchanged.
  bool readAt(uint64_t position, void* out, size_t n);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 protected:
  explicit ByteSource(uint64_t length) : length_(length) {}
  // Fetches n bytes at position (the range is inside the stream).
  virtual bool fetch(uint64_t position, uint8_t* out, size_t n, std::string& error) = 0;

 private:
  bool fail(std::string message);

  uint64_t length_;
  uint64_t position_ = 0;
  std::string error_;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(Bytes bytes);

 protected:
  bool fetch(uint64_t position, uint8_t* out, size_t n, std::string& error) override;

 private:
  Bytes bytes_;
};

}  // namespace fw
