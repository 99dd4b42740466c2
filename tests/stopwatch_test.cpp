// stopwatch as a person sees it: the exercise, the start message, the wait
// for a key, and the whole seconds that passed until it came. The seconds
// are checked against the wall clock this test reads itself.
#include <chrono>
#include <string>
#include <thread>

#include "support/suite.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

const std::string exercise =
    " Da se systawi programa, chrez koqto se otchita dylvinata na interwal\n"
    "ot wreme. Za nachalo na interwala se schita izwevdane na syobshenie,\n"
    "za kraj na interwala se schita natiskane na klawish ot klawiaturata.\n";
const std::string start = "\n Nachalo na otchitane na wreme: ";
const std::string press = "\n Natisnete klawish za kraj na otchitane sistemno wreme!\n";
const std::string period = "\n Otcheten period ot wreme w sekundi: ";

long long whole_seconds(steady_clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::seconds>(d).count();
}

// The number shown after `label`, up to the end of its line; -1 if none.
long long shown_after(const std::string& output, const std::string& label)
{
    auto at = output.find(label);
    if (at == std::string::npos) return -1;
    auto digits = at + label.size();
    auto end = output.find_first_not_of("0123456789", digits);
    if (end == digits) return -1;
    return std::stoll(output.substr(digits, end - digits));
}

TEST(Stopwatch, AKeyPressedAtOnceShowsNoWholeSecond)
{
    for (std::string input : {"\n\n", "ab", ""}) {
        auto before = steady_clock::now();
        auto t = suite::run("stopwatch", input);
        auto took = steady_clock::now() - before;
        ASSERT_TRUE(suite::finished(t)) << input;
        // Whatever the machine's speed, no more than the run itself took.
        long long seconds = shown_after(t.raw, period);
        ASSERT_GE(seconds, 0) << t.raw;
        EXPECT_LE(seconds, whole_seconds(took));
        EXPECT_EQ(t.raw, exercise + start + press + suite::marker("pause") + period +
                             std::to_string(seconds) + "\n" + suite::marker("pause"))
            << input;
        EXPECT_EQ(t.status, 0) << input;
        EXPECT_EQ(t.errors, "") << input;
    }
}

TEST(StopwatchOnATerminal, CountsTheWholeSecondsUntilTheKey)
{
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    auto launched = steady_clock::now();
    suite::PtySession session(suite::terminal_program("stopwatch"));
    const std::string waiting =
        "\r\n Natisnete klawish za kraj na otchitane sistemno wreme!\r\n"
        "Press any key to continue . . . ";
    ASSERT_TRUE(session.wait_for(waiting)) << session.output();
    ASSERT_TRUE(session.wait_for_key_read());
    // The clock was read before the message was written, so before now.
    auto message_seen = steady_clock::now();
    std::this_thread::sleep_until(message_seen + 2500ms);
    session.send("k");  // one key, no Enter
    const std::string shown_period = "\r\n Otcheten period ot wreme w sekundi: ";
    // Written in full once the program waits for its closing key.
    ASSERT_TRUE(session.wait_for(shown_period)) << session.output();
    ASSERT_TRUE(session.wait_for_key_read());
    auto result_seen = steady_clock::now();

    session.send("k");
    EXPECT_EQ(session.wait_exit(), 0);
    session.drain(50ms);

    // The program's period began after the launch and before the message was
    // seen; it ended after the key was sent and before the result was seen.
    long long seconds = shown_after(session.output(), shown_period);
    EXPECT_GE(seconds, 2) << session.output();
    EXPECT_LE(seconds, whole_seconds(result_seen - launched)) << session.output();
    EXPECT_EQ(session.output(),
              " Da se systawi programa, chrez koqto se otchita dylvinata na interwal\r\n"
              "ot wreme. Za nachalo na interwala se schita izwevdane na syobshenie,\r\n"
              "za kraj na interwala se schita natiskane na klawish ot klawiaturata.\r\n"
              "\r\n Nachalo na otchitane na wreme: " +
                  waiting + "\r\n" + shown_period + std::to_string(seconds) +
                  "\r\nPress any key to continue . . . \r\n");
}

}  // namespace
