/*
 * Follows what a terminal shows by reading the bytes a program sends to it, and writes that
 * picture out again when asked. Bytes go one at a time through a state machine that joins them
 * into whole tokens; each token then changes a grid of cells, the cursor and the pen, and in
 * passing mode is handed on or left out. Where the effect of a token can't be told, the model
 * drops its cells and starts again from unknown, so a cell marked known can be relied on when
 * drawing. The drawing methods are const and work from that grid: one family repaints in a single
 * set of colours in the same window, the other redraws each cell's colours for a window of a given
 * size. Both need trusted_, which is lost with the cells and comes back with a full clear or a
 * call of trust().
 */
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
// What a row costs besides its cells, counted in cells.
constexpr std::size_t row_cost = 4;

// The first parameter of a sequence, or `otherwise` where it has none.
int first_parameter(const std::string& parameters, int otherwise)
{
    // A leading semicolon means that the first parameter was left empty. atoi stops at the
    // semicolon, so "12;40" gives 12.
    if (parameters.empty() || parameters[0] == ';') return otherwise;
    return std::atoi(parameters.c_str());
}

// For "12;40" the semicolon is at 2 and the text from 3 on gives 40; "12" and "12;" both give
// `otherwise`.
int second_parameter(const std::string& parameters, int otherwise)
{
    auto semicolon = parameters.find(';');
    if (semicolon == std::string::npos || semicolon + 1 >= parameters.size()) return otherwise;
    return std::atoi(parameters.c_str() + semicolon + 1);
}

// A number written without allocating, for a signal handler's output.
class decimal {
public:
    explicit decimal(long long n)
    {
        // The digits are filled in from the back, since the lowest one comes first. The view
        // points into this object, so it must be used while the object lives; a temporary lasts
        // until the end of the put() call it is passed to.
        char* end = digits_ + sizeof digits_;
        begin_ = end;
        bool negative = n < 0;
        // Negated as unsigned, because the smallest long long has no positive counterpart and
        // negating it as signed would overflow.
        unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(n)
                                        : static_cast<unsigned long long>(n);
        // The loop runs at least once, so that zero is written as "0" and not as nothing.
        do *--begin_ = static_cast<char>('0' + u % 10);
        while ((u /= 10) != 0);
        if (negative) *--begin_ = '-';
        size_ = static_cast<std::size_t>(end - begin_);
    }
    std::string_view view() const { return {begin_, size_}; }

private:
    char digits_[24];
    char* begin_;
    std::size_t size_;
};

void csi(screen_model::output& out, int n, char final)
{
    out.put("\x1b[");
    out.put(decimal(n).view());
    out.put(std::string_view(&final, 1));
}

// Rows and columns count from 0 in the model and from 1 in the sequence: row 0, column 4 goes out
// as 1;5.
void position(screen_model::output& out, int row, int column)
{
    out.put("\x1b[");
    out.put(decimal(row + 1).view());
    out.put(";");
    out.put(decimal(column + 1).view());
    out.put("H");
}

class string_output final : public screen_model::output {
public:
    void put(std::string_view bytes) override { text += bytes; }
    std::string text;
};

// Says whether anything would be put, and puts nothing.
class counting_output final : public screen_model::output {
public:
    void put(std::string_view bytes) override { size += bytes.size(); }
    std::size_t size = 0;
};

// Writes the UTF-8 form of a code and returns its length; `bytes` needs room for four. 0xE9 takes
// the second branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
std::size_t encode(char32_t code, char* bytes)
{
    if (code < 0x80) {
        bytes[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (code >> 6));
        bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (code >> 12));
        bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    bytes[0] = static_cast<char>(0xF0 | (code >> 18));
    bytes[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}

}  // namespace

// resize() ends in doubt(), which clears trusted_, so the flag has to be set after it. The
// cursor's column is still unknown at this point: placed_ stays false until a return or another
// move fixes it.
screen_model::screen_model(window_size window, bool newline_returns)
    : newline_returns_(newline_returns)
{
    resize(window);
    trusted_ = true;  // at the start, what the program writes is all it shows
}

