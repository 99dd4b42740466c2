// The teaching demos that run straight from start to end, as a person sees
// them: each shows its whole screen, then holds it until a key, and ends
// with status 0 whether a key comes or the input ends at the pause.
#include <ostream>
#include <string>
#include <string_view>

#include "support/suite.h"

namespace {

struct StraightRun {
    std::string_view program;
    std::string screen;  // everything shown before the pause
};

// leastrec and leastloop show the same numbers; their third lines differ.
std::string nine_numbers(std::string_view third_line)
{
    return suite::lines({
        "",
        " Imate predwaritelno wywedeni stojnosti w masiw ot 9 chisla w",
        "interwala [-99.99..99.99]. Da se systawi programa, koqto",
        std::string(third_line),
        "",
        " Wywedenite stojnosti sa: ",
    });
}

const StraightRun runs[] = {
    {"squarecopy",
     "Copy of object a has i value of 100\n"
     "But, a.i is unchanged in main:  a = 10\n"},
    {"squareref",
     "Copy of a has i value of 100\n"
     "Now, a in main() has been changed:  a = 100\n"},
    {"dateprint",
     "\n Demonstration of overloaded functions: \n"
     "\n Date as a string - Date: 10/13/2011\n"
     "\n Date as order of a numbers - Date: 10.13.2011\n"
     "\n"},
    {"lesserof",
     "\n Demonstration of inline and overloaded functions: \n"
     "\n Min of (-10, 10) is -10\n"
     "\n Min of (-10.01, 100.002) is -10.01\n"
     "\n Min of (-10L, 12L) is -10\n\n"},
    // Each of the program's own abs overloads announces itself: a library
    // abs would give the same magnitudes without the announcements.
    {"magnitude",
     "In integer abs()\n"
     "Absolute value of -10: 10\n\n"
     "In long abs()\n"
     "Absolute value of -10L: 10\n\n"
     "In double abs()\n"
     "Absolute value of -10.01: 10.01\n\n"},
    // The nine numbers in the stream's default notation, and their minimum.
    {"leastrec",
     nine_numbers("izpolzwa rekursiwna funkciq i izwevda minimalniq element ot masiwa.") +
         suite::lines({"-3.5; 21.3; 0.37; -0.45; -71.2; 81.4; -9.1; 41.3; -42.5; ",
                       " Minimalen element -71.2"})},
    {"leastloop",
     nine_numbers("izpolzwa rekursiwna funkciq i Izwevda minimalniq element ot masiwa.") +
         suite::lines({"-3.5; 21.3; 0.37; -0.45; -71.2; 81.4; -9.1; 41.3; -42.5; ",
                       " Minimalen element -71.2"})},
    {"spreadcalc", suite::lines({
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
                   })},
};

// A failing case names its program.
void PrintTo(const StraightRun& run, std::ostream* out) { *out << run.program; }

class Demo : public ::testing::TestWithParam<StraightRun> {};

TEST_P(Demo, ShowsItsWholeScreenThenHoldsItUntilAKey)
{
    const StraightRun& run = GetParam();
    // A key at the pause, and the input ending there instead.
    for (std::string input : {"\n", ""}) {
        auto t = suite::run(run.program, input);
        EXPECT_TRUE(suite::whole_run(t, run.screen + suite::pause))
            << run.program << ", input \"" << input << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(StraightRun, Demo, ::testing::ValuesIn(runs),
                         [](const ::testing::TestParamInfo<StraightRun>& info) {
                             return std::string(info.param.program);
                         });

}  // namespace
