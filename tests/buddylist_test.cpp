// buddylist: the friends register as a person sees it through the recording
// console: entry with its checks, the month search, the operator groups, the
// salary ranking, the empty and the full register, bad input and the exit.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/suite.h"

using namespace std::chrono_literals;

namespace {

// ---- What the user sees, written out ------------------------------------

const std::string cls = suite::marker("cls");
// Closes `farewell`, `full` and each record, and choose() adds one more after a screen. A screen
// that ends with a record is therefore expected to pause twice in a row.
const std::string hold = suite::marker("sleep 3000");

// The clear here comes before the count prompt. `menu` brings a clear of its own, so a run that
// reaches the menu holds two, with the count prompt between them.
const std::string start = suite::marker("codepage 1251 report") + cls;
const std::string count_prompt = "\n\t Въведете брой за приятели <= 30: ";

const std::string box_rule = "\n **************************************************";
// Begins with the clear that wipes the previous screen, which is why the screens passed to
// choose() end without one.
const std::string menu = cls + box_rule +
                         "\n *                    М Е Н Ю                     *"
                         "\n * 1. Въвеждане на данни за приятели в масив.     *"
                         "\n * 2. Търсене на приятели с рожден ден в месеца.  *"
                         "\n * 3. Сортиране по телефонен номер и оператор.    *"
                         "\n * 4. Тримата най-печеливши приятели.             *"
                         "\n * 5. Изход.                                      *" +
                         box_rule + "\n\n  Въведете Вашия избор: ";
const std::string farewell = "\n\t *** Край на програмата ***" + hold;

// Carries no pause, unlike `full`: it ends a screen, so choose() supplies the wait, while `full`
// is followed by the list and needs its own.
const std::string empty = "\n\t Масивът е празен!";
const std::string full = "\n\t Масивът е пълен!!!" + hold;
const std::string list_heading = "\n\n Списък на данните в масива за приятели: ";

const std::string phone_prompt = " Номер на мобилен телефон: ";
const std::string date_prompt = " Рождена дата - ден месец година: ";
const std::string salary_prompt = " Заплата: ";
const std::string taken = "\n\t Този номер вече е въведен! Въведете друг! \n";

const std::string month_prompt = "\n Въведете месец - от 1 до 12: ";
const std::string month_heading = "\n\t Данни за приятели с рожден ден в месеца: \n";
const std::string nobody_that_month = "\n\t Няма приятели с рожден ден в месеца \n";

// The first three characters of a number decide the group: 087, 088 or 089. A number with any
// other beginning appears under none of the three headings.
const std::string vivatel = "\n\n Приятели с мобилни телефони Vivatel - 087.......:";
const std::string mtel = "\n\n Приятели с мобилни телефони Mtel - 088.......:";
const std::string telenor = "\n\n Приятели с мобилни телефони Telenor - 089.......:";

const std::string ranking_heading = "\n Тримата най-печеливши приятели са:";

// `number` counts from 1. The surname prompt is part of this text, so a friend who is asked again
// after a refused number shows the whole block again under the same number.
std::string friend_prompt(int number)
{
    return "\n\t Въведете данни за приятел " + std::to_string(number) +
           ":\n Фамилия или Enter за изход: ";
}

// The prompts of one friend entered without a mistake.
std::string prompts(int number)
{
    // One date prompt covers day, month and year, so parts that are read again add nothing to the
    // expected text.
    return friend_prompt(number) + phone_prompt + date_prompt + salary_prompt;
}

// A friend whose salary is typed the way the record shows it.
struct Friend {
    std::string fam, tel;
    int den, mes, god;
    // Kept as text so that the same characters serve as input and as expected output. A salary
    // that is shown differently, such as 1000000 shown as 1e+06, needs the record() overload that
    // takes four strings.
    std::string salary;
};

// The answers follow the order of the prompts, one line for each prompt. For `ana` this gives the
// surname, 0881234567, "5 3 1990" and 1200.5, each ended by a newline.
std::string typed(const Friend& f)
{
    return f.fam + "\n" + f.tel + "\n" + std::to_string(f.den) + " " + std::to_string(f.mes) + " " +
           std::to_string(f.god) + "\n" + f.salary + "\n";
}

// Adds no blank line at the end. When the friends leave room in the register, the caller must
// append "\n" to end the entry.
std::string typed(const std::vector<Friend>& friends)
{
    std::string text;
    for (const auto& f : friends) text += typed(f);
    return text;
}

// Takes the date and salary as finished text, for cases where what is typed and what is shown
// differ.
std::string record(const std::string& fam, const std::string& tel, const std::string& date,
                   const std::string& salary)
{
    return "\n\n Фамилия: " + fam + "\n Номер на мобилен телефон: " + tel +
           "\n Рождена дата: " + date + " г.\n Заплата: " + salary + " лева" + hold;
}

// Day and month get no leading zero: 5, 3 and 1990 become "5.3.1990".
std::string record(const Friend& f)
{
    return record(f.fam, f.tel,
                  std::to_string(f.den) + "." + std::to_string(f.mes) + "." + std::to_string(f.god),
                  f.salary);
}

std::string records(const std::vector<Friend>& friends)
{
    std::string text;
    for (const auto& f : friends) text += record(f);
    return text;
}

// The entry screen up to its list, for friends numbered from `first` on.
std::string entering(int first, const std::vector<Friend>& friends)
{
    // A single clear opens the whole entry, however many friends follow. `first` is one more than
    // the number already registered: after one friend, entering(2, {boris, vera}) expects the
    // prompts for friends 2 and 3.
    std::string text = cls;
    for (std::size_t i = 0; i < friends.size(); ++i) text += prompts(first + static_cast<int>(i));
    return text;
}

// Entry of every friend the register takes: the full message and the list.
std::string filling(const std::vector<Friend>& friends)
{
    // Holds only when the register was empty and `friends` is exactly as long as the count given
    // at the start. The full message then follows the last salary with no further surname prompt.
    return entering(1, friends) + full + list_heading + records(friends);
}

// The three friends cover the three operator prefixes. The dates of `boris` and `vera` also sit on
// the upper and lower limits, 31.12.2008 and 1.1.1950, his surname contains spaces, and her salary
// is negative.
const Friend ana{"Петрова", "0881234567", 5, 3, 1990, "1200.5"};
const Friend boris{"Ван дер Берг", "0877654321", 31, 12, 2008, "800"};
const Friend vera{"Колева", "0899000111", 1, 1, 1950, "-20"};

// A whole run: what is typed, and what the screen shows for it.
struct Script {
    // `input` and `shown` must grow in step: a test that appends to one directly has to append the
    // matching text to the other.
    std::string input;
    std::string shown = start + count_prompt;

