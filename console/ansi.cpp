#include "ansi.h"

#include <array>

namespace ansi {
namespace {

// Console colour digit to ANSI colour number: the console orders the basic
// colours blue, green, red by bit; ANSI orders them red, green, blue.
constexpr std::array<int, 8> ansi_hue = {0, 4, 2, 6, 1, 5, 3, 7};

int sgr_text(int digit) { return (digit & 8 ? 90 : 30) + ansi_hue[digit & 7]; }
int sgr_background(int digit) { return (digit & 8 ? 100 : 40) + ansi_hue[digit & 7]; }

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
        if (!text || *text == 0) return std::nullopt;
        return colours{*text, 0};
    }
    if (code.size() == 2) {
        auto background = hex_digit(code[0]), text = hex_digit(code[1]);
        if (!background || !text || *background == *text) return std::nullopt;
        return colours{*text, *background};
    }
    return std::nullopt;
}

std::string colour_sequence(colours c)
{
    return "\x1b[" + std::to_string(sgr_text(c.text)) + ';' +
           std::to_string(sgr_background(c.background)) + 'm';
}

std::string title_sequence(std::string_view title)
{
    std::string s = "\x1b]0;";
    for (char ch : title)
        if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) s += ch;  // no control may end it early
    return s + '\x07';
}

std::string width_sequence(int columns)
{
    return "\x1b[8;;" + std::to_string(columns) + 't';
}

}  // namespace ansi
