// The folder of the running program. POSIX has no call that tells it: each
// system is asked in its own way, and where a system has none, there is no
// such folder (a wave file is then looked up in the working directory only).
#include "live/platform.h"

#if defined(__APPLE__)
#include <cstdint>
#include <cstring>
#include <mach-o/dyld.h>
#include <string>
#elif defined(__FreeBSD__) || defined(__DragonFly__) || defined(__NetBSD__)
#include <sys/sysctl.h>
#include <sys/types.h>

#include <cstring>
#include <string>
#endif

namespace console::platform {
namespace {

#if defined(__linux__)

std::filesystem::path program_file()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program;
}

#elif defined(__APPLE__)

// The path the program was started by, which may run through links.
std::filesystem::path program_file()
{
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string path(size, '\0');
    if (size == 0 || _NSGetExecutablePath(path.data(), &size) != 0) return {};
    path.resize(std::strlen(path.c_str()));
    std::error_code error;
    std::filesystem::path program = std::filesystem::canonical(path, error);
    return error ? std::filesystem::path() : program;
}

#elif defined(__FreeBSD__) || defined(__DragonFly__) || defined(__NetBSD__)

std::filesystem::path program_file()
{
#if defined(__NetBSD__)
    int name[] = {CTL_KERN, KERN_PROC_ARGS, -1, KERN_PROC_PATHNAME};
#else
    int name[] = {CTL_KERN, KERN_PROC, KERN_PROC_PATHNAME, -1};
#endif
    std::size_t size = 0;
    if (sysctl(name, 4, nullptr, &size, nullptr, 0) != 0 || size == 0) return {};
    std::string path(size, '\0');
    if (sysctl(name, 4, path.data(), &size, nullptr, 0) != 0) return {};
    path.resize(std::strlen(path.c_str()));
    return path;
}

#else

std::filesystem::path program_file() { return {}; }

#endif

}  // namespace

std::filesystem::path program_directory() { return program_file().parent_path(); }

}  // namespace console::platform
