// Files held by a save on POSIX systems, and in the browser, whose file
// system takes the same calls (its locks lock nothing: a page runs one
// program at a time). In both backends.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <console/files.h>

namespace console {
namespace {

file_state state_of(const struct stat& s)
{
    return {static_cast<std::uint64_t>(s.st_dev), static_cast<std::uint64_t>(s.st_ino),
            static_cast<std::uint64_t>(s.st_size),
            static_cast<std::int64_t>(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec};
}

}  // namespace

// Non-blocking open: a FIFO in the file's place must not wait for a writer.
held_file::held_file(const std::filesystem::path& file, bool wait)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat s {};
    int locked = -1;
    if (::fstat(fd, &s) == 0 && S_ISREG(s.st_mode)) {
        do locked = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
        while (locked != 0 && errno == EINTR);
    }
    if (locked != 0) {
        ::close(fd);
        return;
    }
    handle_ = fd;
}

held_file::~held_file()
{
    if (held()) ::close(static_cast<int>(handle_));
}

held_file::held_file(held_file&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

held_file& held_file::operator=(held_file&& other) noexcept
{
    if (this != &other) {
        if (held()) ::close(static_cast<int>(handle_));
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

std::optional<file_state> held_file::state() const
{
    struct stat s {};
    if (!held() || ::fstat(static_cast<int>(handle_), &s) != 0) return std::nullopt;
    return state_of(s);
}

bool held_file::named(const std::filesystem::path& file) const
{
    struct stat s {};
    auto mine = state();
    if (!mine || ::stat(file.c_str(), &s) != 0) return false;
    file_state there = state_of(s);
    return there.device == mine->device && there.file == mine->file;
}

bool replace_held_file(held_file&, const std::filesystem::path& from,
                       const std::filesystem::path& to)
{
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return !error;
}

// The mode given to open passes through the umask; the file then takes the
// mode itself, which is never more open than the one asked for.
bool create_new_file(const std::filesystem::path& file, std::filesystem::perms mode)
{
    auto bits = static_cast<mode_t>(mode & std::filesystem::perms::mask);
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, bits);
    if (fd < 0) return false;
    ::fchmod(fd, bits);
    ::close(fd);
    return true;
}

}  // namespace console
