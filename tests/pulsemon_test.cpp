// pulsemon: the menu and its prompt, the info pages and the six heart
// states, seen and heard through the recording console; one info page on a
// real terminal.
#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/suite.h"

using namespace std::chrono_literals;

namespace {

using suite::describe;
using suite::lines;
using suite::mark;
using suite::shown;

// Seventeen rows of 63 characters each. They stay a list as well as one string, because the
// terminal test at the end has to join the same rows with "\r\n" where the piped runs have "\n".
const std::vector<std::string> menu_rows = {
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
const std::string menu = lines(menu_rows);
// The prompt brings its own line break. After a menu, which already ends in one, that leaves an
// empty line above " Choice: ", so searches for where a menu stops look for the break and the
// words together.
const std::string prompt = "\n Choice: ";

// Sixteen rows, one fewer than the menu, since a page has no row of choices at its foot. The
// right-hand panel keeps the menu's empty status and "--" rate.
const std::string info_page1 = lines({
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
});

const std::string info_page2 = lines({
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
});

// Every line of a screen is 63 columns; the prompt is the only other text.
void expect_screen_lines_63_wide(std::string text, const std::string& context)
{
    // The search goes on from the same position after an erase, because the text behind the prompt
    // has moved up to it. Two prompts in a row, as after a refused choice, are therefore both
    // found.
    for (auto at = text.find(prompt); at != std::string::npos; at = text.find(prompt, at))
        text.erase(at, prompt.size());
    // Erasing a prompt with its leading line break joins the screens on either side without an
    // empty line: menu, prompt, menu becomes 34 full rows. A stray or missing line break elsewhere
    // shows up as a row of the wrong width.
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        EXPECT_EQ(line.size(), 63u) << context << ", line " << n << ": \"" << line << "\"";
    }
    // A run that printed nothing would pass the loop without a single check, so at least one line
    // is required.
    EXPECT_GT(n, 0) << context;
}

// ---- The menu and its prompt -------------------------------------------

TEST(PulsemonMenu, FirstMenuIsItsSeventeenLinesInGreenOnBlackWithoutAClear)
{
    auto t = suite::run("pulsemon", "8\n");
    // Cutting at the prompt leaves the menu with its own last line break but without the prompt's,
    // which is why 17 rows count as exactly 17 breaks.
    const std::string shown_menu = t.text.substr(0, t.text.find(prompt));
    EXPECT_EQ(std::count(shown_menu.begin(), shown_menu.end(), '\n'), 17) << shown_menu;
    // Text with no marker in it forms one event, so the menu and the prompt are compared as a
    // single piece. Comparing the whole list also rules out a "cls" marker before or after them.
    EXPECT_EQ(t.events, (std::vector<suite::Event>{mark("color 02"), shown(menu + prompt)}))
        << describe(t.events);
    EXPECT_EQ(t.status, 0);
    EXPECT_TRUE(suite::finished(t));
}

TEST(PulsemonMenu, OutOfRangeOrNotANumberOnlyAsksAgain)
{
    struct Case {
        std::string input;
        // One prompt comes with the menu and one more after each refused line: "0", "-3" and "10"
        // before the final 8 make 1 + 3 = 4.
        int prompts;
    } cases[] = {
        {"0\n8\n", 2},           {"-3\n8\n", 2},      {"10\n8\n", 2}, {"0\n-3\n10\n8\n", 4},
        {"abc\n8\n", 2},         {"x 1 2 3\n8\n", 2},  // the rest of a bad line is dropped with it
        {"99999999999\n8\n", 2},
    };
    // The menu is expected once, followed by nothing but prompts, so a refused choice must not
    // draw it again. In "x 1 2 3" a leftover 1 would start a heart state and add beeps and clears,
    // and 99999999999 is too large for a 32-bit int, so it is treated like a word.
    for (const auto& c : cases) {
        auto t = suite::run("pulsemon", c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        std::string expected = menu;
        for (int i = 0; i < c.prompts; ++i) expected += prompt;
        EXPECT_EQ(t.text, expected) << c.input;
        EXPECT_EQ(t.markers, std::vector<std::string>{"color 02"}) << c.input;
        EXPECT_EQ(t.status, 0) << c.input;
    }
}

TEST(PulsemonMenu, NineRedrawsTheMenuBelowThePromptWithoutAClear)
{
    // Three menus are expected, one at the start and one for each 9. They stand in a single text
    // event, which a clear between them would split.
    auto t = suite::run("pulsemon", "9\n9\n8\n");
    EXPECT_EQ(t.events,
              (std::vector<suite::Event>{mark("color 02"),
                                         shown(menu + prompt + menu + prompt + menu + prompt)}))
        << describe(t.events);
    EXPECT_EQ(t.status, 0);
}

TEST(PulsemonMenu, EightEndsAtOnceWithStatusZero)
{
    // The 1 and the 7 after the 8 are there to be left unread: if either were acted on, frames or
    // an info page would follow the first prompt and the event list would differ.
    auto t = suite::run("pulsemon", "8\n1\n7\n");
    EXPECT_EQ(t.events, (std::vector<suite::Event>{mark("color 02"), shown(menu + prompt)}))
        << describe(t.events);
    EXPECT_EQ(t.status, 0);
    EXPECT_TRUE(suite::finished(t));
}

TEST(PulsemonMenu, EndOfInputEndsTheProgramAtThePrompt)
{
    // The inputs are nothing at all, blanks and line breaks without a number, and a refused choice
    // followed by the end. None of them contains an 8, so the program has to stop on the end of
    // input itself.
    for (std::string input : {"", "  \n\n", "0\n"}) {
        auto t = suite::run("pulsemon", input);
        ASSERT_TRUE(suite::finished(t)) << input;
        EXPECT_EQ(t.status, 0) << input;
        EXPECT_EQ(t.markers, std::vector<std::string>{"color 02"}) << input;
        // Just the beginning is compared, because the refused 0 brings a second prompt after it.
        EXPECT_EQ(t.text.substr(0, menu.size() + prompt.size()), menu + prompt) << input;
    }
}

// ---- Info pages --------------------------------------------------------

const std::vector<suite::Event> info_run = {
    mark("color 02"), shown(menu + prompt), mark("cls"), shown(info_page1), mark("key"),
    mark("cls"),      shown(info_page2),    mark("key"), mark("cls"),       shown(menu + prompt),
};

TEST(PulsemonInfo, TwoPagesEachContinueOnOneKeyThenTheMenuOnAnEmptyScreen)
{
    // The line break after the 7 is itself a key, as Enter is.
    for (std::string input : {"7\n\n8\n", "7ab8\n", "7 ж8\n", "7\nq8\n"}) {
        // Each input has exactly two keys between the 7 and the 8: two line breaks, a and b, a
        // space and ж, a line break and q. The letter ж is two bytes in UTF-8 but must count as
        // one key; a leftover byte would spoil the line with the 8 and bring an extra prompt.
        auto t = suite::run("pulsemon", input);
        ASSERT_TRUE(suite::finished(t)) << input;
        EXPECT_EQ(t.events, info_run) << input << "\n" << describe(t.events);
        EXPECT_EQ(t.count("key"), 2u) << input;
        EXPECT_EQ(t.status, 0) << input;
    }
}

TEST(PulsemonInfo, EndOfInputAtThePagesEndsWithoutWaiting)
{
    // The input ends right after the 7, so both key waits meet the end of input. The events are
    // still the full sequence, with both "key" markers and the menu shown again, after which the
    // prompt meets the end too.
    auto t = suite::run("pulsemon", "7");
    EXPECT_TRUE(suite::finished(t));
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.events, info_run) << describe(t.events);
}

// ---- Monitor frames ----------------------------------------------------

// A trace row: its background 48 times, with the spike's characters put in
// at their offsets within every spiked cell of 8 columns.
std::string trace_row(int row, const std::set<int>& spiked)
{
    // One character of a spike and its offset from the left edge of an 8-column cell.
    struct Put {
        int offset;
        char c;
    };
    struct Row {
        char background;
        std::vector<Put> puts;
    };
    // Read downwards, the four rows draw one spike. The spaces matter: they wipe the background
    // beside the strokes, so the second row turns "________" into "__/ |  _".
    static const Row rows[4] = {
        {'-', {{3, '/'}, {4, '|'}}},
        {'_', {{2, '/'}, {3, ' '}, {4, '|'}, {5, ' '}, {6, ' '}}},
        {'-', {{4, '|'}, {5, ' '}, {6, '/'}}},
        {' ', {{4, '|'}, {5, '/'}}},
    };
    std::string s(48, rows[row].background);
    // Cells run from 0 to 5, six cells of 8 in 48 columns. In row 0, cell 1 puts '/' at 8 + 3 = 11
    // and '|' at 12; the furthest write is 8 * 5 + 6 = 46. A cell of 6 or more would write beyond
    // the row.
    for (int cell : spiked)
        for (const auto& p : rows[row].puts) s[static_cast<std::size_t>(8 * cell + p.offset)] = p.c;
    return s;
}

// Both status texts are 12 characters, the width of the right-hand panel, as each rate label must
// be too. With the 48 columns of trace and three bars that makes 48 + 12 + 3 = 63.
const std::string stable = "_STABLE_____";
const std::string died = "_DEAD_______";

// Builds one whole screen of the monitor from what can vary: the spiked cells, the rate label and
// the status. The label and status are put in unpadded, so a text that is not 12 characters wide
// shifts the right border.
std::string frame(const std::set<int>& spiked, const std::string& label,
                  const std::string& status = stable)
{
    return lines({
        "|=============================================================|",
        "|------------------------------------------------|_STATUS:____|",
        "|                                                |" + status + "|",
        "|------------------------------------------------|            |",
        "|                                                |            |",
        "|" + trace_row(0, spiked) + "| HEART RATE |",
        "|" + trace_row(1, spiked) + "|" + label + "|",
        "|" + trace_row(2, spiked) + "|            |",
        "|" + trace_row(3, spiked) + "|            |",
        "|------------------------------------------------|            |",
        "|                                                |            |",
        "|------------------------------------------------|            |",
        "|                                                |            |",
        "|------------------------------------------------|            |",
        "|=============================================================|",
        "|=============================================================|",
    });
}

// The flat trace with a rate of 0 and the dead status. It ends the dying run and opens the
// revival, so both share this one definition.
const std::string dead_frame = frame({}, "   0 BPM    ", died);

// What one frame shows and what follows it before the screen is cleared.
struct Shown {
    std::string frame;
    // The full text of the expected marker, such as "beep 1000 500". Without a value the frame is
    // silent.
    std::optional<std::string> tone;
    // Milliseconds, which the comparison turns into a marker such as "sleep 1000". Without a value
    // the clear follows at once.
    std::optional<int> pause;
};

// Both ends are included: cells(0, 2) is {0, 1, 2}, and cells(0, 0) is the single cell 0.
std::set<int> cells(int first, int last)
{
    std::set<int> s;
    for (int c = first; c <= last; ++c) s.insert(c);
    return s;
}

// One sweep across the screen in seven frames: a flat one without a tone, five that spike one more
// cell each, and a last one with all six spikes and no pause. That gives six tones and six pauses,
// so at 1000 ms pauses and 500 ms tones a sweep lasts 6 * 1500 = 9000 ms.
std::vector<Shown> beat_cycle(const std::string& label, const std::string& tone, int pause)
{
    std::vector<Shown> shown{{frame({}, label), std::nullopt, pause}};
    // With k = 1 just cell 0 is spiked, and with k = 5 cells 0 to 4. The sixth spike is added
    // separately below because its frame has no pause.
    for (int k = 1; k <= 5; ++k) shown.push_back({frame(cells(0, k - 1), label), tone, pause});
    shown.push_back({frame(cells(0, 5), label), tone, std::nullopt});
    return shown;
}

std::vector<Shown> cycles(int n, const std::string& label, const std::string& tone, int pause)
{
    std::vector<Shown> shown;
    for (int i = 0; i < n; ++i)
        for (auto& s : beat_cycle(label, tone, pause)) shown.push_back(s);
    return shown;
}

// The heart stops halfway through a sweep: a flat frame and three with spikes, each followed by a
// pause, then the dead frame with one long tone. The time is 4 * 1000 + 3 * 500 + 3000 = 8500 ms.
// The first four frames still carry the stable status.
std::vector<Shown> dead_run()
{
    const std::string l = "   40 BPM   ", tone = "beep 1000 500";
    return {
        {frame({}, l), std::nullopt, 1000},
        {frame({0}, l), tone, 1000},
        {frame({0, 1}, l), tone, 1000},
        {frame({0, 1, 2}, l), tone, 1000},
        {dead_frame, "beep 1000 3000", std::nullopt},
    };
}

std::vector<Shown> revived_run()
{
    const std::string l = "   40 BPM   ", tone = "beep 1000 500";
    // The trace resumes at cell 3, the one after the last cell spiked in dead_run, and cells 0 to
    // 2 stay flat. The third of these frames reaches the right edge and, like the end of a sweep,
    // has no pause.
    std::vector<Shown> shown = {
        {dead_frame, "beep 1000 3000", std::nullopt},
        {frame({3}, l), tone, 1000},
        {frame({3, 4}, l), tone, 1000},
        {frame({3, 4, 5}, l), tone, std::nullopt},
    };
    // Two full sweeps follow, so the run has 1 + 3 + 2 * 7 = 18 frames and lasts 3000 + 3 * 500 +
    // 2 * 1000 + 2 * 9000 = 24500 ms.
    for (auto& s : cycles(2, l, tone, 1000)) shown.push_back(s);
    return shown;
}

std::vector<std::string> times(int n, const std::string& marker)
{
    return std::vector<std::string>(static_cast<std::size_t>(n), marker);
}

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What one menu choice must play. The frame count, tones and total time are written out by hand
// beside the frame list, so a mistake in the helpers that build the list does not silently change
// them as well.
struct HeartState {
    std::string name, choice;
    std::vector<Shown> shown;
    std::size_t frames;
    std::vector<std::string> tones;
    int tones_and_pauses_ms;
};

std::vector<HeartState> heart_states()
{
    // Three sweeps give 3 * 7 = 21 frames and 3 * 6 = 18 tones. The time is 18 times a tone plus a
    // pause: 18 * (500 + 60) = 10080 ms at 102 BPM and 18 * (200 + 100) = 5400 ms at 200 BPM.
    return {
        {"stable40", "1", cycles(3, "   40 BPM   ", "beep 1000 500", 1000), 21,
         times(18, "beep 1000 500"), 27000},
        {"stable60", "2", cycles(3, "   60 BPM   ", "beep 1000 500", 500), 21,
         times(18, "beep 1000 500"), 18000},
        {"stable102", "3", cycles(3, "  102 BPM   ", "beep 1000 500", 60), 21,
         times(18, "beep 1000 500"), 10080},
        {"highbpm200", "4", cycles(3, "  200 BPM   ", "beep 1500 200", 100), 21,
         times(18, "beep 1500 200"), 5400},
        {"dead", "5", dead_run(), 5, join(times(3, "beep 1000 500"), {"beep 1000 3000"}), 8500},
        {"revived", "6", revived_run(), 18, join({"beep 1000 3000"}, times(15, "beep 1000 500")),
         24500},
    };
}

// The events between the menu's prompt and the menu shown again.
std::vector<suite::Event> animation(const suite::Transcript& t)
{
    // Event 0 is the colour marker, event 1 the first menu with its prompt and the last event the
    // menu again. A run of any other shape yields an empty list, which the heart-state tests
    // assert against; the size check also keeps the two iterators below in order.
    if (t.events.size() < 3 || !(t.events[1] == shown(menu + prompt)) ||
        !(t.events.back() == shown(menu + prompt)))
        return {};
    return {t.events.begin() + 2, t.events.end() - 1};
}

// The time a marker stands for: "sleep 1000" gives 1000, and "beep 1000 3000" gives 3000, its
// second number, the first being the pitch. Others, such as "cls", count as 0.
int milliseconds(const std::string& marker)
{
    std::istringstream in(marker);
    std::string name;
    int a = 0, b = 0;
    in >> name >> a;
    if (name == "sleep") return a;
    in >> b;
    return name == "beep" ? b : 0;
}

TEST(PulsemonHeartStates, EachPlaysItsFramesTonesAndPausesThenShowsTheMenuOnAnEmptyScreen)
{
    for (const auto& state : heart_states()) {
        auto t = suite::run("pulsemon", state.choice + "\n8\n");
        ASSERT_TRUE(suite::finished(t)) << state.name;
        auto played = animation(t);
        ASSERT_FALSE(played.empty()) << state.name << "\n" << describe(t.events);

        // The opening clear comes first, then each frame adds its text, tone, pause and clear. At
        // 40 BPM the list begins cls, flat frame, sleep 1000, cls, frame with cell 0, beep 1000
        // 500, sleep 1000, cls.
        std::vector<suite::Event> expected{mark("cls")};
        for (const auto& s : state.shown) {
            expected.push_back(shown(s.frame));
            if (s.tone) expected.push_back(mark(*s.tone));
            if (s.pause) expected.push_back(mark("sleep " + std::to_string(*s.pause)));
            expected.push_back(mark("cls"));
        }
        EXPECT_EQ(played, expected) << state.name << "\n" << describe(played);

        std::size_t frames = 0;
        int total = 0;
        for (const auto& e : played) {
            // The clear between frames keeps their texts apart, so each text event is one frame
            // and counting those events counts the frames.
            if (!e.is_marker) ++frames;
            if (e.is_marker) total += milliseconds(e.value);
        }
        EXPECT_EQ(frames, state.frames) << state.name;
        EXPECT_EQ(t.markers_starting("beep "), state.tones) << state.name;
        EXPECT_EQ(total, state.tones_and_pauses_ms) << state.name;
        EXPECT_EQ(t.status, 0) << state.name;
    }
}

// After every frame: its tone if it has one, then its pause if it has one,
// then the clear; the animation opens with a clear of its own.
TEST(PulsemonHeartStates, EveryFrameIsFollowedByToneThenPauseThenClear)
{
    for (const auto& state : heart_states()) {
        auto t = suite::run("pulsemon", state.choice + "\n");
        ASSERT_TRUE(suite::finished(t)) << state.name;
        auto played = animation(t);
        ASSERT_FALSE(played.empty()) << state.name;
        EXPECT_EQ(played.front(), mark("cls")) << state.name;
        EXPECT_EQ(played.back(), mark("cls")) << state.name;  // the menu comes on an empty screen
        std::string order;
        // Starts at 1 to leave out the opening clear, so that the string begins with a frame. One
        // sweep reads FPC, then FTPC five times, then FTC.
        for (std::size_t i = 1; i < played.size(); ++i) {
            const auto& e = played[i];
            if (!e.is_marker)
                order += "F";
            else if (e.value.rfind("beep ", 0) == 0)
                order += "T";
            else if (e.value.rfind("sleep ", 0) == 0)
                order += "P";
            else if (e.value == "cls")
                order += "C";
            else
                order += "?";
        }
        // Frames alone, each F T? P? C.
        std::string rest = order;
        std::size_t frames = 0;
        while (!rest.empty()) {
            ASSERT_EQ(rest[0], 'F') << state.name << ": " << order;
            // n walks past the optional tone and then the optional pause, in that order, and must
            // land on the clear. FTPC gives n = 3 and loses four letters; FPTC stops at the T with
            // n = 2 and fails.
            std::size_t n = 1;
            if (n < rest.size() && rest[n] == 'T') ++n;
            if (n < rest.size() && rest[n] == 'P') ++n;
            // A last frame with no clear after it would leave n at the end of the string, and this
            // stops the test before that position is read.
            ASSERT_LT(n, rest.size()) << state.name << ": " << order;
            ASSERT_EQ(rest[n], 'C') << state.name << ": " << order;
            rest.erase(0, n + 1);
            ++frames;
        }
        EXPECT_EQ(frames, state.frames) << state.name;
    }
}

// The nth frame (from 1) of the heart state a run played.
std::string nth_frame(const suite::Transcript& t, int n)
{
    // Markers are skipped without being counted, because seen grows for text events alone. A run
    // with fewer than n frames gives an empty string, which cannot match the rows the callers
    // expect.
    int seen = 0;
    for (const auto& e : animation(t))
        if (!e.is_marker && ++seen == n) return e.value;
    return {};
}

// Rows 6 to 9 of a frame: the trace and the heart-rate panel.
std::string trace_rows_of(const std::string& frame_text)
{
    std::istringstream in(frame_text);
    std::string line, rows;
    // Rows are counted from 1, and each one kept gets back the line break that getline removed, so
    // the result can be compared with the literal rows of the test.
    for (int n = 1; std::getline(in, line); ++n)
        if (n >= 6 && n <= 9) rows += line + "\n";
    return rows;
}

TEST(PulsemonFrames, TraceRowsReadAsDrawnForTheSpikedCells)
{
    // The rows are typed out as pictures and not built with trace_row, so they check its offsets
    // as well as the program. The frame numbers follow from the sweep of seven: 7 is the last
    // frame of the first sweep and 8 the flat start of the second. After revival, frame 1 is the
    // dead one, so the spike in cell 3 is in frame 2, 27 columns in.
    struct Case {
        std::string what, choice;
        int frame;
        std::string rows;
    } cases[] = {
        {"flat at 40 BPM", "1", 1,
         "|------------------------------------------------| HEART RATE |\n"
         "|________________________________________________|   40 BPM   |\n"
         "|------------------------------------------------|            |\n"
         "|                                                |            |\n"},
        {"a spike in cell 0", "1", 2,
         "|---/|-------------------------------------------| HEART RATE |\n"
         "|__/ |  _________________________________________|   40 BPM   |\n"
         "|----| /-----------------------------------------|            |\n"
         "|    |/                                          |            |\n"},
        {"spikes in cells 0 and 1", "1", 3,
         "|---/|------/|-----------------------------------| HEART RATE |\n"
         "|__/ |  ___/ |  _________________________________|   40 BPM   |\n"
         "|----| /-----| /---------------------------------|            |\n"
         "|    |/      |/                                  |            |\n"},
        {"spikes in all six cells", "1", 7,
         "|---/|------/|------/|------/|------/|------/|---| HEART RATE |\n"
         "|__/ |  ___/ |  ___/ |  ___/ |  ___/ |  ___/ |  _|   40 BPM   |\n"
         "|----| /-----| /-----| /-----| /-----| /-----| /-|            |\n"
         "|    |/      |/      |/      |/      |/      |/  |            |\n"},
        {"the first frame of the next cycle is flat again", "1", 8,
         "|------------------------------------------------| HEART RATE |\n"
         "|________________________________________________|   40 BPM   |\n"
         "|------------------------------------------------|            |\n"
         "|                                                |            |\n"},
        {"the first frame after revival", "6", 2,
         "|---------------------------/|-------------------| HEART RATE |\n"
         "|__________________________/ |  _________________|   40 BPM   |\n"
         "|----------------------------| /-----------------|            |\n"
         "|                            |/                  |            |\n"},
        {"the flat line of the dead heart", "5", 5,
         "|------------------------------------------------| HEART RATE |\n"
         "|________________________________________________|   0 BPM    |\n"
         "|------------------------------------------------|            |\n"
         "|                                                |            |\n"},
        {"the adrenaline shot, six spikes", "4", 7,
         "|---/|------/|------/|------/|------/|------/|---| HEART RATE |\n"
         "|__/ |  ___/ |  ___/ |  ___/ |  ___/ |  ___/ |  _|  200 BPM   |\n"
         "|----| /-----| /-----| /-----| /-----| /-----| /-|            |\n"
         "|    |/      |/      |/      |/      |/      |/  |            |\n"},
    };
    for (const auto& c : cases) {
        auto t = suite::run("pulsemon", c.choice + "\n");
        ASSERT_TRUE(suite::finished(t)) << c.what;
        EXPECT_EQ(trace_rows_of(nth_frame(t, c.frame)), c.rows) << c.what;
    }
}

TEST(PulsemonFrames, WholeFramesOfTheStableAndTheDeadHeart)
{
    std::vector<std::string> rows = {
        "|=============================================================|",
        "|------------------------------------------------|_STATUS:____|",
        "|                                                |_STABLE_____|",
        "|------------------------------------------------|            |",
        "|                                                |            |",
        "|------------------------------------------------| HEART RATE |",
        "|________________________________________________|   40 BPM   |",
        "|------------------------------------------------|            |",
        "|                                                |            |",
        "|------------------------------------------------|            |",
        "|                                                |            |",
        "|------------------------------------------------|            |",
        "|                                                |            |",
        "|------------------------------------------------|            |",
        "|=============================================================|",
        "|=============================================================|",
    };
    // The frame is spelled out in full here, so the rows around the trace are also checked against
    // something other than the frame helper.
    EXPECT_EQ(nth_frame(suite::run("pulsemon", "1\n"), 1), lines(rows));
    // The dead heart's frame differs in its status and its rate alone.
    rows[2] = "|                                                |_DEAD_______|";
    rows[6] = "|________________________________________________|   0 BPM    |";
    EXPECT_EQ(nth_frame(suite::run("pulsemon", "5\n"), 5), lines(rows));
    // Revival opens on the very screen on which the dying run ended.
    EXPECT_EQ(nth_frame(suite::run("pulsemon", "6\n"), 1), lines(rows));
}

TEST(PulsemonFrames, EveryScreenLineIsSixtyThreeColumnsWide)
{
    // Between them the inputs show the six heart states, both info pages, a redrawn menu and a
    // refused choice. In "7\nab" the line break and the a turn the pages, and the b is left for
    // the menu.
    for (std::string input : {"1\n", "2\n", "3\n", "4\n", "5\n", "6\n", "7\nab", "9\n0\n8\n"}) {
        auto t = suite::run("pulsemon", input);
        ASSERT_TRUE(suite::finished(t)) << input;
        EXPECT_EQ(t.status, 0) << input;
        expect_screen_lines_63_wide(t.text, input);
    }
}

// ---- On a real terminal ------------------------------------------------

TEST(PulsemonOnATerminal, InfoPagesContinueOnOneKeyPressWithoutEnter)
{
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    suite::PtySession session(suite::terminal_program("pulsemon"));
    ASSERT_TRUE(session.wait_for(" Choice: ")) << session.output();
    session.send("7\n");
    // The terminal turns each "\n" into "\r\n", so the rows waited for end that way. This one is
    // the last line of the first page's text.
    ASSERT_TRUE(
        session.wait_for("|  life.                                         |            |\r\n"))
        << session.output();
    // The page's text can arrive before the program has begun to wait for a key, so both are
    // awaited before the key is sent.
    ASSERT_TRUE(session.wait_for_key_read());
    session.send("q");  // one key, no Enter
    ASSERT_TRUE(
        session.wait_for("|   Made By:                                     |____________|\r\n"))
        << session.output();
    ASSERT_TRUE(session.wait_for_key_read());
    session.send("q");
    // The menu comes back, whole, at the top of a cleared screen.
    std::string menu_again = "\x1b[2J\x1b[H";
    for (const auto& row : menu_rows) menu_again += row + "\r\n";
    ASSERT_TRUE(session.wait_for(menu_again + "\r\n Choice: ")) << session.output();
    session.send("8\n");
    EXPECT_EQ(session.wait_exit(), 0);
    // Neither the menu nor the two pages contain a q, so one in the output could come only from
    // the terminal echoing a key.
    EXPECT_EQ(session.output().find('q'), std::string::npos) << "the keys are not echoed";
}

}  // namespace
