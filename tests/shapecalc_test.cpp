// shapecalc as a person sees it: the typed menu, the calculators' lines and
// drawings, the number formats over a whole run, the return question, and
// what happens with bad input and at the end of input.
#include <string>
#include <vector>

#include "support/suite.h"

using namespace std::chrono_literals;

namespace {

using suite::cls;
using suite::pause;

// --- The screens, written out -------------------------------------------

const std::string title = "\n\t\t\t\t    Добре дошли!";
const std::string subtitle = "\n\n\t\t Програма за намиране на лице и периметър на фигури.";
// The menu is kept as separate pieces so that menu_text() and menu_screen() are built from one
// list and cannot drift apart. The frame is part of the text compared, so a blank added inside a
// row changes the expected run.
const std::vector<std::string> menu_parts = {
    "\n \n\n",
    "\n\t\t\t\t      МЕНЮ",
    "\n\t\t\t--------------------------------",
    "\n\t\t\t| 1. Триъгълник.                |",
    "\n\t\t\t| 2. Правоъгълник.              |",
    "\n\t\t\t| 3. Успоредник.                |",
    "\n\t\t\t| 4. Равнобедрен трапец.        |",
    "\n\t\t\t| 5  Информация за автора.      |",
    "\n\t\t\t| 6. Изход.                     |",
    "\n\t\t\t--------------------------------",
    "\n\t\t\t Системата очаква вашия избор: ",
};
// Taken from the end of the list, so it holds the line that waits for the choice only while that
// line stays last. The end-of-input cases compare the tail of the run with it. It also has to be
// defined after menu_parts, because objects in one source file are initialised in the order of
// their definitions.
const std::string menu_prompt = menu_parts.back();

const std::string author = "\n Автор:Тихомил Орешков, ф.номер 40938215,ДРП 6а група 1.11.2017.";
const std::string question = "\n\nVrushtane v glavnoto menu? (Y/N)";
// Both parts must be defined above this line, or they would still be empty when they are joined.
// Choices 1 to 5 and those outside the menu all finish with this text; choice 6 does not.
const std::string ending = author + question;

const std::string triangles_prompt = "\n Въведи брой триъгълници: ";
const std::string rectangles_prompt = "\n Въведи брой правоъгълници: ";
const std::string parallelograms_prompt = "\n Въведи брой успоредници: ";
// This prompt brings its own leading line break, while the ones for b and c do not. The input is
// not part of the recorded output, so in the expected runs the prompts simply follow one another.
const std::string side_a = "\n Въведи стойност за страната a: ";
const std::string side_b = " Въведи стойност за страната b: ";
const std::string side_c = " Въведи стойност за страната c: ";

// The ⟦...⟧ pieces are the recorded form of console actions rather than printed text. In a
// transcript the same actions appear without brackets in markers, and text leaves them out. This
// one is expected once per run, ahead of the first menu screen.
const std::string startup = "⟦color 2f⟧⟦codepage 1251⟧⟦locale all⟧";

// The same words as menu_screen() but without clearing or delays. It serves where the plain text
// is compared, where characters are counted, and for the terminal build, which writes no markers.
std::string menu_text()
{
    std::string text = title + subtitle;
    for (const auto& part : menu_parts) text += part;
    return text;
}

// The menu screen as recorded: cleared, the welcome typed, a second's
// pause, then the menu typed.
std::string menu_screen()
{
    // The welcome belongs to the screen and not to the start of the program: a run that goes back
    // to the menu is expected to clear, type both welcome lines and wait the second again, so
    // tests that answer y repeat this whole string.
    std::string raw = cls + suite::typed(title, 30) + suite::typed(subtitle, 30) + "⟦sleep 1000⟧";
    for (const auto& part : menu_parts) raw += suite::typed(part, 30);
    return raw;
}

// Used for equilateral triangles as well as scalene ones, including sides that form no triangle;
// isosceles ones take the title below. The two strings are not interchangeable, since the
// comparison is by letter.
const std::string scalene_title = "            Триъгълнк\n";
const std::string isosceles_title = "            Триъгълник\n";

// The report's lines; the drawing follows the area, so its labels are written
// in the precision the area leaves.
std::string triangle_report(const std::string& a, const std::string& b, const std::string& c,
                            const std::string& kind, const std::string& p, const std::string& s)
{
    // The kind is joined directly to the last side, so it must start with its own blank, and the
    // equilateral one also brings its full stop. No line break ends the report; the drawing
    // supplies the ones that separate them.
    return "\n Триъгълник със страни BC=" + a + " AB=" + b + " AC=" + c + kind + "\n" +
           " с периметър P=" + p + " см. и лице S=" + s + " кв. см.";
}

// Takes its labels separately from the report because the same side can look different in the two:
// 6.31 in the report becomes 6.3 here once the area has been written.
std::string triangle_drawing(const std::string& drawing_title, const std::string& a,
                             const std::string& b, const std::string& c)
{
    // Each doubled backslash in the source is one character on the screen, so the right edge of
    // the figure looks shifted here although it lines up when printed.
    return "\n\n" + drawing_title +
           "                C \n"
           "               /\\\n"
           "              /  \\\n"
           "             /    \\\n"
           "            /      \\\n"
           "       b=" +
           b + " /        \\ a=" + a + "\n" +
           "          /          \\\n"
           "         /            \\\n"
           "        /              \\\n"
           "       /________________\\\n"
           "      A      c=" +
           c + "        B\n";
}

// Sides whose labels look the same in the report and in the drawing.
std::string triangle(const std::string& a, const std::string& b, const std::string& c,
                     const std::string& kind, const std::string& p, const std::string& s,
                     const std::string& drawing_title)
{
    return triangle_report(a, b, c, kind, p, s) + triangle_drawing(drawing_title, a, b, c);
}

std::string rectangle_report(const std::string& a, const std::string& b, const std::string& p,
                             const std::string& s, const std::string& d)
{
    // The diagonal is the last number because writing it changes the precision. On the first
    // figure of a run P and S still have up to six significant digits, while d has two decimals:
    // sides 2 and 2.0001 give 8.0002, 4.0002 and 2.83.
    return "\n Правоъгълник със страни AB=" + a + " BC=" + b + " CD=" + a + " DA=" + b + "\n" +
           " има обиколка P=" + p + " см., лице S=" + s + " кв.см.и диагонал d=" + d + "\n";
}

// Drawn after the diagonal, and then held for three seconds.
std::string rectangle_drawing(const std::string& a, const std::string& b)
{
    // The wait is part of the returned string, so comparing a whole run also checks that it comes
    // after the last line of the drawing and before the next prompt. It also means the string does
    // not suit a comparison with plain text.
    return "\n           Правоъгълник\n"
           " D_________________________________C\n"
           " |                                 |\n"
           " |                                 |\n"
           " |                                 |\n"
           " |                                 | a=" +
           a + "\n" +
           " |                                 |\n"
           " |_________________________________|\n"
           " A                b=" +
           b + "               B\n" + "⟦sleep 3000⟧";
}

std::string rectangle(const std::string& a, const std::string& b, const std::string& p,
                      const std::string& s, const std::string& d)
{
    return rectangle_report(a, b, p, s, d) + rectangle_drawing(a, b);
}

// The result of choice 2 when both sides are equal in value, so 2 and 2.0 lead here. With no
// diagonal written, the precision is left as it was, and a square of side 1.234 at the start of a
// run keeps its area of 1.52276.
std::string square(const std::string& a, const std::string& p, const std::string& s)
{
    return "\n Квадрат със страна a=" + a + " има обиколка P=" + p + " см. и лице S=" + s +
           " кв.см.\n" +
           " \n       Kвадрат\n"
           " D_________________C\n"
           " |                 |\n"
           " |                 |\n"
           " |                 |\n"
           " |                 |  a=" +
           a + "\n" +
           " |                 |\n"
           " |                 |\n"
           " |                 |\n"
           " |_________________|\n"
           " A                 B  \n";
}

std::string parallelogram(const std::string& a, const std::string& b, const std::string& p,
                          const std::string& s)
{
    // The drawing mixes tabs with blanks, and they are compared as they stand. An editor that
    // turns tabs into blanks would break this expectation even though the figure might look the
    // same.
    return "\n Успоредник със страни  AB=" + a + " BC=" + b + " CD=" + a + " DA=" + b + "\n" +
           " има обиколка P=" + p + " см. и лице S=" + s + " кв.см.\n" +
           " \n            Успоредник\n"
           "       D____________________C\n"
           "       /\t           / \n"
           "      /\t  \t          /\n"
           "     /\t\t         /\n"
           "    /                   / b=" +
           b + " \n" +
           "   /\t               /\n"
           "  /___________________/\n"
           " A        a=" +
           a + "         B\n";
}

// What choice 3 shows when both sides are equal. The area follows from the same 60 degree angle as
// for the parallelogram: for side 5 it is 25 times 0.866025, written as 21.6506.
std::string rhombus(const std::string& a, const std::string& p, const std::string& s)
{
    return "\n Ромб със страна a=" + a + " има обиколка P=" + p + " см. и лице S=" + s +
           " кв.см.\n" +
           "  \n                  Ромб\n"
           "          D____________________C\n"
           "          /                   /\n"
           "         /                   /\n"
           "        /                   /\n"
           "       /                   / \n"
           "      /                   /  a=" +
           a + "\n" +
           "     /                   /\n"
           "    /                   /\n"
           "   /___________________/\n"
           "  A                    B  \n";
}

// Only a drawing: there is no report with perimeter or area, so the two labels are all that can
// vary. Callers pass them in the precision that earlier figures left behind.
std::string trapezoid(const std::string& a, const std::string& b)
{
    return "\n\n"
           "              Трапец\n"
           "         D_______________C\n"
           "         /               \\\n"
           "        /                 \\\n"
           "       /                   \\\n"
           "      /                     \\  b=" +
           b + "\n" +
           "     /                       \\\n"
           "    /                         \\\n"
           "   /___________________________\\\n"
           "    A          a=" +
           a + "          B \n";
}

// --- Start, menu and exit ------------------------------------------------

TEST(ShapecalcMenu, SetsUpTheConsoleThenTypesTheWelcomeAndTheMenu)
{
    auto t = suite::run("shapecalc", "6\n");
    // Stops the test before the next statement would build a range past the end of a shorter list.
    ASSERT_GE(t.markers.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(t.markers.begin(), t.markers.begin() + 4),
              (std::vector<std::string>{"color 2f", "codepage 1251", "locale all", "cls"}));
    // The text, the counts and the whole run are checked one after another, so a failure tells
    // whether the words, the number of delays or their places are wrong.
    EXPECT_TRUE(suite::same_run(t.text, menu_text()));
    // One delay after every character, a second after the title, nothing else.
    EXPECT_EQ(t.count("sleep 30"), suite::characters(menu_text()));
    EXPECT_EQ(t.count("sleep 1000"), 1u);
    // Four markers for setup and clearing, one delay per character and the one-second pause
    // account for the entire list. The count has to be in characters, since size() gives bytes and
    // a Cyrillic letter takes two of them in UTF-8.
    EXPECT_EQ(t.markers.size(), 4 + suite::characters(menu_text()) + 1);
    EXPECT_TRUE(suite::whole_run(t, startup + menu_screen()));
}

TEST(ShapecalcMenu, ChoiceSixEndsAtOnceWithoutPause)
{
    // The second input ends right after the digit, so the choice must be accepted without a line
    // break. The third shows that blanks before the number are skipped and that the rest of the
    // line does no harm.
    for (std::string input : {"6\n", "6", "  6 trailing\n"}) {
        auto t = suite::run("shapecalc", input);
        ASSERT_TRUE(suite::finished(t)) << input;
        EXPECT_EQ(t.count("pause"), 0u) << input;
        EXPECT_TRUE(suite::whole_run(t, startup + menu_screen())) << input;
    }
}

TEST(ShapecalcMenu, AuthorChoiceAndChoicesOutsideTheMenu)
{
    // Apart from 5, these choices are expected to leave the menu on the screen and add the author
    // line and the question below it, with no clearing first.
    struct Case {
        std::string choice, shown;
    } cases[] = {
        {"5", cls + author + author + question},  // cleared, then twice
        {"9", ending},
        {"0", ending},
        {"-1", ending},
        {"7", ending},
        {"abc", ending},          // not a number: ignored like 9
        {"99999999999", ending},  // too large for a choice: the same
    };
    for (const auto& c : cases) {
        auto t = suite::run("shapecalc", c.choice + "\nn\n");
        ASSERT_TRUE(suite::finished(t)) << c.choice;
        EXPECT_TRUE(suite::whole_run(t, startup + menu_screen() + c.shown + pause)) << c.choice;
    }
}

TEST(ShapecalcMenu, ReturnQuestionAnswers)
{
    // Only the Latin y in either case returns to the menu; the other answers here end the run. The
    // last case shows that blanks and an empty line before the answer are skipped instead of
    // counting as a refusal.
    struct Case {
        std::string answer;
        bool again;
    } cases[] = {
        {"y", true},       {"Y", true},  {"n", false},
        {"N", false},      {"x", false}, {"у", false},  // Cyrillic u, which looks like y
        {"  \n  y", true},
    };
    for (const auto& c : cases) {
        // Asked again, the menu's 6 ends the run; otherwise the pause ends it.
        auto t = suite::run("shapecalc", "9\n" + c.answer + "\n" + (c.again ? "6\n" : ""));
        ASSERT_TRUE(suite::finished(t)) << c.answer;
        EXPECT_TRUE(suite::whole_run(
            t, startup + menu_screen() + ending + (c.again ? menu_screen() : pause)))
            << c.answer;
    }
}

TEST(ShapecalcMenu, PauseTakesTheKeyAfterTheAnswer)
{
    // The line break after the answer is the key the pause takes; the
    // program then ends even though input is left.
    auto t = suite::run("shapecalc", "9\nn\n6\n");
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.markers.back(), "pause");
    // The menu appears once, which proves that the 6 left in the input was not read as another
    // choice.
    EXPECT_EQ(t.text, menu_text() + ending);
}

