// Internal: the small contract a platform implements for the live console.
//
// The portable core (console.cpp) gives the programs every console operation
// over these calls; each platform folder (posix/, windows/, web/)
// implements them once, in its platform.cpp, with its own terminal, signals
// and sound. The core flushes the program's text before every call that
// writes or waits, so the platform may write straight to the terminal.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "live/colours.h"

namespace console::platform {

// Once, before anything else: decide what input and output are, prepare
// whatever the platform needs and arrange that restore() runs at every end.
void start();

// Whether standard input and output are terminals, as decided at start.
bool input_is_terminal();
bool output_is_terminal();

// Writes bytes to the terminal at once.
void write(std::string_view bytes);

// Raw mode: keys reach read_byte as typed, unechoed; Ctrl-C still interrupts.
void raw_mode();
// The terminal's own modes again, as found: it echoes and edits lines itself.
void line_mode();

// What read_byte gives when it has no byte.
inline constexpr int no_more_input = -1, no_byte_yet = -2;

// One byte typed at the terminal (in raw mode), waiting at most `within`.
int read_byte(std::optional<std::chrono::milliseconds> within);

// Undoes every change made to the terminal; safe to run twice.
void restore();

void sleep_until(std::chrono::steady_clock::time_point deadline);

// Empties the window in the current colours, cursor to the top left.
void clear();
// Colours of text written from now on, and of the window at the next clear.
void set_colours(colours c);
void set_title(std::string_view title);
void request_width(int columns);

// Starts a tone and returns at once; the core waits out its duration.
void start_tone(int frequency_hz, int duration_ms);
// Starts a wave file in place of one still playing; returns at once.
void play_wave(std::string_view file);

// The folder holding the running program, or an empty path where it cannot be told.
std::filesystem::path program_directory();

}  // namespace console::platform
