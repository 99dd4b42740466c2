// leastloop: the smallest of nine fixed numbers, found by a loop.
// leastrec finds the same minimum with a recursive function.
#include <array>
#include <iostream>
#include <string_view>

#include <console/console.h>
#include <console/text.h>

namespace {

constexpr int broi = 9;
constexpr std::array<double, broi> mas{-3.5, 21.3, 0.37, -0.45, -71.2, 81.4, -9.1, 41.3, -42.5};

// The exercise text is leastrec's, down to the word "rekursiwna"; only the
// capital I differs.
constexpr std::array<std::string_view, 3> task{
    "\n Imate predwaritelno wywedeni stojnosti w masiw ot 9 chisla w\n",
    "interwala [-99.99..99.99]. Da se systawi programa, koqto\n",
    "izpolzwa rekursiwna funkciq i Izwevda minimalniq element ot masiwa.\n",
};

// The smallest of the first n elements: the first one, replaced by every
// later element that is smaller still.
double minimalen(int n)
{
    double koe_e = mas[0];
    for (int i = 1; i < n; ++i)
        if (koe_e > mas[i]) koe_e = mas[i];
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
