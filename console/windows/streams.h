// Internal: the standard streams on Windows (see streams.cpp).
#pragma once

namespace console::windows {

// Once, before the streams are used: set up with the program, and by the
// console platform before it puts anything of its own over them.
void set_up_standard_streams();

}  // namespace console::windows
