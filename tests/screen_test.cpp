// What a person sees at a terminal: the terminal builds run on a
// pseudo-terminal of a given size, and what they wrote is read back from a
// terminal emulator cell by cell, colours included. Whole-window colours,
// lines wider than the window, the line editor on wrapped lines and after a
// stop, and whole frames.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/emulator.h"
#include "support/suite.h"

using namespace std::chrono_literals;

namespace {

constexpr std::string_view ctrl_u = "\x15", ctrl_z = "\x1a", esc = "\x1b", backspace = "\x7f";
constexpr std::string_view ctrl_c = "\x03", ctrl_d = "\x04";

std::string repeated(std::string_view s, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

#define REQUIRE_TERMINAL()                                                       \
    do {                                                                         \
        if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;            \
        if (!suite::emulator_available()) GTEST_SKIP() << suite::needs_emulator; \
    } while (false)

// Waits until `text` has been shown `times` times.
bool wait_for_times(suite::PtySession& session, std::string_view text, int times,
                    std::chrono::milliseconds timeout = 10s)
{
    auto count = [&] {
        int n = 0;
        for (auto at = session.output().find(text); at != std::string::npos;
             at = session.output().find(text, at + text.size()))
            ++n;
        return n;
    };
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (count() < times) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        session.drain(50ms);
    }
    return true;
}

// A session in a window of this size; on a fast clock, for a test that
// only waits through the program's delays.
suite::SessionOptions in(suite::Window window, bool fast_clock = false)
{
    suite::SessionOptions options;
    options.window = window;
    options.fast_clock = fast_clock;
    return options;
}

suite::Screen screen_of(const suite::PtySession& session, suite::Window window)
{
    return suite::emulate(session.raw_output(), window.rows, window.columns);
}

// The rows' texts without trailing blanks.
std::vector<std::string> texts(const suite::Screen& screen)
{
    std::vector<std::string> rows;
    for (const auto& row : screen.rows) {
        auto end = row.text.find_last_not_of(' ');
        rows.push_back(end == std::string::npos ? "" : row.text.substr(0, end + 1));
    }
    return rows;
}

// Every cell of the rows from `first` on, in the colours `text` on
// `background` (console colour digits); characters only where `blank_too` is
// false for the text colour, since a blank shows no text colour.
::testing::AssertionResult every_cell(const suite::Screen& screen, char text, char background,
                                      std::size_t first = 0)
{
    for (std::size_t r = first; r < screen.rows.size(); ++r) {
        const auto& row = screen.rows[r];
        for (std::size_t c = 0; c < row.backgrounds.size(); ++c) {
            bool character = row.filled[c] == '#';
            if (row.backgrounds[c] != background || (character && row.text_colours[c] != text))
                return ::testing::AssertionFailure()
                       << "row " << r << " column " << c << ": text " << row.text_colours[c]
                       << " on " << row.backgrounds[c] << "\n"
                       << suite::describe(screen);
        }
    }
    return ::testing::AssertionSuccess();
}

// The shell's lines while a program is stopped, as bash writes them.
void stopped_by_the_shell(suite::PtySession& session, std::string_view name)
{
    ASSERT_TRUE(session.wait_for_stop()) << session.output();
    session.shell_writes("\n[1]+  Stopped                 " + std::string(name) + "\n$ fg\n" +
                         std::string(name) + "\n");
    session.resume();
}

// ---- Whole-window colours -------------------------------------------------

TEST(WindowColours, LoandesksMainMenuIsBlackWithLightYellowTextInEveryCell)
{
    REQUIRE_TERMINAL();
    const suite::Window window{25, 80};
    suite::PtySession session(suite::terminal_program("loandesk"), {}, in(window, true));
    ASSERT_TRUE(session.wait_for("Press any key to continue . . . ", 30s)) << session.output();
    session.send(" ");
    ASSERT_TRUE(session.wait_for("   Въведете вашия избор: ", 30s)) << session.output();
    suite::Screen screen = screen_of(session, window);
    EXPECT_TRUE(every_cell(screen, 'E', '0'));
    EXPECT_EQ(texts(screen)[2], "        Главно меню");
}

TEST(WindowColours, TallyscansFinalScreenIsBrightWhiteOnEveryLine)
{
    REQUIRE_TERMINAL();
    const suite::Window window{40, 80};
    suite::PtySession session(suite::terminal_program("tallyscan"), {}, in(window, true));
    ASSERT_TRUE(session.wait_for("till 9: ")) << session.output();
    session.send("12\r");
    ASSERT_TRUE(session.wait_for("Press any key to continue . . . ", 20s)) << session.output();
    suite::Screen screen = screen_of(session, window);
    // Row 0 is where the program started, below whatever was on the
    // terminal before it: that row is the shell's.
    EXPECT_TRUE(every_cell(screen, 'F', '0', 1));
    auto rows = texts(screen);
    EXPECT_EQ(rows[1], " Enter a integer number with quantity of digits till 9: 12");
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        " The quantity of digit 1 in the numbers from 0 to 12 is 5"),
              rows.end());
}

