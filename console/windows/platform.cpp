// The Windows console platform: the console API for colours, clearing, the
// title, the width and keys; Beep and PlaySound for tones and waves.
//
// Whether standard input and output are consoles is decided once. Text is
// held and written to the console in one piece at each flush, and before
// every call that changes the console, so that the colours of text follow
// the order in which the core writes and sets them.
// Keys come from the console's input events, as the bytes a terminal would
// send for them, for the core's key decoder and line editor. What is changed
// in the console is undone at exit and when Ctrl+C, Ctrl+Break or closing
// the window ends the program.
#include "live/platform.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>
#include <mmsystem.h>
#include <optional>
#include <string>
#include <thread>

#include "live/wave_bounds.h"
#include "windows/key_events.h"
#include "windows/streams.h"
#include "windows/utf16.h"

namespace console::platform {
namespace {

bool input_console = false;
bool output_console = false;

HANDLE input() { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE output() { return GetStdHandle(STD_OUTPUT_HANDLE); }

// What has been changed and must be undone, possibly from the thread that
// handles Ctrl+C, hence atomic.
std::atomic<bool> colours_changed{false};
std::atomic<bool> title_saved{false};
std::atomic<bool> timer_raised{false};
std::atomic<bool> modes_saved{false};
std::atomic<bool> raw{false};
WORD original_attributes = 0;
wchar_t original_title[1024] = L"";
DWORD original_modes = 0;

// The handler runs on a thread of its own; returning FALSE lets the
// system's handler end the program as it would have without one. The
// console did not echo Ctrl+C while the program held the keyboard: it is
// shown, and the line ended, so that what comes next starts a line.
BOOL WINAPI restore_and_end(DWORD event)
{
    bool held_keyboard = raw;
    restore();
    if (held_keyboard && output_console && (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT))
        windows::write_console(output(), "^C\n");
    return FALSE;
}

// The keyboard's bytes not yet read, as a terminal would have sent them.
class console_keyboard {
public:
    bool empty() const { return bytes_.empty(); }

    int take()
    {
        auto byte = static_cast<unsigned char>(bytes_.front());
        bytes_.erase(0, 1);
        return byte;
    }

    void add(const KEY_EVENT_RECORD& key) { bytes_ += windows::key_bytes(key, high_surrogate_); }

private:
    std::string bytes_;
    wchar_t high_surrogate_ = 0;
};

// Made at their first use: the console starts before main, maybe before
// this file's globals are.
console_keyboard& typed_keys()
{
    static console_keyboard keys;
    return keys;
}

std::string& held()  // text not yet written
{
    static std::string text;
    return text;
}

// Where the line being typed began.
std::optional<COORD> line_start;

}  // namespace

void start()
{
    windows::set_up_standard_streams();  // before the core's filter goes over them
    input_console = windows::is_console(input());
    output_console = windows::is_console(output());
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (output_console && GetConsoleScreenBufferInfo(output(), &info))
        original_attributes = info.wAttributes;
    if (input_console || output_console) SetConsoleCtrlHandler(restore_and_end, TRUE);
    // The system's timer otherwise ticks every 15.6 ms: waits would lag.
    if (timeBeginPeriod(1) == TIMERR_NOERROR) timer_raised = true;
}

bool input_is_terminal() { return input_console; }
bool output_is_terminal() { return output_console; }

void write(std::string_view bytes) { held() += bytes; }

int flush()
{
    std::string bytes;
    bytes.swap(held());
    if (bytes.empty()) return 0;
    if (output_console) {
        windows::write_console(output(), bytes);
        return 0;
    }
    std::string_view rest(bytes);
    while (!rest.empty()) {
        DWORD written = 0;
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1 << 20));
        if (!WriteFile(output(), rest.data(), chunk, &written, nullptr) || written == 0) return EIO;
        rest.remove_prefix(written);
    }
    return 0;
}

// Raw mode is the console's modes without its own line editing and echo;
// the library reads the key events itself. Ctrl+C still ends the program.
void raw_mode()
{
    if (raw || !input_console) return;
    if (!modes_saved) {
        if (!GetConsoleMode(input(), &original_modes)) return;
        modes_saved = true;
    }
    raw = true;
    SetConsoleMode(input(), original_modes & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
}

void line_mode()
{
    if (!raw.exchange(false)) return;
    SetConsoleMode(input(), original_modes);
}

int read_byte(std::optional<std::chrono::milliseconds> within)
{
    using steady = std::chrono::steady_clock;
    auto deadline = within ? steady::now() + *within : steady::time_point::max();
    if (typed_keys().empty()) flush();
    while (typed_keys().empty()) {
        DWORD wait = INFINITE;
        if (within) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady::now());
            if (left.count() <= 0) return no_byte_yet;
            wait = static_cast<DWORD>(left.count());
        }
        DWORD waited = WaitForSingleObject(input(), wait);
        if (waited == WAIT_TIMEOUT) return no_byte_yet;
        INPUT_RECORD record;
        DWORD got = 0;
        if (waited != WAIT_OBJECT_0 || !ReadConsoleInputW(input(), &record, 1, &got))
            return no_more_input;
        if (got == 1 && record.EventType == KEY_EVENT) typed_keys().add(record.Event.KeyEvent);
    }
    return typed_keys().take();
}

