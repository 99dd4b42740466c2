// A save's file operations on POSIX systems, and in the browser, whose file
// system takes the same calls (its locks lock nothing: a page runs one
// program at a time). In both backends.
#include "common/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace console::file_system {
namespace {

fault fault_of(int error)
{
    switch (error) {
    case EEXIST: return fault::exists;
    case EWOULDBLOCK: return fault::busy;
    case ENOSPC:
    case EDQUOT: return fault::no_space;
    case EFBIG: return fault::size_limit;
    case EACCES:
    case EPERM:
    case EROFS: return fault::refused;
    default: return fault::other;
    }
}

int fd_of(const handle& file) { return static_cast<int>(file.native()); }

file_state state_of(const struct stat& s)
{
    return {static_cast<std::uint64_t>(s.st_dev), static_cast<std::uint64_t>(s.st_ino),
            static_cast<std::uint64_t>(s.st_size),
            static_cast<std::int64_t>(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec};
}

bool locked(int fd)
{
    int result;
    do result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// An open file that is a regular one and can be held; closed otherwise.
handle held_regular(int fd, fault& why)
{
    struct stat s {};
    if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
        why = fault::other;
    } else if (!locked(fd)) {
        why = fault_of(errno);
    } else {
        why = fault::none;
        return handle(fd);
    }
    ::close(fd);
    return {};
}

}  // namespace

handle::~handle()
{
    if (is_open()) ::close(fd_of(*this));
}

handle& handle::operator=(handle&& other) noexcept
{
    if (this != &other) {
        if (is_open()) ::close(fd_of(*this));
        value_ = other.value_;
        other.value_ = -1;
    }
    return *this;
}

// Non-blocking open: a FIFO in the file's place must not wait for a writer.
// A link is not followed: what a save holds is a file of its own folder.
handle hold(const std::filesystem::path& file, fault& why)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        why = fault_of(errno);
        return {};
    }
    return held_regular(fd, why);
}

std::optional<file_state> state(const handle& file)
{
    struct stat s {};
    if (!file.is_open() || ::fstat(fd_of(file), &s) != 0) return std::nullopt;
    return state_of(s);
}

std::optional<file_state> state(const std::filesystem::path& file)
{
    struct stat s {};
    if (::stat(file.c_str(), &s) != 0) return std::nullopt;
    return state_of(s);
}

bool names(const std::optional<file_state>& file, const std::filesystem::path& name)
{
    struct stat s {};
    if (!file || ::lstat(name.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return false;
    file_state there = state_of(s);
    return there.device == file->device && there.file == file->file;
}

bool names(const handle& file, const std::filesystem::path& name)
{
    return names(state(file), name);
}

// The mode given to open passes through the umask; the file then takes the
// mode itself, which is never more open than the one asked for. The handle
// that made the file is the one written: its name is never opened again.
handle create(const std::filesystem::path& file, std::filesystem::perms mode, fault& why)
{
    auto bits = static_cast<mode_t>(mode & std::filesystem::perms::mask);
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, bits);
    if (fd < 0) {
        why = fault_of(errno);
        return {};
    }
    ::fchmod(fd, bits);
    return held_regular(fd, why);
}

handle open_to_rewrite(const std::filesystem::path& file, fault& why)
{
    int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        why = fault_of(errno);
        return {};
    }
    struct stat s {};
    if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
        ::close(fd);
        why = fault::other;
        return {};
    }
    why = fault::none;
    return handle(fd);
}

// Only the superuser may give a file away; an owner may give it any group
// of its own. Where the owner stays and the group cannot, nothing changes.
bool take_owner(const handle& file, const handle& like)
{
    struct stat mine {
    }, theirs{};
    if (::fstat(fd_of(file), &mine) != 0 || ::fstat(fd_of(like), &theirs) != 0) return false;
    if (mine.st_uid == theirs.st_uid && mine.st_gid == theirs.st_gid) return true;
    if (::fchown(fd_of(file), theirs.st_uid, theirs.st_gid) != 0) return false;
    // A change of owner clears the set-ID bits: the mode is asked for again.
    return ::fchmod(fd_of(file), theirs.st_mode & 07777) == 0;
}

std::filesystem::perms permissions(const handle& file)
{
    struct stat s {};
    if (::fstat(fd_of(file), &s) != 0)
        return std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    return static_cast<std::filesystem::perms>(s.st_mode & 0777);
}

fault write_whole(const handle& file, std::string_view bytes)
{
    int fd = fd_of(file);
    if (::ftruncate(fd, 0) != 0) return fault_of(errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? fault_of(errno) : fault::other;
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fault_of(errno);
    return fault::none;
}

fault replace(handle&, const std::filesystem::path& from, const std::filesystem::path& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? fault::none : fault_of(errno);
}

fault link_new(const std::filesystem::path& file, const std::filesystem::path& name)
{
    return ::link(file.c_str(), name.c_str()) == 0 ? fault::none : fault_of(errno);
}

// Without hard links (the browser's file system) the name is looked at
// first: only a program racing this one could take it in between.
fault move_new(const std::filesystem::path& from, const std::filesystem::path& to)
{
    fault linked = link_new(from, to);
    if (linked == fault::none) return ::unlink(from.c_str()) == 0 ? fault::none : fault::other;
    if (linked == fault::exists) return linked;
    struct stat s {};
    if (::lstat(to.c_str(), &s) == 0) return fault::exists;
    return ::rename(from.c_str(), to.c_str()) == 0 ? fault::none : fault_of(errno);
}

}  // namespace console::file_system
