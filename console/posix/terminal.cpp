// The POSIX terminal platform: termios modes, escape sequences and signals.
//
// Whether standard input and output are terminals is decided once. Every
// change made to the terminal is undone at exit and on SIGINT, SIGTERM and
// SIGHUP, after which the signal takes its default action.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "core/platform.h"
#include "posix/ansi.h"
#include "sound/sound.h"

namespace console::platform {
namespace {

bool output_terminal = false;
bool input_terminal = false;

// What has been changed and must be undone. Written before the matching
// change is made, read by the signal handler, hence sig_atomic_t.
volatile std::sig_atomic_t colours_changed = 0;
volatile std::sig_atomic_t title_saved = 0;
volatile std::sig_atomic_t modes_saved = 0;
volatile std::sig_atomic_t raw = 0;
termios original_modes{};

void write_raw(std::string_view s)
{
    while (!s.empty()) {
        ssize_t n = ::write(STDOUT_FILENO, s.data(), s.size());
        if (n <= 0) return;
        s.remove_prefix(static_cast<std::size_t>(n));
    }
}

// No line editing and no echo: the library reads every byte as it comes and
// shows what it takes. Signal keys and output processing stay as they were.
termios raw_modes()
{
    termios modes = original_modes;
    modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

// Async-signal-safe: only write() and tcsetattr(). Safe to run twice.
void restore_terminal()
{
    if (modes_saved) tcsetattr(STDIN_FILENO, TCSANOW, &original_modes);
    if (colours_changed) write_raw(ansi::reset);
    if (title_saved) write_raw(ansi::restore_title);
    raw = 0;
    colours_changed = 0;
    title_saved = 0;
}

extern "C" void restore_and_reraise(int sig)
{
    restore_terminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

}  // namespace

void start()
{
    output_terminal = isatty(STDOUT_FILENO) == 1;
    input_terminal = isatty(STDIN_FILENO) == 1;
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

void raw_mode()
{
    if (raw || !input_terminal) return;
    if (!modes_saved) {
        if (tcgetattr(STDIN_FILENO, &original_modes) != 0) return;
        modes_saved = 1;
    }
    raw = 1;
    termios modes = raw_modes();
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

void line_mode()
{
    if (!raw) return;
    raw = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &original_modes);
}

int read_byte(std::optional<std::chrono::milliseconds> within)
{
    for (;;) {
        if (within) {
            pollfd fd{STDIN_FILENO, POLLIN, 0};
            int ready = ::poll(&fd, 1, static_cast<int>(within->count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready == 0) return no_byte_yet;
        }
        unsigned char byte;
        ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && errno == EINTR) continue;
        return no_more_input;
    }
}

void sleep_until(std::chrono::steady_clock::time_point deadline)
{
    std::this_thread::sleep_until(deadline);
}

void clear() { write_raw(ansi::clear); }

void set_colours(colours c)
{
    colours_changed = 1;
    write_raw(ansi::colour_sequence(c));
}

void set_title(std::string_view title)
{
    if (!title_saved) {
        title_saved = 1;
        write_raw(ansi::save_title);
    }
    write_raw(ansi::title_sequence(title));
}

void request_width(int columns) { write_raw(ansi::width_sequence(columns)); }

void start_tone(int frequency_hz, int duration_ms) { sound::tone(frequency_hz, duration_ms); }

void play_wave(std::string_view file) { sound::play(file); }

}  // namespace console::platform
