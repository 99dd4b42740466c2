#include <cstdlib>
#include <iostream>
#include <limits>

#include <console/input.h>

#include "common/prepare_line_input.h"
#include "common/utf8.h"

namespace console {
namespace {

void discard_line() { std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

[[noreturn]] void end_of_input()
{
    std::cout.flush();
    std::exit(0);
}

// Every reader starts here: the program's text is shown before the read, and
// when nothing but white space is left, the person at the keyboard has gone.
void skip_space_or_end()
{
    prepare_line_input();
    std::cin >> std::ws;
    if (std::cin.eof()) end_of_input();
}

}  // namespace

template <typename T>
std::optional<T> read_number()
{
    skip_space_or_end();
    T value{};
    if (std::cin >> value) return value;
    std::cin.clear();
    discard_line();
    return std::nullopt;
}

template std::optional<int> read_number<int>();
template std::optional<long long> read_number<long long>();
template std::optional<float> read_number<float>();
template std::optional<double> read_number<double>();

char read_char()
{
    skip_space_or_end();
    int lead = std::cin.get();
    utf8::decode(
        static_cast<unsigned char>(lead), [] { return std::cin.peek(); }, [] { std::cin.get(); });
    return static_cast<char>(lead);
}

std::string read_word()
{
    skip_space_or_end();
    std::string word;
    std::cin >> word;
    return word;
}

std::string read_line()
{
    prepare_line_input();
    if (std::cin.peek() == std::char_traits<char>::eof()) end_of_input();
    std::string line;
    std::getline(std::cin, line);
    // A line ended by CR LF ends the same as one ended by LF.
    if (!std::cin.eof() && !line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace console
