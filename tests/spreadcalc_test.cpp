// spreadcalc: the whole run, the nine integers, their smallest and largest
// element and the difference of the two.
#include <string>

#include "support/suite.h"

namespace {

const std::string run_text = suite::lines({
    "",
    " Imate predwaritelno wywedeni stojnosti w masiw ot 9 chisla w",
    "interwala [-99.99..99.99]. Da se systawi programa, koqto",
    "izwevda razlika mevdu maksimalniq i minimalniq element ot masiwa.",
    "",
    " Wywedenite stojnosti sa: ",
    "-3; 21; 37; -45; -71; 81; -9; 41; -42; ",
    " Minimalen element -71",
    " Maksimalen element 81",
    " Razlika 152",
});

TEST(Spreadcalc, ShowsTheNumbersTheirExtremesAndTheDifferenceThenPauses)
{
    auto t = suite::run("spreadcalc", "\n");
    ASSERT_TRUE(suite::finished(t));
    EXPECT_TRUE(suite::same_run(t.raw, run_text + suite::marker("pause")));
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.errors, "");
}

}  // namespace
