// wheelbet: a single-zero roulette for one player with a purse of 200 leva.
// The player bets on a number, a colour, parity or low/high; the wheel spins
// from zero clockwise to the drawn position with rising tones and changing
// colours; the bet is settled against the purse and the running totals.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <limits>
#include <string_view>

#include <console/console.h>
#include <console/input.h>
#include <console/text.h>

namespace {

// The single-zero European wheel, clockwise from zero.
constexpr std::array<std::string_view, 37> symbols{
    "0",  "32", "15", "19", "4",  "21", "2",  "25", "17", "34", "6", "27", "13",
    "36", "11", "30", "8",  "23", "10", "5",  "24", "16", "33", "1", "20", "14",
    "31", "9",  "22", "18", "29", "7",  "28", "12", "35", "3",  "26"};

constexpr std::string_view box_top =
    "***********************************  ВИРТУАЛНА РУЛЕТКА  *********************************";
constexpr std::string_view empty_box_line =
    "\t*                                                                                       *";
constexpr std::string_view star_line =
    "\t*****************************************************************************************";
constexpr std::string_view dash_line = "\n\t------------------------------------\n";

struct bet_kind {
    std::string_view header;  // typed
    std::string_view prompt;
    int lowest, highest;  // accepted answers
};

// By menu entry 1 to 4: number, colour, parity, low/high.
constexpr std::array<bet_kind, 4> bet_kinds{{
    {"\t****           1.\tИзбран е залог на число.  Шанс за печалба - 1:35 ;           ****\n",
     "\t*   Моля въведете избранo число между 1 и 36:  ", 1, 36},
    {"\t****           2.\tИзбран е залог черно или червено.  Шанс за печалба - 1:1     ****\n",
     "\t*   Моля въведете избран цвят, за Черно (0) за Червено (1): ", 0, 1},
    {"\t****           3.\tИзбран е залог четно или нечетно.  Шанс за печалба - 1:1     ****\n",
     "\t*   Моля въведете  Нечетно (0) за  Четно (1): ", 0, 1},
    {"\t****           4.\tИзбран е залог малко(1-18) или голямо(19-36).Шанс  - 1:1     ****\n",
     "\t*   Моля въведете  за Малко (0) за Голямо (1): ", 0, 1},
}};

struct banner_line {
    std::string_view text;
    bool typed;
    int tone_hz;
};

// The banner swings right and back on a win, steadily right on a loss.
constexpr std::array<banner_line, 5> win_banner{{
    {"\n\t  !!!!!!!!  **** ПЕЧЕЛИТЕ **** !!!!!!!!", false, 200},
    {"\n\t\t  !!!!!!!!  **** ПЕЧЕЛИТЕ **** !!!!!!!!", false, 900},
    {"\n\t\t\t  !!!!!!!!  **** ПЕЧЕЛИТЕ **** !!!!!!!!", true, 400},
    {"\n\t\t  !!!!!!!!  **** ПЕЧЕЛИТЕ **** !!!!!!!!", true, 700},
    {"\n\t   !!!!!!!!  **** ПЕЧЕЛИТЕ **** !!!!!!!!\n", false, 500},
}};
constexpr std::array<banner_line, 5> loss_banner{{
    {"\n\t  !!!!!!!!  **** ГУБИТЕ **** !!!!!!!!", false, 200},
    {"\n\t  !!!!!!!!  **** ГУБИТЕ **** !!!!!!!!", false, 300},
    {"\n\t\t !!!!!!!!  **** ГУБИТЕ **** !!!!!!!!", true, 400},
    {"\n\t\t  !!!!!!!!  **** ГУБИТЕ **** !!!!!!!!", true, 400},
    {"\n\t\t\t  !!!!!!!!  **** ГУБИТЕ **** !!!!!!!!\n", false, 400},
}};

constexpr std::array<std::string_view, 25> rules_screen{
    "\t**********************  ВИРТУАЛНА РУЛЕТКА  *************************",
    "\t*                                                                  *",
    "\t* Симулира се играта ЕВРОПЕЙСКА/ФРЕНСКА рулетка, което означава    *",
    "\t* рулетка с 37 сектора. Числата на колелото са от 1 до 36          *",
    "\t* и се редуват черно и червено, както и нулевият сектор,           *",
    "\t* който е зелен.                                                   *",
    "\t*                                                                  *",
    "\t* ВИДОВЕ ЗАЛОЗИ :                                                  *",
    "\t*                                                                  *",
    "\t*  1. Залог на число. Ако се падне това число, играчът  печели     *",
    "\t*    35 пъти по-голяма сума от залога си. Шанс за печалба - 1:35   *",
    "\t*                                                                  *",
    "\t*  2. Залог черно или червено.  Шанс за печалба - 1:1              *",
    "\t*                                                                  *",
    "\t*  3. Залог четно или нечетно.  Шанс за печалба - 1:1              *",
    "\t*                                                                  *",
    "\t*  4. Залог малко(1-18) или голямо(19-36).  Шанс за печалба - 1:1  *",
    "\t*                                                                  *",
    "\t*  Играчът стартира с депозит от 200 лв.                           *",
    "\t*                                                                  *",
    "\t********************************************************************",
    "\t*                                                                  *",
    "\t* Автор: Радка Пелтекова  Фак. Ном:    49370628     група: 6a      *",
    "\t*                                                                  *",
    "\t********************************************************************",
};

constexpr std::string_view menu_rule =
    "\n\t\t=========================================================";

// The menu below its typed purse line; each entry begins with its own line break.
constexpr std::array<std::string_view, 14> menu_entries{
    "\n\t\t#                                                      \t#",
    "\n\t\t# 1. Залог на число.  Шанс за печалба - 1:35           \t#",
    "\n\t\t#                                                      \t#",
    "\n\t\t# 2. Залог черно или червено.  Шанс за печалба - 1:1   \t#",
    "\n\t\t#                                                      \t#",
    "\n\t\t# 3. Залог четно или нечетно.  Шанс за печалба - 1:1   \t#",
    "\n\t\t#                                                      \t#",
    "\n\t\t# 4. Залог малко(1-18) или голямо(19-36).Шанс  - 1:1   \t#",
    "\n\t\t#                                                      \t#",
    "\n\t\t# 5. Статистика                                        \t#",
    "\n\t\t#                                                      \t#",
    "\n\t\t# 6. Правила                                           \t#",
    "\n\t\t#                                                      \t#",
    "\n\t\t# 9. Изход                                             \t#",
};

constexpr std::array<std::string_view, 4> statistics_head{
    "\tСправка за текущо състояние:",
    "================== Справка за текущо състояние:  =======",
    "| Брой игри | Депозит | Сума Печалба | Сума Загуба  |",
    "========================================================",
};
constexpr std::string_view statistics_rule =
    "========================================================";

// Sums of leva: the purse and the totals, wide enough for a long lucky run.
using leva = long long;

void slowmotion(std::string_view text) { console::typewrite(text, 20); }

// Asked again, silently, until the answer lies in [lowest, highest];
// a non-number counts as out of range.
int ask_bet(const bet_kind& kind)
{
    for (;;) {
        std::cout << empty_box_line << std::endl;
        std::cout << kind.prompt;
        auto answer = console::read_number<int>();
        std::cout << std::endl;
        if (answer && *answer >= kind.lowest && *answer <= kind.highest) return *answer;
    }
}

// A number pays 35 times the stake, every other bet once.
int payout_multiplier(int m_coice) { return m_coice == 1 ? 35 : 1; }

// A win must still fit the purse and the total won, and a loss the total lost:
// a lucky run multiplies the purse by 36 at every all-in number bet, so a stake
// whose settlement could not be held is refused, and only such a stake.
bool payable(leva stake, int multiplier, leva cur_s, leva s_win, leva s_loose)
{
    constexpr leva most = std::numeric_limits<leva>::max();
    return stake <= (most - std::max(cur_s, s_win)) / multiplier && stake <= most - s_loose;
}

leva ask_stake(leva cur_s, leva s_win, leva s_loose, int multiplier)
{
    for (;;) {
        std::cout << empty_box_line << std::endl;
        std::cout << "\t*\tМоля въведете сума за участие в играта  от 1 до  " << cur_s << " : ";
        auto stake = console::read_number<leva>();
        if (!stake || *stake < 1 || *stake > cur_s) continue;
        if (payable(*stake, multiplier, cur_s, s_win, s_loose)) return *stake;
        std::cout << "\n\t Този залог не може да бъде изплатен: въведете по-малък залог."
                  << std::endl;
    }
}

void spin(int i)
{
    for (int j = 0; j <= i; ++j) {
        console::sleep_ms(20);
        // 0 Hz at zero is 100 ms of silence: every position takes as long.
        console::beep(50 * j, 100);
        int color = j % 14 + 2;
        console::set_text_attribute(color);
        slowmotion(symbols[j]);
        slowmotion(" | ");
        if (j % 6 == 0 && j > 5) std::cout << "\n\t ";
    }
}

void announce(const std::array<banner_line, 5>& banner)
{
    for (const auto& line : banner) {
        if (line.typed)
            slowmotion(line.text);
        else
            std::cout << line.text;
        console::beep(line.tone_hz, 100);
        console::sleep_ms(20);
    }
}

// One game of bet kind m_coice (1 to 4) against the purse cur_s (at least 1).
void play_rulette(int m_coice, leva& s_win, leva& s_loose, leva& cur_s)
{
    int cust_number = 0, cust_color = 0, cust_chetno = 0, cust_big = 0;
    int cust_win = 0;
    console::clear_screen();

    std::cout << "\n\t" << box_top << std::endl;
    std::cout << empty_box_line << std::endl;

    const bet_kind& kind = bet_kinds[static_cast<std::size_t>(m_coice - 1)];
    slowmotion(kind.header);
    int answer = ask_bet(kind);
    switch (m_coice) {
    case 1: cust_number = answer; break;
    case 2: cust_color = answer; break;
    case 3: cust_chetno = answer; break;
    case 4: cust_big = answer; break;
    }
    std::cout << empty_box_line << std::endl;
    std::cout << star_line << std::endl;

    const int multiplier = payout_multiplier(m_coice);
    leva play_sum = ask_stake(cur_s, s_win, s_loose, multiplier);

    std::cout << '\n' << empty_box_line << std::endl;
    std::cout << star_line << std::endl;
    std::cout << dash_line << "\n\t-----   Завъртане на рулетка   -----\n\t";

    // Seeded at every game, so two games within the same second draw alike.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    int i = std::rand() % 37;
    std::string_view a = symbols[static_cast<std::size_t>(i)];

    spin(i);

    std::cout << dash_line;
    // Odd positions are red, even ones black: zero, at position 0, plays as black.
    int is_red = i % 2;
    // This colour stays for the rest of the run, the menu included.
    console::set_text_attribute(is_red == 1 ? 12 : 15);

    std::cout << "\n\n"
              << "\n\t\t   --- ******  ПЕЧЕЛИВШЕТО ЧИСЛО  Е :    ";
    slowmotion(a);
    std::cout << (is_red == 1 ? "   ЧЕРВЕНО   ***** -----" : "   ЧЕРНО  ***** -----") << "\n\n";

    int value = 0;
    std::from_chars(a.data(), a.data() + a.size(), value);
    leva payout = multiplier * play_sum;
    switch (m_coice) {
    case 1: cust_win = value == cust_number; break;
    case 2: cust_win = is_red == cust_color; break;
    case 3:
        cust_win = (value % 2 == 0 && cust_chetno == 1) || (value % 2 == 1 && cust_chetno == 0);
        break;
    case 4: cust_win = (value > 18 && cust_big == 1) || (value <= 18 && cust_big == 0); break;
    }
    if (cust_win == 1) {
        s_win += payout;
        cur_s += payout;
        announce(win_banner);
        std::cout << "\n\t  !!!!!!!!  **** НАЛИЧНА СУМА : " << cur_s << " лв. ";
    } else {
        s_loose += play_sum;
        cur_s -= play_sum;
        announce(loss_banner);
        std::cout << "\n\t\t\t\t  !!!!!!!!  **** НАЛИЧНА СУМА : " << cur_s << " лв. ";
    }
    console::sleep_ms(20);
    console::sleep_ms(12000);
}

void nachalen_ekran()
{
    std::cout << "\n\t  " << std::endl << std::endl;
    console::write_lines(rules_screen, "\n");
    console::sleep_ms(12000);
}

void show(leva suma_win, leva suma_loose, leva cur_sum, int tr)
{
    console::clear_screen();
    console::write_lines(statistics_head, "\n");
    std::cout << "|         " << tr << " |     " << cur_sum << "  |          " << suma_win
              << "  |         " << suma_loose << "   |" << std::endl;
    std::cout << statistics_rule << std::endl;
    console::sleep_ms(10000);
}

[[noreturn]] void menu()
{
    console::clear_screen();
    leva cur_sum = 200, suma_win = 0, suma_loose = 0;
    int tr = 0;
    for (;;) {
        console::clear_screen();
        std::cout << menu_rule << std::endl;
        slowmotion("\t\t#          РАЗПОЛАГАТЕ С : ");
        std::cout << cur_sum << " лв.                \t#";
        console::write_lines(menu_entries);
        std::cout << menu_rule << std::endl;
        std::cout << "\n\t\t\tМоля, въведете Вашият избор: ";

        // A non-number redraws the menu, like any unlisted entry.
        int choise = console::read_number<int>().value_or(0);
        switch (choise) {
        case 1:
        case 2:
        case 3:
        case 4:
            if (cur_sum <= 0) {
                std::cout << "\n\t\t\tИзчерпана е наличната сума!!!\n";
                console::sleep_ms(2000);  // long enough to read before the menu clears it
            } else if (!payable(1, payout_multiplier(choise), cur_sum, suma_win, suma_loose)) {
                // The totals are full: not even a stake of 1 could be settled.
                std::cout << "\n\t\t\tНито един залог от този вид не може да бъде изплатен!!!\n";
                console::sleep_ms(2000);
            } else {
                play_rulette(choise, suma_win, suma_loose, cur_sum);
                ++tr;
            }
            break;
        case 5: show(suma_win, suma_loose, cur_sum, tr); break;
        case 6: nachalen_ekran(); break;
        case 9: console::clear_screen(); std::exit(1);
        default: break;
        }
    }
}

}  // namespace

int main()
{
    console::use_code_page_1251(console::code_page_report::hidden);
    console::use_code_page_1251(console::code_page_report::shown);
    console::clear_screen();
    console::set_console_title("Програма за моделиране вариант на игра -  ВИРТУАЛНА РУЛЕТКА ");
    console::set_console_width(200);
    nachalen_ekran();
    console::clear_screen();
    console::set_console_colors("79");
    menu();
}
