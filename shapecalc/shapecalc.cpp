// shapecalc: perimeters, areas and ASCII drawings of triangles, rectangles,
// squares, parallelograms and rhombi, and a trapezoid drawing, behind a
// slowly typed menu.
#include <array>
#include <cmath>
#include <iostream>
#include <string>
#include <string_view>

#include <console/console.h>
#include <console/input.h>
#include <console/text.h>

namespace {

// Working values shared by every calculator and never reset: the trapezoid
// drawing shows whatever sides were entered last.
double side_a = 0;
double side_b = 0;
double side_c = 0;
double perimeter = 0;
double area = 0;
double half_perimeter = 0;
double diagonal_sq = 0;
int figure_count = 0;

constexpr std::string_view author_line =
    "\n Автор:Тихомил Орешков, ф.номер 40938215,ДРП 6а група 1.11.2017.";
constexpr std::string_view return_question = "\n\nVrushtane v glavnoto menu? (Y/N)";

constexpr std::array<std::string_view, 2> welcome = {
    "\n\t\t\t\t    Добре дошли!",
    "\n\n\t\t Програма за намиране на лице и периметър на фигури.",
};

constexpr std::array<std::string_view, 11> menu = {
    "\n \n\n",
    "\n\t\t\t\t      МЕНЮ",
    "\n\t\t\t--------------------------------",
    "\n\t\t\t| 1. Триъгълник.                |",
    "\n\t\t\t| 2. Правоъгълник.              |",
    "\n\t\t\t| 3. Успоредник.                |",
    "\n\t\t\t| 4. Равнобедрен трапец.        |",
    "\n\t\t\t| 5  Информация за автора.      |",
    "\n\t\t\t| 6. Изход.                     |",
    "\n\t\t\t--------------------------------",
    "\n\t\t\t Системата очаква вашия избор: ",
};

constexpr std::string_view prompt_a = "\n Въведи стойност за страната a: ";
constexpr std::string_view prompt_b = " Въведи стойност за страната b: ";
constexpr std::string_view prompt_c = " Въведи стойност за страната c: ";

// The drawings: fixed lines above and below the lines that carry a side,
// one line of a table for one line of the screen.
// clang-format off
constexpr std::array<std::string_view, 5> triangle_top = {
    "                C \n",
    "               /\\\n",
    "              /  \\\n",
    "             /    \\\n",
    "            /      \\\n",
};
constexpr std::array<std::string_view, 4> triangle_bottom = {
    "          /          \\\n",
    "         /            \\\n",
    "        /              \\\n",
    "       /________________\\\n",
};

constexpr std::array<std::string_view, 5> rectangle_top = {
    "\n           Правоъгълник\n",
    " D_________________________________C\n",
    " |                                 |\n",
    " |                                 |\n",
    " |                                 |\n",
};
constexpr std::array<std::string_view, 2> rectangle_bottom = {
    " |                                 |\n",
    " |_________________________________|\n",
};

constexpr std::array<std::string_view, 5> square_top = {
    " \n       Kвадрат\n",  // the original title starts with a Latin K
    " D_________________C\n",
    " |                 |\n",
    " |                 |\n",
    " |                 |\n",
};
constexpr std::array<std::string_view, 5> square_bottom = {
    " |                 |\n",
    " |                 |\n",
    " |                 |\n",
    " |_________________|\n",
    " A                 B  \n",
};

constexpr std::array<std::string_view, 5> parallelogram_top = {
    " \n            Успоредник\n",
    "       D____________________C\n",
    "       /\t           / \n",
    "      /\t  \t          /\n",
    "     /\t\t         /\n",
};
constexpr std::array<std::string_view, 2> parallelogram_bottom = {
    "   /\t               /\n",
    "  /___________________/\n",
};

constexpr std::array<std::string_view, 6> rhombus_top = {
    "  \n                  Ромб\n",
    "          D____________________C\n",
    "          /                   /\n",
    "         /                   /\n",
    "        /                   /\n",
    "       /                   / \n",
};
constexpr std::array<std::string_view, 4> rhombus_bottom = {
    "     /                   /\n",
    "    /                   /\n",
    "   /___________________/\n",
    "  A                    B  \n",
};

constexpr std::array<std::string_view, 6> trapezoid_top = {
    "\n\n",
    "              Трапец\n",
    "         D_______________C\n",
    "         /               \\\n",
    "        /                 \\\n",
    "       /                   \\\n",
};
constexpr std::array<std::string_view, 3> trapezoid_bottom = {
    "     /                       \\\n",
    "    /                         \\\n",
    "   /___________________________\\\n",
};
// clang-format on

// Only the two sides are entered, so the angle is taken as 60 degrees.
constexpr double pi = 3.14159265358979323846;
const double sin_60_degrees = std::sin(60 * pi / 180);

void type_text(std::string text) { console::typewrite(text, 30); }

// Areas and diagonals get two decimals. The precision is deliberately left at
// 2, so every later plain number shows at most two significant digits. The
// square root's sign bit is not shown: an impossible triangle's area is
// always "nan", a degenerate one's "0.00".
void write_two_decimals(double value, std::string_view unit = {})
{
    std::cout.precision(2);
    std::cout.setf(std::ios::fixed, std::ios::floatfield);
    if (std::isnan(value))
        std::cout << "nan";
    else
        std::cout << (value == 0 ? 0.0 : value);
    std::cout << unit;
    std::cout.unsetf(std::ios::floatfield);
}

// A count that is not a number counts as none.
int read_count(std::string_view prompt)
{
    console::clear_screen();
    std::cout << prompt;
    return console::read_number<int>().value_or(0);
}

void show_menu()
{
    console::clear_screen();
    for (auto text : welcome) type_text(std::string(text));
    console::sleep_ms(1000);
    for (auto text : menu) type_text(std::string(text));
}

struct triangle_kind {
    std::string_view text, title;
};

// Exact comparisons: the class is that of the numbers as typed.
triangle_kind classify(double a, double b, double c)
{
    if (c != a && b != c && a != b) return {" е разностранен", "            Триъгълнк\n"};
    if (c == a && b == c && a == b) return {" е равностранен.", "            Триъгълнк\n"};
    return {" е равнобедрен", "            Триъгълник\n"};
}

void calc_triangles()
{
    figure_count = read_count("\n Въведи брой триъгълници: ");
    for (int i = 0; i < figure_count; ++i) {
        side_a = console::ask<double>(prompt_a);
        side_b = console::ask<double>(prompt_b);
        side_c = console::ask<double>(prompt_c);
        const triangle_kind kind = classify(side_a, side_b, side_c);

        perimeter = side_a + side_b + side_c;
        half_perimeter = (side_a + side_b + side_c) / 2;
        const double p = half_perimeter;  // Heron's formula
        area = std::sqrt((p - side_a) * p * (p - side_b) * (p - side_c));

        std::cout << "\n Триъгълник със страни BC=" << side_a << " AB=" << side_b
                  << " AC=" << side_c << kind.text << std::endl;
        std::cout << " с периметър P=" << perimeter << " см."
                  << " и лице S=";
        write_two_decimals(area, " кв. см.");

        std::cout << "\n\n" << kind.title;
        console::write_lines(triangle_top);
        std::cout << "       b=" << side_b << " /        \\ a=" << side_a << "\n";
        console::write_lines(triangle_bottom);
        std::cout << "      A      c=" << side_c << "        B\n";
    }
}

// The four sides after the figure's name and "AB=": opposite sides are equal.
void write_sides(std::string_view name_and_ab)
{
    std::cout << name_and_ab << side_a << " BC=" << side_b << " CD=" << side_a << " DA=" << side_b
              << std::endl;
}

void write_perimeter_and_area()
{
    std::cout << " има обиколка P=" << perimeter << " см. и лице S=" << area << " кв.см."
              << std::endl;
}

void rectangle()
{
    write_sides("\n Правоъгълник със страни AB=");
    perimeter = 2 * (side_a + side_b);
    area = side_a * side_b;
    diagonal_sq = std::pow(side_a, 2) + std::pow(side_b, 2);
    std::cout << " има обиколка P=" << perimeter << " см., лице S=" << area << " кв.см."
              << "и диагонал d=";
    write_two_decimals(std::sqrt(diagonal_sq));
    std::cout << std::endl;

    console::write_lines(rectangle_top);
    std::cout << " |                                 | a=" << side_a << "\n";
    console::write_lines(rectangle_bottom);
    std::cout << " A                b=" << side_b << "               B\n";
    console::sleep_ms(3000);
}

void square()
{
    std::cout << "\n Квадрат със страна a=" << side_a;
    perimeter = 4 * side_a;
    area = side_a * side_a;
    write_perimeter_and_area();

    console::write_lines(square_top);
    std::cout << " |                 |  a=" << side_a << "\n";
    console::write_lines(square_bottom);
}

void parallelogram()
{
    write_sides("\n Успоредник със страни  AB=");
    perimeter = 2 * side_a + 2 * side_b;
    area = side_a * side_b * sin_60_degrees;
    write_perimeter_and_area();

    console::write_lines(parallelogram_top);
    std::cout << "    /                   / b=" << side_b << " \n";
    console::write_lines(parallelogram_bottom);
    std::cout << " A        a=" << side_a << "         B\n";
}

void rhombus()
{
    std::cout << "\n Ромб със страна a=" << side_a;
    perimeter = 4 * side_a;
    area = side_a * side_a * sin_60_degrees;
    write_perimeter_and_area();

    console::write_lines(rhombus_top);
    std::cout << "      /                   /  a=" << side_a << "\n";
    console::write_lines(rhombus_bottom);
}

// Both quadrilateral calculators: two sides a figure, then the figure with
// equal sides (exactly equal, as typed) or the one with different sides.
void calc_quadrilaterals(std::string_view count_prompt, void (*equal_sides)(),
                         void (*different_sides)())
{
    figure_count = read_count(count_prompt);
    for (int i = 0; i < figure_count; ++i) {
        side_a = console::ask<double>(prompt_a);
        side_b = console::ask<double>(prompt_b);
        if (side_a == side_b)
            equal_sides();
        else
            different_sides();
    }
}

void calc_rectangles() { calc_quadrilaterals("\n Въведи брой правоъгълници: ", square, rectangle); }

void calc_parallelograms()
{
    calc_quadrilaterals("\n Въведи брой успоредници: ", rhombus, parallelogram);
}

// Drawn under the menu with the sides last entered anywhere in the run.
void draw_trapezoid()
{
    console::write_lines(trapezoid_top);
    std::cout << "      /                     \\  b=" << side_b << "\n";
    console::write_lines(trapezoid_bottom);
    std::cout << "    A          a=" << side_a << "          B \n";
}

}  // namespace

int main()
{
    console::set_console_colors("2f");
    console::use_code_page_1251(console::code_page_report::hidden);
    console::use_bulgarian_locale(console::locale_category::all);

    char again = 0;
    do {
        show_menu();
        // A choice that is not a number is ignored like one out of range.
        const int choice = console::read_number<int>().value_or(0);
        switch (choice) {
        case 1: calc_triangles(); break;
        case 2: calc_rectangles(); break;
        case 3: calc_parallelograms(); break;
        case 4: draw_trapezoid(); break;
        case 5:
            console::clear_screen();
            std::cout << author_line;
            break;
        case 6: return 0;
        default: break;
        }
        std::cout << author_line << return_question;
        again = console::read_char();
    } while (again == 'y' || again == 'Y');

    console::pause_for_key();
    return 0;
}
