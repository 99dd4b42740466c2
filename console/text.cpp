#include "text.h"

#include <iostream>

#include "console.h"
#include "utf8.h"

namespace {

// Bytes of the character at text[at]. A truncated sequence, or one broken by
// a byte that does not continue it, goes as far as it goes.
std::size_t character_length(std::string_view text, std::size_t at)
{
    std::size_t n = utf8::sequence_length(static_cast<unsigned char>(text[at]));
    std::size_t len = 1;
    while (len < n && at + len < text.size() &&
           utf8::is_continuation(static_cast<unsigned char>(text[at + len])))
        ++len;
    return len;
}

}  // namespace

void typewrite(std::string_view text, int delay_ms)
{
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = character_length(text, i);
        std::cout.write(text.data() + i, static_cast<std::streamsize>(len));
        sleep_ms(delay_ms);
        i += len;
    }
}

std::string_view first_characters(std::string_view text, std::size_t count)
{
    std::size_t end = 0;
    for (std::size_t chars = 0; chars < count && end < text.size(); ++chars)
        end += character_length(text, end);
    return text.substr(0, end);
}
