// console-suite, the launcher, as built (build/bin/console-suite, which
// finds the programs' terminal builds beside it): its list, a program chosen
// from it, a program named on its command line with its status, signals and
// terminal its own, and every way of asking for something that is not there.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/emulator.h"
#include "support/suite.h"

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

const fs::path launcher = fs::path(SUITE_BUILD_DIR) / "bin/console-suite";
const fs::path readme = fs::path(SUITE_SOURCE_DIR) / "README.md";

const std::string prompt = "\nChoose a program by its number (1-28) or its name, or q to leave: ";

suite::Transcript launch(std::vector<std::string> arguments, std::string_view input = "",
                         suite::Options options = {})
{
    options.arguments = std::move(arguments);
    if (options.timeout > 15s) options.timeout = 15s;
    return suite::run_process(launcher, input, options);
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Row {
    std::string name, description, group;
};

// The README's table of programs, its code marks dropped, each row with the
// title of the group it stands in.
std::vector<Row> readme_rows()
{
    std::vector<Row> rows;
    const std::regex row(R"(^\| `([a-z]+)` \| (.*) \|$)"), group(R"(^\| \*\*(.+)\*\* \| \|$)");
    std::string title;
    for (const auto& line : lines_of(suite::read_file(readme))) {
        std::smatch match;
        if (std::regex_match(line, match, group)) title = match[1];
        if (std::regex_match(line, match, row))
            rows.push_back(
                {match[1], std::regex_replace(match[2].str(), std::regex("`"), ""), title});
    }
    return rows;
}

// ---- The list ----

// What --list shows: a heading, then each program numbered in the README's
// order with the README's line, wrapped to 80 columns under the
// description's column.
TEST(LauncherList, NumbersEveryProgramWithTheReadmesLine)
{
    auto t = launch({"--list"});
    ASSERT_TRUE(suite::finished(t));
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.errors, "");
    const std::string start =
        "Console suite 1.0.0\n"
        "\n"
        "  1  shapecalc    perimeters, areas and drawings of triangles, rectangles,\n"
        "                  squares, parallelograms and rhombi, and a drawn (not computed)\n"
        "                  isosceles trapezoid; its menu is typed slowly by design, about\n"
        "                  14 s\n"
        "  2  fxconvert    currency conversion between the lev and five currencies, rates\n"
        "                  read from two files\n";
    EXPECT_EQ(t.raw.substr(0, start.size()), start);
    EXPECT_NE(t.raw.find("\n 11  clientdesk   a bank's client register in a linked queue, kept in\n"
                         "                  clients.txt; a damaged file is reported and kept as\n"
                         "                  clients.txt.damaged at the next save\n"),
              std::string::npos);
    EXPECT_NE(t.raw.find("\n 14  scorematrix  a 3 × 4 table of marks and each student's mean, "
                         "through array\n                  parameters\n"),
              std::string::npos);
    const std::string end =
        "\n 28  tagmaker     batches of ten unique temporary file names, each also without\n"
        "                  its first character\n";
    ASSERT_GE(t.raw.size(), end.size());
    EXPECT_EQ(t.raw.substr(t.raw.size() - end.size()), end);

    // Every entry, its wrapped lines joined again, is the README's row.
    auto rows = readme_rows();
    ASSERT_EQ(rows.size(), 28u);
    std::vector<Row> listed;
    const std::regex entry(R"(^ *([0-9]+)  ([a-z]+) +(.*)$)");
    for (const auto& line : lines_of(t.raw)) {
        EXPECT_LE(suite::characters(line), 80u) << line;
        std::smatch match;
        if (std::regex_match(line, match, entry)) {
            EXPECT_EQ(std::stoul(match[1]), listed.size() + 1) << line;
            listed.push_back({match[2], match[3], ""});
        } else if (line.rfind(std::string(18, ' '), 0) == 0 && !listed.empty()) {
            listed.back().description += " " + line.substr(18);
        }
    }
    ASSERT_EQ(listed.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(listed[i].name, rows[i].name);
        EXPECT_EQ(listed[i].description, rows[i].description) << rows[i].name;
    }
}

TEST(LauncherList, HelpAndVersion)
{
    auto version = launch({"--version"});
    EXPECT_EQ(version.raw, "console-suite 1.0.0\n");
    EXPECT_EQ(version.status, 0);
    for (std::string option : {"--help", "-h"}) {
        auto help = launch({option});
        EXPECT_EQ(help.status, 0) << option;
        EXPECT_EQ(help.errors, "") << option;
        const std::string usage =
            "Usage: console-suite [[--] NAME | NUMBER]\n"
            "       console-suite --list | --help | --version\n\n";
        EXPECT_EQ(help.raw.substr(0, usage.size()), usage) << option;
        for (std::string line :
             {"\n  --list     list the programs and what each does\n",
              "\n  --help     show this help\n", "\n  --version  show the suite's version\n"})
            EXPECT_NE(help.raw.find(line), std::string::npos) << line;
    }
}

