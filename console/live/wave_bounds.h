// Internal: how large and how long a wave file the live console plays, the
// same on every platform. A wave file is outside input: a few kilobytes at a
// rate of 1 Hz claim hours of sound, gigabytes once converted for a device.
// One beyond the bounds is passed over in silence, as a missing one is.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <sstream>
#include <string>

namespace console::wave {

inline constexpr std::uintmax_t most_bytes = 16 << 20;
inline constexpr double most_seconds = 30;

// The seconds of sound a wave file of `size` bytes holds by its header: its
// data chunk, at the byte rate and at the frame rate the header gives, the
// longer of the two where they differ. Nothing where it is no wave file.
inline std::optional<double> seconds(std::istream& in, std::uintmax_t size)
{
    auto number = [](const std::string& bytes, std::size_t at, int length) {
        std::uint32_t value = 0;
        for (int i = length - 1; i >= 0; --i)
            value =
                value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return value;
    };
    std::string head(12, '\0');
    if (!in.read(head.data(), 12) || head.compare(0, 4, "RIFF") != 0 ||
        head.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    std::uint32_t rate = 0, byte_rate = 0, block = 0;
    // A file of countless tiny chunks is no wave file to wait for either.
    int chunks = 0;
    for (std::uintmax_t at = 12; at + 8 <= size && ++chunks <= 64;) {
        std::string chunk(8, '\0');
        if (!in.read(chunk.data(), 8)) return std::nullopt;
        std::uintmax_t length = number(chunk, 4, 4);
        if (chunk.compare(0, 4, "fmt ") == 0 && length >= 16) {
            std::string format(16, '\0');
            if (!in.read(format.data(), 16)) return std::nullopt;
            rate = number(format, 4, 4);
            byte_rate = number(format, 8, 4);
            block = number(format, 12, 2);
            in.seekg(static_cast<std::streamoff>(length - 16 + length % 2), std::ios::cur);
        } else if (chunk.compare(0, 4, "data") == 0) {
            if (rate == 0 || byte_rate == 0 || block == 0) return std::nullopt;
            double data = static_cast<double>(std::min(length, size - at - 8));
            return std::max(data / byte_rate, data / block / rate);
        } else
            in.seekg(static_cast<std::streamoff>(length + length % 2), std::ios::cur);
        at += 8 + length + length % 2;
    }
    return std::nullopt;
}

// The whole file, read: its lengths are cut to what it really holds, since
// a sound library reserves what a header claims (a data chunk of 4 GB in a
// file of 16 KB). False where the bytes are no wave file within the bounds.
inline bool fit_within_bounds(std::string& bytes)
{
    if (bytes.size() > most_bytes) return false;
    std::istringstream in(bytes);
    auto length = seconds(in, bytes.size());
    if (!length || *length > most_seconds) return false;
    auto put = [&](std::size_t at, std::uintmax_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    auto number = [&](std::size_t at) {
        std::uintmax_t value = 0;
        for (int i = 3; i >= 0; --i)
            value =
                value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return value;
    };
    if (number(4) > bytes.size() - 8) put(4, bytes.size() - 8);
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uintmax_t chunk = number(at + 4);
        if (bytes.compare(at, 4, "data") == 0) {
            if (chunk > bytes.size() - at - 8) put(at + 4, bytes.size() - at - 8);
            return true;
        }
        at += 8 + static_cast<std::size_t>(chunk + chunk % 2);
    }
    return false;
}

// Reads the file's header only: its chunks are skipped, not read.
inline bool within_bounds(const std::filesystem::path& file)
{
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > most_bytes) return false;
    std::ifstream in(file, std::ios::binary);
    auto length = seconds(in, size);
    return length && *length <= most_seconds;
}

}  // namespace console::wave