// --- Triangles -------------------------------------------------------------

TEST(ShapecalcTriangles, ClassPerimeterAreaAndDrawing)
{
    // The field typed is what goes in, while a, b and c are what comes out, so 2.00 is expected
    // back as 2. The areas agree with Heron's formula: 3 4 5 has half-perimeter 6, and the root of
    // 6·3·2·1 is 6.00. For 1 2 5 the product is 4·3·2·(-1), which is negative and gives nan,
    // whereas -3 -4 -5 multiplies to +36 and gives 6.00 again.
    struct Case {
        std::string typed, a, b, c, kind, p, s, drawing_title;
    } cases[] = {
        {"3 4 5", "3", "4", "5", " е разностранен", "12", "6.00", scalene_title},
        {"5 5 5", "5", "5", "5", " е равностранен.", "15", "10.83", scalene_title},
        {"3 4 3", "3", "4", "3", " е равнобедрен", "10", "4.47", isosceles_title},
        {"2 2 3", "2", "2", "3", " е равнобедрен", "7", "1.98", isosceles_title},
        {"4 3 3", "4", "3", "3", " е равнобедрен", "10", "4.47", isosceles_title},
        {"1.5 2.5 3.5", "1.5", "2.5", "3.5", " е разностранен", "7.5", "1.62", scalene_title},
        {"2 2.0 2.00", "2", "2", "2", " е равностранен.", "6", "1.73", scalene_title},
        // Sides that cannot make a triangle still get class, perimeter and
        // drawing; the area is not a number, always written the same way.
        {"1 2 5", "1", "2", "5", " е разностранен", "8", "nan", scalene_title},
        {"1 1 3", "1", "1", "3", " е равнобедрен", "5", "nan", isosceles_title},
        {"-3 -4 -5", "-3", "-4", "-5", " е разностранен", "-12", "6.00", scalene_title},
        {"0 0 0", "0", "0", "0", " е равностранен.", "0", "0.00", scalene_title},
        {"-1 1 0", "-1", "1", "0", " е разностранен", "0", "0.00", scalene_title},
    };
    for (const auto& c : cases) {
        // Works on a copy with one side per line, so that the failure messages can still show the
        // sides on one line as written in the table.
        std::string sides = c.typed;
        for (auto& ch : sides)
            if (ch == ' ') ch = '\n';
        auto t = suite::run("shapecalc", "1\n1\n" + sides + "\nn\n");
        ASSERT_TRUE(suite::finished(t)) << c.typed;
        EXPECT_TRUE(suite::whole_run(
            t, startup + menu_screen() + cls + triangles_prompt + side_a + side_b + side_c +
                   triangle(c.a, c.b, c.c, c.kind, c.p, c.s, c.drawing_title) + ending + pause))
            << c.typed;
    }
}