// ---- The menu ----

// The menu's list: the README's groups, each under its title with its
// programs' numbers and names in columns, then where the descriptions are.
const std::string menu_list =
    "Console suite 1.0.0\n"
    "\n"
    "Calculators\n"
    "   1 shapecalc     2 fxconvert     3 loandesk      4 areamenu\n"
    "Games against the computer\n"
    "   5 handgame      6 wheelbet      7 deckdeal      8 triduel\n"
    "A heart monitor\n"
    "   9 pulsemon\n"
    "Registers of records\n"
    "  10 buddylist    11 clientdesk\n"
    "Demonstrations\n"
    "  12 weekreport   13 fruitcount   14 scorematrix  15 squarecopy   16 squareref\n"
    "  17 gradetable   18 leastrec     19 leastloop    20 spreadcalc   21 tallyscan\n"
    "  22 quotrem      23 rangecheck   24 stopwatch    25 dateprint    26 lesserof\n"
    "  27 magnitude    28 tagmaker\n"
    "\n"
    "What each one does: console-suite --list\n";

// With its prompt the list fits a window of 80 by 24; every name stands
// under its README group's title, numbered in the README's order.
TEST(LauncherMenu, ListsTheProgramsOnOneScreenGroupedAsTheReadme)
{
    auto t = launch({}, "q\n");
    ASSERT_TRUE(suite::finished(t));
    EXPECT_EQ(t.status, 0);
    EXPECT_TRUE(suite::same_run(t.raw, menu_list + prompt));
    auto lines = lines_of(t.raw);
    EXPECT_LE(lines.size(), 24u);
    for (const auto& line : lines) EXPECT_LE(suite::characters(line), 80u) << line;

    auto rows = readme_rows();
    ASSERT_EQ(rows.size(), 28u);
    std::vector<Row> listed;
    std::string title;
    const std::regex entry(R"( *([0-9]+) ([a-z]+))");
    for (const auto& line : lines) {
        if (line.empty() || line.rfind("Choose", 0) == 0 || line.rfind("What", 0) == 0) continue;
        if (line.front() != ' ') {
            title = line;
            continue;
        }
        for (std::sregex_iterator at(line.begin(), line.end(), entry), end; at != end; ++at) {
            EXPECT_EQ(std::stoul((*at)[1]), listed.size() + 1) << line;
            listed.push_back({(*at)[2], "", title});
        }
    }
    ASSERT_EQ(listed.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(listed[i].name, rows[i].name);
        EXPECT_EQ(listed[i].group, rows[i].group) << rows[i].name;
    }
}

// Chosen by number or name, rangecheck runs on the rest of the input in the
// launcher's place, as it would by itself, and its end is the launcher's.
TEST(LauncherMenu, RunsTheProgramChosenInItsPlace)
{
    const std::string input = "15 20\n5 200\n";
    auto rangecheck = suite::run_terminal("rangecheck", input);
    ASSERT_TRUE(suite::finished(rangecheck));
    ASSERT_NE(rangecheck.raw, suite::run_terminal("rangecheck", "").raw) << "reads no input";
    for (std::string choice : {"23", "rangecheck", "  23 ", "\trangecheck\t"}) {
        auto t = launch({}, choice + "\n" + input);
        ASSERT_TRUE(suite::finished(t)) << choice;
        EXPECT_TRUE(suite::same_run(t.raw, menu_list + prompt + rangecheck.raw)) << choice;
        EXPECT_EQ(t.status, rangecheck.status);
        EXPECT_EQ(t.errors, "");
    }
}

// A choice that names no program is answered in one line and asked again;
// an empty line shows the list again; q leaves at once.
TEST(LauncherMenu, AsksAgainForAChoiceThatIsNoProgram)
{
    auto t = launch({}, "zz\n0\n29\n\x1b[A\nstopwatch2\n\n  \nq\nlesserof\n");
    ASSERT_TRUE(suite::finished(t));
    std::string expected = menu_list + prompt;
    for (std::string shown : {"zz", "0", "29", "?[A", "stopwatch2"})
        expected += "There is no program \"" + shown + "\" here." + prompt;
    for (int again = 0; again < 2; ++again) expected += "\n" + menu_list + prompt;
    EXPECT_TRUE(suite::same_run(t.raw, expected));
    EXPECT_EQ(t.status, 0);
}

