// fxconvert: converts an amount between the Bulgarian lev and the euro, the
// Austrian shilling, the Belgian franc, the German mark and the French franc.
// The rates are the user's: "currency1.txt" holds the foreign units given for
// 1 BGN, "currency2.txt" the leva given for 1 foreign unit, five numbers each
// in the order EUR, ATS, BEF, DEM, FRF.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iomanip>
#include <iostream>
#include <string_view>

#include <console/console.h>
#include <console/files.h>
#include <console/input.h>
#include <console/text.h>

namespace {

std::ifstream inFile1;
std::ifstream inFile2;

// Foreign units for 1 BGN.
double EUR1 = 0, ATS1 = 0, BEF1 = 0, DEM1 = 0, FRF1 = 0;
// BGN for 1 foreign unit.
double EUR2 = 0, ATS2 = 0, BEF2 = 0, DEM2 = 0, FRF2 = 0;

// The one order of the five currencies: in both files, both currency menus
// and the rate listing.
struct currency {
    std::string_view code, name;
};
constexpr std::array<currency, 5> currencies{{
    {"EUR", "Euro"},
    {"ATS", "Austrian shilling"},
    {"BEF", "Belgian franc"},
    {"DEM", "German mark"},
    {"FRF", "French franc"},
}};

void SetColor(std::uint16_t color) { console::set_text_attribute(color); }

// ---- Rate files ------------------------------------------------------------

// A rate file that cannot be used ends the run before the first menu.
[[noreturn]] void stop(std::string_view message)
{
    std::cout << message << std::endl;
    console::read_key();
    std::exit(0);
}

void open_rates(std::ifstream& file, const char* name, std::string_view failure)
{
    if (!console::open_regular_file(file, name)) stop(failure);
}

// A file whose first five items are not five numbers would leave rates at 0
// and every conversion with them would show 0: it is refused instead.
void currency1()
{
    open_rates(inFile1, "currency1.txt", "Error opening file1");
    if (!(inFile1 >> EUR1 >> ATS1 >> BEF1 >> DEM1 >> FRF1)) stop("Error reading file1");
}

void currency2()
{
    open_rates(inFile2, "currency2.txt", "Error opening file2");
    if (!(inFile2 >> EUR2 >> ATS2 >> BEF2 >> DEM2 >> FRF2)) stop("Error reading file2");
}

// ---- Conversions -----------------------------------------------------------

// The result screen every converter shows.
void convert(double& sum, double value, double rate, std::string_view from, std::string_view to)
{
    console::clear_screen();
    sum = rate * value;
    SetColor(8);
    std::cout << "\nThe currency you invert from is " << from << ".";
    std::cout << "\nThe currency you invert to is " << to << ".";
    std::cout << "\nThe value you entered is " << value;
    std::cout << "\nThe exchange rate is 1 " << from << " for " << rate << " " << to << "."
              << std::endl;
    std::cout << value << " " << from << " = " << sum << " " << to << "." << std::endl;
    // Three significant digits from here on, for every number of the run.
    std::cout << value << " " << from << " = " << std::setprecision(3) << sum << " " << to << "."
              << std::endl;
}

void calcE1(double& sumE1, double value1) { convert(sumE1, value1, EUR1, "BGN", "EUR"); }
void calcA1(double& sumA1, double value1) { convert(sumA1, value1, ATS1, "BGN", "ATS"); }
void calcB1(double& sumB1, double value1) { convert(sumB1, value1, BEF1, "BGN", "BEF"); }
void calcD1(double& sumD1, double value1) { convert(sumD1, value1, DEM1, "BGN", "DEM"); }
void calcF1(double& sumF1, double value1) { convert(sumF1, value1, FRF1, "BGN", "FRF"); }

void calcE2(double& sumE2, double value2) { convert(sumE2, value2, EUR2, "EUR", "BGN"); }
void calcA2(double& sumA2, double value2) { convert(sumA2, value2, ATS2, "ATS", "BGN"); }
void calcB2(double& sumB2, double value2) { convert(sumB2, value2, BEF2, "BEF", "BGN"); }
void calcD2(double& sumD2, double value2) { convert(sumD2, value2, DEM2, "DEM", "BGN"); }
void calcF2(double& sumF2, double value2) { convert(sumF2, value2, FRF2, "FRF", "BGN"); }

// ---- Screens ---------------------------------------------------------------

using converter = void (*)(double& sum, double value);

// Converters by currency menu entry, 1 to 5.
constexpr std::array<converter, 5> from_bgn{calcE1, calcA1, calcB1, calcD1, calcF1};
constexpr std::array<converter, 5> to_bgn{calcE2, calcA2, calcB2, calcD2, calcF2};

// Both directions ask alike: the amount, then the currency, then its result
// held ten seconds. A wrong currency drops the amount and goes back.
void conversion(std::string_view heading, std::string_view direction,
                const std::array<converter, 5>& converters)
{
    console::clear_screen();
    SetColor(11);
    std::cout << heading << "\n........................................";
    double value = console::ask<double>("\n\tEnter value: ");

    console::clear_screen();
    std::cout << direction;
    for (std::size_t i = 0; i < currencies.size(); ++i)
        std::cout << "\n\t" << i + 1 << ". " << currencies[i].name;
    std::cout << "\n\t\tEnter your choice: ";
    int choice = console::read_number<int>().value_or(0);  // not a number: a wrong choice

    if (choice < 1 || choice > 5) {
        SetColor(12);
        std::cout << "\nYour choice is incorrect.";
        console::sleep_ms(2000);
        return;
    }
    double sum = 0;
    converters[static_cast<std::size_t>(choice - 1)](sum, value);
    console::sleep_ms(10000);
}

void calctofore()
{
    conversion("\nCalculate from BGN to foreign currency",
               "\n\n\tChoose the currency you want to invert to", from_bgn);
}

void calctobgn()
{
    conversion("\nCalculate from foreign currency to BGN",
               "\n\n\tChoose the currency you want to invert from", to_bgn);
}

// Codes and rates right-aligned in fields of 10; a longer number pushes the
// rest of its line right.
void rate_table(std::initializer_list<double> rates)
{
    for (const currency& c : currencies) std::cout << std::setw(10) << c.code;
    std::cout << std::endl;
    for (double rate : rates) std::cout << std::setw(10) << rate;
    std::cout << std::endl;
}

void seeall()
{
    console::clear_screen();
    SetColor(5);
    std::cout << "\n\nThe exchange rate from BGN to foreign currency." << std::endl;
    SetColor(14);
    rate_table({EUR1, ATS1, BEF1, DEM1, FRF1});
    SetColor(5);
    std::cout << "\n\nThe exchange rate from foreign currency to BGN." << std::endl;
    SetColor(14);
    rate_table({EUR2, ATS2, BEF2, DEM2, FRF2});
    console::ask<int>("\n\nPress 1 to go back to main menu ");  // any number goes back
}

constexpr std::array<std::string_view, 4> menu_entries{
    "\n\n\t1.Calculate from BGN to foreign currency",
    "\n\t2.Calculate from foreign currency to BGN",
    "\n\t3.See all exchange rates",
    "\n\t4.Exit",
};

// Returns when a number other than 1 to 4 is chosen; entry 4 ends the
// program itself, with status 1.
void mainmenu()
{
    for (;;) {
        console::clear_screen();
        SetColor(7);
        console::write_lines(menu_entries);
        int chmain = console::ask<int>("\n\t\tYour choice is: ");
        std::cout << std::endl;
        switch (chmain) {
        case 1: calctofore(); break;
        case 2: calctobgn(); break;
        case 3: seeall(); break;
        case 4:
            std::cout << "\n Modification by: Nevena Kalcheva, DRP, 1 course, 3 group, 27058364. "
                         "23.3.2017 \n\n";
            console::pause_for_key();
            std::exit(1);
        default: return;
        }
    }
}

}  // namespace

int main()
{
    currency1();
    currency2();
    mainmenu();
    inFile1.close();
    inFile2.close();
    return 0;
}
