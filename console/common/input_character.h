// Internal: reading one key as the next UTF-8 character of standard input,
// from the buffer formatted input reads. Both backends use it when standard
// input is not a terminal.
#pragma once

namespace console {

// The character's code point, or -1 at the end of input. An ill-formed
// sequence is U+FFFD, and the next character starts after it.
int next_input_character();

}  // namespace console
