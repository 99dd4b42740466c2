// deckdeal: the heading, the 26 lines of two cards in their fields, every card
// of the deck exactly once, and the shuffle drawn from a generator seeded with
// the time in seconds.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/suite.h"

namespace {

const std::string heading = "\n\t Card shuffling and dealing program: \n\n ";

const std::vector<std::string> faces = {"Ace",   "Deuce", "Three", "Four", "Five",  "Six", "Seven",
                                        "Eight", "Nine",  "Ten",   "Jack", "Queen", "King"};
const std::vector<std::string> suits = {"Hearts", "Diamonds", "Clubs", "Spades"};

// A card as dealt: the face right-aligned in 7 columns, " of ", the suit
// left-aligned in 8.
std::string cell(const std::string& face, const std::string& suit)
{
    return std::string(7 - face.size(), ' ') + face + " of " + suit +
           std::string(8 - suit.size(), ' ');
}

// The deck in the order it is filled: Ace to King of Hearts, then Diamonds,
// Clubs and Spades.
std::vector<std::string> filled_deck()
{
    std::vector<std::string> deck;
    for (const auto& suit : suits)
        for (const auto& face : faces) deck.push_back(cell(face, suit));
    return deck;
}

// The dealt cards, in order, once the layout has been checked: the heading,
// then 26 lines of a card, a tab, a card and a line break.
std::vector<std::string> dealt(const suite::Transcript& t)
{
    std::vector<std::string> cards;
    EXPECT_EQ(t.text.substr(0, heading.size()), heading);
    std::string body = t.text.substr(std::min(heading.size(), t.text.size()));
    const std::size_t line_size = 19 + 1 + 19 + 1;
    EXPECT_EQ(body.size(), 26 * line_size);
    for (std::size_t at = 0; at + line_size <= body.size(); at += line_size) {
        EXPECT_EQ(body[at + 19], '\t') << "line at " << at;
        EXPECT_EQ(body[at + line_size - 1], '\n') << "line at " << at;
        cards.push_back(body.substr(at, 19));
        cards.push_back(body.substr(at + 20, 19));
    }
    return cards;
}

// The deck the program must deal when its clock reads `seconds`: card i
// changes places with card rand() % 52, for i from 0 to 51.
std::vector<std::string> shuffled_deck(unsigned seconds)
{
    std::vector<std::string> deck = filled_deck();
    std::srand(seconds);
    for (std::size_t i = 0; i < deck.size(); ++i) std::swap(deck[i], deck[std::rand() % 52]);
    return deck;
}

TEST(Deckdeal, DealsEveryCardOnceTwoALineThenPauses)
{
    suite::Transcript t = suite::run("deckdeal", "\n");
    ASSERT_TRUE(suite::finished(t));
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.errors, "");
    EXPECT_EQ(t.markers, std::vector<std::string>{"pause"});
    EXPECT_EQ(t.raw.substr(t.raw.size() - suite::marker("pause").size()), suite::marker("pause"));

    std::vector<std::string> cards = dealt(t);
    std::vector<std::string> deck = filled_deck();
    ASSERT_EQ(cards.size(), 52u);
    EXPECT_EQ(std::set<std::string>(cards.begin(), cards.end()),
              std::set<std::string>(deck.begin(), deck.end()));
}

TEST(Deckdeal, NamesFillTheirFields)
{
    suite::Transcript t = suite::run("deckdeal", "\n");
    ASSERT_TRUE(suite::finished(t));
    // Four blanks before a three-letter face; "Diamonds" fills its field.
    for (const std::string card :
         {"    Ace of Spades  ", "  Deuce of Hearts  ", "    Six of Diamonds",
          "  Queen of Clubs   ", "  Eight of Hearts  "}) {
        std::size_t at = t.text.find(card);
        EXPECT_NE(at, std::string::npos) << '"' << card << '"';
        EXPECT_EQ(t.text.find(card, at + 1), std::string::npos) << '"' << card << '"';
    }
}

TEST(Deckdeal, ShufflesWithOneRandomSwapPerCardSeededFromTheClock)
{
    for (unsigned seconds : {1000u, 1700000000u}) {
        suite::Options at_time;
        at_time.fixed_time = seconds;
        suite::Transcript t = suite::run("deckdeal", "\n", at_time);
        ASSERT_TRUE(suite::finished(t));
        EXPECT_EQ(dealt(t), shuffled_deck(seconds)) << "at " << seconds;
    }
}

TEST(Deckdeal, EndOfInputAtThePauseEndsNormally)
{
    suite::Transcript t = suite::run("deckdeal", "");
    ASSERT_TRUE(suite::finished(t));
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(dealt(t).size(), 52u);
}

}  // namespace
