/*
 * Reads each character of the code as a hex digit of either case and builds the colour pair only
 * when length and digits all pass.
 */
#include "live/color_code.h"

namespace console {
namespace {

std::optional<int> hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

}  // namespace

std::optional<colours> parse_color_code(std::string_view code)
{
    if (code.size() == 1) {
        auto text = hex_digit(code[0]);
        // A lone 0 would be black on black.
        if (!text || *text == 0) return std::nullopt;
        return colours{*text, 0};
    }
    if (code.size() == 2) {
        auto background = hex_digit(code[0]), text = hex_digit(code[1]);
        if (!background || !text || *background == *text) return std::nullopt;
        // The struct holds text first, so the digits swap: "1E" gives text 14, background 1.
        return colours{*text, *background};
    }
    return std::nullopt;
}

}  // namespace console
