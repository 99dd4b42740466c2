// spreadcalc: the smallest and the largest of nine fixed integers, found in
// one pass by a function that hands both back through reference parameters
// and returns their difference.
#include <array>
#include <iostream>
#include <string_view>

#include <console/console.h>
#include <console/text.h>

namespace {

constexpr int broi = 9;

constexpr std::array<std::string_view, 3> task{
    "\n Imate predwaritelno wywedeni stojnosti w masiw ot 9 chisla w\n",
    "interwala [-99.99..99.99]. Da se systawi programa, koqto\n",
    "izwevda razlika mevdu maksimalniq i minimalniq element ot masiwa.\n",
};

// min_e and max_e come in holding the first element, so the walk starts at
// the second; the caller sees both as this function leaves them.
int razlika(const int* mas, int& min_e, int& max_e)
{
    for (int i = 1; i < broi; ++i) {
        if (min_e > mas[i]) min_e = mas[i];
        if (max_e < mas[i]) max_e = mas[i];
    }
    return max_e - min_e;
}

}  // namespace

int main()
{
    const int mas[broi] = {-3, 21, 37, -45, -71, 81, -9, 41, -42};

    console::write_lines(task);
    std::cout << "\n Wywedenite stojnosti sa: \n";
    for (int br = 0; br < broi; ++br) std::cout << mas[br] << "; ";
    std::cout << '\n';

    int min_e = mas[0];
    int max_e = mas[0];
    int razl = razlika(mas, min_e, max_e);

    std::cout << " Minimalen element " << min_e << '\n';
    std::cout << " Maksimalen element " << max_e << '\n';
    std::cout << " Razlika " << razl << '\n';

    console::pause_for_key();
    return 0;
}
