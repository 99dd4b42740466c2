// The launcher on a POSIX system: the program chosen takes its place in the
// same process, with no shell between.
#include <unistd.h>

#include <cstring>
#include <errno.h>

#include "live/platform.h"
#include "system.h"

namespace launcher {

// Asked of the system as the programs ask it for their wave files; where it
// cannot tell, a launcher started by its path still knows it.
std::optional<std::filesystem::path> own_folder(const char* argv0)
{
    std::filesystem::path folder = console::platform::program_directory();
    if (!folder.empty()) return folder;
    std::error_code error;
    if (!argv0 || !std::strchr(argv0, '/')) return std::nullopt;
    auto self = std::filesystem::canonical(argv0, error);
    if (error) return std::nullopt;
    return self.parent_path();
}

namespace {

void write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

void write_out(std::string_view text) { write_all(STDOUT_FILENO, text); }
void write_error(std::string_view text) { write_all(STDERR_FILENO, text); }

std::optional<std::string> read_line()
{
    std::string line;
    for (;;) {
        char c;
        ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (line.empty()) return std::nullopt;
            return line;
        }
        if (c == '\n') return line;
        line += c;
    }
}

Ended run_instead(const std::filesystem::path& program, const std::string& name)
{
    std::string argv0 = name;
    char* argv[] = {argv0.data(), nullptr};
    ::execv(program.c_str(), argv);
    return {errno == ENOENT ? 127 : 126, std::strerror(errno)};
}

}  // namespace launcher
