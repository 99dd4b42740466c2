// fxconvert as a person sees it: the rate files read at start, the main menu
// and its two ways out, the amount and currency screens, the result screens
// with their number formats over a run, the rate listing, and what a missing
// or faulty rate file does. Every test runs in a directory of its own.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/suite.h"

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

// ---- The screens, written out ------------------------------------------

const std::string cls = "⟦cls⟧", key = "⟦key⟧", pause = "⟦pause⟧";

std::string attr(int attribute) { return suite::marker("attr " + std::to_string(attribute)); }

// Kept apart from the menu because an entry that is no number brings back this prompt alone,
// without a cleared screen or the four entries.
const std::string menu_prompt = "\n\t\tYour choice is: ";
const std::string menu = cls + attr(7) +
                         "\n\n\t1.Calculate from BGN to foreign currency"
                         "\n\t2.Calculate from foreign currency to BGN"
                         "\n\t3.See all exchange rates"
                         "\n\t4.Exit" +
                         menu_prompt;
// The menu once its choice has been read.
const std::string chosen = menu + "\n";

const std::string footer =
    "\n Modification by: Nevena Kalcheva, DRP, 1 course, 3 group, 27058364. 23.3.2017 \n\n";

// A separate string because a rejected amount repeats just this prompt below the first one, with
// the heading left standing.
const std::string enter_value = "\n\tEnter value: ";
const std::string dots = "\n........................................";
const std::string from_bgn_amount =
    cls + attr(11) + "\nCalculate from BGN to foreign currency" + dots + enter_value;
const std::string to_bgn_amount =
    cls + attr(11) + "\nCalculate from foreign currency to BGN" + dots + enter_value;

// Both directions share this list. Its order is also the order of the rates in both files and of
// the columns in the listing, so choice 2 must pick the second rate, ATS.
const std::string currency_menu =
    "\n\t1. Euro\n\t2. Austrian shilling\n\t3. Belgian franc\n\t4. German mark\n\t5. French franc"
    "\n\t\tEnter your choice: ";
const std::string invert_to =
    cls + "\n\n\tChoose the currency you want to invert to" + currency_menu;
const std::string invert_from =
    cls + "\n\n\tChoose the currency you want to invert from" + currency_menu;

// There is no clear at the front: the message follows the currency prompt on the same screen, and
// the next clear comes from the main menu.
const std::string incorrect =
    attr(12) + "\nYour choice is incorrect." + suite::marker("sleep 2000");

// The numbers of one result screen as they are printed.
struct Figures {
    // Kept as text because the tests check digits and notation, not values. Both `first` and
    // `second` are amount times rate: 100 at 0.511292 is 51.1292 in the one and 51.1 in the other.
    std::string amount, rate, first, second;
};

// A result screen and its ten-second hold.
std::string result(const std::string& from, const std::string& to, const Figures& n)
{
    // The amount is printed three times with the same digits. The change to three digits falls
    // between the last amount and the last product: a first screen for 1234567 ends in
    // "1.23457e+06 BGN = 6.31e+05 EUR".
    return cls + attr(8) + "\nThe currency you invert from is " + from + "." +
           "\nThe currency you invert to is " + to + "." + "\nThe value you entered is " +
           n.amount + "\nThe exchange rate is 1 " + from + " for " + n.rate + " " + to + ".\n" +
           n.amount + " " + from + " = " + n.first + " " + to + ".\n" + n.amount + " " + from +
           " = " + n.second + " " + to + ".\n" + suite::marker("sleep 10000");
}

// Columns are ten characters wide and right-aligned, seven blanks and a three-letter code, to
// stand over the numbers of the rate rows.
const std::string codes = "       EUR       ATS       BEF       DEM       FRF\n";
// Separate from the listing because text typed here repeats the prompt without the tables.
const std::string back = "\n\nPress 1 to go back to main menu ";

