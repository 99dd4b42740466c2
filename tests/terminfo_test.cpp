// Terminals that cannot take escape sequences: the terminal backend tells
// them by TERM and their terminfo description, and writes them the text
// alone, its keys still read one at a time.
#include "posix/terminfo.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/pty.h"
#include "support/run.h"

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;
using console::terminfo::clear_screen;
using console::terminfo::set_a_foreground;

// ---- Descriptions written by the tests ----

struct Layout {
    int magic = 0432;  // 01036: numbers of 32 bits
    std::string names = "test|a terminal of the tests";
    int booleans = 1;  // with the names, an odd count: a padding byte follows
    int numbers = 2;
};

void put(std::string& s, int value, int bytes)
{
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A compiled description holding the given string capabilities by place;
// every other place is absent, and a value of nothing marks one cancelled.
std::string description(const std::map<std::size_t, std::optional<std::string>>& strings,
                        const Layout& layout = {})
{
    std::size_t count = strings.empty() ? 0 : strings.rbegin()->first + 1;
    std::string table;
    std::vector<int> offsets(count, -1);
    for (const auto& [place, value] : strings) {
        if (!value) {
            offsets[place] = -2;
            continue;
        }
        offsets[place] = static_cast<int>(table.size());
        table += *value + '\0';
    }
    std::string s;
    for (int field : {layout.magic, static_cast<int>(layout.names.size() + 1), layout.booleans,
                      layout.numbers, static_cast<int>(count), static_cast<int>(table.size())})
        put(s, field, 2);
    s += layout.names + '\0';
    s.append(static_cast<std::size_t>(layout.booleans), '\1');
    if (s.size() % 2) s += '\0';
    for (int i = 0; i < layout.numbers; ++i) put(s, 80, layout.magic == 01036 ? 4 : 2);
    for (int offset : offsets) put(s, offset, 2);
    return s + table;
}

const std::string ansi_clear = "\x1b[H\x1b[2J", ansi_colour = "\x1b[3%p1%dm";
const std::string vt52_clear = "\x1bH\x1bJ";

// A folder of descriptions, each filed under its first letter.
void file_description(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    fs::create_directories(folder / name.substr(0, 1));
    suite::write_file(folder / name.substr(0, 1) / name, bytes);
}

// ---- Reading a description ----

TEST(TerminfoDescription, StringCapabilitiesAreReadByTheirPlace)
{
    struct Case {
        std::string name, bytes;
        std::size_t place;
        std::optional<std::string> expected;
    } cases[] = {
        {"present", description({{clear_screen, ansi_clear}}), clear_screen, ansi_clear},
        {"among others",
         description({{0, "\t"}, {clear_screen, vt52_clear}, {set_a_foreground, ansi_colour}}),
         set_a_foreground, ansi_colour},
        {"absent", description({{0, "\t"}, {clear_screen + 1, "x"}}), clear_screen, ""},
        {"cancelled", description({{clear_screen, std::nullopt}}), clear_screen, ""},
        {"past the last", description({{0, "\t"}}), set_a_foreground, ""},
        {"numbers of 32 bits", description({{clear_screen, ansi_clear}}, {01036}), clear_screen,
         ansi_clear},
        {"names of even length, no padding",
         description({{clear_screen, ansi_clear}}, {0432, "ab", 1, 0}), clear_screen, ansi_clear},
        {"not a description", "not a terminfo file at all", clear_screen, std::nullopt},
        {"shorter than a header", "\x1a\x01", clear_screen, std::nullopt},
        {"cut short", description({{clear_screen, ansi_clear}}).substr(0, 40), clear_screen,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(console::terminfo::string_capability(c.bytes, c.place), c.expected);
    }
}

TEST(TerminfoDescription, FoldersAreSearchedInTheTerminalLibrariesOrder)
{
    std::vector<fs::path> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
    auto with_system = [&](std::vector<fs::path> folders) {
        folders.insert(folders.end(), system.begin(), system.end());
        return folders;
    };
    EXPECT_EQ(console::terminfo::search_folders(nullptr, nullptr, nullptr), system);
    EXPECT_EQ(console::terminfo::search_folders("/t", "/home/u", "/a:/b"),
              with_system({"/t", "/home/u/.terminfo", "/a", "/b"}));
    // An empty entry of TERMINFO_DIRS stands for the system's folders; empty
    // TERMINFO and HOME are none.
    std::vector<fs::path> expected = {"/a"};
    expected.insert(expected.end(), system.begin(), system.end());
    expected.push_back("/b");
    EXPECT_EQ(console::terminfo::search_folders("", "", "/a::/b"), with_system(expected));
}

// ---- The decision ----

TEST(TerminfoDecision, SequencesGoToTerminalsThatClearOrColourTheAnsiWay)
{
    suite::TempDir dir;
    fs::path folder = dir / "terminfo";
    file_description(folder, "ansiterm", description({{clear_screen, ansi_clear}}));
    file_description(folder, "colourful",
                     description({{clear_screen, vt52_clear}, {set_a_foreground, ansi_colour}}));
    file_description(folder, "vt52like", description({{clear_screen, vt52_clear}}));
    file_description(folder, "teletype", description({{0, "\t"}}));
    file_description(folder, "garbled", "no description here");
    file_description(folder, "dumb", description({{clear_screen, ansi_clear}}));
    fs::create_directories(folder / "68");  // h
    suite::write_file(folder / "68" / "hexfiled", description({{clear_screen, vt52_clear}}));
    fs::create_directories(folder / "f");
    ASSERT_EQ(::mkfifo((folder / "f" / "fifo").c_str(), 0600), 0);

    struct Case {
        const char* term;
        bool takes;
    } cases[] = {
        {nullptr, false},     // TERM not set
        {"", false},          // nor set to anything
        {"dumb", false},      // whatever its description says
        {"ansiterm", true},   // clears with ESC [
        {"colourful", true},  // clears otherwise, but colours with ESC [
        {"vt52like", false},  // clears with sequences of its own, no colours
        {"teletype", false},  // no way to clear at all
        {"hexfiled", false},  // filed under its first letter's code
        {"unknown", true},    // no description: taken for an ANSI terminal
        {"garbled", true},    // nor a readable one
        {"fifo", true},       // nor a regular file, which is not waited on
        {"../../etc", true},  // no terminal's name: nothing is looked up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term ? c.term : "(unset)");
        EXPECT_EQ(console::terminfo::takes_sequences(c.term, {dir / "empty", folder}), c.takes);
    }
}

TEST(TerminfoDecision, TheFirstDescriptionFoundIsTheOneThatCounts)
{
    suite::TempDir dir;
    file_description(dir / "first", "both", description({{clear_screen, vt52_clear}}));
    file_description(dir / "second", "both", description({{clear_screen, ansi_clear}}));
    EXPECT_FALSE(console::terminfo::takes_sequences("both", {dir / "first", dir / "second"}));
    EXPECT_TRUE(console::terminfo::takes_sequences("both", {dir / "second", dir / "first"}));
}

// The system's own descriptions, where it has them.
TEST(TerminfoDecision, CommonTerminalsOfTheSystem)
{
    struct Case {
        const char* term;
        bool takes;
    } cases[] = {
        {"xterm", true}, {"linux", true}, {"vt100", true}, {"screen", true}, {"vt52", false}};
    auto folders = console::terminfo::search_folders(nullptr, nullptr, nullptr);
    int found = 0;
    for (const auto& c : cases) {
        bool described = false;
        for (const auto& folder : folders)
            described = described || fs::exists(folder / std::string(1, c.term[0]) / c.term);
        if (!described) continue;
        ++found;
        EXPECT_EQ(console::terminfo::takes_sequences(c.term, folders), c.takes) << c.term;
    }
    if (found == 0) GTEST_SKIP() << "no terminfo descriptions on this system";
}

// ---- On a pseudo-terminal ----

// Every operation that writes a sequence, text around them, and a key.
const std::vector<std::string> every_effect = {"color:1E", "cls",      "attr:12", "title:Heart",
                                               "width:63", "say:text", "key",     "say:after"};

struct Screen {
    std::string output;
    std::optional<int> status;
    bool key_read_raw;
};

Screen on_terminal(const suite::Environment& environment)
{
    suite::SessionOptions options;
    options.environment = environment;
    suite::PtySession session(CONSOLE_PROBE, every_effect, options);
    Screen run{};
    // The key is taken alone, without Enter, and not echoed.
    run.key_read_raw = session.wait_for("text\r\n") && session.wait_for_key_read();
    session.send("k");
    session.wait_for("done\r\n");
    run.status = session.wait_exit();
    session.drain(50ms);
    run.output = session.output();
    return run;
}

TEST(TerminalWithoutSequences, WritesTheTextAloneAndStillReadsSingleKeys)
{
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    suite::TempDir dir;
    file_description(dir.path(), "vt52like", description({{clear_screen, vt52_clear}}));
    struct Case {
        std::string name;
        suite::Environment environment;
    } cases[] = {
        {"TERM=dumb", {{"TERM", "dumb"}}},
        {"TERM not set", {{"TERM", ""}}},
        {"a description without them", {{"TERM", "vt52like"}, {"TERMINFO", dir.path()}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen run = on_terminal(c.environment);
        EXPECT_TRUE(run.key_read_raw);
        EXPECT_EQ(run.output, "text\r\nkey 107\r\nafter\r\ndone\r\n");
        EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
        EXPECT_EQ(run.status, 0);
    }
}

// The system's folders are searched from the program's very start, when the
// live console decides what its terminal takes: the VT52's own description,
// with no folder of the test's or the user's in the way.
TEST(TerminalWithoutSequences, TheSystemsVt52DescriptionIsFoundInItsFolders)
{
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    bool described = false;
    for (const auto& folder : console::terminfo::search_folders(nullptr, nullptr, nullptr))
        for (const char* letter : {"v", "76"})
            described = described || fs::is_regular_file(folder / letter / "vt52");
    if (!described) GTEST_SKIP() << "no VT52 description in the system's terminfo folders";
    suite::TempDir home;
    Screen run = on_terminal(
        {{"TERM", "vt52"}, {"TERMINFO", ""}, {"TERMINFO_DIRS", ""}, {"HOME", home.path()}});
    EXPECT_TRUE(run.key_read_raw);
    EXPECT_EQ(run.output, "text\r\nkey 107\r\nafter\r\ndone\r\n");
    EXPECT_EQ(run.status, 0);
}

TEST(TerminalWithoutSequences, AnAnsiDescriptionStillGetsThemAll)
{
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    suite::TempDir dir;
    file_description(dir.path(), "ansiterm", description({{clear_screen, ansi_clear}}));
    Screen run = on_terminal({{"TERM", "ansiterm"}, {"TERMINFO", dir.path()}});
    EXPECT_TRUE(run.key_read_raw);
    EXPECT_EQ(
        run.output,
        "\x1b[93;44m\x1b[J\x1b[2J\x1b[H\x1b[91;40m\x1b[22;0t\x1b]0;Heart\x07\x1b[8;;63ttext\r\n"
        "key 107\r\nafter\r\ndone\r\n"
        "\x1b[0m\x1b[4A\rtext\x1b[K\x1b[1B\rkey 107\x1b[K\x1b[1B\rafter\x1b[K\x1b[1B\rdone\x1b[K"
        "\x1b[1B\r\x1b[J\x1b[23;0t");
    EXPECT_EQ(run.status, 0);
}

}  // namespace
