// The character slots' file names and the messages about them, shared by
// the slot load and the character buttons.
#pragma once

#include <cstdint>
#include <string>

namespace fw {

// Slot 0 to 2's main and backup file; null for any other slot.
const char* slotMainFile(int32_t slot);
const char* slotBackupFile(int32_t slot);
// "Error found in Character n save file": the backup follows, or only a
// cloud load can help.
std::string slotBackupMessage(int32_t slot);
std::string slotCloudMessage(int32_t slot);

}  // namespace fw
