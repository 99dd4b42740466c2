#include "ansi/sequences.h"

#include <array>

namespace console::ansi {
namespace {

// Console colour digit to ANSI colour number, and back: the console orders
// the basic colours blue, green, red by bit; ANSI orders them red, green,
// blue.
constexpr std::array<int, 8> ansi_hue = {0, 4, 2, 6, 1, 5, 3, 7};

int sgr_text(int digit) { return (digit & 8 ? 90 : 30) + ansi_hue[digit & 7]; }
int sgr_background(int digit) { return (digit & 8 ? 100 : 40) + ansi_hue[digit & 7]; }

}  // namespace

std::string colours_of(int text, int background)
{
    return "\x1b[" + std::to_string(text < 0 ? 39 : sgr_text(text)) + ';' +
           std::to_string(background < 0 ? 49 : sgr_background(background)) + 'm';
}

std::string colour_sequence(colours c)
{
    if (c.text == 7 && c.background == 0) return colours_of(-1, -1);
    return colours_of(c.text, c.background);
}

int console_digit(int ansi) { return ansi_hue[static_cast<std::size_t>(ansi & 7)]; }

std::string title_sequence(std::string_view title)
{
    std::string s = "\x1b]0;";
    for (char ch : title)
        if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F)
            s += ch;  // no control may end it early
    return s + '\x07';
}

std::string width_sequence(int columns) { return "\x1b[8;;" + std::to_string(columns) + 't'; }

}  // namespace console::ansi
