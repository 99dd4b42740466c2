// squareref as a person sees it: the object squared through its address
// inside sqr_it, then main's object with the new value, held until a key.
#include <string>

#include "support/suite.h"

namespace {

TEST(SquareRef, SquaresMainsOwnObjectThroughItsAddress)
{
    const std::string expected =
        "Copy of a has i value of 100\n"
        "Now, a in main() has been changed:  a = 100\n" +
        suite::marker("pause");
    for (std::string input : {"\n", ""}) {
        auto t = suite::run("squareref", input);
        ASSERT_TRUE(suite::finished(t)) << input;
        EXPECT_EQ(t.raw, expected) << input;
        EXPECT_EQ(t.status, 0) << input;
        EXPECT_EQ(t.errors, "") << input;
    }
}

}  // namespace
