// Internal: the one UTF-8 decoder of the library.
#pragma once

#include <cstddef>
#include <string_view>

namespace console::utf8 {

// What an ill-formed sequence decodes to: U+FFFD, the replacement character.
inline constexpr int replacement = 0xFFFD;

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

// Whether byte may come after the `taken` bytes of a sequence begun with
// lead. The second byte is narrowed after E0, ED, F0 and F4, so that no
// overlong form, no surrogate and nothing above U+10FFFF is well formed.
constexpr bool continues(unsigned char lead, std::size_t taken, int byte)
{
    if (!is_continuation(byte)) return false;
    if (taken != 1) return true;
    switch (lead) {
    case 0xE0: return byte >= 0xA0;
    case 0xED: return byte <= 0x9F;
    case 0xF0: return byte >= 0x90;
    case 0xF4: return byte <= 0x8F;
    default: return true;
    }
}

// Decodes the character that starts with lead. `peek` returns the next byte
// without taking it (or -1 where there is none), `take` takes it. Bytes are
// taken only while they continue the sequence; an ill-formed one (a lead
// byte with as many bytes after it as may follow) is one replacement.
template <typename Peek, typename Take>
int decode(unsigned char lead, Peek&& peek, Take&& take)
{
    std::size_t n = sequence_length(lead);
    if (n == 1) return lead < 0x80 ? lead : replacement;
    int code = lead & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        int next = peek();
        if (!continues(lead, i, next)) return replacement;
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