TEST(WindowColours, AHandgameThemeFillsTheWindow)
{
    REQUIRE_TERMINAL();
    const suite::Window window{25, 80};
    suite::PtySession session(suite::terminal_program("handgame"), {}, in(window));
    ASSERT_TRUE(session.wait_for(" Vuvedete svoq izbor: ")) << session.output();
    session.send("3\r");
    ASSERT_TRUE(session.wait_for("            Your choice: ")) << session.output();
    session.send("4\r");  // Pink Theme: bright white on light purple
    ASSERT_TRUE(wait_for_times(session, "            Your choice: ", 2)) << session.output();
    suite::Screen screen = screen_of(session, window);
    EXPECT_TRUE(every_cell(screen, 'F', 'D'));
    EXPECT_EQ(texts(screen)[0], "            CHOOSE A THEME");
}

TEST(WindowColours, TheProgramsRowsTakeTheColoursWithTheirTextAndTheCursorStays)
{
    REQUIRE_TERMINAL();
    const suite::Window window{10, 30};
    suite::PtySession session(
        CONSOLE_PROBE,
        {"say:", "attr:12", "say:red line", "type:half", "color:1E", "say: end", "key"},
        in(window));
    ASSERT_TRUE(session.wait_for(" end\r\n")) << session.output();
    suite::Screen screen = screen_of(session, window);
    auto rows = texts(screen);
    EXPECT_EQ(rows[1], "red line");
    EXPECT_EQ(rows[2], "half end");  // the cursor came back after "half"
    EXPECT_TRUE(every_cell(screen, 'E', '1', 1));
    session.send("q");
    EXPECT_EQ(session.wait_exit(), 0);
    // At the end every row is written again in the terminal's own colours.
    screen = screen_of(session, window);
    EXPECT_EQ(texts(screen)[2], "half end");
    EXPECT_EQ(texts(screen)[4], "done");
    EXPECT_TRUE(every_cell(screen, '-', '-'));
}

// After a resize the window is drawn again from the model, in place, and the
// next whole-window colours take it whole; where the model was unsure,
// nothing is drawn from a guess and only the next clear fills the window.
TEST(WindowColours, AfterAResizeTheWindowIsDrawnAgainAndTakesTheColoursWhole)
{
    REQUIRE_TERMINAL();
    const suite::Window larger{12, 40};
    struct Case {
        std::string first;  // the program's first line
        bool drawn_again;
    } cases[] = {{"one", true}, {"one\xff", false}};  // an ill-formed byte: unsure
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        suite::PtySession session(CONSOLE_PROBE,
                                  {"say:", "say:" + c.first, "sleep:500", "color:1E", "say:two",
                                   "sleep:500", "cls", "color:2F", "say:three", "key"},
                                  in({10, 30}));
        ASSERT_TRUE(session.wait_for(c.first + "\r\n")) << session.output();
        session.resize(larger);
        ASSERT_TRUE(session.wait_for("two\r\n")) << session.output();
        suite::Screen screen = screen_of(session, larger);
        EXPECT_EQ(texts(screen)[2], "two");
        if (c.drawn_again) {
            EXPECT_EQ(texts(screen)[1], "one");
            EXPECT_TRUE(every_cell(screen, 'E', '1', 1));
        } else {
            EXPECT_EQ(session.output(), "\r\n" + c.first + "\r\n\x1b[93;44mtwo\r\n")
                << "a guess was redrawn";
        }
        ASSERT_TRUE(session.wait_for("three\r\n")) << session.output();
        EXPECT_TRUE(every_cell(screen_of(session, larger), 'F', '2'));
        session.send("q");
        EXPECT_EQ(session.wait_exit(), 0);
    }
}

