// Files on Windows, in both backends. A write past a disk's space or quota
// fails as an error by itself: there is no signal to turn off.
#include <windows.h>

#include <console/files.h>

namespace console {

// A folder opens only with backup semantics. Flushing needs a handle that
// may write; where the file system cannot flush a folder, that is a failure.
bool sync_to_disk(const std::filesystem::path& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool synced = FlushFileBuffers(file) != 0;
    CloseHandle(file);
    return synced;
}

}  // namespace console
