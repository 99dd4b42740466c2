// Drives the console operations from its arguments, one operation each, so
// the tests can watch the terminal backend at work:
//   say:TEXT  cls  color:CODE  attr:N  title:TEXT  width:N  sleep:MS
//   beep:HZ:MS  key  pause  int  long  double  line  sound:FILE  codepage
//   locale  type:TEXT  clock  cnumber:TEXT  nomemory  nomemory-elsewhere
//   stop-elsewhere
// A key read prints "key N" (its code point); a number read prints its type
// and the number ("int 5", "double 2.5") or "int invalid"; a line read prints
// it quoted ("line \"text\""); clock prints "clock N", the steady clock in
// microseconds. cnumber converts TEXT to a number and back with the C
// library (strtod, printf), which follows the C locale as iostreams do not,
// and prints "cnumber N". nomemory fails as an allocation does when memory
// runs out, with nothing to catch it, on the program's thread or another;
// stop-elsewhere sends Ctrl-Z's signal to a thread other than the program's
// own, as a sound thread may take it.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include <console/console.h>
#include <console/input.h>
#include <console/text.h>

namespace {

int number(const std::string& s) { return std::stoi(s); }

template <typename T>
void read_and_show(const char* type)
{
    std::optional<T> value = console::read_number<T>();
    std::cout << type << ' ';
    if (value)
        std::cout << *value;
    else
        std::cout << "invalid";
    std::cout << std::endl;
}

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
    else if (name == "int")
        read_and_show<int>("int");
    else if (name == "long")
        read_and_show<long long>("long");
    else if (name == "double")
        read_and_show<double>("double");
    else if (name == "line") {
        std::string line = console::read_line();
        std::cout << "line \"" << line << '"' << std::endl;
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
    } else if (name == "cnumber")
        std::printf("cnumber %g\n", std::strtod(arg.c_str(), nullptr));
    else if (name == "nomemory")
        throw std::bad_alloc();
    else if (name == "nomemory-elsewhere")
        std::thread([] { throw std::bad_alloc(); }).join();
#ifdef SIGTSTP  // POSIX only
    else if (name == "stop-elsewhere")
        std::thread([] { raise(SIGTSTP); }).join();
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) perform(argv[i]);
    std::cout << "done" << std::endl;
    return 0;
}
