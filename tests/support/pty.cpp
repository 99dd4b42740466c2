#include "pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

namespace suite {

PtySession::PtySession(const std::filesystem::path& executable,
                       const std::vector<std::string>& arguments,
                       const std::filesystem::path& stdout_to, const PtyOptions& options)
{
    winsize size{};
    size.ws_row = 40;
    size.ws_col = 120;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
        if (!stdout_to.empty()) {
            int fd = ::open(stdout_to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) ::_exit(126);
            ::dup2(fd, STDOUT_FILENO);
            ::close(fd);
        }
        if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) ::_exit(126);
        ::setenv("TERM", "xterm", 1);
        for (const auto& [name, value] : options.environment) {
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        std::string path = executable.string();
        argv.push_back(path.data());
        std::vector<std::string> args = arguments;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
}

PtySession::~PtySession()
{
    if (!status_) {
        ::kill(pid_, SIGKILL);
        int ignored;
        ::waitpid(pid_, &ignored, 0);
    }
    if (master_ >= 0) ::close(master_);
}

void PtySession::send(std::string_view keys)
{
    while (!keys.empty()) {
        ssize_t n = ::write(master_, keys.data(), keys.size());
        if (n <= 0) return;
        keys.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool PtySession::read_some(std::chrono::milliseconds timeout)
{
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;  // EIO once the program has closed its side
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

bool PtySession::wait_for(std::string_view wanted, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (output_.find(wanted) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (!read_some(left) && wait_exit(std::chrono::milliseconds(0)))
            return output_.find(wanted) != std::string::npos;
    }
    return true;
}

void PtySession::drain(std::chrono::milliseconds period)
{
    auto deadline = std::chrono::steady_clock::now() + period;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        if (!read_some(left)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::optional<int> PtySession::wait_exit(std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        int wstatus = 0;
        pid_t done = ::waitpid(pid_, &wstatus, WNOHANG);
        if (done == pid_) {
            status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        read_some(std::chrono::milliseconds(10));  // keep the terminal from filling up
    }
    return status_;
}

void PtySession::signal(int sig) { ::kill(pid_, sig); }

bool PtySession::wait_for_local_modes(tcflag_t wanted, tcflag_t mask,
                                      std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while ((modes().c_lflag & mask) != wanted) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        read_some(std::chrono::milliseconds(2));
    }
    return true;
}

bool PtySession::wait_for_key_read(std::chrono::milliseconds timeout)
{
    return wait_for_local_modes(0, ICANON, timeout);
}

bool PtySession::wait_for_line_read(std::chrono::milliseconds timeout)
{
    return wait_for_local_modes(ICANON | ECHO, ICANON | ECHO, timeout);
}

termios PtySession::modes() const
{
    termios t{};
    ::tcgetattr(master_, &t);
    return t;
}

}  // namespace suite
