// leastrec: the smallest of nine fixed numbers, found by a recursive
// function. leastloop finds the same minimum with a loop.
#include <array>
#include <iostream>
#include <string_view>

#include <console/console.h>
#include <console/text.h>

namespace {

constexpr int broi = 9;
constexpr std::array<double, broi> mas{-3.5, 21.3, 0.37, -0.45, -71.2, 81.4, -9.1, 41.3, -42.5};

constexpr std::array<std::string_view, 3> task{
    "\n Imate predwaritelno wywedeni stojnosti w masiw ot 9 chisla w\n",
    "interwala [-99.99..99.99]. Da se systawi programa, koqto\n",
    "izpolzwa rekursiwna funkciq i izwevda minimalniq element ot masiwa.\n",
};

// The smallest of the first n elements is the smaller of the smallest of
// the first n - 1 and element n - 1. The calls go all the way down to n = 0
// before the first comparison, so the elements are compared first to last.
double minimalen(int n)
{
    if (n <= 0) return mas[0];
    double koe_e = minimalen(n - 1);
    if (koe_e > mas[n - 1]) koe_e = mas[n - 1];
    return koe_e;
}

}  // namespace

int main()
{
    console::write_lines(task);
    std::cout << "\n Wywedenite stojnosti sa: \n";
    for (double element : mas) std::cout << element << "; ";
    std::cout << '\n';

    std::cout << " Minimalen element " << minimalen(broi) << '\n';

    console::pause_for_key();
    return 0;
}
