// Terminal backend for POSIX terminals.
//
// Whether standard input and output are terminals is decided once. Escape
// sequences go only to a terminal, so a pipe or file receives the program's
// text alone. Keys are read raw from a terminal and as the next character of
// standard input otherwise. Every change made to the terminal is undone at
// exit and on SIGINT, SIGTERM and SIGHUP, after which the signal takes its
// default action.
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "ansi.h"
#include "backend.h"
#include "console.h"
#include "keys.h"
#include "sound.h"
#include "utf8.h"

namespace {

const bool output_is_terminal = isatty(STDOUT_FILENO) == 1;
const bool input_is_terminal = isatty(STDIN_FILENO) == 1;

// What has been changed and must be undone. Written before the matching
// change is made, read by the signal handler, hence sig_atomic_t.
volatile std::sig_atomic_t colours_changed = 0;
volatile std::sig_atomic_t title_saved = 0;
volatile std::sig_atomic_t modes_saved = 0;
volatile std::sig_atomic_t echo_hidden = 0;
termios original_modes{};

void write_raw(std::string_view s)
{
    while (!s.empty()) {
        ssize_t n = ::write(STDOUT_FILENO, s.data(), s.size());
        if (n <= 0) return;
        s.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Async-signal-safe: only write() and tcsetattr(). Safe to run twice.
void restore_terminal()
{
    if (modes_saved) tcsetattr(STDIN_FILENO, TCSANOW, &original_modes);
    echo_hidden = 0;
    if (colours_changed) write_raw(ansi::reset);
    if (title_saved) write_raw(ansi::restore_title);
    colours_changed = 0;
    title_saved = 0;
}

void restore_at_exit()
{
    std::cout.flush();
    restore_terminal();
}

extern "C" void restore_and_reraise(int sig)
{
    restore_terminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Registers the undo the first time anything needs undoing.
void arm_restore()
{
    static bool armed = false;
    if (armed) return;
    armed = true;
    std::atexit(restore_at_exit);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action{};
        action.sa_handler = restore_and_reraise;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

void emit(std::string_view sequence)
{
    if (!output_is_terminal) return;
    arm_restore();
    std::cout << sequence;
}

void emit_colours(ansi::colours c)
{
    if (!output_is_terminal) return;
    colours_changed = 1;
    emit(ansi::colour_sequence(c));
}

void save_modes()
{
    if (modes_saved || !input_is_terminal) return;
    if (tcgetattr(STDIN_FILENO, &original_modes) != 0) return;
    arm_restore();
    modes_saved = 1;
}

void set_modes(bool canonical, bool echo)
{
    termios modes = original_modes;
    if (!canonical) {
        modes.c_lflag &= static_cast<tcflag_t>(~ICANON);
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
    }
    if (!echo) modes.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

// The terminal echoes what is typed only while the program reads a line.
// While it waits on its own (a delay, a tone) or has just taken a key, keys
// typed are not echoed into its screens; they stay queued for the next read.
void hide_echo_while_waiting()
{
    if (!input_is_terminal || echo_hidden) return;
    save_modes();
    if (!modes_saved) return;
    echo_hidden = 1;
    set_modes(true, false);
}

using steady = std::chrono::steady_clock;

// How late the last wait woke up. The next wait is shortened by it, so that
// the wake-up lateness of many short delays and tones does not add up over an
// animation or a typed text; the program's own work between waits still
// takes its time on top.
steady::duration lateness{};

steady::time_point next_deadline(int ms)
{
    return steady::now() + std::chrono::milliseconds(ms > 0 ? ms : 0) - lateness;
}

void wait_until(steady::time_point deadline)
{
    std::this_thread::sleep_until(deadline);
    auto late = steady::now() - deadline;
    lateness = late < std::chrono::milliseconds(2) ? late : steady::duration{};
}

// One key press, raw: no echo, no Enter. Ctrl-C still interrupts.
int read_terminal_key()
{
    save_modes();
    if (!modes_saved) return next_input_character();
    set_modes(false, false);
    unsigned char bytes[4];
    int result = -1;
    if (::read(STDIN_FILENO, bytes, 1) == 1) {
        std::size_t n = utf8::sequence_length(bytes[0]);
        std::size_t got = 1;
        while (got < n && ::read(STDIN_FILENO, bytes + got, 1) == 1 &&
               utf8::is_continuation(bytes[got]))
            ++got;
        if (got == n && n > 1) {
            result = bytes[0] & (0x7F >> n);
            for (std::size_t i = 1; i < n; ++i) result = (result << 6) | (bytes[i] & 0x3F);
        } else {
            result = bytes[0];
        }
    }
    // Keys typed from now until the next line read are not echoed either.
    echo_hidden = 1;
    set_modes(true, false);
    return result;
}

}  // namespace

void prepare_line_input()
{
    if (!echo_hidden) return;
    std::cout.flush();
    echo_hidden = 0;
    set_modes(true, true);
}

void clear_screen() { emit(ansi::clear); }

int pause_for_key()
{
    std::cout << "Press any key to continue . . . ";
    read_key();
    std::cout << '\n';
    return 0;
}

void set_console_colors(std::string_view code)
{
    if (auto colours = ansi::parse_color_code(code)) emit_colours(*colours);
}

void set_text_attribute(int attribute)
{
    emit_colours(ansi::attribute_colours(attribute));
}

// A terminal that speaks UTF-8 needs no code page; the interpreter's form of
// the command still shows its report, which the caller then clears.
void use_code_page_1251(code_page_report report)
{
    if (report == code_page_report::shown) std::cout << "Active code page: 1251\n";
}

// Numbers are always read and written with a point, whatever the locale.
void use_bulgarian_locale(locale_category category)
{
    int lc = category == locale_category::all ? LC_ALL : LC_CTYPE;
    for (const char* name : {"bg_BG.UTF-8", "bg_BG.utf8", "bg_BG"})
        if (std::setlocale(lc, name)) break;
    std::setlocale(LC_NUMERIC, "C");
}

void set_console_title(std::string_view title)
{
    if (!output_is_terminal) return;
    if (!title_saved) {
        arm_restore();
        title_saved = 1;
        emit(ansi::save_title);
    }
    emit(ansi::title_sequence(title));
}

void set_console_width(int columns)
{
    if (columns > 0) emit(ansi::width_sequence(columns));
}

void beep(int frequency_hz, int duration_ms)
{
    auto deadline = next_deadline(duration_ms);
    std::cout.flush();
    hide_echo_while_waiting();
    if (frequency_hz > 0 && duration_ms > 0) sound_tone(frequency_hz, duration_ms);
    wait_until(deadline);
}

void sleep_ms(int ms)
{
    auto deadline = next_deadline(ms);
    std::cout.flush();
    hide_echo_while_waiting();
    wait_until(deadline);
}

int read_key()
{
    std::cout.flush();
    return input_is_terminal ? read_terminal_key() : next_input_character();
}

void play_sound_async(std::string_view file) { sound_play(file); }
