// scorematrix as a person sees it: four marks asked for each of three
// students, marks outside 2 to 6 asked again, and the table with each
// student's mean, computed in single precision, held until a key.
#include <string>
#include <vector>

#include "support/suite.h"

namespace {

// Feeds marks to the scorematrix program and compares what it prints with text built from the same
// pieces: the start, a header for each student, a prompt for each asking, then the table.
// questions covers a run in which no mark is refused; tests with refused marks or short input
// chain the pieces by hand. expect_run makes the final comparison for the scripted runs, while the
// last test uses a terminal session to watch the program wait for a key.
const std::string start = suite::marker("codepage 1251 report") + suite::marker("cls") +
                          "\n Въвеждане на оценки (от 2 до 6) на студенти ";

std::string student_header(int student)
{
    return "\n\n--------------------------------------------"
           "\n Данни за студент " +
           std::to_string(student) + ": \n";
}

// There is no line break at the end, so the prompt for a refused mark follows straight on the one
// before it.
std::string prompt(int mark) { return " Въведете оценка " + std::to_string(mark) + ": "; }

// Every mark taken at its first asking.
std::string questions()
{
    std::string out = start;
    for (int student = 1; student <= 3; ++student) {
        // The header belongs to the student, not to the asking: a refused mark repeats its prompt
        // but not this.
        out += student_header(student);
        for (int mark = 1; mark <= 4; ++mark) out += prompt(mark);
    }
    return out;
}

const std::string table_head =
    "\n\n Успехът е изчислен! "
    "\n\n=============================================="
    "\n Списъкът е: \t\t Оценки: ";

// Rows are passed as finished text with their padding, so the layout is tested too: a mark is
// right-aligned in five places with two spaces between marks, and the mean in four places after a
// space.
std::string table(const std::vector<std::string>& rows)
{
    return table_head + suite::lines(rows, "") + suite::marker("key");
}

// Callers check suite::finished themselves before calling this, because an ASSERT in here would
// only return from the helper and let the test go on.
void expect_run(const suite::Transcript& t, const std::string& expected, const std::string& input)
{
    EXPECT_TRUE(suite::same_run(t.raw, expected)) << "input: " << input;
    EXPECT_EQ(t.status, 0) << input;
    EXPECT_EQ(t.errors, "") << input;
}

TEST(ScoreMatrix, PrintsTheTableOfMarksWithEachStudentsMean)
{
    struct Case {
        std::string input;
        std::vector<std::string> rows;
    };
    // In the last case the exact means fall on the edge of the sixth digit: the first student's
    // marks add up to 13.0151, and a quarter of that is 3.253775. The rounding of the running sum
    // therefore decides whether 3.25378 or 3.25377 is printed.
    const std::vector<Case> cases{
        {"6\n5\n5.5\n4\n2\n2\n2\n3\n6\n6\n6\n6\n",
         {"\n Студент 1:     6      5    5.5      4   Ср.Успех= 5.125",
          "\n Студент 2:     2      2      2      3   Ср.Успех= 2.25",
          "\n Студент 3:     6      6      6      6   Ср.Успех=    6"}},
        // The bounds are marks; a value longer than its field is written whole.
        {"2 6 2 6\n2.75 3.5 4.25 5\n5.99 5.99 5.99 5.99\n",
         {"\n Студент 1:     2      6      2      6   Ср.Успех=    4",
          "\n Студент 2:  2.75    3.5   4.25      5   Ср.Успех= 3.875",
          "\n Студент 3:  5.99   5.99   5.99   5.99   Ср.Успех= 5.99"}},
        // The running sum rounded to a float after each mark: summed in double
        // precision these would end in 7, 1 and 1.
        {"4.57009 2.43008 2.03738 3.97755\n2.25009 3.11005 3.05866 5.77806\n"
         "4.36175 4.39708 2.10047 4.12556\n",
         {"\n Студент 1: 4.57009  2.43008  2.03738  3.97755   Ср.Успех= 3.25378",
          "\n Студент 2: 2.25009  3.11005  3.05866  5.77806   Ср.Успех= 3.54922",
          "\n Студент 3: 4.36175  4.39708  2.10047  4.12556   Ср.Успех= 3.74622"}},
    };
    for (const auto& c : cases) {
        auto t = suite::run("scorematrix", c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        expect_run(t, questions() + table(c.rows), c.input);
    }
}

TEST(ScoreMatrix, AsksAMarkAgainUntilItLiesFromTwoToSix)
{
    // Below 2, above 6, no number, too large for a float: the same prompt again.
    const std::string input =
        "1.9\n6.1\n2\n"
        "x\n6\n"
        "-3\n1e99\n4\n"
        "5,5\n"
        "6.000001\n0\n3\n"
        "3\n3\n3\n"
        "4\n4\n4\n4\n";
    auto t = suite::run("scorematrix", input);
    ASSERT_TRUE(suite::finished(t));
    // "5,5" is read as 5 for the first student's fourth mark, and the ",5" left over is refused at
    // the next student's first prompt. With 6.000001 and 0 also refused before 3 is taken, that
    // prompt appears four times.
    const std::string expected =
        start + student_header(1) + prompt(1) + prompt(1) + prompt(1) + prompt(2) + prompt(2) +
        prompt(3) + prompt(3) + prompt(3) + prompt(4) + student_header(2) + prompt(1) + prompt(1) +
        prompt(1) + prompt(1) + prompt(2) + prompt(3) + prompt(4) + student_header(3) + prompt(1) +
        prompt(2) + prompt(3) + prompt(4) +
        table({"\n Студент 1:     2      6      4      5   Ср.Успех= 4.25",
               "\n Студент 2:     3      3      3      3   Ср.Успех=    3",
               "\n Студент 3:     4      4      4      4   Ср.Успех=    4"});
    expect_run(t, expected, input);
}

// Input that stops before the twelfth mark ends the run at the open prompt, with no table. In the
// last case the final 3 has no line break after it and still counts, and the end of input in place
// of a key still gives status 0.
TEST(ScoreMatrix, EndsQuietlyWhenTheInputEnds)
{
    struct Case {
        std::string input, shown;
    };
    const std::vector<Case> cases{
        {"", start + student_header(1) + prompt(1)},
        {"5\n5\n7\n", start + student_header(1) + prompt(1) + prompt(2) + prompt(3) + prompt(3)},
        {"5 5 5 5 4 4 4 4 3 3 3 3", questions() + table({
                                                      "\n Студент 1:     5      5      5      5 "
                                                      "  Ср.Успех=    5",
                                                      "\n Студент 2:     4      4      4      4 "
                                                      "  Ср.Успех=    4",
                                                      "\n Студент 3:     3      3      3      3 "
                                                      "  Ср.Успех=    3",
                                                  })},
    };
    for (const auto& c : cases) {
        auto t = suite::run("scorematrix", c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        expect_run(t, c.shown, c.input);
    }
}

TEST(ScoreMatrixOnATerminal, HoldsTheTableUntilAKeyIsPressed)
{
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    suite::PtySession session(suite::terminal_program("scorematrix"));
    ASSERT_TRUE(session.wait_for(" Въведете оценка 1: ")) << session.output();
    // All twelve marks are sent ahead without waiting for each prompt; "\r" is the Enter key.
    for (int mark = 0; mark < 12; ++mark) session.send("5\r");
    // The text runs from the end of the second row through the third, so a match means the table
    // is complete. The terminal turns each line break into "\r\n".
    ASSERT_TRUE(
        session.wait_for("Ср.Успех=    5\r\n Студент 3:     5      5      5      5 "
                         "  Ср.Успех=    5"))
        << session.output();
    // The Enter after the last mark is not the key: the table stays.
    ASSERT_TRUE(session.wait_for_key_read()) << session.output();
    // This check means something only after wait_for_key_read: before that, the program could
    // still be running simply because it had not reached the key wait.
    EXPECT_FALSE(session.wait_exit(std::chrono::milliseconds(200)));
    // A single key without Enter must be enough to end the program.
    session.send("q");
    EXPECT_EQ(session.wait_exit(), 0);
}

}  // namespace
