// The POSIX terminal platform: termios modes, escape sequences and signals.
//
// Whether standard input and output are terminals is decided once, and so is
// whether the terminal takes escape sequences at all (posix/terminfo.h). Every
// change made to the terminal is undone at exit and on every signal whose
// default action ends the program, after which the signal takes that action.
// On Ctrl-Z (SIGTSTP) the terminal is put back as found before the program
// stops, and the program's modes, colours and title return when it continues.
//
// A handler may run on any thread (SDL plays sound on threads of its own):
// what it reads is atomic or kept whole in a slot no one writes meanwhile.
//
// What the program shows is held (ansi/terminal_output.h) and written in one
// piece at each flush. A line wider than the window the program asked for is
// cut at the window's edge: wrapping is off while the window stays narrower,
// and comes back with everything else the program changed.
#include "live/platform.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <thread>

#include "ansi/sequences.h"
#include "ansi/terminal_output.h"
#include "common/standard_output.h"
#include "posix/terminfo.h"
#include "sound/sound.h"

namespace console::platform {
namespace {

bool output_terminal = false;
bool input_terminal = false;
bool takes_sequences = false;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "read by signal handlers");

// What has been changed and must be undone. Written before the matching
// change is made, read by the signal handlers.
std::atomic<bool> colours_changed{false};
std::atomic<bool> title_saved{false};
std::atomic<bool> modes_saved{false};
std::atomic<bool> raw{false};
std::atomic<bool> wrapping_off{false};

// Set by the handlers, taken by the program: the window changed size; the
// program was stopped and continued (for the screen, and for a key read).
std::atomic<bool> window_changed{false};
std::atomic<bool> continued_screen{false};
std::atomic<bool> continued_reader{false};

// Made at its first use: the console starts before main, maybe before this
// file's globals are.
ansi::terminal_output& screen()
{
    static ansi::terminal_output output;
    return output;
}

// The terminal's modes as found, kept so that a handler on any thread reads
// them whole: written into the slot not in use, then switched to.
class kept_modes {
public:
    void keep(const termios& modes)
    {
        int next = 1 - current_.load();
        slots_[next] = modes;
        current_.store(next);
    }
    const termios& kept() const { return slots_[current_.load()]; }

private:
    termios slots_[2]{};
    std::atomic<int> current_{0};
};

// A sequence on the terminal, kept so that the stop handler can show it
// again, the same way. Its slots grow to whatever is kept and live as long
// as the program, for a handler may still read them at exit.
class kept_sequence {
public:
    void keep(std::string_view s)
    {
        int next = 1 - current_.load();
        slot& to = slots_[next];
        if (to.capacity < s.size()) {
            delete[] to.bytes;
            to.bytes = new char[s.size()];
            to.capacity = s.size();
        }
        s.copy(to.bytes, s.size());
        to.size = s.size();
        current_.store(next);
    }
    std::string_view kept() const
    {
        const slot& s = slots_[current_.load()];
        return {s.bytes, s.size};
    }

private:
    struct slot {
        char* bytes = nullptr;
        std::size_t size = 0, capacity = 0;
    };
    slot slots_[2];
    std::atomic<int> current_{0};
};

kept_modes original_modes;
kept_sequence colours_shown, title_shown;

// The thread that started the console: the one that changes the terminal, and
// the one the stop handler runs on.
pthread_t main_thread;

// The error number where the bytes could not all be written, else 0.
int write_raw(std::string_view s)
{
    while (!s.empty()) {
        ssize_t n = ::write(STDOUT_FILENO, s.data(), s.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        s.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// No line editing and no echo: the library reads every byte as it comes and
// shows what it takes. Signal keys and output processing stay as they were.
termios raw_modes()
{
    termios modes = original_modes.kept();
    modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
    // Without a flush, the terminal takes a signal's key with its settings
    // locked, so a handler that turns echo back on cannot slip in before the
    // terminal decides whether to echo the key: the key is shown once.
    modes.c_lflag |= NOFLSH;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

// Async-signal-safe, as everything below that a handler calls: only write(),
// tcgetattr(), tcsetattr() and tcflush(). The flags stay, for a stop to be undone.
void undo_changes()
{
    if (modes_saved) tcsetattr(STDIN_FILENO, TCSANOW, &original_modes.kept());
    char bytes[32];  // one write for the three
    std::size_t size = 0;
    auto add = [&](std::string_view s) {
        if (size + s.size() > sizeof bytes) return;
        s.copy(bytes + size, s.size());
        size += s.size();
    };
    if (colours_changed) add(ansi::reset);
    if (title_saved) add(ansi::restore_title);
    if (wrapping_off) add(ansi::wrap_on);
    write_raw(std::string_view(bytes, size));
}

// Safe to run twice.
void restore_terminal()
{
    undo_changes();
    raw = false;
    colours_changed = false;
    title_saved = false;
    wrapping_off = false;
}

// The terminal did not echo a signal's key while the program held the
// keyboard: show it as the terminal would, and end the line, so that what
// the shell writes next starts on a line of its own.
void show_signal_key(int sig, bool held_keyboard)
{
    if (!held_keyboard) return;
    // What was typed ahead is dropped, as the terminal drops it for a
    // signal's key, rather than left for the shell.
    if (sig == SIGINT || sig == SIGQUIT || sig == SIGTSTP) tcflush(STDIN_FILENO, TCIFLUSH);
    if (!output_terminal) return;
    if (sig == SIGINT) write_raw("^C\n");
    if (sig == SIGQUIT) write_raw("^\\\n");
    if (sig == SIGTSTP) write_raw("^Z\n");
}

void install(int sig, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A stack overflow can still be handled, on a stack of its own.
    if (sig == SIGSEGV || sig == SIGBUS) action.sa_flags |= SA_ONSTACK;
    sigaction(sig, &action, nullptr);
}

// Ends the program as the signal does by default. Raised again while it is
// blocked in its handler, it takes effect as the handler returns (or at once,
// from a fault that happens again).
extern "C" void restore_and_reraise(int sig)
{
    bool held_keyboard = raw;
    restore_terminal();
    show_signal_key(sig, held_keyboard);
    install(sig, SIG_DFL);
    std::raise(sig);
}

extern "C" void stop_with_terminal_restored(int)
{
    int saved_errno = errno;
    if (!pthread_equal(pthread_self(), main_thread)) {
        pthread_kill(main_thread, SIGTSTP);
        errno = saved_errno;
        return;
    }
    bool held_keyboard = raw;
    undo_changes();
    show_signal_key(SIGTSTP, held_keyboard);
    install(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    std::raise(SIGTSTP);  // the program stops here, until it is continued
    install(SIGTSTP, stop_with_terminal_restored);
    // The terminal's modes as the shell hands it back are the ones to restore
    // at the end.
    termios found{};
    if (modes_saved && tcgetattr(STDIN_FILENO, &found) == 0) {
        original_modes.keep(found);
        if (held_keyboard) {
            termios modes = raw_modes();
            tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        }
    }
    if (colours_changed) write_raw(colours_shown.kept());
    if (title_saved) {
        write_raw(ansi::save_title);
        write_raw(title_shown.kept());
    }
    if (wrapping_off) write_raw(ansi::wrap_off);
    continued_screen = true;
    continued_reader = true;
    errno = saved_errno;
}

extern "C" void note_window_change(int) { window_changed = true; }

std::optional<ansi::window_size> window_size()
{
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return std::nullopt;
    return ansi::window_size{size.ws_row, size.ws_col};
}

// Whether the terminal's output processing makes a line feed return to the
// first column too.
bool newline_returns()
{
    termios modes{};
    return tcgetattr(STDOUT_FILENO, &modes) == 0 && (modes.c_oflag & OPOST) &&
           (modes.c_oflag & ONLCR);
}

// What the handlers noted, taken before the screen is written to.
void take_changes()
{
    if (window_changed.exchange(false))
        screen().resized(takes_sequences ? window_size() : std::nullopt);
    // The shell wrote while the program was stopped.
    if (continued_screen.exchange(false)) screen().forget();
    if (screen().wrapping_off()) wrapping_off = true;
}

// Every signal whose default action ends the program, but SIGXFSZ, which the
// library ignores so that a write past a file-size limit fails as an error.
constexpr int ending_signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};

// A signal the program was started with ignored stays ignored, and one that
// something loaded before (a sanitizer, say) handles keeps its handler.
void install_where_default(int sig, void (*handler)(int))
{
    struct sigaction before {};
    if (sigaction(sig, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) return;
    install(sig, handler);
}

void handle_signals()
{
    static char fault_stack[1 << 16];
    stack_t stack{};
    if (sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE)) {
        stack.ss_sp = fault_stack;
        stack.ss_size = sizeof fault_stack;
        stack.ss_flags = 0;
        sigaltstack(&stack, nullptr);
    }
    main_thread = pthread_self();
    for (int sig : ending_signals) install_where_default(sig, restore_and_reraise);
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        install_where_default(sig, restore_and_reraise);
#endif
    install_where_default(SIGTSTP, stop_with_terminal_restored);
    if (output_terminal) install(SIGWINCH, note_window_change);
}

}  // namespace

void start()
{
    output_terminal = isatty(STDOUT_FILENO) == 1;
    input_terminal = isatty(STDIN_FILENO) == 1;
    takes_sequences = output_terminal && terminfo::terminal_takes_sequences();
    if (output_terminal)
        screen().start(takes_sequences ? window_size() : std::nullopt, newline_returns());
    if (output_terminal || input_terminal) handle_signals();
}

bool input_is_terminal() { return input_terminal; }
bool output_is_terminal() { return output_terminal; }

void write(std::string_view bytes)
{
    take_changes();
    screen().add(bytes);
}

int flush()
{
    if (!output_terminal) return 0;
    take_changes();
    int error = write_raw(screen().take());
    if (!screen().wrapping_off() && !error) wrapping_off = false;
    return error;
}

void restore() { restore_terminal(); }

void raw_mode()
{
    if (raw || !input_terminal) return;
    if (!modes_saved) {
        termios found{};
        if (tcgetattr(STDIN_FILENO, &found) != 0) return;
        original_modes.keep(found);
        modes_saved = true;
    }
    raw = true;
    termios modes = raw_modes();
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

void line_mode()
{
    if (!raw) return;
    raw = false;
    tcsetattr(STDIN_FILENO, TCSANOW, &original_modes.kept());
}

// A byte already typed is taken at once; before waiting for one, what is
// held is shown. A stop and `fg` during the wait end it with `resumed`.
int read_byte(std::optional<std::chrono::milliseconds> within)
{
    for (;;) {
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        int ready = ::poll(&fd, 1, 0);
        bool cannot_poll = ready < 0 && errno != EINTR;
        if (ready == 0 || cannot_poll) {
            if (int error = flush()) output_failed(error);
            if (within || !cannot_poll)
                ready = ::poll(&fd, 1, within ? static_cast<int>(within->count()) : -1);
            else
                ready = 1;  // the read itself waits
        }
        if (ready < 0 && errno == EINTR) {
            if (continued_reader.exchange(false)) return resumed;
            continue;
        }
        if (ready < 0) return no_more_input;  // a read now could wait for ever
        if (ready == 0) return no_byte_yet;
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
    if (takes_sequences) write(ansi::clear);
}

void set_colours(colours c)
{
    if (!takes_sequences) return;
    std::string sequence = ansi::colour_sequence(c);
    colours_shown.keep(sequence);
    colours_changed = true;
    write(sequence);
}

void set_window_colours(colours c)
{
    if (!takes_sequences) return;
    std::string sequence = ansi::colour_sequence(c);
    colours_shown.keep(sequence);
    colours_changed = true;
    take_changes();
    screen().window_colours(sequence);
}

void set_title(std::string_view title)
{
    if (!takes_sequences) return;
    if (!title_saved) {
        title_saved = true;
        write(ansi::save_title);
    }
    std::string sequence = ansi::title_sequence(title);
    title_shown.keep(sequence);
    write(sequence);
}

void request_width(int columns)
{
    if (!takes_sequences) return;
    take_changes();
    screen().want_columns(columns);
    if (screen().wrapping_off()) wrapping_off = true;
}

void begin_line()
{
    continued_reader = false;  // a stop before the read has nothing of it to draw again
    take_changes();
    screen().begin_line();
}

void show_line(std::string_view shown, std::string_view plain, int erased)
{
    take_changes();
    screen().show_line(shown, plain, erased);
}

void show_line_again(std::string_view shown)
{
    take_changes();
    screen().show_line_again(shown);
}

void start_tone(int frequency_hz, int duration_ms) { sound::tone(frequency_hz, duration_ms); }

void play_wave(std::string_view file) { sound::play(file); }

}  // namespace console::platform
