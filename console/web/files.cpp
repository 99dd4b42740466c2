// Files in the browser: the working folder is kept in the browser's own
// storage (page.js), which outlives the page.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <emscripten.h>

#include <console/files.h>

namespace console {
namespace {

// clang-format off
EM_ASYNC_JS(int, page_save_files, (), { return await Module.page.saveFiles(); });
// clang-format on

std::optional<struct stat> status_of(int fd)
{
    struct stat s {};
    if (fd < 0 || ::fstat(fd, &s) != 0) return std::nullopt;
    return s;
}

}  // namespace

// The whole working folder goes to the storage in one transaction: the file
// and the folder's names with it, and every other file as it stands.
bool sync_to_disk(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return false;
    return page_save_files() != 0;
}

// The page runs one program at a time in its own copy of the folder: a file
// held is a file kept open, with no other program to lock out.
held_file::held_file(const std::filesystem::path& file, bool)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    auto s = status_of(fd);
    if (s && S_ISREG(s->st_mode))
        handle_ = fd;
    else if (fd >= 0)
        ::close(fd);
}

held_file::~held_file()
{
    if (held()) ::close(static_cast<int>(handle_));
}

held_file::held_file(held_file&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

held_file& held_file::operator=(held_file&& other) noexcept
{
    std::swap(handle_, other.handle_);
    return *this;
}

std::optional<file_state> held_file::state() const
{
    auto s = status_of(held() ? static_cast<int>(handle_) : -1);
    if (!s) return std::nullopt;
    return file_state{static_cast<std::uint64_t>(s->st_dev), static_cast<std::uint64_t>(s->st_ino),
                      static_cast<std::uint64_t>(s->st_size),
                      static_cast<std::int64_t>(s->st_mtime)};
}

bool held_file::named(const std::filesystem::path& file) const
{
    struct stat there {};
    auto mine = state();
    return mine && ::stat(file.c_str(), &there) == 0 &&
           static_cast<std::uint64_t>(there.st_ino) == mine->file;
}

bool replace_held_file(held_file&, const std::filesystem::path& from,
                       const std::filesystem::path& to)
{
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return !error;
}

bool create_new_file(const std::filesystem::path& file, std::filesystem::perms mode)
{
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    static_cast<mode_t>(mode & std::filesystem::perms::mask));
    return fd >= 0 && ::close(fd) == 0;
}

}  // namespace console
