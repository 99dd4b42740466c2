// The Windows console platform under wine (tests/run-under-wine): its key
// events become the bytes a POSIX terminal sends, so that the key decoder
// and the line editor work alike on every platform, and whole-window colours
// fill every cell of the console's screen buffer, as read back from it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/suite.h"

using namespace std::chrono_literals;

namespace {

const char* const only_windows = "only a Windows build has the Windows console";

// The Windows API's values, as <windows.h> gives them.
constexpr unsigned vk_return = 0x0D, vk_shift = 0x10, vk_menu = 0x12, vk_up = 0x26, vk_left = 0x25,
                   vk_delete = 0x2E, vk_f1 = 0x70, vk_f5 = 0x74, vk_a = 0x41, vk_q = 0x51,
                   vk_x = 0x58, vk_z = 0x5A, vk_numpad0 = 0x60;
constexpr unsigned right_alt = 0x01, left_alt = 0x02, left_ctrl = 0x08;

// One key event as the probe takes it.
std::string event(bool down, unsigned key, unsigned character, unsigned state = 0,
                  unsigned repeat = 1)
{
    return std::to_string(down) + ":" + std::to_string(key) + ":" + std::to_string(character) +
           ":" + std::to_string(state) + ":" + std::to_string(repeat);
}
std::string press(unsigned key, unsigned character, unsigned state = 0, unsigned repeat = 1)
{
    return event(true, key, character, state, repeat);
}
std::string release(unsigned key, unsigned character, unsigned state = 0)
{
    return event(false, key, character, state);
}

TEST(KeyEvents, EachBecomesTheBytesATerminalSends)
{
    if (!suite::windows_build())
        GTEST_SKIP() << "only a Windows build reads the console's key events";
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::string bytes;  // in hexadecimal, as the probe prints them
    } cases[] = {
        {"a letter", {press(vk_a, 'a')}, "61"},
        {"a letter let go", {press(vk_a, 'a'), release(vk_a, 'a')}, "61"},
        {"Enter, as a line feed", {press(vk_return, '\r')}, "0a"},
        {"a Cyrillic letter, as UTF-8", {press(vk_a, 0x0436)}, "d0 b6"},
        {"Shift alone", {press(vk_shift, 0)}, ""},
        {"Up", {press(vk_up, 0)}, "1b 5b 41"},
        {"Left", {press(vk_left, 0)}, "1b 5b 44"},
        {"Delete", {press(vk_delete, 0)}, "1b 5b 33 7e"},
        {"F1", {press(vk_f1, 0)}, "1b 4f 50"},
        {"F5", {press(vk_f5, 0)}, "1b 5b 31 35 7e"},
        {"Alt and a letter: Esc first", {press(vk_x, 'x', left_alt)}, "1b 78"},
        {"Right Alt and a letter", {press(vk_x, 'x', right_alt)}, "1b 78"},
        {"AltGr (Ctrl and Alt): the character alone",
         {press(vk_q, '@', left_ctrl | right_alt)},
         "40"},
        {"Alt and digits: the character as Alt is let go, without Esc",
         {press(vk_menu, 0, left_alt), press(vk_numpad0 + 2, 0, left_alt),
          release(vk_numpad0 + 2, 0, left_alt), release(vk_menu, 0x00E9)},
         "c3 a9"},
        {"a key held down: as often as it repeats", {press(vk_z, 'z', 0, 3)}, "7a 7a 7a"},
        {"an arrow held down", {press(vk_up, 0, 0, 2)}, "1b 5b 41 1b 5b 41"},
        {"a repeat count of 0 counts once", {press(vk_z, 'z', 0, 0)}, "7a"},
        {"a surrogate pair: one character", {press(0, 0xD83D), press(0, 0xDE00)}, "f0 9f 98 80"},
        {"a first half without its second is dropped", {press(0, 0xD83D), press(vk_a, 'a')}, "61"},
        {"Ctrl+Z, the end of input: the line editor's Ctrl+D",
         {press(vk_z, 0x1A, left_ctrl)},
         "04"},
    };
    for (const auto& c : cases) {
        suite::Options options;
        options.arguments = c.events;
        auto t = suite::run_process(KEY_EVENTS_PROBE, "", options);
        ASSERT_TRUE(suite::finished(t)) << c.what;
        EXPECT_EQ(t.raw, c.bytes + "\n") << c.what;
        EXPECT_EQ(t.status, 0) << c.what;
    }
}

