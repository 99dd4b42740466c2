// Files on Windows, in both backends. A write past a disk's space or quota
// fails as an error by itself: there is no signal to turn off.
#include <windows.h>

#include <algorithm>

#include "common/file_system.h"

namespace console::file_system {
namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE handle_of(const handle& file) { return reinterpret_cast<HANDLE>(file.native()); }

fault fault_of(DWORD error)
{
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return fault::exists;
    case ERROR_LOCK_VIOLATION:
    case ERROR_SHARING_VIOLATION: return fault::busy;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return fault::no_space;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION: return fault::refused;
    default: return fault::other;
    }
}

// A Windows lock keeps every other handle, this program's own included, from
// the bytes it covers: the lock is on one byte far past any real file's end.
bool locked(HANDLE file)
{
    OVERLAPPED place{};
    place.OffsetHigh = 0x7FFFFFFF;
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place) !=
           0;
}

std::optional<BY_HANDLE_FILE_INFORMATION> information(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return std::nullopt;
    return info;
}

std::uint64_t wide(DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; }

file_state state_of(const BY_HANDLE_FILE_INFORMATION& info)
{
    return file_state{info.dwVolumeSerialNumber, wide(info.nFileIndexHigh, info.nFileIndexLow),
                      wide(info.nFileSizeHigh, info.nFileSizeLow),
                      static_cast<std::int64_t>(wide(info.ftLastWriteTime.dwHighDateTime,
                                                     info.ftLastWriteTime.dwLowDateTime))};
}

// A disk file opened and held, or nothing with the reason.
handle held_disk_file(HANDLE file, fault& why)
{
    if (file == INVALID_HANDLE_VALUE) {
        why = fault_of(GetLastError());
        return {};
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        why = fault::other;
    } else if (!locked(file)) {
        why = fault_of(GetLastError());
    } else {
        why = fault::none;
        return handle(reinterpret_cast<std::intptr_t>(file));
    }
    CloseHandle(file);
    return {};
}

}  // namespace

handle::~handle()
{
    if (is_open()) CloseHandle(handle_of(*this));
}

handle& handle::operator=(handle&& other) noexcept
{
    if (this != &other) {
        if (is_open()) CloseHandle(handle_of(*this));
        value_ = other.value_;
        other.value_ = -1;
    }
    return *this;
}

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
handle hold(const std::filesystem::path& file, fault& why)
{
    return held_disk_file(CreateFileW(file.c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr),
                          why);
}

std::optional<file_state> state(const handle& file)
{
    if (!file.is_open()) return std::nullopt;
    auto info = information(handle_of(file));
    if (!info) return std::nullopt;
    return state_of(*info);
}

std::optional<file_state> state(const std::filesystem::path& file)
{
    HANDLE there = CreateFileW(file.c_str(), 0, share_all, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (there == INVALID_HANDLE_VALUE) return std::nullopt;
    auto info = information(there);
    CloseHandle(there);
    if (!info) return std::nullopt;
    return state_of(*info);
}

bool names(const handle& file, const std::filesystem::path& name)
{
    return names(state(file), name);
}

// The name itself is opened, not what a link under it points to.
bool names(const std::optional<file_state>& mine, const std::filesystem::path& name)
{
    HANDLE there = CreateFileW(name.c_str(), 0, share_all, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (!mine || there == INVALID_HANDLE_VALUE) {
        if (there != INVALID_HANDLE_VALUE) CloseHandle(there);
        return false;
    }
    auto info = information(there);
    CloseHandle(there);
    return info && !(info->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           info->dwVolumeSerialNumber == mine->device &&
           wide(info->nFileIndexHigh, info->nFileIndexLow) == mine->file;
}

// Windows files keep no POSIX permissions: a new file is its folder's.
handle create(const std::filesystem::path& file, std::filesystem::perms, fault& why)
{
    return held_disk_file(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, share_all,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr),
                          why);
}

handle open_to_rewrite(const std::filesystem::path& file, fault& why)
{
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, share_all, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        why = fault_of(GetLastError());
        return {};
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        why = fault::other;
        return {};
    }
    why = fault::none;
    return handle(reinterpret_cast<std::intptr_t>(h));
}

// A new file takes its folder's owner and rights, as the old one did.
bool take_owner(const handle&, const handle&) { return true; }

std::filesystem::perms permissions(const handle&)
{
    return std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
}

fault write_whole(const handle& file, std::string_view bytes)
{
    HANDLE h = handle_of(file);
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN) || !SetEndOfFile(h))
        return fault_of(GetLastError());
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr))
            return fault_of(GetLastError());
        if (written == 0) return fault::other;
        done += written;
    }
    if (!FlushFileBuffers(h)) return fault_of(GetLastError());
    return fault::none;
}

// A file open anywhere, even shared for deletion, cannot be replaced.
fault replace(handle& target, const std::filesystem::path& from, const std::filesystem::path& to)
{
    target = handle();
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fault::none;
    return fault_of(GetLastError());
}

fault link_new(const std::filesystem::path& file, const std::filesystem::path& name)
{
    if (CreateHardLinkW(name.c_str(), file.c_str(), nullptr)) return fault::none;
    return fault_of(GetLastError());
}

// Without MOVEFILE_REPLACE_EXISTING a rename never takes a name in use.
fault move_new(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return fault::none;
    return fault_of(GetLastError());
}

// The file's own state tells every other save on this system.
void remember(const std::filesystem::path&, const std::optional<file_state>&) {}

bool changed_elsewhere(const std::filesystem::path&) { return false; }

}  // namespace console::file_system
