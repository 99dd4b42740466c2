// The live console: every operation performed on the platform's terminal.
//
// What the programs rely on is written here once, the same on every
// platform: the pause line, the code-page report, the locale rule, and
// waits that keep their pace. Where standard input is not a terminal, a key
// is the next character of the input, as the recording backend takes it.
//
// At a terminal (input and output both), the program holds the keyboard from
// its start to its end: the terminal stays in raw mode, keys typed at any
// time wait for the next read, a key read takes one whole key and a line read
// goes through the library's line editor. Where only input is a terminal,
// there is no screen to keep clean: the terminal keeps its own line mode and
// leaves it only for a key read. Whatever output is a terminal gets the
// programs' text through the control filter.
//
// What goes to a terminal is held and shown in one piece at each wait, key
// read and line read, and at the end: a frame, its clear included, is never
// seen half drawn. A program's flush in the middle of a line (a prompt, a "please
// wait" before a long count) shows it at once too.
#include <clocale>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <vector>

#include <console/console.h>

#include "common/input_character.h"
#include "common/prepare_line_input.h"
#include "common/standard_output.h"
#include "live/color_code.h"
#include "live/control_filter.h"
#include "live/edited_input.h"
#include "live/platform.h"

namespace console {
namespace {

bool holds_keyboard() { return platform::input_is_terminal() && platform::output_is_terminal(); }

// The programs' text on its way to the terminal, held by the platform.
class terminal_text : public std::streambuf {
protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        if (n > 0) {
            platform::write(std::string_view(s, static_cast<std::size_t>(n)));
            line_open_ = s[n - 1] != '\n';
            unflushed_ = true;
        }
        return n;
    }
    // A flush at the end of a line waits for the frame's end; one in the
    // middle of a line is meant to be seen now.
    int sync() override
    {
        if (line_open_ && unflushed_) show_now();
        unflushed_ = false;
        return 0;
    }

private:
    static void show_now()
    {
        if (int error = platform::flush()) output_failed(error);
    }
    bool line_open_ = false;
    bool unflushed_ = false;  // text written since the last flush
};

// The stream buffers standard input and output had before the terminal's
// took their place, and the filter of the text shown; all kept to the end.
std::streambuf* original_input = nullptr;
std::streambuf* original_output = nullptr;
control_filter* shown_text = nullptr;

// What is held is shown; an output that fails ends the program.
void show()
{
    std::cout.flush();
    int error = platform::output_is_terminal() ? platform::flush() : standard_output_error();
    if (error) output_failed(error);
}

void restore_at_exit()
{
    std::cout.flush();
    if (shown_text) shown_text->finish();
    int error = platform::output_is_terminal() ? platform::flush() : 0;
    if (original_output) std::cout.rdbuf(original_output);
    if (original_input) std::cin.rdbuf(original_input);
    if (!error) error = standard_output_error();
    platform::restore();
    if (error) {
        report_output_failure(error);
        std::_Exit(output_failed_status);
    }
}

// Every operation starts here. The platform starts once: with the program,
// below, or at an operation called by an earlier static object.
void ready()
{
    static const bool started = [] {
        platform::start();
        if (platform::output_is_terminal()) {
            static terminal_text terminal;
            static control_filter filter(&terminal);
            shown_text = &filter;
            original_output = std::cout.rdbuf(&filter);
        }
        if (holds_keyboard()) {
            platform::raw_mode();
            static edited_input lines;
            original_input = std::cin.rdbuf(&lines);
        }
        std::atexit(restore_at_exit);
        return true;
    }();
    (void)started;
    std::cout.flush();
    if (!platform::output_is_terminal()) check_standard_output();
}

// The console starts with the program, before main: the keyboard is held and
// the text filtered before the program writes anything. What the start reads
// is constant data or made on first use, never another file's global, which
// may not be made yet.
const bool started_with_the_program = (ready(), true);

using steady = std::chrono::steady_clock;

// How late the last wait woke up. The next wait is shortened by it, so that
// the wake-up lateness of many short delays and tones does not add up over
// an animation or a typed text; the program's own work between waits still
// takes its time on top.
steady::duration lateness{};

steady::time_point next_deadline(int ms)
{
    return steady::now() + std::chrono::milliseconds(ms > 0 ? ms : 0) - lateness;
}

void wait_until(steady::time_point deadline)
{
    platform::sleep_until(deadline);
    auto late = steady::now() - deadline;
    lateness = late < std::chrono::milliseconds(2) ? late : steady::duration{};
}

}  // namespace

