// triduel: every round checked against the outcome table, whatever hand the
// computer shows; invalid hands, both verdicts, the hand that stays the same
// within one second, and input that ends before the duel is over.
//
// The computer's hand is drawn at random: each round's expectation is built
// from the hand the program says it plays, so the tests hold whatever comes out.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/suite.h"

namespace {

const std::string heading =
    "\n Програмно моделиране на игра * Камък(s), ножици(x) или хартия(p) *. \n"
    " Играят: Компютър - Аз срещу Играч - Ти, за победа, равенство, загуба \n";
const std::string prompt = "\n Изберете s, x or p (s=камък, x=ножици, p=хартия): ";
const std::string says = " Аз казвам: ";

// Rows by the player's hand, columns by the computer's: 0 draw, 1 the player
// wins, 2 the computer wins. Any other hand of the player is invalid.
const std::map<std::string, std::map<char, int>> outcome = {
    {"s", {{'s', 0}, {'x', 1}, {'p', 2}}},
    {"x", {{'s', 2}, {'x', 0}, {'p', 1}}},
    {"p", {{'s', 1}, {'x', 2}, {'p', 0}}},
};

// The computer's hand of every round, as the program announces it.
std::vector<char> computer_hands(const std::string& text)
{
    std::vector<char> hands;
    for (std::size_t at = text.find(says); at != std::string::npos; at = text.find(says, at + 1))
        hands.push_back(at + says.size() < text.size() ? text[at + says.size()] : '?');
    return hands;
}

// The whole run for the hands typed (each one character), given the
// computer's hands: rounds until one side has 3 points, the verdict and the
// pause; or, where the typed hands run out first, the prompt left waiting.
std::string expected_duel(const std::vector<std::string>& typed, const std::vector<char>& computer)
{
    std::string run = suite::marker("codepage 1251 report") + suite::marker("cls") + heading;
    int yourpoints = 0, mypoints = 0;
    for (std::size_t round = 0;; ++round) {
        run += prompt;
        if (round == typed.size()) return run;
        char me = round < computer.size() ? computer[round] : '?';
        run += says + me + "\n";
        auto row = outcome.find(typed[round]);
        int result = row == outcome.end() ? -1 : row->second.at(me);
        if (result == 0) run += " Равенство\n";
        if (result == 1) run += " Ти си победител\n", ++yourpoints;
        if (result == 2) run += " Аз съм победител\n", ++mypoints;
        if (result == -1) run += " Съжалявам. Въвел си невалиден символ!\n";
        run += " Точки за теб: " + std::to_string(yourpoints) +
               "  Точки за мен: " + std::to_string(mypoints) + "\n";
        if (yourpoints == 3) return run + " Ти печелиш състезанието!\n" + suite::marker("pause");
        if (mypoints == 3) return run + " Аз печеля състезанието!\n" + suite::marker("pause");
    }
}

// The hand that beats `hand`, and the one it beats.
std::string winner_over(char hand) { return hand == 's' ? "p" : hand == 'x' ? "s" : "x"; }
std::string loser_to(char hand) { return hand == 's' ? "x" : hand == 'x' ? "p" : "s"; }

std::string typed_lines(const std::vector<std::string>& hands)
{
    std::string input;
    for (const auto& hand : hands) input += hand + "\n";
    return input;
}

// Invalid hands first (an upper-case S, a Cyrillic с that looks like s, a
// digit), then s, x and p in turn, enough to finish against any computer.
std::vector<std::string> mixed_hands()
{
    std::vector<std::string> hands = {"S", "с", "1"};
    for (int i = 0; i < 12; ++i) hands.insert(hands.end(), {"s", "x", "p"});
    return hands;
}

suite::Transcript duel_at(long long seconds, const std::string& input)
{
    suite::Options at_time;
    at_time.fixed_time = seconds;
    return suite::run("triduel", input, at_time);
}

TEST(Triduel, RoundsFollowTheOutcomeTableWhateverTheComputerPlays)
{
    const std::vector<std::string> hands = mixed_hands();
    suite::Transcript t = suite::run("triduel", typed_lines(hands));
    ASSERT_TRUE(suite::finished(t));
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.errors, "");
    EXPECT_TRUE(suite::same_run(t.raw, expected_duel(hands, computer_hands(t.text))));
}

