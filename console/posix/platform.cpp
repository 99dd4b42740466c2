// The POSIX terminal: termios modes and signals, and the sink of the
// terminal platform (ansi/terminal.h) over standard input and output.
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
#include <time.h>

#include "ansi/terminal.h"
#include "common/standard_output.h"
#include "posix/terminfo.h"

namespace console::platform {
namespace {

bool output_terminal = false;
bool input_terminal = false;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "read by signal handlers");

// What has been changed and must be undone. Written before the matching
// change is made, read by the signal handlers.
std::atomic<bool> modes_saved{false};
std::atomic<bool> raw{false};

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

kept_modes original_modes;

// The thread that started the console: the one that changes the terminal, and
// the one the stop handler runs on.
pthread_t main_thread;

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
// tcgetattr(), tcsetattr() and tcflush(). What was changed stays noted, for
// a stop to be undone.
void undo_changes()
{
    if (modes_saved) tcsetattr(STDIN_FILENO, TCSANOW, &original_modes.kept());
    ansi::undo_changes();
}

// The terminal did not echo a signal's key while the program held the
// keyboard: show it as the terminal would. The shell ends the line, as it
// does after a program the key ended or stopped.
void show_signal_key(int sig, bool held_keyboard)
{
    if (!held_keyboard) return;
    // What was typed ahead is dropped, as the terminal drops it for a
    // signal's key, rather than left for the shell.
    if (sig == SIGINT || sig == SIGQUIT || sig == SIGTSTP) tcflush(STDIN_FILENO, TCIFLUSH);
    if (!output_terminal) return;
    if (sig == SIGINT) ansi::write_all("^C");
    if (sig == SIGQUIT) ansi::write_all("^\\");
    if (sig == SIGTSTP) ansi::write_all("^Z");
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
    restore();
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
    ansi::redo_changes();
    ansi::note_continued();
    errno = saved_errno;
}

extern "C" void note_window_change(int) { ansi::note_window_change(); }

// Whether the terminal's output processing makes a line feed return to the
// first column too.
bool newline_returns()
{
    termios modes{};
    return tcgetattr(STDOUT_FILENO, &modes) == 0 && (modes.c_oflag & OPOST) &&
           (modes.c_oflag & ONLCR);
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
    main_thread = pthread_self();
    output_terminal = isatty(STDOUT_FILENO) == 1;
    input_terminal = isatty(STDIN_FILENO) == 1;
    ansi::terminal_found found;
    found.output_terminal = output_terminal;
    found.takes_sequences = output_terminal && terminfo::terminal_takes_sequences();
    found.newline_returns = output_terminal && newline_returns();
    ansi::start_terminal(found);
    if (output_terminal || input_terminal) handle_signals();
}

bool input_is_terminal() { return input_terminal; }
bool output_is_terminal() { return output_terminal; }

// Safe to run twice, and in a signal handler.
void restore()
{
    if (modes_saved) tcsetattr(STDIN_FILENO, TCSANOW, &original_modes.kept());
    raw = false;
    ansi::end_changes(pthread_equal(pthread_self(), main_thread) != 0);
}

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

// A resize or a stop and `fg` during the wait draws the window again at
// once, not only when the program next writes.
void sleep_until(std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    for (auto left = deadline - steady_clock::now(); left.count() > 0;
         left = deadline - steady_clock::now()) {
        auto whole = duration_cast<seconds>(left);
        timespec wait{static_cast<time_t>(whole.count()),
                      static_cast<long>(duration_cast<nanoseconds>(left - whole).count())};
        if (::nanosleep(&wait, nullptr) != 0 && errno == EINTR) {
            if (int error = flush()) output_failed(error);
        }
    }
}

}  // namespace console::platform

namespace console::ansi::sink {

std::optional<window_size> window()
{
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return std::nullopt;
    return window_size{size.ws_row, size.ws_col};
}

// A terminal that takes the width tells it with SIGWINCH.
std::optional<window_size> window_granted(int) { return std::nullopt; }

int read_byte(std::optional<std::chrono::milliseconds> within)
{
    bool typed_only = within && within->count() == 0;
    for (;;) {
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        int ready = ::poll(&fd, 1, within ? static_cast<int>(within->count()) : -1);
        if (ready < 0 && errno == EINTR) return cut_short;
        if (ready < 0 && typed_only) return platform::no_byte_yet;  // the wait tries again
        if (ready < 0 && within) return platform::no_more_input;    // a read could wait for ever
        if (ready == 0) return platform::no_byte_yet;
        // Ready, or where poll cannot tell, the read itself waits.
        unsigned char byte;
        ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && errno == EINTR) continue;
        return platform::no_more_input;
    }
}

}  // namespace console::ansi::sink
