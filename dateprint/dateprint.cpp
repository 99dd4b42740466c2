// dateprint: function overloading. One name, date, prints a date given
// either as one text or as three numbers; the arguments of each call decide
// which of the two runs.
#include <iostream>

#include <console/console.h>

void date(const char* date) { std::cout << "Date: " << date << "\n"; }

void date(int month, int day, int year)
{
    std::cout << "Date: " << month << "." << day << "." << year << "\n";
}

int main()
{
    std::cout << "\n Demonstration of overloaded functions: \n";

    std::cout << "\n Date as a string - ";
    date("10/13/2011");

    std::cout << "\n Date as order of a numbers - ";
    date(10, 13, 2011);

    std::cout << "\n";
    console::pause_for_key();
    return 0;
}
