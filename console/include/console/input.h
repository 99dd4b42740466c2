// Formatted input from standard input, with the suite's rule for bad input.
//
// A read skips leading white space and leaves the rest of the line for the
// next read. Text that is not a number of the asked type, or a number that
// does not fit it, is discarded together with the rest of its line and
// reported as an empty result.
//
// End of input: when standard input has ended, every reader declared here
// ends the program with status 0, its text shown and its terminal restored,
// through std::exit. Objects with static storage are destroyed then; locals
// are not, so an object that must release what it holds is made static.
#pragma once

#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// T is one of int, long long, float and double.
template <typename T>
std::optional<T> read_number();

// Skips white space, then takes one whole UTF-8 character and returns its
// first byte: a letter outside ASCII never equals an ASCII one.
char read_char();

// A word: skips white space, stops before the next white space.
std::string read_word();

// The rest of the current line, without its line break (LF, or CR LF).
std::string read_line();

// Writes the prompt and reads a number, again and again until the number is
// one that `acceptable` takes: text that is no number asks again too.
template <typename T, typename Accept>
T ask(std::string_view prompt, Accept acceptable)
{
    for (;;) {
        std::cout << prompt;
        std::optional<T> value = read_number<T>();
        if (value && acceptable(*value)) return *value;
    }
}

// The same where every number of the type is an answer.
template <typename T>
T ask(std::string_view prompt)
{
    return ask<T>(prompt, [](T) { return true; });
}

}  // namespace console