TEST(ShapecalcTriangles, AfterTheFirstAreaNumbersKeepTwoSignificantDigits)
{
    // 1.234 is echoed as 1.2 and P=5.234 as 5.2; the area keeps two decimals.
    auto t = suite::run("shapecalc", "1\n2\n3\n4\n5\n1.234\n2\n2\nn\n");
    // The count is asked for once and the three sides once per triangle. The second triangle
    // carries the check, because 3, 4, 5 and 12 look the same at two significant digits as at six.
    EXPECT_TRUE(suite::whole_run(
        t, startup + menu_screen() + cls + triangles_prompt + side_a + side_b + side_c +
               triangle("3", "4", "5", " е разностранен", "12", "6.00", scalene_title) + side_a +
               side_b + side_c +
               triangle("1.2", "2", "2", " е равнобедрен", "5.2", "1.17", isosceles_title) +
               ending + pause));
}

TEST(ShapecalcTriangles, SidesMayShareOneLine)
{
    auto t = suite::run("shapecalc", "1\n1\n3 4 5\nn\n");
    // The prompts for b and c are still expected although their values are already waiting in the
    // input.
    EXPECT_TRUE(suite::whole_run(
        t, startup + menu_screen() + cls + triangles_prompt + side_a + side_b + side_c +
               triangle("3", "4", "5", " е разностранен", "12", "6.00", scalene_title) + ending +
               pause));
}

