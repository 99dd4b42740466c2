// The console operations every program of the suite uses.
//
// Each executable links exactly one backend: the live console, which performs
// the effects on the platform's terminal, or the recording backend, which
// writes a marker for each operation into standard output instead, for tests.
// Programs use only what is declared here and in input.h, text.h and files.h.
#pragma once

#include <string_view>

namespace console {

// Which form of the code-page command a program uses: the direct call prints
// nothing; the interpreter command shows its one-line report.
enum class code_page_report { hidden, shown };

// The locale category a program sets: all of them, or character classes only.
enum class locale_category { all, ctype };

// Empties the window in the current colours; the cursor goes to the top left.
void clear_screen();

// Shows the press-any-key line and waits for one key; returns 0.
int pause_for_key();

// One or two hex digits: background then text colour of the whole window,
// or a single text colour on black. Later clears fill with these colours.
void set_console_colors(std::string_view code);

// Colour of text written from now on: bits 0-3 text, bits 4-7 background.
void set_text_attribute(int attribute);

void use_code_page_1251(code_page_report report);

// Numbers are still read and written with a point afterwards.
void use_bulgarian_locale(locale_category category);

void set_console_title(std::string_view title);
void set_console_width(int columns);

// A tone of frequency_hz for duration_ms; returns when it ends. 0 Hz is silence.
void beep(int frequency_hz, int duration_ms);

void sleep_ms(int ms);

// Waits for one key, without echo and without Enter; returns its character
// (a Unicode code point: U+FFFD where its bytes are no well-formed UTF-8),
// 0 for a key that types none (an arrow, a function key), or -1 when there
// is no more input.
int read_key();

// Starts a wave file and returns at once, cutting off a sound still playing.
// The file is looked up in the working directory, then beside the program,
// then in the suite's installed data folder.
void play_sound_async(std::string_view file);

}  // namespace console