// The new size is stored first because doubt() takes the bottom row from it. Pen, wrap mode and a
// half-read token outlive a resize.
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
    rows_.clear();
    clusters_.clear();
    held_ = 0;
    first_ = 0;
    above_ = below_ = cell{};
    row_ = window_.rows - 1;
    column_ = 0;
    // The pen and autowrap_ are not reset, since they come from sequences already understood.
    // trusted_ stays false until the whole screen is cleared or trust() is called.
    pending_ = placed_ = absolute_ = trusted_ = false;
    beyond_ = 0;
    ++generation_;
}

// Gives nothing while the column is unknown. The row may still be an assumed one: it matches the
// window's own count only once absolute_ is set.
std::optional<screen_model::place> screen_model::cursor() const
{
    if (!placed_) return std::nullopt;
    return place{row_, column_, pending_, beyond_};
}

// ---- The cells held ---------------------------------------------------------

const screen_model::cell& screen_model::rest_of(int row) const
{
    // The rows held are one unbroken block starting at first_. All rows above it share one cell
    // and all rows below it another, and within a held row `rest` stands for every column past its
    // stored cells.
    if (row < first_) return above_;
    if (row >= first_ + static_cast<int>(rows_.size())) return below_;
    return rows_[static_cast<std::size_t>(row - first_)].rest;
}

int screen_model::stored_length(int row) const
{
    if (row < first_ || row >= first_ + static_cast<int>(rows_.size())) return 0;
    return static_cast<int>(rows_[static_cast<std::size_t>(row - first_)].cells.size());
}

// Looks a cell up without storing anything, so it works for rows and columns that are not held.
// The reference may point into a row's cells: don't use it after held() or held_row() has made the
// block grow.
const screen_model::cell& screen_model::at(int row, int column) const
{
    if (column < stored_length(row))
        return rows_[static_cast<std::size_t>(row - first_)]
            .cells[static_cast<std::size_t>(column)];
    return rest_of(row);
}

// Makes the block reach `row`, filling the gap with copies of what those rows already stood for,
// so nothing seen through at() changes. With rows 5 and 6 held, asking for 3 adds 4 and then 3,
// and first_ becomes 3.
screen_model::row_cells& screen_model::held_row(int row)
{
    if (rows_.empty()) {
        cell rest = row < first_ ? above_ : below_;
        first_ = row;
        rows_.push_back({{}, rest});
        held_ += row_cost;
    }
    while (row < first_) {
        rows_.push_front({{}, above_});
        --first_;
        held_ += row_cost;
    }
    while (row >= first_ + static_cast<int>(rows_.size())) {
        rows_.push_back({{}, below_});
        held_ += row_cost;
    }
    return rows_[static_cast<std::size_t>(row - first_)];
}

// Gives a cell that can be written to. A short row is first filled up with its `rest`: with three
// cells stored, asking for column 6 makes seven and adds four to held_, which must match every
// change in what is stored.
screen_model::cell& screen_model::held(int row, int column)
{
    row_cells& r = held_row(row);
    auto wanted = static_cast<std::size_t>(column) + 1;
    if (r.cells.size() < wanted) {
        held_ += wanted - r.cells.size();
        r.cells.resize(wanted, r.rest);
    }
    return r.cells[static_cast<std::size_t>(column)];
}

// In a cluster cell `code` is an index into clusters_, not a character, so that test has to come
// first. Code 0 is an erased cell and goes out as a space.
void screen_model::text_of(const cell& c, output& out) const
{
    if (c.cluster) return out.put(clusters_[c.code]);
    if (c.code == 0) return out.put(" ");
    char bytes[4];
    out.put(std::string_view(bytes, encode(c.code, bytes)));
}

std::string screen_model::text_of(const cell& c) const
{
    string_output out;
    text_of(c, out);
    return out.text;
}

// Says whether any known cell shows a colour other than the terminal's own. The text colour counts
// only where a character is there to show it; under a blank or a space only the background does.
// above_, below_ and each `rest` are tested too, as they stand for cells that are not stored.
bool screen_model::painted() const
{
    auto coloured = [](const cell& c) {
        return c.known && (c.colours.background != own ||
                           (!c.blank() && c.code != ' ' && c.colours.text != own));
    };
    if (coloured(above_) || coloured(below_)) return true;
    for (const auto& r : rows_) {
        if (coloured(r.rest)) return true;
        for (const cell& c : r.cells)
            if (coloured(c)) return true;
    }
    return false;
}

// ---- Reading the bytes ----------------------------------------------------

void screen_model::feed(std::string_view bytes)
{
    for (char c : bytes) step(c);
}

