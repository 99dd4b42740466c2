// Runs a program on a pseudo-terminal, as a person at a real terminal would:
// keys are sent to it, and what it shows is read back.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <utility>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace suite {

// How the program starts: its working directory (empty: the test's own) and
// variables set on top of the test's environment, where an empty value
// unsets one. TERM is "xterm" unless set here, so that what the program
// writes does not depend on the terminal the tests themselves run in.
struct PtyOptions {
    std::filesystem::path directory;
    std::vector<std::pair<std::string, std::string>> environment;
};

class PtySession {
public:
    // Starts executable with its standard input and output on the terminal.
    // With stdout_to, standard output goes to that file instead.
    explicit PtySession(const std::filesystem::path& executable,
                        const std::vector<std::string>& arguments = {},
                        const std::filesystem::path& stdout_to = {},
                        const PtyOptions& options = {});
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    void send(std::string_view keys);
    // Reads until the screen output contains `wanted`; false on timeout.
    bool wait_for(std::string_view wanted,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Reads whatever arrives within `period`.
    void drain(std::chrono::milliseconds period);
    // The exit status (128 + N after signal N), or nothing if still running.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void signal(int sig);
    // The terminal's current modes, as the program left them.
    termios modes() const;
    // Waits until the program reads single keys (the terminal is out of line
    // mode), so that a key sent next is taken raw; false on timeout.
    bool wait_for_key_read(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Waits until the program reads a line with echo, as at a prompt.
    bool wait_for_line_read(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    const std::string& output() const { return output_; }
    pid_t pid() const { return pid_; }

private:
    bool read_some(std::chrono::milliseconds timeout);
    bool wait_for_local_modes(tcflag_t wanted, tcflag_t mask, std::chrono::milliseconds timeout);
    int master_ = -1;
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string output_;
};

}  // namespace suite
