/*
 * Converts between 16-bit samples and wave files, and decides whether a sound was played by
 * looking for an exact run of its samples in a capture. CapturedRun starts a program with SDL's
 * disk driver pointed at a file; each look reads that file afresh, since it grows while the
 * program runs.
 */
#include "support/audio.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace suite {
namespace {

// Works from the highest byte down: 80 BB 00 00 gives 0xBB80, which is 48000. The cast keeps a
// byte of 0x80 or more from extending its sign over the result.
std::uint32_t little_endian(const std::string& s, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

}  // namespace

Samples wave_samples(const std::filesystem::path& file)
{
    std::string s = read_file(file);
    Samples samples;
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0)
        return samples;
    // The first chunk follows the 12-byte RIFF header; each has a 4-byte name and a 4-byte size
    // before its contents.
    for (std::size_t at = 12; at + 8 <= s.size();) {
        std::uint32_t size = little_endian(s, at + 4, 4);
        if (s.compare(at, 4, "fmt ") == 0) {
            EXPECT_EQ(little_endian(s, at + 8, 2), 1u) << file << ": not PCM";
            EXPECT_EQ(little_endian(s, at + 10, 2), 1u) << file << ": not mono";
            EXPECT_EQ(little_endian(s, at + 12, 4), 48000u) << file << ": not 48000 Hz";
            EXPECT_EQ(little_endian(s, at + 22, 2), 16u) << file << ": not 16-bit";
        }
        if (s.compare(at, 4, "data") == 0) {
            // Bounded by the file's end as well as the declared size, so a file cut short gives
            // the whole samples it holds.
            for (std::size_t i = at + 8; i + 1 < at + 8 + size && i + 1 < s.size(); i += 2)
                samples.push_back(static_cast<std::int16_t>(little_endian(s, i, 2)));
            break;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + size % 2;
    }
    return samples;
}

std::string wave_file(const Samples& samples)
{
    auto put = [](std::string& s, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string s = "RIFF";
    // The RIFF size omits its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36. Two samples give 40, in a file of 48 bytes.
    put(s, 36 + data_bytes, 4);
    s += "WAVEfmt ";
    put(s, 16, 4);
    put(s, 1, 2);  // PCM
    put(s, 1, 2);  // mono
    put(s, 48000, 4);
    put(s, 96000, 4);  // bytes a second
    put(s, 2, 2);      // bytes a frame
    put(s, 16, 2);
    s += "data";
    put(s, data_bytes, 4);
    for (std::int16_t v : samples) put(s, static_cast<std::uint16_t>(v), 2);
    return s;
}

Samples signature(const Samples& sound)
{
    std::size_t from = sound.size() / 4, length = 4800;
    // 48000 samples give those from 12000 up to 16800; fewer than 6399 give nothing.
    if (from + length > sound.size()) return {};
    return Samples(sound.begin() + from, sound.begin() + from + length);
}

bool contains(const Samples& heard, const Samples& part)
{
    // An empty part matches any capture that is not empty, so callers need a part with samples in
    // it.
    return std::search(heard.begin(), heard.end(), part.begin(), part.end()) != heard.end();
}

// The disk driver waits a whole buffer's time after each write and never
// catches up, so on a busy machine its stream falls behind the program and a
// wave lands on tones still queued. Waiting half a buffer (the console's are
// 10 ms) keeps the stream ahead: the queue empties early, silence fills in.
std::vector<std::pair<std::string, std::string>> disk_driver(const std::filesystem::path& file)
{
    return {{"SDL_AUDIODRIVER", "disk"},
            {"SDL_AUDIO_DRIVER", "disk"},
            {"SDL_DISKAUDIOFILE", file.string()},
            {"SDL_AUDIO_DISK_OUTPUT_FILE", file.string()},
            {"SDL_DISKAUDIODELAY", "5"}};
}

namespace {

// The program runs in `dir`, its sound going to `capture`.
SessionOptions capturing(const TempDir& dir, const std::filesystem::path& capture)
{
    SessionOptions options;
    options.directory = dir.path();
    options.environment = disk_driver(capture);
    return options;
}

}  // namespace

Samples captured(const std::filesystem::path& file)
{
    std::string raw = read_file(file);
    // Rounds down, leaving out half a sample the driver may still be writing.
    Samples samples(raw.size() / 2);
    std::copy_n(raw.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

// The capture path must be set before the session, whose options use it; the members' declaration
// order ensures that.
CapturedRun::CapturedRun(const std::filesystem::path& program, const TempDir& dir,
                         const std::vector<std::string>& arguments)
    : capture_(dir / "capture.raw"), session_(program, arguments, capturing(dir, capture_))
{
}

bool CapturedRun::wait_to_hear(const Samples& part, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!contains(heard(), part)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        session_.drain(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace suite
