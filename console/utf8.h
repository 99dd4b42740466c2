// Internal: the length of a UTF-8 sequence from its first byte.
#pragma once

#include <cstddef>

namespace utf8 {

// Bytes in the sequence that starts with lead; a stray continuation byte or
// an invalid lead counts as a character of its own.
constexpr std::size_t sequence_length(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

constexpr bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace utf8
