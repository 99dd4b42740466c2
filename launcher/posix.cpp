// The launcher on a POSIX system: the program chosen takes its place in the
// same process, with no shell between.
#include <unistd.h>

#include <cstring>
#include <errno.h>
#include <iostream>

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

Ended run_instead(const std::filesystem::path& program, const std::string& name)
{
    std::string argv0 = name;
    char* argv[] = {argv0.data(), nullptr};
    std::cout.flush();
    console::platform::flush();
    console::platform::restore();
    ::execv(program.c_str(), argv);
    int error = errno;
    console::platform::raw_mode();
    return {error == ENOENT ? 127 : 126, std::strerror(error)};
}

}  // namespace launcher
