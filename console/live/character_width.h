// Internal: how many columns a character takes on a terminal's screen.
#pragma once

namespace console {

// 0 for a combining mark or a character of no width, 2 for a wide one (East
// Asian scripts, full-width forms, emoji), 1 for every other.
int character_width(int code);

}  // namespace console