// ---- A width the terminal will not give -----------------------------------

// A pseudo-terminal, like tmux, keeps its size whatever the program asks:
// wheelbet's 97-column boxes are cut at the 80th column, each row its own.
TEST(WindowWidth, WheelbetsBetScreenAt80ColumnsHoldsNoWrappedEnds)
{
    REQUIRE_TERMINAL();
    const suite::Window window{30, 80};
    suite::PtySession session(suite::terminal_program("wheelbet"), {}, in(window, true));
    ASSERT_TRUE(session.wait_for("Моля, въведете Вашият избор: ", 30s)) << session.output();
    session.send("1\r");
    ASSERT_TRUE(session.wait_for("между 1 и 36:  ", 30s)) << session.output();
    suite::Screen screen = screen_of(session, window);
    EXPECT_FALSE(screen.wraps);
    auto rows = texts(screen);
    // The heading's first 72 of its 89 columns after the tab, the rest cut.
    EXPECT_EQ(rows[1], std::string(8, ' ') + std::string(35, '*') + "  ВИРТУАЛНА РУЛЕТКА  " +
                           std::string(16, '*'))
        << suite::describe(screen);
    for (const auto& row : rows)
        EXPECT_TRUE(row.empty() || row.rfind("        *", 0) == 0)
            << "a row that is not a box line's start: \"" << row << "\"\n"
            << suite::describe(screen);
}

TEST(WindowWidth, WrappingIsOffOnlyWhileTheWindowIsNarrowerThanAsked)
{
    REQUIRE_TERMINAL();
    struct Case {
        int columns;
        std::vector<std::string> ops;
        bool wraps;
    } cases[] = {
        {80, {"width:200", "say:ready", "key"}, false},
        {80, {"width:80", "say:ready", "key"}, true},
        {120, {"width:100", "say:ready", "key"}, true},
        {80, {"say:ready", "key"}, true},  // no width asked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ops.front() + " at " + std::to_string(c.columns));
        const suite::Window window{10, c.columns};
        suite::PtySession session(CONSOLE_PROBE, c.ops, in(window));
        ASSERT_TRUE(session.wait_for("ready\r\n")) << session.output();
        ASSERT_TRUE(session.wait_for_key_read());
        EXPECT_EQ(screen_of(session, window).wraps, c.wraps);
        session.send("q");
        EXPECT_EQ(session.wait_exit(), 0);
        EXPECT_TRUE(screen_of(session, window).wraps) << "not wrapping after the exit";
    }
}

TEST(WindowWidth, WrappingComesBackAroundCtrlZAndFgAndOnASignal)
{
    REQUIRE_TERMINAL();
    const suite::Window window{10, 80};
    {
        suite::PtySession session(CONSOLE_PROBE, {"width:200", "say:ready", "key"}, in(window));
        ASSERT_TRUE(session.wait_for_key_read());
        session.send(ctrl_z);
        ASSERT_TRUE(session.wait_for_stop()) << session.output();
        session.drain(100ms);
        EXPECT_TRUE(screen_of(session, window).wraps) << "not wrapping while stopped";
        session.resume();
        ASSERT_TRUE(session.wait_for_key_read());
        session.drain(100ms);
        EXPECT_FALSE(screen_of(session, window).wraps) << "wrapping again after fg";
        session.send("q");
        EXPECT_EQ(session.wait_exit(), 0);
        EXPECT_TRUE(screen_of(session, window).wraps);
    }
    suite::PtySession session(CONSOLE_PROBE, {"width:200", "say:ready", "sleep:20000"}, in(window));
    ASSERT_TRUE(session.wait_for("ready\r\n")) << session.output();
    session.signal(SIGTERM);
    EXPECT_EQ(session.wait_exit(), 128 + SIGTERM);
    EXPECT_TRUE(screen_of(session, window).wraps);
}