// --- Rectangles, squares, parallelograms, rhombi ---------------------------

TEST(ShapecalcQuadrilaterals, FirstFigureOfTheRun)
{
    // Equality decides the figure and is judged by value: 2 and 2.0 make a square, 2 and 2.0001 a
    // rectangle whose drawing nevertheless shows 2 twice. Negative sides are calculated like
    // others: -2 and 3 give P=2·(-2+3)=2 and an area of -5.19615.
    struct Case {
        std::string choice, a, b, prompt, shown;
    } cases[] = {
        {"2", "3", "4", rectangles_prompt, rectangle("3", "4", "14", "12", "5.00")},
        {"2", "4", "3", rectangles_prompt, rectangle("4", "3", "14", "12", "5.00")},
        {"2", "5", "5", rectangles_prompt, square("5", "20", "25")},  // no diagonal, no wait
        {"2", "2", "2.0", rectangles_prompt, square("2", "8", "4")},
        // The drawing comes after the diagonal: two significant digits.
        {"2", "2", "2.0001", rectangles_prompt,
         rectangle_report("2", "2.0001", "8.0002", "4.0002", "2.83") + rectangle_drawing("2", "2")},
        {"2", "1.26", "3.74", rectangles_prompt,
         rectangle_report("1.26", "3.74", "10", "4.7124", "3.95") +
             rectangle_drawing("1.3", "3.7")},
        {"2", "1.234", "1.234", rectangles_prompt, square("1.234", "4.936", "1.52276")},
        {"2", "0", "0", rectangles_prompt, square("0", "0", "0")},
        // The angle between the sides is taken as 60 degrees.
        {"3", "3", "4", parallelograms_prompt, parallelogram("3", "4", "14", "10.3923")},
        {"3", "5", "5", parallelograms_prompt, rhombus("5", "20", "21.6506")},
        {"3", "2", "2.0", parallelograms_prompt, rhombus("2", "8", "3.4641")},
        {"3", "-2", "3", parallelograms_prompt, parallelogram("-2", "3", "2", "-5.19615")},
    };
    for (const auto& c : cases) {
        const std::string input = c.choice + "\n1\n" + c.a + "\n" + c.b + "\nn\n";
        auto t = suite::run("shapecalc", input);
        ASSERT_TRUE(suite::finished(t)) << input;
        EXPECT_TRUE(suite::whole_run(t, startup + menu_screen() + cls + c.prompt + side_a + side_b +
                                            c.shown + ending + pause))
            << input;
    }
}

