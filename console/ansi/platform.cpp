// The terminal platform of a POSIX terminal and of the page: the calls of
// live/platform.h that only write to the terminal and read from it, over
// the sink of ansi/terminal.h.
//
// What the program shows is held (ansi/terminal_output.h) and written in one
// piece at each flush. A line wider than the window the program asked for is
// cut at the window's edge: wrapping is off while the window stays narrower,
// and comes back with everything else the program changed.
//
// A signal handler may run on any thread (SDL plays sound on threads of its
// own): what it reads here is atomic or kept whole in a slot no one writes
// meanwhile.
#include "live/platform.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <string>

#include "ansi/sequences.h"
#include "ansi/terminal.h"
#include "ansi/terminal_output.h"
#include "common/standard_output.h"

namespace console::ansi {
namespace {

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "read by signal handlers");

// What has been changed and must be undone. Written before the matching
// change is made, read by the signal handlers.
std::atomic<bool> colours_changed{false};
std::atomic<bool> title_saved{false};
std::atomic<bool> wrapping_off{false};

// Set by the handlers, taken by the program: the window changed size; the
// program was stopped and continued (for the screen, and for a key read).
std::atomic<bool> window_changed{false};
std::atomic<bool> continued_screen{false};
std::atomic<bool> continued_reader{false};

// A sequence on the terminal, kept so that the stop handler can show it
// again, the same way. Its slots grow to whatever is kept and live as long
// as the program, for a handler may still read them at exit.
class kept_sequence {
public:
    void keep(std::string_view s)
    {
        int next = 1 - current_.load();
        slot& to = slots_[next];
        if (to.capacity < s.size()) {
            delete[] to.bytes;
            to.bytes = new char[s.size()];
            to.capacity = s.size();
        }
        s.copy(to.bytes, s.size());
        to.size = s.size();
        current_.store(next);
    }
    std::string_view kept() const
    {
        const slot& s = slots_[current_.load()];
        return {s.bytes, s.size};
    }

private:
    struct slot {
        char* bytes = nullptr;
        std::size_t size = 0, capacity = 0;
    };
    slot slots_[2];
    std::atomic<int> current_{0};
};

kept_sequence colours_shown, title_shown;

terminal_found found;

// Made at its first use: the console starts before main, maybe before this
// file's globals are.
terminal_output& screen()
{
    static terminal_output output;
    return output;
}

// Whether the terminal shows what the model knows: nothing is held, no
// write is under way, and the model is not being changed. Only then may a
// handler draw from the model. And whether a write is under way, which may
// be cut inside synchronized output.
std::atomic<bool> settled{false};
std::atomic<bool> writing{false};

// What the handlers noted, taken before the screen is written to. Every
// change to the screen starts here.
void take_changes()
{
    settled = false;
    bool resized = window_changed.exchange(false);
    // The shell wrote while the program was stopped.
    bool continued = continued_screen.exchange(false);
    if (resized)
        screen().resized(found.takes_sequences ? sink::window() : std::nullopt);
    else if (continued)
        screen().continued();
    if (screen().wrapping_off()) wrapping_off = true;
}

// Bytes drawn from the model by a signal handler: held in a buffer of its
// own and written as it fills, without allocating.
class handler_output final : public screen_model::output {
public:
    void put(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            if (size_ == sizeof bytes_) send();
            std::size_t n = std::min(bytes.size(), sizeof bytes_ - size_);
            bytes.copy(bytes_ + size_, n);
            size_ += n;
            bytes.remove_prefix(n);
        }
    }
    void send()
    {
        write_all(std::string_view(bytes_, size_));
        size_ = 0;
    }

private:
    char bytes_[4096];
    std::size_t size_ = 0;
};

void keep_colours(std::string_view sequence)
{
    colours_shown.keep(sequence);
    colours_changed = true;
}

}  // namespace

void start_terminal(const terminal_found& terminal)
{
    found = terminal;
    if (found.output_terminal)
        screen().start(found.takes_sequences ? sink::window() : std::nullopt,
                       found.newline_returns);
}

