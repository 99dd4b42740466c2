// The launcher on a POSIX system: the program replaces it (execv) when named
// on the command line, and is spawned and waited for from the list, as
// system() would run it but without a shell.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <errno.h>
#include <spawn.h>

#include "live/platform.h"
#include "system.h"

extern char** environ;

namespace launcher {

// Asked of the system as the programs ask it for their wave files; where it
// cannot tell, a launcher started by its path still knows it.
std::optional<std::filesystem::path> own_folder(const char* argv0)
{
    std::filesystem::path folder = console::platform::program_directory();
    if (!folder.empty()) return folder;
    std::error_code error;
    if (!argv0 || !std::strchr(argv0, '/')) return std::nullopt;
    auto self = std::filesystem::canonical(argv0, error);
    if (error) return std::nullopt;
    return self.parent_path();
}

namespace {

void write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

void write_out(std::string_view text) { write_all(STDOUT_FILENO, text); }
void write_error(std::string_view text) { write_all(STDERR_FILENO, text); }

std::optional<std::string> read_line()
{
    std::string line;
    for (;;) {
        char c;
        ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (line.empty()) return std::nullopt;
            return line;
        }
        if (c == '\n') return line;
        line += c;
    }
}

Ended run_and_wait(const std::filesystem::path& program, const std::string& name)
{
    // While the program runs, Ctrl-C and Ctrl-\ are its own: the launcher
    // ignores them and the program starts with their default actions.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction old_int {
    }, old_quit{};
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::string argv0 = name;
    char* argv[] = {argv0.data(), nullptr};
    pid_t pid = 0;
    int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);

    Ended ended;
    if (error != 0) {
        ended = {error == ENOENT ? 127 : 126, std::strerror(error)};
    } else {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ended.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    return ended;
}

Ended run_instead(const std::filesystem::path& program, const std::string& name)
{
    std::string argv0 = name;
    char* argv[] = {argv0.data(), nullptr};
    ::execv(program.c_str(), argv);
    return {errno == ENOENT ? 127 : 126, std::strerror(errno)};
}

}  // namespace launcher
