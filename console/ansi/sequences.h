// Internal: the escape sequences that both a POSIX terminal and the page's
// terminal take, as pure functions of their arguments.
#pragma once

#include <string>
#include <string_view>

#include "live/colours.h"

namespace console::ansi {

// Select graphic rendition for text and background.
std::string colour_sequence(colours c);

inline constexpr std::string_view reset = "\x1b[0m";
inline constexpr std::string_view clear = "\x1b[2J\x1b[H";
inline constexpr std::string_view save_title = "\x1b[22;0t";
inline constexpr std::string_view restore_title = "\x1b[23;0t";

std::string title_sequence(std::string_view title);
std::string width_sequence(int columns);

}  // namespace console::ansi