TEST(ShapecalcQuadrilaterals, SeveralFiguresInOneCount)
{
    // The first diagonal sets two significant digits for what follows.
    auto t = suite::run("shapecalc", "2\n3\n3\n4\n5\n5\n1.234\n10\nn\n");
    // After the first rectangle, 1.234 by 10 is written as 1.2, its perimeter 22.468 as 22 and its
    // area 12.34 as 12. The diagonal keeps two decimals regardless, hence 10.08 and not 10.
    EXPECT_TRUE(suite::whole_run(
        t, startup + menu_screen() + cls + rectangles_prompt + side_a + side_b +
               rectangle("3", "4", "14", "12", "5.00") + side_a + side_b + square("5", "20", "25") +
               side_a + side_b + rectangle("1.2", "10", "22", "12", "10.08") + ending + pause));
    // Without a diagonal the precision stays at six digits.
    t = suite::run("shapecalc", "3\n2\n1.234\n10\n3\n3\nn\n");
    // The sides 1.234 and 10 are used again on purpose of comparison: here the perimeter reads
    // 22.468 and the area 10.6868, so the difference from the run above comes from the diagonal
    // alone.
    EXPECT_TRUE(suite::whole_run(t, startup + menu_screen() + cls + parallelograms_prompt + side_a +
                                        side_b + parallelogram("1.234", "10", "22.468", "10.6868") +
                                        side_a + side_b + rhombus("3", "12", "7.79423") + ending +
                                        pause));
}

