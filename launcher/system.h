// What the launcher asks of the system it runs on, one file a system
// (posix.cpp, windows.cpp): its own folder, the standard streams, and
// starting a program.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace launcher {

// The folder the running launcher is in, or nothing where it cannot be told.
std::optional<std::filesystem::path> own_folder(const char* argv0);

// Writes to standard output or standard error (UTF-8), at once.
void write_out(std::string_view text);
void write_error(std::string_view text);

// One line of standard input without its line break, read a byte at a time,
// so that the rest of the input is left for the program chosen; nothing at
// the end of the input.
std::optional<std::string> read_line();

// Why a program could not start, and the status that says so.
struct Ended {
    int status = 0;
    std::string failure;
};

// Runs the program in the launcher's place, so that its status, signals and
// terminal are its own; returns only when it could not start it.
Ended run_instead(const std::filesystem::path& program, const std::string& name);

}  // namespace launcher