void prepare_line_input()
{
    ready();
    show();
}

// Held with the screen that follows it: what it hides was never seen, and
// the frame after it goes out in the same write.
void clear_screen()
{
    ready();
    if (platform::output_is_terminal()) platform::clear();
}

int pause_for_key()
{
    std::cout << "Press any key to continue . . . ";
    read_key();
    std::cout << '\n';
    return 0;
}

void set_console_colors(std::string_view code)
{
    ready();
    auto chosen = parse_color_code(code);
    if (chosen && platform::output_is_terminal()) platform::set_window_colours(*chosen);
}

void set_text_attribute(int attribute)
{
    ready();
    if (platform::output_is_terminal()) platform::set_colours(attribute_colours(attribute));
}

// A terminal that speaks UTF-8 needs no code page; the interpreter's form of
// the command still shows its report, which the caller then clears.
void use_code_page_1251(code_page_report report)
{
    if (report == code_page_report::shown) std::cout << "Active code page: 1251\n";
}

// Where no Bulgarian locale is installed the locale stays as it is. Numbers
// are always read and written with a point, whatever the locale.
void use_bulgarian_locale(locale_category category)
{
    int lc = category == locale_category::all ? LC_ALL : LC_CTYPE;
    for (const char* name : {"bg_BG.UTF-8", "bg_BG.utf8", "bg_BG"})
        if (std::setlocale(lc, name)) break;
    std::setlocale(LC_NUMERIC, "C");
}

void set_console_title(std::string_view title)
{
    ready();
    if (platform::output_is_terminal()) platform::set_title(title);
}

void set_console_width(int columns)
{
    ready();
    if (columns > 0 && platform::output_is_terminal()) platform::request_width(columns);
}

void beep(int frequency_hz, int duration_ms)
{
    auto deadline = next_deadline(duration_ms);
    ready();
    show();
    if (frequency_hz > 0 && duration_ms > 0) platform::start_tone(frequency_hz, duration_ms);
    wait_until(deadline);
}

void sleep_ms(int ms)
{
    auto deadline = next_deadline(ms);
    ready();
    show();
    wait_until(deadline);
}

int read_key()
{
    ready();
    show();
    if (!platform::input_is_terminal()) return next_input_character();
    if (!holds_keyboard()) platform::raw_mode();
    int code = next_key().code;
    if (!holds_keyboard()) platform::line_mode();
    return code == keyboard::special ? 0 : code;
}

namespace {

// A wave file is looked up in the working directory, then beside the program
// (where the build puts the suite's sounds), then in the suite's data folder
// of an install. Found nowhere, or not a regular file (loading a FIFO would
// hang), it is silence.
std::optional<std::filesystem::path> find_wave(std::string_view file)
{
    std::filesystem::path name(file);
    std::vector<std::filesystem::path> candidates{name};
    std::filesystem::path program = platform::program_directory();
    if (name.is_relative() && !program.empty()) {
        candidates.push_back(program / name);
        candidates.push_back(program / SUITE_DATA_FROM_PROGRAMS / name);
    }
    std::error_code error;
    for (const auto& wave : candidates)
        if (std::filesystem::is_regular_file(wave, error)) return wave;
    return std::nullopt;
}

}  // namespace

void play_sound_async(std::string_view file)
{
    ready();
    if (auto wave = find_wave(file)) platform::play_wave(wave->string());
}

}  // namespace console
