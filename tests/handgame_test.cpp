// handgame: the menu, the rounds and their score, the rules, the themes and
// the credits through the recording console; a round's sound and where the
// wave files are found through the terminal build, its audio captured by
// SDL's disk driver.
//
// The computer's hands come from the C library's generator, never seeded:
// the same sequence as after srand(1), which the tests draw for themselves.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/audio.h"
#include "support/suite.h"

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

// ---- What the player sees, written out ---------------------------------

const std::string cls = suite::marker("cls"), pause = suite::marker("pause");

// The main menu, its welcome sound and its prompt.
const std::string menu = suite::lines({
                             "",
                             "",
                             " /********************************************\\",
                             "     Welcome to Game Rock, Paper, Scissors!      ",
                             " \\____________________________________________/",
                             "",
                             "       1.Start! ",
                             "       2.Rules ",
                             "       3.Color ",
                             "       4.About ",
                             "       5.Exit ",
                         }) +
                         suite::marker("sound welcome.wav") + "\n\n Vuvedete svoq izbor: ";

const std::string goodbye = suite::marker("sound byebye.wav") + "\n\n" + pause;

const std::string round_head =
    cls + "\n\n" +
    suite::lines({
        " /************************************\\",
        "     Lets play Rock, Paper, Scissors!      ",
        " \\____________________________________/",
        "",
    }) +
    " Press 1 for Rock, 2 for Paper, 3 for Scissors: " + suite::marker("beep 600 1000") +
    suite::marker("beep 800 1000") + suite::marker("beep 500 1000");

// By hand: 1 Rock, 2 Paper, 3 Scissors.
const std::array<std::string, 4> pictures{
    "",
    suite::lines({"       ,--.--._", "------' _, \\___)", "        / _/____)", "        \\//(____)",
                  "------\\     (__)", "       `-----'"}),
    suite::lines({"    _.-._", "   | | | |_", "   | | | | |", "   | | | | |", " _ |  '-._ |",
                  " \\`\\`-.'-._;", "  \\    '   |", "   \\  .`  /", "    |    |"}),
    suite::lines({"    .-.  _", "    | | / )", "    | |/ /", "   _|__ /_", "  / __)-' )",
                  "  \\  `(.-')", "   > ._>-'", "  / \\/"}),
};

struct Score {
    int wins = 0, ties = 0, losses = 0;
};

std::string score_and_question(const Score& s)
{
    return "\n Wins: " + std::to_string(s.wins) + "\n Ties:" + std::to_string(s.ties) +
           "\n Losses:" + std::to_string(s.losses) + "\n\n Would you like to play again? Y/N \n" +
           cls;
}

// A round in which the hand typed is no hand at all.
std::string unplayed_round(int computer, const Score& s)
{
    return round_head + " The computer chose: " + std::to_string(computer) + "\n" +
           " You didn't select 1, 2, or 3\n" + score_and_question(s);
}

// A round with both hands drawn and the outcome's sound, if any; `s` is the
// score after it.
std::string played_round(int player, int computer, const std::string& sound, const Score& s)
{
    return round_head + " The computer chose: " + std::to_string(computer) + "\n" +
           pictures[player] + "\n" + pictures[computer] +
           (sound.empty() ? "" : suite::marker("sound " + sound)) + score_and_question(s);
}

const std::string rules = cls +
                          suite::lines({
                              "\n    Kamuk, hartiq, nojica e igra koqto se igrae minimum ot "
                              "dvama igrachi. ",
                              "    Sled kato minat nqkolko sekundi, vseki ot igrachite trqbva da "
                              "napravi ",
                              " specialen jest (GESTURE) s ruka, napodobqvasht kamuk, hartiq ili "
                              "nojica. ",
                              "    Pravilata sa slednite: ",
                              " Kamukut pobejdava nojicata, hartiqta - kamuka, a nojicata - "
                              "hartiqta. ",
                              " Kamukut pada ot hartiqta, hartiqta pada ot nojica, a nojicata "
                              "pada ot kamuka. ",
                              "\n Jestovete s ruka sa: ",
                          }) +
                          "\n\t KAMUK         HARTIQ        NOJICA   \n" +
                          suite::lines({
                              "       ,--.--._      _.-._         .-.  _",
                              "------' _, \\___)    | | | |_       | | / )",
                              "        / _/____)   | | | | |      | |/ /",
                              "        \\//(____)   | | | | |     _|__ /_",
                              "------\\     (__)  _ |  '-._ |    / __)-' )",
                              "       `-----'     \\`\\`-.'-._;  \\  `(.-')",
                              "                    \\    '   |    > ._>-'",
                              "                     \\  .`  /    / \\/",
                              "                      |    |    ",
                          }) +
                          "\n\n" + pause + cls;

