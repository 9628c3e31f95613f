// The character slots' file names and the messages about them, shared by
// the slot load and the character buttons, and the one read of a save file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/FileStore.h"

namespace fw {

// No save the game writes comes near this: one with every bag full is
// about 200 KB. A larger slot or account file is damaged (or not a save)
// and is not read.
inline constexpr uint64_t kMaxSaveFileBytes = 16ull << 20;

// The whole of a slot or account file; one larger than kMaxSaveFileBytes
// fails as unreadable before any of it is read.
FileValue<Bytes> readSaveFile(FileStore& files, const std::string& name);

// Slot 0 to 2's main and backup file; null for any other slot.
const char* slotMainFile(int32_t slot);
const char* slotBackupFile(int32_t slot);
// "Error found in Character n save file": the backup follows, or only a
// cloud load can help.
std::string slotBackupMessage(int32_t slot);
std::string slotCloudMessage(int32_t slot);

}  // namespace fw
