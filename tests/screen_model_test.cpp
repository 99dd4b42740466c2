// The console's model of a terminal's screen: what it holds after the bytes
// a terminal is sent, when it stops trusting itself, and the bytes that draw
// the known cells again in other colours.
#include "ansi/screen_model.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using console::ansi::screen_model;
using place = screen_model::place;

constexpr std::string_view clear = "\x1b[2J\x1b[H";

screen_model cleared(int rows, int columns, std::string_view bytes)
{
    screen_model m({rows, columns}, true);
    m.feed(clear);
    m.feed(bytes);
    return m;
}

// A row as text without its trailing blanks, "?" where a cell is unknown.
std::string row_text(const screen_model& m, int row)
{
    auto text = m.text_before(row, m.window().columns);
    if (!text) return "?";
    return text->substr(0, text->find_last_not_of(' ') + 1);
}

std::vector<std::string> rows(const screen_model& m)
{
    std::vector<std::string> all;
    for (int r = 0; r < m.window().rows; ++r) all.push_back(row_text(m, r));
    return all;
}

// ---- What the screen holds ------------------------------------------------

TEST(ScreenModel, FollowsTextAsATerminalShowsIt)
{
    struct Case {
        std::string_view bytes;
        std::vector<std::string> rows;  // of a window of 3 rows of 10 columns
        place cursor;
    } cases[] = {
        {"abc", {"abc", "", ""}, {0, 3, false}},
        {"a\tb", {"a       b", "", ""}, {0, 9, false}},
        {"a\t\tb", {"a        b", "", ""}, {0, 9, true}},  // the second tab stops at the edge
        {"ab\ncd", {"ab", "cd", ""}, {1, 2, false}},
        {"жаба\r\nю", {"жаба", "ю", ""}, {1, 1, false}},
        // The last column leaves the cursor waiting there; the next
        // character starts the next row.
        {"0123456789", {"0123456789", "", ""}, {0, 9, true}},
        {"0123456789x", {"0123456789", "x", ""}, {1, 1, false}},
        {"0123456789\n", {"0123456789", "", ""}, {1, 0, false}},
        // A wide character takes two cells, and goes whole to the next row.
        {"a日b", {"a日b", "", ""}, {0, 4, false}},
        {"012345678日", {"?", "日", ""}, {1, 2, false}},
        // A combining mark joins the character before it.
        {"e\xCC\x81x", {"e\xCC\x81x", "", ""}, {0, 2, false}},
        {"012345678e\xCC\x81", {"012345678e\xCC\x81", "", ""}, {0, 9, true}},
        // Backspace, and the line editor's erasing of a wide character.
        {"abc\b\bX", {"aXc", "", ""}, {0, 2, false}},
        {"日本\b\b  \b\b", {"日", "", ""}, {0, 2, false}},
        // Line feeds at the bottom scroll the window.
        {"a\nb\nc\nd", {"b", "c", "d"}, {2, 1, false}},
        // Erasing.
        {"abcdef\r\x1b[K", {"", "", ""}, {0, 0, false}},
        {"abc\nd\x1b[1A\rx\x1b[J", {"x", "", ""}, {0, 1, false}},
        {"abc\x1b[2G\x1b[K", {"a", "", ""}, {0, 1, false}},
        // Colours, titles and the window-size request change no cell.
        {"\x1b[93;40ma\x1b]0;title\x07\x1b[8;;200tb\x1b[22;0t", {"ab", "", ""}, {0, 2, false}},
        // Without wrapping, a line is cut at the right edge: the cursor
        // stays in the last column, short of where it would stand.
        {"\x1b[?7l0123456789XY", {"0123456789", "", ""}, {0, 9, false, 3}},
        {"\x1b[?7l0123456789XY\r\nz", {"0123456789", "z", ""}, {1, 1, false}},
        {"\x1b[?7l012345678XY\b\bZ", {"012345678Z", "", ""}, {0, 9, false, 1}},
        {"\x1b[?7l01234567\tX", {"01234567", "", ""}, {0, 9, false, 8}},
        {"\x1b[?7l012345678日", {"012345678", "", ""}, {0, 9, false, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        screen_model m = cleared(3, 10, c.bytes);
        EXPECT_EQ(rows(m), c.rows);
        ASSERT_TRUE(m.cursor());
        EXPECT_EQ(*m.cursor(), c.cursor);
        EXPECT_TRUE(m.trusted());
    }
}

// What reaches the terminal: everything, but what would stand beyond the
// right edge of a window that does not wrap.
TEST(ScreenModel, WithoutWrappingWhatLiesBeyondTheEdgeIsLeftOut)
{
    struct Case {
        std::string_view bytes, passed;
    } cases[] = {
        {"\x1b[?7l0123456789XY\bZ\r\n", "\x1b[?7l0123456789\r\n"},
        {"\x1b[?7l012345678XY\b\bZ", "\x1b[?7l012345678XZ"},
        {"\x1b[?7l0123456789e\xCC\x81X\x1b[K\x1b[3G!", "\x1b[?7l0123456789\x1b[3G!"},
        {"\x1b[?7l012345678\xCC\x81日", "\x1b[?7l012345678\xCC\x81"},
        {"0123456789XY", "0123456789XY"},  // wrapping: everything shows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        screen_model m = cleared(3, 10, "");
        EXPECT_EQ(m.pass(c.bytes), c.passed);
    }
}

TEST(ScreenModel, BeforeAnyClearOnlyWhatFollowsTheFirstLineBreakIsKnown)
{
    screen_model m({3, 10}, true);
    m.feed("prompt");
    EXPECT_FALSE(m.cursor()) << "the column the program started in is not known";
    m.feed("\nab\ncd");
    EXPECT_EQ(rows(m), (std::vector<std::string>{"?", "ab", "cd"}));
    EXPECT_EQ(*m.cursor(), (place{2, 2, false}));
    EXPECT_TRUE(m.trusted());
    EXPECT_EQ(m.scrolls(), 2u);
}

TEST(ScreenModel, WithoutOutputProcessingALineFeedKeepsTheColumn)
{
    screen_model m({3, 10}, false);
    m.feed(clear);
    m.feed("ab\ncd");
    EXPECT_EQ(rows(m), (std::vector<std::string>{"ab", "  cd", ""}));
}

TEST(ScreenModel, AnythingUnsureLosesTrustUntilTheNextClear)
{
    const std::string_view unsure[] = {
        "0123456789\b",  // Backspace after the last column
        "0123456789\t",
        "\x1b[6n",  // a sequence the model does not know
        "\x1b(0",       "\x1b[?1049h",
        "a\xff",         // a malformed byte
        "\xe0\x80\x80",  // an overlong form
        "\xd0z",         // a character cut short
        "\x01",
    };
    for (std::string_view bytes : unsure) {
        SCOPED_TRACE(std::string(bytes));
        screen_model m = cleared(3, 10, "known\n");
        m.feed(bytes);
        EXPECT_FALSE(m.trusted());
        EXPECT_FALSE(m.cursor());
        EXPECT_EQ(rows(m), (std::vector<std::string>{"?", "?", "?"}));
        EXPECT_FALSE(m.repaint("\x1b[97;40m"));
        m.feed("\r\nagain");
        EXPECT_FALSE(m.trusted()) << "a line break alone brings no trust back";
        m.feed(clear);
        EXPECT_TRUE(m.trusted());
        EXPECT_TRUE(m.repaint("\x1b[97;40m"));
    }
}

TEST(ScreenModel, APlaceOnTheScreenIsKnownOnlyAfterAClear)
{
    screen_model started({3, 10}, true);
    started.feed("\r\nab\x1b[2;5H");
    EXPECT_FALSE(started.trusted());
    screen_model m = cleared(3, 10, "ab\x1b[2;5Hx\x1b[3;1Hy\x1b[9;99Hz");
    EXPECT_TRUE(m.trusted());
    EXPECT_EQ(rows(m), (std::vector<std::string>{"ab", "    x", "y        z"}));
}

TEST(ScreenModel, AResizeOrAnotherWriterLosesEverything)
{
    screen_model m = cleared(3, 10, "abc");
    m.resize({3, 20});
    EXPECT_FALSE(m.trusted());
    EXPECT_EQ(m.window().columns, 20);
    m.feed(clear);
    m.feed("abc");
    m.forget();
    EXPECT_FALSE(m.trusted());
    EXPECT_FALSE(m.cursor());
}

// ---- Drawing the known cells again ----------------------------------------

const std::string colours = "\x1b[93;40m";

TEST(ScreenModel, RepaintWritesEachKnownRowAndErasesTheRest)
{
    struct Case {
        std::string_view name;
        std::optional<std::string_view> cleared_first;  // no clear: the program's start
        std::string_view bytes;
        std::string repaint;
    } cases[] = {
        {"after a clear, every row", clear, "ab\r\ncd",
         colours + "\x1b[1A\rab\x1b[K\x1b[1B\rcd\x1b[J"},
        {"blank rows between", clear, "ab\r\n\r\ncd\x1b[1A",
         colours + "\x1b[1A\rab\x1b[K\x1b[1B\r\x1b[K\x1b[1B\rcd\x1b[J\x1b[1A\x1b[3G"},
        // Back in the last column, waiting, by writing its character again.
        {"the cursor after the last column", clear, "0123456789",
         colours + "\r0123456789\x1b[1B\r\x1b[J\x1b[1A\x1b[10G9"},
        {"the shell's row is left alone", std::nullopt, "\nab", colours + "\rab\x1b[J"},
        {"nothing written yet: the window below", std::nullopt, "", colours + "\x1b[J"},
        // A wide character wrapped leaves a cell nobody knows: stepped over.
        {"an unknown cell", clear, "012345678日", colours + "\x1b[1A\r012345678\x1b[1B\r日\x1b[J"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        screen_model m({3, 10}, true);
        if (c.cleared_first) m.feed(*c.cleared_first);
        m.feed(c.bytes);
        auto repaint = m.repaint(colours);
        ASSERT_TRUE(repaint);
        EXPECT_EQ(*repaint, c.repaint);
    }
}

TEST(ScreenModel, RepaintLeavesTheScreenAndTheCursorAsTheyWere)
{
    const std::string_view outputs[] = {
        "",
        "\n\tTitle\n\n\t   1. Entry\n\n   Choice: ",
        "0123456789abcdefghij",  // two whole rows, the cursor waiting after them
        "a\nb\nc\nd\ne\nf",      // scrolled
        "日本語のテキスト\r\nжаба e\xCC\x81",
        "012345678日x",
        "\x1b[?7l0123456789XYZ\r\nshort",
        "\x1b[?7l0123456789XYZ",  // the cursor short of where it would stand
        "abc\x1b[1A",             // the cursor above the last row written
    };
    for (bool after_clear : {true, false}) {
        for (std::string_view bytes : outputs) {
            SCOPED_TRACE(std::string(bytes) + (after_clear ? " after a clear" : " at the start"));
            screen_model m({4, 10}, true);
            m.feed(after_clear ? clear : "\r\n");
            m.feed(bytes);
            auto repaint = m.repaint(colours);
            ASSERT_TRUE(repaint);
            screen_model again = m;
            again.feed(*repaint);
            EXPECT_EQ(rows(again), rows(m));
            EXPECT_EQ(again.cursor(), m.cursor());
            EXPECT_TRUE(again.trusted());
        }
    }
}

TEST(ScreenModel, TheMovesToAPlaceComeBackToIt)
{
    screen_model m = cleared(4, 10, "0123456789abc\r\nxy");
    const place places[] = {
        {0, 0, false}, {0, 9, true}, {1, 3, false}, {3, 5, false}, {2, 1, false}};
    for (const place& p : places) {
        auto moves = m.move_to(p);
        ASSERT_TRUE(moves);
        screen_model moved = m;
        moved.feed(*moves);
        EXPECT_EQ(*moved.cursor(), p);
        EXPECT_EQ(rows(moved), rows(m));
    }
    screen_model started({4, 10}, true);
    started.feed("\r\nab");
    EXPECT_FALSE(started.move_to({0, 9, true})) << "nothing known to write in that last column";
}

// ---- Colours, and the window drawn again ---------------------------------

// The model's rows and the colours of each of their cells, as redrawn on a
// window of the same size: two models that redraw alike show the same.
std::string drawn(const screen_model& m) { return m.redraw(m.window()).value_or("untrusted"); }

TEST(ScreenModel, ATabOnAColouredBackgroundGoesAsTheBlanksItPaints)
{
    struct Case {
        std::string_view bytes, passed;
    } cases[] = {
        {"a\tb", "a\tb"},  // the terminal's own colours: a tab
        {"\x1b[97;42ma\tb", "\x1b[97;42ma       b"},
        {"\x1b[97;42m0123456\t\tb", "\x1b[97;42m0123456  b"},  // the second stops at the edge
        {"\x1b[97;42m\x1b[39;49ma\tb", "\x1b[97;42m\x1b[39;49ma\tb"},
        {"\x1b[92;40ma\tb", "\x1b[92;40ma       b"},  // black is a colour of its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        screen_model m = cleared(3, 10, "");
        EXPECT_EQ(m.pass(c.bytes), c.passed);
        EXPECT_TRUE(m.trusted());
    }
}

TEST(ScreenModel, KnowsWhetherTheWindowIsPainted)
{
    struct Case {
        std::string_view bytes;
        bool painted;
    } cases[] = {
        {"plain", false},
        {"\x1b[39;49mplain", false},
        {"\x1b[93;44mtext", true},
        {"\x1b[93;44m\x1b[2J\x1b[H\x1b[0m", true},    // the window's blanks
        {"\x1b[93mtext\x1b[0m\x1b[2J\x1b[H", false},  // cleared in its own colours again
        {"\x1b[93m \x1b[0m", false},                  // a blank shows no text colour
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        EXPECT_EQ(cleared(3, 10, c.bytes).painted(), c.painted);
    }
}

// Drawn again, after a stop or on a resized window, whatever the terminal
// showed meanwhile: each cell in its colours, the cursor where it was, and
// the colours of what is written next.
TEST(ScreenModel, RedrawShowsEveryCellInItsColoursAndTheCursorWhereItWas)
{
    const std::string_view outputs[] = {
        "\x1b[92;40m\x1b[2J\x1b[Hgreen\r\n\x1b[97;41mred\x1b[0m plain",
        "\x1b[93;44m\x1b[J\r\n\tTitle\r\n\x1b[97;40m   Choice: ",
        "0123456789abc",
        "\x1b[44m0123456789",  // waiting after the last column
        "日本語\r\nжаба e\xCC\x81\x1b[1A",
        "\x1b[?7l0123456789XYZ",
        "a\r\nb\r\nc\r\nd\r\ne",  // scrolled
    };
    for (bool after_clear : {true, false}) {
        for (std::string_view bytes : outputs) {
            SCOPED_TRACE(std::string(bytes) + (after_clear ? " after a clear" : " at the start"));
            screen_model m({4, 10}, true);
            m.feed(after_clear ? clear : "\r\n");
            m.feed(bytes);
            auto redraw = m.redraw(m.window());
            ASSERT_TRUE(redraw);
            screen_model again({4, 10}, true);
            again.feed("whatever the shell wrote\r\n$ fg\r\n");
            if (!m.autowrap()) again.feed("\x1b[?7l");  // the program's modes come back first
            again.forget();
            again.feed(*redraw);
            again.trust();
            EXPECT_TRUE(again.trusted());
            if (after_clear) {
                EXPECT_EQ(rows(again), rows(m));
                EXPECT_EQ(again.cursor(), m.cursor());
            }
            EXPECT_EQ(drawn(again), drawn(m)) << "other colours, or another cursor";
        }
    }
}

TEST(ScreenModel, RedrawOnAWindowOfAnotherSizeKeepsTheCursorsRowOnIt)
{
    screen_model m = cleared(6, 10, "one\r\ntwo\r\n\x1b[42mthree\r\nfour\r\nfive");
    auto smaller = m.redraw({3, 4});
    ASSERT_TRUE(smaller);
    screen_model again({3, 4}, true);
    again.feed(*smaller);
    EXPECT_EQ(rows(again), (std::vector<std::string>{"thre", "four", "five"}));
    EXPECT_EQ(*again.cursor(), (place{2, 3, false}));
    auto larger = m.redraw({8, 20});
    ASSERT_TRUE(larger);
    screen_model wide({8, 20}, true);
    wide.feed(*larger);
    EXPECT_EQ(rows(wide),
              (std::vector<std::string>{"one", "two", "three", "four", "five", "", "", ""}));
    EXPECT_EQ(*wide.cursor(), (place{4, 4, false}));
    m.feed("\x01");
    EXPECT_FALSE(m.redraw({8, 20})) << "drawn from a guess";
}

// ---- What the model holds ---------------------------------------------------

// A huge window costs what is written on it, and an ill-formed byte, which
// makes the model forget, costs no more than a character.
TEST(ScreenModel, HoldsOnlyWhatWasWritten)
{
    screen_model huge({65535, 65535}, true);
    huge.feed("\r\n Enter a number: 12\r\n");
    huge.feed(clear);
    for (int i = 0; i < 100; ++i) huge.feed("a line of text\r\n");
    EXPECT_TRUE(huge.trusted());
    EXPECT_LT(huge.cells_held(), 2000u);
    EXPECT_TRUE(huge.repaint(colours));

    screen_model wide({1000, 2000}, true);
    wide.feed(clear);
    for (int i = 0; i < 2000; ++i) wide.feed("1001 Name\xff 500\r\n");
    EXPECT_LT(wide.cells_held(), 100u);
}

TEST(ScreenModel, BeyondItsBoundTheModelForgets)
{
    screen_model m = cleared(5000, 5000, "");
    std::string row(4999, 'x');
    row += "\r\n";
    for (int i = 0; i < 4000 && m.trusted(); ++i) m.feed(row);
    EXPECT_FALSE(m.trusted());
    EXPECT_LE(m.cells_held(), screen_model::most_cells);
    m.feed(clear);
    m.feed("again");
    EXPECT_TRUE(m.trusted());
    EXPECT_EQ(row_text(m, 0), "again");
}

}  // namespace
