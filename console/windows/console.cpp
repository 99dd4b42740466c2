// The Windows console platform: the console API for colours, clearing, the
// title, the width and keys; Beep and PlaySound for tones and waves.
//
// Whether standard input and output are consoles is decided once. Text
// reaches the console through the standard streams (streams.cpp), so the
// colours of text follow the order in which the core writes and sets them.
// What is changed in the console is undone at exit and when Ctrl+C,
// Ctrl+Break or closing the window ends the program.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mmsystem.h>
#include <thread>

#include "core/platform.h"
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
WORD original_attributes = 0;
wchar_t original_title[1024] = L"";

// The handler runs on a thread of its own; returning FALSE lets the
// system's handler end the program as it would have without one.
BOOL WINAPI restore_and_end(DWORD)
{
    restore();
    return FALSE;
}

}  // namespace

void start()
{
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

void write(std::string_view bytes)
{
    if (output_console) {
        windows::write_console(output(), bytes);
        return;
    }
    while (!bytes.empty()) {
        DWORD written = 0;
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        if (!WriteFile(output(), bytes.data(), chunk, &written, nullptr) || written == 0) return;
        bytes.remove_prefix(written);
    }
}

// Key presses that give a character; Shift, arrows and the like give none
// and are passed over. Enter is a line feed here as everywhere else.
int read_key()
{
    wchar_t high_surrogate = 0;
    for (;;) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputW(input(), &record, 1, &got)) return -1;
        if (got == 0 || record.EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        wchar_t c = key.uChar.UnicodeChar;
        // A character typed as Alt and digits arrives as Alt is let go.
        bool pressed = key.bKeyDown || key.wVirtualKeyCode == VK_MENU;
        if (!pressed || c == 0) continue;
        if (IS_HIGH_SURROGATE(c)) {
            high_surrogate = c;
            continue;
        }
        if (IS_LOW_SURROGATE(c) && high_surrogate)
            return 0x10000 + ((high_surrogate - 0xD800) << 10) + (c - 0xDC00);
        return c == L'\r' ? '\n' : c;
    }
}

// The console echoes only what a line read takes: keys typed during a
// wait or after a key stay queued, unechoed, without a change of mode.
void line_mode() {}
void wait_mode() {}

void restore()
{
    if (colours_changed.exchange(false)) SetConsoleTextAttribute(output(), original_attributes);
    if (title_saved.exchange(false)) SetConsoleTitleW(original_title);
    if (timer_raised.exchange(false)) timeEndPeriod(1);
}

void sleep_until(std::chrono::steady_clock::time_point deadline)
{
    std::this_thread::sleep_until(deadline);
}

void clear()
{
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
    colours_changed = true;
    SetConsoleTextAttribute(output(), static_cast<WORD>(c.text | c.background << 4));
}

void set_title(std::string_view title)
{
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

// Beep plays for its whole duration before it returns, so it plays aside.
void start_tone(int frequency_hz, int duration_ms)
{
    std::thread([=] {
        Beep(static_cast<DWORD>(frequency_hz), static_cast<DWORD>(duration_ms));
    }).detach();
}

void play_wave(std::string_view file)
{
    PlaySoundW(windows::widen(file).c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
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
