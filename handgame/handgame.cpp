// handgame: rock, paper, scissors against the computer. Each round costs
// three suspense tones; both hands are drawn, a sound tells the outcome and
// the score of the visit is shown. Around the game: a rules screen, six
// colour themes that stay for the rest of the run, and the credits.
#include <array>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include <console/console.h>
#include <console/input.h>
#include <console/text.h>

namespace {

// ---- The game ----------------------------------------------------------

constexpr std::array<std::string_view, 3> game_banner{
    " /************************************\\",
    "     Lets play Rock, Paper, Scissors!      ",
    " \\____________________________________/",
};

// The hands, numbered 1 Rock, 2 Paper, 3 Scissors on both sides.
constexpr std::array<std::string_view, 6> rock{
    "       ,--.--._",    "------' _, \\___)", "        / _/____)",
    "        \\//(____)", "------\\     (__)", "       `-----'",
};
constexpr std::array<std::string_view, 9> paper{
    "    _.-._",      "   | | | |_",   "   | | | | |", "   | | | | |", " _ |  '-._ |",
    " \\`\\`-.'-._;", "  \\    '   |", "   \\  .`  /", "    |    |",
};
constexpr std::array<std::string_view, 8> scissors{
    "    .-.  _",  "    | | / )",  "    | |/ /", "   _|__ /_",
    "  / __)-' )", "  \\  `(.-')", "   > ._>-'", "  / \\/",
};

enum class outcome { win, tie, loss };

// Rows: the player's hand; columns: the computer's.
constexpr std::array<std::array<outcome, 3>, 3> outcomes{{
    {outcome::tie, outcome::loss, outcome::win},
    {outcome::win, outcome::tie, outcome::loss},
    {outcome::loss, outcome::win, outcome::tie},
}};

// ---- The frame around it -----------------------------------------------

constexpr std::array<std::string_view, 11> main_menu{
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
};

constexpr std::array<std::string_view, 7> rules_text{
    "\n    Kamuk, hartiq, nojica e igra koqto se igrae minimum ot dvama igrachi. ",
    "    Sled kato minat nqkolko sekundi, vseki ot igrachite trqbva da napravi ",
    " specialen jest (GESTURE) s ruka, napodobqvasht kamuk, hartiq ili nojica. ",
    "    Pravilata sa slednite: ",
    " Kamukut pobejdava nojicata, hartiqta - kamuka, a nojicata - hartiqta. ",
    " Kamukut pada ot hartiqta, hartiqta pada ot nojica, a nojicata pada ot kamuka. ",
    "\n Jestovete s ruka sa: ",
};

constexpr std::string_view gestures_heading = "\n\t KAMUK         HARTIQ        NOJICA   \n";

// The three hands side by side, as the rules show them.
constexpr std::array<std::string_view, 9> gestures{
    "       ,--.--._      _.-._         .-.  _",
    "------' _, \\___)    | | | |_       | | / )",
    "        / _/____)   | | | | |      | |/ /",
    "        \\//(____)   | | | | |     _|__ /_",
    "------\\     (__)  _ |  '-._ |    / __)-' )",
    "       `-----'     \\`\\`-.'-._;  \\  `(.-')",
    "                    \\    '   |    > ._>-'",
    "                     \\  .`  /    / \\/",
    "                      |    |    ",
};

constexpr std::array<std::string_view, 10> theme_menu{
    "            CHOOSE A THEME             ",   "                                       ",
    "         1. Default Theme              ",   "         2. Green Theme               ",
    "         3. Blue Lights                ",   "         4. Pink Theme                 ",
    "         5. Electric Theme               ", "         6. Grey Theme                  ",
    "         7. BACK                       ",   "",
};

// The text attribute of themes 1 to 6: background in the high four bits.
constexpr std::array<int, 6> theme_attributes{
    0x3F,  // Default: bright white on aqua
    0x2E,  // Green: light yellow on green
    0x1E,  // Blue Lights: light yellow on blue
    0xDF,  // Pink: bright white on light purple
    0x0A,  // Electric: light green on black
    0x8F,  // Grey: bright white on grey
};

constexpr std::array<std::string_view, 8> credits{
    "                                           ", "        Created by:                        ",
    "        Name:        Orlin Kamburov        ", "        Fac. number: 52097381              ",
    "        Speciality:  ZMV                   ", "        Course:      2                     ",
    "        Group:       2a                    ", "                                           ",
};

// Every line of a fixed screen is followed by an end of line.
template <std::size_t N>
void show(const std::array<std::string_view, N>& screen)
{
    console::write_lines(screen, "\n");
}

// A menu entry, read again silently until it lies in 1 to `last`; text
// that is no number is read again the same way.
int read_entry(int last)
{
    return console::ask<int>("", [last](int entry) { return entry >= 1 && entry <= last; });
}

void draw_hand(int hand)
{
    switch (hand) {
    case 1: show(rock); break;
    case 2: show(paper); break;
    case 3: show(scissors); break;
    }
}

void play_game()
{
    int wins = 0, ties = 0, losses = 0;
    int player_choice = 0, computer_choice = 0;
    char again = 'n';
    do {
        console::clear_screen();
        std::cout << std::endl << std::endl;
        show(game_banner);
        std::cout << std::endl;
        std::cout << " Press 1 for Rock, 2 for Paper, 3 for Scissors: ";
        // A hand that is no number is no hand: like a 4, it gets the message.
        player_choice = console::read_number<int>().value_or(0);

        console::beep(600, 1000);
        console::beep(800, 1000);
        console::beep(500, 1000);
        // Never seeded: every run draws the same sequence of hands.
        computer_choice = std::rand() % 3 + 1;
        std::cout << " The computer chose: " << computer_choice << std::endl;

        if (player_choice >= 1 && player_choice <= 3) {
            draw_hand(player_choice);
            std::cout << std::endl;
            draw_hand(computer_choice);
            switch (outcomes[player_choice - 1][computer_choice - 1]) {
            case outcome::win:
                console::play_sound_async("win.wav");
                ++wins;
                break;
            case outcome::tie: ++ties; break;
            case outcome::loss:
                console::play_sound_async("lose.wav");
                ++losses;
                break;
            }
        } else {
            std::cout << " You didn't select 1, 2, or 3" << std::endl;
        }

        std::cout << "\n Wins: " << wins << std::endl;
        std::cout << " Ties:" << ties << std::endl;
        std::cout << " Losses:" << losses << std::endl;
        std::cout << "\n Would you like to play again? Y/N " << std::endl;
        again = console::read_char();
        console::clear_screen();
    } while (again == 'Y' || again == 'y');
}

void show_rules()
{
    console::clear_screen();
    show(rules_text);
    std::cout << gestures_heading;
    show(gestures);
    std::cout << std::endl << std::endl;
    console::pause_for_key();
    console::clear_screen();
}

void choose_theme()
{
    int theme_choice = 0;
    do {
        // The clear fills the window with the theme now in force.
        console::clear_screen();
        show(theme_menu);
        std::cout << "            Your choice: ";
        theme_choice = read_entry(7);
        if (theme_choice <= 6) console::set_text_attribute(theme_attributes[theme_choice - 1]);
    } while (theme_choice != 7);
    console::clear_screen();
}

void show_credits()
{
    console::clear_screen();
    show(credits);
    console::pause_for_key();
    console::clear_screen();
}

}  // namespace

int main()
{
    int menu_choice = 0;
    do {
        show(main_menu);
        console::play_sound_async("welcome.wav");
        std::cout << std::endl << std::endl << " Vuvedete svoq izbor: ";
        menu_choice = read_entry(5);
        switch (menu_choice) {
        case 1: play_game(); break;
        case 2: show_rules(); break;
        case 3: choose_theme(); break;
        case 4: show_credits(); break;
        case 5: console::play_sound_async("byebye.wav"); break;
        }
    } while (menu_choice != 5);

    // The line end typed after the 5, so that the pause waits for a key of its own.
    std::cin.get();
    std::cout << std::endl << std::endl;
    return console::pause_for_key();
}
