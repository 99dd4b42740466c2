// Recording backend: performs no console effect. Each operation writes its
// marker into standard output, in line with the program's text, and returns
// at once, so tests see what a person would see and hear, in order.
#include <iostream>
#include <string>

#include <console/console.h>

#include "common/input_character.h"
#include "common/prepare_line_input.h"

namespace console {
namespace {

constexpr std::string_view open_mark = "\u27E6", close_mark = "\u27E7";

void marker(std::string_view name) { std::cout << open_mark << name << close_mark; }

void marker(std::string_view name, std::string_view args)
{
    std::cout << open_mark << name << ' ' << args << close_mark;
}

void marker(std::string_view name, long long a) { marker(name, std::to_string(a)); }

}  // namespace

void clear_screen() { marker("cls"); }

int pause_for_key()
{
    marker("pause");
    next_input_character();
    return 0;
}

void set_console_colors(std::string_view code) { marker("color", code); }
void set_text_attribute(int attribute) { marker("attr", attribute); }

void use_code_page_1251(code_page_report report)
{
    marker("codepage", report == code_page_report::shown ? "1251 report" : "1251");
}

void use_bulgarian_locale(locale_category category)
{
    marker("locale", category == locale_category::all ? "all" : "ctype");
}

void set_console_title(std::string_view title) { marker("title", title); }
void set_console_width(int columns) { marker("width", columns); }

void beep(int frequency_hz, int duration_ms)
{
    marker("beep", std::to_string(frequency_hz) + ' ' + std::to_string(duration_ms));
}

void sleep_ms(int ms) { marker("sleep", ms); }

int read_key()
{
    marker("key");
    return next_input_character();
}

void play_sound_async(std::string_view file) { marker("sound", file); }

void prepare_line_input() {}

}  // namespace console
