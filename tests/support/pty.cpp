/*
 * Puts two processes between the test and the terminal: a small shell that leads the terminal's
 * session, and below it the program in a foreground group of its own. Keys go in and output comes
 * back through the master side, while a pipe carries the program's pid and then a byte for each
 * stop. The waiting methods keep reading the master, because a program blocked on a full terminal
 * would never reach the state waited for. The shell's exit status stands for the program's and is
 * collected once, then kept in status_.
 */
#include "pty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "run.h"

namespace suite {
namespace {

using std::chrono::milliseconds;

// Never negative, because poll takes a negative timeout as no limit at all.
milliseconds left_until(std::chrono::steady_clock::time_point deadline)
{
    return std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(
                                         deadline - std::chrono::steady_clock::now()));
}

// How long one wait for output lasts before the test looks whether the
// program has ended.
constexpr milliseconds slice{20};

// The program's side, in the process that becomes it: a process group of its
// own in the terminal's foreground, and the signals as a shell leaves them.
[[noreturn]] void become_program(const std::filesystem::path& executable,
                                 const std::vector<std::string>& arguments,
                                 const std::filesystem::path& stdout_to,
                                 const std::filesystem::path& directory,
                                 const Environment& environment)
{
    ::setpgid(0, 0);
    ::signal(SIGTTOU, SIG_IGN);
    ::tcsetpgrp(STDIN_FILENO, ::getpid());
    // SIGTTOU was ignored just for tcsetpgrp, which would otherwise stop a process calling it from
    // a background group. Ignored signals stay ignored across exec, so they are all put back to
    // their defaults here.
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGTERM, SIGHUP, SIGPIPE})
        ::signal(sig, SIG_DFL);
    // The blocked-signal mask survives exec too, so it is emptied.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);  // a test's SIGQUIT leaves no core file
    // Opened before the change of directory, so a relative path is taken from the test's own
    // directory.
    if (!stdout_to.empty()) {
        int fd = ::open(stdout_to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Status 126 tells of a failed preparation, 127 of a program that could not be executed.
        if (fd < 0) ::_exit(126);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
    ::setenv("TERM", "xterm", 1);
    // Applied after TERM is set, so an entry here can replace or unset it.
    for (const auto& [name, value] : environment) {
        if (value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    // The array points into path and args, which must stay alive and unchanged until execv.
    std::vector<char*> argv;
    std::string path = executable.string();
    argv.push_back(path.data());
    std::vector<std::string> args = arguments;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
}

// The shell's side: the session leader of the terminal. It starts the
// program, tells its pid and every stop through `control`, and ends with the
// program's status (128 + N after signal N).
[[noreturn]] void be_shell(const std::string& terminal, int control,
                           const std::filesystem::path& executable,
                           const std::vector<std::string>& arguments,
                           const std::filesystem::path& stdout_to,
                           const std::filesystem::path& directory, const Environment& environment)
{
    ::setsid();
    // Only a session leader without a terminal can gain one, so setsid has to come first.
    int fd = ::open(terminal.c_str(), O_RDWR);  // the session's controlling terminal
    if (fd < 0) ::_exit(125);
#ifdef TIOCSCTTY
    ::ioctl(fd, TIOCSCTTY, 0);  // needed where opening it is not enough (BSD)
#endif
    for (int std_fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(fd, std_fd);
    if (fd > STDERR_FILENO) ::close(fd);

    pid_t program = ::fork();
    if (program < 0) ::_exit(125);
    if (program == 0) become_program(executable, arguments, stdout_to, directory, environment);
    ::setpgid(program, program);
    // The group is set both here and in the program's process, so whichever runs first, it exists
    // before the test learns the pid.
    if (::write(control, &program, sizeof program) != sizeof program) ::_exit(125);
    for (;;) {
        int status = 0;
        // WUNTRACED makes this return for stops as well as for the end; after a stop the loop goes
        // on waiting.
        if (::waitpid(program, &status, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            ::_exit(125);
        }
        if (WIFSTOPPED(status)) {
            char stopped = 's';
            if (::write(control, &stopped, 1) != 1) ::_exit(125);
        } else if (WIFEXITED(status)) {
            ::_exit(WEXITSTATUS(status));
        } else if (WIFSIGNALED(status)) {
            ::_exit(128 + WTERMSIG(status));
        }
    }
}

void set_close_on_exec(int fd) { ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC); }

}  // namespace

PtySession::PtySession(const std::filesystem::path& executable,
                       const std::vector<std::string>& arguments, const SessionOptions& options)
{
    // It would run this build's program, not the Windows one under test.
    auto inside = executable.lexically_relative(SUITE_BUILD_DIR);
    // A path below the build directory has a relative form that does not begin with "..". The
    // failure is recorded, but the constructor carries on.
    if (windows_build() && !inside.empty() && *inside.begin() != "..")
        ADD_FAILURE() << "a test on a pseudo-terminal skips for a Windows build (suite::needs_pty)";
    // O_NOCTTY keeps the test process from taking this terminal as its own.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    set_close_on_exec(master_);
    const char* name = ::ptsname(master_);
    if (!name) throw std::runtime_error("no pseudo-terminal name");
    // Copied, because ptsname may reuse its buffer at the next call.
    std::string terminal = name;
    slave_ = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
    if (slave_ < 0) throw std::runtime_error("cannot open " + terminal);
    set_close_on_exec(slave_);
    // Set before the fork, so the program finds the right size from its first look.
    resize(options.window);
    Environment environment = with_clocks(options.environment, std::nullopt, options.fast_clock);
    int control[2];
    if (::pipe(control) != 0) throw std::runtime_error("pipe failed");
    for (int fd : control) set_close_on_exec(fd);

    shell_ = ::fork();
    if (shell_ < 0) throw std::runtime_error("fork failed");
    if (shell_ == 0) {
        // Close-on-exec does not help here, as the shell process never calls exec.
        for (int fd : {control[0], master_, slave_}) ::close(fd);
        be_shell(terminal, control[1], executable, arguments, options.stdout_to, options.directory,
                 environment);
    }
    ::close(control[1]);
    // With the test's copy of the writing end closed, the shell's end hangs up the pipe, which
    // wait_for_stop relies on.
    control_ = control[0];
    // The pid comes only once the program's process exists; ten seconds without it count as a
    // failed start.
    pollfd fd{control_, POLLIN, 0};
    if (::poll(&fd, 1, 10000) <= 0 || ::read(control_, &pid_, sizeof pid_) != sizeof pid_) {
        pid_ = -1;
        throw std::runtime_error("the program did not start");
    }
}

PtySession::~PtySession()
{
    // A known status means the shell has already been reaped. Otherwise killing the program, even
    // a stopped one, makes the shell end by itself, and it is then waited for so that no zombie
    // remains.
    if (!status_) {
        if (pid_ > 0)
            ::kill(pid_, SIGKILL);
        else
            ::kill(shell_, SIGKILL);
        int ignored;
        ::waitpid(shell_, &ignored, 0);
    }
    for (int fd : {master_, slave_, control_})
        if (fd >= 0) ::close(fd);
}

void PtySession::send(std::string_view keys)
{
    // A write may take only some of the bytes, so the rest is offered again; an error drops what
    // is left without a report.
    while (!keys.empty()) {
        ssize_t n = ::write(master_, keys.data(), keys.size());
        if (n <= 0) return;
        keys.remove_prefix(static_cast<std::size_t>(n));
    }
}

void PtySession::shell_writes(std::string_view text)
{
    // Written on the program's side of the terminal, so the text comes back through the master and
    // joins the output.
    while (!text.empty()) {
        ssize_t n = ::write(slave_, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool PtySession::read_some(milliseconds timeout)
{
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    raw_.append(buffer, static_cast<std::size_t>(n));
    // Rebuilt from all the raw bytes, because a bracket may be split between two reads: "\x1b[?20"
    // stays in the output until "26h" arrives, and then the whole goes.
    output_ = raw_;
    for (std::string_view bracket : {"\x1b[?2026h", "\x1b[?2026l"})
        for (auto at = output_.find(bracket); at != std::string::npos;
             at = output_.find(bracket, at))
            output_.erase(at, bracket.size());
    return true;
}

bool PtySession::wait_for(std::string_view wanted, milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // The search covers everything shown since the start, so text that appeared before the call
    // counts at once.
    while (output_.find(wanted) == std::string::npos) {
        milliseconds left = left_until(deadline);
        if (left.count() == 0) return false;
        // The end is looked for only after a quiet slice. wait_exit reads what remained, hence one
        // last search before giving up.
        if (!read_some(std::min(left, slice)) && wait_exit(milliseconds(0)))
            return output_.find(wanted) != std::string::npos;
    }
    return true;
}

void PtySession::drain(milliseconds period)
{
    auto deadline = std::chrono::steady_clock::now() + period;
    // A failing read can return at once; the short sleep keeps the loop from spinning until the
    // deadline.
    for (milliseconds left; (left = left_until(deadline)).count() > 0;)
        if (!read_some(left)) std::this_thread::sleep_for(milliseconds(5));
}

std::optional<int> PtySession::wait_exit(milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        int wstatus = 0;
        // Tried before the deadline is checked, so a timeout of zero still notices a shell that
        // has ended.
        if (::waitpid(shell_, &wstatus, WNOHANG) == shell_) {
            // The shell's own exit status already holds 128 + N for the program, 137 after
            // SIGKILL; the second form covers a signal that ended the shell itself.
            status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
            // Collects the output still waiting in the terminal, so that it is complete once a
            // status is known.
            while (read_some(milliseconds(0))) {
            }
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        read_some(milliseconds(10));  // keep the terminal from filling up
    }
    return status_;
}

// Reaches the program's process alone, whereas Ctrl-C typed at the terminal signals its whole
// foreground group.
void PtySession::signal(int sig) { ::kill(pid_, sig); }

void PtySession::resize(Window window)
{
#ifdef TIOCSWINSZ
    // The kernel sends SIGWINCH to the foreground group when the size really changes.
    winsize size{};
    size.ws_row = static_cast<unsigned short>(window.rows);
    size.ws_col = static_cast<unsigned short>(window.columns);
    ::ioctl(slave_, TIOCSWINSZ, &size);
#endif
}

bool PtySession::wait_for_stop(milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pollfd fds[2] = {{control_, POLLIN, 0}, {master_, POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(left_until(deadline).count())) <= 0) return false;
        if (fds[1].revents & POLLIN) read_some(milliseconds(0));
        // Each stop is one byte, and one call consumes one. The byte is read before the hang-up is
        // considered, so a stop reported just before the shell ended still counts.
        char report = 0;
        if ((fds[0].revents & POLLIN) && ::read(control_, &report, 1) == 1 && report == 's')
            return true;
        if (fds[0].revents & POLLHUP) return false;  // the shell has ended
    }
}

// SIGCONT is enough: the shell here does not take the terminal back at a stop, so the program's
// group still has it.
void PtySession::resume() { ::kill(pid_, SIGCONT); }

std::string PtySession::input_left()
{
    termios modes{};
    if (::tcgetattr(slave_, &modes) != 0) return {};
    // Outside canonical mode an unfinished line can be read too, and with VMIN and VTIME at 0 a
    // read returns at once when nothing is left. TCSANOW changes modes without discarding input,
    // and the old modes are put back afterwards.
    termios at_once = modes;
    at_once.c_lflag &= static_cast<tcflag_t>(~ICANON);
    at_once.c_cc[VMIN] = 0;
    at_once.c_cc[VTIME] = 0;
    ::tcsetattr(slave_, TCSANOW, &at_once);
    std::string left;
    char buffer[256];
    for (ssize_t n; (n = ::read(slave_, buffer, sizeof buffer)) > 0;)
        left.append(buffer, static_cast<std::size_t>(n));
    ::tcsetattr(slave_, TCSANOW, &modes);
    return left;
}

bool PtySession::wait_for_local_modes(tcflag_t wanted, tcflag_t mask, milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // Bits outside the mask are ignored; wanted must lie within it, or the two could never be
    // equal.
    while ((modes().c_lflag & mask) != wanted) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        read_some(milliseconds(2));
    }
    return true;
}

bool PtySession::wait_for_key_read(milliseconds timeout)
{
    // Both flags must be off; a terminal that has only stopped echoing does not count.
    return wait_for_local_modes(0, ICANON | ECHO, timeout);
}

bool PtySession::wait_for_line_read(milliseconds timeout) { return wait_for_key_read(timeout); }

termios PtySession::modes() const
{
    // Asked through the test's own open side, so it works after the program has ended; the modes
    // are all zero if the call fails.
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
}

}  // namespace suite
