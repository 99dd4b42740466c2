// Listening to the terminal build. SDL's disk driver writes the mixed audio
// output into a file at real-time pace, 16-bit mono at 48000 Hz, the format
// of the suite's own wave files, which therefore reach it unchanged: a part
// of one of them found in the capture is that sound heard.
#pragma once

#include <utility>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/pty.h"
#include "support/run.h"

namespace suite {

using Samples = std::vector<std::int16_t>;

// The samples of a 16-bit mono wave file at 48000 Hz; a file in another
// format fails the test that reads it.
Samples wave_samples(const std::filesystem::path& file);

// A 16-bit mono wave file at 48000 Hz holding the samples.
std::string wave_file(const Samples& samples);

// A tenth of a second from a quarter of the way into the sound: away from a
// tone that may still be ending as the sound starts. Empty for a sound too
// short to have one.
Samples signature(const Samples& sound);

bool contains(const Samples& heard, const Samples& part);

// The variables that send a program's audio to SDL's disk driver, writing
// into `file`; older SDL versions read the first pair, newer ones the second.
std::vector<std::pair<std::string, std::string>> disk_driver(const std::filesystem::path& file);

// What the disk driver has written into `file` so far.
Samples captured(const std::filesystem::path& file);

// A program on a pseudo-terminal, working in `dir`, its audio output
// captured into a file there.
class CapturedRun {
public:
    CapturedRun(const std::filesystem::path& program, const TempDir& dir,
                const std::vector<std::string>& arguments = {});

    PtySession& session() { return session_; }
    Samples heard() const { return captured(capture_); }
    // Waits, reading the screen meanwhile, until the output has played `part`.
    bool wait_to_hear(const Samples& part,
                      std::chrono::milliseconds timeout = std::chrono::seconds(15));

private:
    std::filesystem::path capture_;
    PtySession session_;
};

}  // namespace suite
