// quotrem as a person sees it: the exercise, the two prompts, the quotient
// and remainder from div and again from the operators, the real quotient.
// A denominator the division cannot take is asked for again.
#include <string>

#include "support/suite.h"

namespace {

const std::string exercise =
    " Da se systawi programa, chez koqto se wywevdat 2 estestweni chisla \n"
    "m,n prinadlevashi na interwala [3..103]. Programata da \n"
    "izwede rezulatata ot m/n kato celochisleno chastno i \n"
    "celochislen ostatyk. Izpolzwajte bibliotechnata funkciq div\n"
    " Primer: Whod: 7,3 Izhod: 2,1\n";
const std::string ask_m = "\n Wywedete chislitel m [3..103]: ";
const std::string ask_n = " Wywedete znamentel n [3..103]: ";

std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// Everything after the prompts: the same pair twice, then the real quotient.
std::string results(const std::string& quot, const std::string& rem, const std::string& real)
{
    const std::string pair =
        "\n Celochisleno chastno: " + quot + "\n Celochislen ostatyk: " + rem + "\n";
    return "\n Celochisleno chastno: " + quot + "\n Celochislen ostatyk: " + rem + "\n" +
           "\n Analogichen rezultat se poluchawa i pri aritmetichni operacii:" + pair +
           " Kato realno chislo rezultatyt e: " + real + "\n" + suite::marker("pause");
}

TEST(QuotRem, DividesTwiceAndShowsTheRealQuotient)
{
    struct Case {
        std::string input, quot, rem, real;
    } cases[] = {
        {"7\n3\n", "2", "1", "2.33333"},
        {"103\n3\n", "34", "1", "34.3333"},
        {"3\n103\n", "0", "3", "0.0291262"},
        {"100 10\n", "10", "0", "10"},
        // Outside the interval the prompts name, still divided as asked:
        // truncated toward zero, the remainder with the sign of m.
        {"-7\n2\n", "-3", "-1", "-3.5"},
        {"7\n-2\n", "-3", "1", "-3.5"},
        {"0\n5\n", "0", "0", "0"},
        {"2147483647\n2\n", "1073741823", "1", "1.07374e+09"},
        {"-2147483648\n1\n", "-2147483648", "0", "-2.14748e+09"},
    };
    for (const auto& c : cases) {
        auto t = suite::run("quotrem", c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        EXPECT_TRUE(
            suite::same_run(t.raw, exercise + ask_m + ask_n + results(c.quot, c.rem, c.real)))
            << c.input;
        EXPECT_EQ(t.status, 0) << c.input;
        EXPECT_EQ(t.errors, "") << c.input;
    }
}

TEST(QuotRem, AsksAgainForWhatItCannotDivideOrRead)
{
    struct Case {
        std::string input;
        int m_asked, n_asked;
        std::string quot, rem, real;
    } cases[] = {
        {"7\n0\n3\n", 1, 2, "2", "1", "2.33333"},
        {"7\n0\n0\n3\n", 1, 3, "2", "1", "2.33333"},
        // The one quotient that does not fit an int.
        {"-2147483648\n-1\n2\n", 1, 2, "-1073741824", "0", "-1.07374e+09"},
        {"-2147483647\n-1\n", 1, 1, "2147483647", "0", "2.14748e+09"},
        {"2147483647\n-1\n", 1, 1, "-2147483647", "0", "-2.14748e+09"},
        // Not a number, or too large for an int: the rest of the line goes too.
        {"seven 9\n7\n3\n", 2, 1, "2", "1", "2.33333"},
        {"2147483648\n7\n3\n", 2, 1, "2", "1", "2.33333"},
        {"7\nthree 5\n3\n", 1, 2, "2", "1", "2.33333"},
    };
    for (const auto& c : cases) {
        auto t = suite::run("quotrem", c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        EXPECT_TRUE(suite::same_run(t.raw, exercise + repeated(ask_m, c.m_asked) +
                                               repeated(ask_n, c.n_asked) +
                                               results(c.quot, c.rem, c.real)))
            << c.input;
        EXPECT_EQ(t.status, 0) << c.input;
        EXPECT_EQ(t.errors, "") << c.input;
    }
}

TEST(QuotRem, EndsQuietlyWhenInputEndsAtAPrompt)
{
    struct Case {
        std::string input, expected;
    } cases[] = {
        {"", exercise + ask_m},
        {"7\n", exercise + ask_m + ask_n},
        {"7\n0\n", exercise + ask_m + ask_n + ask_n},
    };
    for (const auto& c : cases) {
        auto t = suite::run("quotrem", c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        EXPECT_EQ(t.raw, c.expected) << c.input;
        EXPECT_EQ(t.status, 0) << c.input;
        EXPECT_EQ(t.errors, "") << c.input;
    }
}

}  // namespace
