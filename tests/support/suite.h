// Everything a program's test needs: running the program (run.h, pty.h),
// the recording's markers and typed texts, and a readable failure when two
// long transcripts part. A test file holds its cases and the screens it
// expects, written out; the means of running and comparing are here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/pty.h"
#include "support/run.h"

namespace suite {

// A marker as the recording writes it: marker("sleep 30") is "⟦sleep 30⟧".
std::string marker(std::string_view name);

// The two markers nearly every screen holds. Inline, so that a test's own
// constants built from them are initialized after them.
inline const std::string cls = "⟦cls⟧";
inline const std::string pause = "⟦pause⟧";

// Events to compare with Transcript::events: text shown, a marker.
Event shown(std::string text);
Event mark(std::string marker_name);

// What the recording shows for a typewriter text: each whole UTF-8
// character followed by its "⟦sleep MS⟧".
std::string typed(std::string_view text, int delay_ms);

// The rows joined, each followed by `ending`.
std::string lines(const std::vector<std::string>& rows, std::string_view ending = "\n");

// The first n numbers std::rand() gives after std::srand(seed) in the
// programs under test: glibc's generator, or the Microsoft C runtime's for
// a Windows build.
std::vector<int> c_rand(unsigned seed, std::size_t n);

// How many characters (not bytes) a UTF-8 text holds.
std::size_t characters(std::string_view text);

// One line per event: "[marker]" or "\"text\"", for a readable failure.
std::string describe(const std::vector<Event>& events);

// Runs an executable that takes its operations as arguments (the console
// probes), with `input` piped to it.
Transcript run_with(const std::filesystem::path& executable, std::vector<std::string> arguments,
                    std::string_view input = "", Options options = {});

// Runs a program's recording build in `directory`, for programs that keep files.
Transcript run_in(const std::filesystem::path& directory, std::string_view program,
                  std::string_view input, Options options = {});

// The names in a directory, sorted: to see that no stray file is left.
std::vector<std::string> entries(const std::filesystem::path& directory);

// The decimal point of a locale installed on this machine ("," for
// "bg_BG.UTF-8"), or nothing where it is not installed.
std::optional<std::string> decimal_point(const std::string& locale_name);

// Success when the program ended by itself: neither timed out nor flooded
// its output. Tables of cases ASSERT it, so they stop at the first hang.
::testing::AssertionResult finished(const Transcript& t);

// Equal, or a failure that shows where the two first part.
::testing::AssertionResult same_run(const std::string& actual, const std::string& expected);

// A whole run as a person saw it: the program ended by itself with
// `status`, wrote nothing to standard error, and its output with its
// markers is exactly `expected`.
::testing::AssertionResult whole_run(const Transcript& t, const std::string& expected,
                                     int status = 0);

// While it lasts, the programs started get a file-size limit of `bytes`,
// and the signal a write past it raises is left at its default: the program
// itself must turn such a write into an error.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long old_current_ = 0, old_maximum_ = 0;
    void (*old_handler_)(int) = nullptr;
};

// A small file system of its own, `bytes` large (a tmpfs), on a fresh folder
// for as long as the object lasts: a disk a test can fill. Only the
// superuser can mount one; unavailable() says why there is none.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    std::optional<std::string> unavailable() const { return why_; }
    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path operator/(std::string_view name) const { return dir_ / name; }
    // Writes `name` until no byte more fits on the disk.
    void fill(std::string_view name) const;

private:
    TempDir dir_;
    std::optional<std::string> why_;
};

}  // namespace suite
