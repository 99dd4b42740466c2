// Internal: the one UTF-8 decoder of the library.
#pragma once

#include <cstddef>
#include <string_view>

namespace console::utf8 {

// Bytes in the sequence that starts with lead; a stray continuation byte or
// an invalid lead counts as a character of its own.
constexpr std::size_t sequence_length(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

constexpr bool is_continuation(int byte) { return byte >= 0 && (byte & 0xC0) == 0x80; }

// Decodes the character that starts with lead. `peek` returns the next byte
// without taking it (or -1 where there is none), `take` takes it. Bytes are
// taken only while they continue the sequence; a sequence cut short gives
// its lead byte as the character.
template <typename Peek, typename Take>
int decode(unsigned char lead, Peek&& peek, Take&& take)
{
    std::size_t n = sequence_length(lead);
    if (n == 1) return lead;
    int code = lead & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        int next = peek();
        if (!is_continuation(next)) return lead;
        take();
        code = (code << 6) | (next & 0x3F);
    }
    return code;
}

// Bytes of the character at text[at], as far as its sequence goes.
inline std::size_t character_length(std::string_view text, std::size_t at)
{
    std::size_t end = at + 1;
    decode(
        static_cast<unsigned char>(text[at]),
        [&] { return end < text.size() ? static_cast<unsigned char>(text[end]) : -1; },
        [&] { ++end; });
    return end - at;
}

}  // namespace console::utf8
