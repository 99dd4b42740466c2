// rangecheck: input validation. Two pairs of integers are read; the first
// must lie inside the interval [Min, Max], the second outside it, and each
// pair is asked for again, in full, until it does.
#include <array>
#include <iostream>
#include <optional>
#include <string_view>

#include <console/console.h>
#include <console/input.h>
#include <console/text.h>

const int Min = 10;
const int Max = 100;

namespace {

constexpr std::array<std::string_view, 5> exercise{
    "\n Da se systawi programa, chrez koqto se izwyrshwa prowerka \n",
    "po wqhod, prowerqwa se izpylnenie na uslowie za 2 chisla:\n",
    " a) dali prinadlevat na daden chislow interwal; \n",
    " b) dali ne prinadlevat na daden chislow interwal.\n",
    " Wywevdaneto prodylvawa dokato ne se izpylnqt postawenite iziskwaniq.\n",
};

bool inside(int value) { return value >= Min && value <= Max; }

// Asks both numbers of a pair, one prompt each; false when either answer
// was not a number, which no condition accepts.
bool read_pair(std::string_view first_prompt, std::string_view second_prompt, int& c, int& d)
{
    std::cout << first_prompt;
    std::optional<int> first = console::read_number<int>();
    std::cout << second_prompt;
    std::optional<int> second = console::read_number<int>();
    if (!first || !second) return false;
    c = *first;
    d = *second;
    return true;
}

}  // namespace

// Both numbers inside the interval.
void wytre(int& c, int& d)
{
    bool numbers;
    do {
        numbers =
            read_pair(" Wywedete chislitel [10..100]: ", " Wywedete znamenatel [10..100]: ", c, d);
    } while (!numbers || !inside(c) || !inside(d));
}

// Neither number inside the interval.
void wyn(int& c, int& d)
{
    bool numbers;
    do {
        numbers = read_pair(
            " Wywedete sybiraemo 1 [10..100]: ", " Wywedete sybiraemo 2 [10..100]: ", c, d);
    } while (!numbers || inside(c) || inside(d));
}

int main()
{
    int c = 0, d = 0;
    console::write_lines(exercise);

    std::cout << "\n Sledwashite stojnosti da sa w ukazaniq interwal:\n";
    wytre(c, d);
    std::cout << " Stojnostta na drob " << c << "/" << d << " = " << static_cast<double>(c) / d
              << '\n';

    std::cout << " Sledwashite stojnosti da sa izwyn ukazaniq interwal:\n";
    wyn(c, d);
    // Two numbers outside the interval may be as large as an int holds: the
    // sum is taken in a wider type so that it is always exact.
    std::cout << " Sumata mevdu " << c << " + " << d << " = " << static_cast<long long>(c) + d
              << '\n';

    console::pause_for_key();
    return 0;
}
