// tallyscan: the digit counts for 0 to N, the prompt asked again for what it
// cannot count, the end of input at the prompt, and, on a real terminal, the
// echo of a nine-digit number shown while its long count still runs.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/suite.h"

using namespace std::chrono_literals;

namespace {

using Counts = std::array<std::uint64_t, 10>;

const std::string prompt = "\n Enter a integer number with quantity of digits till 9: ";

std::string echo(const std::string& number)
{
    return "\n \t You entered the number: " + number + "  Please wait for results! ";
}

// Everything after the echo, for a count that took less than a second.
std::string results(const std::string& number, const Counts& counts)
{
    std::string shown = suite::marker("color A") + "\n\t\a\a\a Elapsed time is: 0 seconds. \n" +
                        " Clock frequency\tis: 1000 hertz \n" + suite::marker("sleep 2000") +
                        suite::marker("color F");
    for (int digit = 0; digit < 10; ++digit)
        shown += "\n The quantity of digit " + std::to_string(digit) +
                 " in the numbers from 0 to " + number + " is " + std::to_string(counts[digit]) +
                 "\n";
    return shown + suite::marker("pause");
}

std::string whole_run(const std::string& number, const Counts& counts)
{
    return prompt + echo(number) + results(number, counts);
}

// The run with its elapsed seconds left out: a larger count may take longer
// than a second.
std::string untimed(std::string run)
{
    const std::string label = "Elapsed time is: ";
    auto from = run.find(label);
    if (from == std::string::npos) return run;
    from += label.size();
    return run.erase(from, run.find(' ', from) - from);
}

// The digits of every written number from 0 to n, counted from their texts.
Counts brute_force(std::uint64_t n)
{
    Counts counts{};
    for (std::uint64_t i = 0; i <= n; ++i)
        for (char c : std::to_string(i)) ++counts[c - '0'];
    return counts;
}

TEST(Tallyscan, ACountOfTwelveShowsTheWholeRunAndZeroSeconds)
{
    auto t = suite::run("tallyscan", "12\n\n");
    ASSERT_TRUE(suite::finished(t));
    EXPECT_TRUE(suite::same_run(t.raw, whole_run("12", {2, 5, 2, 1, 1, 1, 1, 1, 1, 1})));
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.errors, "");
}

TEST(Tallyscan, CountsEachDigitOfTheNumbersFromZeroToN)
{
    struct Case {
        std::string number;
        Counts counts;
    };
    const std::vector<Case> cases{
        {"0", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  {"9", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"12", {2, 5, 2, 1, 1, 1, 1, 1, 1, 1}}, {"100", {12, 21, 20, 20, 20, 20, 20, 20, 20, 20}},
        {"1000000", brute_force(1'000'000)},    {"1234567", brute_force(1'234'567)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("N = " + c.number);
        auto t = suite::run("tallyscan", c.number + "\n\n");
        ASSERT_TRUE(suite::finished(t));
        EXPECT_TRUE(suite::same_run(untimed(t.raw), untimed(whole_run(c.number, c.counts))));
        EXPECT_EQ(t.status, 0);
    }
}

// A negative number, a non-number and anything past nine digits (the type's
// own largest value among them) ask the same prompt again.
TEST(Tallyscan, AsksAgainForWhatItCannotCount)
{
    const std::vector<std::string> refused{"-1",         "abc",        "1000000000",
                                           "4294967295", "4294967296", "99999999999999999999"};
    for (const auto& answer : refused) {
        SCOPED_TRACE(answer);
        auto t = suite::run("tallyscan", answer + "\n9\n\n");
        ASSERT_TRUE(suite::finished(t));
        EXPECT_TRUE(
            suite::same_run(t.raw, prompt + whole_run("9", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1})));
        EXPECT_EQ(t.status, 0);
    }
}

TEST(Tallyscan, EndOfInputAtThePromptEndsTheProgram)
{
    for (std::string input : {"", "-5\n", "abc"}) {
        SCOPED_TRACE(input);
        auto t = suite::run("tallyscan", input);
        ASSERT_TRUE(suite::finished(t));
        std::string asked = input.empty() ? prompt : prompt + prompt;
        EXPECT_EQ(t.raw, asked);
        EXPECT_EQ(t.status, 0);
    }
}

// The whole text of a file once it is `wanted`, polled; false at the deadline.
bool file_shows(const std::filesystem::path& file, const std::string& wanted)
{
    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (suite::read_file(file) != wanted) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Whether a process runs, or is ready to, within a second: state R in its
// status line in /proc, "PID (NAME) STATE ...". A write may hold it briefly.
bool runs(pid_t pid)
{
    auto deadline = std::chrono::steady_clock::now() + 1s;
    for (;;) {
        std::string status = suite::read_file("/proc/" + std::to_string(pid) + "/stat");
        auto after_name = status.rfind(") ");
        if (after_name != std::string::npos && status.compare(after_name + 2, 1, "R") == 0)
            return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
}

// The largest number is taken, and its echo is on the screen while the count
// of a billion numbers still runs, even with the output going to a file.
TEST(TallyscanOnATerminal, TheEchoOfTheLargestNumberIsShownWhileItsCountRuns)
{
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    suite::TempDir dir;
    const auto screen = dir / "screen.txt";
    suite::SessionOptions to_file;
    to_file.stdout_to = screen;
    suite::PtySession session(suite::terminal_program("tallyscan"), {}, to_file);
    // Only input is a terminal, so it stays in its own line mode: the prompt
    // in the file says the program is there to read the answer.
    ASSERT_TRUE(file_shows(screen, prompt)) << suite::read_file(screen);
    session.send("999999999\n");
    const std::string shown = prompt + echo("999999999");
    ASSERT_TRUE(file_shows(screen, shown)) << suite::read_file(screen);

    // Counting, not waiting, with the echo shown and nothing after it: had
    // the echo come at the end of the count, the elapsed time would follow it
    // at once and the program would wait in its pause.
    EXPECT_TRUE(runs(session.pid()));
    EXPECT_EQ(suite::read_file(screen), shown);
}

// tallyscan's own three bells ring at a terminal, where a bell from data is
// shown, not rung.
TEST(TallyscanOnATerminal, ItsOwnThreeBellsReachTheTerminal)
{
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    suite::PtySession session(suite::terminal_program("tallyscan"));
    ASSERT_TRUE(session.wait_for(prompt)) << session.output();
    session.send("12\r");
    ASSERT_TRUE(session.wait_for(" Elapsed time is: ", 20s)) << session.output();
    EXPECT_NE(session.output().find("\a\a\a Elapsed time is: "), std::string::npos)
        << session.output();
    ASSERT_TRUE(session.wait_for("Press any key to continue . . . ", 20s)) << session.output();
    session.send("\r");
    EXPECT_EQ(session.wait_exit(), 0);
}

}  // namespace
