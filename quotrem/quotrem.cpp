// quotrem: divides two integers twice, with the library's div and with the
// operators / and %, so that the two results can be compared; then shows the
// quotient as a real number.
#include <array>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include <console/console.h>
#include <console/input.h>
#include <console/text.h>

namespace {

constexpr std::array<std::string_view, 5> exercise{
    " Da se systawi programa, chez koqto se wywevdat 2 estestweni chisla \n",
    "m,n prinadlevashi na interwala [3..103]. Programata da \n",
    "izwede rezulatata ot m/n kato celochisleno chastno i \n",
    "celochislen ostatyk. Izpolzwajte bibliotechnata funkciq div\n",
    " Primer: Whod: 7,3 Izhod: 2,1\n",
};

// A denominator is refused only where the division itself would fail: by
// zero, or the one quotient that does not fit an int. The interval the
// prompts name is advice, not a rule.
bool divides(int m, int n) { return n != 0 && !(m == INT_MIN && n == -1); }

}  // namespace

int main()
{
    console::write_lines(exercise);

    int m = console::ask<int>("\n Wywedete chislitel m [3..103]: ");
    int n = console::ask<int>(" Wywedete znamentel n [3..103]: ",
                              [m](int denominator) { return divides(m, denominator); });

    std::div_t x = std::div(m, n);
    std::cout << "\n Celochisleno chastno: " << x.quot << '\n';
    std::cout << " Celochislen ostatyk: " << x.rem << '\n';

    // The operators give the same pair: the quotient is truncated toward
    // zero and the remainder takes the sign of m.
    int i = m / n;
    int j = m % n;
    std::cout << "\n Analogichen rezultat se poluchawa i pri aritmetichni operacii:";
    std::cout << "\n Celochisleno chastno: " << i << '\n';
    std::cout << " Celochislen ostatyk: " << j << '\n';

    std::cout << " Kato realno chislo rezultatyt e: " << static_cast<double>(m) / n << '\n';

    console::pause_for_key();
    return 0;
}
