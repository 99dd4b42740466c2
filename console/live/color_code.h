// Internal: the code that the interpreter's "color" command takes.
#pragma once

#include <optional>
#include <string_view>

#include "live/colours.h"

namespace console {

// The colours a "color" code asks for: two hex digits are background then
// text, one digit is a text colour on black. Nothing for a malformed code,
// nor for equal background and text, which the console refuses.
std::optional<colours> parse_color_code(std::string_view code);

}  // namespace console