// Returns the bytes that should reach the terminal. A token is added only when it is complete, so
// a sequence cut off at the end of one call comes out whole from the call that finishes it.
// passed_ points at a local and must be reset before returning.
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
    // Leaving out holds for one token only; the handlers clear shown_ and it is set again here.
    shown_ = true;
    // The limit on memory is checked between tokens, after the handler has finished with its rows
    // and cells. Going over it costs the picture, not the bytes passed.
    if (held_ > most_cells) doubt();
}

// Each byte joins token_ before it is judged, and the token ends whenever the state is back at
// ground. The handlers run before that, so they can still decide whether the token is shown.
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
            // A byte from 0x80 up that starts no longer sequence can't be a character by itself;
            // -1 marks it as malformed.
            character(byte < 0x80 ? byte : -1, std::string(1, c));
        }
        break;
    case state::character:
        if (!utf8::is_continuation(byte)) {
            doubt();  // a character cut short: what the terminal shows for it varies
            state_ = state::ground;
            // The new byte does not belong to the broken character. It is taken off so that the
            // cut token ends without it, and is then read afresh from the ground state.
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
            // An overlong form or a surrogate: terminals differ there too.
            if (code == utf8::replacement && gathered_ != "\xEF\xBF\xBD") code = -1;
            character(code, gathered_);
        }
        break;
    case state::escape:
        // The same buffer that gathers a character's bytes now gathers a sequence's parameters, so
        // what the last token left has to go.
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
        // Parameter and intermediate bytes are gathered until a final byte from 0x40 to 0x7E names
        // the sequence. Anything else inside it, such as a control, is not followed.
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
        // The title ends at a bell or at ESC and a backslash. It is swallowed whole, so its text
        // never reaches the cells.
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
        // A return fixes the column whatever it was before, which is how the model first learns
        // where the cursor stands.
        column_ = beyond_ = 0;
        pending_ = false;
        placed_ = true;
        return;
    case '\n':
    case 0x0B:
    case 0x0C:
        // Whether a newline also returns depends on how the terminal is set up, so the caller
        // says. Without it the column is kept, and an unknown one stays unknown.
        if (byte == '\n' && newline_returns_) {
            column_ = beyond_ = 0;
            placed_ = true;
        }
        line_feed();
        return;
    case '\b':
        // beyond_ counts how far the program's own idea of the cursor lies past the last column
        // while wrapping is off. The terminal's cursor never left that column, so the backspace
        // must not reach it.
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
        // The next multiple of eight: from column 10 it is 16. In 80 columns, column 75 leads to
        // 80, past the last column 79; with wrapping off that leaves the cursor in column 79 and
        // beyond_ at 1.
        int next = ((column_ + beyond_) / tab_stop + 1) * tab_stop;
        if (beyond_ > 0) {
            shown_ = false;
        } else if (passed_ && placed_ && pen_.background != own) {
            // In passing mode a tab under a coloured background goes on as spaces, so that the
            // terminal and the model both have that colour in the cells crossed. From column 10
            // that is six spaces. column_ moves within the loop because put() writes at it.
            shown_ = false;
            for (int end = std::min(next, last); column_ < end; ++column_) {
                put(' ', 1);
                *passed_ += ' ';
            }
        }
        if (next > last && !autowrap_) beyond_ = next - last;
        column_ = std::min(next, last);
        return;
    }
    default: doubt();
    }
}

// Moves down a row, or scrolls when the cursor is on the bottom one. The column is the caller's
// affair; the waiting state ends either way.
void screen_model::line_feed()
{
    pending_ = false;
    if (row_ < window_.rows - 1) {
        ++row_;
        held_row(row_);
        return;
    }
    // The block must reach the bottom row before it is moved, or the row added at the end would
    // land at the wrong place.
    held_row(row_);
    // The block moves up one row. With rows 5 to 23 held, first_ becomes 4 and the new row is 23
    // again. Only a block that starts at row 0 loses its top row, and held_ gives back what that
    // row cost.
    if (first_ > 0) {
        --first_;
    } else {
        held_ -= rows_.front().cells.size() + row_cost;
        rows_.pop_front();
        if (rows_.empty()) first_ = row_;
    }
    row_cells blank;
    // The row that comes up is known to be blank and takes the pen's background, but not its text
    // colour.
    blank.rest = cell{0, 1, true, false, pen{own, pen_.background}};
    rows_.push_back(std::move(blank));
    held_ += row_cost;
    ++scrolls_;
}

