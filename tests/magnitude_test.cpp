// magnitude as a person sees it: each of the program's own abs overloads
// announces itself directly above the line with its result. A library abs
// would give the same magnitudes without the announcements.
#include <string>

#include "support/suite.h"

namespace {

TEST(Magnitude, EachOverloadAnnouncesItselfAboveItsResult)
{
    const std::string expected =
        "In integer abs()\n"
        "Absolute value of -10: 10\n\n"
        "In long abs()\n"
        "Absolute value of -10L: 10\n\n"
        "In double abs()\n"
        "Absolute value of -10.01: 10.01\n\n" +
        suite::marker("pause");
    for (std::string input : {"\n", ""}) {
        auto t = suite::run("magnitude", input);
        ASSERT_TRUE(suite::finished(t)) << input;
        EXPECT_EQ(t.raw, expected) << input;
        EXPECT_EQ(t.status, 0) << input;
        EXPECT_EQ(t.errors, "") << input;
    }
}

}  // namespace