// At a terminal the choice is typed on the console's line editor: an arrow
// key shows nothing and types nothing, Backspace takes back one character,
// and the whole list stays in a window of 80 by 24 with its prompt.
TEST(LauncherMenu, TheChoiceIsTypedOnTheConsolesLineEditor)
{
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    if (!suite::emulator_available()) GTEST_SKIP() << suite::needs_emulator;
    const suite::Window window{24, 80};
    suite::SessionOptions options;
    options.window = window;
    suite::PtySession session(launcher, {}, options);
    ASSERT_TRUE(session.wait_for("or q to leave: "));
    session.send("\x1b[A\x1b[D");
    session.send("25");
    ASSERT_TRUE(session.wait_for("q to leave: 25"));
    auto screen = suite::emulate(session.raw_output(), window.rows, window.columns);
    ASSERT_EQ(screen.rows.size(), 24u);
    EXPECT_EQ(screen.rows[0].text.substr(0, 19), "Console suite 1.0.0") << suite::describe(screen);
    const std::string typed = prompt.substr(1) + "25";
    EXPECT_EQ(screen.rows[screen.cursor_row].text.substr(0, typed.size() + 1), typed + " ")
        << suite::describe(screen);
    EXPECT_EQ(screen.cursor_column, static_cast<int>(suite::characters(typed)));

    session.send(
        "\x7f"
        "6\r");  // 26: lesserof, which waits for a key at its end
    ASSERT_TRUE(session.wait_for("Press any key to continue . . . ")) << session.output();
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(session.pid()) + "/exe"),
              fs::canonical(suite::terminal_program("lesserof")));
    session.send("x");
    EXPECT_EQ(session.wait_exit(), 0);
}

// Ctrl-D on an empty line leaves, the terminal as it was found.
TEST(LauncherMenu, CtrlDLeaves)
{
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    suite::PtySession session(launcher);
    ASSERT_TRUE(session.wait_for("or q to leave: "));
    session.send("\x04");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_NE(session.modes().c_lflag & ECHO, 0u) << "the terminal was left without echo";
}

// A write that fails ends the launcher with status 74 and one line on
// standard error, as it ends every program.
TEST(LauncherMenu, AWriteThatFailsEndsItWithStatus74)
{
    if (suite::windows_build()) GTEST_SKIP() << "a Windows program sees no /dev/full";
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    suite::Options options;
    options.stdout_to = "/dev/full";
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{"--version"}, {"--list"}, {"--help"}, {}}) {
        auto t = launch(arguments, "q\n", options);
        ASSERT_TRUE(suite::finished(t));
        EXPECT_EQ(t.status, 74) << (arguments.empty() ? "menu" : arguments.front());
        EXPECT_EQ(t.errors, "cannot write to standard output: No space left on device\n");
    }
}

// ---- A program named on the command line ----

struct Direct {
    std::vector<std::string> arguments;
    std::string program, input;
    int status;
};

