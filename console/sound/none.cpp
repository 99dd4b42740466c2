// Audio output for builds without an audio library: tones are silence
// (beep still waits out their duration) and wave files do not play.
#include "sound/sound.h"

namespace console::sound {

void tone(int, int) {}
void play(std::string_view) {}

}  // namespace console::sound
