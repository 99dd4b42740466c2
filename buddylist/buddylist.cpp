// buddylist: a register of up to 30 friends held in memory for one run:
// surname, mobile number, birth date and salary. Friends are entered, searched
// by birth month, grouped by mobile operator and ranked by salary.
#include <array>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include <console/console.h>
#include <console/input.h>
#include <console/text.h>

namespace {

constexpr int N = 30;

constexpr std::size_t fam_chars = 19;
constexpr std::size_t tel_chars = 10;

struct data {
    int den;
    int mes;
    int god;
};

struct friends {
    char fam[console::field_size(fam_chars)];
    char tel[console::field_size(tel_chars)];
    data roj_data;
    float salary;
};

int br = 0;
int brfr = 0;

constexpr std::string_view box_rule = "\n **************************************************";

constexpr std::array<std::string_view, 9> menu_screen{
    box_rule,
    "\n *                    М Е Н Ю                     *",
    "\n * 1. Въвеждане на данни за приятели в масив.     *",
    "\n * 2. Търсене на приятели с рожден ден в месеца.  *",
    "\n * 3. Сортиране по телефонен номер и оператор.    *",
    "\n * 4. Тримата най-печеливши приятели.             *",
    "\n * 5. Изход.                                      *",
    box_rule,
    "\n\n  Въведете Вашия избор: ",
};

constexpr std::string_view empty_message = "\n\t Масивът е празен!";

struct operator_group {
    std::string_view heading;
    const char* prefix;
};

// Numbers with any other beginning belong to no operator and are not listed.
constexpr std::array<operator_group, 3> operator_groups{{
    {"\n\n Приятели с мобилни телефони Vivatel - 087.......:", "087"},
    {"\n\n Приятели с мобилни телефони Mtel - 088.......:", "088"},
    {"\n\n Приятели с мобилни телефони Telenor - 089.......:", "089"},
}};

// Read again, silently, until the number lies in [lowest, highest]; a
// non-number counts as out of range.
int read_between(int lowest, int highest)
{
    return console::ask<int>("", [=](int value) { return value >= lowest && value <= highest; });
}

// Whether record i's number is already the number of an earlier record.
bool tel_taken(const friends* fri, int i)
{
    for (int k = i - 1; k >= 0; --k)
        if (std::strcmp(fri[k].tel, fri[i].tel) == 0) return true;
    return false;
}

// Every record shown holds the screen for 3 seconds.
void output(const friends* fri, int k)
{
    const friends& f = fri[k];
    std::cout << "\n\n Фамилия: " << f.fam << "\n Номер на мобилен телефон: " << f.tel
              << "\n Рождена дата: " << f.roj_data.den << "." << f.roj_data.mes << "."
              << f.roj_data.god << " г."
              << "\n Заплата: " << f.salary << " лева";
    console::sleep_ms(3000);
}

int menu()
{
    console::clear_screen();
    console::write_lines(menu_screen);
    // A non-number is no entry: the menu is shown again.
    return console::read_number<int>().value_or(0);
}

void input_fri(friends* fri)
{
    console::clear_screen();
    int i = br;
    while (i < brfr) {
        std::cout << "\n\t Въведете данни за приятел " << i + 1 << ":"
                  << "\n Фамилия или Enter за изход: ";
        console::read_line();  // what is left of the line of the last answer
        std::string fam = console::read_line();
        if (fam.empty()) break;
        console::copy_to_field(fri[i].fam, fam);

        std::string tel;
        do {
            std::cout << " Номер на мобилен телефон: ";
            tel = console::read_word();
        } while (console::character_count(tel) != tel_chars);
        console::copy_to_field(fri[i].tel, tel);
        if (tel_taken(fri, i)) {
            std::cout << "\n\t Този номер вече е въведен! Въведете друг! \n";
            continue;
        }

        std::cout << " Рождена дата - ден месец година: ";
        fri[i].roj_data.den = read_between(1, 31);
        fri[i].roj_data.mes = read_between(1, 12);
        fri[i].roj_data.god = read_between(1950, 2008);

        fri[i].salary = console::ask<float>(" Заплата: ");
        ++i;
    }
    br = i;

    if (br == brfr) {
        std::cout << "\n\t Масивът е пълен!!!";
        console::sleep_ms(3000);
    }
    std::cout << "\n\n Списък на данните в масива за приятели: ";
    if (br == 0) std::cout << empty_message;
    for (int k = 0; k < br; ++k) output(fri, k);
}

void search_roj(const friends* fri)
{
    int mesr = console::ask<int>("\n Въведете месец - от 1 до 12: ");
    std::cout << "\n\t Данни за приятели с рожден ден в месеца: \n";
    int broj = 0;
    for (int i = 0; i < br; ++i) {
        if (fri[i].roj_data.mes == mesr) {
            output(fri, i);
            ++broj;
        }
    }
    if (broj == 0) std::cout << "\n\t Няма приятели с рожден ден в месеца \n";
}

// The caller's records keep their order of entry; a copy is sorted.
void sort_tel(const friends* fri)
{
    friends frs[N];
    for (int i = 0; i < br; ++i) frs[i] = fri[i];

    // Byte by byte: numbers of ten digits come out in numeric order.
    bool flag;
    do {
        flag = false;
        for (int i = 0; i + 1 < br; ++i) {
            if (std::strcmp(frs[i].tel, frs[i + 1].tel) > 0) {
                friends bufm = frs[i];
                frs[i] = frs[i + 1];
                frs[i + 1] = bufm;
                flag = true;
            }
        }
    } while (flag);

    for (const operator_group& group : operator_groups) {
        std::cout << group.heading;
        for (int i = 0; i < br; ++i)
            if (std::strncmp(frs[i].tel, group.prefix, 3) == 0) output(frs, i);
    }
}

// Highest salary first, ties to the friend entered first. A friend already
// ranked is marked rather than given a salary of 0, so that no friend is
// ranked twice whatever the salaries.
void top_trima(const friends* fri)
{
    std::cout << "\n Тримата най-печеливши приятели са:";
    bool chosen[N] = {};
    for (int j = 1; j <= 3 && j <= br; ++j) {
        int k = -1;
        float top_salary = 0;
        for (int i = 0; i < br; ++i) {
            if (chosen[i]) continue;
            if (k < 0 || fri[i].salary > top_salary) {
                top_salary = fri[i].salary;
                k = i;
            }
        }
        output(fri, k);
        chosen[k] = true;
    }
}

}  // namespace

int main()
{
    console::use_code_page_1251(console::code_page_report::shown);
    console::clear_screen();

    friends fri[N] = {};
    brfr = console::ask<int>("\n\t Въведете брой за приятели <= 30: ",
                             [](int count) { return count >= 1 && count <= N; });

    for (;;) {
        int otg;
        do {
            otg = menu();
        } while (otg < 1 || otg > 5);

        if (otg == 5) {
            std::cout << "\n\t *** Край на програмата ***";
            console::sleep_ms(3000);
            return 0;
        }
        if (otg != 1 && br == 0) {
            std::cout << empty_message;
            console::sleep_ms(3000);
            continue;
        }
        switch (otg) {
        case 1: input_fri(fri); break;
        case 2: search_roj(fri); break;
        case 3: sort_tel(fri); break;
        case 4: top_trima(fri); break;
        }
        console::sleep_ms(3000);
    }
}
