// squarecopy as a person sees it: the squared copy inside sqr_it, then main's
// object with its old value, held until a key.
#include <string>

#include "support/suite.h"

namespace {

TEST(SquareCopy, SquaresTheCopyAndLeavesMainsObjectAsItWas)
{
    const std::string expected =
        "Copy of object a has i value of 100\n"
        "But, a.i is unchanged in main:  a = 10\n" +
        suite::marker("pause");
    for (std::string input : {"\n", ""}) {
        auto t = suite::run("squarecopy", input);
        ASSERT_TRUE(suite::finished(t)) << input;
        EXPECT_EQ(t.raw, expected) << input;
        EXPECT_EQ(t.status, 0) << input;
        EXPECT_EQ(t.errors, "") << input;
    }
}

}  // namespace
