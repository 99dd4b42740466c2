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

// The bytes of a zero-terminated text field for `count` characters of any
// script: in UTF-8 a character takes up to four bytes, and the zero one more.
constexpr std::size_t field_size(std::size_t count) { return count * 4 + 1; }

// Copies into a field sized by field_size as many whole characters of text
// as it was sized for, then the zero: a longer text is cut, never half a
// character.
template <std::size_t size>
void copy_to_field(char (&field)[size], std::string_view text)
{
    static_assert(size % 4 == 1, "a field sized by field_size");
    std::string_view kept = first_characters(text, size / 4);
    kept.copy(field, kept.size());
    field[kept.size()] = '\0';
}

// Writes a fixed screen kept as a table of lines, each as it stands and
// followed by `ending` ("\n" where the table's lines hold no line break).
template <typename Lines>
void write_lines(const Lines& lines, std::string_view ending = {})
{
    for (std::string_view line : lines) std::cout << line << ending;
}

}  // namespace console
