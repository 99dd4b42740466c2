// Internal: the terminal backend's audio output. Where no audio library was
// found at build time, or no device can be opened, both calls do nothing.
#pragma once

#include <string_view>

// Queues a tone and returns at once; the caller waits out its duration.
void sound_tone(int frequency_hz, int duration_ms);

// Starts a wave file in place of any wave still playing; returns at once.
void sound_play(std::string_view file);