    // Adds the last newline itself, so a test passes the count without one. `shown` already holds
    // one count prompt; a test that has counts refused appends the repeated ones.
    explicit Script(const std::string& count) : input(count + "\n") {}

    // The menu, the choice with what it asks, and its screen, which stays
    // 3 seconds before the menu clears it.
    void choose(const std::string& typed_in, const std::string& screen)
    {
        // `typed_in` starts with the menu number and its newline, followed by whatever the choice
        // itself reads. The menu is expected before the screen because it is shown before the
        // choice is read.
        input += typed_in;
        shown += menu + screen + hold;
    }

    // The script's count must equal friends.size(), as filling() expects the full message right
    // after the last friend.
    void fill(const std::vector<Friend>& friends)
    {
        choose("1\n" + typed(friends), filling(friends));
    }

    // Belongs at the end of a script. It does not go through choose(), because `farewell` already
    // includes its pause and a second one would be expected.
    void leave()
    {
        input += "5\n";
        shown += menu + farewell;
    }
};

void expect_run(const Script& script)
{
    // A failed ASSERT_TRUE leaves only this helper, not the test that called it, so a loop over
    // cases goes on to its next case.
    auto t = suite::run("buddylist", script.input);
    ASSERT_TRUE(suite::finished(t));
    EXPECT_TRUE(suite::same_run(t.raw, script.shown));
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.errors, "");
}

// A register of friends who differ in their salaries only.
std::vector<Friend> earning(const std::vector<std::string>& salaries)
{
    std::vector<Friend> friends;
    // The numbers must differ, or entry would refuse them as already known. The index is appended
    // to nine characters, so the required length of ten holds for up to ten friends.
    for (std::size_t i = 0; i < salaries.size(); ++i)
        friends.push_back({"Приятел " + std::to_string(i + 1), "088000000" + std::to_string(i), 1,
                           1, 1990, salaries[i]});
    return friends;
}

// ---- Start, menu and exit -----------------------------------------------

