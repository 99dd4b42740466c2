// Internal: the terminal platform that a POSIX terminal and the page share.
//
// ansi/platform.cpp implements the terminal's calls of live/platform.h once
// for both: what is written, held and shown in one piece, the colours, the
// title and the width, the line editor's line, and the keys read. Both write
// to standard output (write_all). Beneath it each gives a sink (below): the
// window's size and the bytes typed, posix/ from its terminal, web/ over its
// bridge to the page. Their own calls (the start, the modes, the restore)
// use the rest of this header.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "ansi/screen_model.h"

namespace console::ansi {

// What the platform found as the console started.
struct terminal_found {
    bool output_terminal = false;
    // Whether the terminal takes escape sequences at all: without them,
    // there is no clearing, colour, title or width, only the text.
    bool takes_sequences = false;
    // Whether a line feed also returns to the first column.
    bool newline_returns = true;
    // Whether a title set is taken back at the end (the page takes its own
    // back by itself).
    bool restores_title = true;
};

// Once, from the platform's start().
void start_terminal(const terminal_found& found);

// What undoes every change made to the terminal (colours, title, wrapping)
// is written; what was changed stays noted, for redo_changes. Safe in a
// signal handler, on any thread.
void undo_changes();
// The changes made again, after a stop; safe in the stop handler.
void redo_changes();
// The end: undone, and nothing left to undo; a window the program painted
// is written again in the terminal's own colours where the screen shows
// what the model knows and the model may be read: on the program's own
// thread. Safe to run twice, and in a signal handler.
void end_changes(bool on_program_thread = true);

// From signal handlers: the window changed its size; the program was stopped
// and continued, and the shell wrote meanwhile.
void note_window_change();
void note_continued();

// Writes all of `bytes` to standard output, which is the terminal, or what
// the page's worker sends to its terminal; the error number where it could
// not, else 0. Safe in a signal handler.
int write_all(std::string_view bytes);

// The sink each of the two platforms implements.
namespace sink {

// The window's size, where it can be told.
std::optional<window_size> window();
// The window's size as soon as the program asks for `columns`, where the
// terminal grants a width at once; nothing where it tells later, if at all.
std::optional<window_size> window_granted(int columns);

// What read_byte gives when a signal cut its wait short.
inline constexpr int cut_short = -100;

// One byte typed, waiting at most `within` (with nothing, as long as it
// takes; with zero, only for a byte typed already); otherwise one of
// platform.h's values for no byte, or `cut_short`.
int read_byte(std::optional<std::chrono::milliseconds> within);

}  // namespace sink

}  // namespace console::ansi
