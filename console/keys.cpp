/*
 * Takes one UTF-8 character from std::cin and builds its code point from the lead's bits and each
 * continuation's six.
 */
#include "keys.h"

#include <iostream>

#include "utf8.h"

int next_input_character()
{
    int lead = std::cin.get();
    if (lead == std::char_traits<char>::eof()) {
        std::cin.clear();  // a later formatted read still sees the end itself
        return -1;
    }
    std::size_t n = utf8::sequence_length(static_cast<unsigned char>(lead));
    if (n == 1) return lead;
    // Keeps the lead's value bits: D0 96 starts as 0x10 and ends as 0x416.
    int code = lead & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        int next = std::cin.peek();
        if (next == std::char_traits<char>::eof() ||
            !utf8::is_continuation(static_cast<unsigned char>(next)))
            return lead;
        code = (code << 6) | (std::cin.get() & 0x3F);
    }
    return code;
}
