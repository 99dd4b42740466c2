// Text helpers shared by the programs, the same with every backend.
#pragma once

#include <cstddef>
#include <string_view>

// Writes the text one character at a time, pausing delay_ms after each.
// A character is a whole UTF-8 sequence, never half of one.
void typewrite(std::string_view text, int delay_ms);

// The longest beginning of text that holds at most `count` whole characters:
// what fits a field of that many characters.
std::string_view first_characters(std::string_view text, std::size_t count);
