// Internal: the small contract a platform implements for the live console.
//
// The portable core (console.cpp) gives the programs every console operation
// over these calls. The Windows console implements them all
// (windows/platform.cpp). A POSIX terminal and the page share one terminal
// platform (ansi/platform.cpp) for every call that writes to the terminal or
// reads its keys, the line editor's line included; posix/ and web/
// implement the rest, and the small sink beneath it (ansi/terminal.h).
//
// The program's text and the platform's own effects reach the terminal in
// the order they were made; the platform may hold them until the core
// flushes, which it does at every wait and read, and at the end.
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

// Bytes for the terminal, shown at the next flush at the latest.
void write(std::string_view bytes);
// Shows at once, in one piece, everything written; the error number where
// the terminal could not be written, else 0.
int flush();

// Raw mode: keys reach read_byte as typed, unechoed; Ctrl-C still interrupts.
void raw_mode();
// The terminal's own modes again, as found: it echoes and edits lines itself.
void line_mode();

// What read_byte gives when it has no byte; `resumed` when the program was
// stopped and continued while it waited.
inline constexpr int no_more_input = -1, no_byte_yet = -2, resumed = -3;

// One byte typed at the terminal (in raw mode), waiting at most `within`;
// what is held is shown before it waits.
int read_byte(std::optional<std::chrono::milliseconds> within);

// Undoes every change made to the terminal; safe to run twice.
void restore();

void sleep_until(std::chrono::steady_clock::time_point deadline);

// Empties the window in the current colours, cursor to the top left.
void clear();
// Colours of text written from now on, and of the window at the next clear.
void set_colours(colours c);
// Colours of the whole window, and of text written from now on: every cell
// takes them, as far as the platform can tell what the window shows.
void set_window_colours(colours c);
void set_title(std::string_view title);
void request_width(int columns);

// The line editor's line on the screen: it begins where the cursor is now;
// after an erasure it shows `shown`, `erased` columns shorter, which `plain`
// (Backspace and blanks) erases where the platform cannot place the line;
// after a stop and `fg` the prompt's row and `shown` are drawn again.
void begin_line();
void show_line(std::string_view shown, std::string_view plain, int erased);
void show_line_again(std::string_view shown);

// Starts a tone and returns at once; the core waits out its duration.
void start_tone(int frequency_hz, int duration_ms);
// Starts a wave file in place of one still playing; returns at once.
void play_wave(std::string_view file);

// The folder holding the running program, or an empty path where it cannot be told.
std::filesystem::path program_directory();

}  // namespace console::platform
