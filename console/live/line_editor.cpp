#include "live/line_editor.h"

namespace console {
namespace {

struct code_range {
    int first, last;
};

// Combining marks, and the characters that take no column of their own.
constexpr code_range zero_width[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

// The wide characters: East Asian scripts, full-width forms and emoji.
constexpr code_range double_width[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
};

template <std::size_t N>
bool within(int code, const code_range (&ranges)[N])
{
    for (const auto& r : ranges)
        if (code >= r.first && code <= r.last) return true;
    return false;
}

// Columns a character takes on the screen.
int columns(int code)
{
    if (within(code, zero_width)) return 0;
    return within(code, double_width) ? 2 : 1;
}

// Whether the key types a character into the line: no control (C0, DEL, C1)
// and no special key.
bool is_character(int code)
{
    return code >= 0x20 && code != 0x7F && !(code >= 0x80 && code <= 0x9F) &&
           code != keyboard::special;
}

constexpr int ctrl_d = 0x04, ctrl_u = 0x15, del = 0x7F;

}  // namespace

line_editor::result line_editor::press(const keyboard::key& k)
{
    switch (k.code) {
    case keyboard::ended: return result::ended;
    case '\r':
    case '\n': echo += '\n'; return result::entered;
    case del:
    case '\b': erase_character(); break;
    case ctrl_u:
    case keyboard::escape: erase_line(); break;
    case ctrl_d:
        if (line_.empty()) {
            echo += '\n';  // the shell's prompt then starts on a line of its own
            return result::ended;
        }
        break;
    // A tab stays a tab for formatted input; one blank shows it, so that
    // erasing it knows its width wherever the line began.
    case '\t': type(k.bytes, " ", 1); break;
    default:
        if (is_character(k.code)) type(k.bytes, k.bytes, columns(k.code));
    }
    return result::editing;
}

void line_editor::type(const std::string& bytes, const std::string& shown, int columns)
{
    line_ += bytes;
    typed_.push_back({bytes.size(), columns});
    echo += shown;
}

// The last character goes together with the combining marks typed after it.
void line_editor::erase_character()
{
    int cleared = 0;
    while (!typed_.empty()) {
        character last = typed_.back();
        typed_.pop_back();
        line_.resize(line_.size() - last.bytes);
        cleared += last.columns;
        if (last.columns > 0) break;
    }
    clear_columns(cleared);
}

void line_editor::erase_line()
{
    int cleared = 0;
    for (const auto& c : typed_) cleared += c.columns;
    typed_.clear();
    line_.clear();
    clear_columns(cleared);
}

// Back over the columns, blanks over them, and back again: plain characters
// that every terminal and console understands.
void line_editor::clear_columns(int columns)
{
    std::string back(static_cast<std::size_t>(columns), '\b');
    echo += back + std::string(back.size(), ' ') + back;
}

}  // namespace console
