// loandesk: an online bank for one customer during one run. The customer
// takes loans and makes deposits in leva, US dollars or euros and looks at the
// debt and the balance in any of the three. Both are held in leva, as single-
// precision floats, and converted on entry and on display at two fixed rates.
#include <array>
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include <console/console.h>
#include <console/input.h>
#include <console/text.h>

namespace {

// Leva per unit of the currency.
constexpr float USD = 1.65f;
constexpr float EUR = 1.96f;

constexpr int typing_delay_ms = 35;

struct currency {
    std::string_view code;  // as it follows an amount
    float rate;             // leva per unit
    // Loan limits, both accepted, and the amounts below which the first and
    // the second band apply; all in this currency.
    float smallest, largest;
    std::array<float, 2> band_below;
    // The loan entry screen.
    std::array<std::string_view, 4> loan_lines;
    std::string_view amount_prompt;
    // The loan summary.
    std::string_view count_label, instalment_label, final_label, debt_ending;
};

// By currency number: 1 BGN, 2 USD, 3 EUR.
constexpr std::array<currency, 3> currencies{{
    {" BGN",
     1,
     100,
     20000,
     {1000, 10000},
     {"\t   Въведете размера на заема (мин 100 BGN, макс 20 000 BGN)\n\n",
      "\t   За заем до 1 000 BGN,  - лихва 2%\n", "\t   За заем до 10 000 BGN - лихва 1,6%\n",
      "\t   За заем над 10 000 BGN - лихва 1.3%\n "},
     "размер на заема: ",
     "\nброй вноски - ",
     "\nразмер на вноските - ",
     "\n\nкрайна сума - ",
     " BGN\n\n"},
    {" USD",
     USD,
     60.73f,
     12147,
     {607.35f, 6073.5f},
     {"\t   Въведете размера на заема (мин 60.73 USD, макс 12 147.00 USD)\n\n",
      "\t   За заем до 607.35 USD,  - лихва 2%\n", "\t   За заем до 6 073.50 USD - лихва 1,6%\n",
      "\t   За заем над 6 073.50 USD - лихва 1.3%\n "},
     "размер на заема: ",
     "\nБрой вноски - ",
     "\nРазмер на вноските - ",
     "\nКрайна сума - ",
     " USD \n\n"},
    {" EUR",
     EUR,
     51.12f,
     10224.48f,
     {511.22f, 5112.24f},
     {"\t   Въведете размера на заема (мин 51.12 EUR, макс 10 224.48 EUR)\n\n",
      "\t   за заем до 511.22 EUR,  - лихва 2%\n", "\t   За заем до 5 112.24 EUR - лихва 1,6%\n",
      "\t   За заем над 5 112.24 EUR - лихва 1.3% \n"},
     " размер на заема: ",
     "\nБрой вноски - ",
     "\nРазмер на вноските - ",
     "\n\nКрайна сума - ",
     " EUR \n\n"},
}};

// Simple interest per month, in percent, by band: below the first
// threshold, below the second, at or above it.
constexpr std::array<double, 3> monthly_percent{2, 1.6, 1.3};

constexpr std::string_view welcome =
    "\n\tОнлайн банка\n\n\t   Програма за онлайн банка \n\t   Програмата дава възможност за "
    "справки при: \n\t   Теглене на пари в различни валути \n\t   Внасяне на пари в различни "
    "валути \n\t   Преглед на информацията за финансовото състояние \n\n\n";

constexpr std::string_view menu_text =
    "\n\n\tГлавно меню\n\n\t   1. Теглене на заем\n\n\t   2. Внасяне в сметка\n\n\t   3. "
    "Преглед на сметката\n\n\t   4. Изход\n\n   Въведете вашия избор: ";

constexpr std::array<std::string_view, 13> terms_screen{
    "\tУсловия за теглене на заем\n\n",
    "\t   Изберете размера на заема\n",
    "\t   Времето за изплащане\n",
    "\t   Лихвата се начислява за всеки месец\n\n",
    "\t   При заем до (1000 BGN), (607.35 USD), (511.22 EUR) \n ",
    "          лихва 2%\n\n",
    "\t   При заем до (10 000 BGN), (6 073.50 USD), (5 112.24 EUR) \n ",
    "          лихва 1,6%\n\n",
    "\t   За заем над (10 000 BGN), (6 073.50 USD), (5 112.24 EUR) \n ",
    "          лихва 1.3%\n\n\n",
    "   1. Продължете\n\n",
    "   2. Връщане към главното меню\n\n ",
    "   Въведете вашия избор: ",
};

constexpr std::array<std::string_view, 5> loan_currency_question{
    "\n\tИзберете в каква валута ще теглите, \n",
    "\t   1. BGN\n",
    "\t   2. USD\n",
    "\t   3. EUR\n\n",
    "Въведете вашия избор: ",
};

constexpr std::array<std::string_view, 6> deposit_heading{
    "\n\tВнасяне на пари в сметката\n\n",
    "\t   Лихвен процент за месец - 0.1%\n",
    "\t   Изберете типа на валутата\n",
    "\t   (1) BGN\n",
    "\t   (2) USD\n",
    "\t   (3) EUR\n",
};

constexpr std::array<std::string_view, 5> account_heading{
    "\n\tИнформация за текущата ви сметка",
    "\n\n\t   Изберете валутата, в която да видите финансовото си състояние",
    "\n\t   1. BGN",
    "\n\t   2. USD",
    "\n\t   3. EUR",
};

// What an answer must be: a number from lowest to highest, both included.
template <typename T>
auto within(T lowest, T highest)
{
    return [=](T value) { return value >= lowest && value <= highest; };
}

// A menu number is read again, with nothing written, until it is in range.
int read_choice(int lowest, int highest) { return console::ask<int>("", within(lowest, highest)); }

const currency& currency_of(int number) { return currencies[static_cast<std::size_t>(number - 1)]; }

// The band of a loan of `zaem` leva in currency `c`. The thresholds are
// converted to leva like the amount was: a loan of exactly 6073.50 USD,
// converted to leva and back, falls a hair below the threshold it was
// entered at and would be charged the higher rate.
std::size_t band_of(float zaem, const currency& c)
{
    std::size_t band = 0;
    while (band < c.band_below.size() && zaem >= c.band_below[band] * c.rate) ++band;
    return band;
}

// The loan summary; returns the debt with this loan.
float zaeminfo(float oldzaem, int meseci, int val, float zaem)
{
    const currency& c = currency_of(val);
    console::clear_screen();
    console::sleep_ms(1500);
    std::cout << "Размер на изтегления заем - " << zaem / c.rate << c.code << "\n\n";

    float lihva = static_cast<float>(meseci * monthly_percent[band_of(zaem, c)]);
    float total = zaem + zaem * lihva / 100;
    std::cout << "Лихвен процент по заема - " << lihva << " %\n";
    std::cout << c.count_label << meseci << std::endl;
    std::cout << c.instalment_label << total / meseci / c.rate << std::endl;
    std::cout << c.final_label << total / c.rate << std::endl;

    float debt = oldzaem + total;
    std::cout << "\nОбщ дълг към банката - " << debt / c.rate << c.debt_ending;
    std::cout << "Връщане към менюто \n";
    console::pause_for_key();
    return debt;
}

// The currency, amount and months of a new loan; returns the debt afterwards.
float zaem2(float zaem)
{
    console::clear_screen();
    console::sleep_ms(1500);
    float oldzaem = zaem;
    console::write_lines(loan_currency_question);
    int val = read_choice(1, 3);
    const currency& c = currency_of(val);

    console::clear_screen();
    std::cout << "\n\n\tТеглене на заем\n";
    console::write_lines(c.loan_lines);
    float amount = console::ask<float>(c.amount_prompt, within(c.smallest, c.largest));
    std::cout << "\nВъведете броя месеци за изплащане на заема(мин 1, макс 60)\n";
    int meseci = console::ask<int>(" брой месеци: ", within(1, 60));
    return zaeminfo(oldzaem, meseci, val, amount * c.rate);
}

// The loan terms; returns the debt afterwards, unchanged when the customer
// goes back to the menu.
float teglene(float zaem)
{
    console::clear_screen();
    console::sleep_ms(1500);
    console::write_lines(terms_screen);
    if (read_choice(1, 2) == 1) return zaem2(zaem);
    return zaem;
}

// A deposit; returns the new balance. The monthly rate is shown only: no
// interest is ever added.
float vnasqne(float vlog)
{
    console::clear_screen();
    console::sleep_ms(1500);
    float oldvlog = vlog;
    console::write_lines(deposit_heading);
    int vol = console::ask<int>("\t   Въведете избора си: ", within(1, 3));
    const currency& c = currency_of(vol);

    float shown = oldvlog / c.rate;
    std::cout << "\n\n\t   Текущия ви баланс е - " << shown << c.code;
    std::cout << "\n\t   Изберете сумата, която ще внасяте в банката(мин 1, макс 100 000): \n";
    float deposit = console::ask<float>("\t   ", within(1.0f, 100000.0f));
    std::cout << "\n\t   Вие внесохте " << deposit << c.code;

    // The old balance is taken as shown, converted back to leva.
    vlog = shown * c.rate + deposit * c.rate;
    std::cout << "\n\n\t   Настоящия ви влог е " << vlog / c.rate << c.code
              << "\t   Връщане към менюто " << std::endl;
    console::pause_for_key();
    return vlog;
}

// The debt and the balance in the currency the customer picks.
void smetka(float zaem, float vlog)
{
    console::clear_screen();
    console::write_lines(account_heading);
    int vol = console::ask<int>("\n\t   Въведете вашия избор: ", within(1, 3));
    const currency& c = currency_of(vol);
    std::cout << "\n\n\t   Дължима сума към банката - " << zaem / c.rate << c.code
              << "\n\n\t   Баланс на сметката - " << vlog / c.rate << c.code;
    std::cout << "\n\n\n\t   Връщане към менюто\n";
    console::pause_for_key();
}

// The program's own exit, the menu's last entry; it ends the run through the
// standard one, always with status 1.
[[noreturn]] void exit()
{
    console::clear_screen();
    std::cout << "Изготвил: Тодо Кесаров, специалност ДРП, гр. 6а, ф.н. 58314092\n\n";
    console::pause_for_key();
    std::exit(1);
}

// The menu, typed out again after every screen, with the debt and the
// balance each screen leaves.
[[noreturn]] void mainmenu(float zaem, float vlog)
{
    for (;;) {
        console::clear_screen();
        console::set_console_colors("0E");
        console::typewrite(menu_text, typing_delay_ms);
        switch (read_choice(1, 4)) {
        case 1: zaem = teglene(zaem); break;
        case 2: vlog = vnasqne(vlog); break;
        case 3: smetka(zaem, vlog); break;
        case 4: exit();
        }
    }
}

}  // namespace

int main()
{
    console::use_code_page_1251(console::code_page_report::hidden);
    console::use_bulgarian_locale(console::locale_category::ctype);
    console::set_console_title("Онлайн банка");
    console::set_console_colors("2E");
    console::typewrite(welcome, typing_delay_ms);
    std::cout << "Продължаване към главното меню\n\n";
    console::pause_for_key();
    mainmenu(0, 0);
}
