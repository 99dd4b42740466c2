// Internal: the screen of a terminal that takes escape sequences, as far as
// the console knows it from everything it has sent there.
//
// The model follows what a terminal does with the bytes: text as whole UTF-8
// characters (wide ones take two cells, combining marks join the cell before),
// tabs to every eighth column, automatic wrapping after the last column (or
// none, when it is turned off), line feeds that scroll the window at its
// bottom, and the console's own sequences: clearing, erasing, cursor moves,
// colours and modes. Each cell keeps its colours, so that the window can be
// drawn again as it was, or with every cell in one pair of colours.
//
// What the console never wrote is unknown: the shell's lines above the
// program's first line break. The rows the program's line feeds bring up are
// taken as blank. Wherever the terminal could do one of two things (a
// sequence the model does not know, a Backspace after the last column), after
// a resize, or when something else has written to the window, nothing is
// known any more and the model is not trusted again before the next clear.
//
// Only what was written is held, rows and cells up to the last one written,
// so that a huge window costs what is shown on it; beyond `most_cells` the
// model forgets, as if unsure.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console::ansi {

struct window_size {
    int rows = 0;
    int columns = 0;
};

class screen_model {
public:
    // A place on the screen. `pending` is the state after a character was
    // written in the last column: the next one starts the next row. Without
    // wrapping the cursor stays in the last column, `beyond` columns short
    // of where it would stand on a window wide enough.
    struct place {
        int row = 0;
        int column = 0;
        bool pending = false;
        int beyond = 0;
        bool operator==(const place& other) const
        {
            return row == other.row && column == other.column && pending == other.pending &&
                   beyond == other.beyond;
        }
    };

    // Where bytes drawn from the model go: a string, or a signal handler's
    // fixed buffer, which must not allocate.
    class output {
    public:
        virtual void put(std::string_view bytes) = 0;

    protected:
        ~output() = default;
    };

    // The cells the model holds at most (8 bytes each).
    static constexpr std::size_t most_cells = std::size_t{1} << 22;

    // `newline_returns`: a line feed also returns to the first column, as
    // a terminal's output processing makes it.
    screen_model(window_size window, bool newline_returns);

    // Every byte the terminal is sent, in order.
    void feed(std::string_view bytes);
    // The same for bytes on their way to the terminal; gives those it is to
    // be sent. Without wrapping, what would stand beyond the window's right
    // edge is left out, so that a line is cut there, as a console window
    // narrower than its buffer shows the buffer's left part. A tab written
    // on a coloured background goes as the blanks it passes over, which take
    // that background, as the console's own tab writes them.
    std::string pass(std::string_view bytes);

    // The window now has this size: nothing on it is known.
    void resize(window_size window);
    // Something else has written to the window: nothing on it is known.
    void forget();

    window_size window() const { return window_; }
    bool autowrap() const { return autowrap_; }
    // Whether what is known may be drawn again: since the start or the last
    // clear, nothing unsure has happened.
    bool trusted() const { return trusted_; }
    // Whether a cell known, or the window below them, shows colours other
    // than the terminal's own.
    bool painted() const;
    // The cells held now.
    std::size_t cells_held() const { return held_; }

    // The cursor, where its column is known.
    std::optional<place> cursor() const;
    // Rows scrolled off the top since the start: a place kept for later is
    // `scrolls()` rows higher by then. Changes to a new count at every forget.
    std::uint64_t scrolls() const { return scrolls_; }
    std::uint64_t generation() const { return generation_; }

    // The text of `row` from its first column up to `column`, blanks as
    // spaces; nothing where a cell of it is unknown.
    std::optional<std::string> text_before(int row, int column) const;

    // The bytes that take the cursor from where it is to `to`, which must
    // be on the screen; nothing where they cannot (a pending place whose
    // last cell is unknown).
    std::optional<std::string> move_to(const place& to) const;