void screen_model::character(int code, const std::string& bytes)
{
    if (code < 0) return doubt();  // a malformed byte
    // With the column unknown there is no cell to record the character in; it still goes on to the
    // terminal.
    if (!placed_) return;
    int width = character_width(code);
    if (width == 0) return combine(bytes);
    if (width > window_.columns) return doubt();
    if (beyond_ > 0) {
        beyond_ += width;
        shown_ = false;
        return;
    }
    // The wrap is put off until the next character arrives, so a return or a move straight after
    // the last column causes no line feed.
    if (pending_) {  // pending only where the terminal wraps
        column_ = 0;
        line_feed();
    }
    int last = window_.columns - 1;
    if (column_ + width > window_.columns) {
        if (!autowrap_) {  // half of it would show
            // In 80 columns a wide character at column 79 gives 79 + 2 - 79 = 2: the program
            // thinks itself two columns past the last one, and nothing is drawn.
            beyond_ = column_ + width - last;
            shown_ = false;
            return;
        }
        // A wide character in the last column: a terminal that wraps takes it
        // to the next row and may or may not clear the column it leaves.
        held(row_, column_).known = false;
        column_ = 0;
        line_feed();
    }
    put(code, width);
    column_ += width;
    // column_ never stays outside the window. After a character in column 79 of 80 it goes back to
    // 79, and either pending_ or a beyond_ of 1 says that the column is used up.
    if (column_ > last) {
        if (!autowrap_) beyond_ = column_ - last;
        column_ = last;
        pending_ = autowrap_;
    }
}

// A character over half of a wide one blanks its other half too.
void screen_model::split_wide(int column)
{
    const cell& c = at(row_, column);
    // Width 0 marks the second half of a wide character and width 2 the first. The column of the
    // first half is worked out before held() is called, as that may move the cells `c` refers to.
    int lead = c.width == 0 ? column - 1 : c.width == 2 ? column : -1;
    if (lead < 0 || lead + 1 >= window_.columns) return;
    for (int i : {lead, lead + 1}) {
        cell& half = held(row_, i);
        half = cell{0, 1, half.known, false, half.colours};
    }
}

// Writes at the cursor without moving it; the caller has made sure that the width fits. Wide
// characters underneath are split before anything is overwritten, while their halves can still be
// told apart.
void screen_model::put(int code, int width)
{
    for (int i = 0; i < width; ++i) split_wide(column_ + i);
    held(row_, column_) =
        cell{static_cast<char32_t>(code), static_cast<std::uint8_t>(width), true, false, pen_};
    if (width == 2) held(row_, column_ + 1) = cell{0, 0, true, false, pen_};
}

// A combining mark belongs to the character before the cursor, or to the
// one in the last column when the cursor waits there.
void screen_model::combine(const std::string& text)
{
    // More than one column past the edge, the character this mark belongs to was left out, so the
    // mark is too.
    if (beyond_ > 1) {
        shown_ = false;
        return;
    }
    int column = pending_ || beyond_ == 1 ? column_ : column_ - 1;
    if (column < 0) return doubt();
    if (at(row_, column).width == 0 && column > 0) --column;
    const cell& c = at(row_, column);
    if (!c.known || c.blank()) return;
    cell& target = held(row_, column);
    // The first mark moves the cell's text into clusters_ and turns its code into an index there;
    // later marks are added to the same entry. An "e" with an accent becomes one entry holding
    // both.
    if (!target.cluster) {
        clusters_.push_back(text_of(target));
        target.code = static_cast<char32_t>(clusters_.size() - 1);
        target.cluster = true;
    }
    clusters_[target.code] += text;
    // Marks cost memory without taking a cell, so they are counted as well: a two-byte mark counts
    // 1, and a long run of them on one cell still reaches the limit.
    held_ += 1 + text.size() / 8;
}

// Erases the row from `from` to its end in the current background.
void screen_model::erase(int row, int from)
{
    // The erased tail is kept as the row's `rest` and not as single cells. A row shorter than
    // `from` is filled up with its old `rest` first: with four cells and `from` at 10, columns 4
    // to 9 would otherwise look erased too.
    row_cells& r = held_row(row);
    auto keep = static_cast<std::size_t>(from);
    if (r.cells.size() > keep) {
        held_ -= r.cells.size() - keep;
        r.cells.resize(keep);
    } else if (r.cells.size() < keep) {
        held_ += keep - r.cells.size();
        r.cells.resize(keep, r.rest);
    }
    r.rest = cell{0, 1, true, false, pen{own, pen_.background}};
}

