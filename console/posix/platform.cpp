// The POSIX terminal platform: termios modes, escape sequences and signals.
//
// Whether standard input and output are terminals is decided once, and so is
// whether the terminal takes escape sequences at all (posix/terminfo.h). Every
// change made to the terminal is undone at exit and on SIGINT, SIGQUIT,
// SIGTERM and SIGHUP, after which the signal takes its default action. On
// Ctrl-Z (SIGTSTP) the terminal is put back as found before the program
// stops, and the program's modes, colours and title return when it continues.
#include "live/platform.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

#include "ansi/sequences.h"
#include "posix/terminfo.h"
#include "sound/sound.h"

namespace console::platform {
namespace {

bool output_terminal = false;
bool input_terminal = false;
bool takes_sequences = false;

// What has been changed and must be undone. Written before the matching
// change is made, read by the signal handlers, hence sig_atomic_t.
volatile std::sig_atomic_t colours_changed = 0;
volatile std::sig_atomic_t title_saved = 0;
volatile std::sig_atomic_t modes_saved = 0;
volatile std::sig_atomic_t raw = 0;
termios original_modes{};

// A sequence on the terminal, kept so that a signal handler (on whichever
// thread) can show it again: written into the slot not in use, then
// switched to.
class kept_sequence {
public:
    void keep(std::string_view s)
    {
        int next = 1 - current_.load();
        std::size_t size = s.size() <= sizeof slots_[next].bytes ? s.size() : 0;
        s.copy(slots_[next].bytes, size);
        slots_[next].size = size;
        current_.store(next);
    }
    std::string_view kept() const
    {
        const slot& s = slots_[current_.load()];
        return {s.bytes, s.size};
    }

private:
    struct slot {
        char bytes[512]{};
        std::size_t size = 0;
    };
    slot slots_[2];
    std::atomic<int> current_{0};
    static_assert(std::atomic<int>::is_always_lock_free, "read by signal handlers");
};

kept_sequence colours_shown, title_shown;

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

// Async-signal-safe, as everything below that a handler calls: only write(),
// tcgetattr() and tcsetattr(). The flags stay, for a stop to be undone.
void undo_changes()
{
    if (modes_saved) tcsetattr(STDIN_FILENO, TCSANOW, &original_modes);
    if (colours_changed) write_raw(ansi::reset);
    if (title_saved) write_raw(ansi::restore_title);
}

// Safe to run twice.
void restore_terminal()
{
    undo_changes();
    raw = 0;
    colours_changed = 0;
    title_saved = 0;
}

// The terminal did not echo a signal's key while the program held the
// keyboard: show it as the terminal would, and end the line, so that what
// the shell writes next starts on a line of its own.
void show_signal_key(int sig, bool held_keyboard)
{
    if (!held_keyboard || !output_terminal) return;
    if (sig == SIGINT) write_raw("^C\n");
    if (sig == SIGQUIT) write_raw("^\\\n");
    if (sig == SIGTSTP) write_raw("^Z\n");
}

extern "C" void restore_and_reraise(int sig)
{
    bool held_keyboard = raw;
    restore_terminal();
    show_signal_key(sig, held_keyboard);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void install(int sig, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, nullptr);
}

extern "C" void stop_with_terminal_restored(int)
{
    int saved_errno = errno;
    bool held_keyboard = raw;
    undo_changes();
    show_signal_key(SIGTSTP, held_keyboard);
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    std::raise(SIGTSTP);  // the program stops here, until it is continued
    install(SIGTSTP, stop_with_terminal_restored);
    // The terminal's modes as the shell hands it back are the ones to restore
    // at the end.
    if (modes_saved && tcgetattr(STDIN_FILENO, &original_modes) == 0 && held_keyboard) {
        termios modes = raw_modes();
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
    if (colours_changed) write_raw(colours_shown.kept());
    if (title_saved) {
        write_raw(ansi::save_title);
        write_raw(title_shown.kept());
    }
    errno = saved_errno;
}

}  // namespace

void start()
{
    output_terminal = isatty(STDOUT_FILENO) == 1;
    input_terminal = isatty(STDIN_FILENO) == 1;
    takes_sequences = output_terminal && terminfo::terminal_takes_sequences();
    if (!output_terminal && !input_terminal) return;
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP}) {
        // A signal the program was started with ignored stays ignored.
        struct sigaction before {};
        if (sigaction(sig, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        install(sig, sig == SIGTSTP ? stop_with_terminal_restored : restore_and_reraise);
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

// Where the terminal takes no escape sequences, there is no clearing,
// colour, title or width: the text alone.
void clear()
{
    if (takes_sequences) write_raw(ansi::clear);
}

void set_colours(colours c)
{
    if (!takes_sequences) return;
    std::string sequence = ansi::colour_sequence(c);
    colours_shown.keep(sequence);
    colours_changed = 1;
    write_raw(sequence);
}

void set_title(std::string_view title)
{
    if (!takes_sequences) return;
    if (!title_saved) {
        title_saved = 1;
        write_raw(ansi::save_title);
    }
    std::string sequence = ansi::title_sequence(title);
    title_shown.keep(sequence);
    write_raw(sequence);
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
