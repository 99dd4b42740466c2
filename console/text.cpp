#include "text.h"

#include <iostream>

#include "console.h"
#include "utf8.h"

void typewrite(std::string_view text, int delay_ms)
{
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = utf8::sequence_length(static_cast<unsigned char>(text[i]));
        // A truncated sequence at the end, or one broken by a non-continuation
        // byte, is written as far as it goes.
        std::size_t len = 1;
        while (len < n && i + len < text.size() &&
               utf8::is_continuation(static_cast<unsigned char>(text[i + len])))
            ++len;
        std::cout.write(text.data() + i, static_cast<std::streamsize>(len));
        sleep_ms(delay_ms);
        i += len;
    }
}
