// tallyscan: how often each decimal digit occurs in the written forms of all
// the integers from 0 to N, counted by taking the digits off each number one
// by one, and how long that count took.
#include <array>
#include <chrono>
#include <cstdint>
#include <iostream>

#include <console/console.h>
#include <console/input.h>

namespace {

// Windows' clock() counts real time since the start; the steady clock stands in for it.
const auto program_start = std::chrono::steady_clock::now();
constexpr long clocks_per_second = 1000;

long clock_ticks()
{
    auto since_start = std::chrono::steady_clock::now() - program_start;
    return std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count();
}

// Nine digits at most. The count runs while its counter is at most N, so N
// must stay below the largest value of the 32-bit counter, or it never ends.
constexpr long long largest_number = 999'999'999;

}  // namespace

int main()
{
    std::array<std::uint32_t, 10> br{};  // occurrences of each digit

    auto chislo = static_cast<std::uint32_t>(console::ask<long long>(
        "\n Enter a integer number with quantity of digits till 9: ",
        [](long long number) { return number >= 0 && number <= largest_number; }));
    // Flushed: the count that follows can keep the program busy for seconds.
    std::cout << "\n \t You entered the number: " << chislo << "  Please wait for results! "
              << std::flush;

    long start = clock_ticks();
    for (std::uint32_t chislo1 = 0; chislo1 <= chislo; ++chislo1) {
        std::uint32_t chislo2 = chislo1;
        do {
            int cifra = chislo2 % 10;
            ++br[cifra];
            chislo2 = chislo2 / 10;
        } while (chislo2 != 0);
    }
    long end = clock_ticks();

    console::set_console_colors("A");
    std::cout << "\n\t\a\a\a Elapsed time is: " << (end - start) / clocks_per_second
              << " seconds. \n";
    std::cout << " Clock frequency\tis: " << clocks_per_second << " hertz \n";
    console::sleep_ms(2000);

    console::set_console_colors("F");
    for (int cifra = 0; cifra < 10; ++cifra)
        std::cout << "\n The quantity of digit " << cifra << " in the numbers from 0 to " << chislo
                  << " is " << br[cifra] << '\n';

    console::pause_for_key();
    return 0;
}