TEST(BuddylistStart, TheCountIsAskedAgainUntilItLiesFromOneToThirty)
{
    Script s("0\n31\nдве\n-3\n30");
    // Four refusals, 0, 31, a word and -3, repeat the prompt four times after the one that Script
    // starts with; 30 is then accepted.
    s.shown += count_prompt + count_prompt + count_prompt + count_prompt;
    s.leave();
    expect_run(s);
}

TEST(BuddylistMenu, AnUnlistedChoiceShowsTheMenuAgainWithoutAMessage)
{
    Script s("1");
    s.input += "0\n6\n-1\nпет\n";
    // One menu for each of the four ignored choices. choose() would not fit here, since it would
    // expect a pause after each; leave() adds the fifth menu, where 5 is typed.
    s.shown += menu + menu + menu + menu;
    s.leave();
    expect_run(s);
}

TEST(BuddylistMenu, SearchGroupsAndRankingOfAnEmptyRegisterSaySoAndWait)
{
    Script s("3");
    s.choose("2\n", empty);
    s.choose("3\n", empty);
    s.choose("4\n", empty);
    s.leave();
    expect_run(s);
}

// Wherever input ends, the program ends at once, with status 0.
TEST(BuddylistMenu, EndOfInputEndsTheProgramWithStatusZero)
{
    struct Case {
        std::string input, shown;
    };
    // Everything shown up to the first surname prompt. Each case below ends at the prompt whose
    // answer is missing, with no farewell or pause after it.
    const std::string entry = start + count_prompt + menu + cls + friend_prompt(1);
    // In the case with "5 3" the year is missing, so the salary prompt must not appear yet.
    const std::vector<Case> cases = {
        {"", start + count_prompt},
        {"2\n", start + count_prompt + menu},
        {"2\n1\n", entry},
        {"2\n1\nПетрова\n", entry + phone_prompt},
        {"2\n1\nПетрова\n0881234567\n5 3\n", entry + phone_prompt + date_prompt},
        {"2\n1\nПетрова\n0881234567\n5 3 1990\n",
         entry + phone_prompt + date_prompt + salary_prompt},
    };
    for (const auto& c : cases) {
        auto t = suite::run("buddylist", c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        EXPECT_TRUE(suite::same_run(t.raw, c.shown)) << c.input;
        EXPECT_EQ(t.status, 0) << c.input;
        EXPECT_EQ(t.errors, "") << c.input;
    }
}

TEST(BuddylistMenu, ThePeoplesBuildShowsTheSameTextOnAPipe)
{
    suite::Options options;
    options.fast_clock = true;
    options.timeout = 30s;
    Script s("1");
    s.leave();
    auto t = suite::run_terminal("buddylist", s.input, options);
    ASSERT_TRUE(suite::finished(t));
    // The code-page command reports itself before the screen is cleared.
    EXPECT_EQ(t.raw, "Active code page: 1251\n" + suite::parse_transcript(s.shown).text);
    EXPECT_EQ(t.status, 0);
}

// ---- Entering friends ---------------------------------------------------

TEST(BuddylistEntry, FillingTheRegisterEndsEntryWithTheFullMessageAndTheList)
{
    Script s("2");
    s.fill({ana, boris});
    s.leave();
    expect_run(s);
}

TEST(BuddylistEntry, AnEmptySurnameForTheFirstFriendEndsEntryWithNoRecord)
{
    Script s("3");
    s.choose("1\n\n", cls + friend_prompt(1) + list_heading + empty);
    // The search still finds the register empty, so the abandoned entry left nothing behind.
    s.choose("2\n", empty);
    s.leave();
    expect_run(s);
}

TEST(BuddylistEntry, EntryAgainAppendsAndAFullRegisterGoesStraightToTheList)
{
    Script s("3");
    s.choose("1\n" + typed(ana) + "\n",
             entering(1, {ana}) + friend_prompt(2) + list_heading + records({ana}));
    s.choose("1\n" + typed({boris, vera}),
             entering(2, {boris, vera}) + full + list_heading + records({ana, boris, vera}));
    // Only the menu choice is typed: with three of three places taken, no surname is asked for.
    s.choose("1\n", cls + full + list_heading + records({ana, boris, vera}));
    s.leave();
    expect_run(s);
}

// Input typed with CR LF line ends: the blank line still ends entry, and no
// CR is kept in a surname.
TEST(BuddylistEntry, LinesEndedByCrLfReadLikeLinesEndedByLf)
{
    Script s("3");
    s.choose("1\n" + typed({ana, boris}) + "\n",
             entering(1, {ana, boris}) + friend_prompt(3) + list_heading + records({ana, boris}));
    s.choose("2\n12\n", month_prompt + month_heading + records({boris}));
    s.leave();
    std::string crlf;
    // Every newline is converted, those after the count and the menu choices included, while
    // `shown` stays as it was: the same screens are expected for both kinds of line end.
    for (char c : s.input) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    s.input = crlf;
    expect_run(s);
}

TEST(BuddylistEntry, TheRegisterHoldsThirtyFriends)
{
    std::vector<Friend> friends;
    // Each value stays acceptable for all thirty: the numbers end in 10 to 39 and so are distinct
    // and ten characters long, the days run from 1 to 30, the months wrap after 12, and the years
    // run from 1950 to 1979.
    for (int i = 0; i < 30; ++i)
        friends.push_back({"Приятел " + std::to_string(i + 1), "08800000" + std::to_string(10 + i),
                           1 + i, 1 + i % 12, 1950 + i, std::to_string(100 * (i + 1))});
    Script s("30");
    s.fill(friends);
    s.choose("1\n", cls + full + list_heading + records(friends));
    s.leave();
    expect_run(s);
}

// A surname is one whole line, spaces included, of at most 19 characters.
TEST(BuddylistEntry, ASurnameKeepsItsFirstNineteenCharacters)
{
    struct Case {
        std::string choice, line, kept;
    };
    // The two lines of 24 letters, one Cyrillic and one Latin, both keep 19, so the limit counts
    // characters in either alphabet. The lines of exactly 19 letters and of one letter are kept
    // whole.
    const std::vector<Case> cases = {
        {"1\n", "Петрова", "Петрова"},
        {"1\n", "Ван дер Берг", "Ван дер Берг"},
        {"1\n", "Абвгдежзийклмнопрст", "Абвгдежзийклмнопрст"},
        {"1\n", "Абвгдежзийклмнопрстуфхцч", "Абвгдежзийклмнопрст"},
        {"1\n", "Abcdefghijklmnopqrstuvwx", "Abcdefghijklmnopqrs"},
        {"1\n", "Ж", "Ж"},
        // What is left of the choice's line is not the surname.
        {"1 Иванов\n", "Петрова", "Петрова"},
    };
    for (const auto& c : cases) {
        // Two copies that differ only in the surname: one supplies the input, the other the
        // expected record.
        Friend typed_friend = ana, kept = ana;
        typed_friend.fam = c.line;
        kept.fam = c.kept;
        Script s("1");
        s.choose(c.choice + typed(typed_friend), filling({kept}));
        s.leave();
        SCOPED_TRACE(c.line);
        expect_run(s);
    }
}

// Only the length is tested, in characters: ten of them, whatever they are.
TEST(BuddylistEntry, APhoneWordOtherThanTenCharactersIsAskedAgain)
{
    struct Case {
        std::string words;
        // How often the phone prompt appears, the first time included.
        int asked;
        std::string kept;
    };
    // The first case tries nine characters, then eleven, then ten, so the prompt appears three
    // times. The word of fifty digits is refused once as a whole, not split into pieces of ten.
    const std::vector<Case> cases = {
        {"088123456\n08812345678\n0881234567\n", 3, "0881234567"},
        {"12345678901234567890123456789012345678901234567890\n0881234567\n", 2, "0881234567"},
        {"08a1b2c3d4\n", 1, "08a1b2c3d4"},
        {"АБВГД\nАБВГДЕЖЗИЙ\n", 2, "АБВГДЕЖЗИЙ"},
    };
    for (const auto& c : cases) {
        std::string asked;
        for (int i = 0; i < c.asked; ++i) asked += phone_prompt;
        Script s("1");
        // The surname is typed and prompted for once: a wrong length repeats only the phone
        // prompt, whereas a number already taken starts the friend again from the surname.
        s.choose("1\nПетрова\n" + c.words + "5 3 1990\n1200.5\n",
                 cls + friend_prompt(1) + asked + date_prompt + salary_prompt + full +
                     list_heading + record("Петрова", c.kept, "5.3.1990", "1200.5"));
        s.leave();
        SCOPED_TRACE(c.words);
        expect_run(s);
    }
}

TEST(BuddylistEntry, AKnownNumberIsRefusedAndTheSameFriendIsAskedAgain)
{
    Friend third = vera;
    Script s("3");
    // The third friend is tried with the number of `boris`, then with that of `ana`, and then with
    // a new one. Each refusal goes back to the surname, and the prompt keeps saying friend 3.
    s.choose("1\n" + typed({ana, boris}) + third.fam + "\n" + boris.tel + "\n" + third.fam + "\n" +
                 ana.tel + "\n" + typed(third),
             entering(1, {ana, boris}) + friend_prompt(3) + phone_prompt + taken +
                 friend_prompt(3) + phone_prompt + taken + prompts(3) + full + list_heading +
                 records({ana, boris, third}));
    s.leave();
    expect_run(s);
}

TEST(BuddylistEntry, ANumberEnteredInAnEarlierChoiceIsRefusedToo)
{
    Script s("2");
    s.choose("1\n" + typed(ana) + "\n",
             entering(1, {ana}) + friend_prompt(2) + list_heading + records({ana}));
    s.choose("1\n" + boris.fam + "\n" + ana.tel + "\n" + typed(boris),
             cls + friend_prompt(2) + phone_prompt + taken + prompts(2) + full + list_heading +
                 records({ana, boris}));
    s.leave();
    expect_run(s);
}

// Day, month and year are read again, silently, until each lies in its range;
// the day is not tested against the month.
TEST(BuddylistEntry, ADatePartOutOfRangeIsReadAgainSilently)
{
    struct Case {
        std::string typed, shown;
    };
    // In the first case the day skips 0 and 32 and takes 31, the month skips 0 and 13 and takes 2,
    // and the year skips 1949 and 2009 and takes 2008. A word in place of a number is passed over
    // in the same way.
    const std::vector<Case> cases = {
        {"0\n32\n31\n0\n13\n2\n1949\n2009\n2008\n", "31.2.2008"},
        {"1 1 1950\n", "1.1.1950"},
        {"31 12 2008\n", "31.12.2008"},
        {"пети\n5\nмарт\n3\n-1990\n1990\n", "5.3.1990"},
    };
    for (const auto& c : cases) {
        Script s("1");
        // `ana` is used here only for the prompts of one complete entry. The date prompt is
        // expected once, however many parts are read again.
        s.choose("1\nПетрова\n0881234567\n" + c.typed + "1200.5\n",
                 entering(1, {ana}) + full + list_heading +
                     record("Петрова", "0881234567", c.shown, "1200.5"));
        s.leave();
        SCOPED_TRACE(c.typed);
        expect_run(s);
    }
}

// Any number is a salary, shown in the stream's default notation.
TEST(BuddylistEntry, TheSalaryIsShownInDefaultNotation)
{
    struct Case {
        std::string typed;
        int asked;
        std::string shown;
    };
    // Default notation keeps six significant digits: 1234.5678 becomes 1234.57, and 1000000 needs
    // seven, so it turns into 1e+06. Small values change between 0.0001 and 0.00001. A word and
    // 1e40, which is beyond the range of a 32-bit float, are asked for again.
    const std::vector<Case> cases = {
        {"1200.5\n", 1, "1200.5"},     {"1000000\n", 1, "1e+06"},    {"999999\n", 1, "999999"},
        {"1234.5678\n", 1, "1234.57"}, {"-20\n", 1, "-20"},          {"0.0001\n", 1, "0.0001"},
        {"0.00001\n", 1, "1e-05"},     {"много\n1500\n", 2, "1500"}, {"1e40\n700\n", 2, "700"},
    };
    for (const auto& c : cases) {
        std::string asked;
        for (int i = 0; i < c.asked; ++i) asked += salary_prompt;
        Script s("1");
        s.choose("1\nПетрова\n0881234567\n5 3 1990\n" + c.typed,
                 cls + friend_prompt(1) + phone_prompt + date_prompt + asked + full + list_heading +
                     record("Петрова", "0881234567", "5.3.1990", c.shown));
        s.leave();
        SCOPED_TRACE(c.typed);
        expect_run(s);
    }
}

// ---- Month search -------------------------------------------------------

TEST(BuddylistSearch, FriendsBornInTheMonthAreShownInOrderOfEntry)
{
    Friend march = vera;
    march.mes = 3;
    Friend may = boris;
    may.mes = 5;
    Script s("3");
    s.fill({ana, may, march});
    s.choose("2\n3\n", month_prompt + month_heading + records({ana, march}));
    s.choose("2\n5\n", month_prompt + month_heading + records({may}));
    // 13 is not refused despite the range in the prompt: it is searched for and matches nobody. In
    // the next step only the word repeats the prompt, while 0 is searched for like 13.
    s.choose("2\n13\n", month_prompt + month_heading + nobody_that_month);
    s.choose("2\nмарт\n0\n", month_prompt + month_prompt + month_heading + nobody_that_month);
    s.leave();
    expect_run(s);
}

// ---- Operator groups ----------------------------------------------------

TEST(BuddylistGroups, EachOperatorsFriendsAreListedInAscendingOrderOfNumber)
{
    auto with_tel = [](const std::string& fam, const std::string& tel) {
        return Friend{fam, tel, 1, 1, 1990, "500"};
    };
    // `c` begins with 086 and `h` with 08a, so neither may appear in a group. The others are named
    // out of numeric order, so that listing them as entered would fail.
    Friend a = with_tel("Първи", "0889999999"), b = with_tel("Втори", "0871234567"),
           c = with_tel("Трети", "0860000000"), d = with_tel("Четвърти", "0881111111"),
           e = with_tel("Пети", "0893333333"), f = with_tel("Шести", "0891111111"),
           g = with_tel("Седми", "0892222222"), h = with_tel("Осми", "08a0000000");
    // The smallest Telenor number comes last: every pass reaches the end.
    Script s("8");
    s.fill({a, b, h, c, d, e, g, f});
    // Mtel expects 0881111111 before 0889999999, and Telenor expects 0891111111, 0892222222,
    // 0893333333, although they were entered as `e`, `g`, `f`.
    s.choose("3\n", vivatel + record(b) + mtel + records({d, a}) + telenor + records({f, g, e}));
    // The register itself keeps the order of entry.
    s.choose("1\n", cls + full + list_heading + records({a, b, h, c, d, e, g, f}));
    s.leave();
    expect_run(s);
}

TEST(BuddylistGroups, AGroupWithNoMemberShowsItsHeadingOnly)
{
    Friend mtel_friend = ana, nowhere = boris;
    // Replaces the 087 number of `boris`, which leaves the Vivatel and Telenor groups without
    // members.
    nowhere.tel = "0860000000";
    Script s("2");
    s.fill({mtel_friend, nowhere});
    s.choose("3\n", vivatel + mtel + record(mtel_friend) + telenor);
    s.leave();
    expect_run(s);
}

// ---- Ranking by salary --------------------------------------------------

struct Ranking {
    std::vector<std::string> salaries;
    std::vector<std::size_t> ranked;  // positions in order of entry
};

// Asking twice shows the same ranking: the stored salaries never change.
void expect_rankings(const std::vector<Ranking>& cases)
{
    for (const auto& c : cases) {
        auto friends = earning(c.salaries);
        std::string ranking = ranking_heading, label;
        // `ranked` counts from 0 while the surnames made by earning() count from 1, so position 1
        // is the friend whose surname ends in 2.
        for (std::size_t k : c.ranked) ranking += record(friends[k]);
        for (const auto& salary : c.salaries) label += salary + " ";
        // The count is taken from the case itself, which meets the condition of fill() that the
        // register ends up exactly full.
        Script s(std::to_string(friends.size()));
        s.fill(friends);
        s.choose("4\n", ranking);
        s.choose("4\n", ranking);
        s.leave();
        SCOPED_TRACE(label);
        expect_run(s);
    }
}

TEST(BuddylistRanking, TheHighestSalariesComeFirstAndTiesGoToTheFirstEntered)
{
    // In the first case the two salaries of 900 keep their order of entry, positions 1 and 2, and
    // 500 at position 0 comes third. With fewer than three friends, the ranking ends after the
    // last of them.
    expect_rankings({
        {{"500", "900", "900", "100"}, {1, 2, 0}},
        {{"100", "200", "300", "400", "500"}, {4, 3, 2}},
        {{"300", "700"}, {1, 0}},
        {{"250"}, {0}},
    });
}

TEST(BuddylistRanking, NobodyIsRankedTwiceWhenFewEarnMoreThanZero)
{
    // Zero and negative salaries are ranked like any others: 0, -5, 0 gives positions 0, 2, 1.
    // With 100, 0, 0, 50 the third place is a tie at zero, which goes to position 1.
    expect_rankings({
        {{"0", "-5", "0"}, {0, 2, 1}},
        {{"-5", "-3"}, {1, 0}},
        {{"100", "0", "0", "50"}, {0, 3, 1}},
    });
}

}  // namespace