// The rate listing up to its prompt, from its two rows of rates.
std::string listing(const std::string& from_bgn_rates, const std::string& to_bgn_rates)
{
    // The titles use attribute 5 and the tables 14, so the attribute changes four times. Nothing
    // is expected after the answer to the prompt: the main menu's clear follows directly.
    return cls + attr(5) + "\n\nThe exchange rate from BGN to foreign currency.\n" + attr(14) +
           codes + from_bgn_rates + "\n" + attr(5) +
           "\n\nThe exchange rate from foreign currency to BGN.\n" + attr(14) + codes +
           to_bgn_rates + "\n" + back;
}

// The rates of most tests: foreign units for 1 BGN on one line, BGN for one
// foreign unit one a line.
const std::string rates1 = "0.511292 5 20.5 1 3.4\n";
// These are not the reciprocals of the first file. 100 ATS gives 14.2136 with 0.142136, while
// dividing by the 5 of the first file would give 20, so a conversion that took the wrong file
// shows up.
const std::string rates2 = "1.95583\n0.142136\n0.0484837\n1\n0.298164\n";
const std::string rates1_row = "  0.511292         5      20.5         1       3.4";
const std::string rates2_row = "   1.95583  0.142136 0.0484837         1  0.298164";

// Six-digit form, which holds only until a result screen has been shown. After that a test has to
// spell out the rounded rows itself.
const std::string both_files_listed = listing(rates1_row, rates2_row);

// ---- Running it ----------------------------------------------------------

// A working directory of its own, with the rate files a test writes there.
class FxConvert : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no rate file carries over to
    // another test. Several runs inside one test do share the directory.
    suite::TempDir dir;

    void write(std::string_view name, std::string_view contents) const
    {
        suite::write_file(dir / name, contents);
    }
    // The order matters: `one` holds foreign units for 1 BGN and `two` holds BGN for one foreign
    // unit.
    void write_rates(std::string_view one, std::string_view two) const
    {
        write("currency1.txt", one);
        write("currency2.txt", two);
    }
    // Tests that need another build or other privileges call the suite themselves and start from
    // these options, so that they still run in the test's directory.
    suite::Options options() const
    {
        suite::Options o;
        o.directory = dir.path();
        o.timeout = 10s;
        return o;
    }
    // The whole input is given up front. Most scripts end in "0", which leaves the main menu with
    // just a line break, so their expected text closes with `chosen`.
    suite::Transcript run(std::string_view input) const
    {
        return suite::run("fxconvert", input, options());
    }
};

// Most tests start from both usual rate files.
class FxConvertRun : public FxConvert {
protected:
    // GoogleTest calls this before the test body. Tests that need a missing or different file
    // derive from FxConvert instead and start with an empty directory.
    void SetUp() override { write_rates(rates1, rates2); }
};

// Compares the raw transcript, markers included, so clears, attributes and holds must come in the
// right order too. The checks do not stop the test. Loops therefore assert `finished` first, which
// ends them at the first hanging run and names its input.
void expect_run(const suite::Transcript& t, const std::string& expected, int status = 0)
{
    EXPECT_TRUE(suite::finished(t));
    EXPECT_TRUE(suite::same_run(t.raw, expected));
    EXPECT_EQ(t.status, status);
    EXPECT_EQ(t.errors, "");
}

// ---- Main menu and the ways out --------------------------------------------

TEST_F(FxConvertRun, ANumberOutsideOneToFourEndsAtOnceWithStatusZero)
{
    // 2147483647 is the largest 32-bit int: it still reads as a number and so ends the program,
    // while the larger value in the test of non-numbers is asked again.
    for (std::string input : {"0\n", "5\n", "-1\n", "2147483647\n"}) {
        auto t = run(input);
        ASSERT_TRUE(suite::finished(t)) << input;
        // Only the end of line after the choice: no message.
        expect_run(t, chosen);
    }
}

TEST_F(FxConvertRun, EntryFourShowsTheFooterWaitsForAKeyAndEndsWithStatusOne)
{
    // The end of line after the choice and the footer's own line break leave
    // an empty line above it.
    expect_run(run("4\n"), chosen + footer + pause, 1);
}

