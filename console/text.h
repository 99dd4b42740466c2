// Output helpers shared by the programs, the same with every backend.
#pragma once

#include <string_view>

// Writes the text one character at a time, pausing delay_ms after each.
// A character is a whole UTF-8 sequence, never half of one.
void typewrite(std::string_view text, int delay_ms);
