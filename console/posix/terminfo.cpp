#include "posix/terminfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace console::terminfo {
namespace {

// Where Debian and most other systems keep their descriptions. Constant
// data: the console reads it as the program starts, before any other global
// is sure to exist.
constexpr std::array<const char*, 3> system_folders = {"/etc/terminfo", "/lib/terminfo",
                                                       "/usr/share/terminfo"};

// Larger than any description (the format caps one at 32 KiB).
constexpr std::size_t longest_description = 64 * 1024;

// The compiled format: a header of six little-endian 16-bit numbers, then
// the names, the booleans, the numbers and the string offsets.
constexpr int legacy_magic = 0432;     // numbers of 16 bits
constexpr int extended_magic = 01036;  // numbers of 32 bits
constexpr std::size_t header_bytes = 12;

int number_at(std::string_view bytes, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    return static_cast<std::int16_t>(byte(0) | byte(1) << 8);
}

// A control sequence of ANSI X3.64: ESC [, or its one-byte form.
bool is_ansi(std::string_view capability)
{
    return capability.substr(0, 2) == "\x1b[" || capability.substr(0, 1) == "\x9b";
}

// A name that could leave its folder is no terminal's name.
bool is_plain_name(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The whole file, if it is a regular one: a FIFO would block the program
// before its first line.
std::optional<std::string> read_regular_file(const std::filesystem::path& file)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    std::optional<std::string> contents;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        std::string bytes;
        char chunk[4096];
        while (bytes.size() < longest_description) {
            ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
        contents = std::move(bytes);
    }
    ::close(fd);
    return contents;
}

// The first description of `name` in the folders, each of which files it
// under its first letter, or that letter's code in hex (on systems whose
// file names ignore case).
std::optional<std::string> description_of(std::string_view name,
                                          const std::vector<std::filesystem::path>& folders)
{
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
    for (const auto& folder : folders)
        for (std::string letter : {std::string(1, name[0]), std::string(hex)})
            if (auto bytes = read_regular_file(folder / letter / std::string(name))) return bytes;
    return std::nullopt;
}

}  // namespace

std::vector<std::filesystem::path> search_folders(const char* terminfo, const char* home,
                                                  const char* terminfo_dirs)
{
    std::vector<std::filesystem::path> folders;
    if (terminfo && *terminfo) folders.emplace_back(terminfo);
    if (home && *home) folders.push_back(std::filesystem::path(home) / ".terminfo");
    if (terminfo_dirs) {
        std::string_view dirs(terminfo_dirs);
        for (;;) {
            std::size_t colon = dirs.find(':');
            std::string_view dir = dirs.substr(0, colon);
            if (dir.empty())
                folders.insert(folders.end(), system_folders.begin(), system_folders.end());
            else
                folders.emplace_back(dir);
            if (colon == std::string_view::npos) break;
            dirs.remove_prefix(colon + 1);
        }
    }
    folders.insert(folders.end(), system_folders.begin(), system_folders.end());
    return folders;
}

std::optional<std::string> string_capability(std::string_view description, std::size_t index)
{
    if (description.size() < header_bytes) return std::nullopt;
    int magic = number_at(description, 0);
    int names = number_at(description, 2), booleans = number_at(description, 4);
    int numbers = number_at(description, 6), strings = number_at(description, 8);
    int table = number_at(description, 10);
    if ((magic != legacy_magic && magic != extended_magic) || names < 0 || booleans < 0 ||
        numbers < 0 || strings < 0 || table < 0)
        return std::nullopt;
    std::size_t number_bytes = magic == extended_magic ? 4 : 2;
    std::size_t offsets = header_bytes + static_cast<std::size_t>(names + booleans);
    offsets += offsets % 2;  // the numbers start on an even byte
    offsets += static_cast<std::size_t>(numbers) * number_bytes;
    std::size_t table_at = offsets + static_cast<std::size_t>(strings) * 2;
    if (table_at + static_cast<std::size_t>(table) > description.size()) return std::nullopt;
    if (index >= static_cast<std::size_t>(strings)) return std::string();
    // A negative offset is a capability absent (-1) or cancelled (-2).
    int offset = number_at(description, offsets + index * 2);
    if (offset < 0) return std::string();
    if (offset >= table) return std::nullopt;
    std::string_view rest = description.substr(table_at + static_cast<std::size_t>(offset),
                                               static_cast<std::size_t>(table - offset));
    return std::string(rest.substr(0, rest.find('\0')));
}

bool takes_sequences(const char* term, const std::vector<std::filesystem::path>& folders)
{
    if (!term || !*term) return false;
    std::string_view name(term);
    if (name == "dumb") return false;
    if (!is_plain_name(name)) return true;
    auto description = description_of(name, folders);
    if (!description) return true;
    auto clear = string_capability(*description, clear_screen);
    auto colour = string_capability(*description, set_a_foreground);
    if (!clear || !colour) return true;
    return is_ansi(*clear) || is_ansi(*colour);
}

bool terminal_takes_sequences()
{
    return takes_sequences(
        std::getenv("TERM"),
        search_folders(std::getenv("TERMINFO"), std::getenv("HOME"), std::getenv("TERMINFO_DIRS")));
}

}  // namespace console::terminfo
