// The browser platform: a terminal on a web page, driven from WebAssembly
// running in a worker of its own.
//
// Text and the escape sequences of ansi/ go to standard output, which the
// worker sends to the page's terminal. Keys, sleeps, tones and wave sounds
// are the worker's (page/worker.js): a wait is an await there, which
// Asyncify turns into a blocking call here, so the program runs as on any
// platform.
//
// The page's terminal is always what raw mode makes of a POSIX one: keys
// come as typed and unechoed, the core's line editor shows them. Ctrl-C ends
// the program at its next wait or read, as SIGINT would; a program busy
// computing the page ends itself, with the same line and status.
//
// What the program shows is held and written in one piece at each flush,
// over the same model of the screen as at a POSIX terminal.
#include "live/platform.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <emscripten.h>

#include "ansi/sequences.h"
#include "ansi/terminal_output.h"
#include "live/wave_bounds.h"

namespace console::platform {
namespace {

// What the page answers for a wait cut short by Ctrl-C: a value of its own,
// apart from every answer of read_byte.
constexpr int interrupted = -4;

// clang-format off
EM_JS(int, page_take_byte, (), { return Module.page.takeByte(); });
EM_ASYNC_JS(int, page_wait_byte, (double ms), { return await Module.page.waitByte(ms); });
EM_ASYNC_JS(int, page_sleep, (double ms), { return await Module.page.sleep(ms); });
EM_JS(void, page_tone, (int hz, int ms), { Module.page.tone(hz, ms); });
EM_JS(void, page_wave, (const char* path), { Module.page.playWave(UTF8ToString(path)); });
// clang-format on

bool colours_changed = false;

// The page's terminal, as page/console.js makes it: 25 rows of 80 columns,
// as wide as a program asks up to 1000 columns.
constexpr int page_rows = 25, page_columns = 80, widest = 1000;

// Made at its first use: the console starts before main, maybe before this
// file's globals are.
ansi::terminal_output& screen()
{
    static ansi::terminal_output output;
    return output;
}

// The error number where the bytes could not all be written, else 0.
int write_raw(std::string_view s)
{
    while (!s.empty()) {
        ssize_t n = ::write(STDOUT_FILENO, s.data(), s.size());
        if (n <= 0) return n < 0 ? errno : EIO;
        s.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// What SIGINT does at a terminal: the terminal restored, the key shown, the
// program gone with the status a shell reports for it.
[[noreturn]] void end_interrupted()
{
    restore();
    write_raw("^C\n");
    std::_Exit(130);
}

double milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

void start() { screen().start(ansi::window_size{page_rows, page_columns}, true); }

bool input_is_terminal() { return true; }
bool output_is_terminal() { return true; }

void write(std::string_view bytes) { screen().add(bytes); }

int flush() { return write_raw(screen().take()); }

// The page's terminal echoes nothing and edits nothing by itself.
void raw_mode() {}
void line_mode() {}

// A byte already typed is taken without leaving the program; otherwise the
// page waits for one, at most `within` (a negative time is no limit).
int read_byte(std::optional<std::chrono::milliseconds> within)
{
    int byte = page_take_byte();
    if (byte == no_byte_yet) {
        flush();
        byte = page_wait_byte(within ? double(within->count()) : -1.0);
    }
    if (byte == interrupted) end_interrupted();
    return byte;
}

void restore()
{
    if (colours_changed) write_raw(ansi::reset);
    colours_changed = false;
}

void sleep_until(std::chrono::steady_clock::time_point deadline)
{
    for (auto left = deadline - std::chrono::steady_clock::now(); left.count() > 0;
         left = deadline - std::chrono::steady_clock::now())
        if (page_sleep(milliseconds(left)) == interrupted) end_interrupted();
}

void clear() { screen().add(ansi::clear); }

void set_colours(colours c)
{
    colours_changed = true;
    screen().add(ansi::colour_sequence(c));
}

void set_window_colours(colours c)
{
    colours_changed = true;
    screen().window_colours(ansi::colour_sequence(c));
}

// The page shows the title as its own, and takes its own back at the end.
void set_title(std::string_view title) { screen().add(ansi::title_sequence(title)); }

// The page grants the width at once.
void request_width(int columns)
{
    screen().resized(ansi::window_size{page_rows, columns < widest ? columns : widest});
    screen().want_columns(columns);
}

void begin_line() { screen().begin_line(); }

void show_line(std::string_view shown, std::string_view plain, int erased)
{
    screen().show_line(shown, plain, erased);
}

// The page never stops a program.
void show_line_again(std::string_view shown) { screen().show_line_again(shown); }

void start_tone(int frequency_hz, int duration_ms) { page_tone(frequency_hz, duration_ms); }

// The page decodes the file aside; only its header is read here.
void play_wave(std::string_view file)
{
    std::string name(file);
    if (wave::within_bounds(name)) page_wave(name.c_str());
}

// The files a program ships with (the suite's wave files) are put here.
std::filesystem::path program_directory() { return "/program"; }

}  // namespace console::platform
