// The character slots' file names and the messages about them, shared by
// the slot load and the character buttons, and the one read of a save file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/core/Ref.h"
#include "platform/files/FileStore.h"
#include "records/SaveData.h"

namespace fw {

// No save the game writes comes near this: one with every bag full is
// about 200 KB. A larger slot or account file is damaged (or not a save)
// and is not read.
inline constexpr uint64_t kMaxSaveFileBytes = 16ull << 20;

// The whole of a slot or account file; one larger than kMaxSaveFileBytes
// fails as unreadable before any of it is read.
FileValue<Bytes> readSaveFile(FileStore& files, const std::string& name);

// A save file as the game reads it: every slot, account and copy file, and
// `ferrowind-save check`, go through this one reading.
struct SaveFileRead {
  Ref<SaveData> record;  // null when the file does not read (or is missing or empty)
  std::string error;     // why it does not read, naming the file; empty otherwise
  uint64_t size = 0;
  uint64_t streamEnd = 0;
  // The game reads a file with bytes after its stream's end all the same;
  // they are left unread.
  uint64_t bytesAfterEnd() const { return record && size > streamEnd ? size - streamEnd : 0; }
};
// The bytes of the file at `path`: at most kMaxSaveFileBytes, one stream
// whose root is a SaveData.
SaveFileRead readSaveBytes(std::span<const uint8_t> bytes, const std::string& path);
// The same for a file of the data folder, whose size is checked before it
// is read. A missing or empty file gives neither a record nor an error.
SaveFileRead readSaveRecord(FileStore& files, const std::string& name);

// Saves at or below this version count as no account: the start deletes
// such an account file and goes by the slots' own files.
inline constexpr float kOldestAccount = 0.44f;
inline bool accountFileTooOld(float version) { return version <= kOldestAccount; }

// Slot 0 to 2's main and backup file; null for any other slot.
const char* slotMainFile(int32_t slot);
const char* slotBackupFile(int32_t slot);
// "Error found in Character n save file": the backup follows, or only a
// cloud load can help.
std::string slotBackupMessage(int32_t slot);
std::string slotCloudMessage(int32_t slot);
// The file `name` of the slot is a symbolic link, which the game does not
// read: the slot is not played.
std::string slotLinkMessage(int32_t slot, const std::string& name);

}  // namespace fw
