// Linked into a program whose own text rings the console's bell (tallyscan's
// three BEL): there a BEL reaches the terminal.
#include "live/control_filter.h"

namespace console {

extern const bool text_rings_bell = true;

}  // namespace console