TEST(ShapecalcQuadrilaterals, PrecisionSetByATriangleCarriesOver)
{
    auto t = suite::run("shapecalc", "1\n1\n3\n4\n5\ny\n2\n1\n1.234\n10\ny\n3\n2\n3\n4\n5\n5\nn\n");
    // The precision belongs to the whole run and survives the return to the menu. The triangle's
    // area sets it, so the parallelogram's 10.3923 appears as 10 and the rhombus's 21.6506 as 22,
    // although neither figure has written a diagonal.
    EXPECT_TRUE(suite::whole_run(
        t, startup + menu_screen() + cls + triangles_prompt + side_a + side_b + side_c +
               triangle("3", "4", "5", " е разностранен", "12", "6.00", scalene_title) + ending +
               menu_screen() + cls + rectangles_prompt + side_a + side_b +
               rectangle("1.2", "10", "22", "12", "10.08") + ending + menu_screen() + cls +
               parallelograms_prompt + side_a + side_b + parallelogram("3", "4", "14", "10") +
               side_a + side_b + rhombus("5", "20", "22") + ending + pause));
}

// --- Trapezoid ---------------------------------------------------------------

TEST(ShapecalcTrapezoid, DrawsUnderTheMenuWithTheLastSides)
{
    // Right after start both sides are 0; no clear, no question.
    auto t = suite::run("shapecalc", "4\nn\n");
    // The drawing follows the menu prompt directly, with no clearing, count or side prompts
    // between them; the author line and the return question still come after it.
    EXPECT_TRUE(
        suite::whole_run(t, startup + menu_screen() + trapezoid("0", "0") + ending + pause));
    t = suite::run("shapecalc", "2\n1\n3\n4\ny\n4\nn\n");
    // The sides entered for a rectangle outlive the return to the menu and become the trapezoid's
    // a and b. The clearing seen here belongs to the menu screen, not to choice 4.
    EXPECT_TRUE(suite::whole_run(t, startup + menu_screen() + cls + rectangles_prompt + side_a +
                                        side_b + rectangle("3", "4", "14", "12", "5.00") + ending +
                                        menu_screen() + trapezoid("3", "4") + ending + pause));
    // After a triangle: its a and b, in the precision the area left.
    t = suite::run("shapecalc", "1\n1\n6.31\n7.77\n8\ny\n4\nn\n");
    // The report and the drawing are put together by hand because triangle() would use one set of
    // labels for both. The report still has 6.31 and 7.77; the drawing and the later trapezoid
    // have 6.3 and 7.8. The third side plays no part in the trapezoid.
    EXPECT_TRUE(suite::whole_run(
        t, startup + menu_screen() + cls + triangles_prompt + side_a + side_b + side_c +
               triangle_report("6.31", "7.77", "8", " е разностранен", "22.08", "22.78") +
               triangle_drawing(scalene_title, "6.3", "7.8", "8") + ending + menu_screen() +
               trapezoid("6.3", "7.8") + ending + pause));
}

