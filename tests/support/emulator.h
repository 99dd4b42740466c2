// What a terminal shows: the bytes a program wrote at a pseudo-terminal fed
// to a terminal emulator (pyte, behaving as xterm and tmux do), read back
// cell by cell with each cell's colours.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace suite {

struct ScreenRow {
    // A console colour digit ('0' to '9', 'A' to 'F') a cell, or '-' for the
    // terminal's own colour.
    std::string text_colours, backgrounds;
    std::string filled;  // '#' a cell that holds a character, '.' a blank one
    std::string text;    // the row's characters, blanks included
};

struct Screen {
    std::vector<ScreenRow> rows;
    bool wraps = true;  // the terminal's automatic wrapping
    int cursor_row = 0, cursor_column = 0;
};

// Whether the emulator is installed; a test that needs it skips otherwise.
bool emulator_available();
inline constexpr std::string_view needs_emulator = "needs python3 with pyte (python3-pyte)";

// The window of `rows` by `columns` after a terminal took `bytes`.
Screen emulate(std::string_view bytes, int rows, int columns);

// The same for a window resized to `to_rows` by `to_columns` after the first
// `at` bytes: what it gains is blank, in the terminal's own colours.
Screen emulate(std::string_view bytes, int rows, int columns, std::size_t at, int to_rows,
               int to_columns);

// The rows' texts without their trailing blanks, one a line: for a failure.
std::string describe(const Screen& screen);

}  // namespace suite
