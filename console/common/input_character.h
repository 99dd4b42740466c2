// Internal: reading one key as the next UTF-8 character of standard input,
// from the buffer formatted input reads. Both backends use it when standard
// input is not a terminal.
#pragma once

namespace console {

// The character's code point, or -1 at the end of input. A malformed
// sequence yields its first byte.
int next_input_character();

}  // namespace console
