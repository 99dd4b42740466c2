/*
 * Runs a program as a child process and turns what it wrote into a Transcript. run and
 * run_terminal choose the path and hand it to run_process, which calls run_once and, through wine,
 * repeats a run that wine spoiled. run_once forks, applies the Options in the child before exec,
 * and in the parent feeds the input and drains both outputs in one poll loop, under a deadline and
 * a size cap. parse_transcript then splits standard output at the bracket marks.
 * without_privileges must come before the run, since it works by setting options.user.
 */
#include "run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <stdexcept>

#ifndef SUITE_BUILD_DIR
#error "SUITE_BUILD_DIR must name the build directory"
#endif

namespace suite {
namespace {

// Each mark takes three bytes in UTF-8, so offsets past one must use its size() and not 1.
constexpr std::string_view open_mark = "\u27E6", close_mark = "\u27E7";

void append_text(Transcript& t, std::string_view piece)
{
    if (piece.empty()) return;
    t.text += piece;
    // Text that follows text extends the last event, so two text events never stand side by side.
    // Empty pieces were dropped above, so adjacent markers have no empty event between them.
    if (!t.events.empty() && !t.events.back().is_marker)
        t.events.back().value += piece;
    else
        t.events.push_back({false, std::string(piece)});
}

// Owns both ends of a pipe and closes whatever has not been taken out; -1 stands for an end it no
// longer owns.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe()
    {
        if (::pipe(fd) != 0) throw std::runtime_error("pipe failed");
        // Without this flag the program would inherit every pipe end, hold the write end of its
        // own input open and never see end of file. The copies dup2 makes in the child do not
        // carry the flag, so the standard streams survive exec.
        for (int f : fd) ::fcntl(f, F_SETFD, FD_CLOEXEC);
    }
    ~Pipe()
    {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    // Passes ownership of one end to the caller: the slot becomes -1, so the destructor will not
    // close that descriptor a second time.
    int take(int i)
    {
        int f = fd[i];
        fd[i] = -1;
        return f;
    }
};

}  // namespace

std::size_t Transcript::count(std::string_view marker) const
{
    std::size_t n = 0;
    for (const auto& m : markers) n += m == marker;
    return n;
}

std::vector<std::string> Transcript::markers_starting(std::string_view prefix) const
{
    std::vector<std::string> found;
    // A marker shorter than the prefix compares unequal, and an empty prefix matches every marker.
    for (const auto& m : markers)
        if (m.compare(0, prefix.size(), prefix) == 0) found.push_back(m);
    return found;
}

Transcript parse_transcript(std::string raw)
{
    Transcript t;
    std::string_view rest = raw;
    while (!rest.empty()) {
        auto open = rest.find(open_mark);
        // An opening mark with no closing one after it ends the loop, and the remainder, mark
        // included, is kept as text. A recording cut off inside a marker therefore loses nothing.
        if (open == std::string_view::npos) break;
        auto close = rest.find(close_mark, open);
        if (close == std::string_view::npos) break;
        append_text(t, rest.substr(0, open));
        // For "a⟦cls⟧b", open is 1 and close is 7, so the name is the 7 - 1 - 3 = 3 bytes from
        // offset 4, and the 10 bytes up to the end of the closing mark are then dropped, leaving
        // "b".
        std::string marker(rest.substr(open + open_mark.size(), close - open - open_mark.size()));
        t.markers.push_back(marker);
        t.events.push_back({true, std::move(marker)});
        rest.remove_prefix(close + close_mark.size());
    }
    append_text(t, rest);
    // Moved only now, because rest is a view into raw until the last piece is appended.
    t.raw = std::move(raw);
    return t;
}

std::filesystem::path trace_program(std::string_view program)
{
    return std::filesystem::path(SUITE_BUILD_DIR) / "trace" / program;
}

std::filesystem::path terminal_program(std::string_view program)
{
    return std::filesystem::path(SUITE_BUILD_DIR) / "bin" / program;
}

bool windows_build()
{
    // A variable that is set but empty counts as no Windows build.
    const char* folder = std::getenv("SUITE_WINDOWS_BUILD");
    return folder && *folder;
}

namespace {

// The command that runs an executable: itself, or its Windows twin.
std::vector<std::string> command_for(const std::filesystem::path& executable)
{
    // Compares the paths as text, without touching the disk. With a build directory /b, /b/bin/x
    // gives bin/x and has a twin, while /usr/bin/cat gives ../usr/bin/cat and is run as it is.
    auto inside = executable.lexically_relative(SUITE_BUILD_DIR);
    if (!windows_build() || inside.empty() || *inside.begin() == "..") return {executable};
    auto twin = std::filesystem::path(std::getenv("SUITE_WINDOWS_BUILD")) / inside;
    return {"wine", twin.string() + ".exe"};
}

// A user and the one group a program run as that user has.
struct Identity {
    uid_t user;
    gid_t group;
};

Identity identity_of(unsigned user)
{
    const passwd* entry = ::getpwuid(user);
    // A user number without a passwd entry gets a group of the same number.
    return {user, entry ? entry->pw_gid : static_cast<gid_t>(user)};
}

// In the child: the superuser's rights and groups given up for the user's.
bool become(const Identity& who)
{
    // The user must change last: once the superuser's rights are gone, the groups can no longer be
    // changed. A failure at any step stops the chain.
    return ::setgroups(0, nullptr) == 0 && ::setgid(who.group) == 0 && ::setuid(who.user) == 0;
}

}  // namespace

std::optional<std::string> without_privileges(Options& options)
{
    // An ordinary user is already subject to file permissions, so options stays as it was.
    if (::geteuid() != 0) return std::nullopt;
    if (windows_build()) return "wine runs as one user only";
    // Tried once in a child: a container may hold no user but root.
    static const std::optional<unsigned> nobody = []() -> std::optional<unsigned> {
        const passwd* entry = ::getpwnam("nobody");
        Identity who = identity_of(entry ? entry->pw_uid : 65534);
        pid_t pid = ::fork();
        // _exit skips the exit handlers and buffered output the child inherited from the test
        // process.
        if (pid == 0) ::_exit(become(who) ? 0 : 1);
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            return std::nullopt;
        return who.user;
    }();
    // The trial's result, a failure included, is kept for the life of the test process.
    if (!nobody) return "the superuser cannot become another user here";
    options.user = *nobody;
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> with_clocks(
    std::vector<std::pair<std::string, std::string>> environment,
    std::optional<long long> fixed_time, bool fast_clock)
{
    std::vector<std::string> libraries;
    if (fixed_time) {
        libraries.push_back(SUITE_FIXED_TIME_LIBRARY);
        environment.push_back({"SUITE_FIXED_TIME", std::to_string(*fixed_time)});
    }
    if (fast_clock) {
        libraries.push_back(SUITE_FAST_CLOCK_LIBRARY);
        environment.push_back({"SUITE_CLOCK_SPEED", std::to_string(fast_clock_speed)});
    }
    if (libraries.empty()) return environment;
    std::string preload, asan;
    if (const char* given = std::getenv("ASAN_OPTIONS")) asan = given;
    for (const auto& [name, value] : environment) {
        // The last entry of a name wins here, as it does when run_once sets the variables in
        // order. An ASAN_OPTIONS entry also replaces the value inherited from the test process.
        if (name == "LD_PRELOAD") preload = value;
        if (name == "ASAN_OPTIONS") asan = value;
    }
    // Libraries go after those already asked for, joined by colons: "a.so" and the library "t.so"
    // give "a.so:t.so".
    for (const auto& library : libraries) preload += (preload.empty() ? "" : ":") + library;
    environment.push_back({"LD_PRELOAD", preload});
    // A sanitized program wants its runtime first; the clocks may come before it.
    environment.push_back({"ASAN_OPTIONS", asan + ":verify_asan_link_order=0"});
    return environment;
}

Transcript run(std::string_view program, std::string_view input, const Options& options)
{
    return run_process(trace_program(program), input, options);
}

Transcript run_terminal(std::string_view program, std::string_view input, const Options& options)
{
    return run_process(terminal_program(program), input, options);
}

namespace {

Transcript run_once(const std::filesystem::path& executable, std::string_view input,
                    const Options& options)
{
    std::vector<std::string> args = command_for(executable);
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not change or go away before exec.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::optional<Identity> who;
    if (options.user) who = identity_of(*options.user);

    Pipe in, out, err;
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(in.fd[0], STDIN_FILENO);
        ::dup2(out.fd[1], STDOUT_FILENO);
        if (!options.stdout_to.empty()) {
            int file = ::open(options.stdout_to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (file < 0 || ::dup2(file, STDOUT_FILENO) < 0) ::_exit(126);
        }
        ::dup2(err.fd[1], STDERR_FILENO);
        if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) ::_exit(126);
        // Opened while the path can still be followed: the other user may
        // not enter the folders that hold the build.
        int program = who && args[0].find('/') != std::string::npos
                          ? ::open(args[0].c_str(), O_RDONLY | O_CLOEXEC)
                          : -1;
        // Exit status 126 means the setup failed before exec and 127 that exec itself failed; the
        // parent sees either as the program's own status.
        if (who && !become(*who)) ::_exit(126);
        bool through_wine = args.front() == "wine";
        for (const auto& [name, value] : with_clocks(options.environment, options.fixed_time,
                                                     options.fast_clock && !through_wine))
            ::setenv(name.c_str(), value.c_str(), 1);
        // Returns only on failure, and then the path is tried by name. A bare name such as wine
        // has no opened file and goes straight to execvp, which searches PATH.
        if (program >= 0) ::fexecve(program, argv.data(), environ);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in.take(0));
    ::close(out.take(1));
    ::close(err.take(1));
    // The parent's ends leave their Pipe objects, since the loop closes each at its own moment and
    // marks it -1. The child's ends were closed just above; left open here, they would keep the
    // outputs from ever reaching end of file.
    int to_child = in.take(1), from_out = out.take(0), from_err = err.take(0);
    ::fcntl(to_child, F_SETFL, O_NONBLOCK);
    ::signal(SIGPIPE, SIG_IGN);  // a program may end before reading all its input

    std::string raw, errors;
    std::string_view pending = input;
    if (pending.empty()) {
        ::close(to_child);
        to_child = -1;
    }
    auto deadline = std::chrono::steady_clock::now() + options.timeout;
    bool timed_out = false, flooded = false;
    while (from_out >= 0 || from_err >= 0) {
        // Checked before each round of reads, so the text kept can pass the cap by at most one 64
        // KiB buffer per stream.
        if (raw.size() + errors.size() > options.output_cap) {
            flooded = true;
            break;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The cast drops fractions, so less than one millisecond left already counts as a timeout.
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        // poll skips entries whose descriptor is negative, so closed streams may keep their places
        // and the indexes stay fixed.
        pollfd fds[3] = {{to_child, POLLOUT, 0}, {from_out, POLLIN, 0}, {from_err, POLLIN, 0}};
        if (::poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        if (to_child >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // The descriptor does not block, so a large input goes in as the pipe has room. A
            // blocking write could hang for good against a program that is itself waiting for its
            // output to be read.
            ssize_t n = ::write(to_child, pending.data(), pending.size());
            if (n > 0) pending.remove_prefix(static_cast<std::size_t>(n));
            // An error such as EPIPE, from a program that has closed its input, drops the rest of
            // the input; the pipe is then closed below.
            if (n < 0 && errno != EAGAIN) pending = {};
            if (pending.empty()) {
                ::close(to_child);
                to_child = -1;
            }
        }
        for (int i : {1, 2}) {
            int& fd = i == 1 ? from_out : from_err;
            // A hang-up can arrive with data still in the pipe, so it leads to a read as well, and
            // the stream is closed only when read reports the end or an error.
            if (fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                (i == 1 ? raw : errors).append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR) {
                ::close(fd);
                fd = -1;
            }
        }
    }
    // Must come before waitpid, which would otherwise wait for a program that is still running.
    if (timed_out || flooded) ::kill(pid, SIGKILL);
    for (int fd : {to_child, from_out, from_err})
        if (fd >= 0) ::close(fd);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);

    Transcript t = parse_transcript(std::move(raw));
    t.errors = std::move(errors);
    t.timed_out = timed_out;
    t.flooded = flooded;
    // A run stopped by the kill above ends with 128 + 9 = 137.
    t.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return t;
}

// Wine itself now and then fails a run under load: before the program shows
// anything, or as its process ends (glibc's loader asserts, or the process
// is killed; a Windows program has no signals, and the tests kill only on a
// timeout or a flood). Such a run says nothing of the program and is made again.
bool failed_in_wine(const Transcript& t)
{
    // run_once's own kill gives the same status as a process killed under wine, so these runs are
    // ruled out first.
    if (t.timed_out || t.flooded) return false;
    bool nothing_at_all = t.raw.empty() && t.errors.empty() && t.status != 0;
    return nothing_at_all || t.status == 128 + SIGKILL ||
           t.errors.find("Inconsistency detected by ld.so") != std::string::npos;
}

}  // namespace

Transcript run_process(const std::filesystem::path& executable, std::string_view input,
                       const Options& options)
{
    Transcript t = run_once(executable, input, options);
    bool through_wine = command_for(executable).front() == "wine";
    // After two repeats the third result is returned, even if it failed the same way.
    for (int again = 0; again < 2 && through_wine && failed_in_wine(t); ++again)
        t = run_once(executable, input, options);
    return t;
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "suite-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
    // afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // With an error code remove_all reports failure without throwing filesystem errors, which a
    // destructor must not let out.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::filesystem::path& file)
{
    // Binary mode keeps line endings as they are. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void write_file(const std::filesystem::path& file, std::string_view contents)
{
    // Opening truncates, so earlier contents are replaced; the stream's destructor flushes and
    // closes the file.
    std::ofstream out(file, std::ios::binary);
    out << contents;
}

}  // namespace suite