void restore()
{
    if (modes_saved) SetConsoleMode(input(), original_modes);
    raw = false;
    // Every cell takes the console's colours as they were at the start, as
    // the shell's "color" would give them back: the last screen stays
    // readable and what comes next has the console's own colours.
    if (colours_changed.exchange(false)) {
        SetConsoleTextAttribute(output(), original_attributes);
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (GetConsoleScreenBufferInfo(output(), &info)) {
            DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
            DWORD done;
            FillConsoleOutputAttribute(output(), original_attributes, cells, COORD{0, 0}, &done);
        }
    }
    if (title_saved.exchange(false)) SetConsoleTitleW(original_title);
    if (timer_raised.exchange(false)) timeEndPeriod(1);
}

void sleep_until(std::chrono::steady_clock::time_point deadline)
{
    std::this_thread::sleep_until(deadline);
}

void clear()
{
    flush();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output(), &info)) return;
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    COORD home{0, 0};
    DWORD done;
    FillConsoleOutputCharacterW(output(), L' ', cells, home, &done);
    FillConsoleOutputAttribute(output(), info.wAttributes, cells, home, &done);
    SetConsoleCursorPosition(output(), home);
}

// The console's colour digits are its attribute bits: blue, green, red,
// intensity.
void set_colours(colours c)
{
    flush();
    colours_changed = true;
    SetConsoleTextAttribute(output(), static_cast<WORD>(c.text | c.background << 4));
}

// Every cell of the screen buffer takes the colours and keeps its character,
// as the interpreter's "color" does.
void set_window_colours(colours c)
{
    set_colours(c);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output(), &info)) return;
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done;
    FillConsoleOutputAttribute(output(), static_cast<WORD>(c.text | c.background << 4), cells,
                               COORD{0, 0}, &done);
}

void set_title(std::string_view title)
{
    flush();
    if (!title_saved) {
        GetConsoleTitleW(original_title, static_cast<DWORD>(std::size(original_title)));
        title_saved = true;
    }
    SetConsoleTitleW(windows::widen(title).c_str());
}

// The buffer and the window take the width; the window can be no wider than
// its buffer nor than the screen allows, so a narrower window comes first.
void request_width(int columns)
{
    flush();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output(), &info)) return;
    SHORT width = static_cast<SHORT>(std::min(columns, 0x7FFF));
    SMALL_RECT window = info.srWindow;
    auto window_width = [&](SHORT w) {
        window.Right = static_cast<SHORT>(window.Left + w - 1);
        SetConsoleWindowInfo(output(), TRUE, &window);
    };
    window.Left = 0;
    if (width < info.srWindow.Right - info.srWindow.Left + 1) window_width(width);
    SetConsoleScreenBufferSize(output(), COORD{width, info.dwSize.Y});
    COORD largest = GetLargestConsoleWindowSize(output());
    window_width(std::min(width, largest.X > 0 ? largest.X : width));
}

void begin_line()
{
    flush();
    CONSOLE_SCREEN_BUFFER_INFO info;
    line_start.reset();
    if (output_console && GetConsoleScreenBufferInfo(output(), &info))
        line_start = info.dwCursorPosition;
}

// The console puts the cursor on the next row once a row is full, and a
// Backspace never takes it back there: a line that wrapped is blanked from
// where it began and written again.
void show_line(std::string_view shown, std::string_view plain, int erased)
{
    flush();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!line_start || !GetConsoleScreenBufferInfo(output(), &info)) {
        write(plain);
        return;
    }
    COORD start = *line_start, at = info.dwCursorPosition;
    if (at.Y == start.Y && at.X - erased >= start.X) {
        write(plain);
        return;
    }
    if (at.Y < start.Y) {  // the buffer scrolled it away
        write(plain);
        return;
    }
    DWORD cells = static_cast<DWORD>((at.Y - start.Y) * info.dwSize.X + at.X - start.X);
    DWORD done;
    FillConsoleOutputCharacterW(output(), L' ', cells, start, &done);
    FillConsoleOutputAttribute(output(), info.wAttributes, cells, start, &done);
    SetConsoleCursorPosition(output(), start);
    write(shown);
}

// A Windows console never stops a program.
void show_line_again(std::string_view shown) { write(shown); }

// Beep plays for its whole duration before it returns, so it plays aside.
void start_tone(int frequency_hz, int duration_ms)
{
    std::thread([=] {
        Beep(static_cast<DWORD>(frequency_hz), static_cast<DWORD>(duration_ms));
    }).detach();
}

// The system reads and converts the file aside; only its header is read here.
void play_wave(std::string_view file)
{
    std::wstring name = windows::widen(file);
    if (wave::within_bounds(std::filesystem::path(name)))
        PlaySoundW(name.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

std::filesystem::path program_directory()
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
}

}  // namespace console::platform
