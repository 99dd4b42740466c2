// The browser platform: a terminal on a web page, driven from WebAssembly
// running in a worker of its own, and the sink of the terminal platform
// (ansi/terminal.h) over the worker's bridge to the page.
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
#include "live/platform.h"

#include <cstdlib>
#include <emscripten.h>

#include "ansi/terminal.h"
#include "live/wave_bounds.h"

namespace console {
namespace {

// What the page answers for a wait cut short by Ctrl-C: a value of its own,
// apart from every answer of read_byte.
constexpr int interrupted = -4;
static_assert(interrupted != platform::no_more_input && interrupted != platform::no_byte_yet &&
              interrupted != platform::resumed && interrupted != ansi::sink::cut_short);

// clang-format off
EM_JS(int, page_take_byte, (), { return Module.page.takeByte(); });
EM_ASYNC_JS(int, page_wait_byte, (double ms), { return await Module.page.waitByte(ms); });
EM_ASYNC_JS(int, page_sleep, (double ms), { return await Module.page.sleep(ms); });
EM_JS(void, page_tone, (int hz, int ms), { Module.page.tone(hz, ms); });
EM_JS(void, page_wave, (const char* path), { Module.page.playWave(UTF8ToString(path)); });
// clang-format on

// The page's terminal, as page/console.js makes it: 25 rows of 80 columns,
// as wide as a program asks up to 1000 columns.
constexpr int page_rows = 25, widest = 1000;
int page_columns = 80;

// What SIGINT does at a terminal: the terminal restored, the key shown, the
// program gone with the status a shell reports for it.
[[noreturn]] void end_interrupted()
{
    platform::restore();
    ansi::write_all("^C\n");
    std::_Exit(130);
}

double milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

namespace platform {

// The page shows the title as its own, and takes its own back at the end.
void start()
{
    ansi::terminal_found page;
    page.output_terminal = true;
    page.takes_sequences = true;
    page.newline_returns = true;
    page.restores_title = false;
    ansi::start_terminal(page);
}

bool input_is_terminal() { return true; }
bool output_is_terminal() { return true; }

// The page's terminal echoes nothing and edits nothing by itself.
void raw_mode() {}
void line_mode() {}

void restore() { ansi::end_changes(); }

void sleep_until(std::chrono::steady_clock::time_point deadline)
{
    for (auto left = deadline - std::chrono::steady_clock::now(); left.count() > 0;
         left = deadline - std::chrono::steady_clock::now())
        if (page_sleep(milliseconds(left)) == interrupted) end_interrupted();
}

void start_tone(int frequency_hz, int duration_ms) { page_tone(frequency_hz, duration_ms); }

// The page decodes the file aside; only its header is read here.
void play_wave(std::string_view file)
{
    std::string name(file);
    if (wave::within_bounds(name)) page_wave(name.c_str());
}

// The files a program ships with (the suite's wave files) are put here.
std::filesystem::path program_directory() { return "/program"; }

}  // namespace platform

namespace ansi::sink {

std::optional<window_size> window() { return window_size{page_rows, page_columns}; }

// The page grants the width at once.
std::optional<window_size> window_granted(int columns)
{
    page_columns = columns < widest ? columns : widest;
    return window();
}

// A byte already typed is taken without leaving the program; otherwise the
// page waits for one, at most `within` (a negative time is no limit).
int read_byte(std::optional<std::chrono::milliseconds> within)
{
    int byte = within && within->count() == 0
                   ? page_take_byte()
                   : page_wait_byte(within ? double(within->count()) : -1.0);
    if (byte == interrupted) end_interrupted();
    return byte;
}

}  // namespace ansi::sink
}  // namespace console
