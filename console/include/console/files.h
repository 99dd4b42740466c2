// Files that must survive a crash or a power cut, the same with every backend.
//
// On every backend a write past a file-size limit fails as an error the
// program can report, instead of ending the program.
#pragma once

#include <filesystem>

namespace console {

// Flushes a file, or a folder's list of names, from the system's cache to
// the disk; false where that fails.
bool sync_to_disk(const std::filesystem::path& path);

}  // namespace console