// --- Counts and bad input ----------------------------------------------------

TEST(ShapecalcCounts, NoFiguresShowOnlyTheCountPrompt)
{
    // Each calculator is run with each count, fifteen runs in all. In the last count a number
    // follows other text on the line; it must not be picked up as the count, or a side prompt
    // would appear.
    struct Calculator {
        std::string choice, prompt;
    } calculators[] = {
        {"1", triangles_prompt}, {"2", rectangles_prompt}, {"3", parallelograms_prompt}};
    // Not a number, or too large for a count, counts as no figures.
    for (std::string count : {"0", "-2", "abc", "99999999999", "x 3"})
        for (const auto& calc : calculators) {
            const std::string input = calc.choice + "\n" + count + "\nn\n";
            auto t = suite::run("shapecalc", input);
            ASSERT_TRUE(suite::finished(t)) << input;
            EXPECT_TRUE(
                suite::whole_run(t, startup + menu_screen() + cls + calc.prompt + ending + pause))
                << input;
        }
}

TEST(ShapecalcSides, ALineWithoutANumberIsAskedForAgain)
{
    // The number of repeated prompts equals the number of refused lines plus one. In the second
    // case the line x 9 is dropped whole, so the 9 does not become side b, and the empty line
    // after it is passed over without another prompt: b is asked for twice, not three times. In
    // the third case 1e999 and the lone minus are each refused, so c is asked for three times.
    struct Case {
        std::string choice, input, shown;
    } cases[] = {
        {"1", "abc\n3\n4\n5\n",
         triangles_prompt + side_a + side_a + side_b + side_c +
             triangle("3", "4", "5", " е разностранен", "12", "6.00", scalene_title)},
        {"1", "3\nx 9\n\n4\n5\n",
         triangles_prompt + side_a + side_b + side_b + side_c +
             triangle("3", "4", "5", " е разностранен", "12", "6.00", scalene_title)},
        // A number too large for a double is no side either.
        {"1", "3\n4\n1e999\n-\n5\n",
         triangles_prompt + side_a + side_b + side_c + side_c + side_c +
             triangle("3", "4", "5", " е разностранен", "12", "6.00", scalene_title)},
        {"2", "a\nb\n3\nc\n4\n",
         rectangles_prompt + side_a + side_a + side_a + side_b + side_b +
             rectangle("3", "4", "14", "12", "5.00")},
        {"3", "5\n?\n5\n",
         parallelograms_prompt + side_a + side_b + side_b + rhombus("5", "20", "21.6506")},
    };
    for (const auto& c : cases) {
        const std::string input = c.choice + "\n1\n" + c.input + "n\n";
        auto t = suite::run("shapecalc", input);
        ASSERT_TRUE(suite::finished(t)) << input;
        EXPECT_TRUE(suite::whole_run(t, startup + menu_screen() + cls + c.shown + ending + pause))
            << input;
    }
}

