#include "live/edited_input.h"

#include <chrono>
#include <iostream>
#include <optional>

#include "live/line_editor.h"
#include "live/platform.h"

namespace console {
namespace {

// How long the bytes of one key may lag behind each other: long enough for a
// slow connection, short enough that a lone Esc still answers at once.
constexpr std::chrono::milliseconds key_lag{100};

// The line being typed, drawn again when the program continues after a stop.
const line_editor* editing = nullptr;

// The terminal's keyboard, holding the byte looked at but not taken yet.
class terminal_keyboard final : public keyboard::byte_source {
public:
    int peek(bool briefly) override
    {
        if (pending_ >= 0) return pending_;
        pending_ = platform::read_byte(briefly ? std::optional(key_lag) : std::nullopt);
        while (pending_ == platform::resumed) {
            platform::show_line_again(editing ? std::string_view(editing->shown()) : "");
            pending_ = platform::read_byte(briefly ? std::optional(key_lag) : std::nullopt);
        }
        return pending_;
    }
    void take() override { pending_ = -1; }

private:
    int pending_ = -1;
};

keyboard::key typed_key()
{
    static terminal_keyboard keys;
    return keyboard::take_key(keys);
}

}  // namespace

// The prompt before a key read is drawn again after a stop, too.
keyboard::key next_key()
{
    platform::begin_line();
    return typed_key();
}

edited_input::int_type edited_input::underflow()
{
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (ended_) return traits_type::eof();
    std::cout.flush();  // the prompt stands before what is typed
    platform::begin_line();
    line_editor editor;
    editing = &editor;
    line_editor::result result;
    do {
        result = editor.press(typed_key());
        if (editor.erased > 0)
            platform::show_line(editor.shown(), editor.echo, editor.erased);
        else
            platform::write(editor.echo);
        editor.echo.clear();
        editor.erased = 0;
    } while (result == line_editor::result::editing);
    editing = nullptr;
    if (result == line_editor::result::ended) {
        ended_ = true;
        return traits_type::eof();
    }
    line_ = editor.line() + '\n';
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(line_[0]);
}

}  // namespace console
