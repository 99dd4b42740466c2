// The POSIX terminal platform: termios modes, escape sequences and signals.
//
// Whether standard input and output are terminals is decided once, and so is
// whether the terminal takes escape sequences at all (posix/terminfo.h). Every
// change made to the terminal is undone at exit and on SIGINT, SIGTERM and
// SIGHUP, after which the signal takes its default action.
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "core/keys.h"
#include "core/platform.h"
#include "core/utf8.h"
#include "posix/ansi.h"
#include "posix/terminfo.h"
#include "sound/sound.h"

namespace console::platform {
namespace {

bool output_terminal = false;
bool input_terminal = false;
bool takes_sequences = false;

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

extern "C" void restore_and_reraise(int sig)
{
    restore_terminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void save_modes()
{
    if (modes_saved || !input_terminal) return;
    if (tcgetattr(STDIN_FILENO, &original_modes) != 0) return;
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

}  // namespace

void start()
{
    output_terminal = isatty(STDOUT_FILENO) == 1;
    input_terminal = isatty(STDIN_FILENO) == 1;
    takes_sequences = output_terminal && terminfo::terminal_takes_sequences();
    if (!output_terminal && !input_terminal) return;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        action.sa_handler = restore_and_reraise;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

bool input_is_terminal() { return input_terminal; }
bool output_is_terminal() { return output_terminal; }

void write(std::string_view bytes) { write_raw(bytes); }

void restore() { restore_terminal(); }

void line_mode()
{
    if (!echo_hidden) return;
    echo_hidden = 0;
    set_modes(true, true);
}

void wait_mode()
{
    if (echo_hidden) return;
    save_modes();
    if (!modes_saved) return;
    echo_hidden = 1;
    set_modes(true, false);
}

// One key press, raw: no echo, no Enter. Ctrl-C still interrupts. Keys
// typed after it stay unechoed until the next line read.
int read_key()
{
    save_modes();
    if (!modes_saved) return next_input_character();
    echo_hidden = 1;
    set_modes(false, false);
    int key = -1;
    unsigned char lead;
    if (::read(STDIN_FILENO, &lead, 1) == 1) {
        // A byte read that does not continue the character is lost.
        int pending = -2;
        auto peek = [&] {
            unsigned char byte;
            if (pending == -2) pending = ::read(STDIN_FILENO, &byte, 1) == 1 ? byte : -1;
            return pending;
        };
        key = utf8::decode(lead, peek, [&] { pending = -2; });
    }
    set_modes(true, false);
    return key;
}

void sleep_until(std::chrono::steady_clock::time_point deadline)
{
    std::this_thread::sleep_until(deadline);
}

// Where the terminal takes no escape sequences, there is no clearing,
// colour, title or width: the text alone.
void clear()
{
    if (takes_sequences) write_raw(ansi::clear);
}

void set_colours(colours c)
{
    if (!takes_sequences) return;
    colours_changed = 1;
    write_raw(ansi::colour_sequence(c));
}

void set_title(std::string_view title)
{
    if (!takes_sequences) return;
    if (!title_saved) {
        title_saved = 1;
        write_raw(ansi::save_title);
    }
    write_raw(ansi::title_sequence(title));
}

void request_width(int columns)
{
    if (takes_sequences) write_raw(ansi::width_sequence(columns));
}

void start_tone(int frequency_hz, int duration_ms) { sound::tone(frequency_hz, duration_ms); }

void play_wave(std::string_view file) { sound::play(file); }

std::filesystem::path program_directory()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace console::platform
