// Files on POSIX systems, in both backends.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "common/file_system.h"

namespace console::file_system {
namespace {

// A write past a file-size limit raises SIGXFSZ, which would end the program
// in the middle of a save; ignored, the write fails with an error instead.
const bool file_size_limit_is_an_error = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
}();

}  // namespace

bool sync_to_disk(const std::filesystem::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The file's own state tells every other save on this system.
void remember(const std::filesystem::path&, const std::optional<file_state>&) {}

bool changed_elsewhere(const std::filesystem::path&) { return false; }

}  // namespace console::file_system