const std::vector<std::string> credit_lines = {
    "                                           ", "        Created by:                        ",
    "        Name:        Orlin Kamburov        ", "        Fac. number: 52097381              ",
    "        Speciality:  ZMV                   ", "        Course:      2                     ",
    "        Group:       2a                    ", "                                           ",
};
const std::string credits = cls + suite::lines(credit_lines) + pause + cls;

const std::string theme_menu = cls +
                               suite::lines({
                                   "            CHOOSE A THEME             ",
                                   "                                       ",
                                   "         1. Default Theme              ",
                                   "         2. Green Theme               ",
                                   "         3. Blue Lights                ",
                                   "         4. Pink Theme                 ",
                                   "         5. Electric Theme               ",
                                   "         6. Grey Theme                  ",
                                   "         7. BACK                       ",
                                   "",
                               }) +
                               "            Your choice: ";

// The outcome of each pair of hands, and the sound it starts.
enum class Outcome { win, tie, loss };
struct Cell {
    int player, computer;
    Outcome outcome;
    std::string sound;
};
const std::vector<Cell> outcome_table = {
    {1, 1, Outcome::tie, ""},          {1, 2, Outcome::loss, "lose.wav"},
    {1, 3, Outcome::win, "win.wav"},   {2, 1, Outcome::win, "win.wav"},
    {2, 2, Outcome::tie, ""},          {2, 3, Outcome::loss, "lose.wav"},
    {3, 1, Outcome::loss, "lose.wav"}, {3, 2, Outcome::win, "win.wav"},
    {3, 3, Outcome::tie, ""},
};

const Cell& cell(int player, int computer)
{
    return *std::find_if(outcome_table.begin(), outcome_table.end(), [&](const Cell& c) {
        return c.player == player && c.computer == computer;
    });
}

Score counted(Score s, Outcome o)
{
    (o == Outcome::win ? s.wins : o == Outcome::tie ? s.ties : s.losses) += 1;
    return s;
}

// The computer's first n hands in every run.
std::vector<int> computer_hands(int n)
{
    std::vector<int> hands;
    for (int drawn : suite::c_rand(1, n)) hands.push_back(drawn % 3 + 1);
    return hands;
}

suite::Transcript handgame(std::string_view input) { return suite::run("handgame", input); }

void expect_run(const suite::Transcript& t, const std::string& expected)
{
    ASSERT_TRUE(suite::finished(t));
    EXPECT_TRUE(suite::same_run(t.raw, expected));
    EXPECT_EQ(t.errors, "");
    EXPECT_EQ(t.status, 0);
}

// ---- The main menu and the end -----------------------------------------

TEST(HandgameMenu, ShowsTheMenuWithItsWelcomeAndEndsAfterTheGoodbyeAndThePause)
{
    // The 5's line end is discarded; the pause takes the x.
    expect_run(handgame("5\nx"), menu + goodbye);
    expect_run(handgame("5\n"), menu + goodbye);
}

TEST(HandgameMenu, EntriesOutsideOneToFiveAreReadAgainWithoutAWord)
{
    // "x 4": the rest of a line that is no number goes with it.
    for (std::string input :
         {"7\n", "0\n", "-1\n", "6\n", "abc\n", "x 4\n", "99999999999\n", "0 7 6\n"}) {
        SCOPED_TRACE(input);
        ASSERT_NO_FATAL_FAILURE(
            expect_run(handgame(input + "4\n5\n\n"), menu + credits + menu + goodbye));
    }
}

