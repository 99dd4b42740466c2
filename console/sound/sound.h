// Internal: audio output for the platforms that have no sound of their own.
// Where no audio library was found at build time, or no device can be
// opened, both calls do nothing.
#pragma once

#include <string_view>

namespace console::sound {

// Queues a tone and returns at once; the caller waits out its duration.
void tone(int frequency_hz, int duration_ms);

// Starts a wave file in place of any wave still playing; returns at once.
void play(std::string_view file);

}  // namespace console::sound
