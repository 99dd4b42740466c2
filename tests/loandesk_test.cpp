// loandesk as a person sees it: the typed welcome and menu, the loan terms,
// the entry and summary of loans in each currency and band, deposits, the
// account view, every question asked again, and the exit.
//
// Each run starts with the key for the welcome's pause; a number typed on its
// own line leaves its line break, which is the key of the next pause.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/suite.h"

namespace {

using suite::marker;

// Constants at namespace scope are initialised from top to bottom within a file, so these three
// must stay above the screens glued together from them. Further down they would not yet be
// constructed when startup and menu are built.
const std::string cls = marker("cls"), pause = marker("pause"), wait = marker("sleep 1500");

// The delay of 35 appears again in LoandeskStart, which counts the "sleep 35" markers; a new delay
// has to be changed in both places.
std::string typed(std::string_view text) { return suite::typed(text, 35); }

// ---- The screens, written out ---------------------------------------------

const std::string welcome =
    "\n\tОнлайн банка\n\n\t   Програма за онлайн банка \n\t   Програмата дава възможност за "
    "справки при: \n\t   Теглене на пари в различни валути \n\t   Внасяне на пари в различни "
    "валути \n\t   Преглед на информацията за финансовото състояние \n\n\n";

// Four setup markers come first, then the typed welcome; the line below it and the pause are not
// typed. whole_run() puts this at the front once, and no later screen repeats it.
const std::string startup = marker("codepage 1251") + marker("locale ctype") +
                            marker("title Онлайн банка") + marker("color 2E") + typed(welcome) +
                            "Продължаване към главното меню\n\n" + pause;

const std::string menu_text =
    "\n\n\tГлавно меню\n\n\t   1. Теглене на заем\n\n\t   2. Внасяне в сметка\n\n\t   3. "
    "Преглед на сметката\n\n\t   4. Изход\n\n   Въведете вашия избор: ";

// Cleared, recoloured from the start's 2E to 0E, and typed in full again on every return to it.
const std::string menu = cls + marker("color 0E") + typed(menu_text);

// The line break after the closing entry 4 serves as the key for this pause.
const std::string exit_screen =
    cls + "Изготвил: Тодо Кесаров, специалност ДРП, гр. 6а, ф.н. 58314092\n\n" + pause;

// Entry 1 of the menu leads here first. Choice 1 goes on to the currency question and choice 2
// back to the menu, so this text can also stand alone as one screen in whole_run()'s list.
const std::string terms = cls + wait +
                          "\tУсловия за теглене на заем\n\n"
                          "\t   Изберете размера на заема\n"
                          "\t   Времето за изплащане\n"
                          "\t   Лихвата се начислява за всеки месец\n\n"
                          "\t   При заем до (1000 BGN), (607.35 USD), (511.22 EUR) \n "
                          "          лихва 2%\n\n"
                          "\t   При заем до (10 000 BGN), (6 073.50 USD), (5 112.24 EUR) \n "
                          "          лихва 1,6%\n\n"
                          "\t   За заем над (10 000 BGN), (6 073.50 USD), (5 112.24 EUR) \n "
                          "          лихва 1.3%\n\n\n"
                          "   1. Продължете\n\n"
                          "   2. Връщане към главното меню\n\n "
                          "   Въведете вашия избор: ";

const std::string currency_question = cls + wait +
                                      "\n\tИзберете в каква валута ще теглите, \n"
                                      "\t   1. BGN\n"
                                      "\t   2. USD\n"
                                      "\t   3. EUR\n\n"
                                      "Въведете вашия избор: ";

// The labels differ between currencies in capitals, spaces and line breaks, and the comparison
// needs them as they are, so each currency carries its own set. The code begins with a space
// because it is put straight after a number.
struct Currency {
    std::string code, entry_lines, amount_prompt;
    std::string count_label, instalment_label, final_label, debt_ending;
};

const Currency bgn{" BGN",
                   "\t   Въведете размера на заема (мин 100 BGN, макс 20 000 BGN)\n\n"
                   "\t   За заем до 1 000 BGN,  - лихва 2%\n"
                   "\t   За заем до 10 000 BGN - лихва 1,6%\n"
                   "\t   За заем над 10 000 BGN - лихва 1.3%\n ",
                   "размер на заема: ",
                   "\nброй вноски - ",
                   "\nразмер на вноските - ",
                   "\n\nкрайна сума - ",
                   " BGN\n\n"};
const Currency usd{" USD",
                   "\t   Въведете размера на заема (мин 60.73 USD, макс 12 147.00 USD)\n\n"
                   "\t   За заем до 607.35 USD,  - лихва 2%\n"
                   "\t   За заем до 6 073.50 USD - лихва 1,6%\n"
                   "\t   За заем над 6 073.50 USD - лихва 1.3%\n ",
                   "размер на заема: ",
                   "\nБрой вноски - ",
                   "\nРазмер на вноските - ",
                   "\nКрайна сума - ",
                   " USD \n\n"};
const Currency eur{" EUR",
                   "\t   Въведете размера на заема (мин 51.12 EUR, макс 10 224.48 EUR)\n\n"
                   "\t   за заем до 511.22 EUR,  - лихва 2%\n"
                   "\t   За заем до 5 112.24 EUR - лихва 1,6%\n"
                   "\t   За заем над 5 112.24 EUR - лихва 1.3% \n",
                   " размер на заема: ",
                   "\nБрой вноски - ",
                   "\nРазмер на вноските - ",
                   "\n\nКрайна сума - ",
                   " EUR \n\n"};

// Shown once however often the months are asked; the prompt below it is the part that comes back
// after a refused number.
const std::string months_question =
    "\nВъведете броя месеци за изплащане на заема(мин 1, макс 60)\n";
const std::string months_prompt = " брой месеци: ";

// Refused input prints nothing of its own, so a question asked n times is its prompt n times in a
// row. Zero times gives an empty string.
std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The loan entry, from the cleared screen to the last months prompt, with
// each prompt shown as often as it was asked.
std::string loan_entry(const Currency& c, int amount_asked = 1, int months_asked = 1)
{
    // The two counts include the accepted answer: 1 means the first answer was taken, 4 means
    // three were refused before it.
    return cls + "\n\n\tТеглене на заем\n" + c.entry_lines +
           repeated(c.amount_prompt, amount_asked) + months_question +
           repeated(months_prompt, months_asked);
}

// The loan summary's figures as they are shown.
struct Figures {
    // Kept as text because the stream shows six significant digits: 10224.48 appears as 10224.5,
    // and a sum of 10159.98984 as 10160. The percent is the monthly rate times the months, so 2
    // over 12 months is 24.
    std::string loan, percent, months, instalment, final_sum, debt;
};

// The debt is a figure of its own, since it counts earlier loans too. It equals the final sum just
// for the first loan of a run.
std::string summary(const Currency& c, const Figures& f)
{
    return cls + wait + "Размер на изтегления заем - " + f.loan + c.code + "\n\n" +
           "Лихвен процент по заема - " + f.percent + " %\n" + c.count_label + f.months + "\n" +
           c.instalment_label + f.instalment + "\n" + c.final_label + f.final_sum + "\n" +
           "\nОбщ дълг към банката - " + f.debt + c.debt_ending + "Връщане към менюто \n" + pause;
}

// A whole loan from the menu's entry 1 on.
std::string loan(const Currency& c, const Figures& f)
{
    // Fits a loan whose amount and months are accepted at once; tests with refused answers join
    // the same parts themselves and pass their counts to loan_entry().
    return terms + currency_question + loan_entry(c) + summary(c, f);
}

const std::string deposit_heading =
    "\n\tВнасяне на пари в сметката\n\n"
    "\t   Лихвен процент за месец - 0.1%\n"
    "\t   Изберете типа на валутата\n"
    "\t   (1) BGN\n"
    "\t   (2) USD\n"
    "\t   (3) EUR\n";
const std::string deposit_currency_prompt = "\t   Въведете избора си: ";
const std::string deposit_prompt = "\t   ";

// All three sums are in the chosen currency, even when the balance came from another one. The code
// after the new balance is followed by a tab and no line break, so the return notice stays on the
// same line.
std::string deposit(const std::string& code, const std::string& current,
                    const std::string& deposited, const std::string& balance,
                    int currency_asked = 1, int amount_asked = 1)
{
    return cls + wait + deposit_heading + repeated(deposit_currency_prompt, currency_asked) +
           "\n\n\t   Текущия ви баланс е - " + current + code +
           "\n\t   Изберете сумата, която ще внасяте в банката(мин 1, макс 100 000): \n" +
           repeated(deposit_prompt, amount_asked) + "\n\t   Вие внесохте " + deposited + code +
           "\n\n\t   Настоящия ви влог е " + balance + code + "\t   Връщане към менюто \n" + pause;
}

const std::string account_heading =
    "\n\tИнформация за текущата ви сметка"
    "\n\n\t   Изберете валутата, в която да видите финансовото си състояние"
    "\n\t   1. BGN"
    "\n\t   2. USD"
    "\n\t   3. EUR";
const std::string account_prompt = "\n\t   Въведете вашия избор: ";

// Both figures are converted to the currency picked for this view, whatever the loans and deposits
// were made in. Only the prompt repeats on a refused choice, not the heading.
std::string account(const std::string& code, const std::string& debt, const std::string& balance,
                    int asked = 1)
{
    return cls + account_heading + repeated(account_prompt, asked) +
           "\n\n\t   Дължима сума към банката - " + debt + code + "\n\n\t   Баланс на сметката - " +
           balance + code + "\n\n\n\t   Връщане към менюто\n" + pause;
}

// A run from the welcome to the exit: each screen is followed by the menu.
std::string whole_run(const std::vector<std::string>& screens)
{
    // The menu follows each screen, so an empty list still expects one menu between the start and
    // the exit.
    std::string out = startup + menu;
    for (const auto& screen : screens) out += screen + menu;
    return out + exit_screen;
}

// Runs the desk with the welcome's key, then `session`, then entry 4.
suite::Transcript desk(const std::string& session)
{
    // Session text must leave the program at the main menu; otherwise the closing 4 would be taken
    // as the answer to some other question.
    return suite::run("loandesk", "\n" + session + "4\n");
}

// ASSERT_TRUE returns from this helper alone, so a loop in the calling test still goes on to its
// next case. Status 1 belongs to leaving through entry 4; running out of input gives 0.
void expect_run(const suite::Transcript& t, const std::vector<std::string>& screens)
{
    ASSERT_TRUE(suite::finished(t));
    EXPECT_TRUE(suite::same_run(t.raw, whole_run(screens)));
    EXPECT_EQ(t.status, 1);
    EXPECT_EQ(t.errors, "");
}

// ---- Start, menu and exit -------------------------------------------------

TEST(LoandeskStart, TypesTheWelcomeAndTheMenuThenEntryFourEndsWithStatusOne)
{
    auto t = desk("");
    // With no screens listed, the expected run is the start, one menu and the exit screen.
    expect_run(t, {});
    // 228 characters of welcome and 132 of menu, each followed by its delay.
    EXPECT_EQ(t.count("sleep 35"), 228u + 132u);
}

TEST(LoandeskMenu, ReadsAgainSilentlyUntilAnEntryFromOneToFour)
{
    // Five refused entries: below the range, above it, negative, not a number, and too large for a
    // 32-bit int. The empty list shows that none of them redraws the menu.
    expect_run(desk("0\n5\n-3\nabc\n99999999999\n"), {});
}

TEST(LoandeskTerms, ReadsAgainSilentlyAndGoesBackWithTheAccountUnchanged)
{
    // In order: borrow 500 BGN over 12 months, deposit 50 BGN, open the terms and answer 0, 3 and
    // x before going back with 2, then view the account in BGN.
    auto t = desk(
        "1\n1\n1\n500\n12\n"
        "2\n1\n50\n"
        "1\n0\n3\nx\n2\n"
        "3\n1\n");
    // 500 at 2% for 12 months is 500 * 1.24 = 620, or 51.6667 a month. The view must still show
    // 620 and 50 after the abandoned visit to the terms.
    expect_run(t, {
                      loan(bgn, {"500", "24", "12", "51.6667", "620", "620"}),
                      deposit(" BGN", "0", "50", "50"),
                      terms,
                      account(" BGN", "620", "50"),
                  });
}

// ---- Loans ----------------------------------------------------------------

struct LoanCase {
    // A reference, so it has to name one of the constants above, which outlive the table; a
    // temporary would be left dangling.
    const Currency& currency;
    std::string number, amount, months;
    Figures shown;
};

TEST(LoandeskLoans, SummaryInEachBandAndCurrency)
{
    // Interest is simple, and a threshold belongs to the lower rate above it. 999.99 BGN pays 2%,
    // giving 1019.99, while 1000 pays 1.6%, giving 1016. 607.35 USD over 10 months is 607.35 *
    // 1.16 = 704.526, or 70.4526 a month.
    const std::vector<LoanCase> cases = {
        {bgn, "1", "500", "12", {"500", "24", "12", "51.6667", "620", "620"}},
        {bgn, "1", "999.99", "1", {"999.99", "2", "1", "1019.99", "1019.99", "1019.99"}},
        {bgn, "1", "1000", "1", {"1000", "1.6", "1", "1016", "1016", "1016"}},
        {bgn, "1", "9999.99", "1", {"9999.99", "1.6", "1", "10160", "10160", "10160"}},
        {bgn, "1", "10000", "1", {"10000", "1.3", "1", "10130", "10130", "10130"}},
        {bgn, "1", "15000", "12", {"15000", "15.6", "12", "1445", "17340", "17340"}},
        {bgn, "1", "100", "60", {"100", "120", "60", "3.66667", "220", "220"}},
        {bgn, "1", "20000", "60", {"20000", "78", "60", "593.333", "35600", "35600"}},
        {usd, "2", "1000", "12", {"1000", "19.2", "12", "99.3333", "1192", "1192"}},
        {usd, "2", "500", "12", {"500", "24", "12", "51.6667", "620", "620"}},
        {usd, "2", "607.34", "10", {"607.34", "20", "10", "72.8808", "728.808", "728.808"}},
        {usd, "2", "607.35", "10", {"607.35", "16", "10", "70.4526", "704.526", "704.526"}},
        {usd, "2", "6073.49", "4", {"6073.49", "6.4", "4", "1615.55", "6462.19", "6462.19"}},
        // Exactly at the threshold: the lowest rate, as 10000 BGN has it.
        {usd, "2", "6073.5", "4", {"6073.5", "5.2", "4", "1597.33", "6389.32", "6389.32"}},
        {usd, "2", "60.73", "1", {"60.73", "2", "1", "61.9446", "61.9446", "61.9446"}},
        {usd, "2", "12147", "1", {"12147", "1.3", "1", "12304.9", "12304.9", "12304.9"}},
        {eur, "3", "500", "12", {"500", "24", "12", "51.6667", "620", "620"}},
        {eur, "3", "511.22", "10", {"511.22", "16", "10", "59.3015", "593.015", "593.015"}},
        {eur, "3", "5112.23", "10", {"5112.23", "16", "10", "593.019", "5930.19", "5930.19"}},
        {eur, "3", "5112.24", "10", {"5112.24", "13", "10", "577.683", "5776.83", "5776.83"}},
        {eur, "3", "51.12", "1", {"51.12", "2", "1", "52.1424", "52.1424", "52.1424"}},
        {eur, "3", "10224.48", "1", {"10224.5", "1.3", "1", "10357.4", "10357.4", "10357.4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount + c.currency.code + " over " + c.months + " months");
        // The two leading ones pick the loan in the menu and accept the terms; then come currency,
        // amount and months. Each case is a fresh run, so its debt starts from zero.
        auto t = desk("1\n1\n" + c.number + "\n" + c.amount + "\n" + c.months + "\n");
        expect_run(t, {loan(c.currency, c.shown)});
    }
}

TEST(LoandeskLoans, DebtGrowsLoanByLoanAndIsShownInTheCurrencyOfEachView)
{
    // The expected figures convert at 1.65 leva to the dollar and 1.96 to the euro. 1192 USD adds
    // 1966.8 leva, making 3206.8 in all, which is 1943.52 USD in the third summary and 1636.12 EUR
    // in the last view.
    auto t = desk(
        "1\n1\n1\n500\n12\n"
        "1\n1\n1\n500\n12\n"
        "1\n1\n2\n1000\n12\n"
        "3\n1\n"
        "3\n3\n");
    // 620 + 620 + 1966.8 leva, the USD summary counting the BGN loans too.
    expect_run(t, {
                      loan(bgn, {"500", "24", "12", "51.6667", "620", "620"}),
                      loan(bgn, {"500", "24", "12", "51.6667", "620", "1240"}),
                      loan(usd, {"1000", "19.2", "12", "99.3333", "1192", "1943.52"}),
                      account(" BGN", "3206.8", "0"),
                      account(" EUR", "1636.12", "0"),
                  });
}

TEST(LoandeskLoans, EntryAsksAgainForCurrencyAmountAndMonths)
{
    // Currency silently; amount and months with their prompts.
    auto t = desk("1\n1\n0\n4\nx\n1\n99\n20001\nabc\n100\n0\n61\nzz\n60\n");
    // The currency takes four answers (0, 4, x, 1) yet its question appears once. Amounts 99,
    // 20001 and abc are refused before 100, and months 0, 61 and zz before 60, hence the two
    // fours.
    expect_run(t, {terms + currency_question + loan_entry(bgn, 4, 4) +
                   summary(bgn, {"100", "120", "60", "3.66667", "220", "220"})});
}

TEST(LoandeskLoans, AmountsJustOutsideTheLimitsOfEachCurrencyAreAskedAgain)
{
    // The amounts field holds several lines, the last being the accepted one, and asked must equal
    // their number. The accepted amount is itself a limit, so the table also shows that the limits
    // are inclusive.
    struct Case {
        const Currency& currency;
        std::string number, amounts;
        int asked;
        Figures shown;
    };
    const std::vector<Case> cases = {
        {bgn, "1", "99.99\n20000.01\n20000\n", 3, {"20000", "1.3", "1", "20260", "20260", "20260"}},
        {usd,
         "2",
         "60.72\n12147.01\n60.73\n",
         3,
         {"60.73", "2", "1", "61.9446", "61.9446", "61.9446"}},
        {eur,
         "3",
         "51.11\n10224.49\n10224.48\n",
         3,
         {"10224.5", "1.3", "1", "10357.4", "10357.4", "10357.4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currency.code);
        auto t = desk("1\n1\n" + c.number + "\n" + c.amounts + "1\n");
        expect_run(t, {terms + currency_question + loan_entry(c.currency, c.asked) +
                       summary(c.currency, c.shown)});
    }
}

// ---- Deposits and the account view ----------------------------------------

TEST(LoandeskDeposits, AddUpInTheirCurrencyAndTheViewConvertsTheBalance)
{
    // Starts with a deposit of 100 USD, viewed in BGN and then EUR; then 50 BGN are added and the
    // total is viewed in USD.
    auto t = desk(
        "2\n2\n100\n"
        "3\n1\n"
        "3\n3\n"
        "2\n1\n50\n"
        "3\n2\n");
    // 100 USD is 165 leva, which is 84.1837 EUR. The second deposit therefore starts from 165 BGN
    // and ends at 215, or 130.303 USD.
    expect_run(t, {
                      deposit(" USD", "0", "100", "100"),
                      account(" BGN", "0", "165"),
                      account(" EUR", "0", "84.1837"),
                      deposit(" BGN", "165", "50", "215"),
                      account(" USD", "0", "130.303"),
                  });
}

TEST(LoandeskDeposits, AskAgainForCurrencyAndAmountAndTakeTheLimits)
{
    auto t = desk(
        "2\n0\n4\nx\n3\n0.5\n100001\nabc\n1\n"
        "2\n1\n100000\n");
    // Both fours count three refused answers and the accepted one. The 1 EUR then reads as 1.96
    // BGN, and 100001.96 is shown in six digits as 100002. Both deposits sit on a limit, 1 and 100
    // 000.
    expect_run(t, {
                      deposit(" EUR", "0", "1", "1", 4, 4),
                      deposit(" BGN", "1.96", "100000", "100002"),
                  });
}

TEST(LoandeskAccount, AsksAgainForTheCurrency)
{
    expect_run(desk("3\n0\n4\nx\n2\n"), {account(" USD", "0", "0", 4)});
}

// ---- End of input ---------------------------------------------------------

TEST(LoandeskEndOfInput, AtAnyQuestionEndsTheRunWithStatusZero)
{
    // Each input stops at a different point: before the welcome's key, at the menu, then at the
    // terms, currency, amount and months. After "12" its line break passes the summary's pause, so
    // the input ends at the menu again. The last three stop inside the deposit and the account
    // view.
    const std::vector<std::string> inputs = {
        "",
        "\n",
        "\n1\n",
        "\n1\n1\n",
        "\n1\n1\n2\n",
        "\n1\n1\n2\n1000\n",
        "\n1\n1\n2\n1000\n12\n",
        "\n2\n",
        "\n2\n1\n",
        "\n3\n",
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input);
        auto t = suite::run("loandesk", input);
        // Leaves the whole test on failure, so later inputs are not tried. The screens are not
        // compared here, just that the run ends by itself with 0 and without errors.
        ASSERT_TRUE(suite::finished(t));
        EXPECT_EQ(t.status, 0);
        EXPECT_EQ(t.errors, "");
    }
}

}  // namespace