void screen_model::erase_rows_below(int row)
{
    // The row itself has to be held before below_ changes, or it would take on the erased state of
    // the rows under it.
    held_row(row);
    while (first_ + static_cast<int>(rows_.size()) - 1 > row) {
        held_ -= rows_.back().cells.size() + row_cost;
        rows_.pop_back();
    }
    below_ = cell{0, 1, true, false, pen{own, pen_.background}};
}

void screen_model::graphic_rendition(const std::string& parameters)
{
    // An empty parameter counts as 0, and the loop runs once for an empty string, so a bare "m"
    // resets the pen. Parameters apply from left to right: "31;44" sets the text colour and then
    // the background.
    std::size_t at = 0;
    while (at <= parameters.size()) {
        std::size_t end = parameters.find(';', at);
        std::string one = parameters.substr(at, end == std::string::npos ? end : end - at);
        int n = one.empty() ? 0 : std::atoi(one.c_str());
        auto digit = [](int ansi) { return static_cast<std::uint8_t>(console_digit(ansi)); };
        if (n == 0) {
            pen_ = pen{};
        } else if (n == 39) {
            pen_.text = own;
        } else if (n == 49) {
            pen_.background = own;
        } else if (n >= 30 && n <= 37) {
            pen_.text = digit(n - 30);
        } else if (n >= 90 && n <= 97) {
            // The bright colours are the plain ones with bit 8 set: 91 gives the digit for 1, with
            // 8 added.
            pen_.text = static_cast<std::uint8_t>(digit(n - 90) | 8);
        } else if (n >= 40 && n <= 47) {
            pen_.background = digit(n - 40);
        } else if (n >= 100 && n <= 107) {
            pen_.background = static_cast<std::uint8_t>(digit(n - 100) | 8);
        } else {
            return doubt();
        }
        if (end == std::string::npos) break;
        at = end + 1;
    }
}

void screen_model::sequence(char final, const std::string& parameters)
{
    if (!parameters.empty() && parameters[0] == '?') {
        if (final == 'h' || final == 'l') return private_mode(parameters.substr(1), final == 'h');
        return doubt();
    }
    int n = first_parameter(parameters, 1);
    switch (final) {
    case 'm': return graphic_rendition(parameters);
    case 't':  // window title and size
        return;
    case 'H':
    case 'f':
        // Only after a clear is the row known.
        if (!absolute_) return doubt();
        // Positions outside the window stop at its edge: "5;200" in 80 columns gives row 4, column
        // 79.
        row_ = std::clamp(n, 1, window_.rows) - 1;
        column_ = std::clamp(second_parameter(parameters, 1), 1, window_.columns) - 1;
        beyond_ = 0;
        pending_ = false;
        placed_ = true;
        return;
    case 'J': {
        int mode = first_parameter(parameters, 0);
        if (mode == 0 && beyond_ > 0) {  // from beyond the edge: nothing shown goes
            shown_ = false;
            return;
        }
        // After a full clear every cell is known, whatever came before, so no row needs storing:
        // above_ and below_ stand for all of them. The rows can now be numbered from the top as
        // well. The cursor does not move, and an unknown column stays unknown.
        if (mode == 2) {
            rows_.clear();
            clusters_.clear();
            held_ = 0;
            first_ = 0;
            above_ = below_ = cell{0, 1, true, false, pen{own, pen_.background}};
            absolute_ = trusted_ = true;
            return;
        }
        if (mode != 0 || pending_) return doubt();
        if (placed_) erase(row_, column_);
        erase_rows_below(row_);
        return;
    }
    case 'K': {
        int mode = first_parameter(parameters, 0);
        // The terminal's own cursor is still in the last column, so passing this on would erase
        // the character there, which the program believes it has already gone past.
        if (mode == 0 && beyond_ > 0) {
            shown_ = false;
            return;
        }
        if ((mode != 0 && mode != 2) || pending_) return doubt();
        if (mode == 2) {
            erase(row_, 0);
        } else if (placed_) {
            // When the cursor is on the second half of a wide character, the first half lies
            // outside the part erased and has to be blanked separately.
            if (column_ > 0) split_wide(column_);
            erase(row_, column_);
        }
        return;
    }
    case 'A': row_ = std::max(0, row_ - n); break;
    case 'B': row_ = std::min(window_.rows - 1, row_ + n); break;
    case 'C':
        if (pending_) return doubt();
        if (beyond_ > 0) shown_ = false;
        // With wrapping off the excess is remembered: in 80 columns, five steps from column 78
        // leave column_ at 79 and beyond_ at 78 + 5 - 79 = 4.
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
    // Only the moves that broke out of the switch get here: each of them ends the wait after the
    // last column.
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
            // The count past the edge has a meaning only within one wrap mode; the cursor goes on
            // from where the terminal has it.
            beyond_ = 0;
        } else if (mode != 25 && mode != 2026) {  // the cursor shown, synchronized output
            return doubt();
        }
        if (end == std::string::npos) break;
        at = end + 1;
    }
}

