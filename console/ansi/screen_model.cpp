#include "ansi/screen_model.h"

#include <algorithm>
#include <cstdlib>

#include "ansi/sequences.h"
#include "common/utf8.h"
#include "live/character_width.h"

namespace console::ansi {
namespace {

constexpr unsigned char esc = 0x1B, bel = 0x07;
constexpr int tab_stop = 8;

// The first parameter of a sequence, or `otherwise` where it has none.
int first_parameter(const std::string& parameters, int otherwise)
{
    if (parameters.empty() || parameters[0] == ';') return otherwise;
    return std::atoi(parameters.c_str());
}

std::string csi(int n, char final) { return "\x1b[" + std::to_string(n) + final; }

}  // namespace

screen_model::screen_model(window_size window, bool newline_returns)
    : newline_returns_(newline_returns)
{
    resize(window);
    trusted_ = true;  // at the start, what the program writes is all it shows
}

void screen_model::resize(window_size window)
{
    window_ = window;
    doubt();
}

void screen_model::forget() { doubt(); }

// Nothing is known: the cursor is taken to the bottom row, so that the rows
// the next line feeds bring up are below every row there is.
void screen_model::doubt()
{
    cells_.assign(static_cast<std::size_t>(std::max(window_.rows, 1)),
                  row_cells(static_cast<std::size_t>(std::max(window_.columns, 1))));
    row_ = window_.rows - 1;
    column_ = 0;
    pending_ = placed_ = absolute_ = trusted_ = false;
    beyond_ = 0;
    ++generation_;
}

std::optional<screen_model::place> screen_model::cursor() const
{
    if (!placed_) return std::nullopt;
    return place{row_, column_, pending_, beyond_};
}

void screen_model::feed(std::string_view bytes)
{
    for (char c : bytes) step(c);
}

std::string screen_model::pass(std::string_view bytes)
{
    std::string passed;
    passed_ = &passed;
    feed(bytes);
    passed_ = nullptr;
    return passed;
}

// A character, control or sequence read whole goes on, or is left out.
void screen_model::end_token()
{
    if (passed_ && shown_) *passed_ += token_;
    token_.clear();
    shown_ = true;
}

void screen_model::step(char c)
{
    auto byte = static_cast<unsigned char>(c);
    token_ += c;
    switch (state_) {
    case state::ground:
        if (byte == esc) {
            state_ = state::escape;
        } else if (byte < 0x20 || byte == 0x7F) {
            control(byte);
        } else if (utf8::sequence_length(byte) > 1) {
            gathered_.assign(1, c);
            character_length_ = utf8::sequence_length(byte);
            state_ = state::character;
        } else {
            character(byte < 0x80 ? byte : -1, std::string(1, c));
        }
        break;
    case state::character:
        if (!utf8::is_continuation(byte)) {
            doubt();  // a character cut short: what the terminal shows for it varies
            state_ = state::ground;
            token_.pop_back();
            end_token();
            step(c);
            return;
        }
        gathered_ += c;
        if (gathered_.size() == character_length_) {
            std::size_t at = 1;
            int code = utf8::decode(
                static_cast<unsigned char>(gathered_[0]),
                [&] {
                    return at < gathered_.size() ? static_cast<unsigned char>(gathered_[at]) : -1;
                },
                [&] { ++at; });
            state_ = state::ground;
            character(code, gathered_);
        }
        break;
    case state::escape:
        gathered_.clear();
        if (byte == '[') {
            state_ = state::csi;
        } else if (byte == ']') {
            state_ = state::osc;
        } else {
            doubt();
            state_ = state::ground;
        }
        break;
    case state::csi:
        if (byte >= 0x20 && byte <= 0x3F) {
            gathered_ += c;
        } else {
            state_ = state::ground;
            if (byte >= 0x40 && byte <= 0x7E)
                sequence(static_cast<char>(byte), gathered_);
            else
                doubt();
        }
        break;
    case state::osc:  // a title: nothing on the screen
        if (byte == bel) state_ = state::ground;
        if (byte == esc) state_ = state::osc_escape;
        break;
    case state::osc_escape: state_ = byte == '\\' ? state::ground : state::osc; break;
    }
    if (state_ == state::ground) end_token();
}

void screen_model::control(unsigned char byte)
{
    switch (byte) {
    case bel: return;
    case '\r':
        column_ = beyond_ = 0;
        pending_ = false;
        placed_ = true;
        return;
    case '\n':
    case 0x0B:
    case 0x0C:
        if (byte == '\n' && newline_returns_) {
            column_ = beyond_ = 0;
            placed_ = true;
        }
        line_feed();
        return;
    case '\b':
        if (beyond_ > 0) {  // back over what was left out
            --beyond_;
            shown_ = false;
            return;
        }
        // After the last column terminals differ: some go back from it, some
        // from the column that is not there.
        if (pending_) return doubt();
        if (column_ > 0) --column_;
        return;
    case '\t': {
        if (pending_) return doubt();
        int last = window_.columns - 1;
        int next = ((column_ + beyond_) / tab_stop + 1) * tab_stop;
        if (beyond_ > 0) shown_ = false;
        if (next > last && !autowrap_) beyond_ = next - last;
        column_ = std::min(next, last);
        return;
    }
    default: doubt();
    }
}

void screen_model::line_feed()
{
    pending_ = false;
    if (row_ < window_.rows - 1) {
        ++row_;
        return;
    }
    cells_.erase(cells_.begin());
    row_cells blank(static_cast<std::size_t>(window_.columns));
    for (auto& c : blank) c.known = true;
    cells_.push_back(std::move(blank));
    ++scrolls_;
}

void screen_model::character(int code, const std::string& bytes)
{
    if (code < 0) return doubt();  // a malformed byte
    if (!placed_) return;
    int width = character_width(code);
    if (width == 0) return combine(bytes);
    if (width > window_.columns) return doubt();
    if (beyond_ > 0) {
        beyond_ += width;
        shown_ = false;
        return;
    }
    if (pending_) {  // pending only where the terminal wraps
        column_ = 0;
        line_feed();
    }
    int last = window_.columns - 1;
    if (column_ + width > window_.columns) {
        if (!autowrap_) {  // half of it would show
            beyond_ = column_ + width - last;
            shown_ = false;
            return;
        }
        // A wide character in the last column: a terminal that wraps takes it
        // to the next row and may or may not clear the column it leaves.
        cells_[row_][column_].known = false;
        column_ = 0;
        line_feed();
    }
    put(bytes, width);
    column_ += width;
    if (column_ > last) {
        if (!autowrap_) beyond_ = column_ - last;
        column_ = last;
        pending_ = autowrap_;
    }
}

// A character over half of a wide one blanks its other half too.
void screen_model::split_wide(int column)
{
    auto& row = cells_[row_];
    cell& c = row[column];
    int lead = c.width == 0 ? column - 1 : c.width == 2 ? column : -1;
    if (lead < 0 || lead + 1 >= window_.columns) return;
    for (int i : {lead, lead + 1}) row[i] = cell{{}, 1, row[i].known};
}

void screen_model::put(const std::string& text, int width)
{
    for (int i = 0; i < width; ++i) split_wide(column_ + i);
    auto& row = cells_[row_];
    row[column_] = cell{text, static_cast<std::uint8_t>(width), true};
    if (width == 2) row[column_ + 1] = cell{{}, 0, true};
}

// A combining mark belongs to the character before the cursor, or to the
// one in the last column when the cursor waits there.
void screen_model::combine(const std::string& text)
{
    if (beyond_ > 1) {
        shown_ = false;
        return;
    }
    int column = pending_ || beyond_ == 1 ? column_ : column_ - 1;
    if (column < 0) return doubt();
    cell* c = &cells_[row_][column];
    if (c->width == 0 && column > 0) c = &cells_[row_][column - 1];
    if (c->known && !c->text.empty()) c->text += text;
}

void screen_model::erase(int row, int from, int to)
{
    for (int i = from; i < to; ++i) cells_[row][i] = cell{{}, 1, true};
}

void screen_model::sequence(char final, const std::string& parameters)
{
    if (!parameters.empty() && parameters[0] == '?') {
        if (final == 'h' || final == 'l') return private_mode(parameters.substr(1), final == 'h');
        return doubt();
    }
    int n = first_parameter(parameters, 1);
    switch (final) {
    case 'm':  // colours
    case 't':  // window title and size
        return;
    case 'H':
    case 'f':
        // Only the home of a clear is sent, and only after it is the row known.
        if (!absolute_ || (!parameters.empty() && parameters != "1;1")) return doubt();
        row_ = column_ = beyond_ = 0;
        pending_ = false;
        placed_ = true;
        return;
    case 'J': {
        int mode = first_parameter(parameters, 0);
        if (mode == 0 && beyond_ > 0) {  // from beyond the edge: nothing shown goes
            shown_ = false;
            return;
        }
        if (mode == 2) {
            for (int r = 0; r < window_.rows; ++r) erase(r, 0, window_.columns);
            absolute_ = trusted_ = true;
            return;
        }
        if (mode != 0 || pending_) return doubt();
        if (placed_) erase(row_, column_, window_.columns);
        for (int r = row_ + 1; r < window_.rows; ++r) erase(r, 0, window_.columns);
        return;
    }
    case 'K': {
        int mode = first_parameter(parameters, 0);
        if (mode == 0 && beyond_ > 0) {
            shown_ = false;
            return;
        }
        if ((mode != 0 && mode != 2) || pending_) return doubt();
        if (mode == 2) {
            erase(row_, 0, window_.columns);
        } else if (placed_) {
            if (column_ > 0) split_wide(column_);
            erase(row_, column_, window_.columns);
        }
        return;
    }
    case 'A': row_ = std::max(0, row_ - n); break;
    case 'B': row_ = std::min(window_.rows - 1, row_ + n); break;
    case 'C':
        if (pending_) return doubt();
        if (beyond_ > 0) shown_ = false;
        if (!autowrap_ && column_ + beyond_ + n > window_.columns - 1)
            beyond_ = column_ + beyond_ + n - (window_.columns - 1);
        column_ = std::min(window_.columns - 1, column_ + n);
        break;
    case 'G':
        column_ = std::clamp(n, 1, window_.columns) - 1;
        beyond_ = 0;
        placed_ = true;
        break;
    default: return doubt();
    }
    pending_ = false;
}

void screen_model::private_mode(const std::string& parameters, bool set)
{
    std::size_t at = 0;
    while (at <= parameters.size()) {
        std::size_t end = parameters.find(';', at);
        int mode = std::atoi(parameters.substr(at, end - at).c_str());
        if (mode == 7) {
            if (pending_) return doubt();
            autowrap_ = set;
            beyond_ = 0;
        } else if (mode != 25 && mode != 2026) {  // the cursor shown, synchronized output
            return doubt();
        }
        if (end == std::string::npos) break;
        at = end + 1;
    }
}

std::optional<std::string> screen_model::text_before(int row, int column) const
{
    if (row < 0 || row >= window_.rows || column > window_.columns) return std::nullopt;
    std::string text;
    for (int i = 0; i < column; ++i) {
        const cell& c = cells_[row][i];
        if (!c.known) return std::nullopt;
        if (c.width != 0) text += c.text.empty() ? " " : c.text;
    }
    return text;
}

std::optional<std::string> screen_model::moves(const place& from, const place& to) const
{
    if (from == to) return std::string();
    std::string out;
    if (to.row < from.row) out += csi(from.row - to.row, 'A');
    if (to.row > from.row) out += csi(to.row - from.row, 'B');
    if (!to.pending && to.beyond == 0) {
        if (to.column == 0)
            out += '\r';
        else
            out += csi(to.column + 1, 'G');
        return out;
    }
    // The waiting state after the last column, or the place beyond it, comes
    // back by writing the character there again (and stepping on, unseen).
    int last = window_.columns - 1;
    const cell* c = &cells_[to.row][last];
    if (c->width == 0 && last > 0) c = &cells_[to.row][--last];
    if (!c->known || (c->width == 2 && !cells_[to.row][last + 1].known)) return std::nullopt;
    out += csi(last + 1, 'G');
    out += c->text.empty() ? " " : c->text;
    if (to.beyond > 1) out += csi(to.beyond - 1, 'C');
    return out;
}

std::optional<std::string> screen_model::move_to(const place& to) const
{
    if (!placed_ || to.row < 0 || to.row >= window_.rows) return std::nullopt;
    return moves(place{row_, column_, pending_, beyond_}, to);
}

// Writes the known cells of a row from its first column, steps over the
// unknown ones, and erases what follows the last character where every
// cell there is known: the row's end, or on the last row the whole window
// below it.
void screen_model::write_row(std::string& out, int row, bool last, place& at) const
{
    const row_cells& cells = cells_[row];
    int unknown = -1, written = -1;
    for (int i = 0; i < window_.columns; ++i) {
        bool known = cells[i].known && !(cells[i].width == 0 && (i == 0 || !cells[i - 1].known));
        if (!known) unknown = i;
        if (known && !cells[i].text.empty()) written = i + (cells[i].width == 2 ? 1 : 0);
    }
    int end = std::max(unknown, written);  // every cell after it is a known blank
    int skipped = 0;
    auto step_over = [&] {
        if (skipped > 0) out += csi(skipped, 'C');
        skipped = 0;
    };
    for (int i = 0; i <= end && i <= written; ++i) {
        const cell& c = cells[i];
        if (!c.known || (c.width == 0 && (i == 0 || !cells[i - 1].known))) {
            ++skipped;
            continue;
        }
        if (c.width == 0) continue;  // its first half wrote it
        step_over();
        out += c.text.empty() ? " " : c.text;
    }
    bool full = written + 1 >= window_.columns;
    at = place{row, full ? window_.columns - 1 : written + 1, full && autowrap_,
               full && !autowrap_ ? 1 : 0};
    if (end + 1 >= window_.columns) return;
    skipped += end - written;  // unknown cells after the last character
    if (skipped > 0) {
        step_over();
        at = place{row, end + 1, false};
    }
    out += last ? erase_below : erase_right;
}

std::optional<std::string> screen_model::repaint(std::string_view colours) const
{
    if (!trusted_) return std::nullopt;
    std::string out(colours);
    if (!placed_) {  // nothing the program wrote is known yet
        if (pending_) return std::nullopt;
        out += erase_below;
        return out;
    }
    int first = row_, last = row_;
    for (int r = 0; r < window_.rows; ++r)
        for (const cell& c : cells_[r])
            if (c.known) {
                first = std::min(first, r);
                last = std::max(last, r);
                break;
            }
    place here{row_, column_, pending_, beyond_};
    place at{first, 0, false};
    auto to_first = moves(here, at);
    if (!to_first) return std::nullopt;
    out += *to_first;
    for (int r = first; r <= last; ++r) {
        if (r > first) {
            auto down = moves(at, place{r, 0, false});
            if (!down) return std::nullopt;
            out += *down;
        }
        write_row(out, r, r == last, at);
    }
    auto back = moves(at, here);
    if (!back) return std::nullopt;
    return out + *back;
}

}  // namespace console::ansi
