// dateprint as a person sees it: one name, date, prints the date given as a
// text and the date given as three numbers, month first both times.
#include <string>

#include "support/suite.h"

namespace {

TEST(DatePrint, EachOverloadPrintsItsDateMonthFirst)
{
    const std::string expected =
        "\n Demonstration of overloaded functions: \n"
        "\n Date as a string - Date: 10/13/2011\n"
        "\n Date as order of a numbers - Date: 10.13.2011\n"
        "\n" +
        suite::marker("pause");
    for (std::string input : {"\n", ""}) {
        auto t = suite::run("dateprint", input);
        ASSERT_TRUE(suite::finished(t)) << input;
        EXPECT_EQ(t.raw, expected) << input;
        EXPECT_EQ(t.status, 0) << input;
        EXPECT_EQ(t.errors, "") << input;
    }
}

}  // namespace
