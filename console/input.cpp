/*
 * Reads numbers, characters, words and lines from std::cin. The readers prepare the backend first
 * and end the program once input has run out. What one leaves stays for the next: after read_int
 * on "12\n", read_line returns an empty string unless skip_line comes between.
 */
#include "input.h"

#include <cstdlib>
#include <iostream>
#include <limits>

#include "backend.h"
#include "utf8.h"

namespace {

void discard_line()
{
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

// Nothing but white space is left: the person at the keyboard has gone.
void end_if_no_more_input()
{
    prepare_line_input();
    std::cin >> std::ws;
    if (std::cin.eof()) end_of_input();
}

template <typename T>
std::optional<T> read_number()
{
    end_if_no_more_input();
    T value{};
    if (std::cin >> value) return value;
    // Until the failure is cleared, ignore would take nothing; for "abc 5" the 5 goes with the
    // rest of the line.
    std::cin.clear();
    discard_line();
    return std::nullopt;
}

}  // namespace

void end_of_input()
{
    std::cout.flush();
    std::exit(0);
}

std::optional<int> read_int() { return read_number<int>(); }
std::optional<long long> read_long() { return read_number<long long>(); }
std::optional<double> read_double() { return read_number<double>(); }

char read_char()
{
    end_if_no_more_input();
    int lead = std::cin.get();
    std::size_t n = utf8::sequence_length(static_cast<unsigned char>(lead));
    for (std::size_t i = 1; i < n; ++i) {
        int next = std::cin.peek();
        // Peeked first, so that a byte which does not continue the character stays for the next
        // read.
        if (next == std::char_traits<char>::eof() ||
            !utf8::is_continuation(static_cast<unsigned char>(next)))
            break;
        std::cin.get();
    }
    return static_cast<char>(lead);
}

std::string read_word()
{
    end_if_no_more_input();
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
    return line;
}

void skip_line() { discard_line(); }
