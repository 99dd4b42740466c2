// wheelbet: start-up, menu, statistics, the bet and stake questions, the spin,
// settlement of every bet kind, the exhausted purse and the exit.
//
// The draw is random. Every expectation about a game is computed from the
// number the program announces, so the tests hold whatever comes out; where
// a test needs a given draw, it holds the program's clock at a second whose
// draw that is (the game seeds its generator with the second at each game).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/suite.h"

using namespace std::chrono_literals;

namespace {

using suite::cls;
using suite::marker;

// The typewriter's pause after each character.
constexpr int typing_ms = 20;

// ---- What the player sees, written out ---------------------------------

constexpr std::array<std::string_view, 37> wheel{
    "0",  "32", "15", "19", "4",  "21", "2",  "25", "17", "34", "6", "27", "13",
    "36", "11", "30", "8",  "23", "10", "5",  "24", "16", "33", "1", "20", "14",
    "31", "9",  "22", "18", "29", "7",  "28", "12", "35", "3",  "26"};

constexpr std::array<int, 18> red_numbers{1,  3,  5,  7,  9,  12, 14, 16, 18,
                                          19, 21, 23, 25, 27, 30, 32, 34, 36};

bool is_red(int number)
{
    return std::find(red_numbers.begin(), red_numbers.end(), number) != red_numbers.end();
}

int wheel_position(int number)
{
    for (std::size_t i = 0; i < wheel.size(); ++i)
        if (wheel[i] == std::to_string(number)) return static_cast<int>(i);
    return -1;
}

const std::string title = "Програма за моделиране вариант на игра -  ВИРТУАЛНА РУЛЕТКА ";

const std::array<std::string, 25> rules_lines{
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

const std::string menu_rule = "\n\t\t=========================================================";

const std::string menu_body =
    "\n\t\t#                                                      \t#"
    "\n\t\t# 1. Залог на число.  Шанс за печалба - 1:35           \t#"
    "\n\t\t#                                                      \t#"
    "\n\t\t# 2. Залог черно или червено.  Шанс за печалба - 1:1   \t#"
    "\n\t\t#                                                      \t#"
    "\n\t\t# 3. Залог четно или нечетно.  Шанс за печалба - 1:1   \t#"
    "\n\t\t#                                                      \t#"
    "\n\t\t# 4. Залог малко(1-18) или голямо(19-36).Шанс  - 1:1   \t#"
    "\n\t\t#                                                      \t#"
    "\n\t\t# 5. Статистика                                        \t#"
    "\n\t\t#                                                      \t#"
    "\n\t\t# 6. Правила                                           \t#"
    "\n\t\t#                                                      \t#"
    "\n\t\t# 9. Изход                                             \t#";

const std::string menu_prompt = "\n\t\t\tМоля, въведете Вашият избор: ";
const std::string exhausted_message = "\n\t\t\tИзчерпана е наличната сума!!!\n";

const std::string box_top =
    "***********************************  ВИРТУАЛНА РУЛЕТКА  *********************************";
const std::string empty_box_line =
    "\t*                                                                                       *";
const std::string star_line =
    "\t*****************************************************************************************";
const std::string dashes = "\n\t------------------------------------\n";
const std::string spin_heading = "\n\t-----   Завъртане на рулетка   -----\n\t";
const std::string announcement = "\n\t\t   --- ******  ПЕЧЕЛИВШЕТО ЧИСЛО  Е :    ";

struct BetKind {
    std::string header, prompt;
};
const std::array<BetKind, 5> bet_kinds{{
    {},
    {"\t****           1.\tИзбран е залог на число.  Шанс за печалба - 1:35 ;           ****\n",
     "\t*   Моля въведете избранo число между 1 и 36:  "},
    {"\t****           2.\tИзбран е залог черно или червено.  Шанс за печалба - 1:1     ****\n",
     "\t*   Моля въведете избран цвят, за Черно (0) за Червено (1): "},
    {"\t****           3.\tИзбран е залог четно или нечетно.  Шанс за печалба - 1:1     ****\n",
     "\t*   Моля въведете  Нечетно (0) за  Четно (1): "},
    {"\t****           4.\tИзбран е залог малко(1-18) или голямо(19-36).Шанс  - 1:1     ****\n",
     "\t*   Моля въведете  за Малко (0) за Голямо (1): "},
}};

std::string rules_screen()
{
    std::string out = "\n\t  \n\n";
    for (const auto& line : rules_lines) out += line + "\n";
    return out + marker("sleep 12000");
}

std::string startup_screens()
{
    return marker("codepage 1251") + marker("codepage 1251 report") + cls +
           marker("title " + title) + marker("width 200") + rules_screen() + cls +
           marker("color 79") + cls;
}

std::string menu_screen(int purse)
{
    return cls + menu_rule + "\n" + suite::typed("\t\t#          РАЗПОЛАГАТЕ С : ", typing_ms) +
           std::to_string(purse) + " лв.                \t#" + menu_body + menu_rule + "\n" +
           menu_prompt;
}

std::string statistics_screen(int games, int purse, int won, int lost)
{
    return cls + "\tСправка за текущо състояние:\n" +
           "================== Справка за текущо състояние:  =======\n" +
           "| Брой игри | Депозит | Сума Печалба | Сума Загуба  |\n" +
           "========================================================\n" + "|         " +
           std::to_string(games) + " |     " + std::to_string(purse) + "  |          " +
           std::to_string(won) + "  |         " + std::to_string(lost) + "   |\n" +
           "========================================================\n" + marker("sleep 10000");
}

// The wheel from zero clockwise to `position`: a pause, a tone rising 50 Hz a
// position, a colour from 2 to 15 and round again, the number and " | " typed,
// and a new line after every sixth position from the sixth on.
std::string spin(int position)
{
    std::string out;
    for (int j = 0; j <= position; ++j) {
        out += marker("sleep 20") + marker("beep " + std::to_string(50 * j) + " 100") +
               marker("attr " + std::to_string(j % 14 + 2)) +
               suite::typed(wheel[static_cast<std::size_t>(j)], typing_ms) +
               suite::typed(" | ", typing_ms);
        if (j % 6 == 0 && j > 5) out += "\n\t ";
    }
    return out;
}

std::string banner(bool won, int purse)
{
    auto at_once = [](const std::string& text, int hz) {
        return text + marker("beep " + std::to_string(hz) + " 100") + marker("sleep 20");
    };
    auto slowly = [](const std::string& text, int hz) {
        return suite::typed(text, typing_ms) + marker("beep " + std::to_string(hz) + " 100") +
               marker("sleep 20");
    };
    std::string out;
    if (won) {
        out = at_once("\n\t  !!!!!!!!  **** ПЕЧЕЛИТЕ **** !!!!!!!!", 200) +
              at_once("\n\t\t  !!!!!!!!  **** ПЕЧЕЛИТЕ **** !!!!!!!!", 900) +
              slowly("\n\t\t\t  !!!!!!!!  **** ПЕЧЕЛИТЕ **** !!!!!!!!", 400) +
              slowly("\n\t\t  !!!!!!!!  **** ПЕЧЕЛИТЕ **** !!!!!!!!", 700) +
              at_once("\n\t   !!!!!!!!  **** ПЕЧЕЛИТЕ **** !!!!!!!!\n", 500) +
              "\n\t  !!!!!!!!  **** НАЛИЧНА СУМА : ";
    } else {
        out = at_once("\n\t  !!!!!!!!  **** ГУБИТЕ **** !!!!!!!!", 200) +
              at_once("\n\t  !!!!!!!!  **** ГУБИТЕ **** !!!!!!!!", 300) +
              slowly("\n\t\t !!!!!!!!  **** ГУБИТЕ **** !!!!!!!!", 400) +
              slowly("\n\t\t  !!!!!!!!  **** ГУБИТЕ **** !!!!!!!!", 400) +
              at_once("\n\t\t\t  !!!!!!!!  **** ГУБИТЕ **** !!!!!!!!\n", 400) +
              "\n\t\t\t\t  !!!!!!!!  **** НАЛИЧНА СУМА : ";
    }
    return out + std::to_string(purse) + " лв. " + marker("sleep 20") + marker("sleep 12000");
}

// ---- One bet as typed, and the game the player then sees ----------------

struct Bet {
    int kind;                                  // menu entry 1 to 4
    std::string answer;                        // accepted bet answer
    std::string stake;                         // accepted stake
    std::vector<std::string> refused_answers;  // typed before the answer
    std::vector<std::string> refused_stakes;   // typed before the stake
};

std::string typed_in(const Bet& bet)
{
    std::string in = std::to_string(bet.kind) + "\n";
    for (const auto& a : bet.refused_answers) in += a + "\n";
    in += bet.answer + "\n";
    for (const auto& s : bet.refused_stakes) in += s + "\n";
    return in + bet.stake + "\n";
}

// Whether the bet wins on `number`, by the rules of the game: zero is black,
// even and low, and no number bet is on zero.
bool wins(const Bet& bet, int number)
{
    int choice = std::stoi(bet.answer);
    switch (bet.kind) {
    case 1: return number == choice;
    case 2: return is_red(number) == (choice == 1);
    case 3: return (number % 2 == 0) == (choice == 1);
    case 4: return (number > 18) == (choice == 1);
    }
    return false;
}

// The numbers announced in a transcript's text, game by game.
std::vector<int> announced_numbers(const suite::Transcript& t)
{
    std::vector<int> numbers;
    for (auto at = t.text.find(announcement); at != std::string::npos;
         at = t.text.find(announcement, at + 1)) {
        std::size_t digits = at + announcement.size(), end = digits;
        while (end < t.text.size() && t.text[end] >= '0' && t.text[end] <= '9') ++end;
        numbers.push_back(end > digits ? std::stoi(t.text.substr(digits, end - digits)) : -1);
    }
    return numbers;
}

// The whole run as the player should see it, built screen by screen.
class Expected {
public:
    Expected() : raw(startup_screens() + menu_screen(200)) {}

    std::string raw;
    int purse = 200, games = 0, total_won = 0, total_lost = 0;

    // Returns whether the game was won.
    bool game(const Bet& bet, int number)
    {
        const BetKind& kind = bet_kinds[static_cast<std::size_t>(bet.kind)];
        int stake = std::stoi(bet.stake);
        int position = wheel_position(number);
        raw += cls + "\n\t" + box_top + "\n" + empty_box_line + "\n" +
               suite::typed(kind.header, typing_ms);
        for (std::size_t n = 0; n <= bet.refused_answers.size(); ++n)
            raw += empty_box_line + "\n" + kind.prompt + "\n";
        raw += empty_box_line + "\n" + star_line + "\n";
        for (std::size_t n = 0; n <= bet.refused_stakes.size(); ++n)
            raw += empty_box_line + "\n" +
                   "\t*\tМоля въведете сума за участие в играта  от 1 до  " +
                   std::to_string(purse) + " : ";
        raw += "\n" + empty_box_line + "\n" + star_line + "\n" + dashes + spin_heading +
               spin(position) + dashes;
        raw += marker(is_red(number) ? "attr 12" : "attr 15") + "\n\n" + announcement +
               suite::typed(wheel[static_cast<std::size_t>(position)], typing_ms) +
               (is_red(number) ? "   ЧЕРВЕНО   ***** -----" : "   ЧЕРНО  ***** -----") + "\n\n";
        bool won = wins(bet, number);
        if (won) {
            int payout = bet.kind == 1 ? 35 * stake : stake;
            purse += payout;
            total_won += payout;
        } else {
            purse -= stake;
            total_lost += stake;
        }
        ++games;
        raw += banner(won, purse);
        menu();
        return won;
    }
    void statistics()
    {
        raw += statistics_screen(games, purse, total_won, total_lost);
        menu();
    }
    void exhausted()
    {
        raw += exhausted_message + marker("sleep 2000");
        menu();
    }
    void menu() { raw += menu_screen(purse); }
    void leave() { raw += cls; }
};

// ---- Start-up, menu, statistics, rules, exit ----------------------------

TEST(WheelbetStart, SetsUpTheConsoleHoldsTheRulesAndShowsThePurseOf200)
{
    auto t = suite::run("wheelbet", "9\n");
    Expected run;
    run.leave();
    // Code page twice (its report cleared at once), title, width, rules held
    // 12 s, light blue on white, then the menu with its purse line typed.
    EXPECT_TRUE(suite::whole_run(t, run.raw, 1));
}

TEST(WheelbetStart, TerminalBuildShowsTheSameTextOnAPipe)
{
    suite::Options options;
    options.fast_clock = true;  // through the 12-second rules
    options.timeout = 30s;
    auto t = suite::run_terminal("wheelbet", "9\n", options);
    auto trace = suite::run("wheelbet", "9\n");
    // The shown code-page command reports itself before the clear.
    EXPECT_TRUE(suite::whole_run(t, "Active code page: 1251\n" + trace.text, 1));
}

TEST(WheelbetMenu, StatisticsAtTheStartShowNoGamesAndThePurse)
{
    auto t = suite::run("wheelbet", "5\n9\n");
    Expected run;
    run.statistics();
    run.leave();
    EXPECT_TRUE(suite::whole_run(t, run.raw, 1));
    EXPECT_NE(t.text.find("\n|         0 |     200  |          0  |         0   |\n"),
              std::string::npos);
}

TEST(WheelbetMenu, RulesAgainAreShownBelowTheMenuAndHeld12Seconds)
{
    auto t = suite::run("wheelbet", "6\n9\n");
    Expected run;
    run.raw += rules_screen();
    run.menu();
    run.leave();
    EXPECT_TRUE(suite::whole_run(t, run.raw, 1));
}

TEST(WheelbetMenu, AnUnlistedOrNonNumericChoiceRedrawsTheMenu)
{
    for (std::string choice : {"0", "7", "8", "-1", "10", "99999999999", "abc", "#"}) {
        auto t = suite::run("wheelbet", choice + "\n9\n");
        ASSERT_TRUE(suite::finished(t)) << choice;
        Expected run;
        run.menu();
        run.leave();
        EXPECT_TRUE(suite::whole_run(t, run.raw, 1)) << choice;
    }
}

TEST(WheelbetMenu, ExitClearsTheScreenAndEndsWithStatus1)
{
    auto t = suite::run("wheelbet", "9\n1\n5\n");
    ASSERT_FALSE(t.events.empty());
    EXPECT_EQ(t.events.back(), suite::mark("cls"));
    EXPECT_EQ(t.count("cls"), 5u);  // start, before the colours, the menu's two, the exit
    EXPECT_EQ(t.status, 1);
}

TEST(WheelbetMenu, EndOfInputEndsTheProgramWithoutAFloodOfPrompts)
{
    struct Case {
        std::string input, last_prompt;
    } cases[] = {
        {"", menu_prompt},
        {"1\n", bet_kinds[1].prompt},
        {"3\n7\n", bet_kinds[3].prompt},
        {"2\n1\n", "от 1 до  200 : "},
        {"4\n0\n500\n", "от 1 до  200 : "},
    };
    for (const auto& c : cases) {
        auto t = suite::run("wheelbet", c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        EXPECT_EQ(t.status, 0) << c.input;
        EXPECT_EQ(t.text.size() - t.text.rfind(c.last_prompt), c.last_prompt.size()) << c.input;
        EXPECT_EQ(t.text.find(announcement), std::string::npos) << c.input;
    }
}

// ---- The bet, the stake and the spin -----------------------------------

TEST(WheelbetGame, RefusedAnswersAndStakesAskAgainWithTheEmptyBoxLine)
{
    const std::vector<std::string> stakes_refused{"0", "-10", "201", "abc", "99999999999"};
    const Bet cases[] = {
        {1, "1", "200", {"0", "37", "-1", "x"}, stakes_refused},
        {1, "36", "200", {"99999999999"}, stakes_refused},
        {2, "0", "200", {"-1", "2", "червено"}, stakes_refused},
        {3, "1", "200", {"2", "-1"}, stakes_refused},
        {4, "0", "200", {"-1", "2", "?"}, stakes_refused},
        {4, "1", "200", {}, {}},
    };
    for (const auto& bet : cases) {
        auto t = suite::run("wheelbet", typed_in(bet) + "9\n");
        ASSERT_TRUE(suite::finished(t)) << typed_in(bet);
        auto numbers = announced_numbers(t);
        ASSERT_EQ(numbers.size(), 1u) << typed_in(bet);
        Expected run;
        run.game(bet, numbers[0]);  // the whole purse as stake is taken
        run.leave();
        EXPECT_TRUE(suite::whole_run(t, run.raw, 1)) << typed_in(bet);
    }
}

TEST(WheelbetGame, SpinRunsFromZeroClockwiseToTheAnnouncedNumber)
{
    auto t = suite::run("wheelbet", "2\n0\n1\n9\n");
    auto numbers = announced_numbers(t);
    ASSERT_EQ(numbers.size(), 1u);
    int position = wheel_position(numbers[0]);
    ASSERT_GE(position, 0) << numbers[0];

    // The numbers typed, each with its separator, six a line after the first seven.
    std::string shown;
    for (int j = 0; j <= position; ++j) {
        shown += std::string(wheel[static_cast<std::size_t>(j)]) + " | ";
        if (j % 6 == 0 && j > 5) shown += "\n\t ";
    }
    EXPECT_NE(t.text.find(spin_heading + shown + dashes), std::string::npos) << numbers[0];

    // One tone a position, rising by 50 Hz from silence at zero; the spin's
    // tones come first among the game's.
    auto tones = t.markers_starting("beep ");
    ASSERT_EQ(tones.size(), static_cast<std::size_t>(position) + 1 + 5);
    for (int j = 0; j <= position; ++j)
        EXPECT_EQ(tones[static_cast<std::size_t>(j)], "beep " + std::to_string(50 * j) + " 100");

    // Per position: pause, tone, colour, then the typed number and separator.
    auto spin_begins = t.raw.find(spin_heading);
    ASSERT_NE(spin_begins, std::string::npos);
    EXPECT_EQ(
        t.raw.compare(spin_begins + spin_heading.size(), spin(position).size(), spin(position)), 0);
    EXPECT_EQ(t.status, 1);
}

// ---- Settlement ---------------------------------------------------------

// The clock held still at a second whose draw lands on `position`: every
// game of the run then draws the number there.
struct HeldDraw {
    long long second;
    int number;
};

HeldDraw held_draw_at(int position)
{
    for (long long second = 1700000000;; ++second) {
        std::srand(static_cast<unsigned>(second));
        if (std::rand() % 37 == position)
            return {second, std::stoi(std::string(wheel[static_cast<std::size_t>(position)]))};
    }
}

// A held draw on a number, not zero, of the colour asked for.
HeldDraw held_draw_on_a_number(std::optional<bool> red = std::nullopt)
{
    for (int position = 1;; ++position)
        if (!red || (position % 2 == 1) == *red) return held_draw_at(position);
}

const std::string_view no_held_clock = "wine cannot hold a Windows program's clock";

TEST(WheelbetSettlement, EveryBetKindWinsAndLosesByTheAnnouncedNumber)
{
    if (suite::windows_build()) GTEST_SKIP() << no_held_clock;
    // Number bets on 1 to 36 and both sides of the even-money bets, all on
    // one held draw: on a number each kind wins once and loses the rest; zero
    // is black, even and low, and every number bet loses on it.
    struct Case {
        HeldDraw draw;
        std::set<int> kinds_won;
    } cases[] = {
        {held_draw_on_a_number(), {1, 2, 3, 4}},
        {held_draw_at(0), {2, 3, 4}},
    };
    // Stakes small enough that the purse outlasts even a run of losses.
    std::vector<Bet> bets;
    for (int kind = 2; kind <= 4; ++kind)
        for (std::string choice : {"0", "1"}) bets.push_back({kind, choice, "10", {}, {}});
    for (int n = 1; n <= 36; ++n) bets.push_back({1, std::to_string(n), "3", {}, {}});
    std::string input;
    for (const auto& bet : bets) input += typed_in(bet);
    input += "5\n9\n";

    for (const auto& c : cases) {
        SCOPED_TRACE("the number " + std::to_string(c.draw.number));
        suite::Options options;
        options.fixed_time = c.draw.second;
        auto t = suite::run("wheelbet", input, options);
        ASSERT_TRUE(suite::finished(t));
        EXPECT_EQ(announced_numbers(t), std::vector<int>(bets.size(), c.draw.number));
        Expected run;
        std::set<int> kinds_won, kinds_lost;
        for (const auto& bet : bets)
            (run.game(bet, c.draw.number) ? kinds_won : kinds_lost).insert(bet.kind);
        run.statistics();
        run.leave();
        EXPECT_TRUE(suite::whole_run(t, run.raw, 1));
        EXPECT_EQ(kinds_won, c.kinds_won);
        EXPECT_EQ(kinds_lost, (std::set<int>{1, 2, 3, 4}));
    }
}

TEST(WheelbetSettlement, EveryNumberIsAnnouncedAndSettledInItsColour)
{
    if (suite::windows_build()) GTEST_SKIP() << no_held_clock;
    // A colour bet on black at each position of the wheel: red, shown in light
    // red, at the odd positions; black, in bright white, at the even ones.
    const Bet on_black{2, "0", "10", {}, {}};
    for (int position = 0; position < 37; ++position) {
        HeldDraw draw = held_draw_at(position);
        SCOPED_TRACE("the number " + std::to_string(draw.number));
        suite::Options options;
        options.fixed_time = draw.second;
        auto t = suite::run("wheelbet", typed_in(on_black) + "9\n", options);
        ASSERT_TRUE(suite::finished(t));
        Expected run;
        run.game(on_black, draw.number);
        run.leave();
        EXPECT_TRUE(suite::whole_run(t, run.raw, 1));
    }
}

TEST(WheelbetSettlement, AnExhaustedPurseRefusesEveryBetButStillShowsStatistics)
{
    if (suite::windows_build()) GTEST_SKIP() << no_held_clock;
    // The whole purse on black, which wins, then the doubled purse on red on
    // the same draw. Once it is empty, every bet entry shows the refusal, held 2 s.
    const Bet on_black{2, "0", "200", {}, {}}, on_red{2, "1", "400", {}, {}};
    HeldDraw draw = held_draw_on_a_number(false);
    suite::Options options;
    options.fixed_time = draw.second;
    auto t = suite::run("wheelbet", typed_in(on_black) + typed_in(on_red) + "1\n2\n3\n4\n5\n9\n",
                        options);
    ASSERT_TRUE(suite::finished(t));
    Expected run;
    ASSERT_TRUE(run.game(on_black, draw.number));
    ASSERT_FALSE(run.game(on_red, draw.number));
    ASSERT_EQ(run.purse, 0);
    for (int entry = 1; entry <= 4; ++entry) run.exhausted();
    run.statistics();  // the games played, not the entries chosen
    run.leave();
    EXPECT_TRUE(suite::whole_run(t, run.raw, 1));
    EXPECT_NE(t.text.find("|     0  |"), std::string::npos);
}

// ---- A long lucky run: the purse and the totals hold it whole -------------

std::string stake_prompt(long long purse)
{
    return "\t*\tМоля въведете сума за участие в играта  от 1 до  " + std::to_string(purse) + " : ";
}

const std::string refused_stake =
    "\n\t Този залог не може да бъде изплатен: въведете по-малък залог.\n";

TEST(WheelbetLuckyRun, FiveAllInNumberWinsGiveAPurseBeyondAnInt)
{
    if (suite::windows_build()) GTEST_SKIP() << "wine cannot hold a Windows program's clock";
    const HeldDraw draw = held_draw_on_a_number();
    suite::Options options;
    options.fixed_time = draw.second;
    std::string input;
    long long purse = 200;
    for (int game = 0; game < 5; ++game, purse *= 36)
        input += "1\n" + std::to_string(draw.number) + "\n" + std::to_string(purse) + "\n";
    auto t = suite::run("wheelbet", input + "5\n9\n", options);
    ASSERT_TRUE(suite::finished(t));
    EXPECT_EQ(purse, 12093235200);
    EXPECT_NE(t.text.find("НАЛИЧНА СУМА : 12093235200 лв. "), std::string::npos);
    EXPECT_NE(t.text.find(stake_prompt(335923200)), std::string::npos);
    EXPECT_NE(
        t.text.find("\n|         5 |     12093235200  |          12093235000  |         0   |\n"),
        std::string::npos);
    EXPECT_EQ(t.text.find(refused_stake), std::string::npos);
    EXPECT_EQ(t.errors, "");  // the sanitized build stops on a signed overflow
    EXPECT_EQ(t.status, 1);
}

TEST(WheelbetLuckyRun, AStakeWhoseWinCouldNotBeHeldIsAskedAgain)
{
    if (suite::windows_build()) GTEST_SKIP() << "wine cannot hold a Windows program's clock";
    // Ten all-in wins make 200 * 36^10; the eleventh all-in win would pass
    // 64 bits, so that stake is refused, and the largest payable one is not.
    const HeldDraw draw = held_draw_on_a_number();
    suite::Options options;
    options.fixed_time = draw.second;
    const std::string bet = "1\n" + std::to_string(draw.number) + "\n";
    std::string input;
    long long purse = 200;
    for (int game = 0; game < 10; ++game, purse *= 36) input += bet + std::to_string(purse) + "\n";
    const long long most = std::numeric_limits<long long>::max();
    const long long payable = (most - purse) / 35;
    input += bet + std::to_string(purse) + "\n" + std::to_string(payable + 1) + "\n" +
             std::to_string(payable) + "\n";
    // Even money on the same draw: the whole purse can no longer be doubled either.
    const long long final_purse = purse + 35 * payable;
    input += "2\n" + std::to_string(draw.number % 2) + "\n" + std::to_string(final_purse) + "\n";
    auto t = suite::run("wheelbet", input, options);
    ASSERT_TRUE(suite::finished(t));

    const std::string ask = empty_box_line + "\n" + stake_prompt(purse);
    EXPECT_NE(t.text.find(ask + refused_stake + ask + refused_stake + ask + "\n" + empty_box_line),
              std::string::npos);
    EXPECT_NE(t.text.find("НАЛИЧНА СУМА : " + std::to_string(final_purse) + " лв. "),
              std::string::npos);
    // The even-money bet's stake prompt is refused the whole purse and then
    // waits: input ends there.
    const std::string last = empty_box_line + "\n" + stake_prompt(final_purse);
    EXPECT_NE(t.text.find(last + refused_stake), std::string::npos);
    EXPECT_EQ(t.errors, "");
    EXPECT_EQ(t.status, 0);
}

// ---- The purse and the totals full: nothing left that could be paid -------

const std::string nothing_payable =
    "\n\t\t\tНито един залог от този вид не може да бъде изплатен!!!\n" + marker("sleep 2000");

constexpr long long most = std::numeric_limits<long long>::max();

// A long lucky run on a held draw: the input of every game and the purse and
// totals it leaves, as the game settles them.
struct LuckyRun {
    HeldDraw draw = held_draw_on_a_number();
    std::string input;
    long long purse = 200, won = 0, lost = 0;
    int games = 0;

    std::string even(bool to_win) const
    {
        return std::to_string((draw.number % 2 == 0) == to_win ? 1 : 0);
    }
    void number_win(long long stake)
    {
        input += "1\n" + std::to_string(draw.number) + "\n" + std::to_string(stake) + "\n";
        purse += 35 * stake;
        won += 35 * stake;
        ++games;
    }
    // `refused`: a stake typed first, which the game asks again.
    void parity(bool to_win, long long stake, std::string refused = "")
    {
        if (!refused.empty()) refused += "\n";
        input += "3\n" + even(to_win) + "\n" + refused + std::to_string(stake) + "\n";
        purse += to_win ? stake : -stake;
        (to_win ? won : lost) += stake;
        ++games;
    }
    std::string statistics_row() const
    {
        return "\n|         " + std::to_string(games) + " |     " + std::to_string(purse) +
               "  |          " + std::to_string(won) + "  |         " + std::to_string(lost) +
               "   |\n";
    }
};

suite::Options held(const LuckyRun& run)
{
    suite::Options options;
    options.fixed_time = run.draw.second;
    return options;
}

TEST(WheelbetLuckyRun, AFullPurseSaysOnceThatNoStakeCanBePaidAndGoesBackToTheMenu)
{
    if (suite::windows_build()) GTEST_SKIP() << "wine cannot hold a Windows program's clock";
    // Ten all-in number wins, the largest number win the purse can still
    // hold, and an even-money win of what is left up to 64 bits.
    LuckyRun run;
    for (int game = 0; game < 10; ++game) run.number_win(run.purse);
    run.number_win((most - run.purse) / 35);
    if (run.purse < most) run.parity(true, most - run.purse);
    ASSERT_EQ(run.purse, most);
    auto t = suite::run("wheelbet", run.input + "1\n3\n5\n9\n", held(run));
    ASSERT_TRUE(suite::finished(t));
    const std::string menu_then = menu_prompt + nothing_payable + cls;
    auto first = t.raw.find(menu_then);
    ASSERT_NE(first, std::string::npos);
    auto second = t.raw.find(menu_then, first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(t.raw.find(nothing_payable, second + menu_then.size()), std::string::npos);
    EXPECT_NE(t.text.find(run.statistics_row()), std::string::npos);
    EXPECT_EQ(t.errors, "");
    EXPECT_EQ(t.status, 1);
}

TEST(WheelbetLuckyRun, TheTotalLostNeverPassesWhatItCanHold)
{
    if (suite::windows_build()) GTEST_SKIP() << "wine cannot hold a Windows program's clock";
    // Cycles of number wins up to where the purse equals the room left in the
    // total won, then a loss of all but 150: the totals near 64 bits while
    // the purse stays small, until a loss could pass what the total lost holds.
    LuckyRun run;
    auto room = [&] { return most - std::max(run.purse, run.won); };
    while (std::min(run.purse, room()) <= most - run.lost) {
        const long long before = run.purse;
        long long stake = std::min({before, room() / 35, (most - run.won - before + 150) / 70});
        ASSERT_GE(stake, 1);
        run.number_win(stake);
        if (stake < before) run.parity(false, std::min(run.purse - 150, room()));
    }
    const long long refused = std::min(run.purse, room()), lost_to_the_full = most - run.lost;
    ASSERT_GT(run.games, 100);
    run.parity(false, lost_to_the_full, std::to_string(refused));
    auto t = suite::run("wheelbet", run.input + "3\n1\n5\n9\n", held(run));
    ASSERT_TRUE(suite::finished(t));
    EXPECT_NE(t.text.find(stake_prompt(run.purse + lost_to_the_full) + refused_stake),
              std::string::npos);
    EXPECT_NE(t.raw.find(menu_prompt + nothing_payable + cls), std::string::npos);
    EXPECT_EQ(run.lost, most);
    EXPECT_NE(t.text.find(run.statistics_row()), std::string::npos);
    EXPECT_EQ(t.errors, "");  // the sanitized build stops on a signed overflow
    EXPECT_EQ(t.status, 1);
}

}  // namespace
