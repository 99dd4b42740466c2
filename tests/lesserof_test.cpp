// lesserof as a person sees it: the smaller of an int pair, a double pair
// and a long pair, minus signs written as hyphens, held until a key.
#include <string>

#include "support/suite.h"

namespace {

TEST(LesserOf, ShowsTheSmallerOfEachPair)
{
    const std::string expected =
        "\n Demonstration of inline and overloaded functions: \n"
        "\n Min of (-10, 10) is -10\n"
        "\n Min of (-10.01, 100.002) is -10.01\n"
        "\n Min of (-10L, 12L) is -10\n\n" +
        suite::marker("pause");
    for (std::string input : {"\n", ""}) {
        auto t = suite::run("lesserof", input);
        ASSERT_TRUE(suite::finished(t)) << input;
        EXPECT_EQ(t.raw, expected) << input;
        EXPECT_EQ(t.status, 0) << input;
        EXPECT_EQ(t.errors, "") << input;
    }
}

}  // namespace
