// areamenu: the menu, each figure's prompts and area, letters of either case,
// an invalid letter, a radius typed with a fraction, text where a number is
// expected, and the end of input.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/suite.h"

namespace {

// Both tables open every expected text with this exactly once. The menu is kept apart from it
// because it comes back after each figure or refused letter, while the screen is cleared only at
// the start.
const std::string start = suite::marker("codepage 1251 report") + suite::marker("cls");
// Ends without a newline, and the expected texts hold no echo of what is typed, so the next prompt
// or message follows the last blank directly.
const std::string menu =
    "\n Моля, изберете фигура: \n"
    " C: Кръг \n"
    " R: Правоъгълник \n"
    " S: Квадрат \n"
    " T: Триъгълник \n"
    " Q: Изход \n\n"
    " Вашият избор е: ";
const std::string invalid = " Невалиден избор, опитайте пак. \n";
const std::string unit = " кв. см.\n";

const std::string radius = " Въведете радиуса на кръга: ";
const std::string length = " Въведете дължина на правоъгълника: ";
const std::string width = " Въведете ширина на правоъгълника: ";
const std::string square_side = " Въведете страна на квадрата :";
const std::string triangle_side = " Въведете страна на тръъгълника: ";
const std::string height = " Въведете височината, към тази страна: ";

// The area comes in as text, not as a number to compute, so a case fixes the very digits printed:
// radius 10 must give "314", which is 3.14 * 10 * 10.
std::string circle(const std::string& area) { return " Площта на кръга е " + area + unit; }
std::string rectangle(const std::string& area)
{
    return " Площта на правоъгълника е " + area + unit;
}
std::string square(const std::string& area) { return " Площта на квадрата е " + area + unit; }
std::string triangle(const std::string& area) { return " Площта на триъгълника е " + area + unit; }

// Already holds the menu at which the closing q is read, so a case must not add another menu
// before it. It fits only inputs that end by choosing Q.
const std::string quit = menu + suite::marker("pause");

// The tables fill this by position, so the order of the fields matters. input is all that is typed
// in one run, and expected is all the output of that run.
struct Case {
    const char* name;
    std::string input, expected;
};

// Must stay below the strings it joins: globals of one file are built in order of definition, and
// an earlier table would read strings not yet constructed.
const std::vector<Case> cases = {
    {"circle", "c\n10\nq\n", start + menu + radius + circle("314") + quit},
    {"rectangle", "r\n3\n4\nq\n", start + menu + length + width + rectangle("12") + quit},
    {"square", "s\n2.5\nq\n", start + menu + square_side + square("6.25") + quit},
    {"triangle", "t\n3\n5\nq\n", start + menu + triangle_side + height + triangle("7.5") + quit},
    {"upper case letters", "C\n10\nR\n3\n4\nS\n2.5\nT\n3\n5\nQ\n",
     start + menu + radius + circle("314") + menu + length + width + rectangle("12") + menu +
         square_side + square("6.25") + menu + triangle_side + height + triangle("7.5") + quit},
    {"answers on one line", "r 3 4 q\n", start + menu + length + width + rectangle("12") + quit},
    {"invalid letter", "X\nq\n", start + menu + invalid + quit},
    {"unlisted digit and letter", "1\nz\nQ\n", start + menu + invalid + menu + invalid + quit},
    // The fraction is left in the input and read as two menu letters.
    {"radius with a fraction", "c\n2.5\nq\n",
     start + menu + radius + circle("12.56") + menu + invalid + menu + invalid + quit},
    {"six significant digits", "c\n7\ns\n1.1\nt\n1\n1\nq\n",
     start + menu + radius + circle("153.86") + menu + square_side + square("1.21") + menu +
         triangle_side + height + triangle("0.5") + quit},
    {"negative and zero measures", "c\n-2\nr\n-3\n0\nq\n",
     start + menu + radius + circle("12.56") + menu + length + width + rectangle("0") + quit},
    // Text where a number is expected is dropped with its line and asked again.
    {"text for a radius", "c\nten 10\n10\nq\n",
     start + menu + radius + radius + circle("314") + quit},
    {"text for a side", "t\n3\nhigh\n5\nq\n",
     start + menu + triangle_side + height + height + triangle("7.5") + quit},
    {"radius too large for an int", "c\n99999999999\n1\nq\n",
     start + menu + radius + radius + circle("3.14") + quit},
    // The product of two ints may not fit one; the area is still exact.
    {"large rectangle", "r\n100000\n100000\nq\n",
     start + menu + length + width + rectangle("10000000000") + quit},
    {"largest rectangle", "R\n2147483647\n-2147483648\nQ\n",
     start + menu + length + width + rectangle("-4611686016279904256") + quit},
    {"large square", "s\n1e6\nq\n", start + menu + square_side + square("1e+12") + quit},
};

TEST(Areamenu, EachFigureItsPromptsAndItsArea)
{
    for (const Case& c : cases) {
        suite::Transcript t = suite::run("areamenu", c.input);
        // A run that did not finish ends the whole test here, leaving later cases untried; the
        // checks below only record a failure and go on. The name is added because all cases share
        // these lines.
        ASSERT_TRUE(suite::finished(t)) << c.name;
        EXPECT_TRUE(suite::same_run(t.raw, c.expected)) << c.name;
        EXPECT_EQ(t.status, 0) << c.name;
        EXPECT_EQ(t.errors, "") << c.name;
    }
}

// The expected texts stop at the prompt left unanswered and leave out quit, whose pause marker
// must not appear. Running out of input still has to give status 0.
TEST(Areamenu, InputEndingEndsTheProgramWithoutThePause)
{
    // Each input runs dry at a different read. In the last, "side" is refused and the prompt
    // repeated before the end is met, hence square_side twice.
    const std::vector<Case> ended = {
        {"at the menu", "", start + menu},
        {"after a figure", "c\n10\n", start + menu + radius + circle("314") + menu},
        {"at a measure", "r\n3\n", start + menu + length + width},
        {"after text for a measure", "s\nside\n", start + menu + square_side + square_side},
    };
    for (const Case& c : ended) {
        suite::Transcript t = suite::run("areamenu", c.input);
        ASSERT_TRUE(suite::finished(t)) << c.name;
        EXPECT_TRUE(suite::same_run(t.raw, c.expected)) << c.name;
        EXPECT_EQ(t.status, 0) << c.name;
    }
}

}  // namespace
