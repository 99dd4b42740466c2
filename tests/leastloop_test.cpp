// leastloop: the whole run, the nine numbers in the stream's default notation and
// their minimum, found by a loop.
#include <string>

#include "support/suite.h"

namespace {

const std::string run_text = suite::lines({
    "",
    " Imate predwaritelno wywedeni stojnosti w masiw ot 9 chisla w",
    "interwala [-99.99..99.99]. Da se systawi programa, koqto",
    "izpolzwa rekursiwna funkciq i Izwevda minimalniq element ot masiwa.",
    "",
    " Wywedenite stojnosti sa: ",
    "-3.5; 21.3; 0.37; -0.45; -71.2; 81.4; -9.1; 41.3; -42.5; ",
    " Minimalen element -71.2",
});

TEST(Leastloop, ShowsTheNineNumbersAndTheirMinimumThenPauses)
{
    auto t = suite::run("leastloop", "\n");
    ASSERT_TRUE(suite::finished(t));
    EXPECT_TRUE(suite::same_run(t.raw, run_text + suite::marker("pause")));
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.errors, "");
}

}  // namespace
