// Sound for builds without an audio library: tones are silence (beep still
// waits out their duration) and wave files do not play.
#include "live/platform.h"

namespace console::platform {

void start_tone(int, int) {}
void play_wave(std::string_view) {}

}  // namespace console::platform