// Async-signal-safe: write() alone.
int write_all(std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

namespace {

// Async-signal-safe, as everything here that a handler calls. A write cut
// short may have left the terminal inside synchronized output: that is
// closed first (its escape also ends a sequence the cut left open).
void undo(bool repaint)
{
    handler_output out;
    if (writing && found.takes_sequences) out.put(end_synchronized);
    const screen_model* model = screen().model();
    // A resize or a stop not yet taken: the window is not the model's.
    bool as_known = settled && !window_changed && !continued_screen;
    if (colours_changed && repaint && as_known && model && model->painted()) {
        if (!model->repaint(reset, out)) out.put(reset);
    } else if (colours_changed) {
        out.put(reset);
    }
    if (title_saved) out.put(restore_title);
    if (wrapping_off) out.put(wrap_on);
    out.send();
}

}  // namespace

void undo_changes() { undo(false); }

void redo_changes()
{
    if (colours_changed) write_all(colours_shown.kept());
    if (title_saved) {
        write_all(save_title);
        write_all(title_shown.kept());
    }
    if (wrapping_off) write_all(wrap_off);
}

void end_changes(bool on_program_thread)
{
    undo(on_program_thread);
    colours_changed = false;
    title_saved = false;
    wrapping_off = false;
}

void note_window_change() { window_changed = true; }

void note_continued()
{
    continued_screen = true;
    continued_reader = true;
}

}  // namespace console::ansi

namespace console::platform {

using ansi::found;
using ansi::screen;
using ansi::take_changes;

void write(std::string_view bytes)
{
    take_changes();
    screen().add(bytes);
}

int flush()
{
    if (!found.output_terminal) return 0;
    take_changes();
    std::string bytes = screen().take();
    ansi::writing = true;
    int error = ansi::write_all(bytes);
    ansi::writing = false;
    if (!screen().wrapping_off() && !error) ansi::wrapping_off = false;
    ansi::settled = !error;
    return error;
}

// A byte already typed is taken at once; before waiting for one, what is
// held is shown. A stop and `fg` during the wait end it with `resumed`.
int read_byte(std::optional<std::chrono::milliseconds> within)
{
    for (;;) {
        int byte = ansi::sink::read_byte(std::chrono::milliseconds(0));
        if (byte == no_byte_yet) {
            if (int error = flush()) output_failed(error);
            byte = ansi::sink::read_byte(within);
        }
        if (byte != ansi::sink::cut_short) return byte;
        if (ansi::continued_reader.exchange(false)) return resumed;
    }
}

void clear()
{
    if (found.takes_sequences) write(ansi::clear);
}

void set_colours(colours c)
{
    if (!found.takes_sequences) return;
    std::string sequence = ansi::colour_sequence(c);
    ansi::keep_colours(sequence);
    write(sequence);
}

void set_window_colours(colours c)
{
    if (!found.takes_sequences) return;
    std::string sequence = ansi::colour_sequence(c);
    ansi::keep_colours(sequence);
    take_changes();
    screen().window_colours(sequence);
}

void set_title(std::string_view title)
{
    if (!found.takes_sequences) return;
    if (found.restores_title && !ansi::title_saved) {
        ansi::title_saved = true;
        write(ansi::save_title);
    }
    std::string sequence = ansi::title_sequence(title);
    ansi::title_shown.keep(sequence);
    write(sequence);
}

void request_width(int columns)
{
    if (!found.takes_sequences) return;
    take_changes();
    if (auto granted = ansi::sink::window_granted(columns)) screen().resized(granted);
    screen().want_columns(columns);
    if (screen().wrapping_off()) ansi::wrapping_off = true;
}

void begin_line()
{
    ansi::continued_reader = false;  // a stop before the read has nothing of it to draw again
    take_changes();
    screen().begin_line();
}

void show_line(std::string_view shown, std::string_view plain, int erased)
{
    take_changes();
    screen().show_line(shown, plain, erased);
}

void show_line_again(std::string_view shown)
{
    take_changes();
    screen().show_line_again(shown);
}

}  // namespace console::platform
