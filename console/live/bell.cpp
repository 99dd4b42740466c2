// The bell of a program whose own text holds none: a BEL in its output came
// from data and is shown, not rung. A program whose text rings it links
// live/bell_rings.cpp instead (the build says which).
#include "live/control_filter.h"

namespace console {

extern const bool text_rings_bell = false;

}  // namespace console