TEST(ShapecalcEndOfInput, EndsPromptlyAtEveryKindOfPrompt)
{
    // Only the end of the text is compared, which shows the prompt at which the run stopped. The
    // case with a count of two includes the bottom of the first drawing, to prove that the run
    // reached the second triangle and not just the first prompt for a.
    struct Case {
        std::string input, last_shown;
    } cases[] = {
        {"", menu_prompt},
        {"  \n", menu_prompt},
        {"1\n", triangles_prompt},
        {"2", rectangles_prompt},
        {"1\n1\n", side_a},
        {"1\n1\n3\n", side_b},
        {"1\n1\n3\n4\n", side_c},
        {"1\n1\nabc\n", side_a + side_a},
        {"1\n2\n3\n4\n5\n", "      A      c=5        B\n" + side_a},
        {"2\n1\n3\n", side_b},
        {"3\n1\n3\nzz\n", side_b + side_b},
        {"9\n", question},
        {"4\n", trapezoid("0", "0") + ending},
    };
    for (const auto& c : cases) {
        auto t = suite::run("shapecalc", c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        EXPECT_EQ(t.status, 0) << c.input;
        // Input that ends at a prompt must bypass the final pause as well; reaching it takes an
        // answer to the return question, as in the run after the loop.
        EXPECT_EQ(t.count("pause"), 0u) << c.input;
        // Without this check a shorter text would make the unsigned subtraction below wrap round,
        // and substr would throw instead of reporting the case.
        ASSERT_GE(t.text.size(), c.last_shown.size()) << c.input;
        EXPECT_EQ(t.text.substr(t.text.size() - c.last_shown.size()), c.last_shown) << c.input;
    }
    // At the final pause, with no key left, the program just ends.
    auto t = suite::run("shapecalc", "9\nn");
    // No line break follows the n, so the pause is recorded but finds nothing to take, and the run
    // must still finish.
    EXPECT_TRUE(suite::whole_run(t, startup + menu_screen() + ending + pause));
}

// --- The Bulgarian locale --------------------------------------------------

// The people's build sets the Bulgarian locale, whose numbers read "2,5";
// the program still reads and writes them with a point. On a pipe the
// terminal build writes the text alone: no markers, no escape sequences.
TEST(ShapecalcLocale, ThePeoplesBuildReadsAndWritesNumbersWithAPoint)
{
    auto point = suite::decimal_point("bg_BG.UTF-8");
    if (!point) GTEST_SKIP() << "bg_BG.UTF-8 is not installed (.ci/run generates it)";
    // Makes sure the installed locale really uses a comma; with a point the test would pass
    // without proving anything.
    ASSERT_EQ(*point, ",");
    suite::Options options;
    // The menu's typing, some 14 s at its real pace (under wine), is the
    // benchmarks' to time.
    options.fast_clock = true;
    options.timeout = 60s;
    auto t = suite::run_terminal("shapecalc", "1\n1\n2.5\n2.5\n2.5\nn\n", options);
    // If the locale reached the numbers, 2.5 would be read only as far as the point and the
    // results written with a comma. The plain menu_text() is used because this build sends no
    // markers to a pipe, and for the same reason the pause appears as its printed line.
    EXPECT_TRUE(suite::whole_run(
        t, menu_text() + triangles_prompt + side_a + side_b + side_c +
               triangle("2.5", "2.5", "2.5", " е равностранен.", "7.5", "2.71", scalene_title) +
               ending + "Press any key to continue . . . \n"));
}

}  // namespace