// ---- Whole-window colours -------------------------------------------------

// The Windows build under test, and a file of this system as wine names it.
std::filesystem::path windows_build_folder() { return std::getenv("SUITE_WINDOWS_BUILD"); }
std::string windows_name(const std::filesystem::path& file)
{
    std::string name = "Z:" + file.string();
    for (char& c : name)
        if (c == '/') c = '\\';
    return name;
}

std::filesystem::path wine()
{
    for (std::string folder : {"/usr/bin", "/usr/local/bin", "/opt/wine-stable/bin"})
        if (std::filesystem::exists(folder + "/wine")) return folder + "/wine";
    return "wine";
}

TEST(WindowColoursOnWindows, FillEveryCellOfTheConsoleWindow)
{
    if (!suite::windows_build()) GTEST_SKIP() << only_windows;
    // Each program on a console of wine's, on a pseudo-terminal; the probe
    // types the keys of each step once the window shows its text, and reads
    // the window's cells back at the last one.
    struct Case {
        std::string program;
        std::vector<std::string> steps;  // text shown, keys typed, ..., text shown
        std::string attribute;           // every cell's: background, then text
    } cases[] = {
        // "F": bright white on black, at the final pause.
        {"tallyscan", {"till 9: ", "12\r", "Press any key to continue"}, "0f"},
        // "0E": light yellow on black, from the main menu on.
        {"loandesk", {"Press any key to continue", " ", "1. "}, "0e"},
    };
    // Tall enough that neither run scrolls: wine fills a row scrolled in with
    // its own default colours, where Windows takes the current ones.
    const suite::Window window{40, 80};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        suite::TempDir dir;
        std::vector<std::string> arguments{
            windows_name(windows_build_folder() / "tests" / "window_colours_probe.exe"),
            windows_name(dir / "cells.txt"),
            windows_name(windows_build_folder() / "bin" / (c.program + ".exe"))};
        arguments.insert(arguments.end(), c.steps.begin(), c.steps.end());
        suite::SessionOptions options;
        options.window = window;
        suite::PtySession session(wine(), arguments, options);
        EXPECT_EQ(session.wait_exit(90s), 0) << session.output();
        EXPECT_EQ(suite::read_file(dir / "cells.txt"),
                  c.attribute + " " + std::to_string(window.rows * window.columns) + "\n");
    }
}

// At the end every cell of the window has the colours it had at the start
// again: the last screen stays, in the console's own colours.
TEST(WindowColoursOnWindows, AtTheEndEveryCellHasItsColoursFromTheStart)
{
    if (!suite::windows_build()) GTEST_SKIP() << only_windows;
    const suite::Window window{40, 80};
    suite::TempDir dir;
    std::vector<std::string> arguments{
        windows_name(windows_build_folder() / "tests" / "window_colours_probe.exe"),
        windows_name(dir / "cells.txt"),
        windows_name(windows_build_folder() / "bin" / "tallyscan.exe"),
        "till 9: ",
        "12\r",
        "Press any key to continue",
        "\r"};
    suite::SessionOptions options;
    options.window = window;
    suite::PtySession session(wine(), arguments, options);
    EXPECT_EQ(session.wait_exit(90s), 0) << session.output();
    std::string cells = suite::read_file(dir / "cells.txt");
    std::string all = std::to_string(window.rows * window.columns);
    EXPECT_EQ(cells.substr(0, cells.find("before")), "0f " + all + "\n");
    auto before = cells.find("before\n"), after = cells.find("after\n");
    ASSERT_NE(before, std::string::npos) << cells;
    ASSERT_NE(after, std::string::npos) << cells;
    EXPECT_EQ(cells.substr(after + 6), cells.substr(before + 7, after - before - 7)) << cells;
}

}  // namespace
