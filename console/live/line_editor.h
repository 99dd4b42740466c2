// Internal: the line editor of line reads at a terminal.
//
// With the terminal in raw mode, a line read takes key presses one by one and
// shows them itself, as line-editing libraries do, so that what was typed
// while the program waited (an animation, a tone, a held screen) appears at
// the next line read and can be erased there, as on the console. The editor
// only decides; edited_input.cpp feeds it keys and shows its echo.
#pragma once

#include <string>
#include <vector>

#include "live/key_decoder.h"

namespace console {

// The line being typed, and what the screen shows of it. Backspace erases
// the last whole character (a wide one from two columns), Ctrl-U and Esc the
// whole line; Enter ends the line; Ctrl-D on an empty line ends the input.
// A key that types no character (an arrow, a function key, a control) does
// nothing. Everything is shown in the order typed, from where the line began;
// after an erasure the caller may instead draw the line again from there.
class line_editor {
public:
    enum class result { editing, entered, ended };

    // Takes one key press; adds what the screen must show for it to `echo`.
    result press(const keyboard::key& k);

    // The line so far, as typed, without its Enter.
    const std::string& line() const { return line_; }

    // What the screen shows of the line, a tab as one blank.
    const std::string& shown() const { return shown_; }

    // What to write to the screen for the keys pressed, and how many columns
    // of the line the keys erased; the caller empties both.
    std::string echo;
    int erased = 0;

private:
    struct character {
        std::size_t bytes, shown_bytes;
        int columns;
    };
    void type(const std::string& bytes, const std::string& shown, int columns);
    void erase_character();
    void erase_line();
    void clear_columns(int columns);

    std::string line_, shown_;
    std::vector<character> typed_;
};

}  // namespace console
