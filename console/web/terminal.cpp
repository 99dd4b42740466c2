// The browser platform: a terminal on a web page, driven from WebAssembly.
//
// Text and the POSIX platform's escape sequences go to standard output,
// which the page feeds to its terminal. Keys, sleeps, tones and wave sounds
// are the page's (page.js): a wait is an await, which Asyncify turns into a
// blocking call, so the program reads as it does on any other platform.
//
// The page's terminal does not echo: a line read echoes what it takes, so
// keys typed while the program waits stay unseen until the next line read
// shows them. Ctrl-C ends the program at its next wait, as SIGINT would;
// Ctrl-D at the start of a line read is the end of input.
#include <unistd.h>

#include <cstdlib>
#include <emscripten.h>
#include <iostream>
#include <streambuf>
#include <string>

#include "core/platform.h"
#include "core/utf8.h"
#include "posix/ansi.h"

namespace console::platform {
namespace {

// What the page answers for a wait cut short by Ctrl-C.
constexpr int interrupt = -2;

// clang-format off
EM_JS(int, page_take_byte, (), { return Module.page.takeByte(); });
EM_ASYNC_JS(int, page_wait_byte, (), { return await Module.page.waitByte(); });
EM_ASYNC_JS(int, page_sleep, (double ms), { return await Module.page.sleep(ms); });
EM_JS(void, page_tone, (int hz, int ms), { Module.page.tone(hz, ms); });
EM_JS(void, page_wave, (const char* path), { Module.page.playWave(UTF8ToString(path)); });
// clang-format on

bool colours_changed = false;

void write_raw(std::string_view s)
{
    while (!s.empty()) {
        ssize_t n = ::write(STDOUT_FILENO, s.data(), s.size());
        if (n <= 0) return;
        s.remove_prefix(static_cast<std::size_t>(n));
    }
}

// What SIGINT does on a terminal: the terminal restored, the program gone,
// with the status a shell reports for it.
[[noreturn]] void interrupted()
{
    std::cout.flush();
    restore();
    std::_Exit(130);
}

// The next byte typed, waiting for it; a byte already queued is taken
// without leaving the program.
int next_byte()
{
    int byte = page_take_byte();
    if (byte < 0) byte = page_wait_byte();
    if (byte == interrupt) interrupted();
    return byte;
}

// One key: a whole UTF-8 character, or a whole escape sequence (an arrow or
// a function key), which the page hands over in one piece. Its bytes are
// left in `bytes`.
int next_key(std::string& bytes)
{
    int lead = next_byte();
    bytes.assign(1, static_cast<char>(lead));
    if (lead == 0x1B) {
        // ESC [ parameters final, ESC O letter, or ESC and one key (Alt).
        int next = page_take_byte();
        if (next < 0) return lead;
        bytes += static_cast<char>(next);
        if (next == '[' || next == 'O')
            for (int b = page_take_byte(); b >= 0; b = page_take_byte()) {
                bytes += static_cast<char>(b);
                if (next == 'O' || (b >= 0x40 && b <= 0x7E)) break;
            }
        return lead;
    }
    int pending = -2;
    auto peek = [&] {
        if (pending == -2) pending = page_take_byte();
        return pending;
    };
    return utf8::decode(static_cast<unsigned char>(lead), peek, [&] {
        bytes += static_cast<char>(pending);
        pending = -2;
    });
}

// One line from the terminal, echoed as it is typed; Backspace takes back a
// whole character. False at Ctrl-D on an empty line.
bool read_terminal_line(std::string& line)
{
    line.clear();
    std::string bytes;
    for (;;) {
        int key = next_key(bytes);
        if (key == '\r' || key == '\n') {
            write_raw("\n");
            line += '\n';
            return true;
        }
        if (key == 0x04 && line.empty()) return false;
        if (key == 0x7F || key == '\b') {
            if (line.empty()) continue;
            std::size_t at = line.size() - 1;
            while (at > 0 && utf8::is_continuation(static_cast<unsigned char>(line[at]))) --at;
            line.erase(at);
            write_raw("\b \b");
            continue;
        }
        if (key < 0x20 && key != '\t') continue;  // other controls and escape sequences
        write_raw(bytes);
        line += bytes;
    }
}

// Standard input on the page: the terminal's lines, one at a time.
class terminal_input : public std::streambuf {
protected:
    int_type underflow() override
    {
        if (gptr() == egptr()) {
            if (!read_terminal_line(line_)) return traits_type::eof();
            setg(line_.data(), line_.data(), line_.data() + line_.size());
        }
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string line_;
};

}  // namespace

void start()
{
    static terminal_input input;
    std::cin.rdbuf(&input);
}

bool input_is_terminal() { return true; }
bool output_is_terminal() { return true; }

void write(std::string_view bytes) { write_raw(bytes); }

int read_key()
{
    std::string bytes;
    int key = next_key(bytes);
    return key == '\r' ? '\n' : key;  // Enter, as a terminal's input gives it
}

// Echo belongs to the line reads alone, so neither mode changes anything.
void line_mode() {}
void wait_mode() {}

void restore()
{
    if (colours_changed) write_raw(ansi::reset);
    colours_changed = false;
}

void sleep_until(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return;
        if (page_sleep(std::chrono::duration<double, std::milli>(left).count()) == interrupt)
            interrupted();
    }
}

void clear() { write_raw(ansi::clear); }

void set_colours(colours c)
{
    colours_changed = true;
    write_raw(ansi::colour_sequence(c));
}

// The page shows the title as its own and takes its title back at the end.
void set_title(std::string_view title) { write_raw(ansi::title_sequence(title)); }

void request_width(int columns) { write_raw(ansi::width_sequence(columns)); }

void start_tone(int frequency_hz, int duration_ms) { page_tone(frequency_hz, duration_ms); }

void play_wave(std::string_view file) { page_wave(std::string(file).c_str()); }

// The files a program ships with (the suite's wave files) are put here.
std::filesystem::path program_directory() { return "/program"; }

}  // namespace console::platform
