// console-suite, the suite's one command in the PATH. Without an argument it
// lists the programs and asks for one; with a program's name it takes that
// one. Either way the program chosen runs in the launcher's place.
// The programs themselves sit in a folder of their own, found from this one.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "programs.h"
#include "system.h"

namespace launcher {

namespace {

constexpr std::size_t screen_width = 80;

constexpr std::string_view help_text =
    "Usage: console-suite [[--] NAME | NUMBER]\n"
    "       console-suite --list | --help | --version\n"
    "\n"
    "Runs the console suite's programs. Without NAME it lists them, each with a\n"
    "number, and runs the one you choose; q or the end of the input leaves. With\n"
    "NAME, or the NUMBER the list gives it, it runs that program. Either way the\n"
    "program runs in its place, so that the program's exit status is its own.\n"
    "\n"
    "  --list     list the programs and what each does\n"
    "  --help     show this help\n"
    "  --version  show the suite's version\n";

// Characters, not bytes: the descriptions hold a few non-ASCII ones.
std::size_t characters(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The words of `text` from column `column` on, broken into lines no wider
// than the screen, the lines after the first indented to `indent`.
std::string wrap(std::string_view text, std::size_t column, std::size_t indent)
{
    std::string out;
    bool first_word = true;
    while (!text.empty()) {
        std::size_t end = std::min(text.find(' '), text.size());
        std::string_view word = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        std::size_t needed = characters(word) + (first_word ? 0 : 1);
        if (!first_word && column + needed > screen_width) {
            out += '\n' + std::string(indent, ' ');
            column = indent;
            needed = characters(word);
        } else if (!first_word) {
            out += ' ';
        }
        out += word;
        column += needed;
        first_word = false;
    }
    return out;
}

std::size_t name_width()
{
    std::size_t widest = 0;
    for (const auto& program : programs) widest = std::max(widest, program.name.size());
    return widest;
}

// What --list shows: number, name and what the program does, a program a
// line (or more, for a long description).
std::string program_table()
{
    std::string out = "Console suite " + std::string(version) + "\n\n";
    const std::size_t column = 3 + 2 + name_width() + 2;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::string number = std::to_string(i + 1);
        out += std::string(3 - number.size(), ' ') + number + "  ";
        out += programs[i].name;
        out += std::string(column - 5 - programs[i].name.size(), ' ');
        out += wrap(programs[i].description, column, column) + "\n";
    }
    return out;
}

// What the menu shows, on one screen with its prompt: under each group's
// title its numbered names, in as many columns as fit.
std::string program_list()
{
    std::string out = "Console suite " + std::string(version) + "\n";
    const std::size_t cell = 2 + 2 + 1 + name_width();
    const std::size_t columns = std::max<std::size_t>(1, screen_width / cell);
    std::string_view group;
    std::size_t in_row = 0;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        if (i == 0 || programs[i].group != group) {
            group = programs[i].group;
            out += "\n" + std::string(group) + "\n";
            in_row = 0;
        } else if (in_row == columns) {
            out += "\n";
            in_row = 0;
        }
        std::string number = std::to_string(i + 1);
        std::string entry = std::string(4 - std::min<std::size_t>(4, number.size()), ' ') + number +
                            " " + std::string(programs[i].name);
        bool last_in_row =
            in_row + 1 == columns || i + 1 == programs.size() || programs[i + 1].group != group;
        if (!last_in_row) entry.resize(cell, ' ');
        out += entry;
        ++in_row;
    }
    return out + "\n\nWhat each one does: console-suite --list\n";
}

std::string choices_prompt()
{
    return "\nChoose a program by its number (1-" + std::to_string(programs.size()) +
           ") or its name, or q to leave: ";
}

const Program* find(std::string_view name)
{
    for (const auto& program : programs)
        if (program.name == name) return &program;
    return nullptr;
}

// What the user typed, shown back with its control characters made visible.
std::string shown(std::string_view typed)
{
    std::string out;
    for (char c : typed) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return out;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The program a choice names: by its number or by its name.
const Program* chosen(std::string_view choice)
{
    if (!choice.empty() && choice.size() <= 3 &&
        std::all_of(choice.begin(), choice.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::size_t number = std::stoul(std::string(choice));
        return number >= 1 && number <= programs.size() ? &programs[number - 1] : nullptr;
    }
    return find(choice);
}

class Suite {
public:
    explicit Suite(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::filesystem::path path_of(const Program& program) const
    {
        return folder_ / (std::string(program.name) + SUITE_PROGRAM_SUFFIX);
    }

    void cannot_run(const Program& program, const Ended& ended) const
    {
        std::cerr << "console-suite: cannot run " << program.name << " ("
                  << path_of(program).u8string() << "): " << ended.failure << "\n";
    }

private:
    std::filesystem::path folder_;
};

// A line typed at the prompt: at a terminal the console's line editor reads
// it; from a pipe it is taken a byte at a time, so that the rest of the input
// is left for the program chosen.
std::optional<std::string> typed_line()
{
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    return line;
}

int menu(const Suite& suite)
{
    std::cout << program_list();
    for (;;) {
        std::cout << choices_prompt();
        auto line = typed_line();
        if (!line) {
            std::cout << "\n";
            return 0;
        }
        std::string_view choice = trimmed(*line);
        if (choice.empty()) {
            std::cout << "\n" << program_list();
            continue;
        }
        if (choice == "q" || choice == "Q") return 0;
        const Program* program = chosen(choice);
        if (!program) {
            std::cout << "There is no program \"" << shown(choice) << "\" here.";
            continue;
        }
        // Returns only where the program could not start: then the list again.
        Ended ended = run_instead(suite.path_of(*program), std::string(program->name));
        suite.cannot_run(*program, ended);
        std::cout << "\n" << program_list();
    }
}

int unknown_name(std::string_view name)
{
    std::string names;
    for (const auto& program : programs)
        names += std::string(names.empty() ? "" : " ") + std::string(program.name);
    std::cerr << "console-suite: there is no program named \"" << shown(name)
              << "\". The programs are:\n  " << wrap(names, 2, 2)
              << "\n(console-suite --list tells what each one does.)\n";
    return 2;
}

int usage_error(std::string_view what)
{
    std::cerr << "console-suite: " << what << "\n"
              << "Usage: console-suite [[--] NAME | NUMBER]; console-suite --help tells more.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // Unbuffered, a read from a pipe takes no byte past the line it reads.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    bool options = true;
    if (!arguments.empty() && arguments.front() == "--") {
        arguments.erase(arguments.begin());
        options = false;
    }
    if (arguments.size() > 1)
        return usage_error("one program's name at most: the programs themselves take no arguments");
    const Program* named = nullptr;
    if (arguments.size() == 1) {
        std::string_view argument = arguments.front();
        if (options && (argument == "--help" || argument == "-h")) {
            std::cout << help_text;
            return 0;
        }
        if (options && argument == "--version") {
            std::cout << "console-suite " << version << "\n";
            return 0;
        }
        if (options && argument == "--list") {
            std::cout << program_table();
            return 0;
        }
        if (options && !argument.empty() && argument.front() == '-')
            return usage_error("unknown option \"" + shown(argument) + "\"");
        named = chosen(argument);
        if (!named) return unknown_name(argument);
    }

    auto own = own_folder(argc > 0 ? argv[0] : nullptr);
    if (!own) {
        std::cerr << "console-suite: cannot tell which folder it is in, to find the programs\n";
        return 1;
    }
    Suite suite((*own / SUITE_PROGRAMS_FROM_LAUNCHER).lexically_normal());
    if (!named) return menu(suite);

    Ended ended = run_instead(suite.path_of(*named), std::string(named->name));
    suite.cannot_run(*named, ended);
    return ended.status;
}

}  // namespace launcher

int main(int argc, char** argv) { return launcher::main(argc, argv); }
