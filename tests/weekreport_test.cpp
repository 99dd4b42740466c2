// weekreport as a person sees it: the name, hours and marks questions, the
// two reports with their figures, names cut to their fields, the re-asked
// prompts and the end of input.
#include <string>
#include <vector>

#include "support/suite.h"

namespace {

// Both markers come before the first question, so every expected run begins with this string, even
// when the input is empty.
const std::string start = suite::marker("codepage 1251 report") + suite::marker("cls");
// Typed answers do not appear in the expected text, so successive prompts sit on one line. The two
// spaces in the middle are the end of the first prompt and the start of the second.
const std::string name_prompts = "\n Въведете име:  Въведете фамилия: ";
const std::string hour_prompts = "Понеделник: Вторник: Сряда: Четвъртък: Петък: ";
const std::string mark_prompts = "Изпит 1: Изпит 2: Изпит 3: Изпит 4: ";

// Callers pass their own prompts when some are repeated after a refused answer or when the input
// ends partway through.
std::string hours_screen(const std::string& name, const std::string& prompts = hour_prompts)
{
    return "\n" + name + " има да отработва следните часове в:\n" + prompts;
}

// The leading line break ends the line of prompts. The figure is passed as text because its
// notation is checked too.
std::string hours_report(const std::string& name, const std::string& hours)
{
    return "\n Студент с име " + name + "\nе отработил " + hours + " часа за тази седмица.\n\n";
}

std::string marks_screen(const std::string& name, const std::string& prompts = mark_prompts)
{
    return "\n" + name + " има изпитни резултати:\n" + prompts;
}

std::string marks_report(const std::string& name, const std::string& mean)
{
    return "\n Студент с име " + name + "\nима среден успех " + mean + " за този семестър.\n\n";
}

// A whole run where every answer was taken at its first asking.
std::string week(const std::string& name, const std::string& hours, const std::string& mean)
{
    return start + name_prompts + hours_screen(name) + hours_report(name, hours) +
           marks_screen(name) + marks_report(name, mean) + suite::marker("pause");
}

// Uses non-fatal checks, so one bad run reports its text, status and errors together. Callers
// assert that the run finished first, since a fatal assertion here would leave only this helper
// and not the test.
void expect_run(const suite::Transcript& t, const std::string& expected, const std::string& input)
{
    EXPECT_TRUE(suite::same_run(t.raw, expected)) << "input: " << input;
    EXPECT_EQ(t.status, 0) << input;
    EXPECT_EQ(t.errors, "") << input;
}

TEST(WeekReport, ShowsTheWeeksHoursAndTheMeanMarkUnderTheFullName)
{
    // 8 + 8 + 8 + 8 + 6.5 = 38.5 hours, and (5 + 6 + 4 + 6) / 4 = 5.25.
    const std::string input = "Иван Петров\n8\n8\n8\n8\n6.5\n5\n6\n4\n6\n";
    auto t = suite::run("weekreport", input);
    ASSERT_TRUE(suite::finished(t));
    expect_run(t, week("Иван Петров", "38.5", "5.25"), input);
}

TEST(WeekReport, SumsTheHoursAndAveragesTheMarksInDefaultNotation)
{
    struct Case {
        std::string hours, marks, total, mean;
    };
    // Five million needs seven digits, one more than default precision gives, and so turns into
    // 5e+06, while 500000 still prints in full. 0.1 + 0.2 is not exactly 0.3 in binary, but
    // rounding to six digits hides it.
    const std::vector<Case> cases{
        {"-1.5 2.25 0 10 0.125", "2 3 -1 6.5", "10.875", "2.625"},  // negatives are taken
        {"8.123456 0 0 0 0", "1 1 1 2", "8.12346", "1.25"},         // six significant digits
        {"100000 100000 100000 100000 100000", "6 6 6 6", "500000", "6"},
        {"1000000 1000000 1000000 1000000 1000000", "5 5 5 6", "5e+06", "5.25"},
        {"0.1 0.2 0 0 0", "4.5 4.5 5.5 5.5", "0.3", "5"},
        {"-8 -8 -8 -8 -8", "-2 -2 -2 -2.5", "-40", "-2.125"},
    };
    for (const auto& c : cases) {
        // The hours share one line and so do the marks, yet every prompt is still expected once.
        const std::string input = "Ana Ilieva\n" + c.hours + "\n" + c.marks + "\n";
        auto t = suite::run("weekreport", input);
        ASSERT_TRUE(suite::finished(t)) << input;
        expect_run(t, week("Ana Ilieva", c.total, c.mean), input);
    }
}

TEST(WeekReport, KeepsAtMostNineCharactersOfEachNameWordInAnyScript)
{
    struct Case {
        std::string typed, shown;
    };
    // The limit counts characters, not bytes: nine four-byte letters take 36 bytes and must
    // survive whole, without a character split at the cut.
    const std::vector<Case> cases{
        {"Валентина Николаева", "Валентина Николаева"},  // 9 and 9: all 19 fit
        {"Константина Александрова", "Константи Александр"},
        {"Maximilian Schwarzenegger", "Maximilia Schwarzen"},
        {"Ян Ли", "Ян Ли"},
        // Four bytes a character: the largest name the field holds.
        {"𐌰𐌱𐌲𐌳𐌴𐌵𐌶𐌷𐌸𐌹𐌺 𐍀𐍁𐍂𐍃𐍄𐍅𐍆𐍇𐍈𐍉", "𐌰𐌱𐌲𐌳𐌴𐌵𐌶𐌷𐌸 𐍀𐍁𐍂𐍃𐍄𐍅𐍆𐍇𐍈"},
        {"一二三四五六七八九十 Ωmega\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
         "一二三四五六七八九 Ωmegaéééé"},
    };
    for (const auto& c : cases) {
        const std::string input = c.typed + "\n8\n8\n8\n8\n8\n4\n4\n5\n5\n";
        auto t = suite::run("weekreport", input);
        ASSERT_TRUE(suite::finished(t)) << input;
        expect_run(t, week(c.shown, "40", "4.5"), input);
    }
}

TEST(WeekReport, DropsTheRestOfALongWordInsteadOfTakingItAsTheSurname)
{
    // The first word has twelve letters: nine are kept and the last three dropped. Left in the
    // input, they would become the surname and push the real one into Monday's answer.
    const std::string input = "Александрина Иванова\n1\n2\n3\n4\n5\n2\n3\n4\n5\n";
    auto t = suite::run("weekreport", input);
    ASSERT_TRUE(suite::finished(t));
    expect_run(t, week("Александр Иванова", "15", "3.5"), input);
}

TEST(WeekReport, AsksAgainForAnythingThatIsNoNumber)
{
    // "8.5abc" gives 8.5; its rest is then no number at the next prompt.
    const std::string input =
        "Иван Петров\nabc\n8\n8.5abc\n7\n1e999\n8\n6.5\n"
        "пет\n5\n6\n4\n,5\n6\n";
    auto t = suite::run("weekreport", input);
    ASSERT_TRUE(suite::finished(t));
    const std::string name = "Иван Петров";
    // "abc" repeats Monday, the rest of "8.5abc" repeats Wednesday, and 1e999, too large for a
    // double, repeats Thursday. The accepted hours are 8 + 8.5 + 7 + 8 + 6.5 = 38. In the marks,
    // ",5" is refused as a whole: were only the comma skipped, 5 would count as the fourth mark
    // and the mean would be 5, not 5.25.
    const std::string expected =
        start + name_prompts +
        hours_screen(
            name, "Понеделник: Понеделник: Вторник: Сряда: Сряда: Четвъртък: Четвъртък: Петък: ") +
        hours_report(name, "38") +
        marks_screen(name, "Изпит 1: Изпит 1: Изпит 2: Изпит 3: Изпит 4: Изпит 4: ") +
        marks_report(name, "5.25") + suite::marker("pause");
    expect_run(t, expected, input);
}

TEST(WeekReport, EndsQuietlyWhenTheInputEnds)
{
    struct Case {
        std::string input, shown;
    };
    const std::string name = "Иван Петров";
    // Each run stops at the prompt left unanswered, with no pause marker after it. In the last
    // case the hours are complete, so their report appears, but three marks out of four give no
    // mean.
    const std::vector<Case> cases{
        {"", start + "\n Въведете име: "},
        {"Иван", start + name_prompts},
        {"Иван Петров\n8\n8\n",
         start + name_prompts + hours_screen(name, "Понеделник: Вторник: Сряда: ")},
        {"Иван Петров\n1 2 3 4 5\n5 5 5\n",
         start + name_prompts + hours_screen(name) + hours_report(name, "15") + marks_screen(name)},
    };
    for (const auto& c : cases) {
        auto t = suite::run("weekreport", c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        expect_run(t, c.shown, c.input);
    }
}

}  // namespace