// The program's own output and status, to the byte: fxconvert's exit entry
// ends with 1, its missing rate files and lesserof with 0. A program is
// named, or numbered as in the list, or named after "--".
TEST(LauncherRun, PassesTheProgramsOutputAndStatusOn)
{
    const Direct cases[] = {
        {{"fxconvert"}, "fxconvert", "4\nx", 1},
        {{"lesserof"}, "lesserof", "\n", 0},
        {{"rangecheck"}, "rangecheck", "", 0},
        {{"8"}, "triduel", "s\ns\ns\ns\ns\ns\ns\ns\ns\ns\n", 0},
        {{"26"}, "lesserof", "\n", 0},
        {{"--", "lesserof"}, "lesserof", "\n", 0},
        {{"--", "2"}, "fxconvert", "4\nx", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        suite::TempDir dir;
        if (c.status == 1) {
            suite::write_file(dir / "currency1.txt", "1 1 1 1 1\n");
            suite::write_file(dir / "currency2.txt", "1 1 1 1 1\n");
        }
        suite::Options options;
        options.directory = dir.path();
        // triduel draws from the clock, which stands still only for a POSIX build.
        if (c.program == "triduel") {
            if (suite::windows_build()) continue;
            options.fixed_time = 1700000000;
        }
        auto alone = suite::run_terminal(c.program, c.input, options);
        auto launched = launch(c.arguments, c.input, options);
        ASSERT_TRUE(suite::finished(launched));
        EXPECT_EQ(alone.status, c.status);
        EXPECT_EQ(launched.status, c.status);
        EXPECT_EQ(launched.errors, "");
        EXPECT_TRUE(suite::same_run(launched.raw, alone.raw));
    }
}

// Named or chosen from the list, the launcher becomes the program (the same
// process now runs stopwatch), so Ctrl-C at the terminal is the program's:
// it restores the terminal and ends by the signal.
TEST(LauncherRun, BecomesTheProgramItsSignalsAndTerminalItsOwn)
{
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    struct Case {
        std::vector<std::string> arguments;
        std::string choice;  // typed at the list, when there is one
    } cases[] = {{{"stopwatch"}, ""}, {{}, "stopwatch\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice.empty() ? "named" : "chosen");
        suite::PtySession session(launcher, c.arguments);
        if (!c.choice.empty()) {
            ASSERT_TRUE(session.wait_for(prompt));
            session.send(c.choice);
        }
        ASSERT_TRUE(session.wait_for(" Nachalo na otchitane na wreme: "));
        std::error_code error;
        auto running = fs::read_symlink("/proc/" + std::to_string(session.pid()) + "/exe", error);
        ASSERT_FALSE(error) << error.message();
        EXPECT_EQ(running, fs::canonical(suite::terminal_program("stopwatch")));
        session.send("\x03");
        EXPECT_EQ(session.wait_exit(), 128 + SIGINT);
        EXPECT_NE(session.modes().c_lflag & ECHO, 0u) << "the terminal was left without echo";
    }
}

// ---- What is not there ----

const std::string names =
    "  shapecalc fxconvert loandesk areamenu handgame wheelbet deckdeal triduel\n"
    "  pulsemon buddylist clientdesk weekreport fruitcount scorematrix squarecopy\n"
    "  squareref gradetable leastrec leastloop spreadcalc tallyscan quotrem\n"
    "  rangecheck stopwatch dateprint lesserof magnitude tagmaker\n";

struct Refused {
    std::vector<std::string> arguments;
    std::string message;
};

// Nothing runs, nothing goes to standard output, the message says what is
// wrong and what is there, and the status is 2. A name is only ever one of
// the programs: never a path, so nothing else can be run through it.
TEST(LauncherRefuses, UnknownNamesOptionsAndArguments)
{
    auto unknown = [](const std::string& shown) {
        return "console-suite: there is no program named \"" + shown + "\". The programs are:\n" +
               names + "(console-suite --list tells what each one does.)\n";
    };
    const std::string usage =
        "Usage: console-suite [[--] NAME | NUMBER]; console-suite --help tells more.\n";
    const Refused cases[] = {
        {{"nosuch"}, unknown("nosuch")},
        {{"Shapecalc"}, unknown("Shapecalc")},
        {{"../bin/console-suite"}, unknown("../bin/console-suite")},
        {{"/bin/sh"}, unknown("/bin/sh")},
        {{""}, unknown("")},
        {{"tag\x1b]0;x\amaker"}, unknown("tag?]0;x?maker")},
        {{"--lst"}, "console-suite: unknown option \"--lst\"\n" + usage},
        {{"--", "--list"}, unknown("--list")},
        {{"29"}, unknown("29")},
        {{"0"}, unknown("0")},
        {{"--", "lesserof", "x"},
         "console-suite: one program's name at most: the programs themselves take no "
         "arguments\n" +
             usage},
        {{"shapecalc", "extra"},
         "console-suite: one program's name at most: the programs themselves take no "
         "arguments\n" +
             usage},
    };
    for (const auto& c : cases) {
        auto t = launch(c.arguments, "x\n");
        ASSERT_TRUE(suite::finished(t)) << c.arguments.front();
        EXPECT_EQ(t.status, 2) << c.arguments.front();
        EXPECT_EQ(t.raw, "") << c.arguments.front();
        EXPECT_EQ(t.errors, c.message) << c.arguments.front();
    }
}

// The programs are looked for from the launcher's own folder: a launcher
// copied where no programs are says which file it could not run.
TEST(LauncherRefuses, SaysWhichProgramItCouldNotFind)
{
    if (suite::windows_build()) GTEST_SKIP() << "the copy is outside the Windows build";
    suite::TempDir dir;
    fs::create_directories(dir / "bin");
    fs::copy_file(launcher, dir / "bin/console-suite");
    suite::Options options;
    options.arguments = {"lesserof"};
    auto t = suite::run_process(dir / "bin/console-suite", "", options);
    ASSERT_TRUE(suite::finished(t));
    EXPECT_EQ(t.status, 127);
    EXPECT_EQ(t.raw, "");
    EXPECT_EQ(t.errors, "console-suite: cannot run lesserof (" +
                            (dir / "libexec/console-suite/lesserof").string() +
                            "): No such file or directory\n");
}

}  // namespace