TEST_F(FxConvertRun, AMenuEntryThatIsNoNumberAsksTheSamePromptAgain)
{
    // Text, and a number too large for an int, are not out-of-range choices
    // that would end the program.
    auto t = run("abc\n99999999999\n3 4\n0\n");
    // The 4 typed after the 3 answers the listing's prompt, which leaves 0 for the main menu. If
    // the rest of the line were dropped, 0 would answer the listing and the run would stop at a
    // bare `menu`, without the line break of `chosen`.
    expect_run(t, menu + menu_prompt + menu_prompt + "\n" + both_files_listed + chosen);
}

TEST_F(FxConvertRun, TheEndOfInputEndsTheProgramAtEveryPromptWithStatusZero)
{
    // One case for each prompt that can be waiting when the input runs out. A run that stops at
    // the main menu ends in `menu`, not `chosen`, because the line break is printed once a choice
    // has been read.
    struct Case {
        std::string input, shown;
    } cases[] = {
        {"", menu},
        {"1\n", chosen + from_bgn_amount},
        {"2\n", chosen + to_bgn_amount},
        {"1\n100\n", chosen + from_bgn_amount + invert_to},
        {"2\n100\n", chosen + to_bgn_amount + invert_from},
        {"3\n", chosen + both_files_listed},
        {"1\n100\n1\n", chosen + from_bgn_amount + invert_to +
                            result("BGN", "EUR", {"100", "0.511292", "51.1292", "51.1"}) + menu},
    };
    for (const auto& c : cases) {
        auto t = run(c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        expect_run(t, c.shown);
    }
}

// ---- Conversions -------------------------------------------------------------

TEST_F(FxConvertRun, TheFirstResultShowsSixDigitsAndEveryLaterNumberThree)
{
    auto t = run("1\n100\n1\n1\n100\n1\n0\n");
    // Both rounds pass through the same screens. Only the numbers differ: the first result leaves
    // the precision at three digits, so the second prints the rate as 0.511.
    const std::string screens = chosen + from_bgn_amount + invert_to;
    expect_run(t, screens + result("BGN", "EUR", {"100", "0.511292", "51.1292", "51.1"}) + screens +
                      result("BGN", "EUR", {"100", "0.511", "51.1", "51.1"}) + chosen);
}

TEST_F(FxConvertRun, EveryCurrencyConvertsWithItsOwnRateAndCodes)
{
    struct Case {
        std::string choice, currency;
        Figures shown;
    };
    // Each case is a run of its own, so each shows a first result screen. 2050 has four digits
    // before the point, one more than the precision of three, and so turns into 2.05e+03.
    const Case from_bgn[] = {
        {"1", "EUR", {"100", "0.511292", "51.1292", "51.1"}},
        {"2", "ATS", {"100", "5", "500", "500"}},
        {"3", "BEF", {"100", "20.5", "2050", "2.05e+03"}},
        {"4", "DEM", {"100", "1", "100", "100"}},
        {"5", "FRF", {"100", "3.4", "340", "340"}},
    };
    // Here the rate is multiplied as well, not divided by: 100 times 1.95583 is 195.583, then 196
    // at three digits.
    const Case to_bgn[] = {
        {"1", "EUR", {"100", "1.95583", "195.583", "196"}},
        {"2", "ATS", {"100", "0.142136", "14.2136", "14.2"}},
        {"3", "BEF", {"100", "0.0484837", "4.84837", "4.85"}},
        {"4", "DEM", {"100", "1", "100", "100"}},
        {"5", "FRF", {"100", "0.298164", "29.8164", "29.8"}},
    };
    for (const auto& c : from_bgn) {
        auto t = run("1\n100\n" + c.choice + "\n0\n");
        ASSERT_TRUE(suite::finished(t)) << c.currency;
        expect_run(
            t, chosen + from_bgn_amount + invert_to + result("BGN", c.currency, c.shown) + chosen);
    }
    for (const auto& c : to_bgn) {
        auto t = run("2\n100\n" + c.choice + "\n0\n");
        ASSERT_TRUE(suite::finished(t)) << c.currency;
        expect_run(
            t, chosen + to_bgn_amount + invert_from + result(c.currency, "BGN", c.shown) + chosen);
    }
}

TEST_F(FxConvertRun, AnyAmountIsConvertedAsTyped)
{
    // The product comes from the amount as typed, not as displayed: 1234567 times 0.511292 is
    // about 631224.2, while the displayed 1.23457e+06 would give 631226.
    struct Case {
        std::string typed;
        Figures shown;
    } cases[] = {
        {"1234567", {"1.23457e+06", "0.511292", "631224", "6.31e+05"}},
        {"-100", {"-100", "0.511292", "-51.1292", "-51.1"}},
        {"0", {"0", "0.511292", "0", "0"}},
        {"1e-5", {"1e-05", "0.511292", "5.11292e-06", "5.11e-06"}},
        {"  2.50", {"2.5", "0.511292", "1.27823", "1.28"}},
    };
    for (const auto& c : cases) {
        auto t = run("1\n" + c.typed + "\n1\n0\n");
        ASSERT_TRUE(suite::finished(t)) << c.typed;
        expect_run(t,
                   chosen + from_bgn_amount + invert_to + result("BGN", "EUR", c.shown) + chosen);
    }
}

TEST_F(FxConvertRun, LaterResultScreensAndTheListingKeepThreeDigits)
{
    // Three conversions, the listing and the way out. The second result is exactly -10.25, a tie
    // that rounds to the even digit, -10.2. The large amount keeps six digits because it stands on
    // the first result screen.
    auto t = run("2\n1234567\n4\n1\n-0.5\n3\n2\n100\n3\n3\n1\n0\n");
    expect_run(t, chosen + to_bgn_amount + invert_from +
                      result("DEM", "BGN", {"1.23457e+06", "1", "1.23457e+06", "1.23e+06"}) +
                      chosen + from_bgn_amount + invert_to +
                      result("BGN", "BEF", {"-0.5", "20.5", "-10.2", "-10.2"}) + chosen +
                      to_bgn_amount + invert_from +
                      result("BEF", "BGN", {"100", "0.0485", "4.85", "4.85"}) + chosen +
                      listing("     0.511         5      20.5         1       3.4",
                              "      1.96     0.142    0.0485         1     0.298") +
                      chosen);
}

TEST_F(FxConvertRun, AnAmountThatIsNoNumberIsAskedAgain)
{
    // 1e999 is beyond the range of a double and is treated like text. After "abc" and "1e999" the
    // 100 is taken, so the prompt appears three times in all. The second conversion prints 0.142
    // because a result has already been shown.
    auto t = run("1\nabc\n1e999\n100\n2\n2\n--5\n100\n2\n0\n");
    expect_run(t, chosen + from_bgn_amount + enter_value + enter_value + invert_to +
                      result("BGN", "ATS", {"100", "5", "500", "500"}) + chosen + to_bgn_amount +
                      enter_value + invert_from +
                      result("ATS", "BGN", {"100", "0.142", "14.2", "14.2"}) + chosen);
}

TEST_F(FxConvertRun, AWrongCurrencyShowsTheRedMessageForTwoSecondsAndNoResult)
{
    // Unlike at the other prompts, text and oversized numbers are not asked again here. They count
    // as a wrong choice and lead back to the main menu, which reads the following 2.
    for (std::string choice : {"6", "0", "-3", "x", "99999999999"}) {
        auto t = run("1\n100\n" + choice + "\n2\n100\n" + choice + "\n0\n");
        ASSERT_TRUE(suite::finished(t)) << choice;
        expect_run(t, chosen + from_bgn_amount + invert_to + incorrect + chosen + to_bgn_amount +
                          invert_from + incorrect + chosen);
    }
}

TEST_F(FxConvertRun, AWrongCurrencyLeavesTheFirstResultScreenToCome)
{
    // No result screen was shown, so the precision is still six digits.
    auto t = run("1\n100\n9\n1\n100\n1\n0\n");
    expect_run(t, chosen + from_bgn_amount + invert_to + incorrect + chosen + from_bgn_amount +
                      invert_to + result("BGN", "EUR", {"100", "0.511292", "51.1292", "51.1"}) +
                      chosen);
}

// ---- The rate listing ----------------------------------------------------------

TEST_F(FxConvert, TheListingShowsSixDigitsBeforeAnyConversionAndThreeAfter)
{
    // A rate of eleven characters takes the room it needs and pushes the
    // rest of its row right.
    write_rates("0.511292 7.03553 20.6255 1 3.35385", "1.95583 0.142136 0.0000484838 1 0.298164");
    // 0.0000484838 is below 0.0001 and is therefore printed with an exponent: 4.84838e-05 fills
    // eleven places in a column of ten and touches its neighbour. At three digits it is 4.85e-05,
    // eight characters, and the columns line up again.
    auto t = run("3\n1\n1\n1\n1\n3\n1\n0\n");
    expect_run(t, chosen +
                      listing("  0.511292   7.03553   20.6255         1   3.35385",
                              "   1.95583  0.1421364.84838e-05         1  0.298164") +
                      chosen + from_bgn_amount + invert_to +
                      result("BGN", "EUR", {"1", "0.511292", "0.511292", "0.511"}) + chosen +
                      listing("     0.511      7.04      20.6         1      3.35",
                              "      1.96     0.142  4.85e-05         1     0.298") +
                      chosen);
}

TEST_F(FxConvertRun, TheListingsPromptGoesBackOnAnyNumberAndAsksAgainOnText)
{
    // The number's value does not matter, so 7 and -12 go back just as 1 does. The word "back" is
    // discarded as a whole and costs one repeated prompt.
    struct Case {
        std::string input, shown;
    } cases[] = {
        {"3\n1\n0\n", chosen + both_files_listed + chosen},
        {"3\n7\n0\n", chosen + both_files_listed + chosen},
        {"3\n-12\n0\n", chosen + both_files_listed + chosen},
        {"3\nback\n1\n0\n", chosen + both_files_listed + back + chosen},
    };
    for (const auto& c : cases) {
        auto t = run(c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        expect_run(t, c.shown);
    }
}

// ---- Rate files -----------------------------------------------------------------

TEST_F(FxConvert, FiveNumbersAreReadWhateverSeparatesThemAndWhateverFollows)
{
    // All of these hold the same five values, and the listing prints values rather than the file's
    // text, so 5.11292e-1 appears as 0.511292 and 0001 as 1. Reading stops after the fifth number,
    // even in the middle of "3.4abc".
    const std::string layouts[] = {
        "0.511292 5 20.5 1 3.4",
        "0.511292\n5\n20.5\n1\n3.4\n",
        "\n\t0.511292\t5\r\n\r\n  20.5 1\n3.4",
        "+0.511292 5e0 2.05E1 1. 3.4 and then anything: x, 7, ",
        "5.11292e-1 5.000 20.50 0001 3.4abc",
    };
    for (const auto& contents : layouts) {
        write_rates(contents, rates2);
        auto t = run("3\n1\n0\n");
        ASSERT_TRUE(suite::finished(t)) << contents;
        expect_run(t, chosen + both_files_listed + chosen);
    }
}

TEST_F(FxConvert, AMissingRateFileEndsAfterOneKeyWithStatusZero)
{
    // No clear or menu comes before these messages: the files are read before the first screen is
    // drawn, and the 1 in the input does not reach a menu.
    const std::string file1 = "Error opening file1\n" + key, file2 = "Error opening file2\n" + key;
    // Without the first file, the second is not looked at.
    expect_run(run("1\n"), file1);
    write("currency2.txt", rates2);
    expect_run(run("1\n"), file1);
    fs::remove(dir / "currency2.txt");
    write("currency1.txt", rates1);
    expect_run(run("1\n"), file2);
}

TEST_F(FxConvert, AFolderOrAPipeIsNoRateFile)
{
    // On Linux a folder can often be opened for reading and fails at the first read. The test asks
    // for the opening message, not "Error reading file1".
    fs::create_directory(dir / "currency1.txt");
    expect_run(run(""), "Error opening file1\n" + key);

    // A pipe nobody writes to would hold the program before its first line.
    fs::remove(dir / "currency1.txt");
    write("currency1.txt", rates1);
    // This has to be an assertion: if the pipe could not be made, the file would simply be missing
    // and the same message would let the test pass. Mode 0600 lets the owner read it, so
    // permissions are not the reason for the refusal.
    ASSERT_EQ(mkfifo((dir / "currency2.txt").c_str(), 0600), 0);
    expect_run(run(""), "Error opening file2\n" + key);
}

TEST_F(FxConvert, AnUnreadableRateFileCannotBeOpened)
{
    auto options = this->options();
    // Root may read a file whatever its permission bits say, so the test means something only when
    // the program runs without privileges. Where that cannot be arranged, the test is skipped with
    // the reason.
    if (auto why = suite::without_privileges(options)) GTEST_SKIP() << *why;
    write_rates(rates1, rates2);
    // The folder and the first file are open to anybody; the second to nobody.
    const auto to_everybody = fs::perms::group_exec | fs::perms::others_exec;
    // Execute permission on a folder is what lets another user reach the files in it by name.
    // Without it the first file would already fail to open.
    fs::permissions(dir.path(), to_everybody, fs::perm_options::add);
    fs::permissions(dir / "currency1.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Done after both files are written, since an ordinary owner could no longer open this one for
    // writing.
    fs::permissions(dir / "currency2.txt", fs::perms::none);
    expect_run(suite::run("fxconvert", "", options), "Error opening file2\n" + key);
}

TEST_F(FxConvert, AFileWithoutFiveNumbersFirstEndsAfterOneKeyWithStatusZero)
{
    // The numbers must come first and be separated by white space. A comma stops the reading after
    // the first number, a name before it, and 1e999 does not fit a double.
    const std::string faulty[] = {
        "",
        "0.511292 5 20.5\n",
        "0.511292 5 x 1 3.4",
        "0.511292,5,20.5,1,3.4",
        "EUR 0.511292 ATS 5 BEF 20.5 DEM 1 FRF 3.4",
        "0.511292 5 20.5 1e999 3.4",
    };
    for (const auto& contents : faulty) {
        write_rates(contents, rates2);
        auto t = run("1\n");
        ASSERT_TRUE(suite::finished(t)) << contents;
        expect_run(t, "Error reading file1\n" + key);

        // The good first file has to be put back, or the run would end there again and not reach
        // the second.
        write_rates(rates1, contents);
        t = run("1\n");
        ASSERT_TRUE(suite::finished(t)) << contents;
        expect_run(t, "Error reading file2\n" + key);
    }
    // A faulty first file ends the run before the second is looked at.
    write("currency1.txt", faulty[1]);
    fs::remove(dir / "currency2.txt");
    expect_run(run("1\n"), "Error reading file1\n" + key);
}

// ---- The people's build --------------------------------------------------------

TEST_F(FxConvertRun, ThePeoplesBuildShowsTheSameTextOnAPipe)
{
    auto t = suite::run_terminal("fxconvert", "3\n1\n5\n", options());
    // The same script in the usual build gives the text to compare with. It visits the listing and
    // leaves with 5, an out-of-range choice, so it meets no result screen and no ten-second hold.
    auto trace = run("3\n1\n5\n");
    EXPECT_TRUE(suite::finished(t));
    EXPECT_EQ(t.raw, trace.text);
    EXPECT_EQ(t.status, 0);
}

}  // namespace
