// Files on Windows, in both backends. A write past a disk's space or quota
// fails as an error by itself: there is no signal to turn off.
#include <windows.h>

#include <console/files.h>

namespace console {
namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// A Windows lock keeps every other handle, this program's own included, from
// the bytes it covers: the lock is on one byte far past any real file's end.
OVERLAPPED lock_place()
{
    OVERLAPPED place{};
    place.OffsetHigh = 0x7FFFFFFF;
    return place;
}

std::optional<BY_HANDLE_FILE_INFORMATION> information(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return std::nullopt;
    return info;
}

}  // namespace

// A folder opens only with backup semantics. Flushing needs a handle that
// may write; where the file system cannot flush a folder, that is a failure.
bool sync_to_disk(const std::filesystem::path& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, share_all, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool synced = FlushFileBuffers(file) != 0;
    CloseHandle(file);
    return synced;
}

// Shared for deletion too, so that a held file can still be replaced.
held_file::held_file(const std::filesystem::path& file, bool wait)
{
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    OVERLAPPED place = lock_place();
    DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    if (GetFileType(h) != FILE_TYPE_DISK || !LockFileEx(h, flags, 0, 1, 0, &place)) {
        CloseHandle(h);
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(h);
}

held_file::~held_file()
{
    if (held()) CloseHandle(handle_of(handle_));
}

held_file::held_file(held_file&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

held_file& held_file::operator=(held_file&& other) noexcept
{
    if (this != &other) {
        if (held()) CloseHandle(handle_of(handle_));
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

std::optional<file_state> held_file::state() const
{
    if (!held()) return std::nullopt;
    auto info = information(handle_of(handle_));
    if (!info) return std::nullopt;
    auto wide = [](DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; };
    return file_state{info->dwVolumeSerialNumber, wide(info->nFileIndexHigh, info->nFileIndexLow),
                      wide(info->nFileSizeHigh, info->nFileSizeLow),
                      static_cast<std::int64_t>(wide(info->ftLastWriteTime.dwHighDateTime,
                                                     info->ftLastWriteTime.dwLowDateTime))};
}

bool held_file::named(const std::filesystem::path& file) const
{
    auto mine = state();
    HANDLE there = CreateFileW(file.c_str(), 0, share_all, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (!mine || there == INVALID_HANDLE_VALUE) {
        if (there != INVALID_HANDLE_VALUE) CloseHandle(there);
        return false;
    }
    auto info = information(there);
    CloseHandle(there);
    return info && info->dwVolumeSerialNumber == mine->device &&
           ((std::uint64_t{info->nFileIndexHigh} << 32) | info->nFileIndexLow) == mine->file;
}

// A file open anywhere, even shared for deletion, cannot be replaced.
bool replace_held_file(held_file& target, const std::filesystem::path& from,
                       const std::filesystem::path& to)
{
    target = held_file();
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return !error;
}

// Windows files keep no POSIX permissions: a new file is its folder's.
bool create_new_file(const std::filesystem::path& file, std::filesystem::perms)
{
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, share_all, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

}  // namespace console
