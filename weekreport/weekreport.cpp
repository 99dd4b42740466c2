// weekreport: a student's weekly working hours and mean mark.
// The functions take no parameters: they hand their results to main through
// the global FullName and through their return values.
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <string>

#include <console/console.h>
#include <console/input.h>
#include <console/text.h>

namespace {

// A name word keeps at most 9 characters of any script.
constexpr std::size_t word_chars = 9;
constexpr std::size_t word_size = console::field_size(word_chars);
constexpr std::size_t full_name_size = console::field_size(2 * word_chars + 1);

// A longer word is cut to its first 9 characters; the rest of it is dropped.
void read_name_word(char (&field)[word_size])
{
    console::copy_to_field(field, console::read_word());
}

}  // namespace

// First name, one space, surname: written by GetName, read by everyone.
char FullName[full_name_size];

void GetName()
{
    char FirstName[word_size], LastName[word_size];
    std::cout << "\n Въведете име: ";
    read_name_word(FirstName);
    std::cout << " Въведете фамилия: ";
    read_name_word(LastName);
    std::snprintf(FullName, sizeof FullName, "%s %s", FirstName, LastName);
}

double GetHours()
{
    std::cout << "\n" << FullName << " има да отработва следните часове в:\n";
    double Mon = console::ask<double>("Понеделник: ");
    double Tue = console::ask<double>("Вторник: ");
    double Wed = console::ask<double>("Сряда: ");
    double Thu = console::ask<double>("Четвъртък: ");
    double Fri = console::ask<double>("Петък: ");
    double TotalHours = Mon + Tue + Wed + Thu + Fri;
    return TotalHours;
}

double GetGrade()
{
    std::cout << "\n" << FullName << " има изпитни резултати:\n";
    double ex1 = console::ask<double>("Изпит 1: ");
    double ex2 = console::ask<double>("Изпит 2: ");
    double ex3 = console::ask<double>("Изпит 3: ");
    double ex4 = console::ask<double>("Изпит 4: ");
    double TotalGrade = (ex1 + ex2 + ex3 + ex4) / 4;
    return TotalGrade;
}

int main()
{
    console::use_code_page_1251(console::code_page_report::shown);
    console::clear_screen();

    GetName();

    double Hours = GetHours();
    std::cout << "\n Студент с име " << FullName << "\nе отработил " << Hours
              << " часа за тази седмица.\n\n";

    double grade = GetGrade();
    std::cout << "\n Студент с име " << FullName << "\nима среден успех " << grade
              << " за този семестър.\n\n";

    console::pause_for_key();
    return 0;
}