// ---- Drawing from the model -----------------------------------------------

std::optional<std::string> screen_model::text_before(int row, int column) const
{
    if (row < 0 || row >= window_.rows || column > window_.columns) return std::nullopt;
    std::string text;
    for (int i = 0; i < column; ++i) {
        const cell& c = at(row, i);
        if (!c.known) return std::nullopt;
        if (c.width != 0) text += text_of(c);
    }
    return text;
}

// Puts the bytes that take the cursor between two places, with moves relative to the current row
// so that no absolute row is needed. It fails only before its first put, so a false result has
// written nothing. A character written again here gets the colours in force; none are set.
bool screen_model::moves(const place& from, const place& to, output& out) const
{
    if (from == to) return true;
    // The waiting state after the last column, or the place beyond it, comes
    // back by writing the character there again (and stepping on, unseen).
    int last = window_.columns - 1;
    const cell* c = &at(to.row, last);
    if (to.pending || to.beyond > 0) {
        // If the last column holds the second half of a wide character, the character is written
        // from the column before it.
        if (c->width == 0 && last > 0) c = &at(to.row, --last);
        if (!c->known || (c->width == 2 && !at(to.row, last + 1).known)) return false;
    }
    if (to.row < from.row) csi(out, from.row - to.row, 'A');
    if (to.row > from.row) csi(out, to.row - from.row, 'B');
    if (!to.pending && to.beyond == 0) {
        if (to.column == 0)
            out.put("\r");
        else
            csi(out, to.column + 1, 'G');
        return true;
    }
    csi(out, last + 1, 'G');
    text_of(*c, out);
    // Writing the character accounts for the first column beyond the edge, so a `beyond` of 3
    // needs two more steps.
    if (to.beyond > 1) csi(out, to.beyond - 1, 'C');
    return true;
}

std::optional<std::string> screen_model::move_to(const place& to) const
{
    if (!placed_ || to.row < 0 || to.row >= window_.rows) return std::nullopt;
    string_output out;
    if (!moves(place{row_, column_, pending_, beyond_}, to, out)) return std::nullopt;
    return out.text;
}

// Writes the known cells of a row from its first column, steps over the
// unknown ones, and erases what follows the last character where every
// cell there is known: the row's end, or on the last row the whole window
// below it.
bool screen_model::write_row(output& out, int row, bool last, place& to) const
{
    int length = std::min(stored_length(row), window_.columns);
    const cell& rest = rest_of(row);
    auto known = [&](int i) {
        const cell& c = at(row, i);
        // A second half counts as known only together with its first, because it can't be written
        // by itself.
        return c.known && !(c.width == 0 && (i == 0 || !at(row, i - 1).known));
    };
    int unknown = -1, written = -1;
    // Finds the last unknown column and the last one holding a character. Take "ab", an unknown
    // cell and "c": `unknown` is 2 and `written` 3, so the row goes out as "ab", one step right
    // and "c", and is erased from column 4.
    for (int i = 0; i < length; ++i) {
        if (!known(i)) unknown = i;
        const cell& c = at(row, i);
        if (known(i) && !c.blank()) written = i + (c.width == 2 ? 1 : 0);
    }
    if (!rest.known && length < window_.columns) unknown = window_.columns - 1;
    int end = std::max(unknown, written);  // every cell after it is a known blank
    int skipped = 0;
    auto step_over = [&] {
        if (skipped > 0) csi(out, skipped, 'C');
        skipped = 0;
    };
    for (int i = 0; i <= end && i <= written; ++i) {
        if (!known(i)) {
            ++skipped;
            continue;
        }
        const cell& c = at(row, i);
        if (c.width == 0) continue;  // its first half wrote it
        step_over();
        text_of(c, out);
    }
    // A character in the last column leaves the cursor waiting there, or one beyond it when
    // wrapping is off. `to` reports that, so that the next move starts from the right state.
    bool full = written + 1 >= window_.columns;
    to = place{row, full ? window_.columns - 1 : written + 1, full && autowrap_,
               full && !autowrap_ ? 1 : 0};
    // Unknown cells or text reach the last column, so there is nothing to erase. The caller learns
    // this from the result and has to erase below by other means.
    if (end + 1 >= window_.columns) return false;
    skipped += end - written;  // unknown cells after the last character
    if (skipped > 0) {
        step_over();
        to = place{row, end + 1, false};
    }
    out.put(last ? erase_below : erase_right);
    return true;
}