    // The bytes that show every known cell again in the colours that
    // `colours` (a colour sequence) selects, fill the rest of the window
    // below with their background and put the cursor back where it was;
    // nothing where the model is not trusted.
    std::optional<std::string> repaint(std::string_view colours) const;
    // The same into `out`, allocating nothing; false, with nothing put,
    // where there is nothing to draw.
    bool repaint(std::string_view colours, output& out) const;

    // The bytes that draw the window again, whatever the terminal shows now,
    // on a window of `size`: every known row in its own colours (on a window
    // of fewer rows, the cursor's row still on it), the cursor where it was,
    // and the colours of the text to come. Since a clear, the window is
    // cleared and every row drawn in its place. Before one, the rows are
    // known only from the cursor: they are drawn from the cursor's row up
    // (`in_place`, where the terminal kept them there) or from the cursor's
    // row down (below what another program wrote). Nothing where the model
    // is not trusted. A model that forgot takes them and then trust()s.
    std::optional<std::string> redraw(window_size size, bool in_place = false) const;
    // What was just fed drew every row the model holds: it is trusted again.
    void trust();

private:
    // A colour digit, or `own` for the terminal's own colour.
    static constexpr std::uint8_t own = 16;
    struct pen {
        std::uint8_t text = own, background = own;
        bool operator==(const pen& other) const
        {
            return text == other.text && background == other.background;
        }
        bool operator!=(const pen& other) const { return !(*this == other); }
    };
    struct cell {
        char32_t code = 0;       // 0 for a blank; an index into clusters_ where `cluster`
        std::uint8_t width = 1;  // 2 for the first cell of a wide character, 0 for its second
        bool known = false;
        bool cluster = false;  // a character with combining marks
        pen colours;
        bool blank() const { return code == 0 && !cluster; }
    };
    // A row holds the cells up to the last one written; every cell after
    // them is `rest`.
    struct row_cells {
        std::vector<cell> cells;
        cell rest;
    };

    void step(char c);
    void end_token();
    void character(int code, const std::string& bytes);
    void control(unsigned char byte);
    void sequence(char final, const std::string& parameters);
    void private_mode(const std::string& parameters, bool set);
    void graphic_rendition(const std::string& parameters);
    void line_feed();
    void put(int code, int width);
    void combine(const std::string& text);
    void split_wide(int column);
    void erase(int row, int from);
    void erase_rows_below(int row);
    void doubt();
    void grow(std::size_t cells);

    const cell& at(int row, int column) const;
    cell& held(int row, int column);
    row_cells& held_row(int row);
    const cell& rest_of(int row) const;
    int stored_length(int row) const;
    void text_of(const cell& c, output& out) const;
    std::string text_of(const cell& c) const;
    bool moves(const place& from, const place& to, output& out) const;
    bool write_row(output& out, int row, bool last, place& at) const;
    bool draw_again(std::string_view colours, output& out) const;

    window_size window_;
    bool newline_returns_;
    // The window's rows first_ to first_ + rows_.size() - 1; the others are
    // all `above_` or all `below_`.
    std::deque<row_cells> rows_;
    int first_ = 0;
    cell above_, below_;
    std::vector<std::string> clusters_;
    std::size_t held_ = 0;
    int row_ = 0, column_ = 0;
    bool pending_ = false;
    int beyond_ = 0;
    bool placed_ = false;    // the cursor's column is known
    bool absolute_ = false;  // the model's rows are the window's, since a clear
    bool trusted_ = true;
    bool autowrap_ = true;
    pen pen_;  // the colours of what is written next
    std::uint64_t scrolls_ = 0, generation_ = 0;

    enum class state { ground, escape, csi, osc, osc_escape, character };
    state state_ = state::ground;
    std::string gathered_;  // a sequence's parameters, or a character's bytes
    std::size_t character_length_ = 0;
    std::string token_;  // the bytes of the character, control or sequence being read
    bool shown_ = true;  // whether it reaches the terminal
    std::string* passed_ = nullptr;
};

}  // namespace console::ansi
