// Internal: the escape sequences the terminal backend writes, as pure
// functions of their arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ansi {

// A console attribute: text colour in bits 0-3, background in bits 4-7, each
// one of the sixteen colour digits.
struct colours {
    int text;
    int background;
};

constexpr colours attribute_colours(int attribute)
{
    return {attribute & 0x0F, (attribute >> 4) & 0x0F};
}

// The colours a "color" code asks for: two hex digits are background then
// text, one digit is a text colour on black. Nothing for a malformed code,
// nor for equal background and text, which the console refuses.
std::optional<colours> parse_color_code(std::string_view code);

// Select graphic rendition for text and background.
std::string colour_sequence(colours c);

inline constexpr std::string_view reset = "\x1b[0m";
inline constexpr std::string_view clear = "\x1b[2J\x1b[H";
inline constexpr std::string_view save_title = "\x1b[22;0t";
inline constexpr std::string_view restore_title = "\x1b[23;0t";

std::string title_sequence(std::string_view title);
std::string width_sequence(int columns);

}  // namespace ansi
