// pulsemon: a hospital heart-rate monitor in the console. Six heart states
// play as animations of monitor frames, with one tone for every heartbeat.
#include <array>
#include <bitset>
#include <iostream>
#include <string>
#include <string_view>

#include <console/console.h>
#include <console/input.h>
#include <console/text.h>

namespace {

constexpr std::array<std::string_view, 17> menu = {
    "|=====------------HEART  MONITOR-------------=================|",
    "|------------------------------------------------|_STATUS:____|",
    "|   1.Low Heart Rate                             |____________|",
    "|------------------------------------------------|            |",
    "|   2.Resting Heart Rate                         |            |",
    "|------------------------------------------------| HEART RATE |",
    "|   3.High Heart Rate                            |   -- BPM   |",
    "|------------------------------------------------|            |",
    "|   4.Adrenaline Shot                            |            |",
    "|------------------------------------------------|            |",
    "|   5.Die                                        |            |",
    "|------------------------------------------------|            |",
    "|   6.Wake up from Death                         |            |",
    "|------------------------------------------------|            |",
    "|=============================================================|",
    "|=============================================================|",
    "|   7.Info                                       |   8.Exit   |",
};

constexpr std::array<std::string_view, 16> info_page1 = {
    "|=============================================================|",
    "|------------------------------------------------|_STATUS:____|",
    "|  This is a simulation of a Heart Rate Monitor, |____________|",
    "|------------------------------------------------|            |",
    "|  such as the ones found in hospitals. Select   |            |",
    "|------------------------------------------------| HEART RATE |",
    "|  one of the six different options to watch a   |   -- BPM   |",
    "|------------------------------------------------|            |",
    "|  simulation of six different heart behaviors.  |            |",
    "|------------------------------------------------|            |",
    "|  The measured heart rate is accurate to real   |            |",
    "|------------------------------------------------|            |",
    "|  life.                                         |            |",
    "|------------------------------------------------|            |",
    "|=============================================================|",
    "|=============================================================|",
};

constexpr std::array<std::string_view, 16> info_page2 = {
    "|=============================================================|",
    "|------------------------------------------------|_STATUS:____|",
    "|   Made By:                                     |____________|",
    "|------------------------------------------------|            |",
    "|   Lyuboslav Tenchev                            |            |",
    "|------------------------------------------------| HEART RATE |",
    "|   38205917                                     |   -- BPM   |",
    "|------------------------------------------------|            |",
    "|   DRP, 2A                                      |            |",
    "|------------------------------------------------|            |",
    "|                                                |            |",
    "|------------------------------------------------|            |",
    "|                                                |            |",
    "|------------------------------------------------|            |",
    "|=============================================================|",
    "|=============================================================|",
};

// The trace is six cells of eight columns; a spiked cell shows one heartbeat.
constexpr int cells = 6;
constexpr int cell_width = 8;
using spikes = std::bitset<cells>;

// Each of the four trace rows: its background, and how a spiked cell reads.
struct trace_row {
    char background;
    std::string_view spiked;
};
constexpr std::array<trace_row, 4> trace_rows = {{
    {'-', "---/|---"},
    {'_', "__/ |  _"},
    {'-', "----| /-"},
    {' ', "    |/  "},
}};

std::string trace(const trace_row& row, spikes spiked)
{
    std::string line;
    for (int c = 0; c < cells; ++c)
        line += spiked[c] ? std::string(row.spiked) : std::string(cell_width, row.background);
    return line;
}

constexpr std::string_view border =
    "|=============================================================|";
constexpr std::string_view stable_status = "_STABLE_____";
constexpr std::string_view dead_status = "_DEAD_______";
constexpr std::string_view dead_label = "   0 BPM    ";

// One line of a monitor frame: the 48-column field and the 12-column panel.
void panel_line(std::string_view field, std::string_view panel)
{
    std::cout << '|' << field << '|' << panel << '|' << std::endl;
}

void show_frame(spikes spiked, std::string_view label, std::string_view status)
{
    const std::string rule(cells * cell_width, '-'), blank(cells * cell_width, ' ');
    constexpr std::string_view empty = "            ";
    std::cout << border << std::endl;
    panel_line(rule, "_STATUS:____");
    panel_line(blank, status);
    panel_line(rule, empty);
    panel_line(blank, empty);
    panel_line(trace(trace_rows[0], spiked), " HEART RATE ");
    panel_line(trace(trace_rows[1], spiked), label);
    panel_line(trace(trace_rows[2], spiked), empty);
    panel_line(trace(trace_rows[3], spiked), empty);
    panel_line(rule, empty);
    panel_line(blank, empty);
    panel_line(rule, empty);
    panel_line(blank, empty);
    panel_line(rule, empty);
    std::cout << border << std::endl << border << std::endl;
}

// A steady heart rate: tone plus pause is the beat period.
struct rhythm {
    std::string_view label;
    int frequency_hz;
    int tone_ms;
    int pause_ms;
};
constexpr rhythm bpm40{"   40 BPM   ", 1000, 500, 1000};
constexpr rhythm bpm60{"   60 BPM   ", 1000, 500, 500};
constexpr rhythm bpm102{"  102 BPM   ", 1000, 500, 60};
constexpr rhythm bpm200{"  200 BPM   ", 1500, 200, 100};

// The strip before its first beat, held for one pause.
void flat_strip(const rhythm& r)
{
    show_frame({}, r.label, stable_status);
    console::sleep_ms(r.pause_ms);
    console::clear_screen();
}

// One beat for each cell from first to last, each frame adding its spike to
// those before. The full strip gets no pause of its own: the flat frame that
// starts the next strip holds it, so the beats stay one period apart.
void beats(const rhythm& r, int first, int last)
{
    spikes spiked;
    for (int c = first; c <= last; ++c) {
        spiked.set(static_cast<std::size_t>(c));
        show_frame(spiked, r.label, stable_status);
        console::beep(r.frequency_hz, r.tone_ms);
        if (c < cells - 1) console::sleep_ms(r.pause_ms);
        console::clear_screen();
    }
}

void beat_cycle(const rhythm& r)
{
    flat_strip(r);
    beats(r, 0, cells - 1);
}

// The flat line of a stopped heart, with its long tone.
void flat_line()
{
    show_frame({}, dead_label, dead_status);
    console::beep(1000, 3000);
    console::clear_screen();
}

// Beat cycles one after another; i counts them down to 1.
void beat_cycles(const rhythm& r, int cycles)
{
    for (int i = cycles; i > 0; --i) beat_cycle(r);
}

// The four steady states differ in their rhythm alone.
void steady(const rhythm& r)
{
    console::clear_screen();
    beat_cycles(r, 3);
}

void stable40() { steady(bpm40); }
void stable60() { steady(bpm60); }
void stable102() { steady(bpm102); }
void highbpm200() { steady(bpm200); }

// Three beats at 40 a minute, then the heart stops.
void dead()
{
    console::clear_screen();
    flat_strip(bpm40);
    beats(bpm40, 0, 2);
    flat_line();
}

// The first beats after the flat line appear in the second half of the strip.
void revived()
{
    console::clear_screen();
    flat_line();
    beats(bpm40, 3, cells - 1);
    beat_cycles(bpm40, 2);
}

void info()
{
    console::clear_screen();
    console::write_lines(info_page1, "\n");
    console::read_key();
    console::clear_screen();
    console::write_lines(info_page2, "\n");
    console::read_key();
    console::clear_screen();
}

// Out-of-range choices are asked for again without a word; so is text that
// is not a number. 9 is accepted although the menu does not list it.
bool accepted_choice(int choice) { return choice >= 1 && choice <= 9; }

}  // namespace

int main()
{
    // The first menu goes below whatever the window already shows.
    console::set_console_colors("02");
    int opt;
    do {
        console::write_lines(menu, "\n");
        opt = console::ask<int>("\n Choice: ", accepted_choice);
        switch (opt) {
        case 1: stable40(); break;
        case 2: stable60(); break;
        case 3: stable102(); break;
        case 4: highbpm200(); break;
        case 5: dead(); break;
        case 6: revived(); break;
        case 7: info(); break;
        default: break;  // 8 ends the loop; 9 shows the menu again
        }
    } while (opt != 8);
    return 0;
}
