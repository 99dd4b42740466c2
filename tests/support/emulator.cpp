/*
 * Runs a Python script as a terminal emulator and turns its printed report into a Screen. The
 * bytes go to the script's standard input and the window sizes to its arguments; back come lines
 * of four tab-separated fields, one a row, and a line of wrapping and cursor state.
 */
#include "support/emulator.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "support/run.h"

namespace suite {
namespace {

// Debian's own Python, where pyte is installed, before any other on the path.
std::filesystem::path python()
{
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

std::string script() { return std::string(SUITE_TESTS_DIR) + "/support/emulate.py"; }

}  // namespace

bool emulator_available()
{
    // Starting Python is slow, so the answer is found once and kept for the life of the process.
    static const bool available = [] {
        Options options;
        options.arguments = {"-c", "import pyte"};
        return run_process(python(), "", options).status == 0;
    }();
    return available;
}

Screen emulate(std::string_view bytes, int rows, int columns)
{
    return emulate(bytes, rows, columns, bytes.size(), rows, columns);
}

Screen emulate(std::string_view bytes, int rows, int columns, std::size_t at, int to_rows,
               int to_columns)
{
    Options options;
    options.arguments = {script(), std::to_string(rows), std::to_string(columns)};
    // Without a change of size the script gets only the first two sizes, and the value of at plays
    // no part.
    if (to_rows != rows || to_columns != columns)
        options.arguments.insert(
            options.arguments.end(),
            {std::to_string(at), std::to_string(to_rows), std::to_string(to_columns)});
    Transcript t = run_process(python(), bytes, options);
    if (t.status != 0) throw std::runtime_error("the emulator failed: " + t.errors);
    Screen screen;
    std::istringstream lines(t.raw);
    std::string line;
    while (std::getline(lines, line)) {
        auto first = line.find('\t'), second = line.find('\t', first + 1),
             third = line.find('\t', second + 1);
        // A line with fewer than three tabs is the state line: a word, 0 or 1 for wrapping,
        // another word, then the cursor's row and column.
        if (first == std::string::npos || second == std::string::npos ||
            third == std::string::npos) {
            std::istringstream last(line);
            std::string word;
            last >> word >> screen.wraps >> word >> screen.cursor_row >> screen.cursor_column;
            continue;
        }
        // The text is everything after the third tab, so a tab within it would not split it.
        screen.rows.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1),
                               line.substr(second + 1, third - second - 1),
                               line.substr(third + 1)});
    }
    return screen;
}

std::string describe(const Screen& screen)
{
    std::string out;
    for (const auto& row : screen.rows) {
        // A row of blanks alone has no such position and becomes a bare bar.
        auto end = row.text.find_last_not_of(' ');
        out += "|" + (end == std::string::npos ? "" : row.text.substr(0, end + 1)) + "\n";
    }
    return out;
}

}  // namespace suite
