#include "live/line_editor.h"

#include "live/character_width.h"

namespace console {
namespace {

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
        if (is_character(k.code)) type(k.bytes, k.bytes, character_width(k.code));
    }
    return result::editing;
}

void line_editor::type(const std::string& bytes, const std::string& shown, int columns)
{
    line_ += bytes;
    shown_ += shown;
    typed_.push_back({bytes.size(), shown.size(), columns});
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
        shown_.resize(shown_.size() - last.shown_bytes);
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
    shown_.clear();
    clear_columns(cleared);
}

// Back over the columns, blanks over them, and back again: plain characters
// that every terminal and console understands.
void line_editor::clear_columns(int columns)
{
    std::string back(static_cast<std::size_t>(columns), '\b');
    echo += back + std::string(back.size(), ' ') + back;
    erased += columns;
}

}  // namespace console