bool screen_model::draw_again(std::string_view colours, output& out) const
{
    if (!trusted_) return false;
    out.put(colours);
    if (!placed_) {  // nothing the program wrote is known yet
        if (pending_) return false;
        out.put(erase_below);
        return true;
    }
    // The rows from the first known one to the last that holds more than
    // known blanks, or the cursor's: after it the window below is erased.
    auto plain = [](const row_cells& r) {
        if (!r.rest.known) return false;
        for (const cell& c : r.cells)
            if (!c.known || !c.blank()) return false;
        return true;
    };
    int first = row_, last = row_;
    if (above_.known) first = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        int r = first_ + static_cast<int>(i);
        if (r >= window_.rows) break;
        const row_cells& cells = rows_[i];
        bool any_known = cells.rest.known;
        for (const cell& c : cells.cells) any_known = any_known || c.known;
        if (any_known) first = std::min(first, r);
        // A row with unknown cells is not plain, so it pushes `last` down: the final erase must
        // not wipe what the model knows nothing about.
        if (!plain(cells)) last = std::max(last, r);
    }
    int stored_end = first_ + static_cast<int>(rows_.size());
    if (!below_.known && stored_end < window_.rows) last = window_.rows - 1;
    place here{row_, column_, pending_, beyond_};
    place at{first, 0, false};
    if (!moves(here, at, out)) return false;
    bool erased = false;
    for (int r = first; r <= last; ++r) {
        // Goes down with cursor moves and not line feeds, which would scroll the window on its
        // bottom row.
        if (r > first && !moves(at, place{r, 0, false}, out)) return false;
        erased = write_row(out, r, r == last, at);
    }
    // A last row written to its edge: the window below is erased from the
    // row after it.
    if (!erased && last + 1 < window_.rows) {
        place below{last + 1, 0, false};
        if (!moves(at, below, out)) return false;
        out.put(erase_below);
        at = below;
    }
    // Puts the cursor back exactly, with its waiting state or its place beyond the edge, so the
    // program can go on as if nothing had happened.
    return moves(at, here, out);
}

bool screen_model::repaint(std::string_view colours, output& out) const
{
    // draw_again() can fail after it has begun to put bytes. The first run only counts, so that
    // `out` gets either the whole picture or nothing.
    counting_output dry;
    if (!draw_again(colours, dry)) return false;
    return draw_again(colours, out);
}

std::optional<std::string> screen_model::repaint(std::string_view colours) const
{
    string_output out;
    if (!repaint(colours, out)) return std::nullopt;
    return out.text;
}

