/*
 * Injects file faults in front of another store. Armed faults wait in the store's flags; a read,
 * rename or remove checks its flag and then fails or passes the call on. beginWrite instead moves
 * the write faults into a Write object, whose sink counts bytes and breaks at the armed limit, and
 * whose commit reports what happened. The temporariesIn functions supply the callback that puts a
 * killed write's leftover in memory or on disk.
 */
#include "support/FaultyFileStore.h"

#include <unistd.h>

#include <fstream>
#include <mutex>
#include <utility>

#include "platform/files/FileNames.h"

namespace fw {

using files::describeName;

class FaultyFileStore::Write final : public AtomicWrite {
 public:
  // The sink gets a reference to a Write that is still being built, so it may only store it here.
  // That reference also means a Write must stay at one address.
  Write(std::unique_ptr<AtomicWrite> inner, std::optional<uint64_t> failAt, std::optional<uint64_t> crashAt,
        bool failReplace, std::string name, LeaveTemporary leave)
      : inner_(std::move(inner)),
        sink_(*this, failAt, crashAt),
        failReplace_(failReplace),
        name_(std::move(name)),
        leave_(std::move(leave)) {}

  ByteSink& sink() override { return sink_; }

  // The crash is checked first because it has already dropped inner_, which the last line needs.
  // The other two failures drop the inner write without committing it.
  FileResult commit() override {
    if (crashed_) return FileResult::fail(FileFailure::Write, "the process stopped while writing (injected)");
    if (!sink_.ok()) {
      inner_.reset();
      return FileResult::fail(FileFailure::Write, sink_.error());
    }
    if (failReplace_) {
      inner_.reset();
      return FileResult::fail(FileFailure::Replace, "could not replace the file (injected)");
    }
    return inner_->commit();
  }

 private:
  class Sink final : public ByteSink {
   public:
    Sink(Write& w, std::optional<uint64_t> failAt, std::optional<uint64_t> crashAt)
        : w_(w), failAt_(failAt), crashAt_(crashAt) {}

   protected:
    // A limit is the number of bytes that still succeed. With a crash at 10 and 8 bytes written, a
    // chunk of 5 keeps 2 and stops. count_ never passes an armed limit, so the unsigned
    // subtractions cannot wrap. If one chunk crosses both limits, the crash wins.
    bool take(const uint8_t* data, size_t n, std::string& err) override {
      if (crashAt_ && count_ + n > *crashAt_) {
        const auto part = static_cast<size_t>(*crashAt_ - count_);
        w_.partial_.insert(w_.partial_.end(), data, data + part);
        w_.crash();
        err = "the process stopped while writing (injected)";
        return false;
      }
      if (failAt_ && count_ + n > *failAt_) {
        pass(data, static_cast<size_t>(*failAt_ - count_));
        err = "no space left on device (injected)";
        return false;
      }
      if (!pass(data, n)) {
        err = w_.inner_->sink().error();
        return false;
      }
      return true;
    }

   private:
    // Bytes are mirrored into partial_ only when a crash is armed, since nothing else reads them.
    bool pass(const uint8_t* data, size_t n) {
      count_ += n;
      if (crashAt_) w_.partial_.insert(w_.partial_.end(), data, data + n);
      return w_.inner_->sink().write(data, n);
    }
    Write& w_;
    std::optional<uint64_t> failAt_, crashAt_;
    uint64_t count_ = 0;
  };

  // Stops as a killed process would: the write is never finished, and
  // what it wrote is left in a temporary no one renames or removes.
  void crash() {
    inner_.reset();
    if (leave_) leave_(name_, partial_);
    crashed_ = true;
  }

  std::unique_ptr<AtomicWrite> inner_;
  Sink sink_;
  bool failReplace_;
  std::string name_;
  LeaveTemporary leave_;
  // What a write that is to be killed has written so far.
  Bytes partial_;
  bool crashed_ = false;
};

// readAll and open share this one flag, so whichever runs first uses it up.
bool FaultyFileStore::takeReadFault() {
  bool f = failRead_;
  failRead_ = false;
  return f;
}

FileValue<Bytes> FaultyFileStore::readAll(std::string_view name) {
  if (takeReadFault())
    return FileResult::fail(FileFailure::Read, "could not read " + describeName(name) + " (injected)");
  return inner_.readAll(name);
}

FileValue<std::unique_ptr<ByteSource>> FaultyFileStore::open(std::string_view name) {
  if (takeReadFault())
    return FileResult::fail(FileFailure::Read, "could not open " + describeName(name) + " (injected)");
  return inner_.open(name);
}

FileResult FaultyFileStore::rename(std::string_view from, std::string_view to) {
  if (std::exchange(failRename_, false))
    return FileResult::fail(FileFailure::Replace, "could not move " + describeName(from) + " (injected)");
  return inner_.rename(from, to);
}

FileResult FaultyFileStore::remove(std::string_view name) {
  if (beforeRemove_) beforeRemove_(name);
  if (std::exchange(failRemove_, false))
    return FileResult::fail(FileFailure::Remove, "could not remove " + describeName(name) + " (injected)");
  return inner_.remove(name);
}

FileValue<std::unique_ptr<AtomicWrite>> FaultyFileStore::beginWrite(std::string_view name) {
  // A failed create returns before the write faults are touched, so they stay armed for the next
  // write; the same holds when the inner store refuses below.
  if (failCreate_) {
    failCreate_ = false;
    return FileResult::fail(FileFailure::Create, "could not create " + describeName(name) + " (injected)");
  }
  auto inner = inner_.beginWrite(name);
  if (!inner) return inner.result();
  // The leftover is named after the normalized name, or after the name as given if that cannot be
  // normalized.
  FileValue<std::string> normal = normalizeName(name);
  auto w = std::make_unique<Write>(std::move(*inner), failWriteAt_, crashAt_, failReplace_,
                                   normal ? *normal : std::string(name), leave_);
  // The Write has its own copies by now, so disarming here limits each fault to this one write.
  failWriteAt_.reset();
  crashAt_.reset();
  failReplace_ = false;
  return std::unique_ptr<AtomicWrite>(std::move(w));
}

FaultyFileStore::LeaveTemporary temporariesIn(std::shared_ptr<MemoryFiles> files) {
  return [files](const std::string& name, const Bytes& partial) {
    // The lock covers both the counter and the map, so each leftover gets its own number. The
    // captured pointer keeps the files alive as long as the callback.
    std::lock_guard lock(files->mutex);
    files->files[files::tempNameFor(name, 0, files->tempCounter++)] = partial;
  };
}

FaultyFileStore::LeaveTemporary temporariesIn(std::filesystem::path folder) {
  return [folder](const std::string& name, const Bytes& partial) {
    std::filesystem::path temp;
    // The empty path forces a first round; after that n grows until a name is free, so an existing
    // file is never overwritten.
    for (uint64_t n = 0; temp.empty() || std::filesystem::exists(temp); ++n)
      temp = folder / files::tempNameFor(name, static_cast<uint64_t>(::getpid()), n);
    std::ofstream(temp, std::ios::binary)
        .write(reinterpret_cast<const char*>(partial.data()), static_cast<std::streamsize>(partial.size()));
  };
}

}  // namespace fw