// Input ends at every kind of read: the program ends at once, status 0.
TEST(HandgameMenu, EndOfInputEndsTheProgram)
{
    for (std::string input :
         {"", "1\n", "1\n2\n", "1\n2\ny\n", "3\n", "3\n4\n", "2\n", "4\n", "5\n", "5"}) {
        SCOPED_TRACE(input);
        auto t = handgame(input);
        ASSERT_TRUE(suite::finished(t));
        EXPECT_EQ(t.status, 0);
        EXPECT_EQ(t.errors, "");
    }
}

// ---- A round and its score ---------------------------------------------

// Every pair of hands in its own run: rounds with no hand (a 4) are played
// first until the computer's next hand is the one wanted; they draw a hand
// and score nothing.
TEST(HandgameRound, EveryPairOfHandsScoresAndSoundsAsTheTableSays)
{
    auto hands = computer_hands(20);
    for (const Cell& c : outcome_table) {
        SCOPED_TRACE("player " + std::to_string(c.player) + ", computer " +
                     std::to_string(c.computer));
        auto round = static_cast<std::size_t>(std::find(hands.begin(), hands.end(), c.computer) -
                                              hands.begin());
        ASSERT_LT(round, hands.size());
        std::string input = "1\n", expected = menu;
        for (std::size_t i = 0; i < round; ++i) {
            input += "4\ny\n";
            expected += unplayed_round(hands[i], {});
        }
        input += std::to_string(c.player) + "\nn\n5\n\n";
        expected +=
            played_round(c.player, c.computer, c.sound, counted({}, c.outcome)) + menu + goodbye;
        ASSERT_NO_FATAL_FAILURE(expect_run(handgame(input), expected));
    }
}

TEST(HandgameRound, AHandOutsideOneToThreeIsMetByTheMessageAndScoresNothing)
{
    auto hands = computer_hands(1);
    // "x 2": the rest of a line that is no number goes with it.
    for (std::string hand : {"4", "0", "-1", "abc", "x 2", "99999999999"}) {
        SCOPED_TRACE(hand);
        ASSERT_NO_FATAL_FAILURE(expect_run(handgame("1\n" + hand + "\nn\n5\n\n"),
                                           menu + unplayed_round(hands[0], {}) + menu + goodbye));
    }
}

// The player plays rock against every hand in turn, answering y and Y,
// then leaves and comes back: the new visit counts from zero again.
TEST(HandgameRound, PlayingAgainKeepsTheScoreAndANewVisitStartsFromZero)
{
    auto hands = computer_hands(8);
    std::string input = "1\n", expected = menu;
    Score s;
    for (int i = 0; i < 6; ++i) {
        int player = i == 3 ? 7 : 1;  // one round in the middle without a hand
        input += std::to_string(player) + (i % 2 ? "\nY\n" : "\ny\n");
        if (player == 7) {
            expected += unplayed_round(hands[i], s);
        } else {
            const Cell& c = cell(player, hands[i]);
            s = counted(s, c.outcome);
            expected += played_round(player, hands[i], c.sound, s);
        }
    }
    input += "3\nn\n1\n3\nn\n5\n\n";
    const Cell& last = cell(3, hands[6]);
    s = counted(s, last.outcome);
    expected += played_round(3, hands[6], last.sound, s) + menu;
    const Cell& fresh = cell(3, hands[7]);
    expected += played_round(3, hands[7], fresh.sound, counted({}, fresh.outcome)) + menu + goodbye;
    expect_run(handgame(input), expected);
}

TEST(HandgameRound, AnyAnswerButYOrySendsThePlayerBackToTheMenu)
{
    auto hands = computer_hands(1);
    // "no" leaves its "o" for the menu, which reads it again as no entry.
    for (std::string answer : {"n", "N", "q", "1", "-", "no"}) {
        SCOPED_TRACE(answer);
        ASSERT_NO_FATAL_FAILURE(expect_run(handgame("1\n4\n" + answer + "\n5\n\n"),
                                           menu + unplayed_round(hands[0], {}) + menu + goodbye));
    }
}

// ---- Rules, credits and themes -----------------------------------------

