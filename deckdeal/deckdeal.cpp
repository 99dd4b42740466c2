// deckdeal: fills a 52-card deck in order, shuffles it and deals the whole
// deck to the screen, two cards a line.
//
// A card holds no text of its own: its two pointers point into the face and
// suit name tables of main, which outlive every card.
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <iostream>

#include <console/console.h>

namespace {

struct Card {
    const char* face;
    const char* suit;
};

// Card i is face i % 13 of suit i / 13: Ace to King of Hearts come first,
// then Diamonds, Clubs and Spades.
void fillDeck(Card* const wDeck, const char* const wFace[], const char* const wSuit[])
{
    for (int i = 0; i < 52; ++i) {
        wDeck[i].face = wFace[i % 13];
        wDeck[i].suit = wSuit[i / 13];
    }
}

// Every card in turn changes places with a card drawn at random, which may be
// itself: 52 swaps, one random number each.
void shuffle(Card* const wDeck)
{
    for (int i = 0; i < 52; ++i) {
        int j = std::rand() % 52;
        Card temp = wDeck[i];
        wDeck[i] = wDeck[j];
        wDeck[j] = temp;
    }
}

// The face right-aligned in 7 columns, the suit left-aligned in 8, so that
// the two columns of cards line up; a tab after the first card of a line.
void deal(const Card* const wDeck)
{
    for (int i = 0; i < 52; ++i) {
        std::cout << std::right << std::setw(7) << wDeck[i].face << " of " << std::left
                  << std::setw(8) << wDeck[i].suit << (i % 2 == 0 ? '\t' : '\n');
    }
}

}  // namespace

int main()
{
    Card deck[52];
    const char* face[13] = {"Ace",   "Deuce", "Three", "Four", "Five",  "Six", "Seven",
                            "Eight", "Nine",  "Ten",   "Jack", "Queen", "King"};
    const char* suit[4] = {"Hearts", "Diamonds", "Clubs", "Spades"};
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    std::cout << "\n\t Card shuffling and dealing program: \n\n ";
    fillDeck(deck, face, suit);
    shuffle(deck);
    deal(deck);

    console::pause_for_key();
    return 0;
}
