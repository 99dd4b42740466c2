// fruitcount: the three ways of passing parameters, on two counts of fruit.
// Each function changes its two counts; main then shows which of the
// changes reached its own variables.
#include <iostream>
#include <string_view>

#include <console/console.h>

// By value: b and g are copies; main's counts stay as they were.
int PassByValue(int b, int g)
{
    b += 3;
    g += 4;
    std::cout << "\n В PassByValue(), има:";
    std::cout << "\n\t Ябълки = " << b;
    std::cout << "\n\t Круши = " << g;
    return b + g;
}

// By reference: b and g are other names for main's own counts.
int Reference(int& b, int& g)
{
    b += 8;
    g += 5;
    std::cout << "\n В Reference(), има:";
    std::cout << "\n\t Ябълки = " << b;
    std::cout << "\n\t Круши = " << g;
    return b + g;
}

// By pointer: b, g and sum_fru hold the addresses of main's variables,
// and every change goes through them.
void Pointers(int* b, int* g, int* sum_fru)
{
    *b = 44;
    *g = 52;
    *sum_fru = 0;
    std::cout << "\n В Pointers(), има:";
    std::cout << "\n\t Ябълки = " << *b;
    std::cout << "\n\t Круши = " << *g;
    *sum_fru = *b + *g;
}

namespace {

// main's own view after a call; the total is counted afresh, not taken from sum.
void show_in_main(std::string_view after, int apples, int pears,
                  std::string_view pears_label = "\n\t Брой круши = ")
{
    std::cout << "\n След извикване на " << after << ", в main()";
    std::cout << "\n\t Брой ябълки = " << apples;
    std::cout << pears_label << pears;
    std::cout << "\n\t Общо плодове = " << apples + pears;
}

}  // namespace

int main()
{
    console::use_code_page_1251(console::code_page_report::shown);
    console::clear_screen();

    int apples = 30;
    int pears = 15;
    int sum = 0;
    std::cout << "\n При стартиране, в main()";
    std::cout << "\n\t Брой ябълки = " << apples;
    std::cout << "\n\t Брой круши = " << pears;

    std::cout << "\n Предаване на параметри по стойност=Копиране";
    sum = PassByValue(apples, pears);
    std::cout << "\n\t Общо плодове в main(), sum = " << sum;
    show_in_main("PassByValue()", apples, pears);

    std::cout << "\n Предаване на параметри - по референция";
    sum = Reference(apples, pears);
    std::cout << "\n\t Общо плодове в main(), sum = " << sum;
    show_in_main("Reference()", apples, pears);

    std::cout << "\n Предаване на параметри - чрез указател";
    Pointers(&apples, &pears, &sum);
    std::cout << "\n\t Общо плодове в main, sum = " << sum;
    // This report has always labelled the pears "fruit"; kept as it was.
    show_in_main("Pointers()", apples, pears, "\n\t Брой плодове = ");
    std::cout << "\n";

    console::pause_for_key();
    return 0;
}
