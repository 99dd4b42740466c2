// The keyboard and the screen at a real terminal: the terminal builds of the
// console probe and of the programs, run on a pseudo-terminal and typed at
// as a person would. What the terminal shows is compared exactly; "\n"
// reaches it as "\r\n".
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/suite.h"

using namespace std::chrono_literals;

namespace {

// std::string has no operator+ for a string_view in the standards in common use, so the tests wrap
// these keys in std::string(...) before joining them to other text. The send calls take them as
// they are.
constexpr std::string_view up = "\x1b[A", down = "\x1b[B", left = "\x1b[D";
// A control key's byte is the code of its letter less 64: U is 85, so Ctrl-U is 21 (0x15), and D
// is 68, so Ctrl-D is 4. Backspace is sent as DEL, 0x7f, the byte most terminals send for that
// key, not as 0x08.
constexpr std::string_view backspace = "\x7f", ctrl_u = "\x15", ctrl_d = "\x04";
// On a terminal these keys usually stand for SIGINT, SIGQUIT and SIGTSTP. The tests expect the
// first two to end the program and the third to stop it until it is resumed.
constexpr std::string_view ctrl_c = "\x03", ctrl_backslash = "\x1c", ctrl_z = "\x1a";
// One of these is expected for each control character, not for each byte it was written in; the
// character itself takes three bytes in UTF-8.
const std::string replacement = "\uFFFD";

// Repeats a whole string, so it also serves units longer than a byte, such as the erasing "\b \b"
// or a Cyrillic word. A count of zero or less gives an empty string.
std::string repeated(std::string_view s, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

// The length is compared first because the subtraction is unsigned: a text shorter than `end`
// would otherwise give a huge start position, and compare would throw.
bool ends_with(const std::string& text, std::string_view end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Line mode and echo together are what a shell expects to find, so the tests ask this of the
// terminal's modes once a program has ended or stopped.
bool line_mode_with_echo(const termios& t) { return (t.c_lflag & ICANON) && (t.c_lflag & ECHO); }

// The programs run here are this build's, on a pseudo-terminal, which a
// Windows build's programs under wine cannot have as their console.
class OnAPseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    }
};
using TerminalKeys = OnAPseudoTerminal;
using TerminalLines = OnAPseudoTerminal;
using TypeAhead = OnAPseudoTerminal;
using TerminalScreen = OnAPseudoTerminal;
using TerminalSignals = OnAPseudoTerminal;
using EveryProgramOnATerminal = OnAPseudoTerminal;
using ProgramKeys = OnAPseudoTerminal;

// ---- Key reads ----------------------------------------------------------

TEST_F(TerminalKeys, AKeyReadTakesOneWholeKeyAndNothingMore)
{
    struct Case {
        std::string keys;
        int code;  // 0: a key that types no character
    } cases[] = {
        {std::string(up), 0},  // Up
        {"\x1b[1;5C", 0},      // Ctrl-Right
        {"\x1b[15~", 0},       // F5
        {"\x1b[6~", 0},        // Page Down
        {"\x1b[H", 0},         // Home
        {"\x1bOP", 0},         // F1
        {"\x1b[[A", 0},        // F1 on the Linux console
        {"\x1bq", 0},          // Alt-q
        {"q", 113},            // a letter
        {"ж", 1078},           // a Cyrillic letter: two bytes
        {"€", 8364},           // three bytes
        {"😀", 128512},         // four bytes
    };
    for (const auto& c : cases) {
        suite::PtySession session(CONSOLE_PROBE, {"key", "key"});
        ASSERT_TRUE(session.wait_for_key_read());
        session.send(c.keys + "x");  // the x is the next key, whole
        ASSERT_TRUE(session.wait_for("done\r\n")) << c.keys << "\n" << session.output();
        EXPECT_EQ(session.output(), "key " + std::to_string(c.code) + "\r\nkey 120\r\ndone\r\n")
            << c.keys;
        EXPECT_EQ(session.wait_exit(), 0);
    }
}

TEST_F(TerminalKeys, ALoneEscIsOneKey)
{
    suite::PtySession session(CONSOLE_PROBE, {"key", "key"});
    ASSERT_TRUE(session.wait_for_key_read());
    session.send("\x1b");
    ASSERT_TRUE(session.wait_for("key 27\r\n")) << session.output();
    session.send("[");  // typed after the Esc: a key of its own, no sequence
    ASSERT_TRUE(session.wait_for("done\r\n"));
    EXPECT_EQ(session.output(), "key 27\r\nkey 91\r\ndone\r\n");
}

// Where the wait for a key's next byte fails, the key ends there: the read
// does not go on to wait for a byte that may never come.
TEST_F(TerminalKeys, AFailedWaitForTheNextByteEndsTheKey)
{
    const char* asan = std::getenv("ASAN_OPTIONS");
    suite::SessionOptions polls_fail;
    polls_fail.environment = {
        {"LD_PRELOAD", POLL_FAILS_LIBRARY},
        {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}};
    suite::PtySession session(CONSOLE_PROBE, {"say:ready", "key", "key"}, polls_fail);
    ASSERT_TRUE(session.wait_for("ready\r\n")) << session.output();
    session.send("\x1b");
    EXPECT_TRUE(session.wait_for("key 27\r\n", 5s)) << session.output();
    session.send("q");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(session.output(), "ready\r\nkey 27\r\nkey 113\r\ndone\r\n");
}

TEST_F(TerminalKeys, ALineTypedAfterAKeyReadIsEchoed)
{
    for (bool at_once : {false, true}) {
        SCOPED_TRACE(at_once ? "typed at once after the key" : "typed once the key is taken");
        suite::PtySession session(CONSOLE_PROBE, {"key", "int"});
        ASSERT_TRUE(session.wait_for_key_read());
        if (at_once) {
            session.send("q42\r");
        } else {
            session.send("q");
            ASSERT_TRUE(session.wait_for("key 113\r\n"));
            session.send("42\r");
        }
        ASSERT_TRUE(session.wait_for("done\r\n")) << session.output();
        EXPECT_EQ(session.output(), "key 113\r\n42\r\nint 42\r\ndone\r\n");
    }
}

TEST_F(TerminalKeys, AnArrowAtClientdesksFinalPauseLeavesNothingForTheShell)
{
    suite::TempDir dir;
    suite::SessionOptions in_dir;
    in_dir.directory = dir.path();
    suite::PtySession session(suite::terminal_program("clientdesk"), {}, in_dir);
    ASSERT_TRUE(session.wait_for(" Your choice: ")) << session.output();
    session.send("6\r");
    ASSERT_TRUE(session.wait_for("Press any key to continue . . . ")) << session.output();
    session.send(left);
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(session.input_left(), "");
    EXPECT_TRUE(line_mode_with_echo(session.modes()));
}

// ---- Line reads ---------------------------------------------------------

TEST_F(TerminalLines, EditingAtAPrompt)
{
    struct Case {
        std::string typed, shown, line;
    } cases[] = {
        // Backspace takes one whole character, Cyrillic too.
        {"жаба" + repeated(backspace, 2) + "ю\r", "жаба\b \b\b \bю", "жаю"},
        // A wide character is erased from both its columns.
        {"日本" + std::string(backspace) + "\r", "日本\b\b  \b\b", "日"},
        {"abc" + std::string(ctrl_u) + "xyz\r", "abc\b\b\b   \b\b\bxyz", "xyz"},
        // Keys that type no character put nothing into the line.
        {"ab" + std::string(left) + "c\x1b[15~\x01" + std::string(up) + "d\r", "abcd", "abcd"},
        {std::string(backspace) + "a\r", "a", "a"},
        {"ab" + std::string(ctrl_d) + "c\r", "abc", "abc"},  // not the end: the line holds text
        {"a\tb\r", "a b", "a\tb"},
    };
    for (const auto& c : cases) {
        suite::PtySession session(CONSOLE_PROBE, {"say:ready", "line"});
        ASSERT_TRUE(session.wait_for("ready\r\n"));
        session.send(c.typed);
        ASSERT_TRUE(session.wait_for("done\r\n")) << c.line << "\n" << session.output();
        EXPECT_EQ(session.output(),
                  "ready\r\n" + c.shown + "\r\nline \"" + c.line + "\"\r\ndone\r\n")
            << c.line;
    }
}

TEST_F(TerminalLines, EscErasesTheLineAsOnTheConsole)
{
    suite::PtySession session(CONSOLE_PROBE, {"say:ready", "line"});
    ASSERT_TRUE(session.wait_for("ready\r\n"));
    session.send("abc\x1b");
    ASSERT_TRUE(session.wait_for("abc\b\b\b   \b\b\b")) << session.output();
    session.send("d\r");
    ASSERT_TRUE(session.wait_for("done\r\n"));
    EXPECT_EQ(session.output(), "ready\r\nabc\b\b\b   \b\b\bd\r\nline \"d\"\r\ndone\r\n");
}

TEST_F(TerminalLines, CtrlDOnAnEmptyLineEndsTheInput)
{
    for (std::string typed :
         {std::string(ctrl_d), "12" + repeated(backspace, 2) + std::string(ctrl_d)}) {
        suite::PtySession session(CONSOLE_PROBE, {"say:ready", "int", "say:after"});
        ASSERT_TRUE(session.wait_for("ready\r\n"));
        session.send(typed);
        EXPECT_EQ(session.wait_exit(), 0);
        EXPECT_EQ(session.output().find("after"), std::string::npos) << session.output();
        // The line is ended, so the shell's prompt starts on a new one.
        EXPECT_TRUE(ends_with(session.output(), "\r\n")) << session.output();
        EXPECT_TRUE(line_mode_with_echo(session.modes()));
    }
}

TEST_F(TerminalLines, FormattedInputReadsTheLinesAsTyped)
{
    struct Case {
        std::string typed, expected;
    } cases[] = {
        {"2.5\r", "2.5\r\nint 2\r\nint invalid\r\n"},  // ".5" is left for the next read
        {"  -3 8\r", "  -3 8\r\nint -3\r\nint 8\r\n"},
        {"abc 5\r9\r", "abc 5\r\nint invalid\r\n9\r\nint 9\r\n"},
        {"99999999999\r4\r", "99999999999\r\nint invalid\r\n4\r\nint 4\r\n"},
    };
    for (const auto& c : cases) {
        suite::PtySession session(CONSOLE_PROBE, {"say:ready", "int", "int"});
        ASSERT_TRUE(session.wait_for("ready\r\n"));
        session.send(c.typed);
        ASSERT_TRUE(session.wait_for("done\r\n")) << session.output();
        EXPECT_EQ(session.output(), "ready\r\n" + c.expected + "done\r\n");
    }
}

TEST_F(TerminalLines, KeysAndLinesWorkWhenOnlyInputIsATerminal)
{
    suite::TempDir dir;
    suite::SessionOptions to_file;
    to_file.stdout_to = dir / "out.txt";
    suite::PtySession session(CONSOLE_PROBE, {"key", "int"}, to_file);
    ASSERT_TRUE(session.wait_for_key_read());
    session.send("q42\r");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(suite::read_file(dir / "out.txt"), "key 113\nint 42\ndone\n");
    EXPECT_TRUE(line_mode_with_echo(session.modes()));
}

// ---- Typing ahead -------------------------------------------------------

TEST_F(TypeAhead, WhatIsTypedDuringAWaitAppearsAtTheNextLineRead)
{
    suite::PtySession session(CONSOLE_PROBE, {"say:wait", "sleep:1000", "say:ask", "line"});
    ASSERT_TRUE(session.wait_for("wait\r\n"));
    session.send("abc");  // during the wait: not shown yet
    ASSERT_TRUE(session.wait_for("ask\r\nabc")) << session.output();
    session.send(std::string(backspace) + "d\r");
    ASSERT_TRUE(session.wait_for("done\r\n"));
    EXPECT_EQ(session.output(), "wait\r\nask\r\nabc\b \bd\r\nline \"abd\"\r\ndone\r\n");
}

TEST_F(TypeAhead, AnEnterTypedAheadCompletesTheNextReadAtOnce)
{
    suite::PtySession session(CONSOLE_PROBE,
                              {"say:wait", "sleep:1000", "say:ask", "int", "say:next", "int"});
    ASSERT_TRUE(session.wait_for("wait\r\n"));
    session.send("5\r7");
    ASSERT_TRUE(session.wait_for("next\r\n7")) << session.output();
    session.send("\r");
    ASSERT_TRUE(session.wait_for("done\r\n"));
    EXPECT_EQ(session.output(), "wait\r\nask\r\n5\r\nint 5\r\nnext\r\n7\r\nint 7\r\ndone\r\n");
}

// What the program has taken survives Ctrl-Z and fg: the rest of a line it
// read ("7"); what the terminal still held ("9") is dropped at the stop, as
// a terminal drops it for a signal's key.
TEST_F(TypeAhead, WhatTheProgramTookSurvivesCtrlZAndFg)
{
    suite::PtySession session(CONSOLE_PROBE, {"say:ask", "int", "sleep:1500", "int"});
    ASSERT_TRUE(session.wait_for("ask\r\n"));
    session.send("5 7\r");
    ASSERT_TRUE(session.wait_for("int 5\r\n")) << session.output();
    session.send("9\r");  // during the sleep, still the terminal's
    session.drain(100ms);
    session.send(ctrl_z);
    ASSERT_TRUE(session.wait_for_stop()) << session.output();
    session.resume();
    ASSERT_TRUE(session.wait_for("int 7\r\n")) << session.output();
    EXPECT_TRUE(session.wait_for("done\r\n")) << session.output();
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(session.output().find("int 9"), std::string::npos);
}

TEST_F(TypeAhead, PulsemonShowsTextTypedDuringAnAnimationAtTheNextChoice)
{
    suite::SessionOptions fast;
    fast.fast_clock = true;  // the animation still lasts far longer than the typing
    suite::PtySession session(suite::terminal_program("pulsemon"), {}, fast);
    ASSERT_TRUE(session.wait_for(" Choice: ")) << session.output();
    session.send("4\r");
    ASSERT_TRUE(session.wait_for("|  200 BPM   |")) << session.output();
    session.send("hello");
    ASSERT_TRUE(session.wait_for(" Choice: hello")) << session.output();
    session.send(repeated(backspace, 5) + "8\r");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_NE(session.output().find(" Choice: hello" + repeated("\b \b", 5) + "8\r\n"),
              std::string::npos);
}

TEST_F(TypeAhead, WheelbetShowsTextTypedDuringTheRulesAtTheMenu)
{
    suite::SessionOptions fast;
    fast.fast_clock = true;  // the rules are still held far longer than the typing takes
    suite::PtySession session(suite::terminal_program("wheelbet"), {}, fast);
    ASSERT_TRUE(session.wait_for("група: 6a      *")) << session.output();
    session.send("qwerty 77");  // during the 12-second rules screen
    const std::string prompt = "Моля, въведете Вашият избор: ";
    ASSERT_TRUE(session.wait_for(prompt + "qwerty 77", 30s)) << session.output();
    session.send(std::string(ctrl_u) + "5\r");
    ASSERT_TRUE(session.wait_for(prompt + "qwerty 77" + repeated("\b", 9) + repeated(" ", 9) +
                                 repeated("\b", 9) + "5\r\n"));
    EXPECT_TRUE(session.wait_for("Справка за текущо състояние:")) << session.output();
}

// ---- Text from data ------------------------------------------------------

// Escape sequences in data that would switch the character set, set the
// title and open the alternate screen; a DEL, and C1 controls in UTF-8 and
// as eight-bit bytes.
const std::string hostile =
    "a\x1b(0b\x1b]0;owned\x07"
    "c\x1b[?1049h\x7f\xc2\x9b\x9bé\tz";

TEST_F(TerminalScreen, ControlCharactersInTextAreShownAsReplacements)
{
    suite::PtySession session(CONSOLE_PROBE, {"say:" + hostile});
    EXPECT_EQ(session.wait_exit(), 0);
    const std::string r = replacement;
    // The bell from data rings no more than the rest commands.
    EXPECT_EQ(session.output(), "a" + r + "(0b" + r + "]0;owned" + r + "c" + r + "[?1049h" + r + r +
                                    r + "é\tz\r\ndone\r\n");
}

TEST(TerminalScreenOnAPipe, ControlCharactersPassUnchanged)
{
    if (suite::windows_build()) GTEST_SKIP() << "a Windows command line holds no malformed UTF-8";
    suite::Options options;
    options.arguments = {"say:" + hostile};
    auto t = suite::run_process(CONSOLE_PROBE, "", options);
    EXPECT_EQ(t.raw, hostile + "\ndone\n");
}

TEST_F(TerminalScreen, ClientdeskListsEscapeLadenNamesHarmlessly)
{
    suite::TempDir dir;
    suite::write_file(dir / "clients.txt",
                      "2\n1001 \x1b(0Ana Ilieva 500\n"
                      "1002 \x1b]0;owned\x07 \x1b[?1049hPetrov 300\n");
    suite::SessionOptions in_dir;
    in_dir.directory = dir.path();
    suite::PtySession session(suite::terminal_program("clientdesk"), {}, in_dir);
    ASSERT_TRUE(session.wait_for(" Your choice: ")) << session.output();
    session.send("4\r");
    const std::string rule = "-----------------------------------------------";
    const std::string list = "\r\n List of clients:\r\n" + rule + "\r\n1001 " + replacement +
                             "(0Ana Ilieva 500\r\n1002 " + replacement + "]0;owned" + replacement +
                             " " + replacement + "[?1049hPetrov 300\r\n" + rule;
    EXPECT_TRUE(session.wait_for(list)) << session.output();
    session.send("6\r");
    ASSERT_TRUE(session.wait_for("Press any key to continue . . . "));
    session.send("\r");
    EXPECT_EQ(session.wait_exit(), 0);
    for (std::string_view sequence : {"\x1b(", "\x1b]0;owned", "\x1b[?1049h"})
        EXPECT_EQ(session.output().find(sequence), std::string::npos);
}

// ---- Signals ------------------------------------------------------------

TEST_F(TerminalSignals, SignalKeysRestoreTheTerminalAndEndTheLine)
{
    struct Case {
        std::string waiting_op, typed, key;
        int sig;
        std::string shown;  // after "ready"
    } cases[] = {
        // The painted window is written again in the terminal's own colours
        // (here the row being typed, and the window below it), then the key
        // is shown, and the shell ends the line.
        {"line", "ab", std::string(ctrl_c), SIGINT, "ab\x1b[0m\rab\x1b[J^C"},
        {"sleep:20000", "", std::string(ctrl_c), SIGINT, "\x1b[0m\x1b[J^C"},
        {"key", "", std::string(ctrl_c), SIGINT, "\x1b[0m\x1b[J^C"},
        {"sleep:20000", "", std::string(ctrl_backslash), SIGQUIT, "\x1b[0m\x1b[J^\\"},
        {"line", "ab", std::string(ctrl_backslash), SIGQUIT, "ab\x1b[0m\rab\x1b[J^\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waiting_op + " " + std::to_string(c.sig));
        suite::PtySession session(CONSOLE_PROBE, {"color:1E", "say:ready", c.waiting_op});
        ASSERT_TRUE(session.wait_for("ready\r\n"));
        session.send(c.typed);
        ASSERT_TRUE(session.wait_for("ready\r\n" + c.typed));
        session.drain(100ms);  // the key comes during the wait, not in the write before it
        session.send(c.key);
        EXPECT_EQ(session.wait_exit(), 128 + c.sig);
        EXPECT_EQ(session.output(), "\x1b[93;44m\x1b[Jready\r\n" + c.shown);
        EXPECT_TRUE(line_mode_with_echo(session.modes()));
    }
}

// Signals that a sanitizer handles itself, reporting what it finds.
bool handled_by_sanitizer(int sig)
{
    bool asan = false;
#if defined(__SANITIZE_ADDRESS__)
    // GCC defines this macro under AddressSanitizer, while Clang may answer through __has_feature
    // instead. That question is nested in its own #if because a compiler without __has_feature
    // could not parse it as part of one condition.
    asan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    asan = true;
#endif
#endif
    // For these signals the sanitizer prints a report and ends the program its own way, so neither
    // the status nor the exact output could match. Without it the result is false and the signal
    // is tested.
    return asan && (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE);
}

TEST_F(TerminalSignals, EverySignalThatEndsTheProgramRestoresTheTerminalFirst)
{
    const std::vector<std::string> shown = {"color:1E", "title:T", "say:ready"};
    const std::string before = "\x1b[93;44m\x1b[J\x1b[22;0t\x1b]0;T\x07ready\r\n";
    // The window below "ready" is the terminal's own colours again.
    const std::string restored = "\x1b[0m\x1b[J\x1b[23;0t";
    for (int sig :
         {SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGTERM, SIGHUP, SIGSEGV, SIGBUS,
          SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGVTALRM, SIGPROF, SIGRTMIN, SIGRTMAX}) {
        if (handled_by_sanitizer(sig)) continue;
        SCOPED_TRACE(sig);
        std::vector<std::string> ops = shown;
        ops.push_back("key");
        suite::PtySession session(CONSOLE_PROBE, ops);
        ASSERT_TRUE(session.wait_for(before)) << session.output();
        session.drain(100ms);  // the signal comes during the wait, not in the write before it
        session.signal(sig);
        EXPECT_EQ(session.wait_exit(), 128 + sig);
        EXPECT_TRUE(line_mode_with_echo(session.modes()));
        EXPECT_EQ(session.output(), before + restored);
    }
}

TEST_F(TerminalSignals, AnAbortForWantOfMemoryRestoresTheTerminalFirst)
{
    for (std::string op : {"nomemory", "nomemory-elsewhere"}) {
        SCOPED_TRACE(op);
        suite::PtySession session(CONSOLE_PROBE, {"color:1E", "say:ready", op});
        EXPECT_EQ(session.wait_exit(), 128 + SIGABRT);
        EXPECT_TRUE(line_mode_with_echo(session.modes()));
        EXPECT_TRUE(ends_with(session.output(), "\x1b[0m")) << session.output();
    }
}

TEST_F(TerminalSignals, CtrlZRestoresTheTerminalAndFgBringsTheKeyWaitBack)
{
    suite::PtySession session(CONSOLE_PROBE,
                              {"color:1E", "title:T", "say:ready", "key", "say:after"});
    ASSERT_TRUE(session.wait_for("ready\r\n"));
    ASSERT_TRUE(session.wait_for_key_read());  // the stop comes during the wait
    session.send(ctrl_z);
    ASSERT_TRUE(session.wait_for_stop()) << session.output();
    EXPECT_TRUE(line_mode_with_echo(session.modes())) << "modes not restored before the stop";
    const std::string before = "\x1b[93;44m\x1b[J\x1b[22;0t\x1b]0;T\x07ready\r\n";
    EXPECT_TRUE(session.wait_for(before + "\x1b[0m\x1b[23;0t^Z")) << session.output();

    session.resume();
    ASSERT_TRUE(session.wait_for_key_read()) << "the key wait did not come back";
    session.send("q");
    EXPECT_EQ(session.wait_exit(), 0);
    // After fg the rows the console knows (here the empty one after "ready")
    // are drawn again below the shell's lines, in their colours; at the end
    // they are written again in the terminal's own.
    EXPECT_EQ(session.output(),
              before + "\x1b[0m\x1b[23;0t^Z" + "\x1b[93;44m\x1b[22;0t\x1b]0;T\x07" +
                  "\r\x1b[39;44m\x1b[J\x1b[K\r\x1b[93;44m" + "key 113\r\nafter\r\ndone\r\n" +
                  "\x1b[0m\x1b[3A\rkey 113\x1b[K\x1b[1B\rafter\x1b[K\x1b[1B\rdone"
                  "\x1b[K\x1b[1B\r\x1b[J\x1b[23;0t");
}

// A long title comes back whole, and so does a stop that another thread takes.
TEST_F(TerminalSignals, AfterAStopTheProgramsTitleAndColoursComeBackWhole)
{
    struct Case {
        std::string title;
        bool stops_itself;  // on another thread; else Ctrl-Z at the key wait
    } cases[] = {
        {"T", true}, {repeated("Заглавие ", 60), false},  // 1 020 bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<std::string> ops = {"color:1E", "title:" + c.title, "say:ready", "key"};
        // After a wait, so that what it held is shown before the stop.
        if (c.stops_itself) ops.insert(ops.end() - 1, {"sleep:0", "stop-elsewhere"});
        suite::PtySession session(CONSOLE_PROBE, ops);
        const std::string shown = "\x1b[93;44m\x1b[22;0t\x1b]0;" + c.title + "\x07";
        const std::string first = "\x1b[93;44m\x1b[J\x1b[22;0t\x1b]0;" + c.title + "\x07";
        ASSERT_TRUE(session.wait_for(first + "ready\r\n")) << session.output();
        if (!c.stops_itself) session.send(ctrl_z);
        ASSERT_TRUE(session.wait_for_stop()) << session.output();
        EXPECT_TRUE(line_mode_with_echo(session.modes())) << "modes not restored before the stop";
        session.resume();
        ASSERT_TRUE(session.wait_for_key_read()) << "the key wait did not come back";
        session.send("q");
        EXPECT_EQ(session.wait_exit(), 0);
        const std::string restored = "\x1b[0m\x1b[23;0t";
        // Whole after the stop; then the window is drawn again, and at the
        // end written again in the terminal's own colours.
        const std::string& output = session.output();
        const std::string stopped = first + "ready\r\n" + restored + "^Z" + shown;
        EXPECT_EQ(output.substr(0, stopped.size()), stopped);
        EXPECT_NE(output.find("key 113\r\ndone\r\n\x1b[0m", stopped.size()), std::string::npos)
            << output;
        EXPECT_TRUE(ends_with(output, "\x1b[J\x1b[23;0t")) << output;
    }
}

TEST_F(TerminalSignals, CtrlBackslashDuringAPulsemonAnimationRestoresTheTerminal)
{
    suite::SessionOptions fast;
    fast.fast_clock = true;  // the animation still lasts far longer than the typing
    suite::PtySession session(suite::terminal_program("pulsemon"), {}, fast);
    ASSERT_TRUE(session.wait_for(" Choice: ")) << session.output();
    session.send("4\r");
    ASSERT_TRUE(session.wait_for("|  200 BPM   |")) << session.output();
    session.send(ctrl_backslash);
    EXPECT_EQ(session.wait_exit(), 128 + SIGQUIT);
    EXPECT_TRUE(line_mode_with_echo(session.modes()));
    // The key is shown after the colours are set back (and the window
    // written again in them, where no frame was being written); the shell
    // ends the line. No synchronized output is left open.
    const std::string& output = session.output();
    EXPECT_TRUE(ends_with(output, "^\\")) << output;
    EXPECT_NE(output.rfind("\x1b[0m"), std::string::npos);
    const std::string& raw = session.raw_output();
    EXPECT_NE(raw.find("\x1b[?2026l", raw.rfind("\x1b[?2026h")), std::string::npos);
}

// ---- Every program ------------------------------------------------------

// Each program's terminal build at a terminal: its first screen, then the
// end of input (Ctrl-D at a line read) or the keys its pauses wait for; it
// ends with its status, the line ended, the terminal as it found it. The
// programs run side by side: some take seconds to show their first screen.
TEST_F(EveryProgramOnATerminal, ShowsItsFirstScreenAndEndsWithTheTerminalRestored)
{
    const std::string end_of_input(ctrl_d), key = "\r";
    const std::string pause = "Press any key to continue . . . ";
    const std::string colours_reset = "\x1b[0m", title_restored = "\x1b[23;0t";
    // The 80 columns here are narrower than wheelbet's 200: its lines were cut,
    // not wrapped, and the end of the run gives the terminal its wrapping back.
    const std::string wrapping_restored = "\x1b[?7h";
    struct Case {
        std::string program;
        std::string first;     // the end of the first screen, before any key
        std::string typed;     // once the first screen is shown
        std::string last;      // the last text shown, when it is not `first`
        std::string restored;  // what the end of the run writes back
    } cases[] = {
        // A tab on shapecalc's green goes as the blanks it paints.
        {"shapecalc", std::string(24, ' ') + " Системата очаква вашия избор: ", end_of_input, "",
         colours_reset},
        {"handgame", "\r\n\r\n\r\n Vuvedete svoq izbor: ", end_of_input, "", ""},
        {"pulsemon", "\r\n\r\n Choice: ", end_of_input, "", colours_reset},
        {"wheelbet", "=\r\n\r\n" + std::string(24, ' ') + "Моля, въведете Вашият избор: ",
         end_of_input, "", colours_reset + title_restored + wrapping_restored},
        // fxconvert sets the console's own colours: nothing to write again.
        {"fxconvert", "\r\n\t4.Exit\r\n\t\tYour choice is: ", end_of_input, "", "plain reset"},
        {"loandesk", "Продължаване към главното меню\r\n\r\n" + pause, key + end_of_input,
         "\r\n\r\n   Въведете вашия избор: ", colours_reset + title_restored},
        {"buddylist", "\r\n\t Въведете брой за приятели <= 30: ", end_of_input, "", ""},
        {"clientdesk", "+\r\n\r\n\r\n\t\t\t\t Your choice: ", end_of_input, "", ""},
        {"weekreport", "\r\n Въведете име: ", end_of_input, "", ""},
        {"fruitcount", "\r\n\t Общо плодове = 96\r\n" + pause, key, "", ""},
        {"scorematrix", "\r\n Данни за студент 1: \r\n Въведете оценка 1: ", end_of_input, "", ""},
        {"squarecopy", "But, a.i is unchanged in main:  a = 10\r\n" + pause, key, "", ""},
        {"squareref", "Now, a in main() has been changed:  a = 100\r\n" + pause, key, "", ""},
        {"gradetable", "The average grade for student 2 is 81.75\r\n" + pause, key, pause + "\r\n0",
         ""},
        {"leastrec", "\r\n Minimalen element -71.2\r\n" + pause, key, "", ""},
        {"leastloop", "\r\n Minimalen element -71.2\r\n" + pause, key, "", ""},
        {"spreadcalc", "\r\n Razlika 152\r\n" + pause, key, "", ""},
        {"tallyscan", "\r\n Enter a integer number with quantity of digits till 9: ", end_of_input,
         "", ""},
        {"quotrem", "\r\n Wywedete chislitel m [3..103]: ", end_of_input, "", ""},
        {"rangecheck", "\r\n Wywedete chislitel [10..100]: ", end_of_input, "", ""},
        {"stopwatch", "\r\n Natisnete klawish za kraj na otchitane sistemno wreme!\r\n" + pause,
         key + key, pause, ""},
        {"dateprint", "Date: 10.13.2011\r\n\r\n" + pause, key, "", ""},
        {"lesserof", "\r\n Min of (-10L, 12L) is -10\r\n\r\n" + pause, key, "", ""},
        {"magnitude", "Absolute value of -10.01: 10.01\r\n\r\n" + pause, key, "", ""},
        {"deckdeal", "\r\n\t Card shuffling and dealing program: \r\n\r\n ", key, pause, ""},
        {"triduel", "\r\n Изберете s, x or p (s=камък, x=ножици, p=хартия): ", end_of_input, "",
         ""},
        {"areamenu", " Q: Изход \r\n\r\n Вашият избор е: ", end_of_input, "", ""},
        {"tagmaker", "\r\nVelaete li nowi 10 imena <y/n>: ", end_of_input, "", ""},
    };
    // fxconvert finds its rate files; clientdesk starts without its register.
    suite::TempDir dir;
    suite::write_file(dir / "currency1.txt", "0.511292 13.7603 40.3399 1.95583 6.55957\n");
    suite::write_file(dir / "currency2.txt", "1.95583 0.142 0.0485 1 0.298\n");

    // They wait through their delays on a fast clock: no test here times them.
    suite::SessionOptions options;
    options.directory = dir.path();
    options.fast_clock = true;
    std::vector<std::unique_ptr<suite::PtySession>> sessions;
    for (const auto& c : cases)
        sessions.push_back(std::make_unique<suite::PtySession>(
            suite::terminal_program(c.program), std::vector<std::string>{}, options));
    // Each is answered as soon as its first screen is shown.
    std::vector<bool> answered(std::size(cases));
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::count(answered.begin(), answered.end(), false) > 0 &&
           std::chrono::steady_clock::now() < deadline)
        for (std::size_t i = 0; i < std::size(cases); ++i)
            if (!answered[i] && sessions[i]->wait_for(cases[i].first, 5ms)) {
                sessions[i]->send(cases[i].typed);
                answered[i] = true;
            }
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(answered[i]) << cases[i].program << "\n" << sessions[i]->output();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        auto& session = *sessions[i];
        SCOPED_TRACE(c.program);
        EXPECT_EQ(session.wait_exit(60s), 0);
        const std::string& last = c.last.empty() ? c.first : c.last;
        // A program that painted the window writes it again in the terminal's
        // own colours: the reset, its rows, the window below them erased.
        const std::string& output = session.output();
        auto end = output.rfind(last + "\r\n");
        ASSERT_NE(end, std::string::npos) << output;
        std::string after = output.substr(end + last.size() + 2);
        if (c.restored.rfind(colours_reset, 0) == 0) {
            EXPECT_EQ(after.rfind(colours_reset, 0), 0u) << after;
            EXPECT_TRUE(ends_with(after, "\x1b[J" + c.restored.substr(colours_reset.size())))
                << after;
        } else if (c.restored == "plain reset") {
            EXPECT_EQ(after, colours_reset);
        } else {
            EXPECT_EQ(after, c.restored);
        }
        EXPECT_TRUE(line_mode_with_echo(session.modes()));
    }
    EXPECT_EQ(suite::entries(dir.path()),
              (std::vector<std::string>{"currency1.txt", "currency2.txt"}));
}

