// rangecheck as a person sees it: a pair inside [10, 100] and its fraction,
// then a pair outside it and its sum; a pair that breaks its condition, or
// holds something that is not a number, is asked for again in full.
#include <string>

#include "support/suite.h"

namespace {

// Runs the rangecheck program on scripted input and compares its output with text put together
// here. The constants hold the fixed wording, fraction and sum make the two result lines, and
// whole_run joins them in the order the program prints them, up to the pause marker. Two tests
// check complete runs this way; the last one cuts the input short and spells out the partial
// output itself.
const std::string exercise =
    "\n Da se systawi programa, chrez koqto se izwyrshwa prowerka \n"
    "po wqhod, prowerqwa se izpylnenie na uslowie za 2 chisla:\n"
    " a) dali prinadlevat na daden chislow interwal; \n"
    " b) dali ne prinadlevat na daden chislow interwal.\n"
    " Wywevdaneto prodylvawa dokato ne se izpylnqt postawenite iziskwaniq.\n";
const std::string inside_heading = "\n Sledwashite stojnosti da sa w ukazaniq interwal:\n";
// Both prompts share one string with no line break between them, since typed input does not show
// up in the captured output. One copy stands for one full asking of the pair.
const std::string inside_pair = " Wywedete chislitel [10..100]:  Wywedete znamenatel [10..100]: ";
const std::string outside_heading = " Sledwashite stojnosti da sa izwyn ukazaniq interwal:\n";
const std::string outside_pair =
    " Wywedete sybiraemo 1 [10..100]:  Wywedete sybiraemo 2 [10..100]: ";

std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// The value comes in as finished text, not worked out here, so the cases also pin its rounding:
// 10/30 must read 0.333333.
std::string fraction(const std::string& c, const std::string& d, const std::string& value)
{
    return " Stojnostta na drob " + c + "/" + d + " = " + value + "\n";
}

std::string sum(const std::string& c, const std::string& d, const std::string& value)
{
    return " Sumata mevdu " + c + " + " + d + " = " + value + "\n";
}

// The counts are askings, not retries: 1 means the pair was taken at once. The fraction line sits
// between the two groups because it is printed before the second pair is asked for.
std::string whole_run(int inside_asked, const std::string& fraction_line, int outside_asked,
                      const std::string& sum_line)
{
    return exercise + inside_heading + repeated(inside_pair, inside_asked) + fraction_line +
           outside_heading + repeated(outside_pair, outside_asked) + sum_line +
           suite::marker("pause");
}

// The pair 10 100 shows that both bounds count as inside, and 9 101 that their nearest neighbours
// count as outside. Numbers may be split by a space or a line break.
TEST(RangeCheck, ShowsTheFractionOfThePairInsideAndTheSumOfThePairOutside)
{
    struct Case {
        std::string input, fraction_line, sum_line;
    } cases[] = {
        {"10 100\n9 101\n", fraction("10", "100", "0.1"), sum("9", "101", "110")},
        {"100\n10\n-5\n0\n", fraction("100", "10", "10"), sum("-5", "0", "-5")},
        {"10 30\n5 200\n", fraction("10", "30", "0.333333"), sum("5", "200", "205")},
        {"99 70\n-100 101\n", fraction("99", "70", "1.41429"), sum("-100", "101", "1")},
        // Numbers outside the interval may be as large as an int goes; their
        // sum is still exact.
        {"11 12\n2147483647 2147483647\n", fraction("11", "12", "0.916667"),
         sum("2147483647", "2147483647", "4294967294")},
        {"11 12\n-2147483648 -2147483648\n", fraction("11", "12", "0.916667"),
         sum("-2147483648", "-2147483648", "-4294967296")},
    };
    for (const auto& c : cases) {
        auto t = suite::run("rangecheck", c.input);
        // ASSERT_TRUE leaves the test function at once, so an unfinished run also skips the cases
        // after it; the EXPECT checks below report and carry on.
        ASSERT_TRUE(suite::finished(t)) << c.input;
        EXPECT_TRUE(suite::same_run(t.raw, whole_run(1, c.fraction_line, 1, c.sum_line)))
            << c.input;
        EXPECT_EQ(t.status, 0) << c.input;
        EXPECT_EQ(t.errors, "") << c.input;
    }
}

// One bad number refuses the whole pair. In the third case 9 101, 1000 -3 and 50 0 are turned down
// and 10 100 is taken, hence 4 askings. For the outside pair one number within the interval is
// enough to refuse, as with 50 5. In "ten 20" the 20 is dropped with its line, so 30 answers the
// second prompt.
TEST(RangeCheck, AsksAPairAgainInFullUntilItHoldsItsCondition)
{
    struct Case {
        std::string input;
        int inside_asked, outside_asked;
    } cases[] = {
        {"9 50\n10 100\n9 101\n", 2, 1},
        {"50 101\n10 100\n9 101\n", 2, 1},
        {"9 101\n1000 -3\n50 0\n10 100\n9 101\n", 4, 1},
        {"10 100\n5 50\n9 101\n", 1, 2},
        {"10 100\n50 5\n100 101\n10 9\n9 101\n", 1, 4},
        // Something that is not a number (or too large for an int) spoils the
        // pair; the rest of its line is dropped and the other prompt still asked.
        {"ten 20\n30\n10 100\n9 101\n", 2, 1},
        {"10\nx 100\n10 100\n9 101\n", 2, 1},
        {"10 100\n9\n2147483648\n9 101\n", 1, 2},
        {"10 100\nnine\n101\n9 101\n", 1, 2},
    };
    for (const auto& c : cases) {
        auto t = suite::run("rangecheck", c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        // Every case ends in the same accepted pairs, 10 100 and 9 101, so the result lines are
        // fixed and only the counts differ.
        EXPECT_TRUE(suite::same_run(t.raw, whole_run(c.inside_asked, fraction("10", "100", "0.1"),
                                                     c.outside_asked, sum("9", "101", "110"))))
            << c.input;
        EXPECT_EQ(t.status, 0) << c.input;
        EXPECT_EQ(t.errors, "") << c.input;
    }
}

// A prompt appears only once the number before it has been read, so after 9 50 is refused the text
// stops at the first prompt alone. No pause marker is expected in these runs, yet the status is
// still 0.
TEST(RangeCheck, EndsQuietlyWhenInputEndsAtAPrompt)
{
    struct Case {
        std::string input, expected;
    } cases[] = {
        {"", exercise + inside_heading + " Wywedete chislitel [10..100]: "},
        {"9 50\n", exercise + inside_heading + inside_pair + " Wywedete chislitel [10..100]: "},
        {"10 100\n9\n", exercise + inside_heading + inside_pair + fraction("10", "100", "0.1") +
                            outside_heading + outside_pair},
    };
    for (const auto& c : cases) {
        auto t = suite::run("rangecheck", c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        EXPECT_EQ(t.raw, c.expected) << c.input;
        EXPECT_EQ(t.status, 0) << c.input;
        EXPECT_EQ(t.errors, "") << c.input;
    }
}

}  // namespace