TEST(HandgameScreens, RulesShowTheGesturesSideBySideAndWaitForAKey)
{
    // The 7 is read again silently; the pause takes the line end of the 2.
    expect_run(handgame("7\n2\n5\n\n"), menu + rules + menu + goodbye);
}

TEST(HandgameScreens, CreditsShowTheBoxAndWaitForAKey)
{
    for (const auto& line : credit_lines) EXPECT_EQ(line.size(), 43u) << line;
    expect_run(handgame("4\n5\n\n"), menu + credits + menu + goodbye);
}

// After the theme menu a round is played: the chosen colours stay, with no
// colour change of their own, for the menu and the game alike.
TEST(HandgameScreens, AThemeSetsItsAttributeForTheRestOfTheRun)
{
    struct Case {
        std::string choices;  // typed in the theme menu before 7
        std::vector<int> attributes;
    } cases[] = {
        {"1", {63}},    {"2", {46}},       {"3", {30}},   {"4", {223}},
        {"5", {10}},    {"6", {143}},      {"", {}},      {"4 2", {223, 46}},
        {"9 0 -3", {}}, {"abc\n4", {223}}, {"8 5", {10}}, {"6 6", {143, 143}},
    };
    auto hands = computer_hands(1);
    for (const auto& c : cases) {
        SCOPED_TRACE("themes: " + c.choices);
        std::string expected = menu + theme_menu;
        for (int attribute : c.attributes)
            expected += suite::marker("attr " + std::to_string(attribute)) + theme_menu;
        expected += cls + menu + unplayed_round(hands[0], {}) + menu + goodbye;
        ASSERT_NO_FATAL_FAILURE(
            expect_run(handgame("3\n" + c.choices + "\n7\n1\n4\nn\n5\n\n"), expected));
    }
}

// ---- Sound through the terminal build ----------------------------------

// A Windows build always sounds, through the system.
const bool built_with_sound = sizeof(SOUND_LIBRARY) > 1 || suite::windows_build();
#define REQUIRE_SOUND() \
    if (!built_with_sound) GTEST_SKIP() << "built without an audio library (install libsdl2-dev)"

using suite::contains;
using suite::Samples;
using suite::signature;
using suite::wave_samples;

const fs::path built_sounds = suite::terminal_program("handgame").parent_path();

// Run from a folder without wave files: the round's sound is the one beside
// the program, and it is the sound of the outcome shown.
TEST(HandgameSound, ARoundWonSoundsTheWinWaveBesideTheProgram)
{
    REQUIRE_SOUND();
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    Samples win = signature(wave_samples(built_sounds / "win.wav"));
    Samples lose = signature(wave_samples(built_sounds / "lose.wav"));
    ASSERT_FALSE(win.empty());
    ASSERT_FALSE(lose.empty());
    ASSERT_NE(*std::max_element(win.begin(), win.end()), 0) << "a silent signature";

    int computer = computer_hands(1)[0];
    int player = 1;
    while (cell(player, computer).outcome != Outcome::win) ++player;

    suite::TempDir dir;
    suite::CapturedRun run(suite::terminal_program("handgame"), dir);
    auto& session = run.session();
    ASSERT_TRUE(session.wait_for(" Vuvedete svoq izbor: "));
    session.send("1\n");
    ASSERT_TRUE(session.wait_for("3 for Scissors: "));
    session.send(std::to_string(player) + "\n");
    ASSERT_TRUE(session.wait_for(" The computer chose: " + std::to_string(computer)));
    ASSERT_TRUE(session.wait_for(" Wins: 1"));
    EXPECT_TRUE(run.wait_to_hear(win)) << "the win sound was not heard";
    session.send("n\n5\n");
    ASSERT_TRUE(session.wait_for("Press any key to continue . . . "));
    ASSERT_TRUE(session.wait_for_key_read());
    session.send("x");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_FALSE(contains(run.heard(), lose)) << "the lose sound was heard";
}

