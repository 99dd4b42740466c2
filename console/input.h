// Formatted input from standard input, with the suite's rule for bad input.
//
// A read skips leading white space and leaves the rest of the line for the
// next read. Text that is not a number of the asked type, or a number that
// does not fit it, is discarded together with the rest of its line and
// reported as an empty result. When standard input has ended, the program
// ends at once with status 0, its terminal restored.
#pragma once

#include <optional>
#include <string>

std::optional<int> read_int();
std::optional<long long> read_long();
std::optional<double> read_double();

// Skips white space, then takes one whole UTF-8 character and returns its
// first byte: a letter outside ASCII never equals an ASCII one.
char read_char();

// A word: skips white space, stops before the next white space.
std::string read_word();

// The rest of the current line, without its line break.
std::string read_line();

// Discards what is left of the current line, its line break included.
void skip_line();

// Ends the program because standard input has ended.
[[noreturn]] void end_of_input();
