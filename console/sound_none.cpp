// Audio output for builds without an audio library: tones are silence
// (beep still waits out their duration) and wave files do not play.
#include "sound.h"

void sound_tone(int, int) {}
void sound_play(std::string_view) {}
