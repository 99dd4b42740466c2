// triduel: stone, scissors and paper against the computer, the hands typed as
// the letters s, x and p, until one side has three points.
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string_view>

#include <console/console.h>
#include <console/input.h>

namespace {

// The three hands in a circle: each beats the one after it, and paper, the
// last, beats stone, the first.
constexpr std::string_view hands = "sxp";

// Reseeded from the clock at every call, so two rounds within the same second
// get the same hand.
char Computer_choice()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    int value = std::rand() % 3;
    char option = hands[static_cast<std::size_t>(value)];
    return option;
}

// 0 draw, 1 the player wins, 2 the computer wins, -1 `a` is no hand.
int WhoWins(char a, char b)
{
    std::size_t player = hands.find(a);
    std::size_t computer = hands.find(b);
    if (player == std::string_view::npos) return -1;
    if (player == computer) return 0;
    return (player + 1) % hands.size() == computer ? 1 : 2;
}

}  // namespace

int main()
{
    console::use_code_page_1251(console::code_page_report::shown);
    console::clear_screen();

    char you = 0, me = 0;
    int yourpoints = 0, mypoints = 0, rezult = 0;
    std::cout << "\n Програмно моделиране на игра * Камък(s), ножици(x) или хартия(p) *. \n"
              << " Играят: Компютър - Аз срещу Играч - Ти, за победа, равенство, загуба \n";
    do {
        std::cout << "\n Изберете s, x or p "
                  << "(s=камък, x=ножици, p=хартия): ";
        you = console::read_char();
        me = Computer_choice();
        std::cout << " Аз казвам: " << me << "\n";

        rezult = WhoWins(you, me);
        switch (rezult) {
        case 0: std::cout << " Равенство\n"; break;
        case 1:
            std::cout << " Ти си победител\n";
            ++yourpoints;
            break;
        case 2:
            std::cout << " Аз съм победител\n";
            ++mypoints;
            break;
        default: std::cout << " Съжалявам. Въвел си невалиден символ!\n"; break;
        }
        std::cout << " Точки за теб: " << yourpoints << "  Точки за мен: " << mypoints << "\n";
    } while (yourpoints <= 2 && mypoints <= 2);

    if (yourpoints > mypoints)
        std::cout << " Ти печелиш състезанието!\n";
    else
        std::cout << " Аз печеля състезанието!\n";

    console::pause_for_key();
    return 0;
}
