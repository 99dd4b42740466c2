/*
 * Walks UTF-8 text by whole characters; character_length gives at least one byte, so the loops
 * always move on.
 */
#include <iostream>

#include <console/console.h>
#include <console/text.h>

#include "common/utf8.h"

namespace console {

void typewrite(std::string_view text, int delay_ms)
{
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = utf8::character_length(text, i);
        std::cout.write(text.data() + i, static_cast<std::streamsize>(len));
        // The live console's sleep_ms flushes standard output before waiting, so each character
        // shows before its pause.
        sleep_ms(delay_ms);
        i += len;
    }
}

std::string_view first_characters(std::string_view text, std::size_t count)
{
    std::size_t end = 0;
    // For "Жab" and count 2, end goes 0, 2, 3: the first three bytes are returned.
    for (std::size_t chars = 0; chars < count && end < text.size(); ++chars)
        end += utf8::character_length(text, end);
    return text.substr(0, end);
}

std::size_t character_count(std::string_view text)
{
    std::size_t chars = 0;
    for (std::size_t at = 0; at < text.size(); at += utf8::character_length(text, at)) ++chars;
    return chars;
}

}  // namespace console
