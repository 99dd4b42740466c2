// areamenu: a letter menu of four figures; asks for the measures of the chosen
// figure and prints its area, until the user picks Q.
//
// Each measure is read as the type its figure uses, so a circle's radius
// typed as 2.5 is read as 2 and the ".5" left behind is read by the menu as
// two more letters.
#include <array>
#include <iostream>
#include <string_view>

#include <console/console.h>
#include <console/input.h>
#include <console/text.h>

namespace {

constexpr std::array<std::string_view, 6> menu_lines{
    "\n Моля, изберете фигура: \n",
    " C: Кръг \n",
    " R: Правоъгълник \n",
    " S: Квадрат \n",
    " T: Триъгълник \n",
    " Q: Изход \n\n",
};

constexpr std::string_view unit = " кв. см.\n";

char menu()
{
    console::write_lines(menu_lines);
    std::cout << " Вашият избор е: ";
    char ch = console::read_char();
    return ch;
}

void Circle_area()
{
    int radius = console::ask<int>(" Въведете радиуса на кръга: ");
    std::cout << " Площта на кръга е " << radius * 3.14 * radius << unit;
}

void Rectangle_square_area(char ch)
{
    if (ch == 'R' || ch == 'r') {
        int length = console::ask<int>(" Въведете дължина на правоъгълника: ");
        int width = console::ask<int>(" Въведете ширина на правоъгълника: ");
        // Whole numbers give a whole area; a wider type keeps it exact where
        // the product of two ints would not fit one.
        std::cout << " Площта на правоъгълника е " << static_cast<long long>(length) * width
                  << unit;
    } else {
        float side = console::ask<float>(" Въведете страна на квадрата :");
        std::cout << " Площта на квадрата е " << side * side << unit;
    }
}

void Triangle_area()
{
    float side = console::ask<float>(" Въведете страна на тръъгълника: ");
    float height = console::ask<float>(" Въведете височината, към тази страна: ");
    std::cout << " Площта на триъгълника е " << side * height / 2 << unit;
}

}  // namespace

int main()
{
    console::use_code_page_1251(console::code_page_report::shown);
    console::clear_screen();

    char choice = 0;
    do {
        choice = menu();
        switch (choice) {
        case 'C':
        case 'c': Circle_area(); break;
        case 'R':
        case 'r':
        case 'S':
        case 's': Rectangle_square_area(choice); break;
        case 'T':
        case 't': Triangle_area(); break;
        case 'Q':
        case 'q': break;
        default: std::cout << " Невалиден избор, опитайте пак. \n"; break;
        }
    } while (choice != 'Q' && choice != 'q');

    console::pause_for_key();
    return 0;
}
