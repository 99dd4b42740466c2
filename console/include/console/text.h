// Text helpers shared by the programs, the same with every backend.
#pragma once

#include <cstddef>
#include <iostream>
#include <string_view>

namespace console {

// Writes the text one character at a time, pausing delay_ms after each.
// A character is a whole UTF-8 sequence, never half of one.
void typewrite(std::string_view text, int delay_ms);

// The longest beginning of text that holds at most `count` whole characters:
// what fits a field of that many characters.
std::string_view first_characters(std::string_view text, std::size_t count);

// How many characters the text holds (each ill-formed sequence counts as one).
std::size_t character_count(std::string_view text);

// Writes a fixed screen kept as a table of lines, each as it stands and
// followed by `ending` ("\n" where the table's lines hold no line break).
template <typename Lines>
void write_lines(const Lines& lines, std::string_view ending = {})
{
    for (std::string_view line : lines) std::cout << line << ending;
}

}  // namespace console