TEST(Triduel, EveryPairOfHandsAgainstEachHandOfTheComputer)
{
    // Within one second the computer keeps one hand; some second gives each.
    const std::vector<std::string> hands = mixed_hands();
    std::set<char> seen;
    for (long long seconds = 1000; seconds < 1100 && seen.size() < 3; ++seconds) {
        suite::Transcript t = duel_at(seconds, typed_lines(hands));
        ASSERT_TRUE(suite::finished(t));
        EXPECT_EQ(t.status, 0);
        std::vector<char> computer = computer_hands(t.text);
        ASSERT_FALSE(computer.empty());
        for (char me : computer) {
            EXPECT_NE(std::string("sxp").find(me), std::string::npos) << me;
            EXPECT_EQ(me, computer.front()) << "the same second gave two hands";
        }
        EXPECT_TRUE(suite::same_run(t.raw, expected_duel(hands, computer)));
        seen.insert(computer.front());
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(Triduel, ThreePointsWinTheDuelForEitherSide)
{
    const long long seconds = 1234;
    suite::Transcript first = duel_at(seconds, "s\n");
    ASSERT_TRUE(suite::finished(first));
    std::vector<char> computer = computer_hands(first.text);
    ASSERT_EQ(computer.size(), 1u);
    const char me = computer.front();

    // A draw and an invalid hand between the points change nothing.
    const std::vector<std::string> winning = {winner_over(me), std::string(1, me), "X",
                                              winner_over(me), winner_over(me)};
    suite::Transcript won = duel_at(seconds, typed_lines(winning) + "s\n");
    ASSERT_TRUE(suite::finished(won));
    EXPECT_TRUE(suite::same_run(won.raw, expected_duel(winning, std::vector<char>(5, me))));
    EXPECT_NE(won.text.find(" Точки за теб: 3  Точки за мен: 0\n Ти печелиш състезанието!\n"),
              std::string::npos);

    const std::vector<std::string> losing(3, loser_to(me));
    suite::Transcript lost = duel_at(seconds, typed_lines(losing) + "s\n");
    ASSERT_TRUE(suite::finished(lost));
    EXPECT_TRUE(suite::same_run(lost.raw, expected_duel(losing, std::vector<char>(3, me))));
    EXPECT_NE(lost.text.find(" Точки за теб: 0  Точки за мен: 3\n Аз печеля състезанието!\n"),
              std::string::npos);
    EXPECT_EQ(lost.status, 0);
}

TEST(Triduel, TwoHandsOnOneLineAreTwoRounds)
{
    const std::vector<std::string> hands = {"s", "x", "p", "s", "x", "p", "s", "x", "p",
                                            "s", "x", "p", "s", "x", "p", "s", "x", "p"};
    suite::Transcript t = duel_at(1000, "sx p\n sxpsxpsxp sxpsxp\n");
    ASSERT_TRUE(suite::finished(t));
    EXPECT_TRUE(suite::same_run(t.raw, expected_duel(hands, computer_hands(t.text))));
}

TEST(Triduel, InputEndingBeforeTheDuelIsOverEndsTheProgram)
{
    for (const std::string input : {"", "s\n", "s\nx\np\nS\n"}) {
        suite::Transcript t = duel_at(1000, input);
        ASSERT_TRUE(suite::finished(t)) << input;
        EXPECT_EQ(t.status, 0);
        EXPECT_EQ(t.errors, "");
        std::vector<std::string> hands;
        for (char c : input)
            if (c != '\n') hands.emplace_back(1, c);
        EXPECT_TRUE(suite::same_run(t.raw, expected_duel(hands, computer_hands(t.text))));
        EXPECT_EQ(t.count("pause"), 0u);
    }
}

}  // namespace
