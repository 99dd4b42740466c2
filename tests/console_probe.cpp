// Drives the console operations from its arguments, one operation each, so
// the tests can watch the terminal backend at work:
//   say:TEXT  cls  color:CODE  attr:N  title:TEXT  width:N  sleep:MS
//   beep:HZ:MS  key  pause  int  line  sound:FILE  codepage  locale  type:TEXT  clock
// A key read prints "key N" (its code point); a number read prints "int N"
// or "int invalid"; a line read prints "line [TEXT]"; clock prints "clock N",
// the steady clock in microseconds.
#include <chrono>
#include <iostream>
#include <string>

#include <console/console.h>
#include <console/input.h>
#include <console/text.h>

namespace {

int number(const std::string& s) { return std::stoi(s); }

void perform(const std::string& op)
{
    auto colon = op.find(':');
    std::string name = op.substr(0, colon);
    std::string arg = colon == std::string::npos ? "" : op.substr(colon + 1);
    if (name == "say")
        std::cout << arg << '\n';
    else if (name == "cls")
        console::clear_screen();
    else if (name == "color")
        console::set_console_colors(arg);
    else if (name == "attr")
        console::set_text_attribute(number(arg));
    else if (name == "title")
        console::set_console_title(arg);
    else if (name == "width")
        console::set_console_width(number(arg));
    else if (name == "sleep")
        console::sleep_ms(number(arg));
    else if (name == "beep") {
        auto second = arg.find(':');
        console::beep(number(arg.substr(0, second)), number(arg.substr(second + 1)));
    } else if (name == "key") {
        int key = console::read_key();
        std::cout << "key " << key << std::endl;
    } else if (name == "pause")
        console::pause_for_key();
    else if (name == "int") {
        auto value = console::read_number<int>();
        std::cout << "int " << (value ? std::to_string(*value) : "invalid") << std::endl;
    } else if (name == "line") {
        std::string line = console::read_line();
        std::cout << "line [" << line << "]" << std::endl;
    } else if (name == "sound")
        console::play_sound_async(arg);
    else if (name == "type")
        console::typewrite(arg, 30);
    else if (name == "codepage")
        console::use_code_page_1251(console::code_page_report::shown);
    else if (name == "locale")
        console::use_bulgarian_locale(console::locale_category::all);
    else if (name == "clock") {
        auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::cout << "clock " << std::chrono::duration_cast<std::chrono::microseconds>(now).count()
                  << std::endl;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) perform(argv[i]);
    std::cout << "done" << std::endl;
    return 0;
}
