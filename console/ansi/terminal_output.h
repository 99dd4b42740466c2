// Internal: what a terminal that takes escape sequences is sent, held until
// the platform writes it in one piece, and the model of its screen fed with
// the same bytes.
//
// Over the model: the whole window's colours repainted at once, automatic
// wrapping turned off while the window stays narrower than the program asked,
// and the line editor's text drawn again from where the typed line began.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ansi/screen_model.h"

namespace console::ansi {

class terminal_output {
public:
    // The window's size, where it can be told (the model needs it), and
    // whether a line feed also returns to the first column.
    void start(std::optional<window_size> window, bool newline_returns);

    // Bytes for the terminal, held.
    void add(std::string_view bytes);
    // All that is held, as one write, inside synchronized output where it
    // carries a sequence (so that the terminal shows it whole); empties it.
    std::string take();

    // Background and text colour of the whole window: every cell known is
    // drawn again in them, the rest of the window below takes the background.
    // Where the model is not sure, only text written from now on, and the
    // window at its next clear.
    void window_colours(std::string_view colour_sequence);

    // The window has another size (nothing where it cannot be told): what
    // the model trusted is drawn again on it.
    void resized(std::optional<window_size> window);
    // Something else has written to the window (the shell, while the
    // program was stopped): what the model trusted is drawn again.
    void continued();

    // The end: a window the program painted is written again in the
    // terminal's own colours, so that its last screen stays readable and
    // the shell goes on in its own colours.
    void end();
    // The model, for a signal handler that repaints it the same way; none
    // where the terminal's size cannot be told.
    const screen_model* model() const { return screen_ ? &*screen_ : nullptr; }

    // The program wants the window `columns` wide; while it stays narrower,
    // lines are cut at its edge instead of wrapping.
    void want_columns(int columns);
    bool wrapping_off() const { return wrapping_off_; }

    // The line editor: a typed line begins at the cursor.
    void begin_line();
    // The typed line now shows `shown`, after `erased` columns were taken
    // from its end; `plain` erases them with Backspace and blanks, for where
    // the place of the line is not known.
    void show_line(std::string_view shown, std::string_view plain, int erased);
    // After the program was stopped and continued: the prompt's row and the
    // typed line once more, unless the window was drawn again with them.
    void show_line_again(std::string_view shown);

private:
    void update_wrapping();
    void draw_again(std::optional<window_size> window, bool in_place);
    std::optional<screen_model::place> line_start() const;

    std::optional<screen_model> screen_;
    std::optional<window_size> window_;
    std::string held_;
    int wanted_columns_ = 0;
    bool wrapping_off_ = false;

    struct line_mark {
        screen_model::place at;
        std::uint64_t scrolls = 0, generation = 0;
    };
    std::optional<line_mark> line_;
    std::string prompt_;      // the row before the typed line
    bool line_kept_ = false;  // drawn again with the window since the stop
};

}  // namespace console::ansi