// Draws the picture for a window of the given size, each cell in its own colours, and leaves the
// terminal with the program's pen. Gives nothing if the picture isn't trusted or the column is
// unknown.
std::optional<std::string> screen_model::redraw(window_size size, bool in_place) const
{
    if (!trusted_ || !placed_ || size.rows <= 0 || size.columns <= 0) return std::nullopt;
    string_output out;
    auto sgr = [&](pen p) {
        out.put(colours_of(p.text == own ? -1 : p.text, p.background == own ? -1 : p.background));
    };
    // Rows known only from the cursor up are drawn from the first one the
    // model knows; the cursor's row stays on a window of fewer rows.
    int top = 0;
    if (!absolute_) {
        top = row_;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const row_cells& r = rows_[i];
            bool any = r.rest.known;
            for (const cell& c : r.cells) any = any || c.known;
            if (any) {
                top = std::min(top, first_ + static_cast<int>(i));
                break;
            }
        }
    }
    // On a shorter window the upper rows are given up: with the cursor in row 20 and ten rows,
    // drawing starts at row 11.
    top = std::max(top, row_ - (size.rows - 1));
    int bottom = std::min(window_.rows, top + size.rows);
    // Without a clear each further row costs a line feed that could scroll the window, so rows
    // below both the cursor and the held block are not drawn.
    if (!absolute_)
        bottom = std::min(bottom, std::max(row_, first_ + static_cast<int>(rows_.size()) - 1) + 1);
    pen ground{own, below_.known ? below_.colours.background : own};
    // The colours last sent. They are compared before each write, so a sequence goes out only when
    // they change.
    pen current = ground;
    // Where the rows go: after a clear, to their own rows; otherwise from the
    // cursor's row up (in place) or from the cursor's row down (below what
    // the shell wrote), erased first.
    if (absolute_) {
        // The colours have to come before the clear, which fills the screen with the background in
        // force.
        sgr(ground);
        out.put(clear);
    } else {
        if (in_place && row_ > top) csi(out, row_ - top, 'A');
        out.put("\r");
        sgr(ground);
        out.put(erase_below);
    }
    for (int r = top; r < bottom; ++r) {
        int length = std::min(stored_length(r), size.columns);
        const cell& rest = rest_of(r);
        bool blank_rest =
            !rest.known || (absolute_ && rest.colours.background == ground.background);
        if (!absolute_ && r > top) out.put("\r\n");
        if (length == 0 && blank_rest) continue;
        if (absolute_) position(out, r - top, 0);
        int skipped = 0;
        for (int i = 0; i < length; ++i) {
            const cell& c = at(r, i);
            // A wide character that the narrower window would cut in half is stepped over: with 40
            // columns, that is one starting at column 39.
            bool whole = c.known && c.width != 0 && !(c.width == 2 && i + 1 >= size.columns);
            if (c.width == 0 && i > 0 && at(r, i - 1).known)
                continue;  // written with its first half
            if (!whole) {
                ++skipped;
                continue;
            }
            if (skipped > 0) csi(out, skipped, 'C');
            skipped = 0;
            if (c.colours != current) sgr(current = c.colours);
            text_of(c, out);
        }
        // A row drawn to the window's edge is not erased after: the cursor would still be in the
        // last column, and the character just written would go.
        if (!blank_rest && length < size.columns) {
            if (skipped > 0) csi(out, skipped, 'C');
            // Only the background matters for erasing, so the text colour is left as it is and no
            // needless change is sent.
            pen erasing{current.text, rest.colours.background};
            if (erasing != current) sgr(current = erasing);
            out.put(erase_right);
        }
    }
    // Where the cursor was: in the last column, waiting, by writing its
    // character again.
    int row = row_ - top;
    auto go = [&](int column) {
        if (absolute_) return position(out, row, column);
        // The cursor is now in the last row drawn, so it has to go up to its own. With `top` 5,
        // `bottom` 12 and the cursor in row 9, that is from 6 to 4, two rows.
        int drawn_to = bottom - 1 - top;
        if (drawn_to > row) csi(out, drawn_to - row, 'A');
        if (column == 0)
            out.put("\r");
        else
            csi(out, column + 1, 'G');
    };
    // Waiting at the edge has a meaning only if the edge is where it was. At another width the
    // cursor goes to its column, or to the last one there is.
    bool same_width = size.columns == window_.columns;
    if ((pending_ || beyond_ > 0) && same_width) {
        int last = window_.columns - 1;
        const cell* c = &at(row_, last);
        if (c->width == 0 && last > 0) c = &at(row_, --last);
        go(last);
        if (c->known) {
            if (c->colours != current) sgr(current = c->colours);
            text_of(*c, out);
            if (beyond_ > 1) csi(out, beyond_ - 1, 'C');
        }
    } else {
        go(std::min(column_, size.columns - 1));
    }
    if (pen_ != current) sgr(pen_);
    return out.text;
}

// The caller vouches for the picture, but this counts only once the column is known. Called before
// that, it takes the trust away.
void screen_model::trust() { trusted_ = placed_; }

}  // namespace console::ansi
