// Internal: what the backend-independent readers need from the backend.
#pragma once

namespace console {

// Called before every formatted read from standard input, so that the
// backend is started and the program's text is shown before the read.
void prepare_line_input();

}  // namespace console
