// Internal: what the backend-independent readers need from the backend.
#pragma once

namespace console {

// Called before every formatted read from standard input, so that the
// backend can give the person at a terminal back the echo of what they type.
void prepare_line_input();

}  // namespace console
