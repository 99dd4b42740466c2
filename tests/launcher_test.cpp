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
    std::string name, description;
};

// The README's table of programs, its code marks dropped.
std::vector<Row> readme_rows()
{
    std::vector<Row> rows;
    const std::regex row(R"(^\| `([a-z]+)` \| (.*) \|$)");
    for (const auto& line : lines_of(suite::read_file(readme))) {
        std::smatch match;
        if (std::regex_match(line, match, row))
            rows.push_back({match[1], std::regex_replace(match[2].str(), std::regex("`"), "")});
    }
    return rows;
}

// ---- The list ----

// What --list shows, and the menu begins with: a heading, then each program
// numbered in the README's order with the README's line, wrapped to 80
// columns under the description's column.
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
        "  2  handgame     rock-paper-scissors against the computer, with sounds, colour\n"
        "                  themes and a score\n";
    EXPECT_EQ(t.raw.substr(0, start.size()), start);
    EXPECT_NE(t.raw.find("\n  8  clientdesk   a bank's client register in a linked queue, kept in\n"
                         "                  clients.txt; a damaged file is reported and kept as\n"
                         "                  clients.txt.damaged at the next save\n"),
              std::string::npos);
    EXPECT_NE(t.raw.find("\n 11  scorematrix  a 3 × 4 table of marks and each student's mean, "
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
            listed.push_back({match[2], match[3]});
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
            "Usage: console-suite [NAME]\n"
            "       console-suite --list | --help | --version\n\n";
        EXPECT_EQ(help.raw.substr(0, usage.size()), usage) << option;
        for (std::string line :
             {"\n  --list     list the programs and what each does\n",
              "\n  --help     show this help\n", "\n  --version  show the suite's version\n"})
            EXPECT_NE(help.raw.find(line), std::string::npos) << line;
    }
}

// ---- The menu ----

std::string listing() { return launch({"--list"}).raw; }

// Chosen by number or name, lesserof runs on the rest of the input in the
// launcher's place, as it would by itself, and its end is the launcher's.
TEST(LauncherMenu, RunsTheProgramChosenInItsPlace)
{
    const std::string list = listing();
    auto lesserof = suite::run_terminal("lesserof", "x\n");
    ASSERT_TRUE(suite::finished(lesserof));
    for (std::string choice : {"23", "lesserof", "  23 "}) {
        auto t = launch({}, choice + "\nx\n");
        ASSERT_TRUE(suite::finished(t)) << choice;
        EXPECT_TRUE(suite::same_run(t.raw, list + prompt + lesserof.raw)) << choice;
        EXPECT_EQ(t.status, lesserof.status);
        EXPECT_EQ(t.errors, "");
    }
}

// A choice that names no program is answered in one line and asked again;
// q leaves at once.
TEST(LauncherMenu, AsksAgainForAChoiceThatIsNoProgram)
{
    const std::string list = listing();
    auto t = launch({}, "zz\n0\n29\n\n\x1b[A\nstopwatch2\nq\nlesserof\n");
    ASSERT_TRUE(suite::finished(t));
    std::string expected = list + prompt;
    for (std::string shown : {"zz", "0", "29", "", "?[A", "stopwatch2"})
        expected += "There is no program \"" + shown + "\" here." + prompt;
    EXPECT_TRUE(suite::same_run(t.raw, expected));
    EXPECT_EQ(t.status, 0);
}

// ---- A program named on the command line ----

struct Direct {
    std::string program, input;
    int status;
};

// The program's own output and status, to the byte: fxconvert's exit entry
// ends with 1, its missing rate files and lesserof with 0.
TEST(LauncherRun, PassesTheProgramsOutputAndStatusOn)
{
    const Direct cases[] = {
        {"fxconvert", "4\nx", 1},
        {"lesserof", "\n", 0},
        {"rangecheck", "", 0},
    };
    for (const auto& c : cases) {
        suite::TempDir dir;
        if (c.status == 1) {
            suite::write_file(dir / "currency1.txt", "1 1 1 1 1\n");
            suite::write_file(dir / "currency2.txt", "1 1 1 1 1\n");
        }
        suite::Options options;
        options.directory = dir.path();
        auto alone = suite::run_terminal(c.program, c.input, options);
        auto launched = launch({c.program}, c.input, options);
        ASSERT_TRUE(suite::finished(launched)) << c.program;
        EXPECT_EQ(alone.status, c.status) << c.program;
        EXPECT_EQ(launched.status, c.status) << c.program;
        EXPECT_EQ(launched.errors, "") << c.program;
        EXPECT_TRUE(suite::same_run(launched.raw, alone.raw)) << c.program;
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
    "  shapecalc handgame pulsemon wheelbet fxconvert loandesk buddylist clientdesk\n"
    "  weekreport fruitcount scorematrix squarecopy squareref gradetable leastrec\n"
    "  leastloop spreadcalc tallyscan quotrem rangecheck stopwatch dateprint lesserof\n"
    "  magnitude deckdeal triduel areamenu tagmaker\n";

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
    const std::string usage = "Usage: console-suite [NAME]; console-suite --help tells more.\n";
    const Refused cases[] = {
        {{"nosuch"}, unknown("nosuch")},
        {{"Shapecalc"}, unknown("Shapecalc")},
        {{"../bin/console-suite"}, unknown("../bin/console-suite")},
        {{"/bin/sh"}, unknown("/bin/sh")},
        {{""}, unknown("")},
        {{"tag\x1b]0;x\amaker"}, unknown("tag?]0;x?maker")},
        {{"--lst"}, "console-suite: unknown option \"--lst\"\n" + usage},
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
