#include "ansi/terminal_output.h"

#include "ansi/sequences.h"

namespace console::ansi {

void terminal_output::start(std::optional<window_size> window, bool newline_returns)
{
    window_ = window;
    if (window && window->rows > 0 && window->columns > 0)
        screen_.emplace(*window, newline_returns);
}

void terminal_output::add(std::string_view bytes)
{
    if (screen_)
        held_ += screen_->pass(bytes);
    else
        held_ += bytes;
}

std::string terminal_output::take()
{
    std::string bytes;
    bytes.swap(held_);
    if (bytes.find('\x1b') != std::string::npos)
        bytes = std::string(begin_synchronized) + bytes + std::string(end_synchronized);
    return bytes;
}

void terminal_output::window_colours(std::string_view colour_sequence)
{
    std::optional<std::string> repaint;
    if (screen_) repaint = screen_->repaint(colour_sequence);
    add(repaint ? *repaint : colour_sequence);
}

void terminal_output::resized(std::optional<window_size> window)
{
    window_ = window;
    if (window && (window->rows <= 0 || window->columns <= 0)) window.reset();
    draw_again(window, true);
    update_wrapping();
}

void terminal_output::continued()
{
    draw_again(screen_ ? std::optional(screen_->window()) : std::nullopt, false);
}

// The window drawn again from the model, where it trusted what it knew;
// the typed line, if any, stays where the drawing put it.
void terminal_output::draw_again(std::optional<window_size> window, bool in_place)
{
    line_kept_ = false;
    if (!screen_) return line_.reset();
    auto start = line_start();
    auto before = screen_->cursor();
    std::optional<std::string> drawn;
    if (window) drawn = screen_->redraw(*window, in_place);
    if (window)
        screen_->resize(*window);
    else
        screen_->forget();
    line_.reset();
    if (!drawn) return;
    add(*drawn);
    screen_->trust();
    auto after = screen_->cursor();
    if (!start || !before || !after || start->column >= screen_->window().columns) return;
    start->row -= before->row - after->row;
    if (start->row < 0) return;
    line_ = line_mark{*start, screen_->scrolls(), screen_->generation()};
    line_kept_ = true;
}

void terminal_output::end()
{
    if (!screen_ || !screen_->painted()) return;
    if (auto repaint = screen_->repaint(reset)) add(*repaint);
}

void terminal_output::want_columns(int columns)
{
    wanted_columns_ = columns;
    add(width_sequence(columns));
    update_wrapping();
}

void terminal_output::update_wrapping()
{
    bool off = wanted_columns_ > 0 && window_ && window_->columns < wanted_columns_;
    if (off == wrapping_off_) return;
    wrapping_off_ = off;
    add(off ? wrap_off : wrap_on);
}

void terminal_output::begin_line()
{
    line_.reset();
    prompt_.clear();
    if (!screen_) return;
    auto cursor = screen_->cursor();
    if (!cursor) return;
    line_ = line_mark{*cursor, screen_->scrolls(), screen_->generation()};
    int columns = screen_->window().columns;
    prompt_ = screen_->text_before(cursor->row, cursor->pending ? columns : cursor->column)
                  .value_or(std::string());
}

// Where the typed line begins now, after the rows it scrolled up.
std::optional<screen_model::place> terminal_output::line_start() const
{
    if (!screen_ || !line_ || line_->generation != screen_->generation()) return std::nullopt;
    std::uint64_t scrolled = screen_->scrolls() - line_->scrolls;
    if (scrolled > static_cast<std::uint64_t>(line_->at.row)) return std::nullopt;
    screen_model::place at = line_->at;
    at.row -= static_cast<int>(scrolled);
    return at;
}

void terminal_output::show_line(std::string_view shown, std::string_view plain, int erased)
{
    auto start = line_start();
    auto cursor = screen_ ? screen_->cursor() : std::nullopt;
    if (!start || !cursor) return add(plain);
    if (start->beyond > 0) return;  // the line is all beyond the window's edge
    // Within one row, away from its edge, Backspace and blanks are exact.
    int last = screen_->window().columns - 1;
    if (!start->pending && !cursor->pending && cursor->row == start->row && cursor->column < last &&
        cursor->column - erased >= start->column)
        return add(plain);
    // Otherwise from the line's start: everything after it erased, the line
    // written again. After a start in the last column the erasing begins on
    // the row below, and the cursor returns to wait in that column.
    screen_model::place erase_from = *start;
    if (start->pending) erase_from = {start->row + 1, 0, false};
    auto to_erase = screen_->move_to(erase_from);
    if (!to_erase) return add(plain);
    add(*to_erase + std::string(erase_below));
    if (start->pending) {
        auto back = screen_->move_to(*start);
        if (!back) return add(shown);
        add(*back);
    }
    add(shown);
}

void terminal_output::show_line_again(std::string_view shown)
{
    if (line_kept_ && line_start()) {  // the window was drawn again, the line with it
        line_kept_ = false;
        return;
    }
    add("\r" + prompt_);
    begin_line();
    add(shown);
}

}  // namespace console::ansi