// ---- The line editor --------------------------------------------------------

TEST(LineEditor, ErasingAcrossAWrappedLineLeavesNothingBehind)
{
    REQUIRE_TERMINAL();
    const suite::Window window{10, 20};
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";  // 40: two rows
    struct Case {
        std::string name, typed, then;  // `then` once `typed` is shown
        std::vector<std::string> rows;  // of the prompt and the typed line
    } cases[] = {
        {"Ctrl-U", letters.substr(0, 30) + std::string(ctrl_u), "xy\r", {"> xy"}},
        {"Backspace back over the row's edge",
         letters.substr(0, 25) + repeated(backspace, 9),
         "\r",
         {"> abcdefghijklmnop"}},
        // 18 letters fill the prompt's row to its last column.
        {"Backspace to the row's last column",
         letters.substr(0, 21) + repeated(backspace, 3),
         "!\r",
         {"> abcdefghijklmnopqr", "!"}},
        {"Esc after two whole rows", letters.substr(0, 38) + std::string(esc), "z\r", {"> z"}},
        {"a wide character",
         repeated("日本", 5) + repeated(backspace, 2),
         "\r",
         {"> 日本日本日本日本"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        suite::PtySession session(CONSOLE_PROBE, {"say:", "type:> ", "line"}, in(window));
        ASSERT_TRUE(session.wait_for("> ")) << session.output();
        session.send(c.typed);
        session.drain(300ms);  // a lone Esc is told from a sequence by the pause after it
        session.send(c.then);
        EXPECT_EQ(session.wait_exit(), 0);
        suite::Screen screen = screen_of(session, window);
        std::vector<std::string> rows = texts(screen);
        auto line = std::find_if(rows.begin(), rows.end(), [](const std::string& row) {
            return row.rfind("line \"", 0) == 0;
        });
        EXPECT_EQ(std::vector<std::string>(rows.begin() + 1, line), c.rows)
            << suite::describe(screen);
    }
}

TEST(LineEditor, AfterCtrlZAndFgThePromptAndTheTypedTextAreDrawnAgain)
{
    REQUIRE_TERMINAL();
    suite::PtySession session(CONSOLE_PROBE, {"say:", "color:1E", "type:Name: ", "line"});
    ASSERT_TRUE(session.wait_for("Name: ")) << session.output();
    session.send("Ив");
    ASSERT_TRUE(session.wait_for("Name: Ив")) << session.output();
    session.send(ctrl_z);
    ASSERT_TRUE(session.wait_for("^Z"));
    stopped_by_the_shell(session, "probe");
    // Below the shell's lines, in its colours.
    ASSERT_TRUE(wait_for_times(session, "Name: Ив", 2)) << session.output();
    session.send("ан" + std::string(backspace) + "н\r");
    ASSERT_TRUE(session.wait_for("done\r\n")) << session.output();
    EXPECT_NE(session.output().find("line \"Иван\""), std::string::npos) << session.output();
    EXPECT_EQ(session.wait_exit(), 0);
    auto rows = texts(screen_of(session, {40, 120}));
    auto shell = std::find(rows.begin(), rows.end(), "probe");
    ASSERT_NE(shell, rows.end());
    EXPECT_EQ(*(shell + 1), "Name: Иван");
}

// ---- Whole frames -----------------------------------------------------------

// Each of pulsemon's frames reaches the terminal in one synchronized piece:
// the clear and all 16 rows, nothing else.
TEST(Frames, EachPulsemonFrameIsWrittenWhole)
{
    REQUIRE_TERMINAL();
    suite::PtySession session(suite::terminal_program("pulsemon"), {}, in({}, true));
    ASSERT_TRUE(session.wait_for(" Choice: ")) << session.output();
    session.send("4\r8\r");  // 200 beats a minute: 21 frames
    EXPECT_EQ(session.wait_exit(30s), 0);
    const std::string& raw = session.raw_output();
    const std::string begin = "\x1b[?2026h", end = "\x1b[?2026l", clear = "\x1b[2J\x1b[H";
    int frames = 0;
    for (auto at = raw.find(begin); at != std::string::npos; at = raw.find(begin, at + 1)) {
        auto close = raw.find(end, at);
        ASSERT_NE(close, std::string::npos);
        std::string write = raw.substr(at + begin.size(), close - at - begin.size());
        if (write.find("_STABLE_____") == std::string::npos) continue;  // the menu, not a frame
        ++frames;
        auto cleared = write.find(clear);
        ASSERT_NE(cleared, std::string::npos) << write;
        EXPECT_EQ(write.find(clear, cleared + 1), std::string::npos) << "two clears in one write";
        std::string frame = write.substr(cleared);
        EXPECT_EQ(std::count(frame.begin(), frame.end(), '\n'), 16) << frame;
    }
    EXPECT_EQ(frames, 21);
}

// Nothing is held past a wait: what was written before it is on the screen
// while the program waits, and a line left open by a flush before a long
// count is shown at once.
TEST(Frames, WhatWasWrittenIsShownBeforeEveryWait)
{
    REQUIRE_TERMINAL();
    struct Case {
        std::vector<std::string> ops;
    } cases[] = {
        {{"say:shown", "sleep:20000"}}, {{"say:shown", "beep:0:20000"}},
        {{"say:shown", "key"}},         {{"say:shown", "line"}},
        {{"say:shown", "pause"}},       {{"type:shown", "sleep:20000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ops.back());
        suite::PtySession session(CONSOLE_PROBE, c.ops);
        EXPECT_TRUE(session.wait_for("shown", 5s)) << session.output();
    }
    suite::PtySession session(suite::terminal_program("tallyscan"));
    ASSERT_TRUE(session.wait_for("till 9: ")) << session.output();
    session.send("999999999\r");
    EXPECT_TRUE(session.wait_for("Please wait for results! ", 5s)) << session.output();
}

// ---- Disturbed, and made whole again ------------------------------------------

const std::string tab3(24, ' ');  // three tabs on a coloured background

// Ctrl-Z and fg while shapecalc types its menu: the window is drawn again
// from the console's model, the menu goes on in place, and its box is whole.
TEST(Disturbed, ShapecalcsBoxIsWholeAfterCtrlZAndFgMidMenu)
{
    REQUIRE_TERMINAL();
    const suite::Window window{25, 80};
    suite::PtySession session(suite::terminal_program("shapecalc"), {}, in(window));
    ASSERT_TRUE(session.wait_for("| 2. Правоъгълник.", 30s)) << session.output();
    session.send(ctrl_z);
    stopped_by_the_shell(session, "shapecalc");
    ASSERT_TRUE(session.wait_for(tab3 + " Системата очаква вашия избор: ", 30s))
        << session.output();
    session.drain(100ms);
    suite::Screen screen = screen_of(session, window);
    const std::vector<std::string> box = {
        tab3 + "--------------------------------",  tab3 + "| 1. Триъгълник.                |",
        tab3 + "| 2. Правоъгълник.              |", tab3 + "| 3. Успоредник.                |",
        tab3 + "| 4. Равнобедрен трапец.        |", tab3 + "| 5  Информация за автора.      |",
        tab3 + "| 6. Изход.                     |", tab3 + "--------------------------------",
        tab3 + " Системата очаква вашия избор:"};
    auto rows = texts(screen);
    auto top = std::find(rows.begin(), rows.end(), box[0]);
    ASSERT_NE(top, rows.end()) << suite::describe(screen);
    ASSERT_LE(static_cast<std::size_t>(rows.end() - top), rows.size());
    EXPECT_EQ(std::vector<std::string>(top, top + static_cast<long>(box.size())), box)
        << suite::describe(screen);
    EXPECT_TRUE(every_cell(screen, 'F', '2'));
    for (const auto& row : rows) EXPECT_EQ(row.find("Stopped"), std::string::npos) << row;
    session.send(ctrl_d);
    EXPECT_EQ(session.wait_exit(30s), 0);
}

// A resize while tallyscan counts: its rows are drawn again where they were,
// and its whole-window colours still take every row, tabs and all.
TEST(Disturbed, TallyscansRowsAreInColourAfterAResizeMidCount)
{
    REQUIRE_TERMINAL();
    const suite::Window larger{30, 100};
    suite::PtySession session(suite::terminal_program("tallyscan"), {}, in({24, 80}));
    ASSERT_TRUE(session.wait_for("till 9: ")) << session.output();
    session.send("300000000\r");
    ASSERT_TRUE(session.wait_for("Please wait for results! ", 10s)) << session.output();
    std::size_t at = session.raw_output().size();
    session.resize(larger);
    auto screen_now = [&] {
        return suite::emulate(session.raw_output(), 24, 80, at, larger.rows, larger.columns);
    };
    ASSERT_TRUE(session.wait_for(" Clock frequency", 120s)) << session.output();
    ASSERT_TRUE(session.wait_for(" hertz \r\n")) << session.output();
    suite::Screen green = screen_now();
    EXPECT_TRUE(every_cell(green, 'A', '0', 1));
    ASSERT_TRUE(session.wait_for("Press any key to continue . . . ", 30s)) << session.output();
    suite::Screen white = screen_now();
    EXPECT_TRUE(every_cell(white, 'F', '0', 1));
    auto rows = texts(white);
    EXPECT_NE(std::find(rows.begin(), rows.end(), " Clock frequency        is: 1000 hertz"),
              rows.end())
        << suite::describe(white);
    session.send("\r");
    EXPECT_EQ(session.wait_exit(), 0);
}

// A resize at loandesk's menu: the window, larger now, is drawn again
// whole, the new rows and columns in its black too.
TEST(Disturbed, LoandesksWindowIsWholeAfterAResizeAtItsMenu)
{
    REQUIRE_TERMINAL();
    const suite::Window larger{30, 100};
    suite::PtySession session(suite::terminal_program("loandesk"), {}, in({25, 80}, true));
    ASSERT_TRUE(session.wait_for("Press any key to continue . . . ", 30s)) << session.output();
    session.send(" ");
    ASSERT_TRUE(session.wait_for("   Въведете вашия избор: ", 30s)) << session.output();
    session.drain(100ms);
    std::size_t at = session.raw_output().size();
    session.resize(larger);
    session.drain(500ms);
    suite::Screen screen =
        suite::emulate(session.raw_output(), 25, 80, at, larger.rows, larger.columns);
    EXPECT_TRUE(every_cell(screen, 'E', '0'));
    EXPECT_EQ(texts(screen)[2], "        Главно меню") << suite::describe(screen);
    session.send(ctrl_d);
    session.wait_exit(30s);
}

// After loandesk's end the shell goes on in its own colours: every cell of
// the window, the program's rows kept, in the terminal's default colours.
TEST(Disturbed, AfterLoandesksExitEveryCellIsInTheTerminalsColours)
{
    REQUIRE_TERMINAL();
    const suite::Window window{25, 80};
    suite::PtySession session(suite::terminal_program("loandesk"), {}, in(window, true));
    ASSERT_TRUE(session.wait_for("Press any key to continue . . . ", 30s)) << session.output();
    session.send(" ");
    ASSERT_TRUE(session.wait_for("   Въведете вашия избор: ", 30s)) << session.output();
    session.send(ctrl_d);
    session.wait_exit(30s);
    suite::Screen screen = screen_of(session, window);
    EXPECT_TRUE(every_cell(screen, '-', '-'));
    EXPECT_EQ(texts(screen)[2], "        Главно меню") << suite::describe(screen);
}

// On a light terminal (black text on white), fxconvert's menus, which set the
// console's own colours, look like the terminal's own text: no cell is
// black-backed, not even at a tab.
TEST(Disturbed, FxconvertsMenuHasNoBlackBackedCellOnALightTerminal)
{
    REQUIRE_TERMINAL();
    suite::TempDir dir;
    suite::write_file(dir / "currency1.txt", "0.511292 7.03553 20.6255 1 3.35385\n");
    suite::write_file(dir / "currency2.txt", "1.95583 0.142136 0.0484838 1 0.298164\n");
    const suite::Window window{25, 80};
    suite::SessionOptions options = in(window);
    options.directory = dir.path();
    suite::PtySession session(suite::terminal_program("fxconvert"), {}, options);
    ASSERT_TRUE(session.wait_for("Your choice is: ", 30s)) << session.output();
    session.drain(100ms);
    suite::Screen screen = screen_of(session, window);
    EXPECT_EQ(texts(screen)[5], "        4.Exit") << suite::describe(screen);
    for (std::size_t r = 0; r < screen.rows.size(); ++r)
        EXPECT_EQ(screen.rows[r].backgrounds.find('0'), std::string::npos)
            << "row " << r << "\n"
            << suite::describe(screen);
    // The next screen's light aqua on black: its tab is black too, no gap.
    session.send("1\r");
    ASSERT_TRUE(session.wait_for("Enter value: ")) << session.output();
    session.drain(100ms);
    screen = screen_of(session, window);
    auto rows = texts(screen);
    auto prompt = std::find(rows.begin(), rows.end(), std::string(8, ' ') + "Enter value:");
    ASSERT_NE(prompt, rows.end()) << suite::describe(screen);
    const auto& row = screen.rows[static_cast<std::size_t>(prompt - rows.begin())];
    EXPECT_EQ(row.backgrounds.substr(0, 20), std::string(20, '0')) << row.backgrounds;
    session.send(ctrl_d);
    session.wait_exit(30s);
}

// Ctrl-C at a pause shows ^C and leaves the line to the shell, which ends
// it: its prompt follows on the next row, as after `sleep 5`.
TEST(Disturbed, NoBlankRowAfterCtrlC)
{
    REQUIRE_TERMINAL();
    const suite::Window window{10, 40};
    suite::PtySession session(CONSOLE_PROBE, {"say:", "color:1E", "say:ready", "pause"},
                              in(window));
    ASSERT_TRUE(session.wait_for("Press any key to continue . . . ")) << session.output();
    session.drain(100ms);  // the key comes during the wait, not in the write before it
    session.send(ctrl_c);
    EXPECT_EQ(session.wait_exit(), 128 + SIGINT);
    // bash ends the line after a program SIGINT ended, then prompts.
    suite::Screen screen =
        suite::emulate(session.raw_output() + "\r\n$ ", window.rows, window.columns);
    auto rows = texts(screen);
    auto prompt = std::find(rows.begin(), rows.end(), "$");
    ASSERT_NE(prompt, rows.end()) << suite::describe(screen);
    ASSERT_NE(prompt, rows.begin());
    EXPECT_EQ(*(prompt - 1), "Press any key to continue . . . ^C") << suite::describe(screen);
    EXPECT_TRUE(every_cell(screen, '-', '-'));
}

// With a reader that takes nothing for two seconds, the program is cut in
// the middle of a frame by each signal: the terminal is never left inside
// synchronized output, nor in the program's colours.
TEST(Disturbed, NoSynchronizedOutputIsLeftOpenWhenAStalledWriteIsCut)
{
    REQUIRE_TERMINAL();
    std::string lines;  // 20 000 bytes an argument, 200 000 in all
    for (int i = 0; i < 250; ++i) lines += std::string(79, 'x') + '\n';
    struct Case {
        std::string name;
        std::string_view key;  // or a signal sent
        int sig;
    } cases[] = {{"Ctrl-C", ctrl_c, SIGINT}, {"SIGTERM", "", SIGTERM}, {"Ctrl-Z", ctrl_z, SIGTSTP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> ops = {"color:1E"};
        for (int i = 0; i < 10; ++i) ops.push_back("say:" + lines);
        ops.push_back("key");
        suite::PtySession session(CONSOLE_PROBE, ops, in({25, 80}));
        std::this_thread::sleep_for(2s);  // the program writes, and waits for the reader
        if (c.key.empty())
            session.signal(c.sig);
        else
            session.send(c.key);
        if (c.sig == SIGTSTP) {
            ASSERT_TRUE(session.wait_for_stop(20s));
            session.drain(500ms);
        } else {
            EXPECT_EQ(session.wait_exit(20s), 128 + c.sig);
        }
        const std::string& raw = session.raw_output();
        auto opened = raw.rfind("\x1b[?2026h");
        ASSERT_NE(opened, std::string::npos);
        EXPECT_NE(raw.find("\x1b[?2026l", opened), std::string::npos) << "left open";
        EXPECT_NE(raw.find("\x1b[0m", raw.find("\x1b[?2026l", opened)), std::string::npos)
            << "left in the program's colours";
        if (c.sig == SIGTSTP) {
            session.resume();
            session.send("q");
            EXPECT_EQ(session.wait_exit(20s), 0);
        }
    }
}

// A name in clients.txt holding Backspaces cannot move the cursor back over
// what was written: each shows as U+FFFD, and no other account appears.
TEST(Disturbed, ABackspaceInDataIsShownAsAReplacement)
{
    REQUIRE_TERMINAL();
    suite::TempDir dir;
    suite::write_file(dir / "clients.txt", "1\n6666 \b\b\b\b\b1234 Petrov 5\n");
    const suite::Window window{40, 100};
    suite::SessionOptions options = in(window);
    options.directory = dir.path();
    suite::PtySession session(suite::terminal_program("clientdesk"), {}, options);
    ASSERT_TRUE(session.wait_for(" Your choice: ")) << session.output();
    session.send("4\r");
    ASSERT_TRUE(wait_for_times(session, " Your choice: ", 2)) << session.output();
    auto rows = texts(screen_of(session, window));
    const std::string r = "\uFFFD";
    EXPECT_NE(std::find(rows.begin(), rows.end(), "6666 " + r + r + r + r + r + "1234 Petrov 5"),
              rows.end());
    for (const auto& row : rows) EXPECT_NE(row.rfind("1234", 0), 0u) << row;
    EXPECT_EQ(session.raw_output().find('\b'), std::string::npos);
    EXPECT_EQ(session.raw_output().find('\a'), std::string::npos);
    session.send("6\r");
    ASSERT_TRUE(session.wait_for("Press any key to continue . . . "));
    session.send("\r");
    EXPECT_EQ(session.wait_exit(), 0);
}

// The largest window a terminal can report costs what is written on it.
TEST(Disturbed, TallyscanRunsAt65535By65535UnderAGibibyteLimit)
{
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    if (suite::address_sanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves more than any such limit";
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
    rlimit limit = before;
    limit.rlim_cur = rlim_t{1} << 30;
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    std::optional<suite::PtySession> session;
    session.emplace(suite::terminal_program("tallyscan"), std::vector<std::string>{},
                    in({65535, 65535}));
    ::setrlimit(RLIMIT_AS, &before);
    ASSERT_TRUE(session->wait_for("till 9: ")) << session->output();
    session->send("12\r");
    ASSERT_TRUE(session->wait_for("Press any key to continue . . . ", 30s)) << session->output();
    EXPECT_NE(session->output().find(" The quantity of digit 1 in the numbers from 0 to 12 is 5"),
              std::string::npos);
    session->send("\r");
    EXPECT_EQ(session->wait_exit(), 0);
}

}  // namespace