// ---- Special keys at the programs ---------------------------------------

TEST_F(ProgramKeys, PulsemonTurnsOneInfoPageForEachArrowKey)
{
    suite::PtySession session(suite::terminal_program("pulsemon"));
    ASSERT_TRUE(session.wait_for(" Choice: ")) << session.output();
    session.send("7\r");
    const std::string page1_end =
        "|  life.                                         |            |\r\n";
    const std::string page2_start =
        "\x1b[2J\x1b[H|=============================================================|\r\n"
        "|------------------------------------------------|_STATUS:____|\r\n"
        "|   Made By:                                     |____________|\r\n";
    ASSERT_TRUE(session.wait_for(page1_end)) << session.output();
    session.send(up);
    ASSERT_TRUE(session.wait_for(page2_start)) << session.output();
    session.send(down);
    ASSERT_TRUE(
        session.wait_for("|   7.Info                                       |   8.Exit   |"
                         "\r\n\r\n Choice: "))
        << session.output();
    session.send("8\r");
    EXPECT_EQ(session.wait_exit(), 0) << "a key's leftover bytes spoiled the choice";
    const std::string& output = session.output();
    EXPECT_NE(output.find(" Choice: 8\r\n\x1b[0m", output.size() - 2000), std::string::npos)
        << output;
    EXPECT_TRUE(ends_with(output, "\x1b[J")) << "the window not in the terminal's own colours";
}

}  // namespace
