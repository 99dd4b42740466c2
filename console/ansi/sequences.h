// Internal: the escape sequences that both a POSIX terminal and the page's
// terminal take, as pure functions of their arguments.
#pragma once

#include <string>
#include <string_view>

#include "live/colours.h"

namespace console::ansi {

// Select graphic rendition for text and background. The console's own
// colours (light grey on black, attribute 7) are the terminal's own, so that
// text set back to them looks like the terminal's on a light one too.
std::string colour_sequence(colours c);
// The same for two colour digits, -1 for the terminal's own colour.
std::string colours_of(int text, int background);
// The console colour digit (0-7) of an ANSI colour number, and the reverse:
// the console orders blue, green, red by bit, ANSI red, green, blue.
int console_digit(int ansi);

inline constexpr std::string_view reset = "\x1b[0m";
inline constexpr std::string_view clear = "\x1b[2J\x1b[H";
inline constexpr std::string_view save_title = "\x1b[22;0t";
inline constexpr std::string_view restore_title = "\x1b[23;0t";
// What is written between these two is shown at once, by a terminal that
// takes them; others ignore them.
inline constexpr std::string_view begin_synchronized = "\x1b[?2026h";
inline constexpr std::string_view end_synchronized = "\x1b[?2026l";
// Erases from the cursor to the end of the window, and to the end of its row.
inline constexpr std::string_view erase_below = "\x1b[J";
inline constexpr std::string_view erase_right = "\x1b[K";
// Automatic wrapping after the last column.
inline constexpr std::string_view wrap_off = "\x1b[?7l";
inline constexpr std::string_view wrap_on = "\x1b[?7h";

std::string title_sequence(std::string_view title);
std::string width_sequence(int columns);

}  // namespace console::ansi
