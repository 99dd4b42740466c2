// gradetable: the whole run over its built-in table, with the pause's status
// on the line after the pause, in the recording and on the terminal build.
#include <string>

#include "support/suite.h"

namespace {

// Each grade is left-aligned in a field of five characters.
const std::string report = suite::lines({
    "The array of studentGrades is:",
    "                 [0]  [1]  [2]  [3]",
    "studentGrades[0] 77   68   86   73   ",
    "studentGrades[1] 96   87   89   78   ",
    "studentGrades[2] 70   90   86   81   ",
    "",
    "Lowest grade: 68",
    "Highest grade: 96",
    "The average grade for student 0 is 76.00",
    "The average grade for student 1 is 87.50",
    "The average grade for student 2 is 81.75",
});

TEST(Gradetable, PrintsTheTableItsExtremesAndAveragesThenThePauseStatus)
{
    auto t = suite::run("gradetable", "\n");
    ASSERT_TRUE(suite::finished(t));
    EXPECT_TRUE(suite::same_run(t.raw, report + suite::marker("pause") + "0\n"));
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.errors, "");
}

TEST(Gradetable, TheStatusFollowsThePressAnyKeyLineOnTheTerminal)
{
    auto t = suite::run_terminal("gradetable", "x");
    ASSERT_TRUE(suite::finished(t));
    EXPECT_TRUE(suite::same_run(t.raw, report + "Press any key to continue . . . \n0\n"));
    EXPECT_EQ(t.status, 0);
}

}  // namespace