// A wave file in the working directory comes first; one it lacks is taken
// from beside the program.
TEST(HandgameSound, TheWorkingDirectoryComesFirstThenTheProgramsFolder)
{
    REQUIRE_SOUND();
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    suite::TempDir dir;
    // A welcome of the test's own: half a second of a sawtooth.
    Samples sawtooth;
    for (int i = 0; i < 24000; ++i)
        sawtooth.push_back(static_cast<std::int16_t>(i * 37 % 16000 - 8000));
    suite::write_file(dir / "welcome.wav", suite::wave_file(sawtooth));
    ASSERT_EQ(wave_samples(dir / "welcome.wav"), sawtooth);

    Samples ours = signature(sawtooth);
    Samples built_welcome = signature(wave_samples(built_sounds / "welcome.wav"));
    Samples byebye = signature(wave_samples(built_sounds / "byebye.wav"));
    ASSERT_FALSE(built_welcome.empty());
    ASSERT_FALSE(byebye.empty());

    suite::CapturedRun run(suite::terminal_program("handgame"), dir);
    auto& session = run.session();
    ASSERT_TRUE(session.wait_for(" Vuvedete svoq izbor: "));
    EXPECT_TRUE(run.wait_to_hear(ours)) << "the working directory's welcome was not heard";
    session.send("5\n");
    ASSERT_TRUE(session.wait_for("Press any key to continue . . . "));
    EXPECT_TRUE(run.wait_to_hear(byebye)) << "the goodbye beside the program was not heard";
    ASSERT_TRUE(session.wait_for_key_read());
    session.send("x");
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_FALSE(contains(run.heard(), built_welcome)) << "the welcome beside the program played";
}

// handgame on a pipe in `dir`, its audio output captured there.
suite::Transcript run_sounding(const suite::TempDir& dir, std::string_view input)
{
    suite::Options options;
    options.directory = dir.path();
    options.timeout = 10s;
    options.environment = suite::disk_driver(dir / "capture.raw");
    return suite::run_terminal("handgame", input, options);
}

// A FIFO where a wave file is expected would block its loading for good:
// it is passed over like a missing file, and the program goes on.
TEST(HandgameSound, AWaveNameThatIsNoRegularFileIsPassedOver)
{
    REQUIRE_SOUND();
    suite::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "welcome.wav").c_str(), 0600), 0);
    auto t = run_sounding(dir, "5\n\n");
    ASSERT_TRUE(suite::finished(t));
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.errors, "");
}

// A wave file is outside input: a few kilobytes at a rate of 1 Hz claim half
// an hour of sound. It is passed over in silence, and the menu does not wait
// for it, nor does the program's memory grow by gigabytes to convert it.
TEST(HandgameSound, AWaveFarBeyondItsBoundsIsPassedOverInSilence)
{
    REQUIRE_SOUND();
    suite::TempDir dir;
    auto put = [](std::string& s, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string wave = "RIFF";
    put(wave, 36 + 4000, 4);
    wave += "WAVEfmt ";
    for (auto [value, bytes] : {std::pair{16, 4}, {1, 2}, {1, 2}, {1, 4}, {2, 4}, {2, 2}, {16, 2}})
        put(wave, static_cast<std::uint32_t>(value), bytes);
    wave += "data";
    put(wave, 4000, 4);
    for (int i = 0; i < 2000; ++i) put(wave, 0x1000, 2);  // 2000 s of a steady level
    suite::write_file(dir / "welcome.wav", wave);
    suite::write_file(dir / "byebye.wav", wave);

    auto t = run_sounding(dir, "4\n\n4\n\n5\n\n");
    EXPECT_TRUE(suite::finished(t));
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.errors, "");
    std::size_t menus = 0;
    for (auto at = t.raw.find(" Vuvedete svoq izbor: "); at != std::string::npos;
         at = t.raw.find(" Vuvedete svoq izbor: ", at + 1))
        ++menus;
    EXPECT_EQ(menus, 3u);
    if (suite::windows_build()) return;  // what wine itself holds says nothing of the program
    EXPECT_FALSE(contains(suite::captured(dir / "capture.raw"), Samples(480, 0x1000)))
        << "the wave was played";
    rusage used{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &used), 0);
    EXPECT_LT(used.ru_maxrss, 256 * 1024) << "kilobytes at the most";
}

}  // namespace
