// What the launcher asks of the system it runs on, one file a system
// (posix.cpp, windows.cpp): its own folder, and starting a program. It reads
// and writes through the console, as the programs do.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace launcher {

// The folder the running launcher is in, or nothing where it cannot be told.
std::optional<std::filesystem::path> own_folder(const char* argv0);

// Why a program could not start, and the status that says so.
struct Ended {
    int status = 0;
    std::string failure;
};

// Runs the program in the launcher's place, so that its status, signals and
// terminal are its own, the terminal as the launcher found it and what was
// written shown; returns only when it could not start it.
Ended run_instead(const std::filesystem::path& program, const std::string& name);

}  // namespace launcher
