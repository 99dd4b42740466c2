// Runs a program on a pseudo-terminal, as a person at a real terminal would:
// keys are sent to it, and what it shows is read back. The program runs as a
// shell with job control runs it: in a process group of its own that has the
// terminal, below a small shell process that waits for it, so that Ctrl-Z
// really stops it and it can be continued.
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

// Variables set for the program on top of the test's own environment; an
// empty value unsets one.
using Environment = std::vector<std::pair<std::string, std::string>>;

// The terminal's window, in character cells.
struct Window {
    int rows = 40;
    int columns = 120;
};

// How a program is run on the terminal, beyond its arguments.
struct SessionOptions {
    std::filesystem::path directory;  // working directory; empty: the test's own
    // Standard output goes to this file instead of the terminal.
    std::filesystem::path stdout_to;
    // TERM is "xterm" unless this sets it, so that what the program writes
    // does not depend on the terminal the tests themselves run in.
    Environment environment;
    Window window;
    // The program's steady clock runs fast (see Options::fast_clock).
    bool fast_clock = false;
};

class PtySession {
public:
    // Starts executable with its standard input and output on the terminal.
    explicit PtySession(const std::filesystem::path& executable,
                        const std::vector<std::string>& arguments = {},
                        const SessionOptions& options = {});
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
    // The window takes another size; the program is told, as by a terminal.
    void resize(Window window);
    // The terminal's current modes, as the program left them.
    termios modes() const;
    // Waits until the program holds the keyboard: the terminal neither echoes
    // nor edits lines itself, so that what is sent next waits, unshown, for
    // the program's next read. At a terminal the console library holds it
    // from the program's start, before its first output, to its end, for key
    // and line reads alike: once the program has shown anything, what is
    // sent reaches its next read without these waits.
    bool wait_for_key_read(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool wait_for_line_read(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Waits until the program has stopped (after Ctrl-Z); false on timeout.
    bool wait_for_stop(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Continues a stopped program in the foreground, as the shell's `fg`.
    void resume();
    // Writes to the terminal as another program would, the shell while the
    // program is stopped, say: "[1]+  Stopped".
    void shell_writes(std::string_view text);
    // What the program left unread at the terminal: after it ends, the bytes
    // the shell would read next.
    std::string input_left();

    // What the program showed: every byte it wrote, without the brackets of
    // synchronized output, which show nothing themselves.
    const std::string& output() const { return output_; }
    // Every byte it wrote, those brackets included.
    const std::string& raw_output() const { return raw_; }
    pid_t pid() const { return pid_; }

private:
    bool read_some(std::chrono::milliseconds timeout);
    bool wait_for_local_modes(tcflag_t wanted, tcflag_t mask, std::chrono::milliseconds timeout);
    int master_ = -1;
    int slave_ = -1;    // held open, so that the terminal outlives the program
    int control_ = -1;  // the shell's reports: the program's pid, then its stops
    pid_t pid_ = -1;
    pid_t shell_ = -1;
    std::optional<int> status_;
    std::string output_, raw_;
};

}  // namespace suite
