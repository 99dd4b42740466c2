// Runs a program of the suite as a process with scripted input and a
// timeout, and splits what it wrote into its text and its console markers.
#pragma once

#include <utility>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace suite {

// One piece of a transcript: program text, or a marker such as "sleep 30".
struct Event {
    bool is_marker;
    std::string value;
    bool operator==(const Event& other) const
    {
        return is_marker == other.is_marker && value == other.value;
    }
};

struct Transcript {
    std::string raw;                   // standard output as written
    std::string text;                  // raw without its markers
    std::vector<std::string> markers;  // in order, without their brackets
    std::vector<Event> events;         // text and markers interleaved
    std::string errors;                // standard error
    int status = -1;                   // exit status; 128 + N after signal N
    bool timed_out = false;
    bool flooded = false;  // wrote more than Options::output_cap and was stopped

    // How many markers are exactly `marker`.
    std::size_t count(std::string_view marker) const;
    // Markers that start with `prefix` ("beep " gives every tone).
    std::vector<std::string> markers_starting(std::string_view prefix) const;
};

struct Options {
    std::filesystem::path directory;  // working directory; empty: the test's own
    std::chrono::milliseconds timeout{20000};
    // A program that writes more than this is stopped: a flood fails fast.
    std::size_t output_cap = 16 << 20;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> arguments;  // only the test probes take any
    // The program's clock stands still at this time (seconds since 1970), so
    // that a draw it seeds from the time is the same in every run.
    std::optional<long long> fixed_time;
    // Run as this user, with its own group and no other (a test running as
    // root gives up its rights): see without_privileges().
    std::optional<unsigned> user;
    // With `user`: these groups besides the user's own, as a member of a
    // group that shares a folder has them.
    std::vector<unsigned> groups;
    // Standard output goes to this file (a device, say) instead of the
    // transcript, which then holds nothing.
    std::filesystem::path stdout_to;
    // The program's steady clock runs fast_clock_speed times as fast, and its
    // waits are as much shorter: for tests that only wait through its delays.
    // A Windows build, under wine, keeps its own pace.
    bool fast_clock = false;
};

inline constexpr int fast_clock_speed = 20;

// `environment` with what preloads the suite's clocks into a program: its
// time held still at `fixed_time`, its steady clock made fast.
std::vector<std::pair<std::string, std::string>> with_clocks(
    std::vector<std::pair<std::string, std::string>> environment,
    std::optional<long long> fixed_time, bool fast_clock);

// Makes `options` run the program as someone whom file permissions refuse:
// the test's own user, or another one (nobody) for the superuser, whom no
// permission refuses. The program is started from the file opened before the
// rights are given up, so it runs even from a build in a folder only its owner
// may enter. Returns the reason where that cannot be, for the test to skip.
std::optional<std::string> without_privileges(Options& options);

// Splits a recording into text and markers.
Transcript parse_transcript(std::string raw);

// The program linked with the recording backend (build/trace/NAME).
Transcript run(std::string_view program, std::string_view input, const Options& options = {});

// The program as people run it (build/bin/NAME), with piped input.
Transcript run_terminal(std::string_view program, std::string_view input,
                        const Options& options = {});

std::filesystem::path trace_program(std::string_view program);
std::filesystem::path terminal_program(std::string_view program);

// Runs any executable; used by the two above. Where the environment names
// a Windows build of the suite in SUITE_WINDOWS_BUILD, an executable of this
// build is run as its twin there (the same path under that folder, with
// ".exe"), through wine: the same tests, on the Windows platform. A run
// that wine itself fails is made again, twice at most.
Transcript run_process(const std::filesystem::path& executable, std::string_view input,
                       const Options& options);

// Whether the programs run are a Windows build's, through wine. What wine
// cannot give them (a pseudo-terminal as their console, a clock held still,
// another user, POSIX permissions) is not tested then.
bool windows_build();

// Whether the tests run under AddressSanitizer, which reserves more address
// space than any limit a test could set.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif
#else
constexpr bool address_sanitizer = false;
#endif

// The reason a test skips for a Windows build: it needs a pseudo-terminal.
inline constexpr std::string_view needs_pty = "a pseudo-terminal cannot be a Windows console";

// A fresh, empty directory for one test, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, std::string_view contents);

}  // namespace suite
